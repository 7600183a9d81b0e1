// Every entry of the wide job record that the bridge builds, called as an exporter would call it, against the narrow
// callbacks of a host.

#include "import_patch.h"
#include "test_heap.h"

#include "export/narrow/converter.h"

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace qpe {
namespace {

// Everything but the size word is zero, so pointers a test does not set are null.
template <typename Record>
Record sized()
{
    Record record{};
    record.structSize = sizeof record;
    return record;
}

// The last result of entry 216, which the host leaves to the module to release with the C runtime's free, and
// whether that came.
std::atomic<const void*> resultOf216{nullptr};
// Cleared by each call of the host's callback at 216 and set by watchingFree when that very block
// is released.
std::atomic<bool> resultOf216Freed{false};

// What the host's callbacks saw, and what they give back.
struct Host
{
    // Offsets of the callbacks in the order they came, over the whole test; the arguments below
    // are those of the last call only.
    std::vector<std::size_t> called;
    std::vector<const void*> arguments;
    // Every callback returns this, so a test picks success or failure for all of them at once.
    std::uint32_t status = 0;
    bool nestedDuringCall = false;
    // Tells the callback at 128 to read its argument as a string. Otherwise it notes the address
    // alone, since the argument may point to anything.
    bool argumentIsText = false;
    std::string textArgument;
    a2wConverter* bridge = nullptr;

    // The records below point at this text and at each other, so a Host has to stay where it was
    // built; a copy would still point into the old one.
    char text[8] = "result";
    QPEHostRecord120aA record120a = [this] {
        auto r = sized<QPEHostRecord120aA>();
        r.text8 = text;
        return r;
    }();
    QPEHostRecord104A record104 = sized<QPEHostRecord104A>();
    QPEHostRecord144bA record144b = [this] {
        auto r = sized<QPEHostRecord144bA>();
        r.text96 = text;
        return r;
    }();
    QPEHostRecord120bA record120b = [this] {
        auto r = sized<QPEHostRecord120bA>();
        r.text112 = text;
        return r;
    }();
    QPEHostRecord40dA record40d = [this] {
        auto r = sized<QPEHostRecord40dA>();
        r.text24 = text;
        return r;
    }();
    // Carries its text one level down, in record40d, so that the conversion of a record within a
    // record is covered too.
    QPEHostRecord72bA record72b = [this] {
        auto r = sized<QPEHostRecord72bA>();
        r.record16 = &record40d;
        return r;
    }();
    QPEHostRecord216A record216 = [this] {
        auto r = sized<QPEHostRecord216A>();
        r.text24 = text;
        return r;
    }();
    QPEHostRecord136A record136 = [this] {
        auto r = sized<QPEHostRecord136A>();
        r.text128 = text;
        return r;
    }();
    QPEHostRecord40bA record40b = sized<QPEHostRecord40bA>();

    // The common end of the callbacks: it checks that the bridge passed the host's context and not
    // its own, notes the call and returns the chosen status.
    std::uint32_t saw(void* context, std::size_t offset, std::initializer_list<const void*> values)
    {
        EXPECT_EQ(context, this) << offset;
        called.push_back(offset);
        arguments.assign(values);
        // Read during the call, because an adapter may take the nesting off before the test can
        // look.
        nestedDuringCall = bridge && bridge->nested();
        return status;
    }
};

Host& hostOf(void* context)
{
    return *static_cast<Host*>(context);
}

// The context is the only argument, so the offset is part of the type: each offset gets a function
// of its own.
template <std::size_t Offset>
std::uint32_t notify(void* c)
{
    return hostOf(c).saw(c, Offset, {});
}

// Sets a callback at each offset from 24 to 272, and each notes its own offset. Those with a
// result store it before they return the status, even when that status is a failure, so a test can
// see whether the adapter holds such a result back.
QPEJobInfoA narrowJob(Host& host)
{
    auto job = sized<QPEJobInfoA>();
    job.context = &host;
    // These eleven are set although the wide stubs do not call them: were one called, its offset
    // would appear in the list.
    job.callback24 = notify<24>;
    job.callback40 = notify<40>;
    job.callback48 = notify<48>;
    job.callback56 = notify<56>;
    job.callback64 = notify<64>;
    job.callback72 = notify<72>;
    job.callback96 = notify<96>;
    job.callback208 = notify<208>;
    job.callback224 = notify<224>;
    job.callback240 = notify<240>;
    job.callback248 = notify<248>;
    job.callback32 = [](void* c, void* a, void* b, void* d) { return hostOf(c).saw(c, 32, {a, b, d}); };
    job.callback200 = [](void* c, void* a, void* b, void* d) { return hostOf(c).saw(c, 200, {a, b, d}); };
    job.outputCallback = [](void* c, std::uint32_t reserved, std::uint16_t length, std::uint16_t* written,
                            const void* data) {
        *written = length;
        return hostOf(c).saw(c, 80, {reinterpret_cast<const void*>(std::uintptr_t{reserved}), data});
    };
    // The three numbers are noted as their sum, in the form of a pointer to fit the list.
    job.callback88 = [](void* c, std::uint32_t a, std::uint32_t b, std::uint32_t d) {
        return hostOf(c).saw(c, 88, {reinterpret_cast<const void*>(std::uintptr_t{a + b + d})});
    };
    job.callback104 = [](void* c, QPEHostRecord64cA* s, void* a) { return hostOf(c).saw(c, 104, {s, a}); };
    job.callback112 = [](void* c, void* s, QPEHostRecord120aA** r) {
        *r = &hostOf(c).record120a;
        return hostOf(c).saw(c, 112, {s});
    };
    job.callback120 = [](void* c, void* s, void* a) { return hostOf(c).saw(c, 120, {s, a}); };
    // The text is copied during the call, so the test does not depend on how long the adapter
    // keeps the narrow string.
    job.callback128 = [](void* c, void* s, QPEHostRecord72bA* s2, std::uint32_t, void* a, QPEHostRecord120aA** r) {
        *r = &hostOf(c).record120a;
        if (hostOf(c).argumentIsText)
            hostOf(c).textArgument = static_cast<const char*>(a);
        return hostOf(c).saw(c, 128, {s, s2, a});
    };
    job.callback136 = [](void* c, void* s, QPEHostRecord104A** r) {
        *r = &hostOf(c).record104;
        return hostOf(c).saw(c, 136, {s});
    };
    job.callback272 = [](void* c, void* s, QPEHostRecord104A** r) {
        *r = &hostOf(c).record104;
        return hostOf(c).saw(c, 272, {s});
    };
    job.callback144 = [](void* c, QPEHostRecord96A* s, void* a) { return hostOf(c).saw(c, 144, {s, a}); };
    job.callback152 = [](void* c, void* s, QPEHostRecord144bA** r) {
        *r = &hostOf(c).record144b;
        return hostOf(c).saw(c, 152, {s});
    };
    job.callback160 = [](void* c, QPEHostRecord120bA* s, QPEHostRecord120bA** r) {
        *r = &hostOf(c).record120b;
        return hostOf(c).saw(c, 160, {s});
    };
    job.callback168 = [](void* c, QPEHostRecord72bA* s, std::uint32_t, QPEHostRecord72bA** r) {
        *r = &hostOf(c).record72b;
        return hostOf(c).saw(c, 168, {s});
    };
    job.callback176 = [](void* c, QPEHostRecord216A* s, QPEHostRecord216A** r) {
        *r = &hostOf(c).record216;
        return hostOf(c).saw(c, 176, {s});
    };
    job.callback184 = [](void* c, QPEHostRecord136A* s, QPEHostRecord136A** r) {
        *r = &hostOf(c).record136;
        return hostOf(c).saw(c, 184, {s});
    };
    job.callback192 = [](void* c, void* s, QPEExportHandle h) { return hostOf(c).saw(c, 192, {s, h}); };
    job.callback216 = [](void* c, void* s, QPEHostRecord144bA** r) {
        // This result is the module's to release, with its own allocator.
        auto* result = static_cast<QPEHostRecord144bA*>(std::malloc(sizeof(QPEHostRecord144bA)));
        *result = hostOf(c).record144b;
        *r = result;
        // Noted only to be compared later; the block belongs to the module from here on.
        resultOf216 = result;
        resultOf216Freed = false;
        return hostOf(c).saw(c, 216, {s});
    };
    job.callback232 = [](void* c, QPEHostRecord72bA* s, std::uint32_t, QPEHostRecord72bA** r, std::uint32_t) {
        *r = &hostOf(c).record72b;
        return hostOf(c).saw(c, 232, {s});
    };
    job.callback256 = [](void* c, void* s, QPEHostRecord40bA** r) {
        *r = &hostOf(c).record40b;
        return hostOf(c).saw(c, 256, {s});
    };
    job.callback264 = [](void* c, void* s, const char** r) {
        *r = hostOf(c).text;
        return hostOf(c).saw(c, 264, {s});
    };
    return job;
}

// Builds a wide job from the host's narrow one and lets the tests call its entries directly. No
// wide module or handle takes part, so what is tested is the adapters alone.
class AdapterTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        host.bridge = &bridge;
        hostJob = narrowJob(host);
        // The bridge reads a full-sized job where the host keeps it, which is why hostJob is a
        // member and not a local of this function.
        wideJob = bridge.buildWideJobInfo(&hostJob);
        ASSERT_NE(wideJob, nullptr);
        job = wideJob.get();
    }

    // A wide record made from a narrow one, so that it carries its back pointer.
    template <typename Wide>
    Wide* wideOf(RecordId id, const void* narrow)
    {
        // The fixture owns the record, so the pointer stays good until the test ends and tests
        // must not destroy it.
        made.emplace_back(convertRecord(id, narrow), RecordRelease{id});
        return reinterpret_cast<Wide*>(made.back().get());
    }

    // Declared first and so destroyed last, after the wide job whose context it is.
    a2wConverter bridge;
    Host host;
    QPEJobInfoA hostJob{};
    std::unique_ptr<QPEJobInfo> wideJob;
    QPEJobInfo* job = nullptr;
    std::vector<RecordOwner> made;

    // Sources for the calls. Tests compare their addresses, to show that the host gets its own
    // records back and not copies.
    QPEHostRecord40aA narrow40 = sized<QPEHostRecord40aA>();
    QPEHostRecord144aA narrow144 = sized<QPEHostRecord144aA>();
    QPEHostRecord64cA narrow64c = sized<QPEHostRecord64cA>();
    QPEHostRecord96A narrow96 = sized<QPEHostRecord96A>();
    QPEHostRecord120bA narrow120b = sized<QPEHostRecord120bA>();
    QPEHostRecord72bA narrow72b = sized<QPEHostRecord72bA>();
    QPEHostRecord216A narrow216 = sized<QPEHostRecord216A>();
    QPEHostRecord136A narrow136 = sized<QPEHostRecord136A>();
};

