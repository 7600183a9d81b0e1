#pragma once
// A diagnostic log that is off unless configured. When on, each thread that asks gets a file of its own, named after
// the process and the thread, opened with a time-stamped start line and closed with a time-stamped closing line.
//
// A thread's logger is shared: whoever obtained it may keep it and write to it for as long as it holds the pointer,
// even after the thread's logger was released or the loggers shut down (writes then go nowhere).

#include "foundation/owners.h"

#include <windows.h>

#include <urlmon.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <memory>

// The URL-moniker header defines a macro of this name that would rename the function below; it is included here
// so that it cannot come later.
#undef IsLoggingEnabled

namespace qpe {

class CQPLogger
{
public:
    CQPLogger() = default;
    CQPLogger(const CQPLogger&) = delete;
    CQPLogger& operator=(const CQPLogger&) = delete;
    virtual ~CQPLogger();

    // Opens the thread's log file (emptied when it exists) and writes the start line.
    bool open(std::uint32_t processId, std::uint32_t threadId);
    bool isOpen() const { return file_ != nullptr; }
    // Writes the closing line and closes the file.
    void close();

    // Each of these does nothing while no file is open. A null time is the current local time.
    void writeTimestamp(const std::tm* time, const wchar_t* prefix, const wchar_t* suffix);
    void write(const wchar_t* text);
    void writeF(const wchar_t* format, ...);
    void writeNewLine();
    void writeLine(const wchar_t* text);
    void writeLineF(const wchar_t* format, ...);
    // bytesPerLine is raised to 8 and then lowered to a multiple of 4.
    void writeHexDump(const void* data, std::size_t size, std::uint8_t bytesPerLine, bool withText);

private:
    void put(const wchar_t* text, std::size_t length);

    UniqueStdFile file_;
};

using LoggerPtr = std::shared_ptr<CQPLogger>;

// Configuration; once logging is on, further calls change nothing and answer true.
bool InitLoggerFromIni(const wchar_t* iniPath);      // null: "qplogger.ini"
bool InitLoggerFromEnv(const wchar_t* variableName); // null: "QPLOG_INI"; false when the variable is unset or empty
bool InitLoggerFromRegistry(const wchar_t* subkey);  // under HKEY_CURRENT_USER, else HKEY_LOCAL_MACHINE
bool IsLoggingEnabled();

// The calling thread's logger, made on first use; null when logging is off or its file cannot be opened.
LoggerPtr GetThreadLogger();
// Closes and forgets the calling thread's logger, unless someone else still holds it.
void ReleaseThreadLogger();
// Closes every logger and switches logging off.
void ShutdownLoggers();

} // namespace qpe
