// The in-process server: creation of its classes, their registration, withheld classes, and the places of the
// operations in the vtables of the boundary interfaces.

#include "walk.h"

#include <qpe/probe.h>

#include <cstring>

namespace qpe::test {
namespace {

// Adds nothing to StandinTest. It only gives the tests that need the server a suite name of their
// own, while the layout test at the end uses plain TEST because it creates no object.
class ServerTest : public StandinTest
{};

// Creation uses ASSERT because the later lines dereference the pointers and count the objects. The
// refusals at the end use EXPECT, so one wrong answer does not hide the other.
TEST_F(ServerTest, EachClassIsCreatedThroughItsRegistration)
{
    ComPtr<IExactModeller> exact;
    ComPtr<ILineModeller> line;
    ComPtr<ICapabilityProbe> probe;
    ASSERT_HRESULT_SUCCEEDED(CoCreateInstance(CLSID_ExactModeller, nullptr, CLSCTX_ALL, IID_PPV_ARGS(&exact)));
    ASSERT_HRESULT_SUCCEEDED(CoCreateInstance(CLSID_LineModeller, nullptr, CLSCTX_ALL, IID_PPV_ARGS(&line)));
    ASSERT_HRESULT_SUCCEEDED(CoCreateInstance(CLSID_CapabilityProbe, nullptr, CLSCTX_ALL, IID_PPV_ARGS(&probe)));
    // One live object for each of the three pointers above. The count holds only if nothing
    // created earlier is still alive, so a reference leaked elsewhere can show up here. Resetting
    // the last reference to probe must bring the count down to 2 at once.
    EXPECT_EQ(hooks().liveObjects(), 3);
    probe.Reset();
    EXPECT_EQ(hooks().liveObjects(), 2);
    // The object was asked for as IExactModeller, yet must also answer for the extended interface
    // through QueryInterface.
    ComPtr<IExactModeller2> exact2;
    EXPECT_HRESULT_SUCCEEDED(exact.As(&exact2));

    // The class is registered and its object can be made, but it does not implement IPageInfo. The
    // exact code is compared because a missing registration would fail too, with a different code.
    ComPtr<IPageInfo> notAModeller;
    EXPECT_EQ(CoCreateInstance(CLSID_ExactModeller, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&notAModeller)),
              E_NOINTERFACE);
    // COM allows an outer object only when IUnknown is requested. Asking for IUnknown here
    // therefore leaves the non-null outer pointer as the reason for the refusal.
    ComPtr<IUnknown> aggregate;
    EXPECT_EQ(CoCreateInstance(CLSID_LineModeller, line.Get(), CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&aggregate)),
              CLASS_E_NOAGGREGATION);
}

TEST_F(ServerTest, RegistrationNamesTheServerAndItsThreadingModel)
{
    for (const GUID& id : {CLSID_ExactModeller, CLSID_LineModeller, CLSID_CapabilityProbe}) {
        // A GUID in registry form has 38 characters with its braces and hyphens, so 39 with the
        // terminator, which fits into 40.
        wchar_t text[40] = {};
        StringFromGUID2(id, text, 40);
        const std::wstring key = std::wstring(L"CLSID\\") + text + L"\\InprocServer32";
        wchar_t value[MAX_PATH] = {};
        // RegGetValueW takes the size in bytes, not characters, and overwrites it with the size of
        // the data it found. It therefore has to be set again before the second read, or that read
        // would be limited to the length of the path.
        DWORD size = sizeof value;
        // A null value name reads the default value of the key, which for InprocServer32 is the
        // path of the DLL.
        ASSERT_EQ(RegGetValueW(HKEY_CLASSES_ROOT, key.c_str(), nullptr, RRF_RT_REG_SZ, nullptr, value, &size),
                  ERROR_SUCCESS);
        const std::wstring path = value;
        // Only the last 17 characters, the length of the file name, are compared, so the server
        // may be registered from any directory. The comparison is case-sensitive.
        EXPECT_EQ(path.substr(path.size() - std::wcslen(L"pagemodellers.dll")), L"pagemodellers.dll");
        size = sizeof value;
        ASSERT_EQ(RegGetValueW(HKEY_CLASSES_ROOT, key.c_str(), L"ThreadingModel", RRF_RT_REG_SZ, nullptr, value, &size),
                  ERROR_SUCCESS);
        // With "Both", COM creates the object directly in the caller's apartment, whether
        // single-threaded or multithreaded.
        EXPECT_STREQ(value, L"Both");
    }
}