// Makes a null visible in a failed comparison; building a string from a null pointer would be
// undefined.
std::wstring text(const wchar_t* value)
{
    return value ? value : L"(null)";
}

TEST_F(AdapterTest, StubsAnswerZeroWithoutCallingTheHost)
{
    const QPEJobNotifyCallback stubs[] = {job->callback24,  job->callback40,  job->callback48, job->callback56,
                                          job->callback64,  job->callback72,  job->callback96, job->callback208,
                                          job->callback224, job->callback240, job->callback248};
    // If a stub passed the call on, this 9 would come back instead of 0.
    host.status = 9;
    for (const QPEJobNotifyCallback stub : stubs)
        EXPECT_EQ(stub(job->context), 0u);
    EXPECT_TRUE(host.called.empty());
}

TEST_F(AdapterTest, PassingEntriesGiveTheHostItsContextAndTheNarrowSources)
{
    int a = 0, b = 0, c = 0;
    // Any value but 0 will do here; it shows that the host's answer is returned unchanged.
    host.status = 3;
    EXPECT_EQ(job->callback32(job->context, &a, &b, &c), 3u);
    EXPECT_EQ(host.arguments, (std::vector<const void*>{&a, &b, &c}));
    // The same addresses in reverse, so a swapped argument would show in one of the two calls.
    EXPECT_EQ(job->callback200(job->context, &c, &b, &a), 3u);
    EXPECT_EQ(host.arguments, (std::vector<const void*>{&c, &b, &a}));

    const char bytes[] = "{\\rtf1}";
    std::uint16_t written = 0;
    host.status = 0;
    // The 7 counts the characters of the text without its terminating zero.
    EXPECT_EQ(job->outputCallback(job->context, 0, 7, &written, bytes), 0u);
    EXPECT_EQ(written, 7);
    // The data pointer is the exporter's own: output reaches the host without being copied. The
    // reserved 0 is noted as null.
    EXPECT_EQ(host.arguments, (std::vector<const void*>{nullptr, bytes}));
    EXPECT_EQ(job->callback88(job->context, 1, 2, 3), 0u);
    // 1 + 2 + 3 = 6.
    EXPECT_EQ(host.arguments[0], reinterpret_cast<const void*>(6));

    auto* wide40 = wideOf<void>(RecordId::HostRecord40a, &narrow40);
    EXPECT_EQ(job->callback120(job->context, wide40, &a), 0u);
    // The adapter was given the wide record and finds the narrow one through the back pointer.
    EXPECT_EQ(host.arguments, (std::vector<const void*>{&narrow40, &a}));
    EXPECT_EQ(job->callback104(job->context, wideOf<QPEHostRecord64c>(RecordId::HostRecord64c, &narrow64c), &b), 0u);
    EXPECT_EQ(host.arguments, (std::vector<const void*>{&narrow64c, &b}));
    EXPECT_EQ(job->callback144(job->context, wideOf<QPEHostRecord96>(RecordId::HostRecord96, &narrow96), &c), 0u);
    EXPECT_EQ(host.arguments, (std::vector<const void*>{&narrow96, &c}));
    EXPECT_EQ(host.called, (std::vector<std::size_t>{32, 200, 80, 88, 120, 104, 144}));
}

