// Seeded mutations of what a host or a page model hands the module: options text, the sizes of the host's records,
// bitmaps and metafiles. Each input ends right before a page the process may not touch, so a read past its end stops
// the program. Every input must end with a status; a document the module calls whole must be whole.
//
// The run is short by default; QPE_MUTATION_INPUTS sets the number of inputs and QPE_MUTATION_SEED the first seed
// (input i uses seed + i, and the seed picks the kind of input, so one seed repeats one input). The long run spreads a
// million inputs over programs side by side: tests/system/long-mutation-run.sh build/checked 1000000

#include "module_driver.h"
#include "mutation_support.h"
#include "rtf_reader.h"

#include <gtest/gtest.h>

#include <oleauto.h>

#include <array>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace qpe::test {
namespace {

// The bytes of the first picture of a type in the fixture page (written compactly: "type":"dib","data":"...").
std::string FixturePicture(const std::string& type)
{
    const auto& page = EveryKindPages()[0];
    const std::string key = "\"type\":\"" + type + "\",\"data\":\"";
    const auto start = page.find(key);
    if (start == std::string::npos)
        throw std::runtime_error("the fixture has no " + type + " picture");
    const auto from = start + key.size();
    return FromBase64(page.substr(from, page.find('"', from) - from));
}

std::string PictureSeedPage(const std::string& type, const std::string& bytes)
{
    return R"({"areas":[{"kind":"body","rect":[0,0,12240,15840],"objects":[)"
           R"({"kind":"field","rect":[720,720,4000,300],"runs":["Seed"]},)"
           R"({"kind":"picture","rect":[720,1440,1440,720],"type":")" +
           type + R"(","data":")" + Base64(bytes) + R"("}]}]})";
}

// ---- mutations --------------------------------------------------------------------------------------------------

class Mutator
{
public:
    explicit Mutator(std::uint64_t seed) : random_(seed) {}

    std::uint32_t below(std::uint32_t n)
    {
        return n ? std::uniform_int_distribution<std::uint32_t>(0, n - 1)(random_) : 0;
    }

    // One to four edits; positions favour the first bytes, where headers stand.
    std::string mutate(std::string bytes)
    {
        const auto edits = 1 + below(4);
        for (std::uint32_t e = 0; e < edits; ++e) {
            const auto size = static_cast<std::uint32_t>(bytes.size());
            const auto at = below(2) ? below(std::min<std::uint32_t>(size, 128)) : below(size);
            switch (below(6)) {
            case 0:
                if (size)
                    bytes[at] = static_cast<char>(bytes[at] ^ (1 << below(8)));
                break;
            case 1:
                if (size) {
                    static constexpr std::array<std::uint8_t, 6> kBytes{0x00, 0xFF, 0x7F, 0x80, 0x01, 0xFE};
                    bytes[at] = static_cast<char>(kBytes[below(kBytes.size())]);
                }
                break;
            case 2:
                if (size >= 4) {
                    static constexpr std::array<std::uint32_t, 8> kWords{0,          1,          0xFFFFFFFF, 0x7FFFFFFF,
                                                                         0x80000000, 0x0000FFFF, 0x10000,    40};
                    const auto word = kWords[below(kWords.size())];
                    const auto place = std::min(at, size - 4) & ~1u;
                    for (int b = 0; b < 4; ++b)
                        bytes[place + b] = static_cast<char>(word >> (8 * b));
                }
                break;
            case 3:
                bytes.resize(below(size + 1));
                break;
            case 4:
                bytes.insert(std::min<std::size_t>(at, bytes.size()), 1 + below(16), static_cast<char>(below(256)));
                break;
            default:
                if (size)
                    bytes.erase(at, 1 + below(std::min<std::uint32_t>(16, size - at)));
                break;
            }
        }
        return bytes;
    }

private:
    std::mt19937_64 random_;
};

// ---- the inputs -------------------------------------------------------------------------------------------------

constexpr std::uint32_t kHostVersion = 0x0900;

struct Exports
{
    PFN_QPEStringToOptions stringToOptions;
    PFN_QPEFreeFormatOptionsW freeOptions;
    PFN_QPEInitExportFormatW initFormat;
    PFN_QPETermExportFormatW termFormat;
    PFN_QPEStartJobW startJob;
    PFN_QPEEndJobW endJob;
    PFN_QPEProcessMemPageW processMemPage;
};

class MutationTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const auto& module = ExportModule::get();
        exports_ = {module.find<PFN_QPEStringToOptions>("QPEStringToOptions"),
                    module.find<PFN_QPEFreeFormatOptionsW>("QPEFreeFormatOptionsW"),
                    module.find<PFN_QPEInitExportFormatW>("QPEInitExportFormatW"),
                    module.find<PFN_QPETermExportFormatW>("QPETermExportFormatW"),
                    module.find<PFN_QPEStartJobW>("QPEStartJobW"),
                    module.find<PFN_QPEEndJobW>("QPEEndJobW"),
                    module.find<PFN_QPEProcessMemPageW>("QPEProcessMemPageW")};
        for (const char* type : {"dib", "jpeg", "emf", "wmf"})
            pictures_.emplace_back(type, FixturePicture(type));
    }

    // Options text read on its own and as the option string of a format's initialisation.
    void optionsText(Mutator& mutator)
    {
        static const std::array<std::string, 3> kSeeds = {"ExportPageBreaks=true\nRemoveHyperlink=false\n",
                                                          "RemoveHyperlink=true", "Name\\=x=va\\\\lue\\n\n"};
        std::string text = mutator.mutate(kSeeds[mutator.below(kSeeds.size())]);
        const GuardedCopy guarded(text.c_str(), text.size() + 1);
        const auto* given = reinterpret_cast<const char*>(guarded.data());
        void* options = nullptr;
        exports_.stringToOptions(mutator.below(3), given, &options);
        exports_.freeOptions(1, options);

        QPEFormatInitInfo init{};
        init.structSize = sizeof init;
        init.hasOptionString = 1;
        init.optionString = const_cast<char*>(given);
        runJob(init, kEditable, nullptr, nullptr);
    }

    // Records whose size field claims anything from nothing to more than the layout, holding exactly that many bytes.
    void recordSizes(Mutator& mutator)
    {
        const auto claimed = [&](std::size_t full) {
            switch (mutator.below(3)) {
            case 0:
                return static_cast<std::size_t>(mutator.below(static_cast<std::uint32_t>(full + 64)));
            case 1:
                return full - mutator.below(9);
            default:
                return static_cast<std::size_t>(mutator.below(64)) * 8;
            }
        };
        static wchar_t title[] = L"Mutated sizes";
        QPEFormatInitInfo init{};
        init.documentTitle = title;
        const auto initSize = claimed(sizeof init);
        std::string initBytes(std::max(initSize, sizeof init), '\0');
        std::memcpy(initBytes.data(), &init, sizeof init);
        const auto size16 = static_cast<std::uint16_t>(initSize);
        std::memcpy(initBytes.data(), &size16, sizeof size16);
        // A host's record starts aligned, so the guard lies at most 7 bytes past the size claimed.
        const auto aligned = [](std::size_t size) { return (std::max<std::size_t>(size, 2) + 7) / 8 * 8; };
        initBytes.resize(aligned(initSize), '\0');
        const GuardedCopy guardedInit(initBytes.data(), initBytes.size());

        QPEJobInfo job{};
        CapturingJob output;
        job.context = output.info()->context;
        job.outputCallback = output.info()->outputCallback;
        const auto jobSize = claimed(sizeof job);
        std::string jobBytes(std::max(jobSize, sizeof job), '\0');
        std::memcpy(jobBytes.data(), &job, sizeof job);
        const auto jobSize16 = static_cast<std::uint16_t>(jobSize);
        std::memcpy(jobBytes.data(), &jobSize16, sizeof jobSize16);
        jobBytes.resize(aligned(jobSize), '\0');
        const GuardedCopy guardedJob(jobBytes.data(), jobBytes.size());

        // The options record of either format is 24 bytes: its contents are mutated instead.
        std::string options(sizeof(QPEFormatOptions), '\0');
        options[0] = 1;
        options = mutator.mutate(options);
        options.resize(sizeof(QPEFormatOptions), '\0');
        const GuardedCopy guardedOptions(options.data(), options.size());

        runJob(*reinterpret_cast<const QPEFormatInitInfo*>(guardedInit.data()),
               static_cast<std::int32_t>(mutator.below(2)), guardedOptions.data(),
               reinterpret_cast<const QPEJobInfo*>(guardedJob.data()));
    }

    // Every job is given an options record: without one a format shows its options dialog, which waits for a user.
    static constexpr QPEFormatOptions kAllPages{1};

    // A page whose one picture is a mutated bitmap or metafile, in either format.
    void picture(Mutator& mutator, bool metafile)
    {
        const auto& [type, bytes] = pictures_[(metafile ? 2 : 0) + mutator.below(2)];
        // Wine's GDI plays whatever a metafile's records say and stops the process on many a mutated one, both in
        // the stand-in modeller and in the module; what the module itself must stand is a chain of records whose
        // sizes and length do not fit, so those are what is mutated in metafiles.
        const auto mutated = metafile ? mutateRecordSizes(mutator, type, bytes) : mutator.mutate(bytes);
        const auto page = PictureSeedPage(type, mutated);
        QPEFormatInitInfo init{};
        init.structSize = sizeof init;
        CapturingJob output;
        const auto status = runJob(init, static_cast<std::int32_t>(mutator.below(2)), &kAllPages, output.info(), &page);
        if (status == 0) {
            EXPECT_NO_THROW(ParseRtf(output.bytes)) << type;
        }
    }

    // Sets the size words of some records of an enhanced (32-bit size in bytes at 4) or a Windows metafile (32-bit
    // size in words at 0, after an 18-byte header) to odd values, and cuts or lengthens the whole.
    static std::string mutateRecordSizes(Mutator& mutator, const std::string& type, std::string bytes)
    {
        const bool enhanced = type == "emf";
        std::vector<std::size_t> sizeWords;
        for (std::size_t at = enhanced ? 0 : 18; at + 8 <= bytes.size();) {
            std::uint32_t size = 0;
            std::memcpy(&size, bytes.data() + at + (enhanced ? 4 : 0), sizeof size);
            sizeWords.push_back(at + (enhanced ? 4 : 0));
            const std::size_t length = enhanced ? size : std::size_t{size} * 2;
            if (length == 0)
                break;
            at += length;
        }
        static constexpr std::array<std::uint32_t, 9> kSizes{0, 1, 2, 3, 4, 6, 0x7FFFFFFF, 0xFFFFFFFF, 0x10000};
        const auto edits = 1 + mutator.below(3);
        for (std::uint32_t e = 0; e < edits && !sizeWords.empty(); ++e) {
            const auto at = sizeWords[mutator.below(static_cast<std::uint32_t>(sizeWords.size()))];
            std::uint32_t size = 0;
            std::memcpy(&size, bytes.data() + at, sizeof size);
            size = mutator.below(2) ? kSizes[mutator.below(kSizes.size())] : size + mutator.below(9) - 4;
            std::memcpy(bytes.data() + at, &size, sizeof size);
        }
        if (mutator.below(2))
            bytes.resize(mutator.below(static_cast<std::uint32_t>(bytes.size() + 32)), '\0');
        return bytes;
    }

    // A job of one page; the first status that is not 0, else 0.
    std::uint32_t runJob(const QPEFormatInitInfo& init, std::int32_t format, const void* options, const QPEJobInfo* job,
                         const std::string* page = nullptr)
    {
        static const std::string kPlainPage =
            R"({"areas":[{"objects":[{"kind":"field","rect":[720,720,4000,300],"runs":["Plain"]}]}]})";
        QPEExportHandle handle = nullptr;
        QPEFileTypeList* fileTypes = nullptr;
        std::uint32_t status = exports_.initFormat(nullptr, &init, format, options, &handle, &fileTypes);
        if (status != 0 || !handle)
            return status ? status : 5;
        CapturingJob ownOutput;
        const QPEJobInfo* jobInfo = job ? job : ownOutput.info();
        status = exports_.startJob(handle, jobInfo);
        if (status == 0) {
            const auto& bytes = page ? *page : kPlainPage;
            status = exports_.processMemPage(handle, 1, 1, bytes.data(), static_cast<std::uint32_t>(bytes.size()));
            const auto ended = exports_.endJob(handle);
            status = status ? status : ended;
        }
        exports_.termFormat(handle, 0);
        return status;
    }

    Exports exports_{};
    std::vector<std::pair<std::string, std::string>> pictures_;
};

TEST_F(MutationTest, EveryInputEndsWithAStatus)
{
    const auto inputs = EnvironmentNumber("QPE_MUTATION_INPUTS", 800);
    const auto firstSeed = EnvironmentNumber("QPE_MUTATION_SEED", 1);
    const GuardedPictureBytes guardedPictures(ExportModule::get().handle());
    Watchdog watchdog;
    for (std::uint64_t i = 0; i < inputs; ++i) {
        const auto seed = firstSeed + i;
        watchdog.progress = seed;
        Mutator mutator(seed);
        SCOPED_TRACE("seed " + std::to_string(seed));
        // The kind of input follows from the seed, so that one seed repeats one input.
        switch (seed % 4) {
        case 0:
            optionsText(mutator);
            break;
        case 1:
            recordSizes(mutator);
            break;
        default:
            picture(mutator, seed % 4 == 3);
            break;
        }
        if (HasFailure())
            break;
        if (inputs >= 10000 && (i + 1) % 10000 == 0)
            std::printf("%llu inputs\n", static_cast<unsigned long long>(i + 1));
    }
}

} // namespace
} // namespace qpe::test
