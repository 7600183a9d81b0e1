/*
 * Pins down the behaviour of the containers: arrays, sorted arrays, stacks, maps, buffers and
 * number sets. The cases concentrate on the edges: growth in blocks, empty containers, duplicate
 * keys, indexes past the end and null arguments. Return values carry much of the contract, since a
 * call may succeed without changing anything or refuse and leave its outputs alone, so both the
 * result and the contents are checked.
 */
#include "foundation/map.h"
#include "foundation/unused_buffer.h"
#include "foundation/unused_containers.h"
#include "foundation/unused_dwordset.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

using namespace qpe;

namespace {

int compareInts(const void* a, const void* b)
{
    // Comparing instead of subtracting keeps the sign right for values far apart, where a
    // difference could overflow.
    const int x = *static_cast<const int*>(a);
    const int y = *static_cast<const int*>(b);
    return x < y ? -1 : (x > y ? 1 : 0);
}

// An item that owns a list of its own, like a paragraph format with its tab stops.
struct Format
{
    int id = 0;
    std::vector<int> tabs;
};

template <typename Array>
std::vector<int> itemsOf(Array& array)
{
    // Reads up to the count and not the capacity, so spare room does not show up in the
    // comparisons.
    std::vector<int> items;
    for (std::size_t i = 0; i < array.getCount(); ++i)
        items.push_back(array.elementAt(i));
    return items;
}

} // namespace

TEST(Arrays, GrowInStepsAndNeverShrink)
{
    // The argument is the growth step. 300 items need two steps of 256, which gives the capacity
    // of 512 below.
    CSimpleArray2<unsigned long, unsigned long> colours(256);
    for (unsigned long i = 0; i < 300; ++i)
        ASSERT_TRUE(colours.addValue(i));
    EXPECT_EQ(colours.getCount(), 300u);
    EXPECT_EQ(colours.getCapacity(), 512u);
    EXPECT_EQ(colours.elementAt(299), 299u);
    // The limit is the count, not the capacity: index 300 is refused although 512 slots exist.
    EXPECT_THROW(colours.elementAt(300), std::out_of_range);

    EXPECT_TRUE(colours.removeAll());
    EXPECT_EQ(colours.getCount(), 0u);
    EXPECT_EQ(colours.getCapacity(), 512u);
    EXPECT_FALSE(colours.removeAll()) << "an empty array";

    CSimpleArray2<std::size_t, std::size_t> lengths(4);
    // Room for 5 with a step of 4 is rounded up to 8.
    EXPECT_TRUE(lengths.reserve(5));
    EXPECT_EQ(lengths.getCapacity(), 8u);
    // A step of 0 is replaced by 256, and 0x10004 becomes 4, its low 16 bits. The extra
    // parentheses keep the comma in the template arguments from splitting the macro's arguments.
    EXPECT_EQ((CSimpleArray2<int, std::size_t>(0).getGrowBy()), 256u);
    EXPECT_EQ((CSimpleArray2<int, std::size_t>(0x10004).getGrowBy()), 4u);
}

