// The bridge over wide exports found by name: here those of the test program, which record what reaches them.

#include "fake_wide_module.h"
#include "guarded_memory.h"
#include "test_heap.h"

#include "export/narrow/converter.h"

#include <cstring>
#include <gtest/gtest.h>
#include <string>

namespace qpe {
namespace {

using test::fakeModule;

// Opens narrow handles over the test program's own exports. The handle kept in the fixture is
// released in TearDown; a test that opens a second one releases it itself.
class BridgeTest : public ::testing::Test
{
protected:
    // A status, callback or job list set by one test must not reach the next.
    void SetUp() override { fakeModule() = {}; }
    void TearDown() override
    {
        if (handle)
            ReleaseNarrowHandle(handle, 0);
    }

    std::uint32_t open(const QPEFormatInitInfoA* init, QPEExportHandle& into, std::uint32_t formatIndex = 0)
    {
        return CreateNarrowHandle(GetModuleHandleW(nullptr), nullptr, init, formatIndex, nullptr, &into, &fileTypes);
    }
    // A narrow handle is the address of its bridge object, so tests can call the object directly.
    // Call this only after open has succeeded, since a null handle gives no object.
    a2wConverter& bridge() { return *reinterpret_cast<a2wConverter*>(handle); }

    QPEFormatInitInfoA init = [] {
        QPEFormatInitInfoA record{};
        record.structSize = sizeof record;
        return record;
    }();
    QPEExportHandle handle = nullptr;
    QPEFileTypeListA* fileTypes = nullptr;
};

TEST_F(BridgeTest, EveryHandleInitialisesTheModuleOnceWithItsOwnVersion)
{
    QPEExportHandle second = nullptr;
    ASSERT_EQ(open(&init, handle), 0u);
    ASSERT_EQ(open(&init, second), 0u);
    // Opening does not share an initialisation: two handles make two, and releasing one leaves
    // one.
    EXPECT_EQ(fakeModule().initialisations, 2);
    EXPECT_EQ(fakeModule().announcedVersion, kBridgeHostVersion);
    EXPECT_EQ(ReleaseNarrowHandle(second, 0), 0u);
    EXPECT_EQ(fakeModule().initialisations, 1);
    // The release passed on the wide handle, not the narrow one the host holds.
    EXPECT_EQ(fakeModule().handles.back(), fakeModule().handleToGive);
}

TEST_F(BridgeTest, AFailedInitialisationLeavesNoHandleAndGivesTheInitialisationBack)
{
    fakeModule().initStatus = 6;
    // The wide status comes back as it is, and the count of zero below shows that the
    // initialisation made before the failure was undone.
    EXPECT_EQ(open(&init, handle), 6u);
    EXPECT_EQ(handle, nullptr);
    EXPECT_EQ(fakeModule().initialisations, 0);

    fakeModule().initStatus = 0;
    EXPECT_EQ(open(nullptr, handle), 5u) << "a null record reaches the wide export as null";
    EXPECT_EQ(fakeModule().initInfo, nullptr);
    EXPECT_EQ(fakeModule().initialisations, 0);

    a2wConverter withoutModule;
    EXPECT_EQ(withoutModule.loadEntryPoints(nullptr, kBridgeHostVersion), Status::notAvailable);
    a2wConverter elsewhere;
    // kernel32.dll is loaded in every Windows process but has none of the wide exports, so this is
    // the case of a module that exists and does not fit.
    EXPECT_EQ(elsewhere.loadEntryPoints(GetModuleHandleW(L"kernel32.dll"), kBridgeHostVersion), Status::notAvailable);
}

TEST_F(BridgeTest, TheWideFormatGetsTheConvertedRecordAndTheHostNarrowFileTypes)
{
    char title[] = "Quarterly report";
    init.documentTitle = title;
    wchar_t pattern[] = L"*.rtf";
    QPEFileType entry{};
    entry.structSize = sizeof entry;
    entry.filterPattern = pattern;
    QPEFileType* entries[] = {&entry};
    // One entry, so the narrow list must come back with a count of 1.
    QPEFileTypeList wideTypes{sizeof wideTypes, 1, {}, entries};
    fakeModule().fileTypes = &wideTypes;

    ASSERT_EQ(open(&init, handle, 1), 0u);
    ASSERT_NE(fakeModule().initInfo, nullptr);
    EXPECT_EQ(std::wstring(fakeModule().initInfo->documentTitle), L"Quarterly report");
    EXPECT_EQ(fakeModule().formatIndex, 1);
    ASSERT_NE(fileTypes, nullptr);
    ASSERT_EQ(fileTypes->count, 1);
    // The file types travel against the record: the module supplies them wide and the host
    // receives them narrow.
    EXPECT_STREQ(fileTypes->fileTypes[0]->filterPattern, "*.rtf");
}

TEST_F(BridgeTest, PerHandleCallsReachTheWideHandle)
{
    ASSERT_EQ(open(&init, handle), 0u);
    std::uint32_t first = 0, last = 0, needed = 0;
    void* options = nullptr;
    std::uint16_t size = 0;
    EXPECT_EQ(bridge().processRecord(1, 2), 0u);
    EXPECT_EQ(bridge().getPageN(), 12);
    EXPECT_EQ(bridge().pageNeeded(3, &needed), 0u);
    EXPECT_EQ(bridge().getNPageRanges(), 1);
    EXPECT_EQ(bridge().getNthPageRange(0, &first, &last), 0u);
    EXPECT_EQ(bridge().processMemPage(1, 1, "", 0), 0u);
    EXPECT_EQ(bridge().encodeFormatOptions(&options, &size), 0u);
    EXPECT_EQ(bridge().decodeFormatOptions(&options), 0u);
    EXPECT_EQ(bridge().endJob(), 0u);
    // The nine calls above leave nine entries, so each was passed on once and opening the handle
    // added none.
    ASSERT_EQ(fakeModule().handles.size(), 9u);
    for (const QPEExportHandle wide : fakeModule().handles)
        EXPECT_EQ(wide, fakeModule().handleToGive);
}

TEST_F(BridgeTest, APagePathArrivesInUtf16AndTheErrorTextGoesBackNarrow)
{
    ASSERT_EQ(open(&init, handle), 0u);
    // The path has letters beyond ASCII, so a conversion with a different code page can show up.
    const std::wstring path = L"C:\\Berichte\\\u00C4rger \u00FCber \u00DF.epf";
    char narrowPath[MAX_PATH] = {};
    // The narrow form is made with the code page of the thread, and the exporter must see the
    // original UTF-16 text again.
    ASSERT_NE(WideCharToMultiByte(CP_THREAD_ACP, 0, path.c_str(), -1, narrowPath, MAX_PATH, nullptr, nullptr), 0);
    EXPECT_EQ(bridge().processPage(1, 0, narrowPath), 0u);
    EXPECT_EQ(fakeModule().pagePath, path);
    EXPECT_EQ(bridge().processPage(2, 1, nullptr), 0u);
    // A null path stays null and does not turn into an empty one.
    EXPECT_TRUE(fakeModule().pagePathWasNull);

    fakeModule().errorText = L"Die Seite konnte nicht gelesen werden";
    EXPECT_STREQ(bridge().errorText(), "Die Seite konnte nicht gelesen werden");
    fakeModule().errorText = nullptr;
    // The same holds on the way back: no error text is null, not "".
    EXPECT_EQ(bridge().errorText(), nullptr);
}

TEST_F(BridgeTest, AJobRecordIsRequiredAndItsCallbacksAreThoseItsSizeCovers)
{
    ASSERT_EQ(open(&init, handle), 0u);
    EXPECT_EQ(bridge().startJob(nullptr), 5u);
    // Nor is one that the process may not read as far as its size word says.
    const test::GuardedCopy nothing(nullptr, 0);
    EXPECT_EQ(bridge().startJob(reinterpret_cast<const QPEJobInfoA*>(nothing.data())), 5u);
    QPEJobInfoA whole{};
    whole.structSize = sizeof whole;
    // The size word still claims the whole record while only the first 104 bytes are there, so the
    // bridge has to check the full extent before it reads further.
    const test::GuardedCopy cut(&whole, 104);
    EXPECT_EQ(bridge().startJob(reinterpret_cast<const QPEJobInfoA*>(cut.data())), 5u);
    // The three refused records were stopped in the bridge; the wide export saw none of them.
    EXPECT_TRUE(fakeModule().jobs.empty());

    // A callback counts only if the record's size covers its whole 8-byte pointer. The one at 264
    // needs 264 + 8 = 272 bytes and the one at 272 needs 272 + 8 = 280, so 271 and 279 each fall
    // one byte short.
    const struct
    {
        std::uint16_t size;
        bool has264;
        bool has272;
    } cases[] = {{200, false, false}, {271, false, false}, {272, true, false},
                 {279, true, false},  {280, true, true},   {320, true, true}};
    // A made-up value that is only compared, to show that it passes through unchanged.
    const HDC deviceContext = reinterpret_cast<HDC>(0x1234);
    for (const auto& c : cases) {
        QPEJobInfoA job{};
        job.structSize = c.size;
        job.deviceContext = deviceContext;
        ASSERT_EQ(bridge().startJob(&job), 0u);
        const QPEJobInfo* wide = fakeModule().jobs.back();
        // The wide record has its full size whatever the narrow one had; callbacks that were not
        // covered are null in it.
        EXPECT_EQ(wide->structSize, 320);
        // The exporter's context is the bridge, through which the adapters find the host's own
        // context.
        EXPECT_EQ(wide->context, &bridge());
        EXPECT_EQ(wide->deviceContext, deviceContext);
        EXPECT_NE(wide->outputCallback, nullptr);
        EXPECT_EQ(wide->callback264 != nullptr, c.has264) << c.size;
        EXPECT_EQ(wide->callback272 != nullptr, c.has272) << c.size;
    }
}

TEST_F(BridgeTest, ASecondJobReleasesTheRecordOfTheFirst)
{
    ASSERT_EQ(open(&init, handle), 0u);
    QPEJobInfoA job{};
    job.structSize = sizeof job;
    ASSERT_EQ(bridge().startJob(&job), 0u);
    ASSERT_EQ(bridge().endJob(), 0u);
    // Taken after the first job has ended, when its record is still held. The second start builds
    // one record and drops one, so the count stays level.
    const std::int64_t afterFirst = test::liveAllocations();
    ASSERT_EQ(bridge().startJob(&job), 0u);
    EXPECT_EQ(test::liveAllocations(), afterFirst);
}

// A host that collects what its output callback receives.
struct OutputHost
{
    std::string bytes;

