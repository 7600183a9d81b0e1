#include "rtfdoc/document.h"

#include "foundation/guard.h"
#include "foundation/tempfile.h"
#include "rtfdoc/encoder.h"

#include <cwchar>
#include <windows.h>

namespace qpe {

namespace {
constexpr std::size_t kBodyBufferSize = 10240;
constexpr std::size_t kCopyBlockSize = 10240;
constexpr std::size_t kPathChars = 261;
constexpr wchar_t kBodyPrefix[] = L"rtfe";
} // namespace

CRTFDocument::CRTFDocument() : bodyWriter_(std::in_place, kBodyBufferSize) {}

CRTFDocument::~CRTFDocument()
{
    close();
}

WinError CRTFDocument::open(const wchar_t* tempFolder)
{
    close();
    // Nothing of an earlier job may reach this one, also not the hyphens that job left chosen on this thread.
    useOriginalHyphen = false;
    bodyWriter_.emplace(kBodyBufferSize);
    info_ = CRTFDocumentInfo();
    documentPageSetup_ = CRTFPageSetupInfo();
    defaultTextFormat_.clear();
    currentTextFormat_.clear();
    paragraphFormat_.clear();
    textFormatStack_.clear();
    paragraphFormatStack_.clear();
    outsideHeader_.reset();
    outsideFooter_.reset();
    contentWritten_ = false;
    fitTextOpen_ = false;

    if (tempFolder)
        tempFolder_ = tempFolder;
    else
        tempFolder_ = TemporaryFolder();
    // The name is made in the string that keeps it, so that nothing is allocated once the file exists: a file whose
    // name could not be kept would stay behind when the document closes.
    std::wstring path(kPathChars, L'\0');
    if (!CreateUniqueTempFileW(tempFolder_.c_str(), kBodyPrefix, path.data(), kPathChars - 1))
        return WinError::noUniqueName;
    path.resize(std::wcslen(path.c_str()));
    bodyPath_ = std::move(path);
    bodyFile_.reset(_wfopen(bodyPath_.c_str(), L"w+b"));
    if (!bodyFile_)
        return WinError::openFailed;
    if (const auto status = bodyWriter_->attach(bodyFile_.get()); !succeeded(status))
        return status;

    colorTable_.init();
    if (const auto status = fontTable_.init(); !succeeded(status))
        return status;
    styleSheet_.init(this);
    dibWmfWrapper_.init();

    defaultTextFormat_.attach(body(), &colorTable_, &fontTable_, this);
    currentTextFormat_.attach(body(), &colorTable_, &fontTable_, this);
    currentTextFormat_.copyFormat(defaultTextFormat_);
    paragraphFormat_.attach(body(), &colorTable_, this);

    sectionPageSetup_ = documentPageSetup_;
    pageCount_ = 0;
    headerOpen_ = footerOpen_ = headerWritten_ = footerWritten_ = false;
    doNotBalanceSBCSAndDBCS_ = false;
    nextShapeId_ = 1;
    return WinError::ok;
}

WinError CRTFDocument::close()
{
    bodyWriter_->detach();
    bodyFile_.reset();
    if (!bodyPath_.empty()) {
        DeleteFileW(bodyPath_.c_str());
        bodyPath_.clear();
    }
    colorTable_.clear();
    fontTable_.clear();
    styleSheet_.clear();
    tempFolder_.clear();
    return WinError::ok;
}

WinError CRTFDocument::setDoNotBalanceSBCSAndDBCS(bool on)
{
    doNotBalanceSBCSAndDBCS_ = on;
    return WinError::ok;
}

WinError CRTFDocument::setPageSetup(const CRTFPageSetupInfo& setup)
{
    if (pageCount_ > 0)
        return WinError::alreadyAssigned;
    documentPageSetup_.copyFrom(setup);
    sectionPageSetup_.copyFrom(setup);
    return WinError::ok;
}

WinError CRTFDocument::prepare()
{
    return guardedWinNoMemoryPassedOn([&] {
        if (bodyFile_)
            check(bodyWriter_->flush());
        check(info_.prepare());
        check(sectionPageSetup_.prepare());
        check(fontTable_.prepare());
        check(colorTable_.prepare());
    });
}

WinError CRTFDocument::write(IRTFWriter* writer)
{
    if (!writer)
        return WinError::invalidParameter;
    const char* head = doNotBalanceSBCSAndDBCS_ ? "{\\rtf1\\ansi\\uc1\\deff0\\dntblnsbdb" : "{\\rtf1\\ansi\\uc1\\deff0";
    return guardedWinNoMemoryPassedOn([&] {
        check(writer->writeControlWord(head));
        check(properties_.write(writer));
        check(info_.write(writer));
        check(fontTable_.write(writer));
        check(colorTable_.write(writer));
        check(styleSheet_.write(writer));
        check(documentPageSetup_.write(writer));
        check(defaultTextFormat_.write(writer));
        check(CopyFileToWriter(bodyFile_.get(), writer));
        check(writer->endGroup());
    });
}

WinError CopyFileToWriter(std::FILE* file, IRTFWriter* writer)
{
    if (!writer || !file)
        return WinError::invalidParameter;
    if (std::fseek(file, 0, SEEK_SET) != 0)
        return WinError::seekFailed;
    std::vector<char> block(kCopyBlockSize);
    const bool wasBuffered = writer->isBuffered();
    writer->setBuffered(false);

    WinError status = WinError::ok;
    bool first = true;
    std::size_t read = 0;
    do {
        read = std::fread(block.data(), 1, block.size(), file);
        if (read > 0) {
            // The default format ends in a control word; the body may begin with a digit or a letter, which
            // would run into it, so the first block takes the delimiter.
            status = first ? writer->writeRaw(block.data(), read) : writer->writeBytes(block.data(), read);
            first = false;
        }
    } while (succeeded(status) && read == block.size());
    // A short read that is not the end of the file is a failure, not the end of the body: the document would be
    // cut short. Not every runtime sets the error flag for it.
    if (succeeded(status) && (std::ferror(file) || !std::feof(file)))
        status = WinError::readFault;

    writer->setBuffered(wasBuffered);
    return status;
}

WinError CRTFDocument::saveToFile(const wchar_t* path)
{
    if (!path)
        return WinError::invalidParameter;
    if (const auto status = prepare(); !succeeded(status))
        return status;
    UniqueStdFile file(_wfopen(path, L"wb"));
    if (!file)
        return WinError::openFailed;
    CRTFBufferedWriter writer(kBodyBufferSize);
    if (const auto status = writer.attach(file.get()); !succeeded(status))
        return status;
    const auto status = write(&writer);
    const auto flushed = writer.detach();
    return succeeded(status) ? flushed : status;
}

} // namespace qpe