TEST(Arrays, RemoveFindCopyAndCompare)
{
    CSimpleArray2<int, std::size_t> array(4);
    for (int v : {10, 20, 30, 40, 50})
        array.addValue(v);
    EXPECT_FALSE(array.removeRange(5, 1));
    // Three items from index 3 would end at 6, past the count of 5. The call refuses and does not
    // remove the two that exist.
    EXPECT_FALSE(array.removeRange(3, 3));
    // 1 plus the largest size wraps to 0, which a plain comparison of the sum with the count would
    // let through.
    EXPECT_FALSE(array.removeRange(1, static_cast<std::size_t>(-1))) << "index + n overflows";
    EXPECT_TRUE(array.removeRange(1, 2));
    EXPECT_EQ(itemsOf(array), (std::vector<int>{10, 40, 50}));
    EXPECT_TRUE(array.removeAt(2));
    EXPECT_EQ(itemsOf(array), (std::vector<int>{10, 40}));

    std::size_t index = 9;
    const int forty = 40;
    EXPECT_TRUE(array.find(&forty, &index));
    EXPECT_EQ(index, 1u);
    // The callback answers 0 for a match. With the key 40 it accepts items above 5, so the first
    // item, 10, matches at index 0.
    EXPECT_TRUE(array.findMatch(&forty, &index, [](const void* key, const int* item) {
        return *item > *static_cast<const int*>(key) - 35 ? 0 : 1;
    }));
    EXPECT_EQ(index, 0u);

    CSimpleArray2<int, std::size_t> copy(4);
    // This item must vanish: copyTo replaces the target's contents, whereas append adds to them.
    copy.addValue(99);
    ASSERT_TRUE(array.copyTo(copy));
    EXPECT_EQ(itemsOf(copy), (std::vector<int>{10, 40}));
    ASSERT_TRUE(copy.append(array));
    EXPECT_EQ(itemsOf(copy), (std::vector<int>{10, 40, 10, 40}));
    // Source and target are the same array, so the two items to add must be counted beforehand.
    // Reading the growing count would never reach an end.
    ASSERT_TRUE(array.append(array));
    EXPECT_EQ(itemsOf(array), (std::vector<int>{10, 40, 10, 40}));
    ASSERT_TRUE(array.removeRange(2, 2));

    int result = 7;
    auto cmp = [](const int* a, const int* b) { return *a - *b; };
    EXPECT_FALSE(array.compare(copy, nullptr, &result));
    ASSERT_TRUE(array.compare(copy, cmp, &result));
    EXPECT_EQ(result, -1) << "fewer items";
    ASSERT_TRUE(copy.compare(array, cmp, &result));
    EXPECT_EQ(result, 1);
    // The target now holds 10, 45, 10, 40 against 10, 40. The first unequal pair decides before
    // the counts do, and the callback's 45 - 40 = 5 is passed on unchanged.
    copy.elementAt(1) = 45;
    ASSERT_TRUE(copy.compare(array, cmp, &result));
    EXPECT_EQ(result, 5);
}

TEST(SortedArrays, KeepOrderAndFindByBisection)
{
    // The second argument says whether equal keys may be kept. With false, adding one again
    // reports success but changes nothing.
    CSortedArray2<int, std::size_t> tabs(compareInts, false, 256);
    std::size_t index = 0;
    const int key = 100;
    EXPECT_FALSE(tabs.findKey(&key, &index));
    EXPECT_FALSE(tabs.containsKey(&key));
    EXPECT_FALSE(tabs.removeKey(&key));

    for (int v : {300, 100, 200})
        ASSERT_TRUE(tabs.addValue(v));
    EXPECT_EQ(itemsOf(tabs), (std::vector<int>{100, 200, 300}));
    EXPECT_TRUE(tabs.addValue(200));
    EXPECT_EQ(tabs.getCount(), 3u) << "a key that is there is not added again";

    const int absent = 150;
    EXPECT_FALSE(tabs.findKey(&absent, &index));
    const int present = 300;
    ASSERT_TRUE(tabs.findKey(&present, &index));
    EXPECT_EQ(index, 2u);

    struct Case
    {
        int key;
        bool strict;
        bool ceilingFound;
        int ceiling;
        bool floorFound;
        int floor;
    };
    // Strict leaves out the key itself: for 200 the plain search gives 200 both ways, the strict
    // one 300 above and 100 below. Keys 50 and 350 lie outside the items, so one direction finds
    // nothing.
    const Case cases[] = {
        {200, false, true, 200, true, 200}, {200, true, true, 300, true, 100}, {50, false, true, 100, false, 0},
        {350, false, false, 0, true, 300},  {150, true, true, 200, true, 100},
    };
    for (const auto& c : cases) {
        int out = 0;
        // The index output is optional, so null is passed here and a real pointer in the floor
        // search.
        EXPECT_EQ(tabs.findCeiling(&c.key, &out, c.strict, nullptr), c.ceilingFound) << c.key;
        if (c.ceilingFound) {
            EXPECT_EQ(out, c.ceiling) << c.key;
        }
        EXPECT_EQ(tabs.findFloor(&c.key, &out, c.strict, &index), c.floorFound) << c.key;
        if (c.floorFound) {
            EXPECT_EQ(out, c.floor) << c.key;
        }
    }

    EXPECT_TRUE(tabs.removeKey(&present));
    EXPECT_EQ(itemsOf(tabs), (std::vector<int>{100, 200}));

    CSortedArray2<int, std::size_t> many(compareInts, true, 4);
    for (int v : {5, 1, 5, 3, 1})
        many.addValue(v);
    EXPECT_EQ(itemsOf(many), (std::vector<int>{1, 1, 3, 5, 5}));
    EXPECT_TRUE(many.removeDuplicates());
    EXPECT_EQ(itemsOf(many), (std::vector<int>{1, 3, 5}));

    CSimpleArray2<int, std::size_t> unsorted(4);
    for (int v : {9, 2, 7})
        unsorted.addValue(v);
    // The source is not in order, so copying must sort. It also replaces the former 1, 3, 5.
    ASSERT_TRUE(many.copyFrom(unsorted));
    EXPECT_EQ(itemsOf(many), (std::vector<int>{2, 7, 9}));

    // Without a comparer no order can be kept, so the constructor throws instead of leaving later
    // calls to fail.
    EXPECT_THROW((CSortedArray2<int, std::size_t>(nullptr, false)), std::invalid_argument);
}

