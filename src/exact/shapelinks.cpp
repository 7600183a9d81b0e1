// The two properties that every object drawn as a shape of its own carries after its instance head: the direction
// of its text, from its rotation, and its hyperlink, which also makes the shape a button.

#include "exact/formatter.h"
#include "exact/words.h"

#include "foundation/guard.h"
#include "foundation/owners.h"

#include <string_view>

namespace qpe {

namespace {

// "txflTextFlow" of a rotation: only quarter turns to either side turn the text.
int textFlowOf(std::int32_t rotation)
{
    switch (rotation) {
    case 90:
        return 2;
    case 270:
        return 3;
    default:
        return 0;
    }
}

} // namespace

Status RTFPageFormatter::writeTextFlow(IPageObject* object)
{
    return guardedNoMemoryFails([&] {
        required(object);
        std::int32_t rotation = 0;
        checkHr(object->getRotation(&rotation));
        check(writeShapeProperty(*this, "txflTextFlow", textFlowOf(rotation)));
    });
}

// {\sp{\sn pihlShape}{\sv{\*\hl{\hlfr T }{\hlsrc T }}}}{\sp{\sn fIsButton}{\sv 1}} for a target T.
Status RTFPageFormatter::writeShapeHyperlink(IPageObject* object)
{
    return guardedNoMemoryFails([&] {
        required(object);
        UniqueBstr link;
        checkHr(object->getHyperlink(link.put()));
        if (!hasLink(link.get()))
            return;
        WideArray completed;
        const std::wstring_view target = completedLink(link.get(), completed);

        check(writeString("{\\sp{\\sn pihlShape}{\\sv{\\*\\hl{\\hlfr "));
        check(writeLinkTarget(*this, target, /*fieldArgument=*/false));
        check(writeString(" }{\\hlsrc "));
        check(writeLinkTarget(*this, target, /*fieldArgument=*/false));
        check(writeString(" }}}}{\\sp{\\sn fIsButton}{\\sv 1}}"));
    });
}

} // namespace qpe
