/*
 * Checks objects that hold other objects: groups, which pass their members on in order, and
 * sub-pages, which bring areas, drawings and a width of their own. The JSON pages run through the
 * fixture's formatter, or through a recording one where the arguments of a call matter. A sub-page
 * changes the formatter's state while it is written, so several tests look at what is drawn or
 * left in the state afterwards. Colours in the expected shapes are numbers with red in the lowest
 * byte: red is 255, blue 16711680.
 */
#include "walk_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qpe::test {
namespace {

// Boxes, too, write a marker with their x and offset.
class ContextFormatter : public MarkingFormatter
{
public:
    Status writeBoxObject(IPageObject* object, Twips xOffset) override
    {
        std::int32_t x = 0, y = 0;
        object->getPosition(&x, &y);
        return writeString(("[box" + std::to_string(x) + "@" + std::to_string(xOffset) + "]").c_str());
    }
};

using Groups = WalkTest;

// The area is 12240 wide whatever the sub-page's width, so that a background narrowed to the
// sub-page can be told from one that is not. areaX moves the area alone, not the sub-page.
std::string subPage(int x, int width, const std::string& inside, const std::string& format = "", int areaX = 0)
{
    return R"({"kind": "subpage", "rect": [)" + std::to_string(x) + ", 2000, " + std::to_string(width) + R"(, 1000])" +
           format + R"(, "areas": [{"rect": [)" + std::to_string(areaX) +
           R"(, 2000, 12240, 500], "background": "#FF0000", "objects": [)" + inside + "]}]}";
}

std::string rect(int x, int y, int width, int height, int color)
{
    return "{\\shp{\\*\\shpinst\\shpleft" + std::to_string(x) + "\\shptop" + std::to_string(y) + "\\shpright" +
           std::to_string(x + width) + "\\shpbottom" + std::to_string(y + height) +
           "\\shpfhdr0\\shpbxpage\\shpbypage\\shpwr3\\shpwrk0\\shpfblwtxt1"
           "{\\sp{\\sn shapeType}{\\sv 1}}{\\sp{\\sn fBehindDocument}{\\sv 1}}{\\sp{\\sn fLine}{\\sv 0}}"
           "{\\sp{\\sn fillColor}{\\sv " +
           std::to_string(color) + "}}{\\sp{\\sn fFilled}{\\sv 1}}}}";
}

// The member at 13000 lies past 12240 and goes to the second horizontal page, and the one at 200
// must then return to the first. A group without members writes nothing and does not fail.
TEST_F(Groups, GroupWritesItsObjectsInOrderEachOnItsOwnPage)
{
    const std::string group =
        R"({"kind": "group", "objects": [)" + field(300) + "," + field(13000) + "," + field(200) + "]}";
    const std::string empty = R"({"kind": "group"})";
    ASSERT_EQ(format(page(group + "," + empty)), Status::ok);
    const auto columns = nodes();
    EXPECT_EQ(columns[0], (std::vector<std::string>{background(0, 12240) + "[F300@0][F200@0]",
                                                    "\\page\\sect " + background(0, 11520) + "[F13000@12240]"}));
}

// The error of a member has to come up through the group to the result of the whole page.
TEST_F(Groups, GroupWithAnUnknownKindFails)
{
    const std::string group = R"({"kind": "group", "objects": [{"kind": 77}]})";
    EXPECT_EQ(format(page(group)), Status::badArgument);
}

// Only the width comes from the sub-page: the red background is 4000 wide, not 12240, but stays at
// the area's own x of 0, not at 500.
TEST_F(Groups, SubPageBackgroundsTakeItsWidth)
{
    ASSERT_EQ(format(page(subPage(500, 4000, field(600)))), Status::ok);
    EXPECT_EQ(nodes()[0][0], background(0, 12240) + rect(0, 2000, 4000, 500, 255) + "[F600@0]");
    // Both must be given back after the sub-page, or its width and contents would carry over to
    // what is drawn next.
    EXPECT_FALSE(f.state.areaWidthOverride);
    EXPECT_EQ(f.state.currentContents, nullptr);
}

// The frame takes the sub-page's own rectangle, 500 to 4500, and is written before the area's
// background.
TEST_F(Groups, SubPageFrameComesFromItsFormat)
{
    ASSERT_EQ(format(page(subPage(500, 4000, "", R"(, "format": {"fill": "#0000FF"})"))), Status::ok);
    EXPECT_EQ(nodes()[0][0],
              background(0, 12240) + rect(500, 2000, 4000, 1000, 16711680) + rect(0, 2000, 4000, 500, 255));
}

TEST_F(Groups, SubPageDrawingsGetNoPageContext)
{
    // The page's context is the one the modeller gives; a sub-page's drawing objects get 0 whatever it is.
    const std::string json = R"({"context": 7, "areas": [{"rect": [0, 0, 100, 100], "objects": [
        {"kind": "subpage", "rect": [0, 0, 100, 100], "drawings": [{"kind": "box", "rect": [0, 0, 10, 10]}]}]}],
        "drawings": [{"kind": "box", "rect": [0, 0, 10, 10]}]})";
    struct Recorder : ContextFormatter
    {
        std::vector<std::uint32_t> contexts;
        Status writePageContents(IPageContents* contents, Twips xOffset, std::uint32_t context) override
        {
            // Recorded on entry, so the page's own context comes before that of a sub-page reached
            // within the call.
            contexts.push_back(context);
            return ContextFormatter::writePageContents(contents, xOffset, context);
        }
    } recorder;
    // This formatter is not the fixture's, so it has to be initialised and given the modeller here
    // before the page is formatted.
    ASSERT_EQ(recorder.initialize(), Status::ok);
    recorder.setExactModeller(modeller.Get());
    auto size = static_cast<std::int32_t>(json.size());
    ASSERT_HRESULT_SUCCEEDED(modeller->loadPageFromMemory(json.data(), &size));
    ASSERT_EQ(recorder.formatPage(true), Status::ok);
    EXPECT_EQ(recorder.contexts, (std::vector<std::uint32_t>{7, 0}));
}

// Opening a horizontal page draws the backgrounds of the contents being written at that moment.
// The field at 13000 opens the second page from inside the sub-page, where the area starts at
// 12500 - 12240 = 260. The field at 26000 lies past 2 x 12240 = 24480 and opens the third page
// after the sub-page has ended, so no red may appear there.
TEST_F(Groups, AfterASubPageANewHorizontalPageReplaysTheEnclosingPage)
{
    // The page's area is 30,000 wide and blue; the sub-page's area is red.
    const std::string json = R"({"areas": [{"rect": [0, 0, 30000, 400], "background": "#0000FF", "objects": [)" +
                             subPage(500, 4000, field(13000), "", 12500) + "," + field(26000) + "]}]}";
    ASSERT_EQ(format(json), Status::ok);
    const auto columns = nodes();
    ASSERT_EQ(columns[0].size(), 3u);
    // Inside the sub-page the new horizontal page gets the sub-page's backgrounds, 4,000 wide.
    EXPECT_EQ(columns[0][1], "\\page\\sect " + rect(260, 2000, 4000, 500, 255) + "[F13000@12240]");
    // Afterwards the page's own background, clipped at the third page's edge.
    EXPECT_EQ(columns[0][2], "\\page\\sect " + rect(0, 0, 11520, 400, 16711680) + "[F26000@24480]");
}

} // namespace
} // namespace qpe::test
