#include "foundation/logger.h"

#include "foundation/map.h"
#include "foundation/owners.h"
#include "foundation/printf.h"
#include "foundation/settings.h"
#include "foundation/text.h"

#include <atomic>
#include <cstdarg>
#include <cwchar>
#include <functional>
#include <mutex>
#include <string>

namespace qpe {

namespace {

constexpr std::size_t kFolderChars = 260;
constexpr std::size_t kPrefixChars = 16;
constexpr std::size_t kPrefixTaken = 9;
constexpr wchar_t kDefaultPrefix[] = L"qplog_";
constexpr wchar_t kSection[] = L"QPLogger";

struct Loggers
{
    std::atomic<bool> enabled{false};
    wchar_t folder[kFolderChars] = {};
    wchar_t prefix[kPrefixChars] = {};
    CriticalSection lock;
    CMap<unsigned long, LoggerPtr, std::less<unsigned long>> byThread;
};

Loggers& loggers()
{
    static Loggers state;
    return state;
}

// Steps after "isEnabled" was read as on: the folder is required, the prefix optional. A folder that does not fit
// leaves logging off rather than writing into another folder.
void configure(IRegistryReadOnly& settings)
{
    auto& state = loggers();
    WideArray folder;
    if (settings.getString(L"logFolder", folder) != WinError::ok || !folder || !folder[0] ||
        std::wcslen(folder.get()) >= kFolderChars)
        return;
    SafeCopyW(state.folder, kFolderChars, folder.get());
    WideArray prefix;
    if (settings.getString(L"logPrefix", prefix) == WinError::ok && prefix)
        SafeCopyNW(state.prefix, kPrefixChars, prefix.get(), kPrefixTaken);
    else
        SafeCopyW(state.prefix, kPrefixChars, kDefaultPrefix);
    state.enabled = true;
}

bool configureFromRoot(HKEY root, const wchar_t* subkey)
{
    if (IsLoggingEnabled())
        return true;
    CWin32RegistryLocation location(root, subkey, KEY_QUERY_VALUE);
    if (location.open() != WinError::ok)
        return false;
    BOOL enabled = FALSE;
    if (location.getBool(L"isEnabled", &enabled) != WinError::ok)
        return false;
    if (enabled)
        configure(location);
    return true;
}

} // namespace

bool InitLoggerFromIni(const wchar_t* iniPath)
{
    if (IsLoggingEnabled())
        return true;
    CWin32INIFile ini;
    ini.setFilePath(iniPath ? iniPath : L"qplogger.ini");
    ini.setSection(kSection);
    BOOL enabled = FALSE;
    if (ini.getBool(L"isEnabled", &enabled) == WinError::ok && enabled)
        configure(ini);
    return true;
}

bool InitLoggerFromEnv(const wchar_t* variableName)
{
    const wchar_t* name = variableName ? variableName : L"QPLOG_INI";
    const DWORD size = GetEnvironmentVariableW(name, nullptr, 0);
    if (size == 0)
        return false;
    std::wstring value(size + 1, L'\0');
    const DWORD n = GetEnvironmentVariableW(name, value.data(), size + 1);
    if (n == 0 || n > size)
        return false;
    return InitLoggerFromIni(value.c_str());
}

bool InitLoggerFromRegistry(const wchar_t* subkey)
{
    if (!subkey)
        return false;
    return configureFromRoot(HKEY_CURRENT_USER, subkey) || configureFromRoot(HKEY_LOCAL_MACHINE, subkey);
}

bool IsLoggingEnabled()
{
    return loggers().enabled;
}

LoggerPtr GetThreadLogger()
{
    if (!IsLoggingEnabled())
        return nullptr;
    auto& state = loggers();
    const unsigned long thread = GetCurrentThreadId();
    std::lock_guard guard(state.lock);
    LoggerPtr logger;
    if (state.byThread.lookup(thread, &logger))
        return logger;
    logger = std::make_shared<CQPLogger>();
    if (!logger->open(GetCurrentProcessId(), thread) || !state.byThread.setAt(thread, logger, false))
        return nullptr;
    return logger;
}

void ReleaseThreadLogger()
{
    if (!IsLoggingEnabled())
        return;
    auto& state = loggers();
    const unsigned long thread = GetCurrentThreadId();
    std::lock_guard guard(state.lock);
    LoggerPtr logger;
    if (!state.byThread.lookup(thread, &logger))
        return;
    // The map and this function hold it; anyone else is a live handle that still writes to it.
    if (logger.use_count() > 2)
        return;
    state.byThread.removeKey(thread);
    logger->close();
}

void ShutdownLoggers()
{
    if (!IsLoggingEnabled())
        return;
    auto& state = loggers();
    std::lock_guard guard(state.lock);
    unsigned long thread = 0;
    LoggerPtr logger;
    for (std::size_t n = 0; state.byThread.getAt(n, &thread, &logger); ++n) {
        if (logger)
            logger->close();
    }
    state.byThread.removeAll();
    state.enabled = false;
}

// The logger itself.

CQPLogger::~CQPLogger()
{
    close();
}

bool CQPLogger::open(std::uint32_t processId, std::uint32_t threadId)
{
    const auto& state = loggers();
    wchar_t name[kFolderChars];
    if (WidePrintf(name, kFolderChars, L"%s%s_%04X_%04X.log", state.folder, state.prefix, processId, threadId) < 0)
        return false;
    // Binary, so that each line ends with exactly the "\r\n" written; texts are stored as UTF-8.
    file_.reset(_wfopen(name, L"wb"));
    if (!file_)
        return false;
    writeTimestamp(nullptr, L"Started logger at ", L"\r\n");
    return true;
}

void CQPLogger::close()
{
    if (!file_)
        return;
    writeTimestamp(nullptr, L"Closing logger at ", L"\r\n");
    file_.reset();
}

void CQPLogger::put(const wchar_t* text, std::size_t length)
{
    if (!file_ || !text || length == 0 || length > INT_MAX)
        return;
    const int chars = static_cast<int>(length);
    const int bytes = WideCharToMultiByte(CP_UTF8, 0, text, chars, nullptr, 0, nullptr, nullptr);
    if (bytes <= 0)
        return;
    std::string utf8(static_cast<std::size_t>(bytes), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, chars, utf8.data(), bytes, nullptr, nullptr);
    std::fwrite(utf8.data(), 1, utf8.size(), file_.get());
    // A diagnostic log is most wanted when the process does not end well.
    std::fflush(file_.get());
}

void CQPLogger::writeTimestamp(const std::tm* time, const wchar_t* prefix, const wchar_t* suffix)
{
    if (!file_)
        return;
    std::tm now{};
    if (!time) {
        const __time64_t seconds = _time64(nullptr);
        if (_localtime64_s(&now, &seconds) != 0)
            return;
        time = &now;
    }
    const std::wstring line =
        WideFormat(L"%s%02i/%02i/%04i %02i:%02i:%02i%s", prefix ? prefix : L"", time->tm_mon + 1, time->tm_mday,
                   time->tm_year + 1900, time->tm_hour, time->tm_min, time->tm_sec, suffix ? suffix : L"");
    put(line.data(), line.size());
}

void CQPLogger::write(const wchar_t* text)
{
    if (text)
        put(text, std::wcslen(text));
}

void CQPLogger::writeF(const wchar_t* format, ...)
{
    if (!file_)
        return;
    va_list args;
    va_start(args, format);
    const std::wstring text = WideFormatV(format, args);
    va_end(args);
    put(text.data(), text.size());
}

void CQPLogger::writeNewLine()
{
    put(L"\r\n", 2);
}

void CQPLogger::writeLine(const wchar_t* text)
{
    write(text);
    writeNewLine();
}

void CQPLogger::writeLineF(const wchar_t* format, ...)
{
    if (!file_)
        return;
    va_list args;
    va_start(args, format);
    std::wstring text = WideFormatV(format, args);
    va_end(args);
    text += L"\r\n";
    put(text.data(), text.size());
}

void CQPLogger::writeHexDump(const void* data, std::size_t size, std::uint8_t bytesPerLine, bool withText)
{
    if (!file_ || !data)
        return;
    std::size_t perLine = bytesPerLine < 8 ? 8 : bytesPerLine;
    perLine -= perLine % 4;
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    std::wstring text;
    for (std::size_t start = 0; start < size; start += perLine) {
        const std::size_t count = std::min(perLine, size - start);
        for (std::size_t i = 0; i < count; ++i)
            text += WideFormat(L"%02X ", bytes[start + i]);
        text.append(3 * (perLine - count), L' ');
        if (withText) {
            text += L"  --  ";
            for (std::size_t i = 0; i < count; ++i) {
                const std::uint8_t b = bytes[start + i];
                text += b >= 33 && b <= 126 ? static_cast<wchar_t>(b) : L'.';
                text += L' ';
            }
        }
        text += L"\r\n";
    }
    put(text.data(), text.size());
}

} // namespace qpe