TEST_F(AdapterTest, ResultsOfTheHostComeBackWide)
{
    auto* wide40 = wideOf<void>(RecordId::HostRecord40a, &narrow40);
    auto* wide144 = wideOf<void>(RecordId::HostRecord144a, &narrow144);
    auto* wide72b = wideOf<QPEHostRecord72b>(RecordId::HostRecord72b, &narrow72b);

    QPEHostRecord120a* record120a = nullptr;
    EXPECT_EQ(job->callback112(job->context, wide40, &record120a), 0u);
    ASSERT_NE(record120a, nullptr);
    EXPECT_EQ(text(record120a->text8), L"result");
    EXPECT_EQ(host.arguments[0], &narrow40);

    // The next entry yields the same type, so a pointer left from the last call would hide a
    // missing result.
    record120a = nullptr;
    int hostValue = 0;
    EXPECT_EQ(job->callback128(job->context, wide40, wide72b, 1, &hostValue, &record120a), 0u);
    ASSERT_NE(record120a, nullptr);
    // The source has no element record, so the argument goes through as a bare address.
    EXPECT_EQ(host.arguments, (std::vector<const void*>{&narrow40, &narrow72b, &hostValue}));

    // The entries at 136 and 272 have one signature and one kind of result, so both run through
    // the same checks.
    for (const QPEJobGet104Callback entry : {job->callback136, job->callback272}) {
        QPEHostRecord104* record104 = nullptr;
        EXPECT_EQ(entry(job->context, wide144, &record104), 0u);
        ASSERT_NE(record104, nullptr);
        EXPECT_EQ(record104->structSize, 104);
        EXPECT_EQ(host.arguments[0], &narrow144);
    }
    for (const QPEJobGet144bCallback entry : {job->callback152, job->callback216}) {
        QPEHostRecord144b* record144b = nullptr;
        EXPECT_EQ(entry(job->context, wide144, &record144b), 0u);
        ASSERT_NE(record144b, nullptr);
        // The host put the text at 96 of its narrow record; it has to arrive at 128 of the wide
        // one.
        EXPECT_EQ(text(record144b->text128), L"result");
        destroyRecord(RecordId::HostRecord144b, record144b); // handed over, not kept by the bridge
    }

    QPEHostRecord120b* record120b = nullptr;
    EXPECT_EQ(
        job->callback160(job->context, wideOf<QPEHostRecord120b>(RecordId::HostRecord120b, &narrow120b), &record120b),
        0u);
    ASSERT_NE(record120b, nullptr);
    EXPECT_EQ(text(record120b->text112), L"result");
    EXPECT_EQ(host.arguments[0], &narrow120b);
    // Like the two results before it, this record is handed to the caller. The others in this test
    // stay with the bridge and must not be destroyed here.
    destroyRecord(RecordId::HostRecord120b, record120b);

    // The two entries differ only in the extra last argument of the one at 232.
    for (int i = 0; i < 2; ++i) {
        QPEHostRecord72b* record72b = nullptr;
        const std::uint32_t status = i == 0 ? job->callback168(job->context, wide72b, 1, &record72b)
                                            : job->callback232(job->context, wide72b, 1, &record72b, 2);
        EXPECT_EQ(status, 0u);
        ASSERT_NE(record72b, nullptr);
        ASSERT_NE(record72b->record16, nullptr);
        // The inner record was converted along with the outer one, its text included.
        EXPECT_EQ(text(record72b->record16->text24), L"result");
        EXPECT_EQ(host.arguments[0], &narrow72b);
    }

    QPEHostRecord216* record216 = nullptr;
    EXPECT_EQ(job->callback176(job->context, wideOf<QPEHostRecord216>(RecordId::HostRecord216, &narrow216), &record216),
              0u);
    ASSERT_NE(record216, nullptr);
    EXPECT_EQ(text(record216->text24), L"result");
    EXPECT_EQ(host.arguments[0], &narrow216);

    QPEHostRecord136* record136 = nullptr;
    EXPECT_EQ(job->callback184(job->context, wideOf<QPEHostRecord136>(RecordId::HostRecord136, &narrow136), &record136),
              0u);
    ASSERT_NE(record136, nullptr);
    EXPECT_EQ(text(record136->text128), L"result");

    QPEHostRecord40b* record40b = nullptr;
    EXPECT_EQ(job->callback256(job->context, wide40, &record40b), 0u);
    ASSERT_NE(record40b, nullptr);
    EXPECT_EQ(host.arguments[0], &narrow40);

    // Each of the twelve entries called the host once, in the order used above.
    EXPECT_EQ(host.called, (std::vector<std::size_t>{112, 128, 136, 272, 152, 216, 160, 168, 232, 176, 184, 256}));
}

