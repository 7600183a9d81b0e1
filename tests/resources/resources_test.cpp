// The module's own resources, linked into this test program as into the module.

#include "resources/resource_ids.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>
#include <windows.h>

namespace {

// Returns a copy of a string resource, or an empty string when the id has none.
std::wstring moduleString(UINT id)
{
    const wchar_t* text = nullptr;
    // With a buffer size of 0, LoadStringW copies nothing but stores a pointer to the resource
    // itself in the place given as buffer. That text has no terminator, so it can only be read by
    // the returned length.
    const int length = LoadStringW(GetModuleHandleW(nullptr), id, reinterpret_cast<wchar_t*>(&text), 0);
    return length > 0 ? std::wstring(text, static_cast<std::size_t>(length)) : std::wstring();
}

TEST(StringTable, HoldsTheFormatFileAndDialogTexts)
{
    const struct
    {
        UINT id;
        const wchar_t* text;
    } strings[] = {
        {2, L"Rich Text Format (RTF)"},
        {4, L"Choose export file"},
        {7, L"Rich Text Format (*.rtf)"},
        {41, L"The page range value(s) are incorrect. Please enter a valid page range."},
        {42, L"Error"},
        {43, L"Microsoft Word(RTF)"},
        {44, L"Microsoft Word (*.rtf)"},
        {45, L"All"},
        {46, L"Page range:"},
        {47, L"From:"},
        {48, L"To:"},
        {49, L"Export options"},
        {50, L"Page range"},
        {52, L"Microsoft Word - Editable(RTF)"},
        {53, L"Rich Text Format (RTF) is a page based, exact export format that produces an RTF file that contains "
             L"text and drawing objects.  Individual objects are placed into text frames.  Almost all report "
             L"formatting is retained in this export format.  This format produces the same output as Microsoft Word "
             L"(RTF)."},
        {54, L"Microsoft Word - Editable (RTF) is different from Microsoft Word (RTF) format.  It is a page based "
             L"format that converts all report object contents to text lines for easy editing.  However, this format "
             L"cannot preserve all formatting and layout of the report.  Drawing objects are not exported from your "
             L"report."},
    };
    for (const auto& s : strings)
        EXPECT_EQ(moduleString(s.id), s.text) << s.id;
    // Of this string only one phrase is checked, not the whole wording.
    EXPECT_NE(moduleString(55).find(L"Microsoft Word (RTF)"), std::wstring::npos);
}

// A dialog template as the resource compiler laid it out (the extended form).
struct Control
{
    DWORD style = 0;
    short x = 0, y = 0, cx = 0, cy = 0;
    DWORD id = 0;
    // Stays 0 when the template gives the class by name instead of by ordinal.
    WORD classAtom = 0;
    std::wstring text;
};

struct Dialog
{
    DWORD style = 0;
    short cx = 0, cy = 0;
    std::wstring caption;
    WORD pointSize = 0;
    std::wstring face;
    std::vector<Control> controls;
};

// A cursor over the packed bytes of a template. It knows no length and no field names, so the
// caller has to take every field in the template's order, unwanted ones included; one missed field
// shifts all that follow.
class TemplateReader
{
public:
    explicit TemplateReader(const BYTE* data) : at_(data), start_(data) {}

