#pragma once
// Text between UTF-16 and the system's ANSI code page or UTF-8.

#include <optional>
#include <string>

namespace qpe::host {

// None when some character has no form in the code page.
std::optional<std::string> toAnsi(const std::wstring& text);
std::wstring fromAnsi(const char* text);
std::string toUtf8(const std::wstring& text);

} // namespace qpe::host