// The function that was in place before the patch; watchingFree passes its blocks on to it.
void (*runtimeFree)(void*) = nullptr;

void watchingFree(void* block)
{
    // The null check matters: resultOf216 starts as null, and freeing a null pointer would
    // otherwise count as the release.
    if (block && block == resultOf216.load())
        resultOf216Freed = true;
    runtimeFree(block);
}

TEST_F(AdapterTest, TheHostsResultOfEntry216IsReleasedWithTheRuntimesFree)
{
    // Redirects the program's import of free for as long as the patch lives, so a release through
    // any other allocator would go unseen and fail the test.
    const test::ImportPatch patch(GetModuleHandleW(nullptr), "msvcrt.dll", "free",
                                  reinterpret_cast<void*>(&watchingFree));
    runtimeFree = reinterpret_cast<void (*)(void*)>(patch.original());
    QPEHostRecord144b* record = nullptr;
    ASSERT_EQ(job->callback216(job->context, wideOf<void>(RecordId::HostRecord144a, &narrow144), &record), 0u);
    // The release has happened by the time the adapter returns.
    EXPECT_TRUE(resultOf216Freed.load());
    ASSERT_NE(record, nullptr);
    // The wide record stands on its own and can be read after the narrow one is gone.
    EXPECT_EQ(text(record->text128), L"result");
    destroyRecord(RecordId::HostRecord144b, record);
}

