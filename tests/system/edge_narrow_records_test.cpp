// Graphs of the narrow host records, each record in a block that ends right before a no-access page, with their
// sizes, kinds, pointers and counts mutated.
//
// QPE_MUTATION_INPUTS and QPE_MUTATION_SEED as for the other families. The long run:
// tests/system/long-mutation-run.sh build/checked 1000000 8 'EdgeMutationTest.NarrowRecords'

#include "page_mutations.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace qpe::test {
namespace {

// What a narrow record holds at an offset: a text, a sub-record, a counted array of sub-records, a counted array of
// values, or a pointer whose meaning a kind selects. The layouts are those of the narrow records in the host header.
enum class Slot : std::uint8_t
{
    text,
    sub,
    array,
    values,
    choice,
};

enum class Kind : std::uint8_t
{
    init,
    r32a,
    r32b,
    r32c,
    r32f,
    r32g,
    r40a,
    r40b,
    r40c,
    r40d,
    r48a,
    r48b,
    r48c,
    r48d,
    r48f,
    r56a,
    r56b,
    r56d,
    r64a,
    r64b,
    r64c,
    r72a,
    r72b,
    r96,
    r112,
    r120b,
    r136,
    r144a,
    r144b,
    r160,
    r192,
    r216,
    r248,
    r32e,
    value16, // the 16 bytes some kinds point at
    none,
};

struct Choice
{
    std::uint16_t kind;
    Kind target; // none: a host pointer the module never follows
};

struct SlotOf
{
    Slot slot;
    std::uint16_t at;
    Kind target = Kind::none;
    std::uint16_t countAt = 0; // count or kind; for arrays of values the element size is in countBytes
    std::uint8_t countBytes = 2;
    std::vector<Choice> choices = {};
};

struct Layout
{
    std::size_t size;
    std::vector<SlotOf> slots;
};

const Layout& LayoutOf(Kind kind)
{
    using enum Slot;
    static const std::vector<Choice> k56a{{1, Kind::r32b}, {2, Kind::r32c}, {4, Kind::none}, {5, Kind::none},
                                          {6, Kind::none}, {0, Kind::none}, {3, Kind::none}};
    static const std::vector<Choice> k72a{{0, Kind::value16}, {2, Kind::r64a}, {3, Kind::r64b}, {4, Kind::r64a},
                                          {7, Kind::value16}, {1, Kind::none}, {9, Kind::none}};
    static const std::vector<Choice> k96{{0, Kind::r40a}, {1, Kind::none},  {2, Kind::r40b}, {5, Kind::none},
                                         {6, Kind::r40c}, {7, Kind::r144a}, {8, Kind::none}, {3, Kind::none}};
    static const std::vector<Choice> k32f{{0, Kind::r32g}, {1, Kind::r40a}, {2, Kind::none}};
    static const std::map<Kind, Layout> kLayouts = {
        {Kind::init,
         {sizeof(QPEFormatInitInfoA),
          {{text, 16},
           {text, 24},
           {text, 32},
           {text, 48},
           {text, 56},
           {text, 64},
           {sub, 104, Kind::r56a},
           {sub, 112, Kind::r56a},
           {array, 160, Kind::r72a, 152},
           {sub, 168, Kind::r48a},
           {array, 184, Kind::r32a, 120},
           {array, 192, Kind::r32a, 136},
           {sub, 216, Kind::r48b},
           {text, 232},
           {text, 248}}}},
        {Kind::r32a, {32, {{sub, 16, Kind::r56a}}}},
        {Kind::r32b, {32, {{text, 16}}}},
        {Kind::r32c, {32, {{sub, 24, Kind::r56a}}}},
        {Kind::r32e, {32, {}}},
        {Kind::r32f, {32, {{choice, 24, Kind::none, 16, 2, k32f}}}},
        {Kind::r32g, {32, {{sub, 16, Kind::r144b}, {text, 24}}}},
        {Kind::r40a, {40, {{sub, 16, Kind::r144b}, {sub, 24, Kind::r72b}, {sub, 32, Kind::r56a}}}},
        {Kind::r40b, {40, {{array, 24, Kind::r56d, 16}}}},
        {Kind::r40c, {40, {{sub, 16, Kind::init}, {sub, 32, Kind::r144b}}}},
        {Kind::r40d, {40, {{text, 24}}}},
        {Kind::r48a, {48, {{text, 16}, {text, 24}}}},
        {Kind::r48b, {48, {{text, 24}, {array, 40, Kind::r56b, 32, 4}}}},
        {Kind::r48c, {48, {{sub, 24, Kind::r48b}}}},
        {Kind::r48d, {48, {{sub, 16, Kind::r56a}}}},
        {Kind::r48f, {48, {{text, 24}, {text, 32}, {text, 40}}}},
        {Kind::r56a, {56, {{text, 16}, {choice, 32, Kind::none, 24, 2, k56a}}}},
        {Kind::r56b, {56, {{sub, 16, Kind::r96}, {text, 24}, {text, 32}, {text, 40}}}},
        {Kind::r56d, {56, {{array, 32, Kind::r32f, 24}}}},
        {Kind::r64a, {64, {{sub, 24, Kind::r56a}}}},
        {Kind::r64b, {64, {{text, 40}, {text, 48}, {sub, 56, Kind::r144a}}}},
        {Kind::r64c, {64, {{sub, 24, Kind::r136}, {array, 40, Kind::r96, 32}}}},
        {Kind::r72a,
         {72,
          {{choice, 24, Kind::none, 16, 2, k72a},
           {sub, 32, Kind::r136},
           {array, 48, Kind::r64c, 40},
           {sub, 56, Kind::r48c},
           {sub, 64, Kind::r48b}}}},
        {Kind::r72b,
         {72,
          {{sub, 16, Kind::r40d},
           {sub, 24, Kind::r248},
           {sub, 32, Kind::r32e},
           {sub, 40, Kind::r192},
           {sub, 48, Kind::r160},
           {sub, 56, Kind::r48f},
           {sub, 64, Kind::r112}}}},
        {Kind::r96,
         {sizeof(QPEHostRecord96A),
          {{sub, 24, Kind::r216},
           {sub, 32, Kind::r120b},
           {choice, 48, Kind::none, 40, 2, k96},
           {sub, 56, Kind::r48b},
           {text, 64}}}},
        {Kind::r112, {112, {{text, 24}, {text, 40}, {text, 56}, {text, 72}, {text, 88}, {text, 104}}}},
        {Kind::r120b, {120, {{text, 48}, {text, 56}, {text, 64}, {text, 104}, {text, 112}}}},
        {Kind::r136, {136, {{text, 56}, {text, 64}, {text, 120}, {text, 128}}}},
        {Kind::r144a,
         {144,
          {{array, 24, Kind::r48d, 16},
           {array, 40, Kind::r48d, 32},
           {array, 64, Kind::r56a, 56},
           {values, 80, Kind::none, 76, 4},
           {sub, 96, Kind::r96, 88}}}},
        {Kind::r144b, {sizeof(QPEHostRecord144bA), {{text, 96}}}},
        {Kind::r160, {160, {{text, 24}, {text, 40}, {text, 88}, {text, 152}}}},
        {Kind::r192, {192, {{text, 24}, {text, 104}, {text, 160}, {text, 176}}}},
        {Kind::r216, {sizeof(QPEHostRecord216A), {{text, 24}, {text, 104}, {text, 136}, {text, 152}}}},
        {Kind::r248, {248, {{text, 24}, {text, 152}, {text, 216}, {text, 232}, {text, 240}}}},
        {Kind::value16, {16, {}}},
    };
    return kLayouts.at(kind);
}

// A graph of narrow records as the host would hand it, each record in a block of its own that ends right before a
// no-access page, then mutated: sizes, kinds, pointers and counts.
class NarrowRecords
{
public:
    // Where a pointer goes: a block of the graph, nothing, or memory the process may not touch.
    static constexpr int kNull = -1;
    static constexpr int kNoAccess = -2;

