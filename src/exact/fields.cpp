// Fields and single-run objects: a frame with one paragraph that carries the object's alignment (and, for a field,
// default tab stops) followed by its runs. A rotated field becomes a text box.

#include "exact/formatter.h"
#include "exact/words.h"

#include "foundation/guard.h"
#include "foundation/owners.h"

#include <wrl/client.h>

using Microsoft::WRL::ComPtr;

namespace qpe {

namespace {

bool hasLink(const UniqueBstr& link)
{
    return SysStringLen(link.get()) > 0;
}

} // namespace

Status RTFPageFormatter::writeFieldObject(IPageObject* object, Twips xOffset)
{
    return guarded([&] {
        required(object);
        std::int32_t rotation = 0;
        checkHr(object->getRotation(&rotation));
        if (rotation != 0) {
            check(writeFieldAsTextBox(object, xOffset));
            return;
        }

        Twips x = 0, y = 0, width = 0, height = 0;
        checkHr(object->getSize(&width, &height));
        checkHr(object->getPosition(&x, &y));
        UniqueBstr link;
        checkHr(object->getHyperlink(link.put()));
        ComPtr<IPageFormat> format;
        checkHr(object->getFormat(&format));
        ComPtr<IPageField> field;
        checkHr(object->QueryInterface(IID_PPV_ARGS(&field)));

        if (hasLink(link))
            check(beginHyperlink(link.get()));
        check(openFrameParagraph());
        check(growFrameForBorders(format.Get(), &width, &height, &x, &y));
        check(writeFramePosition(clampTwips(static_cast<std::int64_t>(x) - xOffset), y));
        check(writeFrameSize(width, height));
        if (format) {
            check(writeFrameBorders(format.Get()));
            format.Reset();
        }

        std::uint32_t horizontal = 0, vertical = 0;
        checkHr(field->getAlignment(&horizontal, &vertical));
        check(writeAlignment(horizontal, vertical));
        std::uint32_t runCount = 0;
        checkHr(field->getRunCount(&runCount));
        check(writeDefaultTabs(*this, 0, width));
        for (std::uint32_t i = 0; i < runCount; ++i) {
            ComPtr<IPageRun> run;
            checkHr(field->getRun(i, &run));
            if (run)
                check(writeFormattedRun(run.Get(), /*endsParagraph=*/i + 1 == runCount));
        }

        check(closeGroup());
        if (hasLink(link))
            check(endHyperlink(link.get()));
    });
}

Status RTFPageFormatter::writeSingleRunObject(IPageObject* object, Twips xOffset)
{
    return guarded([&] {
        required(object);
        ComPtr<IPageSingleRun> single;
        checkHr(object->QueryInterface(IID_PPV_ARGS(&single)));
        Twips x = 0, y = 0, width = 0, height = 0;
        checkHr(object->getPosition(&x, &y));
        checkHr(object->getSize(&width, &height));
        ComPtr<IPageFormat> format;
        checkHr(object->getFormat(&format));
        check(growFrameForBorders(format.Get(), &width, &height, &x, &y));

        UniqueBstr link;
        checkHr(object->getHyperlink(link.put()));
        if (hasLink(link))
            check(beginHyperlink(link.get()));
        check(openFrameParagraph());
        check(writeFramePosition(clampTwips(static_cast<std::int64_t>(x) - xOffset), y));
        check(writeFrameSize(width, height));
        if (format) {
            check(writeFrameBorders(format.Get()));
            format.Reset();
        }

        std::uint32_t horizontal = 0, vertical = 0;
        checkHr(single->getAlignment(&horizontal, &vertical));
        check(writeAlignment(horizontal, vertical));
        ComPtr<IPageRun> run;
        checkHr(single->getRun(&run));
        single.Reset();
        if (run)
            check(writeFormattedRun(run.Get(), /*endsParagraph=*/true));

        check(closeGroup());
        if (hasLink(link))
            check(endHyperlink(link.get()));
    });
}

} // namespace qpe
