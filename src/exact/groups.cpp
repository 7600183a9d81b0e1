// Objects that only hold other objects: groups, and sub-pages with areas and drawing objects of their own.

#include "exact/formatter.h"
#include "exact/words.h"

#include "foundation/guard.h"

#include <wrl/client.h>

using Microsoft::WRL::ComPtr;

namespace qpe {

Status RTFPageFormatter::writeGroupObject(IPageObject* object, Twips xOffset)
{
    return guardedNoMemoryFails([&] {
        required(object);
        ComPtr<IPageGroup> group;
        checkHr(object->QueryInterface(IID_PPV_ARGS(&group)));
        std::uint32_t count = 0;
        checkHr(group->getObjectCount(&count));
        for (std::uint32_t i = 0; i < count; ++i) {
            ComPtr<IPageObject> child;
            checkHr(group->getObject(i, &child));
            // Each child finds the horizontal page of its own x.
            check(writeObject(child.Get(), xOffset, /*lastChild=*/false));
        }
    });
}

Status RTFPageFormatter::writeSubPageObject(IPageObject* object, Twips xOffset)
{
    if (!object)
        return Status::badArgument;
    IPageContents* const outer = currentContents;
    const Status status = guardedNoMemoryFails([&] {
        std::int32_t x = 0, y = 0, width = 0, height = 0;
        checkHr(object->getPosition(&x, &y));
        x = clampTwips(static_cast<std::int64_t>(x) - xOffset);
        checkHr(object->getSize(&width, &height));
        ComPtr<IPageSubPage> subPage;
        checkHr(object->QueryInterface(IID_PPV_ARGS(&subPage)));

        // The sub-page's area backgrounds take its own width.
        areaWidthOverride = true;
        areaWidth = width;
        ComPtr<IPageContents> contents;
        checkHr(subPage->getContents(&contents));
        currentContents = contents.Get();

        ComPtr<IPageFormat> format;
        checkHr(object->getFormat(&format));
        if (format)
            check(writeFrameShape(format.Get(), x, y, width, height));
        format.Reset();
        // Drawing objects of a sub-page get no page context of their own.
        if (contents)
            check(writePageContents(contents.Get(), xOffset, 0));
    });
    currentContents = outer;
    areaWidthOverride = false;
    return status;
}

} // namespace qpe