TEST_F(AdapterTest, ACachedResultIsReleasedWhenTheNextOneComesAndWhenTheBridgeEnds)
{
    auto* wide40 = wideOf<void>(RecordId::HostRecord40a, &narrow40);
    auto* wide144 = wideOf<void>(RecordId::HostRecord144a, &narrow144);
    auto* wide72b = wideOf<QPEHostRecord72b>(RecordId::HostRecord72b, &narrow72b);
    auto* wide216 = wideOf<QPEHostRecord216>(RecordId::HostRecord216, &narrow216);
    auto* wide136 = wideOf<QPEHostRecord136>(RecordId::HostRecord136, &narrow136);
    // What the host's side records of the calls is not the bridge's.
    host.called.reserve(64);
    // Ten entries called twice make 20 calls of at most three arguments, so neither list has to
    // grow and disturb the count of live blocks.
    host.arguments.reserve(8);

    // The wide sources exist already, so what is added from here on belongs to the inner scope.
    const std::int64_t before = test::liveAllocations();
    {
        // A bridge of its own, so that its end can be observed while the fixture goes on.
        a2wConverter own;
        const std::unique_ptr<QPEJobInfo> ownJob = own.buildWideJobInfo(&hostJob);
        QPEJobInfo* j = ownJob.get();
        void* result = nullptr;
        // Ten entries with seven kinds of result: 112 and 128 share one, as do 136 and 272, and
        // 168 and 232. The entries at 152, 160 and 216 are left out because their results go to
        // the caller.
        const std::function<std::uint32_t()> cached[] = {
            [&] { return j->callback112(j->context, wide40, reinterpret_cast<QPEHostRecord120a**>(&result)); },
            [&] {
                return j->callback128(j->context, wide40, wide72b, 0, nullptr,
                                      reinterpret_cast<QPEHostRecord120a**>(&result));
            },
            [&] { return j->callback136(j->context, wide144, reinterpret_cast<QPEHostRecord104**>(&result)); },
            [&] { return j->callback272(j->context, wide144, reinterpret_cast<QPEHostRecord104**>(&result)); },
            [&] { return j->callback168(j->context, wide72b, 0, reinterpret_cast<QPEHostRecord72b**>(&result)); },
            [&] { return j->callback232(j->context, wide72b, 0, reinterpret_cast<QPEHostRecord72b**>(&result), 0); },
            [&] { return j->callback176(j->context, wide216, reinterpret_cast<QPEHostRecord216**>(&result)); },
            [&] { return j->callback184(j->context, wide136, reinterpret_cast<QPEHostRecord136**>(&result)); },
            [&] { return j->callback256(j->context, wide40, reinterpret_cast<QPEHostRecord40b**>(&result)); },
            [&] {
                return j->callback264(j->context, wide40,
                                      const_cast<const wchar_t**>(reinterpret_cast<wchar_t**>(&result)));
            },
        };
        for (std::size_t i = 0; i < std::size(cached); ++i) {
            ASSERT_EQ(cached[i](), 0u) << i;
            ASSERT_NE(result, nullptr) << i;
            // Taken after the first call, with its result held. The second call adds one of the
            // same size and must drop the old one to stay level.
            const std::int64_t held = test::liveAllocations();
            ASSERT_EQ(cached[i](), 0u) << i;
            EXPECT_EQ(test::liveAllocations(), held) << "the result of call " << i << " replaces the one before";
        }
        // The wide job is alive as well, so the count exceeds the seven results.
        EXPECT_GT(test::liveAllocations(), before + 7) << "seven kinds of result are held";
    }
    EXPECT_EQ(test::liveAllocations(), before) << "what the bridge holds goes with it";
}

