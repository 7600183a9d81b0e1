/*
 * Times an export job in two ways: through the module itself, and as a floor that loads and reads
 * the same pages and pushes a similar number of bytes through temporary files. runModule has to
 * come first, because runFloor sizes its load from the byte and file counts in that Result. Both
 * build each page while the clock is stopped and add up the timed stretches in one Stopwatch. Both
 * also hand the same callback and a Sink to whatever writes the document. A refused page or job
 * step throws, so a Result stands for a completed run.
 */
#include "measure.h"

#include "floor.h"
#include "workloads.h"

#include <qpe/ids.h>

#include <jpeglib.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <stdexcept>

using Microsoft::WRL::ComPtr;

namespace qpe::bench {
namespace {

// Adds up separate stretches of time: stop() adds the ticks since the latest start(), so work done
// between a stop and the next start isn't counted. Stretches of 2 ms and 3 ms make seconds()
// return 0.005.
class Stopwatch
{
public:
    Stopwatch() { QueryPerformanceFrequency(&frequency_); }
    void start() { QueryPerformanceCounter(&started_); }
    void stop()
    {
        LARGE_INTEGER now;
        QueryPerformanceCounter(&now);
        ticks_ += now.QuadPart - started_.QuadPart;
    }
    double seconds() const { return double(ticks_) / double(frequency_.QuadPart); }

private:
    LARGE_INTEGER frequency_{}, started_{};
    long long ticks_ = 0;
};

struct Sink
{
    std::uint64_t bytes = 0;
    std::string* document = nullptr;
};

// Takes everything it is given: status 0 with the full length tells the module to go on, whereas a
// short count would stop the job. The bytes are kept only when the sink has a document; otherwise
// they are just counted.
std::uint32_t output(void* context, std::uint32_t, std::uint16_t length, std::uint16_t* written, const void* data)
{
    auto& sink = *static_cast<Sink*>(context);
    sink.bytes += length;
    if (sink.document)
        sink.document->append(static_cast<const char*>(data), length);
    *written = length;
    return 0;
}

std::uint32_t countTempFiles()
{
    wchar_t folder[MAX_PATH + 1] = {};
    GetTempPathW(MAX_PATH + 1, folder);
    // The module's names carry the process's identifier; other processes may share the folder.
    const std::wstring pattern = std::wstring(folder) + L"*_" + std::to_wstring(GetCurrentProcessId()) + L"_*.wqt";
    WIN32_FIND_DATAW found;
    UniqueFindFile search(FindFirstFileW(pattern.c_str(), &found));
    if (!search)
        return 0;
    std::uint32_t count = 1;
    while (FindNextFileW(search.get(), &found))
        ++count;
    return count;
}

// The codec alone: a packed 24-bit bitmap compressed as the module's converter does, at quality 75.
void compressBitmap(const std::uint8_t* dib, std::size_t size)
{
    const auto& header = *reinterpret_cast<const BITMAPINFOHEADER*>(dib);
    if (size < sizeof header || header.biBitCount != 24)
        throw std::runtime_error("the codec floor takes 24-bit bitmaps");
    const auto width = static_cast<std::uint32_t>(header.biWidth);
    const auto height = static_cast<std::uint32_t>(header.biHeight);
    // Bitmap rows are padded to a multiple of four bytes: 5 pixels take 15 bytes, and (15 + 3) &
    // ~3 gives 16.
    const std::uint32_t stride = (width * 3 + 3) & ~3u;
    jpeg_compress_struct info{};
    jpeg_error_mgr errors{};
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    unsigned char* jpeg = nullptr;
    unsigned long jpegSize = 0;
    jpeg_mem_dest(&info, &jpeg, &jpegSize);
    info.image_width = width;
    info.image_height = height;
    info.in_color_space = JCS_EXT_BGR;
    info.input_components = 3;
    // The input colour space has to be set before this call, which derives other settings from it.
    // The DCT method and the quality come after, since the defaults would overwrite them.
    jpeg_set_defaults(&info);
    info.dct_method = JDCT_FLOAT;
    jpeg_set_quality(&info, 75, TRUE);
    jpeg_start_compress(&info, TRUE);
    const std::uint8_t* pixels = dib + header.biSize;
    while (info.next_scanline < height) {
        // The bitmap stores its bottom row first while the codec wants the top one, so scanline 0
        // of 480 reads row 479. jpeg_write_scanlines advances next_scanline, which is what ends
        // the loop.
        JSAMPROW row = const_cast<JSAMPROW>(pixels + (height - 1 - info.next_scanline) * std::size_t(stride));
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    // Given a null buffer, jpeg_mem_dest allocates one with malloc and leaves it to the caller,
    // hence std::free. The compressed bytes are dropped; only the time spent on them counts.
    const std::unique_ptr<unsigned char, void (*)(void*)> compressed(jpeg, std::free);
}

// Combines one flag per area kind found on the loaded page. An area that can't be read, or whose
// kind lies outside 1 to 4, adds nothing; only a failure to get the contents or their count
// throws.
std::uint32_t areaFlags(IExactModeller2& modeller)
{
    ComPtr<IPageContents> contents;
    std::uint32_t count = 0, flags = 0;
    if (FAILED(modeller.getPageContents(&contents)) || FAILED(contents->getAreaCount(&count)))
        throw std::runtime_error("the page has no contents");
    for (std::uint32_t i = 0; i < count; ++i) {
        ComPtr<IPageArea> area;
        std::uint32_t kind = 0;
        if (SUCCEEDED(contents->getArea(i, &area)) && SUCCEEDED(area->getAreaKind(&kind)) && kind >= 1 && kind <= 4)
            flags |= QPE_PAGE_AREA_FLAG(kind);
    }
    return flags;
}

} // namespace

const char* workloadName(Workload workload)
{
    switch (workload) {
    case Workload::listing:
        return "listing";
    case Workload::grid:
        return "grid";
    case Workload::photos:
        return "photos";
    case Workload::colours:
        return "colours";
    case Workload::cells:
        return "cells";
    }
    return "?";
}

std::string makePage(const Job& job, std::uint32_t number)
{
    switch (job.workload) {
    case Workload::listing:
        return listingPage(number);
    case Workload::grid:
        return gridPage(number);
    case Workload::photos:
        return photoPage(number);
    case Workload::colours:
        return listingPage(number, job.variant);
    case Workload::cells:
        return cellsPage(number, job.variant, kCellsPerPage);
    }
    return {};
}

Result runModule(host::ExportModule& module, const Job& job, std::string* document)
{
    host::HostOptions options;
    options.format = job.format;
    const auto format = module.open(host::formatRequest(options), false);
    const UniqueDC measuring(CreateCompatibleDC(nullptr));
    Sink sink{0, document};
    Stopwatch watch;
    Result result;

    watch.start();
    if (format->startJob(&sink, output, measuring.get()))
        throw std::runtime_error("the job did not start");
    watch.stop();
    for (std::uint32_t number = 1; number <= job.pages; ++number) {
        const std::string page = makePage(job, number);
        watch.start();
        if (format->processMemory(number, number == job.pages, page))
            throw std::runtime_error("the module refused a page");
        watch.stop();
    }
    result.tempFiles = countTempFiles();
    watch.start();
    if (format->endJob())
        throw std::runtime_error("the module did not end the job");
    watch.stop();
    result.seconds = watch.seconds();
    result.bytes = sink.bytes;
    return result;
}

Result runFloor(const Job& job, const Result& module)
{
    ComPtr<IExactModeller2> exact;
    ComPtr<ILineModeller> lines;
    if (FAILED(CoCreateInstance(CLSID_ExactModeller, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&exact))) ||
        FAILED(exact->initialize(nullptr, 1, 0x0900)))
        throw std::runtime_error("no exact modeller");
    const bool editable = job.format == host::Format::editable;
    if (editable) {
        const std::uint32_t settings[QPE_LINE_MODEL_SETTING_COUNT] = {1, 0, 1, 1, 0, 0, 1, 1, 100, 40};
        std::uint32_t level = 0;
        if (FAILED(CoCreateInstance(CLSID_LineModeller, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&lines))) ||
            FAILED(lines->configure(settings, &level)))
            throw std::runtime_error("no line modeller");
    }
    Sink sink;
    FileFloor files(output, &sink);
    ModelReader reader;
    if (editable && job.workload == Workload::photos)
        reader.codec = compressBitmap;
    // Taking at least one file keeps the division below defined. For 1,000,000 bytes and 10 pages,
    // one file means 100,000 bytes a page, while 12 files mean 83,333 a page. The division drops
    // remainders, so the bytes written can fall slightly short of the module's.
    const std::uint32_t fileCount = module.tempFiles ? module.tempFiles : 1;
    const std::uint64_t perFile = module.bytes / fileCount;
    // Pages that share a file share its bytes; pages that each have one fill it.
    const std::uint64_t perPage = fileCount >= job.pages ? perFile : module.bytes / job.pages;
    Stopwatch watch;

