// Fields and single-run objects: a frame with one paragraph that carries the object's alignment (and, for a field,
// default tab stops) followed by its runs. A rotated field becomes a text box.

#include "exact/formatter.h"
#include "exact/words.h"

#include "foundation/guard.h"
#include "foundation/owners.h"

#include <wrl/client.h>

using Microsoft::WRL::ComPtr;

namespace qpe {

Status writeFieldRuns(RTFPageFormatter& out, IPageField& field, std::uint32_t runCount, Twips frameWidth)
{
    return guardedNoMemoryFails([&] {
        check(writeDefaultTabs(out, 0, frameWidth));
        for (std::uint32_t i = 0; i < runCount; ++i) {
            ComPtr<IPageRun> run;
            checkHr(field.getRun(i, &run));
            if (run)
                check(out.writeFormattedRun(run.Get(), /*endsParagraph=*/i + 1 == runCount));
        }
    });
}

Status RTFPageFormatter::writeFieldObject(IPageObject* object, Twips xOffset)
{
    return guardedNoMemoryFails([&] {
        required(object);
        std::int32_t rotation = 0;
        checkHr(object->getRotation(&rotation));
        if (rotation != 0) {
            check(writeFieldAsTextBox(object, xOffset));
            return;
        }

        FrameRect frame = frameRectOf(*object);
        UniqueBstr link;
        checkHr(object->getHyperlink(link.put()));
        ComPtr<IPageFormat> format;
        checkHr(object->getFormat(&format));
        ComPtr<IPageField> field;
        checkHr(object->QueryInterface(IID_PPV_ARGS(&field)));

        if (hasLink(link.get()))
            check(beginHyperlink(link.get()));
        check(openFieldFrame(format.Get(), frame, xOffset));
        format.Reset();

        std::uint32_t horizontal = 0, vertical = 0;
        checkHr(field->getAlignment(&horizontal, &vertical));
        check(writeAlignment(horizontal, vertical));
        std::uint32_t runCount = 0;
        checkHr(field->getRunCount(&runCount));
        check(writeFieldRuns(*this, *field.Get(), runCount, frame.width));
        check(closeGroup());
        if (hasLink(link.get()))
            check(endHyperlink(link.get()));
    });
}

Status RTFPageFormatter::writeSingleRunObject(IPageObject* object, Twips xOffset)
{
    return guardedNoMemoryFails([&] {
        required(object);
        ComPtr<IPageSingleRun> single;
        checkHr(object->QueryInterface(IID_PPV_ARGS(&single)));
        FrameRect frame = frameRectOf(*object);
        ComPtr<IPageFormat> format;
        checkHr(object->getFormat(&format));
        check(growFrame(format.Get(), frame));

        UniqueBstr link;
        checkHr(object->getHyperlink(link.put()));
        if (hasLink(link.get()))
            check(beginHyperlink(link.get()));
        check(openFrame(format.Get(), frame, xOffset));
        format.Reset();

        std::uint32_t horizontal = 0, vertical = 0;
        checkHr(single->getAlignment(&horizontal, &vertical));
        check(writeAlignment(horizontal, vertical));
        ComPtr<IPageRun> run;
        checkHr(single->getRun(&run));
        single.Reset();
        if (run)
            check(writeFormattedRun(run.Get(), /*endsParagraph=*/true));

        check(closeGroup());
        if (hasLink(link.get()))
            check(endHyperlink(link.get()));
    });
}

} // namespace qpe
