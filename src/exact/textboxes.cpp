// Rotated text objects and fields become text-box shapes whose text flows with the rotation. A text object keeps its
// paragraphs: the first paragraph's indents become the box's insets, later paragraphs are indented relative to them,
// and each paragraph carries the format's border as paragraph borders. A field's runs stand in one frame paragraph.

#include "exact/formatter.h"
#include "exact/words.h"

#include "foundation/guard.h"

#include <wrl/client.h>

using Microsoft::WRL::ComPtr;

namespace qpe {

namespace {

// The alignment letter of "\q" in a text box; 0 where the code has none.
char alignmentLetter(std::uint32_t code)
{
    switch (code) {
    case 0:
    case QPE_ALIGN_LEFT:
        return 'l';
    case QPE_ALIGN_CENTER:
        return 'c';
    case QPE_ALIGN_RIGHT:
        return 'r';
    case QPE_ALIGN_JUSTIFY:
        return 'j';
    default:
        return 0;
    }
}

Status writeInsets(RTFPageFormatter& out, Twips left, Twips right)
{
    return guardedNoMemoryFails([&] {
        check(writeShapeProperty(out, "dxTextLeft", toEmu(left)));
        check(writeShapeProperty(out, "dyTextTop", 0));
        check(writeShapeProperty(out, "dxTextRight", toEmu(right)));
        check(writeShapeProperty(out, "dyTextBottom", 0));
    });
}

// The head of a text-box shape up to its insets, the object's format giving its shadow; the format is handed back.
ComPtr<IPageFormat> openTextBoxShape(RTFPageFormatter& out, IPageObject& object, Twips xOffset)
{
    check(out.openObjectShape(&object, xOffset));
    check(out.writeShapeType(ShapeKind::TextBox, /*behindText=*/true));
    check(out.writeLineOn(false));
    ComPtr<IPageFormat> format;
    checkHr(object.getFormat(&format));
    check(out.writeShapeShadow(format.Get()));
    return format;
}

// An empty text box is transparent unless its format's border fills it.
Status writeEmptyBoxFill(RTFPageFormatter& out, IPageFormat* format)
{
    return guardedNoMemoryFails([&] {
        COLORREF fill = kNoColor;
        if (format) {
            ComPtr<IPageBorder> border;
            checkHr(format->getBorder(&border));
            if (border)
                checkHr(border->getFillColor(&fill));
        }
        if (fill == kNoColor)
            check(out.writeFilled(false));
    });
}

} // namespace

Status RTFPageFormatter::writeTextObjectAsTextBox(IPageObject* object, Twips xOffset)
{
    return guardedNoMemoryFails([&] {
        required(object);
        ComPtr<IPageFormat> format = openTextBoxShape(*this, *object, xOffset);
        ComPtr<IPageText> text;
        checkHr(object->QueryInterface(IID_PPV_ARGS(&text)));
        check(writeTextBoxInsets(text.Get()));

        check(writeString("{\\shptxt"));
        std::uint32_t paragraphCount = 0;
        checkHr(text->getParagraphCount(&paragraphCount));
        if (paragraphCount == 0)
            check(writeEmptyBoxFill(*this, format.Get()));

        Twips baseLeftIndent = 0, baseRightIndent = 0;
        for (std::uint32_t i = 0; i < paragraphCount; ++i) {
            ComPtr<IPageParagraph> paragraph;
            checkHr(text->getParagraph(i, &paragraph));
            required(paragraph.Get());
            if (i == 0) {
                checkHr(paragraph->getLeftIndent(&baseLeftIndent));
                checkHr(paragraph->getRightIndent(&baseRightIndent));
            }
            check(writeTextBoxParagraph(paragraph.Get(), baseRightIndent, baseLeftIndent, format.Get(), i == 0,
                                        i + 1 == paragraphCount));
            check(writeParagraphLines(*paragraph.Get()));
        }
        text.Reset();
        format.Reset();
        check(closeGroup());
        check(endShape());
    });
}

// The inner frame starts from the object's own rectangle, as a plain field frame does.
Status RTFPageFormatter::writeFieldAsTextBox(IPageObject* object, Twips xOffset)
{
    return guardedNoMemoryFails([&] {
        required(object);
        ComPtr<IPageFormat> format = openTextBoxShape(*this, *object, xOffset);
        ComPtr<IPageField> field;
        checkHr(object->QueryInterface(IID_PPV_ARGS(&field)));
        check(writeInsets(*this, 0, 0));

        check(writeString("{\\shptxt"));
        std::uint32_t runCount = 0;
        checkHr(field->getRunCount(&runCount));
        if (runCount == 0)
            check(writeEmptyBoxFill(*this, format.Get()));

        FrameRect frame = frameRectOf(*object);
        check(openFieldFrame(format.Get(), frame, xOffset));
        format.Reset();

        std::uint32_t horizontal = 0, vertical = 0;
        checkHr(field->getAlignment(&horizontal, &vertical));
        check(writeAlignment(horizontal, vertical));
        check(writeFieldRuns(*this, *field.Get(), runCount, frame.width));
        check(closeGroup());
        field.Reset();
        check(closeGroup());
        check(endShape());
    });
}

Status RTFPageFormatter::writeTextBoxInsets(IPageText* text)
{
    return guardedNoMemoryFails([&] {
        required(text);
        std::uint32_t count = 0;
        checkHr(text->getParagraphCount(&count));
        if (count == 0)
            return;
        ComPtr<IPageParagraph> first;
        checkHr(text->getParagraph(0, &first));
        if (!first)
            return;
        Twips left = 0, right = 0;
        checkHr(first->getLeftIndent(&left));
        checkHr(first->getRightIndent(&right));
        first.Reset();
        check(writeInsets(*this, left, right));
    });
}

Status RTFPageFormatter::writeZeroTextBoxInsets()
{
    return writeInsets(*this, 0, 0);
}

// The head of one paragraph: plain format, indents relative to the box's insets, alignment, first-line indent, the
// format's fill and borders, and the paragraph's own tab stops (a text box has no default ones).
Status RTFPageFormatter::writeTextBoxParagraph(IPageParagraph* paragraph, Twips baseRightIndent, Twips baseLeftIndent,
                                               IPageFormat* format, bool firstParagraph, bool lastParagraph)
{
    return guardedNoMemoryFails([&] {
        required(paragraph);
        std::uint32_t horizontal = 0, vertical = 0, lineCount = 0, tabCount = 0;
        Twips firstIndent = 0, left = 0, right = 0;
        checkHr(paragraph->getAlignment(&horizontal, &vertical));
        checkHr(paragraph->getLineCount(&lineCount));
        checkHr(paragraph->getTabCount(&tabCount));
        checkHr(paragraph->getFirstLineIndent(&firstIndent));
        checkHr(paragraph->getLeftIndent(&left));
        checkHr(paragraph->getRightIndent(&right));

        check(writeString("\\pard\\plain\\fs20"));
        if (firstParagraph) {
            check(writeString("\\li0\\ri0"));
        } else {
            const Twips dl = clampTwips(static_cast<std::int64_t>(left) - baseLeftIndent);
            const Twips dr = clampTwips(static_cast<std::int64_t>(right) - baseRightIndent);
            check(writeWords(*this, "\\li", dl, "\\ri", dr));
        }
        const char letter = alignmentLetter(horizontal);
        if (!letter)
            fail(Status::badArgument);
        check(writeWords(*this, "\\q", letter));
        check(writeWords(*this, "\\fi", firstIndent));

        if (format) {
            ComPtr<IPageBorder> border;
            checkHr(format->getBorder(&border));
            if (border) {
                COLORREF fill = kNoColor;
                checkHr(border->getFillColor(&fill));
                if (fill == kNoColor) {
                    check(writeFilled(false));
                } else {
                    check(registerColor(fill));
                    check(writeParagraphShading(fill));
                }
                check(writeParagraphBorders(border.Get(), firstParagraph, lastParagraph, baseLeftIndent,
                                            baseRightIndent));
            }
        }

        check(writeTabStops(*this, *paragraph, tabCount, nullptr));
    });
}

Status RTFPageFormatter::writeParagraphShading(COLORREF color)
{
    if (const FormatterColorEntry* entry = registeredColor(color))
        return writeWords(*this, "\\shading100\\cbpat", entry->index, " ");
    return Status::ok;
}

// The head of a paragraph in a frame that holds one value. A left or unset alignment puts text values on the left
// and every other type of value on the right.
Status RTFPageFormatter::writeValueParagraph(std::uint32_t alignment, std::uint32_t valueType, IPageFormat* format)
{
    return guardedNoMemoryFails([&] {
        constexpr std::uint32_t kFirstTextType = 8, kLastTextType = 12;
        check(writeString("\\pard\\plain\\fs20"));
        check(writeString("\\li0\\ri0"));
        char letter = alignmentLetter(alignment);
        if (alignment == 0)
            letter = valueType >= kFirstTextType && valueType <= kLastTextType ? 'l' : 'r';
        if (!letter)
            fail(Status::badArgument);
        check(writeWords(*this, "\\q", letter));
        if (!format)
            return;
        ComPtr<IPageBorder> border;
        checkHr(format->getBorder(&border));
        if (!border)
            return;
        COLORREF fill = kNoColor;
        checkHr(border->getFillColor(&fill));
        if (fill == kNoColor) {
            check(writeFilled(false));
        } else {
            check(registerColor(fill));
            check(writeParagraphShading(fill));
        }
        check(writeParagraphBorders(border.Get(), true, true, 0, 0));
    });
}

} // namespace qpe