    template <typename T>
    T take()
    {
        T value;
        // Copied instead of read through a cast pointer, because the packed fields need not be
        // aligned for their type.
        std::memcpy(&value, at_, sizeof value);
        at_ += sizeof value;
        return value;
    }
    // Reads up to the terminating zero and steps over it, so the cursor ends on the next field. An
    // empty text still uses up 2 bytes.
    std::wstring text()
    {
        std::wstring result;
        while (const auto c = take<wchar_t>())
            result += c;
        return result;
    }
    // A name or an ordinal; an ordinal comes back in `ordinal`.
    std::wstring nameOrOrdinal(WORD* ordinal = nullptr)
    {
        WORD first;
        // Looks at the first word without moving: unless it is 0xFFFF, it is already the first
        // character, or the terminator of an empty name, and text() must read it again. The words
        // 0xFFFF, 0x0080 give ordinal 0x80 and an empty string.
        std::memcpy(&first, at_, sizeof first);
        if (first == 0xFFFF) {
            take<WORD>();
            const WORD value = take<WORD>();
            if (ordinal)
                *ordinal = value;
            return {};
        }
        return text();
    }
    // Counts from the start of the template, not from address 0: an offset of 50 moves on to 52,
    // and 52 stays.
    void alignToDword()
    {
        while ((at_ - start_) % 4)
            ++at_;
    }
    void skip(std::size_t bytes) { at_ += bytes; }

private:
    const BYTE* at_;
    const BYTE* start_;
};

// Reads a dialog resource into a Dialog by walking the template from front to back; values that no
// test needs are taken and dropped. A missing resource gives an empty Dialog, which then fails the
// size checks in expectDialog.
Dialog loadDialog(WORD id)
{
    const HMODULE module = GetModuleHandleW(nullptr);
    const HRSRC found = FindResourceW(module, MAKEINTRESOURCEW(id), RT_DIALOG);
    if (!found)
        return {};
    // The resource belongs to the loaded module, so there is nothing to release.
    TemplateReader in(static_cast<const BYTE*>(LockResource(LoadResource(module, found))));
    Dialog dialog;
    EXPECT_EQ(in.take<WORD>(), 1);      // version
    EXPECT_EQ(in.take<WORD>(), 0xFFFF); // the extended form's signature
    in.take<DWORD>();                   // help id
    in.take<DWORD>();                   // extended style
    dialog.style = in.take<DWORD>();
    const WORD count = in.take<WORD>();
    // The position of the dialog, which is not kept.
    in.take<short>();
    in.take<short>();
    dialog.cx = in.take<short>();
    dialog.cy = in.take<short>();
    in.nameOrOrdinal(); // menu
    in.nameOrOrdinal(); // class
    dialog.caption = in.text();
    // The font fields, from here to the face name, are present only when the style asks for a
    // font. Both dialogs read here name one; without it, this would read into the controls.
    dialog.pointSize = in.take<WORD>();
    in.take<WORD>(); // weight
    in.take<BYTE>(); // italic
    in.take<BYTE>(); // character set
    dialog.face = in.text();
    for (WORD i = 0; i < count; ++i) {
        // Each control starts at a multiple of 4 bytes, while the texts before it may end
        // anywhere.
        in.alignToDword();
        Control control;
        in.take<DWORD>(); // help id
        in.take<DWORD>(); // extended style
        control.style = in.take<DWORD>();
        control.x = in.take<short>();
        control.y = in.take<short>();
        control.cx = in.take<short>();
        control.cy = in.take<short>();
        control.id = in.take<DWORD>();
        in.nameOrOrdinal(&control.classAtom);
        control.text = in.nameOrOrdinal();
        // Creation data: a byte count followed by that many bytes. The count is taken first, then
        // the cursor moves over the data; usually it is 0 and nothing is skipped.
        in.skip(in.take<WORD>());
        dialog.controls.push_back(control);
    }
    return dialog;
}

// The ordinals that a template holds after 0xFFFF in place of the names of these predefined window
// classes.
constexpr WORD kButton = 0x80, kEdit = 0x81, kStatic = 0x82;

// What a control must be: its class and the style bits that make its kind.
struct Expected
{
    DWORD id;
    WORD classAtom;
    DWORD kind; // BS_ type for buttons, SS_ type for statics; for edits the style bits that must be set
    bool disabled;
    short x, y, cx, cy;
    const wchar_t* text;
};

// Loads the dialog and compares it with a list. Caption, font and font size are fixed here because
// both dialogs share them; positions and sizes are in dialog units, not pixels.
void expectDialog(WORD id, short cx, short cy, const std::vector<Expected>& expected)
{
    const Dialog dialog = loadDialog(id);
    EXPECT_EQ(dialog.cx, cx);
    EXPECT_EQ(dialog.cy, cy);
    EXPECT_EQ(dialog.caption, L"Export options");
    EXPECT_EQ(dialog.face, L"MS Sans Serif");
    EXPECT_EQ(dialog.pointSize, 8);
    EXPECT_TRUE(dialog.style & WS_CAPTION);
    // Together with the search by id below, this also rules out extra controls, as long as the ids
    // in the list differ. The order of controls, which sets the tab order, is not compared.
    ASSERT_EQ(dialog.controls.size(), expected.size());
    for (const auto& want : expected) {
        const Control* found = nullptr;
        for (const auto& control : dialog.controls)
            if (control.id == want.id)
                found = &control;
        // Fatal, because the lines below use the pointer.
        ASSERT_NE(found, nullptr) << want.id;
        EXPECT_EQ(found->classAtom, want.classAtom) << want.id;
        // The button and static types are numbers in the low style bits, not separate flags, so
        // they are masked and compared whole. BS_AUTORADIOBUTTON is 9 and BS_DEFPUSHBUTTON 1: a
        // test for single bits would take the one for the other. Edit styles are flags, and
        // further ones may be set.
        if (want.classAtom == kButton)
            EXPECT_EQ(found->style & BS_TYPEMASK, want.kind) << want.id;
        else if (want.classAtom == kStatic)
            EXPECT_EQ(found->style & SS_TYPEMASK, want.kind) << want.id;
        else
            EXPECT_EQ(found->style & want.kind, want.kind) << want.id;
        // Turned into a bool first, since the masked style is either 0 or the flag's own value.
        EXPECT_EQ((found->style & WS_DISABLED) != 0, want.disabled) << want.id;
        EXPECT_EQ(found->x, want.x) << want.id;
        EXPECT_EQ(found->y, want.y) << want.id;
        EXPECT_EQ(found->cx, want.cx) << want.id;
        EXPECT_EQ(found->cy, want.cy) << want.id;
        EXPECT_EQ(found->text, want.text) << want.id;
    }
}

// A frame, and text that scrolls sideways while typing; an edit control has to have both.
constexpr DWORD kEditBox = WS_BORDER | ES_AUTOHSCROLL;

TEST(Dialogs, PageRangeDialogHasItsControls)
{
    // Control ids have nothing to do with string ids: string 46 is "Page range:", while control 46
    // is the "&All" button. The two edit fields, 48 and 49, start disabled here. The & in a text
    // marks the access key and is part of the comparison.
    expectDialog(IDD_PAGE_RANGE, 195, 103,
                 {
                     {IDOK, kButton, BS_DEFPUSHBUTTON, false, 39, 82, 50, 14, L"OK"},
                     {IDCANCEL, kButton, BS_PUSHBUTTON, false, 105, 82, 50, 14, L"Cancel"},
                     {46, kButton, BS_AUTORADIOBUTTON, false, 11, 19, 104, 13, L"&All"},
                     {47, kButton, BS_AUTORADIOBUTTON, false, 11, 32, 104, 14, L"Page &range:"},
                     {1005, kStatic, SS_RIGHT, false, 11, 51, 40, 15, L"&From:"},
                     {48, kEdit, kEditBox, true, 55, 51, 32, 15, L""},
                     {1006, kStatic, SS_RIGHT, false, 91, 51, 54, 15, L"&To:"},
                     {49, kEdit, kEditBox, true, 150, 51, 32, 15, L""},
                     {1004, kButton, BS_GROUPBOX, false, 7, 7, 181, 69, L"Page range"},
                 });
}

TEST(Dialogs, EditableOptionsDialogHasItsControls)
{
    // The same choice of pages under other ids, plus two check boxes. Here the edit fields start
    // enabled, and their ids run against the reading order: 1023 is the field under "From" and
    // 1022 the one under "To".
    expectDialog(
        IDD_EDITABLE_OPTIONS, 208, 145,
        {
            {IDOK, kButton, BS_DEFPUSHBUTTON, false, 94, 124, 50, 14, L"OK"},
            {IDCANCEL, kButton, BS_PUSHBUTTON, false, 151, 124, 50, 14, L"Cancel"},
            {1004, kButton, BS_GROUPBOX, false, 7, 7, 194, 78, L"Page range"},
            {1020, kButton, BS_AUTORADIOBUTTON, false, 15, 19, 104, 13, L"&All"},
            {1021, kButton, BS_AUTORADIOBUTTON, false, 15, 32, 104, 14, L"Page &range:"},
            {1035, kStatic, SS_RIGHT, false, 9, 53, 40, 11, L"&From :"},
            {1023, kEdit, kEditBox, false, 18, 65, 32, 14, L""},
            {1036, kStatic, SS_RIGHT, false, 99, 52, 48, 12, L"&To :"},
            {1022, kEdit, kEditBox, false, 115, 64, 32, 14, L""},
            {1031, kButton, BS_AUTOCHECKBOX, false, 7, 89, 194, 20, L"I&nsert page break after each report page"},
            {1037, kButton, BS_AUTOCHECKBOX, false, 7, 106, 128, 18, L"&Remove Hyperlink"},
        });
}

} // namespace