    // Takes all it is given and says so in written. The bytes land in whichever OutputHost the
    // context names, which lets the tests see whose context the bridge used.
    static std::uint32_t output(void* context, std::uint32_t, std::uint16_t length, std::uint16_t* written,
                                const void* data)
    {
        static_cast<OutputHost*>(context)->bytes.append(static_cast<const char*>(data), length);
        *written = length;
        return 0;
    }
    QPEJobInfoA job(std::uint16_t size = sizeof(QPEJobInfoA))
    {
        QPEJobInfoA record{};
        record.structSize = size;
        record.context = this;
        record.outputCallback = &OutputHost::output;
        return record;
    }
};

// Calls the output entry as an exporter does, with the context of the wide record. The length is
// cut to 16 bits, so texts must stay below 65536 bytes.
std::uint32_t writeThrough(const QPEJobInfo* wide, const char* text)
{
    std::uint16_t written = 0;
    return wide->outputCallback(wide->context, 0, static_cast<std::uint16_t>(std::strlen(text)), &written, text);
}

TEST_F(BridgeTest, AJobThatDoesNotStartLeavesTheExporterTheRecordItHas)
{
    ASSERT_EQ(open(&init, handle), 0u);
    OutputHost first, second;
    QPEJobInfoA firstJob = first.job();
    ASSERT_EQ(bridge().startJob(&firstJob), 0u);
    // The exporter keeps this pointer across the failed start below, so the record behind it must
    // stay alive.
    const QPEJobInfo* started = fakeModule().jobs.back();

    fakeModule().startStatus = 6;
    QPEJobInfoA secondJob = second.job();
    EXPECT_EQ(bridge().startJob(&secondJob), 6u);
    // The exporter still writes through the record of the job it has, which reaches that job's host.
    EXPECT_EQ(writeThrough(started, "kept"), 0u);
    EXPECT_EQ(first.bytes, "kept");
    EXPECT_EQ(second.bytes, "");

    fakeModule().startStatus = 0;
    const std::int64_t before = test::liveAllocations();
    ASSERT_EQ(bridge().startJob(&secondJob), 0u);
    EXPECT_EQ(test::liveAllocations(), before) << "the record of the earlier job goes once the new one started";
    EXPECT_EQ(writeThrough(fakeModule().jobs.back(), "new"), 0u);
    EXPECT_EQ(second.bytes, "new");
}

TEST_F(BridgeTest, AWholeJobRecordIsReadWhereTheHostKeepsIt)
{
    ASSERT_EQ(open(&init, handle), 0u);
    OutputHost first, second;
    QPEJobInfoA job = first.job();
    ASSERT_EQ(bridge().startJob(&job), 0u);
    const QPEJobInfo* wide = fakeModule().jobs.back();
    job.context = &second; // the host moves its output during the job
    EXPECT_EQ(writeThrough(wide, "moved"), 0u);
    EXPECT_EQ(second.bytes, "moved");
    EXPECT_EQ(first.bytes, "");

    // A record shorter than the bridge reads is read from the copy made when its job started.
    QPEJobInfoA older = first.job(200);
    // Size 200 is below what the bridge reads, so changing the context afterwards has no effect:
    // the text still goes to first.
    ASSERT_EQ(bridge().startJob(&older), 0u);
    older.context = &second;
    EXPECT_EQ(writeThrough(fakeModule().jobs.back(), "copied"), 0u);
    EXPECT_EQ(first.bytes, "copied");
}

TEST_F(BridgeTest, EndJobAnswersWithTheWideStatus)
{
    ASSERT_EQ(open(&init, handle), 0u);
    // All 32 bits are set, so a status narrowed on its way would not compare equal.
    fakeModule().endStatus = static_cast<std::uint32_t>(-1);
    EXPECT_EQ(bridge().endJob(), static_cast<std::uint32_t>(-1));
}

// The host's side of a nested job: from inside its callback at 192 it starts a job on the same narrow handle.
struct NestingHost
{
    a2wConverter* bridge = nullptr;
    QPEExportHandle narrowHandle = nullptr;
    const void* source = nullptr;
    std::uint32_t answer = 0;
    QPEJobInfoA innerJob{};

