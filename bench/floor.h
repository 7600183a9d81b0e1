#pragma once
// What no exporter can avoid: loading each page, reading its model, and moving the output's bytes through temporary
// files to the host. The module's time is measured against this floor, in the same run.

#include "workloads.h"

#include <qpe/linemodel.h>
#include <qpe/pagemodel.h>
#include <qpe/records.h>

#include "foundation/owners.h"

#include <wrl/client.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace qpe::bench {

// Reads every value of the model that a writer reads. The sum keeps the compiler from dropping the calls.
class ModelReader
{
public:
    void page(IExactModeller2& modeller);
    void lines(ILineModeller& modeller);
    std::uint64_t sum = 0;
    // Receives the bytes of every picture read, when set.
    std::function<void(const std::uint8_t*, std::size_t)> codec;

private:
    std::uint64_t pictureData(IPagePicture& picture, std::uint32_t type);
    void contents(IPageContents& contents);
    void object(IPageObject& object);
    void format(IPageFormat* format);
    void line(IPageLine& line);
    void run(IPageRun& run);
    void area(ILineArea* area);
};

// Temporary files in the module's temporary folder, written in the module's 16 KB batches and copied to the host in
// pieces of the same size.
class FileFloor
{
public:
    FileFloor(QPEOutputCallback output, void* context);
    ~FileFloor();
    FileFloor(const FileFloor&) = delete;
    FileFloor& operator=(const FileFloor&) = delete;

    // Opens the next file; the one written so far is closed.
    void nextFile();
    void write(std::uint64_t bytes);
    // Copies every file to the host in order, then deletes them.
    void copyOut();

private:
    QPEOutputCallback output_;
    void* context_;
    std::wstring folder_;
    std::vector<std::wstring> paths_;
    UniqueFile current_;
    std::vector<char> buffer_;
};

} // namespace qpe::bench
