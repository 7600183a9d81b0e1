/*
 * Holds one static entry per format in a wide and a narrow table, and builds from them the lists
 * that the host receives. Module initialisation loads names and descriptions through
 * loadFormatStrings; getFormatList snapshots a table into a ListCopy, replaces its texts with
 * those of the requested locale and keeps the copy alive. Templates over the character type serve
 * both forms, with Forms supplying record types and loaders. One mutex guards texts and caches,
 * while capability flags and value50 change atomically outside it. A list is a snapshot, so flags
 * raised later appear only in lists built afterwards.
 */
#include "export/format_table.h"

#include "export/module.h"
#include "foundation/guard.h"
#include "resources/resource_ids.h"

#include <atomic>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace qpe {

namespace {

constexpr std::uint16_t kListSize = sizeof(QPEExportFormatList);
constexpr std::uint16_t kEntrySize = sizeof(QPEExportFormat);
constexpr char kFormatFamilyId[8] = {'x', 'r', 't', 'f', 0, 0, 0, 0};
// The static tables are loaded with this language; getFormatList loads its texts again for the
// locale asked for.
constexpr std::uint16_t kLanguageNeutral = 0x400;
// Capability bits of the two entries before any initialisation adds to them.
constexpr std::uint16_t kExactBaseCapabilities = 0x0148;
constexpr std::uint16_t kEditableBaseCapabilities = 0x0108;
// One character more than the loader is told about, so the zeroed last character stays a
// terminator even if a string fills the whole load capacity.
constexpr std::size_t kLocalizedBufferChars = kLoadCapacity + 1;

template <typename Char>
struct Forms;

template <>
struct Forms<wchar_t>
{
    using Format = QPEExportFormat;
    using List = QPEExportFormatList;
    static constexpr const wchar_t* contentType = L"application/rtf";
    static constexpr const wchar_t* extension = L"rtf";
    static bool load(RMSession session, std::uint16_t language, std::uint32_t id, wchar_t* buffer)
    {
        return RMLoadString(session, language, id, buffer, kLoadCapacity) != 0;
    }
};

template <>
struct Forms<char>
{
    using Format = QPEExportFormatA;
    using List = QPEExportFormatListA;
    static constexpr const char* contentType = "application/rtf";
    static constexpr const char* extension = "rtf";
    static bool load(RMSession session, std::uint16_t language, std::uint32_t id, char* buffer)
    {
        return RMLoadStringA(session, language, id, buffer, kLoadCapacity) != 0;
    }
};

template <typename Char>
using Text = std::unique_ptr<Char[]>;

// Null gives null, so a table whose texts are not loaded can still be copied. Otherwise the copy
// takes length + 1 characters, which includes the terminator.
template <typename Char>
Text<Char> copyText(const Char* text)
{
    if (!text)
        return nullptr;
    const std::size_t length = std::char_traits<Char>::length(text);
    Text<Char> copy(new Char[length + 1]);
    std::char_traits<Char>::copy(copy.get(), text, length + 1);
    return copy;
}

// Values of the two entries, as the host knows them.
template <typename Char>
typename Forms<Char>::Format initialEntry(std::size_t slot)
{
    // Value initialisation leaves the name, the description and value50 zero until setTexts and
    // MarkEditableInitialised fill them.
    typename Forms<Char>::Format entry{};
    entry.structSize = kEntrySize;
    // Slot and format index are opposite: slot 0 is the editable format with index 1, slot 1 the
    // page-exact format with index 0.
    entry.formatIndex = slot == kExactSlot ? 0 : 1;
    entry.value20 = 1;
    entry.value24 = 2;
    entry.capabilityFlags = slot == kExactSlot ? kExactBaseCapabilities : kEditableBaseCapabilities;
    entry.contentType = Forms<Char>::contentType;
    entry.defaultExtension = Forms<Char>::extension;
    entry.value48 = 1;
    return entry;
}

template <typename Char>
struct StaticTable
{
    // The initialisers must stand in slot order, since every access goes through kEditableSlot and
    // kExactSlot.
    typename Forms<Char>::Format entries[2] = {initialEntry<Char>(kEditableSlot), initialEntry<Char>(kExactSlot)};
    Text<Char> names[2];
    Text<Char> descriptions[2];

    // The entries only borrow the pointers that names and descriptions own. Replacing a text frees
    // the old one, so both entry pointers are set again here, and callers hold exportsLock.
    void setTexts(std::size_t slot, Text<Char> name, Text<Char> description)
    {
        names[slot] = std::move(name);
        descriptions[slot] = std::move(description);
        entries[slot].name = names[slot].get();
        entries[slot].description = descriptions[slot].get();
    }
    void freeTexts()
    {
        for (std::size_t slot : {kEditableSlot, kExactSlot})
            setTexts(slot, nullptr, nullptr);
    }
    // The flags change without the table's lock, so they are read and written atomically.
    std::atomic_ref<std::uint16_t> flags(std::size_t slot) { return std::atomic_ref(entries[slot].capabilityFlags); }
    std::atomic_ref<std::uint16_t> value50(std::size_t slot) { return std::atomic_ref(entries[slot].value50); }
    // The entry as it stands now, still pointing at the table's texts.
    typename Forms<Char>::Format snapshot(std::size_t slot)
    {
        typename Forms<Char>::Format entry = entries[slot];
        entry.capabilityFlags = flags(slot).load();
        entry.value50 = value50(slot).load();
        return entry;
    }
};

// A list handed to the host, with everything it points to.
template <typename Char>
struct ListCopy
{
    // list.formats points into pointers, and these point into entries, so a finished ListCopy must
    // stay at its address and its vectors must not grow.
    typename Forms<Char>::List list{};
    std::vector<typename Forms<Char>::Format> entries;
    std::vector<typename Forms<Char>::Format*> pointers;
    std::vector<Text<Char>> texts;