    // Notes what the bridge passed in, then either refuses with the chosen answer, before any job
    // is started, or starts the inner job and sends it one record. Both calls use the same bridge
    // as the outer job.
    static std::uint32_t nested(void* context, void* source40, QPEExportHandle handle)
    {
        auto& host = *static_cast<NestingHost*>(context);
        host.narrowHandle = handle;
        host.source = source40;
        if (host.answer != 0)
            return host.answer;
        host.innerJob.structSize = sizeof host.innerJob;
        if (host.bridge->startJob(&host.innerJob) != 0)
            return 1;
        return host.bridge->processRecord(7, 7);
    }
};

TEST_F(BridgeTest, CallsFromInsideTheNestingCallbackReachTheNestedJobUntilItEnds)
{
    ASSERT_EQ(open(&init, handle), 0u);
    NestingHost host;
    host.bridge = &bridge();
    QPEJobInfoA outerJob{};
    outerJob.structSize = sizeof outerJob;
    outerJob.context = &host;
    outerJob.callback192 = &NestingHost::nested;
    ASSERT_EQ(bridge().startJob(&outerJob), 0u);

    QPEHostRecord40aA narrow40{};
    narrow40.structSize = sizeof narrow40;
    // Converting the record gives the wide copy a way back to narrow40, which is how the host can
    // be handed its own record later.
    const RecordOwner source(convertRecord(RecordId::HostRecord40a, &narrow40), RecordRelease{RecordId::HostRecord40a});
    const auto inner = reinterpret_cast<QPEExportHandle>(0x2000);
    const QPEJobInfo* outerWide = fakeModule().jobs.back();
    fakeModule().duringPage = [&] { return outerWide->callback192(outerWide->context, source.get(), inner); };

    // Drops the entries recorded so far, so that the list below starts with the page call.
    fakeModule().handles.clear();
    ASSERT_EQ(bridge().processMemPage(1, 0, "", 0), 0u);
    EXPECT_EQ(host.narrowHandle, handle);
    EXPECT_EQ(host.source, &narrow40);
    // The page goes to the outer handle; the nested start and its record, made while that page is
    // still running, go to the inner one.
    const std::vector<QPEExportHandle> during = {fakeModule().handleToGive, inner, inner};
    EXPECT_EQ(fakeModule().handles, during);
    // The nested job has a record of its own. The outer one must survive, since its exporter is
    // still using it.
    EXPECT_NE(fakeModule().jobs.back(), outerWide);
    // A callback that succeeds leaves the nesting on after it returns; only the end of the nested
    // job takes it off.
    EXPECT_TRUE(bridge().nested());
    EXPECT_EQ(bridge().getPageN(), 12);
    EXPECT_EQ(fakeModule().handles.back(), inner);

    EXPECT_EQ(bridge().endJob(), 0u);
    // endJob itself still goes to the inner handle, and the nesting ends after that.
    EXPECT_EQ(fakeModule().handles.back(), inner);
    EXPECT_FALSE(bridge().nested());
    EXPECT_EQ(bridge().getPageN(), 12);
    EXPECT_EQ(fakeModule().handles.back(), fakeModule().handleToGive);

    host.answer = 4;
    // The host's 4 travels through the adapter and the module's page call back to the caller.
    EXPECT_EQ(bridge().processMemPage(2, 0, "", 0), 4u);
    EXPECT_FALSE(bridge().nested()) << "a failed nesting callback ends the nested job";
}

} // namespace
} // namespace qpe
