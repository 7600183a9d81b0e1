#pragma once
// An ordered map of option names to values with its text form: one line per option, name "=" value, escaped into
// 7-bit ASCII, ended by a NUL. The text crosses the module boundary, so its bytes are fixed.

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

namespace qpe {

class COptionsMap
{
public:
    // Up to and including the text's NUL.
    static constexpr std::size_t kUntilNul = static_cast<std::size_t>(-1);

    // A null value stores the empty string. Names must not be null.
    void setString(const wchar_t* name, const wchar_t* value);
    void setBool(const wchar_t* name, bool value);
    void setInt(const wchar_t* name, int value);
    void setLong(const wchar_t* name, long value);

    // The stored value, owned by the map; null when the name is absent.
    const wchar_t* getString(const wchar_t* name) const;
    // False when the name is absent. A value is true exactly when it is "true".
    bool getBool(const wchar_t* name, bool* value) const;
    bool getInt(const wchar_t* name, int* value) const;
    bool getLong(const wchar_t* name, long* value) const;
    bool contains(const wchar_t* name) const;
    std::size_t getCount() const { return entries_.size(); }

    // Writes the options text into buffer, or measures it when buffer is null or bufferSize 0; size receives the bytes
    // of the text with its NUL. A buffer that is too small gives false, with size the bytes placed and no NUL.
    bool writeText(std::uint8_t* buffer, std::size_t bufferSize, std::size_t* size,
                   const wchar_t* comment = nullptr) const;
    bool measureText(std::size_t* size, const wchar_t* comment = nullptr) const;

    // Adds the options of text to the map. length counts bytes with the NUL (kUntilNul: up to it); the reader never
    // looks beyond it. False for a line without separator that is not the last, and for a cut "\u" escape; entries
    // read before stay.
    bool parseText(const char* text, std::size_t length);

private:
    struct Ordinal
    {
        bool operator()(const std::wstring& a, const std::wstring& b) const;
    };
    std::map<std::wstring, std::wstring, Ordinal> entries_;
};

} // namespace qpe