TEST(Stacks, PopInReverseOrderAndKeepOwnedItemsApart)
{
    CSimpleStack<Format, std::size_t> stack(64);
    Format out{-1, {}};
    EXPECT_FALSE(stack.pop(&out));
    EXPECT_EQ(out.id, -1) << "left untouched";

    for (int i = 0; i < 100; ++i) {
        // The list length runs from 0 to 6 and its values equal the id, so a list shared or mixed
        // up between items shows. 100 items also exceed the step of 64, which forces growth while
        // lists are held.
        Format format{i, std::vector<int>(static_cast<std::size_t>(i % 7), i)};
        ASSERT_TRUE(stack.push(&format));
    }
    for (int i = 99; i >= 0; --i) {
        // The same object receives every item, so each pop must replace the list left by the one
        // before.
        ASSERT_TRUE(stack.pop(&out));
        EXPECT_EQ(out.id, i);
        EXPECT_EQ(out.tabs, std::vector<int>(static_cast<std::size_t>(i % 7), i));
    }
    EXPECT_FALSE(stack.pop(&out));

    Format a{1, {}}, b{2, {}};
    stack.push(&a);
    stack.push(&b);
    stack.clear();
    EXPECT_EQ(stack.getCount(), 0u);
    EXPECT_FALSE(stack.pop(&out));
}

TEST(Maps, LookupReplaceAndOrder)
{
    CMap<unsigned long, unsigned long, std::less<unsigned long>> colours;
    EXPECT_TRUE(colours.setAt(0x00FF00, 2, false));
    EXPECT_TRUE(colours.setAt(0x0000FF, 1, false));
    // Without permission to replace, an existing key is refused, and the lookup below still finds
    // 2.
    EXPECT_FALSE(colours.setAt(0x00FF00, 7, false));
    unsigned long value = 0, key = 0;
    ASSERT_TRUE(colours.lookup(0x00FF00, &value));
    EXPECT_EQ(value, 2u);
    EXPECT_TRUE(colours.setAt(0x00FF00, 7, true));
    ASSERT_TRUE(colours.lookup(0x00FF00, &value));
    EXPECT_EQ(value, 7u);
    EXPECT_EQ(colours.getCount(), 2u);

    // Positions follow the key order and not the order of insertion: 0x0000FF was added second but
    // comes first.
    ASSERT_TRUE(colours.getAt(0, &key, &value));
    EXPECT_EQ(key, 0x0000FFu);
    ASSERT_TRUE(colours.getAt(1, &key, &value));
    EXPECT_EQ(key, 0x00FF00u);
    EXPECT_FALSE(colours.getAt(2, &key, &value));
    EXPECT_TRUE(colours.removeKey(0x0000FF));
    EXPECT_FALSE(colours.removeKey(0x0000FF));
    colours.removeAll();
    EXPECT_EQ(colours.getCount(), 0u);
}

TEST(Maps, FaceNamesIgnoreCaseAndNullSortsFirst)
{
    CMap<const wchar_t*, std::size_t, isLessString> faces;
    // A named string keeps the characters of this key alive for the whole case.
    const std::wstring arial = L"Arial";
    ASSERT_TRUE(faces.setAt(arial.c_str(), 1, false));
    ASSERT_TRUE(faces.setAt(L"Times New Roman", 2, false));
    std::size_t index = 0;
    EXPECT_TRUE(faces.lookup(L"arial", &index));
    EXPECT_EQ(index, 1u);
    EXPECT_FALSE(faces.setAt(L"ARIAL", 3, false));
    EXPECT_FALSE(faces.lookup(nullptr, &index));
    // Null is a key in its own right. It is not found until it is added, and it does not disturb
    // the comparison with real names.
    ASSERT_TRUE(faces.setAt(nullptr, 0, false));
    EXPECT_TRUE(faces.lookup(nullptr, &index));
    EXPECT_EQ(index, 0u);
    const wchar_t* first = L"x";
    ASSERT_TRUE(faces.getAt(0, &first, &index));
    EXPECT_EQ(first, nullptr);
}

