/*
 * Maps a format index, which runs opposite to the list slots, to its binding.
 */
#include "export/factories.h"

namespace qpe {

const FormatBinding* formatBinding(std::int32_t formatIndex)
{
    switch (formatIndex) {
    case 0:
        return &ExactFormatBinding();
    case 1:
        return &EditableFormatBinding();
    default:
        return nullptr;
    }
}

} // namespace qpe
