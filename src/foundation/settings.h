#pragma once
// Named settings read (and, where the store allows, written) through one interface, over one section of an INI file
// or over one registry key.

#include "foundation/owners.h"
#include "foundation/status.h"
#include "foundation/text.h"

#include <windows.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qpe {

// One registry value as it is stored: its type and exactly its bytes.
struct RegistryValue
{
    DWORD type = REG_NONE;
    std::vector<BYTE> bytes;
};

// Every setting of the module is read through these. ReadRegistryValue reads a value of an open key whole and
// answers the registry's error, or 8 when no memory can be had.
WinError ReadRegistryValue(HKEY key, const wchar_t* name, RegistryValue& value);
// The text that the bytes of a value hold: its whole characters up to the first zero. A text stored without its
// terminator ends where the value ends; a last odd byte is half a character and is left out.
std::wstring RegistryText(const BYTE* bytes, std::size_t size);
std::wstring RegistryText(const RegistryValue& value);
// The number of a REG_DWORD value of four bytes; none for a value of any other type or size.
std::optional<DWORD> RegistryNumber(const RegistryValue& value);

class IRegistryReadOnly
{
public:
    virtual bool valueExists(const wchar_t* name) = 0;
    virtual WinError getBool(const wchar_t* name, BOOL* value) = 0;
    virtual WinError getDWORD(const wchar_t* name, DWORD* value) = 0;
    // The text as a new terminated copy.
    virtual WinError getString(const wchar_t* name, WideArray& value) = 0;

protected:
    ~IRegistryReadOnly() = default;
};

class IRegistryWritable : public IRegistryReadOnly
{
public:
    virtual WinError open() = 0;
    virtual WinError close() = 0;
    virtual WinError setBool(const wchar_t* name, BOOL value) = 0;
    virtual WinError setDWORD(const wchar_t* name, DWORD value) = 0;
    virtual WinError setString(const wchar_t* name, const wchar_t* value) = 0;

protected:
    ~IRegistryWritable() = default;
};

// One section of a private-profile INI file. A path without folder is looked up in the Windows folder.
// An absent or empty value answers ERROR_NOT_FOUND and leaves the output untouched.
class CWin32INIFile final : public IRegistryWritable
{
public:
    CWin32INIFile() = default;
    CWin32INIFile(const CWin32INIFile&) = delete;
    CWin32INIFile& operator=(const CWin32INIFile&) = delete;
    ~CWin32INIFile();

    // Null clears. Both answer 0.
    WinError setFilePath(const wchar_t* path);
    WinError setSection(const wchar_t* section);
    const wchar_t* filePath() const { return filePath_.get(); }

    bool valueExists(const wchar_t* name) override;
    WinError getBool(const wchar_t* name, BOOL* value) override;
    WinError getDWORD(const wchar_t* name, DWORD* value) override;
    WinError getString(const wchar_t* name, WideArray& value) override;
    // Creates the file when missing and replaces the stored path by the file's full path with its drive letter.
    WinError open() override;
    WinError close() override;
    WinError setBool(const wchar_t* name, BOOL value) override;
    WinError setDWORD(const wchar_t* name, DWORD value) override;
    WinError setString(const wchar_t* name, const wchar_t* value) override;

private:
    DWORD read(const wchar_t* name, wchar_t* buffer, DWORD bufferChars) const;
    WinError writeText(const wchar_t* name, const wchar_t* text);

    WideArray filePath_;
    WideArray section_;
};

// One registry key, read-only: the setters write nothing. Reads need the location open.
class CWin32RegistryLocation final : public IRegistryWritable
{
public:
    CWin32RegistryLocation(HKEY root, const wchar_t* subkey, REGSAM access);
    CWin32RegistryLocation(const CWin32RegistryLocation&) = delete;
    CWin32RegistryLocation& operator=(const CWin32RegistryLocation&) = delete;
    ~CWin32RegistryLocation();

    bool isOpen() const { return static_cast<bool>(key_); }

    bool valueExists(const wchar_t* name) override;
    WinError getBool(const wchar_t* name, BOOL* value) override;
    WinError getDWORD(const wchar_t* name, DWORD* value) override;
    WinError getString(const wchar_t* name, WideArray& value) override;
    WinError open() override;
    WinError close() override;
    WinError setBool(const wchar_t* name, BOOL value) override;
    WinError setDWORD(const wchar_t* name, DWORD value) override;
    WinError setString(const wchar_t* name, const wchar_t* value) override;

private:
    HKEY root_;
    UniqueRegKey key_;
    WideArray subkey_;
    REGSAM access_;
};

// The path of an open file as drive letter, colon and the rest. nameChars must be at least MAX_PATH.
bool FileNameFromHandle(HANDLE file, wchar_t* name, std::size_t nameChars);

namespace detail {
struct DriveDevice
{
    std::wstring drive;  // "C:"
    std::wstring device; // "\Device\HarddiskVolume1"
};
// A mapped file's device path rewritten onto the drive whose device holds it; empty when no drive does.
std::wstring PathOnDrive(std::wstring_view mappedName, const std::vector<DriveDevice>& drives);

// One value of an open key, read as the settings classes and the single-value functions read it.
WinError ReadBoolValue(HKEY key, const wchar_t* name, BOOL* value);
WinError ReadDWORDValue(HKEY key, const wchar_t* name, DWORD* value);
WinError ReadStringValue(HKEY key, const wchar_t* name, WideArray& value);
} // namespace detail

} // namespace qpe