TEST_F(AdapterTest, AFailingHostLeavesTheResultNull)
{
    auto* wide40 = wideOf<void>(RecordId::HostRecord40a, &narrow40);
    host.status = 4;
    // Starts as an address that is not null, so the null below can only come from the adapter. The
    // host did store a record before it returned 4.
    QPEHostRecord120a* record = reinterpret_cast<QPEHostRecord120a*>(&host);
    EXPECT_EQ(job->callback112(job->context, wide40, &record), 4u);
    EXPECT_EQ(record, nullptr);
}

TEST_F(AdapterTest, AResultThatCannotBeConvertedIsAFailure)
{
    // In the Japanese code page a lead byte needs a second byte.
    const LCID before = GetThreadLocale();
    ASSERT_TRUE(SetThreadLocale(MAKELCID(MAKELANGID(LANG_JAPANESE, SUBLANG_DEFAULT), SORT_DEFAULT)));
    struct Restore
    {
        LCID locale;
        // Puts the locale back on every way out, a failed assertion included; later tests on this
        // thread convert with it too.
        ~Restore() { SetThreadLocale(locale); }
    } restore{before};
    char invalid[] = "\x81";
    // Makes sure that the system itself refuses this text, so the failure below has the intended
    // cause.
    ASSERT_EQ(MultiByteToWideChar(CP_THREAD_ACP, MB_ERR_INVALID_CHARS, invalid, -1, nullptr, 0), 0);
    // The bad text sits in the inner record, and it has to fail the conversion of the outer one as
    // well.
    host.record40d.text24 = invalid;
    QPEHostRecord72b* record = nullptr;
    auto* wide72b = wideOf<QPEHostRecord72b>(RecordId::HostRecord72b, &narrow72b);
    // The host answered 0, so this 2 is the bridge's own.
    EXPECT_EQ(job->callback168(job->context, wide72b, 0, &record), 2u);
    EXPECT_EQ(record, nullptr);
}