    explicit NarrowRecords(Chooser& choose) : choose_(choose) {}

    // Builds the graph below an init record; some inputs are one long chain of nested records instead.
    void build()
    {
        static constexpr std::array<std::uint32_t, 16> kDepths{1,   2,   3,    10,   64,   100,  255,  256,
                                                               257, 300, 1000, 1900, 2000, 4000, 8000, 10000};
        const bool nested = choose_.oneIn(4);
        const auto levels = choose_.pick(kDepths);
        const bool viaKinds = choose_.oneIn(2); // 56a -> 32c -> 56a, or 144a -> 96 -> 144a below a 64b
        // The chain takes the init record's slot: the rest of the graph leaves it free.
        if (nested)
            chainSlot_ = viaKinds ? 104 : 160;
        init_ = record(Kind::init, 0);
        if (nested)
            nest(levels, viaKinds);
    }

    // Mutations of what a host hands over: a size word that says less or more than the known size (a record that
    // says less holds only that much), another kind with a record of that kind, pointers to nothing, to memory the
    // process may not touch or to blocks cut short, counts with their arrays cut short or gone.
    void mutate()
    {
        const auto edits = choose_.below(4);
        for (std::uint32_t e = 0; e < edits; ++e) {
            switch (choose_.below(4)) {
            case 0: { // the size word
                auto& block = blocks_[choose_.below(static_cast<std::uint32_t>(blocks_.size()))];
                if (!block.record || block.inArena)
                    break;
                static constexpr std::array<std::int32_t, 9> kBy{-1000, -9, -8, -2, -1, 1, 8, 1000, 0x10000};
                const auto full = static_cast<std::int64_t>(block.bytes.size());
                std::int64_t size = std::clamp<std::int64_t>(full + choose_.pick(kBy), 0, 0xFFFF);
                if (choose_.oneIn(3))
                    size = choose_.below(static_cast<std::uint32_t>(full + 1));
                const auto size16 = static_cast<std::uint16_t>(size);
                std::memcpy(block.bytes.data(), &size16, 2);
                block.readable = size < full ? std::max<std::size_t>(size, 2) : block.bytes.size();
                log_ += "size word " + std::to_string(size) + " of a " + std::to_string(full) + "-byte record; ";
                break;
            }
            case 1: { // another kind, with a record of that kind (or a host pointer) where the kind says
                if (kinds_.empty())
                    break;
                const auto chosen = kinds_[choose_.below(static_cast<std::uint32_t>(kinds_.size()))];
                static constexpr std::array<std::uint16_t, 12> kKinds{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 0xFFFF};
                const auto kind = choose_.pick(kKinds);
                std::memcpy(blocks_[chosen.index].bytes.data() + chosen.at, &kind, 2);
                const auto found = std::find_if(chosen.choices->begin(), chosen.choices->end(),
                                                [&](const Choice& c) { return c.kind == kind; });
                const Kind target = found == chosen.choices->end() ? Kind::none : found->target;
                const int replaced = target == Kind::none ? add(Block{std::string(16, '\0')}) : record(target, 4);
                links_[chosen.link].target = replaced;
                log_ += "kind " + std::to_string(kind) + " at " + std::to_string(chosen.at) + " of a " +
                        std::to_string(blocks_[chosen.index].bytes.size()) + "-byte record; ";
                break;
            }
            case 2: { // a pointer: nothing, memory the process may not touch, or fewer bytes than it should lead to
                if (links_.empty())
                    break;
                auto& link = links_[choose_.below(static_cast<std::uint32_t>(links_.size()))];
                const auto where = " at " + std::to_string(link.at) + "; ";
                switch (choose_.below(4)) {
                case 0:
                    link.target = kNull;
                    log_ += "a null pointer" + where;
                    break;
                case 1:
                    link.target = kNoAccess;
                    log_ += "a pointer to no access" + where;
                    break;
                case 2: { // a block cut short: an array, a text without its end, or a record saying more
                    const auto length = 1 + choose_.below(150);
                    Block block{std::string(length, link.text ? 'T' : '\0')};
                    block.text = link.text;
                    link.target = add(std::move(block));
                    static constexpr std::array<std::uint16_t, 3> kSays{144, 0xFFFF, 248};
                    const std::uint16_t says = choose_.pick(kSays);
                    if (!link.text && !link.array && length >= 2)
                        std::memcpy(blocks_[link.target].bytes.data(), &says, 2);
                    log_ += "a block of " + std::to_string(length) + " bytes" +
                            (link.text    ? " without a terminator"
                             : link.array ? " for an array"
                                          : " saying " + std::to_string(says)) +
                            where;
                    break;
                }
                default: // a record of nothing but its size word, which says how short it is
                    if (link.text || link.array)
                        break;
                    const auto length = 2 + choose_.below(40);
                    link.target = add(Block{std::string(length, '\0')});
                    const auto size = static_cast<std::uint16_t>(length);
                    std::memcpy(blocks_[link.target].bytes.data(), &size, 2);
                    log_ += "a " + std::to_string(length) + "-byte record" + where;
                    break;
                }
                break;
            }
            default: { // a count without its array, or an array without elements
                if (counts_.empty())
                    break;
                const auto [index, at, bytes, array] =
                    counts_[choose_.below(static_cast<std::uint32_t>(counts_.size()))];
                static constexpr std::array<std::uint32_t, 5> kCounts{0, 1, 2, 0xFFFF, 0xFFFFFFFF};
                const auto count = choose_.pick(kCounts);
                std::memcpy(blocks_[index].bytes.data() + at, &count, bytes);
                // The array stays, shorter than the count says, or goes.
                const bool without = count != 0 && choose_.oneIn(2);
                if (without)
                    links_[array].target = kNull;
                log_ += "count " + std::to_string(count) + (without ? " without its array; " : "; ");
                break;
            }
            }
        }
    }

