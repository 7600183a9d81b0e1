#pragma once
// Colours as the page model, the document and both formats pass them.

#include <windows.h>

namespace qpe {

// A COLORREF that stands for no colour: the automatic colour of a document, no fill or no pen on a page.
inline constexpr COLORREF kNoColor = 0xFFFFFFFF;

} // namespace qpe
