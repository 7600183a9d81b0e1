// A stand-in for the export module that the host's tests load in its place. It writes, as its document, a plain
// account of what the host handed it: the format's records, then each page with its number, its last-page flag,
// the road it came by and its first line. Like the editable format, format 1 takes no page files. Pages and titles
// steer it into failures:
//   a page "refuse"    the page is refused with -1 and an error text
//   a page "com-error" the page is refused with -1, leaving COM error information as a component would
//   a page "stale"     the page is taken, but COM error information is left behind
//   a page "slow"      the page is taken after a tenth of a second
//   a page "die"       the process ends at once, as when it is killed
//   a page "fail-end"  ending the job writes part of the document, then fails with 3
//   the title "cancel" the format's initialisation is cancelled (6)

#define QPE_BUILDING_MODULE
#include <qpe/exports.h>

#include "foundation/owners.h"

#include <atomic>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Both function families share this count. While it is not above zero, initFormat answers 5.
std::atomic<int> initialisations{0};

// What one export handle points to. The account grows from initFormat through each page taken, and
// endJob sends it out. The job pointers are borrowed from the caller, whose record must therefore
// live until the job has ended; each family reads only its own pointer.
struct FakeExport
{
    std::string form;
    std::string account;
    QPEFormatOptions options{};
    bool hasOptions = false;
    std::int32_t format = 0;
    const QPEJobInfo* wideJob = nullptr;
    const QPEJobInfoA* narrowJob = nullptr;
    bool failEnd = false;
    std::wstring wideError;
    std::string narrowError;
};

// The handle is the object's address, so it must come from initFormat and is dead once the format
// has been terminated.
FakeExport* fake(QPEExportHandle handle)
{
    return reinterpret_cast<FakeExport*>(handle);
}

std::string utf8(const wchar_t* text)
{
    if (!text)
        return "(none)";
    // With a length of -1 the size includes the terminator, which pop_back removes again after the
    // conversion.
    const int size = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    std::string result(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, -1, result.data(), size, nullptr, nullptr);
    result.pop_back();
    return result;
}

// Goes through UTF-16, because Windows converts code pages only to and from it. Narrow and wide
// runs thus give accounts in the same encoding.
std::string utf8(const char* ansi)
{
    if (!ansi)
        return "(none)";
    const int size = MultiByteToWideChar(CP_ACP, 0, ansi, -1, nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(size), L'\0');
    MultiByteToWideChar(CP_ACP, 0, ansi, -1, wide.data(), size);
    return utf8(wide.c_str());
}

// The two info records use the same member names, so one body serves both. Only the DEVMODE type
// must be named by the caller, as its layout differs between the families. The handle is cleared
// first, so each failing return leaves a null one.
template <typename Info, typename DevMode>
std::uint32_t initFormat(const char* form, const Info* info, std::int32_t format, const void* options,
                         QPEExportHandle* out)
{
    *out = nullptr;
    if (initialisations.load() <= 0 || !info || (format != 0 && format != 1))
        return 5;
    const std::string title = utf8(info->documentTitle);
    // This comes before the allocation, so a cancelled call leaves nothing to terminate.
    if (title == "cancel")
        return 6;
    auto* made = new FakeExport;
    made->form = form;
    made->format = format;
    const auto* devMode = static_cast<const DevMode*>(info->devMode);
    // The first line of the account. Landscape counts only when dmFields marks the orientation as
    // set; the condition is a bool, which prints as 0 or 1.
    made->account = std::string("form=") + form + " format=" + std::to_string(format) +
                    " size=" + std::to_string(info->structSize) + " title=" + title +
                    " honour=" + std::to_string(info->honourPageRange) +
                    " prompt=" + std::to_string(info->promptForOptions) + " landscape=" +
                    std::to_string(devMode && (devMode->dmFields & DM_ORIENTATION) &&
                                   devMode->dmOrientation == DMORIENT_LANDSCAPE) +
                    " options=";
    if (options) {
        // The whole record is copied whatever the format, so the caller must pass at least that
        // many bytes. Version 1 with the values 1, 2, 4, 1, 1 prints as "options=1,1,2,4,1,1".
        std::memcpy(&made->options, options, sizeof made->options);
        made->hasOptions = true;
        made->account += std::to_string(made->options.version);
        for (const auto value : made->options.values)
            made->account += "," + std::to_string(value);
    } else {
        made->account += "none";
    }
    made->account += "\n";
    *out = reinterpret_cast<QPEExportHandle>(made);
    return 0;
}

// The page range of either options layout.
bool range(const FakeExport& e, std::uint32_t& first, std::uint32_t& last)
{
    // The first value switches the range on in both layouts. Without a range, first and last stay
    // as the caller set them.
    if (!e.hasOptions || !e.options.values[0])
        return false;
    // With the values 1, 2, 4, 1, 1, format 1 reads the range 2 to 4 from places 1 and 2, while
    // format 0 would look in places 3 and 4.
    first = e.format == 0 ? e.options.values[3] : e.options.values[1];
    last = e.format == 0 ? e.options.values[4] : e.options.values[2];
    return true;
}

