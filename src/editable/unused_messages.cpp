// No export path calls these: the editable exporter's error state can take its message from a resource string or a
// given text, but every operation only records a code and leaves the message empty.

#include "editable/exporter.h"

namespace qpe {

void EditableErrorState::setMessage(const wchar_t* text)
{
    errorMessage = text ? text : L"";
    if (errorMessage.size() + 1 > capacity)
        capacity = errorMessage.size() + 1;
}

void EditableErrorState::setMessageFromResource(HMODULE module, UINT id)
{
    // A string that fills the buffer may be cut: the buffer is doubled once and the string loaded again.
    for (int attempt = 0; attempt < 2; ++attempt) {
        std::wstring buffer(capacity, L'\0');
        // Room for capacity - 1 characters and the terminating zero.
        const int loaded = LoadStringW(module, id, buffer.data(), static_cast<int>(capacity));
        if (loaded <= 0) {
            errorMessage.clear();
            break;
        }
        errorMessage.assign(buffer.data(), static_cast<std::size_t>(loaded));
        if (static_cast<std::size_t>(loaded) < capacity - 1 || attempt == 1)
            break;
        capacity *= 2;
    }
}

} // namespace qpe
