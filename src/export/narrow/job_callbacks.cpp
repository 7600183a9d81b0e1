// The callback entries of the wide job record that the bridge builds for a narrow host. Each adapter calls the
// host's narrow callback at the same offset with the host's context, hands it the narrow records behind the wide
// ones it was given, and converts what the host gives back.

#include "export/narrow/converter.h"
#include "foundation/owners.h"

#include <memory>
#include <tuple>

namespace qpe {

namespace {

constexpr std::uint32_t kNotAvailable = static_cast<std::uint32_t>(toInt(Status::notAvailable));
constexpr std::uint32_t kNotConverted = static_cast<std::uint32_t>(toInt(Status::outOfMemory));
constexpr std::size_t kSmallRecord = 40;
constexpr std::size_t kLargeRecord = 144;

a2wConverter& bridgeOf(void* context)
{
    return *static_cast<a2wConverter*>(context);
}

// The host's job record of the current job, or of the outer one.
enum class Job
{
    current,
    outer,
};

template <auto Entry>
auto hostEntry(a2wConverter& bridge, Job job, void*& hostContext)
{
    const QPEJobInfoA* host = job == Job::outer ? bridge.outerHostJobInfo() : bridge.hostJobInfo();
    hostContext = host ? host->context : nullptr;
    return host ? host->*Entry : nullptr;
}

// ---- The records an adapter carries ---------------------------------------------------------------------------------
template <typename NarrowRecord, RecordId Id>
struct KindIs
{
    using Narrow = NarrowRecord;
    static constexpr RecordId id = Id;
};

// The narrow form and the kind of each wide record that an adapter takes or gives; a record of one of several kinds
// comes untyped.
struct Kinds
{
    static KindIs<void, RecordId::none> of(void*);
    static KindIs<QPEHostRecord40bA, RecordId::HostRecord40b> of(QPEHostRecord40b*);
    static KindIs<QPEHostRecord64cA, RecordId::HostRecord64c> of(QPEHostRecord64c*);
    static KindIs<QPEHostRecord72bA, RecordId::HostRecord72b> of(QPEHostRecord72b*);
    static KindIs<QPEHostRecord96A, RecordId::HostRecord96> of(QPEHostRecord96*);
    static KindIs<QPEHostRecord104A, RecordId::HostRecord104> of(QPEHostRecord104*);
    static KindIs<QPEHostRecord120aA, RecordId::HostRecord120a> of(QPEHostRecord120a*);
    static KindIs<QPEHostRecord120bA, RecordId::HostRecord120b> of(QPEHostRecord120b*);
    static KindIs<QPEHostRecord136A, RecordId::HostRecord136> of(QPEHostRecord136*);
    static KindIs<QPEHostRecord144bA, RecordId::HostRecord144b> of(QPEHostRecord144b*);
    static KindIs<QPEHostRecord216A, RecordId::HostRecord216> of(QPEHostRecord216*);
};

template <typename Wide>
using Kind = decltype(Kinds::of(static_cast<Wide*>(nullptr)));

// ---- The arguments of an adapter ------------------------------------------------------------------------------------
// Each kind of argument names the wide type that the exporter passes and gives the host its narrow form.

// What an argument may need to know of its call: the bridge, and the record the call is about (its first argument)
// in both forms; null where the first argument is no record.
struct Call
{
    a2wConverter& bridge;
    const void* wideRecord;
    const void* hostRecord;
};

// The base of every kind of argument: nothing to prepare, and the host's status stands.
struct Argument
{
    const void* wideRecord() const { return nullptr; }
    const void* hostRecord() const { return nullptr; }
    bool prepare(const Call&) { return true; }
    std::uint32_t finish(const Call&, std::uint32_t status) { return status; }
};

// An argument the host gets as it is.
template <typename T>
struct Same : Argument
{
    using Wide = T;
    explicit Same(T value) : value(value) {}
    T toHost() const { return value; }
    T value;
};

// A wide record that the bridge made: the host gets the narrow record behind it. A 40- or 144-byte record may be of
// one of several kinds (QPEHostRecord40a, 40b and 40c; QPEHostRecord144a and 144b) and comes untyped.
template <typename WideRecord, std::size_t WideSize = sizeof(WideRecord)>
struct Source : Argument
{
    using Wide = WideRecord*;
    using Narrow = typename Kind<WideRecord>::Narrow;
    explicit Source(Wide record) : record(record) {}
    const void* wideRecord() const { return record; }
    const void* hostRecord() const { return toHost(); }
    Narrow* toHost() const { return static_cast<Narrow*>(const_cast<void*>(narrowBehind(record, WideSize))); }
    Wide record;
};
using Source40 = Source<void, kSmallRecord>;
using Source144 = Source<void, kLargeRecord>;

// A value that the host gets as a narrow text when the 40-byte record of the call is an element record whose own
// element says it is a text (the other 40-byte records hold no such element), and as it is otherwise.
struct ValueOfElement : Argument
{
    using Wide = void*;
    explicit ValueOfElement(void* value) : value(value) {}
    bool prepare(const Call& call)
    {
        if (kindBehind(call.wideRecord, kSmallRecord) != RecordId::HostRecord40a ||
            !IsTextKind(static_cast<const QPEHostRecord40a*>(call.wideRecord)->record32))
            return true;
        char* converted = nullptr;
        if (!W2AString(&call.bridge, static_cast<const wchar_t*>(value), &converted))
            return false;
        text.reset(converted);
        return true;
    }
    void* toHost() const { return text ? text.get() : value; }
    void* value;
    BlockOwner<char> text;
};

// What becomes of the host's result once it is converted.
enum class Keep
{
    cached,     // the bridge keeps it until the next of its kind
    handedOver, // the exporter owns it
};

enum class HostResult
{
    kept,     // the host keeps its result
    released, // the host's result is the module's to release, with the module's allocator
};

// How a result is converted: alone, or together with the narrow record of the call.
enum class With
{
    alone,
    source,
};

struct ResultRule
{
    Keep keep;
    HostResult host = HostResult::kept;
    With with = With::alone;
};

// The slot of the host's result. It is null until the host succeeds and gives a record, which then comes back wide.
template <typename WideRecord, ResultRule Rule>
struct Result : Argument
{
    using Wide = WideRecord**;
    using Narrow = typename Kind<WideRecord>::Narrow;
    explicit Result(Wide out) : out(out) { *out = nullptr; }
    Narrow** toHost() { return &narrow; }
    std::uint32_t finish(const Call& call, std::uint32_t status)
    {
        UniqueMalloc<Narrow> released(Rule.host == HostResult::released && status == 0 ? narrow : nullptr);
        if (status != 0 || !narrow)
            return status;
        const void* second = Rule.with == With::source ? call.hostRecord : nullptr;
        std::byte* record = convertRecord(Kind<WideRecord>::id, narrow, {.second = second});
        if (!record)
            return kNotConverted;
        if (Rule.keep == Keep::cached)
            call.bridge.keepResult(Kind<WideRecord>::id, record);
        *out = reinterpret_cast<WideRecord*>(record);
        return status;
    }
    Wide out;
    Narrow* narrow = nullptr;
};

// ---- Adapters -------------------------------------------------------------------------------------------------------
// One adapter for an entry of the current job: the host's callback at the same offset, with the host's context and
// the narrow form of each argument; a host without that callback is not called.
template <auto Entry, typename... Arguments>
std::uint32_t adapt(void* context, typename Arguments::Wide... wide)
{
    a2wConverter& bridge = bridgeOf(context);
    std::tuple<Arguments...> arguments{Arguments(wide)...};
    void* host = nullptr;
    const auto callback = hostEntry<Entry>(bridge, Job::current, host);
    if (!callback)
        return kNotAvailable;
    const auto& first = std::get<0>(arguments);
    const Call call{bridge, first.wideRecord(), first.hostRecord()};
    return std::apply(
        [&](Arguments&... each) {
            if (!(each.prepare(call) && ...))
                return kNotConverted;
            std::uint32_t status = callback(host, each.toHost()...);
            ((status = each.finish(call, status)), ...);
            return status;
        },
        arguments);
}

std::uint32_t stub(void*)
{
    return 0;
}

// The host starts a job of its own inside the current one: its per-handle calls on the narrow handle reach the
// wide handle given here until that job ends.
std::uint32_t nested192(void* context, void* source40, QPEExportHandle handle)
{
    a2wConverter& bridge = bridgeOf(context);
    void* host = nullptr;
    const auto callback = hostEntry<&QPEJobInfoA::callback192>(bridge, Job::outer, host);
    if (!callback)
        return kNotAvailable;
    bridge.beginNested(handle);
    const std::uint32_t status =
        callback(host, Source40(source40).toHost(), reinterpret_cast<QPEExportHandle>(&bridge));
    if (status != 0)
        bridge.setNested(false);
    return status;
}

std::uint32_t text264(void* context, void* source40, const wchar_t** result)
{
    *result = nullptr;
    a2wConverter& bridge = bridgeOf(context);
    void* host = nullptr;
    const auto callback = hostEntry<&QPEJobInfoA::callback264>(bridge, Job::outer, host);
    if (!callback)
        return kNotAvailable;
    const bool wasNested = bridge.nested();
    bridge.setNested(true);
    const char* narrow = nullptr;
    const std::uint32_t status = callback(host, Source40(source40).toHost(), &narrow);
    bridge.setNested(wasNested);
    if (status != 0 || !narrow)
        return status;
    *result = bridge.cacheWideString(narrow);
    return *result ? status : kNotConverted;
}

} // namespace

void FillWideJobCallbacks(QPEJobInfo* wide, a2wConverter* bridge, HDC deviceContext)
{
    using Any = Same<void*>;
    using U32 = Same<std::uint32_t>;
    using Cached120a = Result<QPEHostRecord120a, ResultRule{Keep::cached}>;
    using Cached104 = Result<QPEHostRecord104, ResultRule{.keep = Keep::cached, .with = With::source}>;
    using Cached72b = Result<QPEHostRecord72b, ResultRule{Keep::cached}>;

    *wide = QPEJobInfo{};
    wide->structSize = sizeof(QPEJobInfo);
    wide->context = bridge;
    wide->deviceContext = deviceContext;
    wide->callback24 = stub;
    wide->callback32 = adapt<&QPEJobInfoA::callback32, Any, Any, Any>;
    wide->callback40 = stub;
    wide->callback48 = stub;
    wide->callback56 = stub;
    wide->callback64 = stub;
    wide->callback72 = stub;
    wide->outputCallback =
        adapt<&QPEJobInfoA::outputCallback, U32, Same<std::uint16_t>, Same<std::uint16_t*>, Same<const void*>>;
    wide->callback88 = adapt<&QPEJobInfoA::callback88, U32, U32, U32>;
    wide->callback96 = stub;
    wide->callback104 = adapt<&QPEJobInfoA::callback104, Source<QPEHostRecord64c>, Any>;
    wide->callback112 = adapt<&QPEJobInfoA::callback112, Source40, Cached120a>;
    wide->callback120 = adapt<&QPEJobInfoA::callback120, Source40, Any>;
    wide->callback128 =
        adapt<&QPEJobInfoA::callback128, Source40, Source<QPEHostRecord72b>, U32, ValueOfElement, Cached120a>;
    wide->callback136 = adapt<&QPEJobInfoA::callback136, Source144, Cached104>;
    wide->callback144 = adapt<&QPEJobInfoA::callback144, Source<QPEHostRecord96>, Any>;
    wide->callback152 =
        adapt<&QPEJobInfoA::callback152, Source144, Result<QPEHostRecord144b, ResultRule{Keep::handedOver}>>;
    wide->callback160 = adapt<&QPEJobInfoA::callback160, Source<QPEHostRecord120b>,
                              Result<QPEHostRecord120b, ResultRule{Keep::handedOver}>>;
    wide->callback168 = adapt<&QPEJobInfoA::callback168, Source<QPEHostRecord72b>, U32, Cached72b>;
    wide->callback176 =
        adapt<&QPEJobInfoA::callback176, Source<QPEHostRecord216>, Result<QPEHostRecord216, ResultRule{Keep::cached}>>;
    wide->callback184 =
        adapt<&QPEJobInfoA::callback184, Source<QPEHostRecord136>, Result<QPEHostRecord136, ResultRule{Keep::cached}>>;
    wide->callback192 = nested192;
    wide->callback200 = adapt<&QPEJobInfoA::callback200, Any, Any, Any>;
    wide->callback208 = stub;
    wide->callback216 =
        adapt<&QPEJobInfoA::callback216, Source144,
              Result<QPEHostRecord144b, ResultRule{.keep = Keep::handedOver, .host = HostResult::released}>>;
    wide->callback224 = stub;
    wide->callback232 = adapt<&QPEJobInfoA::callback232, Source<QPEHostRecord72b>, U32, Cached72b, U32>;
    wide->callback240 = stub;
    wide->callback248 = stub;
    wide->callback256 = adapt<&QPEJobInfoA::callback256, Source40, Result<QPEHostRecord40b, ResultRule{Keep::cached}>>;
    wide->callback264 = text264;
    wide->callback272 = adapt<&QPEJobInfoA::callback272, Source144, Cached104>;
}

} // namespace qpe