TEST(Buffers, GrowByBlocksAndConcatenateStrings)
{
    CTCHARBuffer properties(100);
    EXPECT_EQ(properties.getData(), nullptr);
    const std::wstring sixtyFour(64, L'c');
    ASSERT_TRUE(properties.append(sixtyFour.data(), 64));
    // The requested 100 does not become the block size itself, since the capacity is 128 after 64
    // characters.
    EXPECT_EQ(properties.getCapacity(), 128u) << "a block of 64, the next multiple strictly above 64";

    CTCHARBuffer text(1024);
    EXPECT_FALSE(text.appendString(L""));
    EXPECT_FALSE(text.appendString(nullptr));
    EXPECT_EQ(text.getLength(), 0u);
    // With nothing stored there is no NUL to drop, and the unsigned length must not wrap below 0.
    text.dropTrailingNul();
    EXPECT_EQ(text.getLength(), 0u);
    ASSERT_TRUE(text.appendString(L"ab"));
    ASSERT_TRUE(text.appendString(L"cd"));
    // Four characters and a single NUL. The second append removes the NUL of the first, otherwise
    // the length would be 6 and the text would end after "ab".
    EXPECT_EQ(text.getLength(), 5u);
    EXPECT_EQ(std::wstring(text.getData(), 5), std::wstring(L"abcd\0", 5));
    EXPECT_TRUE(text.reserve(1024));
    EXPECT_EQ(text.getCapacity(), 1024u);
    // One character beyond the first block takes a whole second one, so 1025 becomes 2048.
    EXPECT_TRUE(text.reserve(1025));
    EXPECT_EQ(text.getCapacity(), 2048u);
    EXPECT_EQ(std::wstring(text.getData(), 5), std::wstring(L"abcd\0", 5)) << "kept across growth";

    // Setting the length does not grow the buffer: 4096 exceeds the capacity of 2048 and is
    // refused.
    EXPECT_FALSE(text.setLength(4096));
    EXPECT_TRUE(text.setLength(2));
    EXPECT_EQ(text.getFreeSpace(), 2046u);
    text.appendChar(L'x');
    // The 'x' overwrites only the old 'c'. Without this NUL the text would read on into the old
    // 'd' and give "abxd".
    text.appendNul();
    EXPECT_STREQ(text.getData(), L"abx");
    // Clearing keeps the storage and leaves an empty text in it, while release gives the storage
    // up and returns the pointer to null.
    text.clear();
    EXPECT_EQ(text.getLength(), 0u);
    EXPECT_EQ(text.getData()[0], L'\0');
    text.release();
    EXPECT_EQ(text.getData(), nullptr);
    EXPECT_EQ(text.getCapacity(), 0u);

    CBuffer<unsigned char> png(10240);
    ASSERT_TRUE(png.append(reinterpret_cast<const unsigned char*>("\x89PNG"), 4));
    EXPECT_EQ(png.getCapacity(), 10240u);
    png.resetLength();
    EXPECT_EQ(png.getLength(), 0u);
    EXPECT_EQ(png.getCapacity(), 10240u);
}

TEST(DWORDSets, AddOnceAndRemoveAnywhere)
{
    CDWORDCollection cells;
    EXPECT_FALSE(cells.contains(1));
    EXPECT_FALSE(cells.remove(1));
    for (std::uint32_t v : {1u, 2u, 3u, 4u, 5u})
        EXPECT_TRUE(cells.add(v));
    // Adding a number that is there reports success but neither stores it twice nor moves it to
    // the front.
    EXPECT_TRUE(cells.add(3));
    EXPECT_EQ(std::vector<std::uint32_t>(cells.values().begin(), cells.values().end()),
              (std::vector<std::uint32_t>{5, 4, 3, 2, 1}));
    // The newest number stands first, so 5, 3 and 1 are the first, a middle and the last entry.
    // Each position must be unlinked without losing 4 and 2.
    EXPECT_TRUE(cells.remove(5));
    EXPECT_TRUE(cells.remove(3));
    EXPECT_TRUE(cells.remove(1));
    EXPECT_FALSE(cells.remove(3));
    EXPECT_EQ(std::vector<std::uint32_t>(cells.values().begin(), cells.values().end()),
              (std::vector<std::uint32_t>{4, 2}));
    EXPECT_TRUE(cells.contains(2));
    cells.removeAll();
    EXPECT_FALSE(cells.contains(2));
}