TEST_F(ServerTest, AWithheldClassCannotBeCreated)
{
    // Withholding lasts until it is undone below. The checks in between use EXPECT, so a failed
    // one still reaches the line that makes the class available again.
    hooks().withhold(CLSID_CapabilityProbe);
    ComPtr<ICapabilityProbe> probe;
    EXPECT_HRESULT_FAILED(CoCreateInstance(CLSID_CapabilityProbe, nullptr, CLSCTX_ALL, IID_PPV_ARGS(&probe)));
    // Withholding one class must leave the others creatable.
    ComPtr<ILineModeller> line;
    EXPECT_HRESULT_SUCCEEDED(CoCreateInstance(CLSID_LineModeller, nullptr, CLSCTX_ALL, IID_PPV_ARGS(&line)));
    hooks().withhold(CLSID_CapabilityProbe, false);
    EXPECT_HRESULT_SUCCEEDED(CoCreateInstance(CLSID_CapabilityProbe, nullptr, CLSCTX_ALL, IID_PPV_ARGS(&probe)));
}

TEST_F(ServerTest, UnusedPlacesAnswerNotImplemented)
{
    const auto modeller = loadSample(L"invoice", 1);
    EXPECT_EQ(modeller->reserved5(), E_NOTIMPL);
    EXPECT_EQ(modeller->reserved11(), E_NOTIMPL);
    // Takes the third object of the first area, so the sample must keep at least three objects
    // there. The temporary vectors die at the end of the statement, but title is a copied ComPtr
    // and holds its own reference.
    const auto title = objectsOf(areasOf(contentsOf(modeller.Get()).Get())[0].Get())[2];
    EXPECT_EQ(title->reserved13(), E_NOTIMPL);
}

// The place of an operation in its vtable, counted from 1 with QueryInterface as place 1. A pointer to a virtual
// member function holds the operation's byte offset in the vtable plus one.
template <typename Method>
size_t placeOf(Method method)
{
    // The two-word form, a function word followed by a this adjustment, belongs to the Itanium C++
    // ABI. Where the compiler represents member pointers in another size, the build stops here
    // instead of computing wrong places.
    static_assert(sizeof(Method) == 2 * sizeof(void*));
    uintptr_t representation[2];
    std::memcpy(representation, &method, sizeof representation);
    // With 8-byte pointers, an operation at byte offset 48 is stored as 49, and (49 - 1) / 8 + 1
    // gives place 7. QueryInterface, at offset 0, is stored as 1 and gives place 1.
    return (representation[0] - 1) / sizeof(void*) + 1;
}

