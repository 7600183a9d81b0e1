#include "foundation/strutil.h"

#include <vector>

namespace qpe {

namespace {

constexpr int kStringStep = 256;

} // namespace

std::wstring LoadResourceString(HINSTANCE instance, UINT id)
{
    // Grown until the string leaves a place free, which shows that it was not cut.
    for (int size = kStringStep;; size += kStringStep) {
        std::vector<wchar_t> text(static_cast<std::size_t>(size));
        const int n = LoadStringW(instance, id, text.data(), size);
        if (n <= 0)
            return {};
        if (n < size - 1)
            return std::wstring(text.data(), static_cast<std::size_t>(n));
    }
}

} // namespace qpe