    // The returned pointer survives later growth of texts, because only the unique_ptr objects
    // move and not the character arrays. A null text is stored too and gives null back.
    Char* keep(Text<Char> text)
    {
        texts.push_back(std::move(text));
        return texts.back().get();
    }
};

template <typename Char>
struct Tables
{
    StaticTable<Char> table;
    // The copies sit behind unique_ptr so that growth of the vector does not move a list whose
    // address the host already has.
    std::vector<std::pair<std::uint32_t, std::unique_ptr<ListCopy<Char>>>> cache;
    // Copies for locale 0 are not searched again, but the host may still hold them.
    std::vector<std::unique_ptr<ListCopy<Char>>> uncached;
};

struct FormatState
{
    // One lock for both forms: the static texts, the caches and the building of a missing copy.
    std::mutex exportsLock;
    Tables<wchar_t> wide;
    Tables<char> narrow;
};

// The state is built on first use, so it does not depend on the order in which static objects of
// other files are initialised.
FormatState& formats()
{
    static FormatState instance;
    return instance;
}

template <typename Char>
Tables<Char>& tablesOf();
template <>
Tables<wchar_t>& tablesOf<wchar_t>()
{
    return formats().wide;
}
template <>
Tables<char>& tablesOf<char>()
{
    return formats().narrow;
}

template <typename Char>
Status loadFormatStrings(RMSession session)
{
    std::vector<Char> buffers[4];
    const std::uint32_t ids[4] = {IDS_EXACT_FORMAT_NAME, IDS_EDITABLE_FORMAT_NAME, IDS_EXACT_FORMAT_DESCRIPTION,
                                  IDS_EDITABLE_FORMAT_DESCRIPTION};
    return guardedNoMemoryOutOfMemory([&] {
        for (std::size_t i = 0; i < 4; ++i) {
            buffers[i].assign(kLoadCapacity, Char{});
            const bool loaded = Forms<Char>::load(session, kLanguageNeutral, ids[i], buffers[i].data());
            // The first two ids are the names, without which the load fails. A missing description
            // only becomes an empty string.
            if (!loaded && i < 2)
                fail(Status::notAvailable);
            if (!loaded)
                buffers[i][0] = Char{};
        }
        // All four copies are made before the lock is taken. If an allocation or a name fails, the
        // table still has its former texts; the moves below cannot fail halfway.
        auto exactName = copyText<Char>(buffers[0].data());
        auto editableName = copyText<Char>(buffers[1].data());
        auto exactDescription = copyText<Char>(buffers[2].data());
        auto editableDescription = copyText<Char>(buffers[3].data());
        std::lock_guard lock(formats().exportsLock);
        auto& table = tablesOf<Char>().table;
        table.setTexts(kExactSlot, std::move(exactName), std::move(exactDescription));
        table.setTexts(kEditableSlot, std::move(editableName), std::move(editableDescription));
    });
}

template <typename Char>
void freeFormatStrings()
{
    // Lists already given to the host are unaffected, since each ListCopy owns its own texts.
    std::lock_guard lock(formats().exportsLock);
    tablesOf<Char>().table.freeTexts();
}

// The caller holds exportsLock, because the snapshot's text pointers refer to memory that setTexts
// may free.
template <typename Char>
std::unique_ptr<ListCopy<Char>> copyFormatList(StaticTable<Char>& table)
{
    auto copy = std::make_unique<ListCopy<Char>>();
    copy->list.structSize = kListSize;
    copy->list.count = 2;
    std::memcpy(copy->list.formatFamilyId, kFormatFamilyId, sizeof(kFormatFamilyId));
    copy->entries.reserve(2);
    // This order makes a position in entries equal to the slot number, which localizeFormatList
    // relies on.
    for (std::size_t slot : {kEditableSlot, kExactSlot}) {
        typename Forms<Char>::Format entry = table.snapshot(slot);
        entry.name = copy->keep(copyText<Char>(entry.name));
        entry.description = copy->keep(copyText<Char>(entry.description));
        copy->entries.push_back(entry);
    }
    // Addresses are taken only once both entries are in place; a push_back that had to reallocate
    // would leave earlier pointers dangling.
    for (auto& entry : copy->entries)
        copy->pointers.push_back(&entry);
    copy->list.formats = copy->pointers.data();
    return copy;
}

template <typename Char>
Status localizeFormatList(std::uint32_t locale, ListCopy<Char>& copy)
{
    auto* exact = copy.list.formats[kExactSlot];
    auto* editable = copy.list.formats[kEditableSlot];
    if (!exact || !editable)
        return Status::badArgument;
    // The buffers are zeroed, so a text that is never loaded reads as an empty string.
    const auto emptyBuffer = [&] {
        Text<Char> buffer(new Char[kLocalizedBufferChars]());
        return copy.keep(std::move(buffer));
    };
    // The texts of the plain copy are replaced; they stay owned by the copy until it goes.
    exact->name = emptyBuffer();
    editable->name = emptyBuffer();
    exact->description = emptyBuffer();
    editable->description = emptyBuffer();

    // Reading the session takes no lock, so this is possible while exportsLock is held.
    const RMSession session = resourceSession();
    // Only the low 16 bits select the language, whereas the cache compares the whole value:
    // 0x10407 and 0x0407 both load language 0x0407 but get separate lists.
    const auto language = LanguageOfLocale(locale);
    const bool named = Forms<Char>::load(session, language, IDS_EXACT_FORMAT_NAME, exact->name) &&
                       Forms<Char>::load(session, language, IDS_EDITABLE_FORMAT_NAME, editable->name);
    // The && above stops at the first missing name. Leaving here skips the descriptions, which
    // then stay empty.
    if (!named)
        return Status::notAvailable;
    // A failed load may have left characters in the buffer, so the text is cut to empty.
    if (!Forms<Char>::load(session, language, IDS_EXACT_FORMAT_DESCRIPTION, exact->description))
        exact->description[0] = Char{};
    if (!Forms<Char>::load(session, language, IDS_EDITABLE_FORMAT_DESCRIPTION, editable->description))
        editable->description[0] = Char{};
    return Status::ok;
}

template <typename Char>
const typename Forms<Char>::List* getFormatList(std::uint32_t locale)
{
    using List = typename Forms<Char>::List;
    return guardedValue<const List*>(nullptr, [&]() -> const List* {
        // The lock is held from the search to the insertion, so two threads asking for the same
        // new locale cannot both build a copy.
        std::lock_guard lock(formats().exportsLock);
        auto& tables = tablesOf<Char>();
        if (locale != 0) {
            for (const auto& [cachedLocale, list] : tables.cache)
                if (cachedLocale == locale)
                    return &list->list;
        }
        auto copy = copyFormatList(tables.table);
        // A locale without strings still gets its list, with empty names.
        (void)localizeFormatList(locale, *copy);
        // The address is taken before copy is moved from; moving the unique_ptr does not move the
        // list itself.
        const auto* list = &copy->list;
        if (locale != 0)
            tables.cache.emplace_back(locale, std::move(copy));
        else
            tables.uncached.push_back(std::move(copy));
        return list;
    });
}

} // namespace

