/*
 * Describes as compile-time data how each narrow host record becomes a wide one. A row of kLayouts
 * gives both sizes and the fields that need conversion, and layoutOf finds it with the RecordId as
 * index. Fields name further RecordIds, so one row leads to the next, as HostRecord104 leads to
 * 48e, 56c and 96. Where fields do not suffice, a row adds byte moves, size gates or hooks: a
 * before hook sets counts that the arrays need, an after hook uses sub-records already converted,
 * and the context carries the row count from a 104 record to its 48e records.
 */
#include "export/narrow/record_table.h"

#include "export/narrow/blocks.h"
#include "export/narrow/conversion.h"
#include "export/narrow/system_records.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <qpe/records.h>

namespace qpe {

namespace {

using enum RecordId;

// ---- Field builders -----------------------------------------------------------------------------------------------
constexpr Field text(std::uint16_t at, std::uint16_t count = 1)
{
    // The count stands for neighbouring pointers of 8 bytes: text(16, 3) covers 16, 24 and 32, and
    // the next plain value of the init record follows at 40.
    return {.take = Take::texts, .wide = at, .narrow = at, .texts = count};
}
// The shifted builders take the wide offset first, while a Move lists the narrow one first. In
// HostRecord144b the text goes from narrow 96 to wide 128.
constexpr Field shiftedText(std::uint16_t wide, std::uint16_t narrow)
{
    return {.take = Take::texts, .wide = wide, .narrow = narrow, .texts = 1};
}
constexpr Field textOrNullIfEmpty(std::uint16_t at, std::uint16_t count = 1)
{
    return {.take = Take::textsEmptyNull, .wide = at, .narrow = at, .texts = count};
}
constexpr Field sub(std::uint16_t at, RecordId target)
{
    return {Take::record, at, at, target};
}
constexpr Field shiftedSub(std::uint16_t wide, std::uint16_t narrow, RecordId target)
{
    return {Take::record, wide, narrow, target};
}
constexpr Field whole(std::uint16_t at, RecordId target)
{
    return {Take::wholeRecord, at, at, target};
}
// flagAt is the offset of the value that decides whether the record counts: HostRecord144a has the
// flag at 88 and the record at 96.
constexpr Field subIf(std::uint16_t at, RecordId target, std::uint16_t flagAt)
{
    return {.take = Take::recordIfFlag, .wide = at, .narrow = at, .target = target, .flagAt = flagAt};
}
// countAt is where the number of elements stands, before or behind the pointer, and countBytes is
// that number's width. HostRecord48b needs 4 because its count at 32 is a u32; reading 2 bytes
// would cut it.
constexpr Field array(std::uint16_t at, RecordId target, std::uint16_t countAt, std::uint8_t countBytes = 2)
{
    return {.take = Take::records,
            .wide = at,
            .narrow = at,
            .target = target,
            .countAt = countAt,
            .countBytes = countBytes};
}
constexpr Field arrayWithGaps(std::uint16_t at, RecordId target, std::uint16_t countAt, std::uint8_t countBytes = 2)
{
    // Starting from array keeps the offsets and the default count width the same for both
    // builders, so they differ in the take alone.
    Field field = array(at, target, countAt, countBytes);
    field.take = Take::recordsOrNull;
    return field;
}
// For arrays of plain numbers, which need a size per element instead of a target: values(64, 2,
// 60) describes 2-byte elements at 64 whose count stands at 60.
constexpr Field values(std::uint16_t at, std::uint8_t elementBytes, std::uint16_t countAt)
{
    return {.take = Take::values, .wide = at, .narrow = at, .countAt = countAt, .elementBytes = elementBytes};
}
// The pointer's meaning depends on the number at kindAt, an offset in the wide record. The field
// keeps just a span, so cases must have static storage, as the kinds arrays have.
constexpr Field chosen(std::uint16_t wide, std::uint16_t narrow, std::uint16_t kindAt, std::span<const Case> cases)
{
    return {.take = Take::choice, .wide = wide, .narrow = narrow, .kindAt = kindAt, .cases = cases};
}
constexpr Field device(std::uint16_t at)
{
    return {Take::devMode, at, at};
}
constexpr Field dropped(std::uint16_t at)
{
    return {Take::dropped, at, at};
}

// ---- Kinds --------------------------------------------------------------------------------------------------------
constexpr Case kinds72a[] = {{0, Pick::value16},
                             {2, Pick::record, HostRecord64a},
                             {3, Pick::record, HostRecord64b},
                             {4, Pick::record, HostRecord64a},
                             {7, Pick::value16}};
// Cases are matched by their number and not by their position, so the list may have holes, as it
// has at 3.
constexpr Case kinds56a[] = {{1, Pick::record, HostRecord32b},
                             {2, Pick::record, HostRecord32c},
                             {4, Pick::pointer},
                             {5, Pick::pointer},
                             {6, Pick::pointer}};
// holdsText relies on this list: it reads record56 as a QPEHostRecord40a for kind 0, so that case
// must keep HostRecord40a as its target.
constexpr Case kinds96[] = {{0, Pick::record, HostRecord40a},
                            {1, Pick::pointer},
                            {2, Pick::record, HostRecord40b},
                            {5, Pick::pointer},
                            {6, Pick::record, HostRecord40c},
                            {7, Pick::record, HostRecord144a},
                            {8, Pick::pointer},
                            {9, Pick::pointer}};
constexpr Case kinds32f[] = {{0, Pick::record, HostRecord32g}, {1, Pick::record, HostRecord40a}};

// The two kinds that holdsText tells apart, with the numbers used in kinds96. Kind 2 means text
// outright, while kind 0 leaves the decision to the element's own record.
constexpr std::uint16_t kKind96Text = 2;
constexpr std::uint16_t kKind96Element = 0;

// ---- Fields -------------------------------------------------------------------------------------------------------
constexpr Field fieldsInit[] = {text(16, 3),
                                text(48, 3),
                                device(72),
                                sub(104, HostRecord56a),
                                sub(112, HostRecord56a),
                                array(160, HostRecord72a, 152),
                                sub(168, HostRecord48a),
                                array(184, HostRecord32a, 120),
                                array(192, HostRecord32a, 136),
                                sub(216, HostRecord48b),
                                text(232),
                                text(248)};
constexpr Field fields32a[] = {sub(16, HostRecord56a)};
constexpr Field fields32b[] = {text(16)};
constexpr Field fields32c[] = {sub(24, HostRecord56a)};
constexpr Field fields32d[] = {arrayWithGaps(24, HostRecord96, 16)};
constexpr Field fields32f[] = {chosen(24, 24, 16, kinds32f)};
constexpr Field fields32g[] = {sub(16, HostRecord144b), text(24)};
constexpr Field fields40a[] = {sub(16, HostRecord144b), sub(24, HostRecord72b), sub(32, HostRecord56a)};
constexpr Field fields40b[] = {array(24, HostRecord56d, 16)};
// The record at 16 is a full init record, so it also passes through initBefore and initAfter and
// may receive a temp folder.
constexpr Field fields40c[] = {sub(16, FormatInitInfo), sub(32, HostRecord144b)};
constexpr Field fields40d[] = {text(24)};
constexpr Field fields48a[] = {text(16, 2)};
constexpr Field fields48b[] = {text(24), array(40, HostRecord56b, 32, 4)};
constexpr Field fields48c[] = {sub(24, HostRecord48b)};
constexpr Field fields48d[] = {sub(16, HostRecord56a)};
// The count at 40 is a u32 that short host records lack; before48e fills it in before this array
// is converted.
constexpr Field fields48e[] = {arrayWithGaps(24, HostRecord56c, 40, 4)};
constexpr Field fields48f[] = {text(24, 3)};
constexpr Field fields56a[] = {text(16), chosen(32, 32, 24, kinds56a)};
constexpr Field fields56b[] = {sub(16, HostRecord96), text(24), textOrNullIfEmpty(32, 2)};
// value32 is missing here on purpose: whether it is a text depends on the record at 24, so
// after56c converts it once that record exists.
constexpr Field fields56c[] = {sub(24, HostRecord96)};
constexpr Field fields56d[] = {array(32, HostRecord32f, 24)};
constexpr Field fields64a[] = {sub(24, HostRecord56a)};
constexpr Field fields64b[] = {text(40, 2), whole(56, HostRecord144a)};
// The record at 48 belongs to later versions of the host interface than the one the bridge announces.
constexpr Field fields64c[] = {sub(24, HostRecord136), array(40, HostRecord96, 32), dropped(48)};
constexpr Field fields72a[] = {chosen(24, 24, 16, kinds72a), sub(32, HostRecord136), array(48, HostRecord64c, 40),
                               sub(56, HostRecord48c), sub(64, HostRecord48b)};
constexpr Field fields72b[] = {sub(16, HostRecord40d), sub(24, HostRecord248), sub(32, HostRecord32e),
                               sub(40, HostRecord192), sub(48, HostRecord160), sub(56, HostRecord48f),
                               sub(64, HostRecord112)};
// Pointers sit 8 bytes later in the wide record, as moves96 shifts them. The kind is taken from 48
// of the wide record; in the narrow one that offset already holds the pointer.
constexpr Field fields96[] = {shiftedSub(32, 24, HostRecord216), shiftedSub(40, 32, HostRecord120b),
                              chosen(56, 48, 48, kinds96), shiftedSub(64, 56, HostRecord48b), shiftedText(72, 64)};
constexpr Field fields104[] = {array(24, HostRecord48e, 16), array(40, HostRecord32d, 32), values(64, 2, 60),
                               values(72, 2, 62)};
constexpr Field fields112[] = {text(24), text(40), text(56), text(72), text(88), text(104)};
constexpr Field fields120a[] = {text(8, 2), text(32, 4), text(72, 5)};
// Nine pointers from 48 on end at 120, the end of the record.
constexpr Field fields120b[] = {text(48, 9)};
constexpr Field fields136[] = {text(56, 10)};
constexpr Field fields144a[] = {array(24, HostRecord48d, 16), array(40, HostRecord48d, 32),
                                array(64, HostRecord56a, 56), values(80, 4, 76), subIf(96, HostRecord96, 88)};
// The text is the one field here; before144b converts the font, and moves144b carries the plain
// values around it.
constexpr Field fields144b[] = {shiftedText(128, 96)};
constexpr Field fields160[] = {text(24), text(40), text(56), text(72), text(88, 9)};
constexpr Field fields192[] = {text(24), text(40), text(56), text(72), text(88), text(104, 7), text(160), text(176)};
constexpr Field fields216[] = {text(24), text(40), text(56), text(72), text(88), text(104, 5), text(152)};
constexpr Field fields248[] = {text(24),  text(40),  text(56),     text(72),  text(88),  text(104),
                               text(120), text(136), text(152, 7), text(216), text(232), text(240)};

// ---- Plain bytes of the irregular records ---------------------------------------------------------------------------
// Only the values of the init record travel; its texts and records are converted, and from 256 on it stays zero.
constexpr Move movesInit[] = {{8, 8, 8},     {40, 40, 2},   {80, 80, 12},   {120, 120, 2}, {136, 136, 2},
                              {152, 152, 2}, {176, 176, 4}, {200, 200, 12}, {224, 224, 4}, {228, 228, 2}};
// The narrow record holds four u16 at 16 where the wide one holds four u32; all behind it sits 8 bytes later.
constexpr Move moves96[] = {{0, 0, 16}, {24, 32, 72}};
// The narrow record embeds a LOGFONTA, the wide one a LOGFONTW.
constexpr Move moves144b[] = {{0, 0, 16}, {80, 112, 8}, {88, 120, 4}, {104, 136, 4}};
constexpr SizeGate gates144a[] = {{108, 116, 112}, {116, 132, 120}};
// A number that the host's size covers only in part is absent, as a pointer is.
constexpr SizeGate gates48e[] = {
    {offsetof(QPEHostRecord48eA, value38), offsetof(QPEHostRecord48eA, count40), offsetof(QPEHostRecord48eA, count40)}};
// value50 follows the rule of gates48e: it counts only if the host's size reaches hostData52, so a
// size that ends inside it leaves it absent.
constexpr SizeGate gates56c[] = {{offsetof(QPEHostRecord56cA, value50), offsetof(QPEHostRecord56cA, hostData52),
                                  offsetof(QPEHostRecord56cA, hostData52)}};

// ---- Hooks ----------------------------------------------------------------------------------------------------------
void initBefore(Conversion&, const Readable& source, std::byte* wide, ConversionContext&)
{
    // The wide exports see the size the host declared.
    writeAt(wide, 0, static_cast<std::uint16_t>(source.hostSize()));
}

// Supplies the system's temp folder to a host whose init record is too old or short to have a
// tempPath, so that the wide exports still find one.
void initAfter(Conversion&, const Readable& source, std::byte* wide, ConversionContext&)
{
    constexpr std::size_t kTempPathAt = offsetof(QPEFormatInitInfo, tempPath);
    // A declared size beyond the start of tempPath means that the host has the field, and its
    // value stands, null included.
    if (source.hostSize() > kTempPathAt)
        return;
    // The first call passes no buffer and asks for the length. Zero means failure, and tempPath is
    // then left as it is.
    const std::uint32_t length = GetTempPathWide(0, nullptr);
    if (length == 0)
        return;
    // One character more than the reported length leaves room for the terminator whether or not
    // that length counts it.
    BlockOwner<wchar_t> folder(allocateBlockOf<wchar_t>(length + 1));
    GetTempPathWide(length + 1, folder.get());
    // release() passes the block to the wide record, which owns it from here on; otherwise it
    // would be freed at the end of this function.
    writeAt(wide, kTempPathAt, folder.release());
}

// Widens the four u16 that moves96 leaves out: narrow 16, 18, 20 and 22 go to wide 16, 20, 24 and
// 28.
void before96(Conversion&, const Readable& source, std::byte* wide, ConversionContext&)
{
    constexpr std::size_t kShortValuesAt = 16;
    constexpr std::size_t kWideValuesAt = offsetof(QPEHostRecord96, values80);
    // The bound is the end of the first u32 of values72. A host record that reaches it has values
    // of its own, which moves96 has carried over and which must not be overwritten.
    constexpr std::size_t kNarrowValuesEnd = offsetof(QPEHostRecord96A, values72) + sizeof(std::uint32_t);
    for (std::size_t i = 0; i < 4; ++i) {
        const auto value = source.number<std::uint16_t>(kShortValuesAt + 2 * i);
        writeAt<std::uint32_t>(wide, kShortValuesAt + 4 * i, value);
        // A host record that ends before its own four u32 gives them as its four u16.
        if (source.hostSize() < kNarrowValuesEnd)
            writeAt<std::uint32_t>(wide, kWideValuesAt + 4 * i, value);
    }
}

// Corrects the counts before the fields are converted, since arrays and sub-records depend on
// them. With count24 at 3, value18 at 10 and both value56 and value52 set, an incomplete record
// ends with 4 and 11; a complete one keeps 3 and 10.
void before104(Conversion&, const Readable& source, std::byte* wide, ConversionContext& context)
{
    // A host record that ends before value96 has none.
    constexpr std::size_t kValue96End = offsetof(QPEHostRecord104A, value96) + sizeof(std::uint32_t);
    // The plain bytes already stand in the wide record when a before hook runs, so the counts are
    // read and raised in place and the host's record stays untouched.
    auto* record = reinterpret_cast<QPEHostRecord104*>(wide);
    const bool complete = source.hostSize() >= kValue96End && record->value96 != 0;
    if (!complete) {
        if (record->value56 != 0)
            ++record->count24;
        if (record->value52 != 0)
            ++record->value18;
    }
    // Taken after the raise, so that before48e works with the corrected number of rows.
    context.rows = record->value18;
}

std::uint16_t secondValue(const ConversionContext& context, std::size_t offset)
{
    if (!context.second)
        return 0;
    // Asks for no more of the second record than the value needs: 34 bytes for offset 32, 58 for
    // offset 56.
    return Readable(context.second, offset + sizeof(std::uint16_t)).number<std::uint16_t>(offset);
}

// Works out count40 for a host record that ends before 44, where that u32 would be complete. A
// longer record keeps its own count.
void before48e(Conversion&, const Readable& source, std::byte* wide, ConversionContext& context)
{
    if (source.hostSize() >= 44)
        return;
    // Signed 64-bit arithmetic lets a value of 0 become -1 instead of wrapping to a huge number of
    // columns.
    const std::int64_t columns = std::int64_t{secondValue(context, 32)} - 1;
    // Say the second record holds 3 at 32 and 4 at 56, and there are 5 rows: indexes 0 and 1 get 5
    // elements, index 2 and those behind it get 5 * 4 = 20.
    const std::uint32_t count =
        columns > context.index ? context.rows : context.rows * std::uint32_t{secondValue(context, 56)};
    reinterpret_cast<QPEHostRecord48e*>(wide)->count40 = count;
}

void before56c(Conversion&, const Readable& source, std::byte* wide, ConversionContext&)
{
    auto* record = reinterpret_cast<QPEHostRecord56c*>(wide);
    // The copied bytes include the host's pointer. Until after56c has replaced it, release56c
    // could take it for a text of the bridge's and free the host's memory.
    record->value32 = nullptr;
    // value40 ends at 44, so a shorter host record gives its u16 value16 in its place, widened.
    if (source.hostSize() < 44)
        record->value40 = source.number<std::uint16_t>(offsetof(QPEHostRecord56cA, value16));
}

// value32 of a QPEHostRecord56c is a text for some kinds of its QPEHostRecord96, else a host pointer.
bool holdsText(const QPEHostRecord56c* record)
{
    // The test reads the wide records alone, so after56c and release56c reach the same answer. It
    // needs record24 alive: on release it must run before that record is freed.
    const QPEHostRecord96* owner = record->record24;
    if (!owner)
        return false;
    if (owner->kind48 == kKind96Text)
        return true;
    if (owner->kind48 != kKind96Element || !owner->record56)
        return false;
    return IsTextKind(static_cast<const QPEHostRecord40a*>(owner->record56)->record32);
}

// Runs behind the fields because holdsText follows record24, which has to be the converted wide
// record by then.
void after56c(Conversion& conversion, const Readable& source, std::byte* wide, ConversionContext&)
{
    auto* record = reinterpret_cast<QPEHostRecord56c*>(wide);
    const void* host = source.pointer(offsetof(QPEHostRecord56cA, value32));
    // A text becomes a new wide block that the record owns. Anything else is passed on as the
    // host's own pointer and stays the host's.
    if (holdsText(record))
        record->value32 = conversion.text(host);
    else
        record->value32 = const_cast<void*>(host);
}

void release56c(std::byte* wide)
{
    auto* record = reinterpret_cast<QPEHostRecord56c*>(wide);
    // Frees value32 just where after56c allocated it; a host pointer must not reach releaseBlock.
    if (holdsText(record))
        releaseBlock(record->value32);
}

// LOGFONTA takes 60 bytes and LOGFONTW 92, so the font cannot travel as plain bytes. From offset
// 16 they end at 76 and 108, which is why moves144b resumes at narrow 80 and wide 112. A font that
// does not convert fails the record.
void before144b(Conversion&, const Readable& source, std::byte* wide, ConversionContext&)
{
    LOGFONTA font{};
    std::memcpy(&font, source.bytes() + offsetof(QPEHostRecord144bA, font16), sizeof font);
    if (!A2WLogFont(&reinterpret_cast<QPEHostRecord144b*>(wide)->font16, &font))
        fail(Status::badArgument);
}

// ---- The table ------------------------------------------------------------------------------------------------------
constexpr bool kBackPointer = true;

// What a record that does not fit its fields alone has besides them.
struct Besides
{
    // Set for the records that exporters hand back as the source of a callback: the adapters reach
    // the host's narrow record through it.
    bool backPointer = false;
    std::uint16_t trailer = 0;
    // Left empty when the plain bytes keep their offsets, as in HostRecord104, which is irregular
    // for its hook alone.
    std::span<const Move> moves = {};
    std::span<const SizeGate> gates = {};
    ConvertHook before = nullptr;
    ConvertHook after = nullptr;
    ReleaseHook release = nullptr;
};

// Both sizes come from the types, so a row follows a change of the record's declaration, while the
// offsets in its fields do not.
template <typename Wide, typename Narrow>
constexpr RecordLayout irregular(RecordId id, std::span<const Field> fields, Besides more)
{
    // The values are matched by position. before and after have the same type, so swapping them
    // would compile and run the hooks at the wrong time.
    return {id,         sizeof(Narrow), sizeof(Wide), more.backPointer, more.trailer, fields,
            more.moves, more.gates,     more.before,  more.after,       more.release};
}

// A record of fields alone, whose bytes stand at the same offsets in both forms.
template <typename Wide, typename Narrow = Wide>
constexpr RecordLayout plain(RecordId id, std::span<const Field> fields, bool backPointer = false)
{
    return irregular<Wide, Narrow>(id, fields, {.backPointer = backPointer});
}

// Rows stand in the order of RecordId because the id is the index. A new record needs its row at
// the place of its enumerator.
constexpr std::array<RecordLayout, static_cast<std::size_t>(RecordId::count)> kLayouts = {{
    irregular<QPEFormatInitInfo, QPEFormatInitInfoA>(FormatInitInfo, fieldsInit,
                                                     {.moves = movesInit, .before = initBefore, .after = initAfter}),
    plain<QPEHostRecord32a>(HostRecord32a, fields32a),
    plain<QPEHostRecord32b>(HostRecord32b, fields32b),
    plain<QPEHostRecord32c>(HostRecord32c, fields32c),
    plain<QPEHostRecord32d>(HostRecord32d, fields32d),
    plain<QPEHostRecord32e>(HostRecord32e, {}),
    plain<QPEHostRecord32f>(HostRecord32f, fields32f),
    plain<QPEHostRecord32g>(HostRecord32g, fields32g),
    plain<QPEHostRecord40a>(HostRecord40a, fields40a, kBackPointer),
    plain<QPEHostRecord40b>(HostRecord40b, fields40b, kBackPointer),
    plain<QPEHostRecord40c>(HostRecord40c, fields40c, kBackPointer),
    plain<QPEHostRecord40d>(HostRecord40d, fields40d),
    plain<QPEHostRecord48a>(HostRecord48a, fields48a),
    plain<QPEHostRecord48b>(HostRecord48b, fields48b),
    plain<QPEHostRecord48c>(HostRecord48c, fields48c),
    plain<QPEHostRecord48d>(HostRecord48d, fields48d),
    irregular<QPEHostRecord48e, QPEHostRecord48eA>(HostRecord48e, fields48e, {.gates = gates48e, .before = before48e}),
    plain<QPEHostRecord48f>(HostRecord48f, fields48f),
    plain<QPEHostRecord56a>(HostRecord56a, fields56a),
    plain<QPEHostRecord56b>(HostRecord56b, fields56b),
    irregular<QPEHostRecord56c, QPEHostRecord56cA>(
        HostRecord56c, fields56c, {.gates = gates56c, .before = before56c, .after = after56c, .release = release56c}),
    plain<QPEHostRecord56d>(HostRecord56d, fields56d),
    plain<QPEHostRecord64a>(HostRecord64a, fields64a),
    plain<QPEHostRecord64b>(HostRecord64b, fields64b),
    plain<QPEHostRecord64c>(HostRecord64c, fields64c, kBackPointer),
    irregular<QPEHostRecord72a, QPEHostRecord72aA>(HostRecord72a, fields72a, {.trailer = kKeptValueBytes}),
    plain<QPEHostRecord72b>(HostRecord72b, fields72b, kBackPointer),
    irregular<QPEHostRecord96, QPEHostRecord96A>(HostRecord96, fields96,
                                                 {.backPointer = kBackPointer, .moves = moves96, .before = before96}),
    irregular<QPEHostRecord104, QPEHostRecord104A>(HostRecord104, fields104, {.before = before104}),
    plain<QPEHostRecord112>(HostRecord112, fields112),
    plain<QPEHostRecord120a>(HostRecord120a, fields120a),
    plain<QPEHostRecord120b>(HostRecord120b, fields120b, kBackPointer),
    plain<QPEHostRecord136>(HostRecord136, fields136, kBackPointer),
    irregular<QPEHostRecord144a, QPEHostRecord144aA>(HostRecord144a, fields144a,
                                                     {.backPointer = kBackPointer, .gates = gates144a}),
    irregular<QPEHostRecord144b, QPEHostRecord144bA>(
        HostRecord144b, fields144b, {.backPointer = kBackPointer, .moves = moves144b, .before = before144b}),
    plain<QPEHostRecord160>(HostRecord160, fields160),
    plain<QPEHostRecord192>(HostRecord192, fields192),
    plain<QPEHostRecord216, QPEHostRecord216A>(HostRecord216, fields216, kBackPointer),
    plain<QPEHostRecord248>(HostRecord248, fields248),
}};

constexpr bool inOrder()
{
    for (std::size_t i = 0; i < kLayouts.size(); ++i) {
        // Besides the order, this bounds the narrow size, because a short host record is read from
        // a zero-filled copy of limited size.
        if (static_cast<std::size_t>(kLayouts[i].id) != i || kLayouts[i].narrowSize > kLargestNarrowRecord)
            return false;
    }
    return true;
}
static_assert(inOrder(), "every record stands at its own index and fits the readable copy");

} // namespace

// There is no range check: id must name a row, which RecordId::none and RecordId::count do not.
const RecordLayout& layoutOf(RecordId id)
{
    return kLayouts[static_cast<std::size_t>(id)];
}

// Kinds 10 and 11 in value40 mark a text. Null counts as no text, so callers may pass an element's
// record32 without testing it.
bool IsTextKind(const QPEHostRecord56a* record)
{
    constexpr std::uint16_t kTextKinds[] = {10, 11};
    return record && std::find(std::begin(kTextKinds), std::end(kTextKinds), record->value40) != std::end(kTextKinds);
}

} // namespace qpe