    // What was built and changed, for a report.
    std::string describe() const { return std::to_string(blocks_.size()) + " blocks; " + log_; }

    // Copies every block to its guarded place and writes the pointers; the init record's place.
    const QPEFormatInitInfoA* place()
    {
        // Chains of nested records share one guarded block, so that ten thousand of them stay cheap.
        std::vector<std::size_t> starts(blocks_.size(), 0);
        std::string arena;
        for (std::size_t i = 0; i < blocks_.size(); ++i) {
            auto& block = blocks_[i];
            if (!block.inArena) {
                // A host's records and arrays start aligned, so the guard lies up to 7 bytes past their end;
                // texts may end anywhere.
                std::string bytes = block.bytes.substr(0, std::min(block.readable, block.bytes.size()));
                if (!block.text)
                    bytes.resize((bytes.size() + 7) & ~std::size_t{7}, '\0');
                places_.push_back(std::make_unique<GuardedCopy>(bytes.data(), bytes.size()));
                block.place = places_.back()->data();
            } else {
                arena.resize((arena.size() + 7) & ~std::size_t{7});
                starts[i] = arena.size();
                arena += block.bytes;
            }
        }
        if (!arena.empty()) {
            arena.resize((arena.size() + 7) & ~std::size_t{7}, '\0');
            places_.push_back(std::make_unique<GuardedCopy>(arena.data(), arena.size()));
            for (std::size_t i = 0; i < blocks_.size(); ++i)
                if (blocks_[i].inArena)
                    blocks_[i].place = places_.back()->data() + starts[i];
        }
        for (const auto& link : links_) {
            const auto& from = blocks_[link.from];
            if (link.at + sizeof(void*) >
                (from.inArena ? from.bytes.size() : std::min(from.readable, from.bytes.size())))
                continue;
            const void* to = link.target == kNull       ? nullptr
                             : link.target == kNoAccess ? NoAccessMemory()
                                                        : blocks_[link.target].place;
            std::memcpy(from.place + link.at, &to, sizeof to);
        }
        return reinterpret_cast<const QPEFormatInitInfoA*>(blocks_[init_].place);
    }

private:
    struct Block
    {
        std::string bytes;
        Kind kind = Kind::none;
        bool record = false;
        bool text = false;
        std::size_t readable = SIZE_MAX;
        bool inArena = false;
        BYTE* place = nullptr;
    };
    struct Link
    {
        std::size_t from;
        std::size_t at;
        int target;
        bool array = false;
        bool chosen = false;
        bool text = false;
    };