// A last page of 0 leaves the range open at its end. For 2 to 4, page 1 is not needed, page 4 is
// and page 5 is not; for 2 to 0, page 9 is needed. Without a range each page is needed.
std::uint32_t pageNeeded(QPEExportHandle handle, std::uint32_t page, std::uint32_t* needed)
{
    std::uint32_t first = 0, last = 0;
    *needed = !range(*fake(handle), first, last) || (page >= first && (last == 0 || page <= last));
    return 0;
}

std::uint32_t takePage(QPEExportHandle handle, std::uint32_t page, std::uint32_t last, const char* road,
                       std::string bytes)
{
    FakeExport& e = *fake(handle);
    // Bytes without a line break count whole: find_first_of then gives npos, and substr takes
    // everything.
    const std::string firstLine = bytes.substr(0, bytes.find_first_of("\r\n"));
    if (firstLine == "refuse") {
        // Both texts are set because this function does not know which family called it.
        e.wideError = L"the fake refuses this page";
        e.narrowError = "the fake refuses this page";
        // This is -1 in the unsigned return type.
        return 0xFFFFFFFF;
    }
    if (firstLine == "com-error" || firstLine == "stale") {
        ICreateErrorInfo* creating = nullptr;
        IErrorInfo* info = nullptr;
        if (SUCCEEDED(CreateErrorInfo(&creating)) &&
            SUCCEEDED(creating->QueryInterface(IID_IErrorInfo, reinterpret_cast<void**>(&info)))) {
            creating->SetSource(const_cast<LPOLESTR>(L"fake component"));
            creating->SetDescription(const_cast<LPOLESTR>(firstLine == "stale" ? L"left behind" : L"rect: not a rect"));
            SetErrorInfo(0, info);
            // SetErrorInfo holds its own reference, so the one from QueryInterface is given back
            // here.
            info->Release();
        }
        if (creating)
            creating->Release();
        // A "stale" page falls through from here and enters the account like any other, with the
        // error information still on the thread.
        if (firstLine == "com-error")
            return 0xFFFFFFFF;
    }
    if (firstLine == "slow")
        Sleep(100);
    // This ends the host itself, since the module runs inside it. No destructor runs, so only the
    // system can clear up what the host had open.
    if (firstLine == "die")
        TerminateProcess(GetCurrentProcess(), 9);
    // Once set, the flag stays set, whatever pages follow.
    e.failEnd = e.failEnd || firstLine == "fail-end";
    e.account += "page " + std::to_string(page) + " last=" + std::to_string(last) + " " + road + " " + firstLine + "\n";
    return 0;
}

// Takes over the handle and closes it on return. A file that did not open becomes the page text
// "(unreadable)", so the failure shows in the account and not as a status.
std::string readFile(HANDLE opened)
{
    const qpe::UniqueFile file(opened);
    if (!file)
        return "(unreadable)";
    std::string bytes;
    char chunk[4096];
    DWORD read = 0;
    // At the end of the file ReadFile succeeds with 0 bytes, so both conditions are needed to
    // stop.
    while (ReadFile(file.get(), chunk, sizeof chunk, &read, nullptr) && read)
        bytes.append(chunk, read);
    return bytes;
}

// Small pieces, so that the host sees many calls.
std::uint32_t endJob(QPEExportHandle handle, QPEOutputCallback output, void* context)
{
    FakeExport& e = *fake(handle);
    const std::string& text = e.account;
    // A failing job first delivers half: of 100 bytes the host gets 50, then status 3. The host
    // has thus already written something that it must discard.
    const std::size_t end = e.failEnd ? text.size() / 2 : text.size();
    for (std::size_t at = 0; at < end; at += 7) {
        // The last piece is the remainder: 17 bytes go out as 7, 7 and 3.
        const auto length = static_cast<std::uint16_t>(std::min<std::size_t>(7, end - at));
        std::uint16_t written = 0;
        // A callback that reports success but wrote fewer bytes than it was given also ends the
        // job.
        if (output(context, 0, length, &written, text.data() + at) != 0 || written != length)
            return 3;
    }
    return e.failEnd ? 3 : 0;
}

} // namespace

