// The callback entries of the wide job record that the bridge builds for a narrow host. Each adapter calls the
// host's narrow callback at the same offset with the host's context, hands it the narrow records behind the wide
// ones it was given, and converts what the host gives back.

#include "export/narrow/converter.h"
#include "foundation/owners.h"

#include <memory>

namespace qpe {

namespace {

constexpr std::uint32_t kNotAvailable = static_cast<std::uint32_t>(toInt(Status::notAvailable));
constexpr std::uint32_t kNotConverted = static_cast<std::uint32_t>(toInt(Status::outOfMemory));
constexpr std::size_t kSmallRecord = 40;  // QPEHostRecord40a, 40b and 40c
constexpr std::size_t kLargeRecord = 144; // QPEHostRecord144a and 144b

a2wConverter& bridgeOf(void* context)
{
    return *static_cast<a2wConverter*>(context);
}

// The narrow record behind a wide record of the given size that the bridge made.
void* narrowBehind(const void* wide, std::size_t wideSize)
{
    return wide ? const_cast<void*>(readAt<const void*>(static_cast<const std::byte*>(wide), wideSize)) : nullptr;
}

void* narrowOf40(const void* wide)
{
    return narrowBehind(wide, kSmallRecord);
}

void* narrowOf144(const void* wide)
{
    return narrowBehind(wide, kLargeRecord);
}

template <typename Narrow, typename Wide>
Narrow* sourceOf(RecordId id, Wide* wide)
{
    return static_cast<Narrow*>(const_cast<void*>(narrowSourceOf(id, wide)));
}

enum class Keep
{
    cached,
    handedOver,
};

// Converts the host's result into *out when the host succeeded and gave one.
template <typename Narrow, typename Wide>
std::uint32_t handOut(a2wConverter& bridge, std::uint32_t status, const Narrow* narrow, Wide** out, RecordId id,
                      Keep keep, const void* second = nullptr)
{
    if (status != 0 || !narrow)
        return status;
    std::byte* wide = convertRecord(id, narrow, {.second = second});
    if (!wide)
        return kNotConverted;
    if (keep == Keep::cached)
        bridge.keepResult(id, wide);
    *out = reinterpret_cast<Wide*>(wide);
    return status;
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

// ---- Adapters, by offset --------------------------------------------------------------------------------------------
std::uint32_t stub(void*)
{
    return 0;
}

template <auto Entry>
std::uint32_t pass(void* context, void* argument1, void* argument2, void* argument3)
{
    void* host = nullptr;
    const auto callback = hostEntry<Entry>(bridgeOf(context), Job::current, host);
    return callback ? callback(host, argument1, argument2, argument3) : kNotAvailable;
}

std::uint32_t output(void* context, std::uint32_t reserved, std::uint16_t length, std::uint16_t* written,
                     const void* data)
{
    void* host = nullptr;
    const auto callback = hostEntry<&QPEJobInfoA::outputCallback>(bridgeOf(context), Job::current, host);
    return callback ? callback(host, reserved, length, written, data) : kNotAvailable;
}

std::uint32_t values88(void* context, std::uint32_t value1, std::uint32_t value2, std::uint32_t value3)
{
    void* host = nullptr;
    const auto callback = hostEntry<&QPEJobInfoA::callback88>(bridgeOf(context), Job::current, host);
    return callback ? callback(host, value1, value2, value3) : kNotAvailable;
}

std::uint32_t record64c104(void* context, QPEHostRecord64c* source, void* argument)
{
    void* host = nullptr;
    const auto callback = hostEntry<&QPEJobInfoA::callback104>(bridgeOf(context), Job::current, host);
    return callback ? callback(host, sourceOf<QPEHostRecord64cA>(RecordId::HostRecord64c, source), argument)
                    : kNotAvailable;
}

std::uint32_t get120a112(void* context, void* source40, QPEHostRecord120a** result)
{
    *result = nullptr;
    a2wConverter& bridge = bridgeOf(context);
    void* host = nullptr;
    const auto callback = hostEntry<&QPEJobInfoA::callback112>(bridge, Job::current, host);
    if (!callback)
        return kNotAvailable;
    QPEHostRecord120aA* narrow = nullptr;
    const std::uint32_t status = callback(host, narrowOf40(source40), &narrow);
    return handOut(bridge, status, narrow, result, RecordId::HostRecord120a, Keep::cached);
}

std::uint32_t record40120(void* context, void* source40, void* argument)
{
    void* host = nullptr;
    const auto callback = hostEntry<&QPEJobInfoA::callback120>(bridgeOf(context), Job::current, host);
    return callback ? callback(host, narrowOf40(source40), argument) : kNotAvailable;
}

// The argument is a text when the 40-byte record is an element record whose own element says so; the other 40-byte
// records hold no such element.
bool argumentIsText(const void* source40)
{
    if (kindBehind(source40, kSmallRecord) != RecordId::HostRecord40a)
        return false;
    return IsTextKind(static_cast<const QPEHostRecord40a*>(source40)->record32);
}

std::uint32_t get120a128(void* context, void* source40, QPEHostRecord72b* source, std::uint32_t value, void* argument,
                         QPEHostRecord120a** result)
{
    *result = nullptr;
    a2wConverter& bridge = bridgeOf(context);
    void* host = nullptr;
    const auto callback = hostEntry<&QPEJobInfoA::callback128>(bridge, Job::current, host);
    if (!callback)
        return kNotAvailable;
    BlockOwner<char> narrowText;
    void* hostArgument = argument;
    if (argumentIsText(source40)) {
        char* converted = nullptr;
        if (!W2AString(&bridge, static_cast<const wchar_t*>(argument), &converted))
            return kNotConverted;
        narrowText.reset(converted);
        hostArgument = converted;
    }
    QPEHostRecord120aA* narrow = nullptr;
    const std::uint32_t status =
        callback(host, narrowOf40(source40), sourceOf<QPEHostRecord72bA>(RecordId::HostRecord72b, source), value,
                 hostArgument, &narrow);
    return handOut(bridge, status, narrow, result, RecordId::HostRecord120a, Keep::cached);
}

template <auto Entry>
std::uint32_t get104(void* context, void* source144, QPEHostRecord104** result)
{
    *result = nullptr;
    a2wConverter& bridge = bridgeOf(context);
    void* host = nullptr;
    const auto callback = hostEntry<Entry>(bridge, Job::current, host);
    if (!callback)
        return kNotAvailable;
    void* narrowSource = narrowOf144(source144);
    QPEHostRecord104A* narrow = nullptr;
    const std::uint32_t status = callback(host, narrowSource, &narrow);
    return handOut(bridge, status, narrow, result, RecordId::HostRecord104, Keep::cached, narrowSource);
}

std::uint32_t record96144(void* context, QPEHostRecord96* source, void* argument)
{
    void* host = nullptr;
    const auto callback = hostEntry<&QPEJobInfoA::callback144>(bridgeOf(context), Job::current, host);
    return callback ? callback(host, sourceOf<QPEHostRecord96A>(RecordId::HostRecord96, source), argument)
                    : kNotAvailable;
}

enum class HostResult
{
    kept,     // the host keeps its result
    released, // the host's result is the module's to release
};

template <auto Entry, HostResult Release>
std::uint32_t get144b(void* context, void* source144, QPEHostRecord144b** result)
{
    *result = nullptr;
    a2wConverter& bridge = bridgeOf(context);
    void* host = nullptr;
    const auto callback = hostEntry<Entry>(bridge, Job::current, host);
    if (!callback)
        return kNotAvailable;
    QPEHostRecord144bA* narrow = nullptr;
    const std::uint32_t status = callback(host, narrowOf144(source144), &narrow);
    // The host made a result that it leaves to the module with the module's allocator.
    UniqueMalloc<QPEHostRecord144bA> released;
    if (Release == HostResult::released && status == 0)
        released.reset(narrow);
    return handOut(bridge, status, narrow, result, RecordId::HostRecord144b, Keep::handedOver);
}

std::uint32_t get120b160(void* context, QPEHostRecord120b* source, QPEHostRecord120b** result)
{
    *result = nullptr;
    a2wConverter& bridge = bridgeOf(context);
    void* host = nullptr;
    const auto callback = hostEntry<&QPEJobInfoA::callback160>(bridge, Job::current, host);
    if (!callback)
        return kNotAvailable;
    QPEHostRecord120bA* narrow = nullptr;
    const std::uint32_t status =
        callback(host, sourceOf<QPEHostRecord120bA>(RecordId::HostRecord120b, source), &narrow);
    return handOut(bridge, status, narrow, result, RecordId::HostRecord120b, Keep::handedOver);
}

std::uint32_t get72b168(void* context, QPEHostRecord72b* source, std::uint32_t value, QPEHostRecord72b** result)
{
    *result = nullptr;
    a2wConverter& bridge = bridgeOf(context);
    void* host = nullptr;
    const auto callback = hostEntry<&QPEJobInfoA::callback168>(bridge, Job::current, host);
    if (!callback)
        return kNotAvailable;
    QPEHostRecord72bA* narrow = nullptr;
    const std::uint32_t status =
        callback(host, sourceOf<QPEHostRecord72bA>(RecordId::HostRecord72b, source), value, &narrow);
    return handOut(bridge, status, narrow, result, RecordId::HostRecord72b, Keep::cached);
}

std::uint32_t get216176(void* context, QPEHostRecord216* source, QPEHostRecord216** result)
{
    *result = nullptr;
    a2wConverter& bridge = bridgeOf(context);
    void* host = nullptr;
    const auto callback = hostEntry<&QPEJobInfoA::callback176>(bridge, Job::current, host);
    if (!callback)
        return kNotAvailable;
    QPEHostRecord216A* narrow = nullptr;
    const std::uint32_t status = callback(host, sourceOf<QPEHostRecord216A>(RecordId::HostRecord216, source), &narrow);
    return handOut(bridge, status, narrow, result, RecordId::HostRecord216, Keep::cached);
}

std::uint32_t get136184(void* context, QPEHostRecord136* source, QPEHostRecord136** result)
{
    *result = nullptr;
    a2wConverter& bridge = bridgeOf(context);
    void* host = nullptr;
    const auto callback = hostEntry<&QPEJobInfoA::callback184>(bridge, Job::current, host);
    if (!callback)
        return kNotAvailable;
    QPEHostRecord136A* narrow = nullptr;
    const std::uint32_t status = callback(host, sourceOf<QPEHostRecord136A>(RecordId::HostRecord136, source), &narrow);
    return handOut(bridge, status, narrow, result, RecordId::HostRecord136, Keep::cached);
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
    const std::uint32_t status = callback(host, narrowOf40(source40), reinterpret_cast<QPEExportHandle>(&bridge));
    if (status != 0)
        bridge.setNested(false);
    return status;
}

std::uint32_t get72b232(void* context, QPEHostRecord72b* source, std::uint32_t value, QPEHostRecord72b** result,
                        std::uint32_t value2)
{
    *result = nullptr;
    a2wConverter& bridge = bridgeOf(context);
    void* host = nullptr;
    const auto callback = hostEntry<&QPEJobInfoA::callback232>(bridge, Job::current, host);
    if (!callback)
        return kNotAvailable;
    QPEHostRecord72bA* narrow = nullptr;
    const std::uint32_t status =
        callback(host, sourceOf<QPEHostRecord72bA>(RecordId::HostRecord72b, source), value, &narrow, value2);
    return handOut(bridge, status, narrow, result, RecordId::HostRecord72b, Keep::cached);
}

std::uint32_t get40b256(void* context, void* source40, QPEHostRecord40b** result)
{
    *result = nullptr;
    a2wConverter& bridge = bridgeOf(context);
    void* host = nullptr;
    const auto callback = hostEntry<&QPEJobInfoA::callback256>(bridge, Job::current, host);
    if (!callback)
        return kNotAvailable;
    QPEHostRecord40bA* narrow = nullptr;
    const std::uint32_t status = callback(host, narrowOf40(source40), &narrow);
    return handOut(bridge, status, narrow, result, RecordId::HostRecord40b, Keep::cached);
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
    const std::uint32_t status = callback(host, narrowOf40(source40), &narrow);
    bridge.setNested(wasNested);
    if (status != 0 || !narrow)
        return status;
    *result = bridge.cacheWideString(narrow);
    return *result ? status : kNotConverted;
}

} // namespace

void FillWideJobCallbacks(QPEJobInfo* wide, a2wConverter* bridge, HDC deviceContext)
{
    *wide = QPEJobInfo{};
    wide->structSize = sizeof(QPEJobInfo);
    wide->context = bridge;
    wide->deviceContext = deviceContext;
    wide->callback24 = stub;
    wide->callback32 = pass<&QPEJobInfoA::callback32>;
    wide->callback40 = stub;
    wide->callback48 = stub;
    wide->callback56 = stub;
    wide->callback64 = stub;
    wide->callback72 = stub;
    wide->outputCallback = output;
    wide->callback88 = values88;
    wide->callback96 = stub;
    wide->callback104 = record64c104;
    wide->callback112 = get120a112;
    wide->callback120 = record40120;
    wide->callback128 = get120a128;
    wide->callback136 = get104<&QPEJobInfoA::callback136>;
    wide->callback144 = record96144;
    wide->callback152 = get144b<&QPEJobInfoA::callback152, HostResult::kept>;
    wide->callback160 = get120b160;
    wide->callback168 = get72b168;
    wide->callback176 = get216176;
    wide->callback184 = get136184;
    wide->callback192 = nested192;
    wide->callback200 = pass<&QPEJobInfoA::callback200>;
    wide->callback208 = stub;
    wide->callback216 = get144b<&QPEJobInfoA::callback216, HostResult::released>;
    wide->callback224 = stub;
    wide->callback232 = get72b232;
    wide->callback240 = stub;
    wide->callback248 = stub;
    wide->callback256 = get40b256;
    wide->callback264 = text264;
    wide->callback272 = get104<&QPEJobInfoA::callback272>;
}

} // namespace qpe