    watch.start();
    std::uint32_t filesMade = 0;
    if (fileCount < job.pages) {
        files.nextFile();
        ++filesMade;
    }
    watch.stop();
    for (std::uint32_t number = 1; number <= job.pages; ++number) {
        const std::string page = makePage(job, number);
        watch.start();
        auto size = static_cast<std::int32_t>(page.size());
        if (FAILED(exact->loadPageFromMemory(page.data(), &size)))
            throw std::runtime_error("the modeller refused a page");
        if (editable) {
            std::uint32_t flags = areaFlags(*exact.Get());
            if (FAILED(lines->buildLineModel(exact.Get(), number == 1 ? QPE_BUILD_ALL : QPE_BUILD_BODY, &flags)))
                throw std::runtime_error("the line modeller refused a page");
            reader.lines(*lines.Get());
        } else {
            reader.page(*exact.Get());
        }
        if (fileCount >= job.pages && filesMade < fileCount) {
            files.nextFile();
            ++filesMade;
        }
        files.write(perPage);
        watch.stop();
    }
    watch.start();
    // Makes the files that the pages didn't call for, so that the number matches the module's.
    // With 3 files for 10 pages, the first takes every page's bytes and the other two are made
    // here, with nothing written to them.
    while (filesMade < fileCount) {
        files.nextFile();
        ++filesMade;
    }
    files.copyOut();
    watch.stop();
    Result result;
    result.seconds = watch.seconds();
    result.bytes = sink.bytes;
    result.tempFiles = filesMade;
    return result;
}

} // namespace qpe::bench