    int add(Block block)
    {
        blocks_.push_back(std::move(block));
        return static_cast<int>(blocks_.size() - 1);
    }

    int text()
    {
        static constexpr std::array<const char*, 4> kTexts{"", "Narrow", "Caf\xE9 \xA9", "a longer narrow text"};
        const char* t = choose_.pick(kTexts);
        Block block{std::string(t, std::strlen(t) + 1)};
        block.text = true;
        return add(std::move(block));
    }

    // A record of a kind with some of its slots filled; deeper records fill fewer.
    int record(Kind kind, int depth)
    {
        const auto& layout = LayoutOf(kind);
        const int index = add(Block{std::string(layout.size, '\0'), kind, kind != Kind::value16});
        if (kind != Kind::value16) {
            const auto size = static_cast<std::uint16_t>(layout.size);
            std::memcpy(blocks_[index].bytes.data(), &size, 2);
        }
        if (kind == Kind::r144b)
            std::memcpy(blocks_[index].bytes.data() + 16 + offsetof(LOGFONTA, lfFaceName), "Arial", 6);
        if (kind == Kind::r96 && choose_.oneIn(2)) // a text kind for the elements that read it
            blocks_[index].bytes[40] = 2;
        for (const auto& slot : layout.slots) {
            if (depth > 5 || blocks_.size() > 120 || !choose_.oneIn(depth < 2 ? 2 : 3))
                continue;
            if (kind == Kind::init && slot.at == chainSlot_)
                continue;
            switch (slot.slot) {
            case Slot::text:
                links_.push_back({static_cast<std::size_t>(index), slot.at, text(), false, false, true});
                break;
            case Slot::sub:
                if (kind == Kind::r144a) { // the flag that says the record is there
                    const std::uint32_t one = 1;
                    std::memcpy(blocks_[index].bytes.data() + slot.countAt, &one, 4);
                }
                links_.push_back({static_cast<std::size_t>(index), slot.at, record(slot.target, depth + 1)});
                break;
            case Slot::array:
            case Slot::values: {
                const std::uint32_t count = 1 + choose_.below(3);
                std::memcpy(blocks_[index].bytes.data() + slot.countAt, &count, slot.countBytes);
                const int array = add(Block{std::string(8 * count, '\x5A')});
                counts_.push_back({static_cast<std::size_t>(index), slot.countAt, slot.countBytes, links_.size()});
                links_.push_back({static_cast<std::size_t>(index), slot.at, array, true});
                if (slot.slot == Slot::array)
                    for (std::uint32_t e = 0; e < count; ++e)
                        links_.push_back({static_cast<std::size_t>(array), 8 * e, record(slot.target, depth + 1)});
                break;
            }
            case Slot::choice: {
                const auto& choice = slot.choices[choose_.below(static_cast<std::uint32_t>(slot.choices.size()))];
                std::memcpy(blocks_[index].bytes.data() + slot.countAt, &choice.kind, 2);
                // A host pointer the module never follows is a zero-filled block, which reads as an empty record
                // when another kind makes it one.
                const int target =
                    choice.target == Kind::none ? add(Block{std::string(16, '\0')}) : record(choice.target, depth + 1);
                kinds_.push_back({static_cast<std::size_t>(index), slot.countAt, links_.size(), &slot.choices});
                links_.push_back({static_cast<std::size_t>(index), slot.at, target, false, true});
                break;
            }
            }
        }
        return index;
    }