Status LoadFormatStrings(RMSession session)
{
    return loadFormatStrings<wchar_t>(session);
}

Status LoadFormatStringsA(RMSession session)
{
    return loadFormatStrings<char>(session);
}

void FreeFormatStrings()
{
    freeFormatStrings<wchar_t>();
}

void FreeFormatStringsA()
{
    freeFormatStrings<char>();
}

const QPEExportFormatList* GetFormatList(std::uint32_t locale)
{
    return getFormatList<wchar_t>(locale);
}

const QPEExportFormatListA* GetFormatListA(std::uint32_t locale)
{
    return getFormatList<char>(locale);
}

// Only the wide entry changes. fetch_or keeps bits that other threads raise at the same time;
// adding 0x20 to the base 0x0148 gives 0x0168.
void RaiseExactCapabilities(std::uint16_t bits)
{
    formats().wide.table.flags(kExactSlot).fetch_or(bits);
}

// Adding 0xA0 to the base 0x0108 gives 0x01A8, in the wide table only.
void RaiseEditableCapabilities(std::uint16_t bits)
{
    formats().wide.table.flags(kEditableSlot).fetch_or(bits);
}

void MarkEditableInitialised()
{
    formats().wide.table.value50(kEditableSlot).store(kEditableInitialisedValue50);
    formats().narrow.table.value50(kEditableSlot).store(kEditableInitialisedValue50);
}

// This replaces the narrow flags instead of adding to them, and later changes of the wide entry
// need another call.
void CopyExactCapabilitiesToNarrow()
{
    formats().narrow.table.flags(kExactSlot).store(formats().wide.table.flags(kExactSlot).load());
}

// The result borrows its name and description from the table, so these pointers hold only until
// the texts are next replaced or freed.
QPEExportFormat StaticFormatEntry(std::size_t slot)
{
    std::lock_guard lock(formats().exportsLock);
    return formats().wide.table.snapshot(slot);
}

QPEExportFormatA StaticFormatEntryA(std::size_t slot)
{
    std::lock_guard lock(formats().exportsLock);
    return formats().narrow.table.snapshot(slot);
}

} // namespace qpe