// COM callers reach an operation by its place alone, so a moved declaration would make already
// built callers run the wrong function without an error. Places 1 to 3 belong to IUnknown, hence
// loadPageFile at 4. A derived interface continues its base: getPageContext is at 12 and
// IExactModeller2::initialize at 13, so an operation added to a base shifts those of the
// interfaces derived from it.
TEST(InterfaceLayout, OperationsStandInTheirPlaces)
{
    const struct
    {
        const char* operation;
        // The rows fill these by position: first the place computed from the declaration, then the
        // literal it must equal.
        size_t place, expected;
    } table[] = {
        {"IExactModeller::loadPageFile", placeOf(&IExactModeller::loadPageFile), 4},
        {"IExactModeller::getPageInfo", placeOf(&IExactModeller::getPageInfo), 7},
        {"IExactModeller::loadPageFromMemory", placeOf(&IExactModeller::loadPageFromMemory), 9},
        {"IExactModeller::getPageContext", placeOf(&IExactModeller::getPageContext), 12},
        {"IExactModeller2::initialize", placeOf(&IExactModeller2::initialize), 13},
        {"IPageInfo::getMargins", placeOf(&IPageInfo::getMargins), 6},
        {"IPageContents::getDrawingObjectCount", placeOf(&IPageContents::getDrawingObjectCount), 7},
        {"IPageArea::getPosition", placeOf(&IPageArea::getPosition), 6},
        {"IPageArea::getObject", placeOf(&IPageArea::getObject), 10},
        {"IPageObject::getHyperlink", placeOf(&IPageObject::getHyperlink), 8},
        {"IPageObject::getSize", placeOf(&IPageObject::getSize), 11},
        {"IPageObject::setPageContext", placeOf(&IPageObject::setPageContext), 14},
        {"IPageObject::getHyperlinkType", placeOf(&IPageObject::getHyperlinkType), 16},
        {"IPageFormat::getBorder", placeOf(&IPageFormat::getBorder), 5},
        {"IPageBorder::getFillColor", placeOf(&IPageBorder::getFillColor), 6},
        {"IPageBorder::getBorderFlags", placeOf(&IPageBorder::getBorderFlags), 8},
        {"IPageLine::getPitch", placeOf(&IPageLine::getPitch), 7},
        {"IPageLine::getStyle", placeOf(&IPageLine::getStyle), 9},
        {"IPagePicture::getPictureType", placeOf(&IPagePicture::getPictureType), 7},
        {"IPagePicture::getNaturalSize", placeOf(&IPagePicture::getNaturalSize), 8},
        {"IPageBox::getSide", placeOf(&IPageBox::getSide), 5},
        {"IPageBox::getCornerSize", placeOf(&IPageBox::getCornerSize), 7},
        {"IPageText::getParagraph", placeOf(&IPageText::getParagraph), 5},
        {"IPageParagraph::getTabCount", placeOf(&IPageParagraph::getTabCount), 6},
        {"IPageParagraph::getTab", placeOf(&IPageParagraph::getTab), 12},
        {"IPageParagraph2::getReadingOrder", placeOf(&IPageParagraph2::getReadingOrder), 14},
        {"IPageParagraph2::getLineSpacing", placeOf(&IPageParagraph2::getLineSpacing), 17},
        {"IPageTextLine::getRun", placeOf(&IPageTextLine::getRun), 6},
        {"IPageRun::getText", placeOf(&IPageRun::getText), 5},
        {"IPageRun::getFont", placeOf(&IPageRun::getFont), 10},
        {"IPageRun::hasText", placeOf(&IPageRun::hasText), 12},
        {"IPageRun2::getReadingOrder", placeOf(&IPageRun2::getReadingOrder), 13},
        {"IPageRun3::getHyperlink", placeOf(&IPageRun3::getHyperlink), 16},
        {"IPageFont::getFaceName", placeOf(&IPageFont::getFaceName), 7},
        {"IPageFont::getWeight", placeOf(&IPageFont::getWeight), 12},
        {"IPageField::getRunCount", placeOf(&IPageField::getRunCount), 7},
        {"IPageSingleRun::getRun", placeOf(&IPageSingleRun::getRun), 5},
        {"IPageGroup::getObject", placeOf(&IPageGroup::getObject), 5},
        {"IPageSubPage::getContents", placeOf(&IPageSubPage::getContents), 4},
        {"IPageGrid::getLine", placeOf(&IPageGrid::getLine), 7},
        {"IPageGridCell::getSize", placeOf(&IPageGridCell::getSize), 9},
        {"IPageGridCell::getObject", placeOf(&IPageGridCell::getObject), 12},
        {"ILineModeller::buildLineModel", placeOf(&ILineModeller::buildLineModel), 7},
        {"ILineModeller::getArea", placeOf(&ILineModeller::getArea), 9},
        {"ILineArea::getLine", placeOf(&ILineArea::getLine), 5},
        {"ILine::isRightToLeft", placeOf(&ILine::isRightToLeft), 9},
        {"ILineElement::getBounds", placeOf(&ILineElement::getBounds), 7},
        {"ILineElement::getPicture", placeOf(&ILineElement::getPicture), 17},
        {"ILineElementText::getLine", placeOf(&ILineElementText::getLine), 8},
        {"ILineElementTextLine::getTrailingRunCount", placeOf(&ILineElementTextLine::getTrailingRunCount), 12},
    };
    // EXPECT lets the loop go on after a mismatch, so one run names each operation that has moved.
    for (const auto& [operation, place, expected] : table)
        EXPECT_EQ(place, expected) << operation;
}

} // namespace
} // namespace qpe::test