extern "C" {

uint32_t QPEInitializeW(uint32_t)
{
    ++initialisations;
    return 0;
}
uint32_t QPEInitialize(uint32_t v)
{
    return QPEInitializeW(v);
}
uint32_t QPETerminateW(void)
{
    --initialisations;
    return 0;
}
uint32_t QPETerminate(void)
{
    return QPETerminateW();
}

uint32_t QPEInitExportFormatW(HWND, const QPEFormatInitInfo* info, int32_t format, const void* options,
                              QPEExportHandle* out, QPEFileTypeList**)
{
    return initFormat<QPEFormatInitInfo, DEVMODEW>("W", info, format, options, out);
}
uint32_t QPEInitExportFormat(HWND, const QPEFormatInitInfoA* info, uint32_t format, const void* options,
                             QPEExportHandle* out, QPEFileTypeListA**)
{
    return initFormat<QPEFormatInitInfoA, DEVMODEA>("A", info, static_cast<int32_t>(format), options, out);
}

// The error texts live in the object, so pointers from QPEGetErrorTextW and QPEGetErrorText end
// with it. The job record is not touched, as it belongs to the caller.
uint32_t QPETermExportFormatW(QPEExportHandle handle, uint32_t)
{
    delete fake(handle);
    return 0;
}
uint32_t QPETermExportFormat(QPEExportHandle handle, uint32_t unused)
{
    return QPETermExportFormatW(handle, unused);
}

uint32_t QPEStartJobW(QPEExportHandle handle, const QPEJobInfo* job)
{
    // The size is checked before the callback is read, so a record too short to be a job is turned
    // away with 5. The pointer is stored, not the record.
    if (!job || job->structSize < 88 || !job->outputCallback)
        return 5;
    fake(handle)->wideJob = job;
    return 0;
}
uint32_t QPEStartJob(QPEExportHandle handle, const QPEJobInfoA* job)
{
    if (!job || job->structSize < 88 || !job->outputCallback)
        return 5;
    fake(handle)->narrowJob = job;
    return 0;
}

uint32_t QPEEndJobW(QPEExportHandle handle)
{
    // A job started through the narrow QPEStartJob leaves this pointer null, and the answer is 5.
    const QPEJobInfo* job = fake(handle)->wideJob;
    return job ? endJob(handle, job->outputCallback, job->context) : 5;
}
uint32_t QPEEndJob(QPEExportHandle handle)
{
    const QPEJobInfoA* job = fake(handle)->narrowJob;
    return job ? endJob(handle, job->outputCallback, job->context) : 5;
}

uint32_t QPEPageNeededW(QPEExportHandle handle, uint32_t page, uint32_t* needed)
{
    return pageNeeded(handle, page, needed);
}
uint32_t QPEPageNeeded(QPEExportHandle handle, uint32_t page, uint32_t* needed)
{
    return pageNeeded(handle, page, needed);
}

uint16_t QPEGetNPageRangesW(QPEExportHandle handle)
{
    std::uint32_t first = 0, last = 0;
    // There is one range at most, so the count is 1 or 0.
    return range(*fake(handle), first, last) ? 1 : 0;
}
uint16_t QPEGetNPageRanges(QPEExportHandle handle)
{
    return QPEGetNPageRangesW(handle);
}
uint32_t QPEGetNthPageRangeW(QPEExportHandle handle, uint16_t n, uint32_t* first, uint32_t* last)
{
    // Ranges count from 0. Any other n stops before range is called, so first and last are then
    // left alone.
    return n == 0 && range(*fake(handle), *first, *last) ? 0 : 5;
}
uint32_t QPEGetNthPageRange(QPEExportHandle handle, uint16_t n, uint32_t* first, uint32_t* last)
{
    return QPEGetNthPageRangeW(handle, n, first, last);
}

uint32_t QPEProcessPageW(QPEExportHandle handle, uint32_t page, uint32_t last, const wchar_t* file)
{
    // Format 1 answers before the file is opened and adds nothing to the account, so the host can
    // hand the same page over again through the memory functions.
    if (fake(handle)->format == 1)
        return 1;
    return takePage(handle, page, last, "file",
                    readFile(CreateFileW(file, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr)));
}
uint32_t QPEProcessPage(QPEExportHandle handle, uint32_t page, uint32_t last, const char* file)
{
    if (fake(handle)->format == 1)
        return 1;
    // The narrow path is read in the ANSI code page, so a name outside it cannot arrive by this
    // road.
    return takePage(handle, page, last, "file",
                    readFile(CreateFileA(file, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr)));
}
uint32_t QPEProcessMemPageW(QPEExportHandle handle, uint32_t page, uint32_t last, const void* data, uint32_t size)
{
    // The bytes are copied by their size, so they need no terminator and the caller may free them
    // after the call.
    return takePage(handle, page, last, "memory", std::string(static_cast<const char*>(data), size));
}
uint32_t QPEProcessMemPage(QPEExportHandle handle, uint32_t page, uint32_t last, const void* data, uint32_t size)
{
    return QPEProcessMemPageW(handle, page, last, data, size);
}

const wchar_t* QPEGetErrorTextW(QPEExportHandle handle)
{
    // The text stays owned by the handle's object and is empty until a page has been refused with
    // one.
    return fake(handle)->wideError.c_str();
}
const char* QPEGetErrorText(QPEExportHandle handle)
{
    return fake(handle)->narrowError.c_str();
}

} // extern "C"