TEST_F(AdapterTest, AnArgumentOfATextElementGoesToTheHostAsANarrowText)
{
    auto element = sized<QPEHostRecord56aA>();
    element.value40 = 11;
    narrow40.record32 = &element;
    auto* wide40 = wideOf<void>(RecordId::HostRecord40a, &narrow40);
    wchar_t value[] = L"Summe";
    host.argumentIsText = true;
    QPEHostRecord120a* record = nullptr;
    EXPECT_EQ(job->callback128(job->context, wide40, nullptr, 0, value, &record), 0u);
    // The host read the argument as char text, which works only if the adapter converted the wide
    // string before the call.
    EXPECT_EQ(host.textArgument, "Summe");

    // A record list holds host bytes where the element record holds its element: they are no pointer to follow.
    auto list = sized<QPEHostRecord40bA>();
    // Bytes of 0xEE form an address that cannot be read, so an adapter that followed them would
    // crash here.
    std::memset(list.hostData32, 0xEE, sizeof list.hostData32);
    auto* wide40b = wideOf<void>(RecordId::HostRecord40b, &list);
    host.argumentIsText = false;
    EXPECT_EQ(job->callback128(job->context, wide40b, nullptr, 0, value, &record), 0u);
    // The very pointer that was passed in, with no conversion.
    EXPECT_EQ(host.arguments[2], value);
}

TEST_F(AdapterTest, TheNestingEntriesSetTheNestedJobForTheHost)
{
    auto* wide40 = wideOf<void>(RecordId::HostRecord40a, &narrow40);
    const auto inner = reinterpret_cast<QPEExportHandle>(0x3000);
    EXPECT_EQ(job->callback192(job->context, wide40, inner), 0u);
    EXPECT_TRUE(host.nestedDuringCall);
    // In place of the inner wide handle the host receives the bridge's address, which is its own
    // narrow handle.
    EXPECT_EQ(host.arguments, (std::vector<const void*>{&narrow40, &bridge}));
    EXPECT_TRUE(bridge.nested());
    EXPECT_EQ(bridge.wideHandle(), inner);
    // No job was started here whose end would take the nesting off, so the test does it before the
    // next case.
    bridge.setNested(false);

    host.status = 1;
    EXPECT_EQ(job->callback192(job->context, wide40, inner), 1u);
    // The adapter sets the nesting before it calls the host, so it has to take it back when the
    // host fails.
    EXPECT_FALSE(bridge.nested());

    host.status = 0;
    const wchar_t* result = nullptr;
    EXPECT_EQ(job->callback264(job->context, wide40, &result), 0u);
    EXPECT_TRUE(host.nestedDuringCall);
    // Unlike the entry at 192, this one nests only for the length of the call, even when it
    // succeeds.
    EXPECT_FALSE(bridge.nested());
    EXPECT_EQ(text(result), L"result");
}

TEST_F(AdapterTest, AHostWithoutTheCallbackIsNotCalled)
{
    hostJob.callback112 = nullptr;
    // Replaces the fixture's wide job and releases the old one. The member job still points there,
    // so this test goes through wideJob.
    wideJob = bridge.buildWideJobInfo(&hostJob);
    QPEHostRecord120a* record = nullptr;
    // The wide entry exists even without a host callback and answers 7 itself, with the result set
    // to null.
    EXPECT_EQ(wideJob->callback112(wideJob->context, nullptr, &record), 7u);
    EXPECT_EQ(record, nullptr);
}

} // namespace
} // namespace qpe
