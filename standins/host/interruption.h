#pragma once
// Ctrl+C and the closing of the console end the host at once; the temporary output named here is removed first, so
// that an interrupted export leaves nothing behind.

#include <string>

namespace qpe::host {

void removeOnInterruption(const std::wstring& temporaryPath, const std::wstring& destination);
void forgetOnInterruption() noexcept;

} // namespace qpe::host