    // A chain below the init record: records inside one another, from one to ten thousand deep.
    void nest(std::uint32_t levels, bool viaKinds)
    {
        log_ += std::to_string(levels) + (viaKinds ? " nested 56a; " : " nested 144a; ");
        int outer = -1;
        std::size_t outerAt = 0;
        const auto chained = [&](Kind kind) {
            const int index = add(Block{std::string(LayoutOf(kind).size, '\0'), kind, true, false, SIZE_MAX, true});
            const auto size = static_cast<std::uint16_t>(LayoutOf(kind).size);
            std::memcpy(blocks_[index].bytes.data(), &size, 2);
            return index;
        };
        if (viaKinds) {
            outer = chained(Kind::r56a);
            links_.push_back({static_cast<std::size_t>(init_), 104, outer});
            for (std::uint32_t level = 1; level < levels; ++level) {
                const std::uint16_t kind = 2;
                std::memcpy(blocks_[outer].bytes.data() + 24, &kind, 2);
                const int link = chained(Kind::r32c);
                links_.push_back({static_cast<std::size_t>(outer), 32, link, false, true});
                const int inner = chained(Kind::r56a);
                links_.push_back({static_cast<std::size_t>(link), 24, inner});
                outer = inner;
            }
            return;
        }
        // hostRecords160[0] is a 72a of kind 3, whose 64b holds the first 144a.
        const int array = add(Block{std::string(8, '\0')});
        const std::uint16_t one = 1;
        std::memcpy(blocks_[init_].bytes.data() + 152, &one, 2);
        links_.push_back({static_cast<std::size_t>(init_), 160, array, true});
        const int first = chained(Kind::r72a);
        links_.push_back({static_cast<std::size_t>(array), 0, first});
        const std::uint16_t three = 3;
        std::memcpy(blocks_[first].bytes.data() + 16, &three, 2);
        const int record64b = chained(Kind::r64b);
        links_.push_back({static_cast<std::size_t>(first), 24, record64b, false, true});
        outer = chained(Kind::r144a);
        outerAt = 56;
        links_.push_back({static_cast<std::size_t>(record64b), outerAt, outer});
        for (std::uint32_t level = 1; level < levels; ++level) {
            const std::uint32_t flag = 1;
            std::memcpy(blocks_[outer].bytes.data() + 88, &flag, 4);
            const int record96 = chained(Kind::r96);
            links_.push_back({static_cast<std::size_t>(outer), 96, record96});
            const std::uint16_t kind = 7;
            std::memcpy(blocks_[record96].bytes.data() + 40, &kind, 2);
            const int inner = chained(Kind::r144a);
            links_.push_back({static_cast<std::size_t>(record96), 48, inner, false, true});
            outer = inner;
        }
    }

