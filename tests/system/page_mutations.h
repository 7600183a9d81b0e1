#pragma once
// What the page mutation families share: a chooser of values seeded by the input, and jobs of the built module that
// take one page per input, in each format, and check each document they end. Each input ends right before a page
// the process may not touch; every input must end with a status, and a document that the module calls whole must be
// whole.
//
// QPE_MUTATION_INPUTS sets the number of inputs of each family and QPE_MUTATION_SEED the first seed; input i uses
// seed + i, and one seed repeats one input. A page input shares its job with the inputs around it; run it alone with
// QPE_MUTATION_INPUTS=1, and see it with QPE_MUTATION_SHOW=1. The long run of every family at the ends of the ranges:
// tests/system/long-mutation-run.sh build/checked 1000000 8 'EdgeMutation*'

#include "module_driver.h"
#include "mutation_support.h"

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <random>
#include <string>
#include <type_traits>

namespace qpe::test {

class Chooser
{
public:
    explicit Chooser(std::uint64_t seed) : random_(seed) {}

    std::uint32_t below(std::uint32_t n)
    {
        return n ? std::uniform_int_distribution<std::uint32_t>(0, n - 1)(random_) : 0;
    }
    bool oneIn(std::uint32_t n) { return below(n) == 0; }
    template <typename T, std::size_t N>
    T pick(const std::array<T, N>& values)
    {
        return values[below(N)];
    }
    std::int32_t between(std::int32_t low, std::int32_t high)
    {
        return std::uniform_int_distribution<std::int32_t>(low, high)(random_);
    }

private:
    std::mt19937_64 random_;
};

inline std::string Number(std::int64_t value)
{
    return std::to_string(value);
}

constexpr QPEFormatOptions kAllPages{1};

struct Exports
{
    PFN_QPEInitExportFormatW initFormat = nullptr;
    PFN_QPETermExportFormatW termFormat = nullptr;
    PFN_QPEStartJobW startJob = nullptr;
    PFN_QPEEndJobW endJob = nullptr;
    PFN_QPEProcessMemPageW processMemPage = nullptr;

    static Exports find();
};

// One job of one format that takes pages until it is full; ending it checks the document.
class PageJob
{
public:
    static constexpr std::uint32_t kPagesPerJob = 8;

    PageJob(const Exports& exports, std::int32_t format) : exports_(exports), format_(format) {}
    ~PageJob() { end(); }
    PageJob(const PageJob&) = delete;
    PageJob& operator=(const PageJob&) = delete;

    // The document title of the jobs that start from now on.
    void setTitle(std::wstring title) { nextTitle_ = std::move(title); }
    void page(const std::string& text);
    void end();

private:
    void start();

    const Exports& exports_;
    std::int32_t format_;
    // The exporter reads the init record, and the title it points to, until the handle is released.
    QPEFormatInitInfo init_{};
    std::wstring nextTitle_, title_;
    QPEExportHandle handle_ = nullptr;
    std::unique_ptr<CapturingJob> output_;
    std::uint32_t pages_ = 0;
};

// Runs one family of page inputs: the seed picks the format and the page. A page maker that also takes the job may
// set the title of the jobs it starts.
template <typename MakePage>
void RunPages(std::uint64_t defaultInputs, MakePage makePage)
{
    const auto inputs = EnvironmentNumber("QPE_MUTATION_INPUTS", defaultInputs);
    const auto firstSeed = EnvironmentNumber("QPE_MUTATION_SEED", 1);
    const auto exports = Exports::find();
    const GuardedPictureBytes guardedPictures(ExportModule::get().handle());
    Watchdog watchdog;
    PageJob exact(exports, kExact), editable(exports, kEditable);
    // QPE_MUTATION_SHOW=1 prints each page before it is handed over.
    const bool show = EnvironmentNumber("QPE_MUTATION_SHOW", 0) != 0;
    for (std::uint64_t i = 0; i < inputs && !::testing::Test::HasFailure(); ++i) {
        const auto seed = firstSeed + i;
        watchdog.progress = seed;
        SCOPED_TRACE("seed " + std::to_string(seed));
        Chooser choose(seed);
        const bool inExact = choose.oneIn(2);
        PageJob& job = inExact ? exact : editable;
        std::string page;
        if constexpr (std::is_invocable_v<MakePage, Chooser&, PageJob&>)
            page = makePage(choose, job);
        else
            page = makePage(choose);
        if (show)
            std::printf("seed %llu, %s format: %s\n", static_cast<unsigned long long>(seed),
                        inExact ? "page-exact" : "editable", page.c_str());
        const auto start = std::chrono::steady_clock::now();
        job.page(page);
        if (show)
            std::printf("seed %llu took %lld ms\n", static_cast<unsigned long long>(seed),
                        static_cast<long long>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                                   std::chrono::steady_clock::now() - start)
                                                   .count()));
        if (inputs >= 10000 && (i + 1) % 10000 == 0)
            std::printf("%llu inputs\n", static_cast<unsigned long long>(i + 1));
    }
}

} // namespace qpe::test