    struct KindAt
    {
        std::size_t index;
        std::size_t at;
        std::size_t link; // of the pointer the kind selects
        const std::vector<Choice>* choices;
    };
    struct CountAt
    {
        std::size_t index;
        std::size_t at;
        std::uint8_t bytes;
        std::size_t link; // of the array
    };

    Chooser& choose_;
    std::string log_;
    std::uint16_t chainSlot_ = 0;
    int init_ = 0;
    std::vector<Block> blocks_;
    std::vector<Link> links_;
    std::vector<KindAt> kinds_;
    std::vector<CountAt> counts_;
    std::vector<std::unique_ptr<GuardedCopy>> places_;
};

TEST(EdgeMutationTest, NarrowRecords)
{
    const auto inputs = EnvironmentNumber("QPE_MUTATION_INPUTS", 400);
    const auto firstSeed = EnvironmentNumber("QPE_MUTATION_SEED", 1);
    const auto& module = ExportModule::get();
    const auto initFormat = module.find<PFN_QPEInitExportFormat>("QPEInitExportFormat");
    const auto termFormat = module.find<PFN_QPETermExportFormat>("QPETermExportFormat");
    const auto startJob = module.find<PFN_QPEStartJob>("QPEStartJob");
    const auto endJob = module.find<PFN_QPEEndJob>("QPEEndJob");
    const bool show = EnvironmentNumber("QPE_MUTATION_SHOW", 0) != 0;
    Watchdog watchdog;
    for (std::uint64_t i = 0; i < inputs && !HasFailure(); ++i) {
        const auto seed = firstSeed + i;
        watchdog.progress = seed;
        SCOPED_TRACE("seed " + std::to_string(seed));
        Chooser choose(seed);
        NarrowRecords records(choose);
        records.build();
        records.mutate();
        const auto* init = records.place();
        if (show)
            std::printf("seed %llu: %s\n", static_cast<unsigned long long>(seed), records.describe().c_str());
        // Mostly the editable format, whose initialisation starts no components.
        const std::uint32_t format = choose.oneIn(4) ? kExact : kEditable;
        QPEExportHandle handle = nullptr;
        QPEFileTypeListA* fileTypes = nullptr;
        if (initFormat(nullptr, init, format, &kAllPages, &handle, &fileTypes) != 0 || !handle)
            continue;
        if (choose.oneIn(8)) {
            CapturingJob output;
            QPEJobInfoA job{};
            job.structSize = sizeof job;
            job.context = output.info()->context;
            job.outputCallback = output.info()->outputCallback;
            if (startJob(handle, &job) == 0)
                endJob(handle);
        }
        termFormat(handle, 0);
        if (inputs >= 10000 && (i + 1) % 10000 == 0)
            std::printf("%llu inputs\n", static_cast<unsigned long long>(i + 1));
    }
}

} // namespace
} // namespace qpe::test
