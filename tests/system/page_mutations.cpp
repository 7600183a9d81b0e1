/*
 * Feeds pages to the built module in jobs of up to eight and parses what each successfully ended
 * job wrote. page() opens a job when no handle is held and calls end() after the eighth page;
 * end() also closes a job cut short, as the destructor does. A non-null handle_ marks a running
 * job, and init_ and title_ must stay unchanged until termFormat has released it.
 */
#include "page_mutations.h"

#include "rtf_reader.h"

namespace qpe::test {

Exports Exports::find()
{
    const auto& module = ExportModule::get();
    // The values fill the struct by position, so their order must match the member order in
    // Exports.
    return {module.find<PFN_QPEInitExportFormatW>("QPEInitExportFormatW"),
            module.find<PFN_QPETermExportFormatW>("QPETermExportFormatW"),
            module.find<PFN_QPEStartJobW>("QPEStartJobW"), module.find<PFN_QPEEndJobW>("QPEEndJobW"),
            module.find<PFN_QPEProcessMemPageW>("QPEProcessMemPageW")};
}

void PageJob::page(const std::string& text)
{
    if (!handle_)
        start();
    // A fatal assertion in start() returns only from start(), so the handle is tested again and
    // the page is dropped.
    if (!handle_)
        return;
    const GuardedCopy guarded(text.data(), text.size());
    ++pages_;
    exports_.processMemPage(handle_, pages_, 0, guarded.data(), static_cast<std::uint32_t>(text.size()));
    if (pages_ == kPagesPerJob)
        end();
}

void PageJob::end()
{
    if (!handle_)
        return;
    const auto start = std::chrono::steady_clock::now();
    const auto status = exports_.endJob(handle_);
    exports_.termFormat(handle_, 0);
    handle_ = nullptr;
    const auto ended = std::chrono::steady_clock::now();
    if (status == 0) {
        try {
            ParseRtf(output_->bytes);
            if (EnvironmentNumber("QPE_MUTATION_SHOW", 0) != 0)
                std::printf("job of format %d: %zu bytes, ended in %lld ms, read in %lld ms\n", format_,
                            output_->bytes.size(),
                            static_cast<long long>(
                                std::chrono::duration_cast<std::chrono::milliseconds>(ended - start).count()),
                            static_cast<long long>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                                       std::chrono::steady_clock::now() - ended)
                                                       .count()));
        } catch (const RtfError& error) {
            // Quotes at most 60 bytes before the error: offset 100 gives bytes 40 to 99, offset 30
            // gives bytes 0 to 29.
            const auto from = error.offset() > 60 ? error.offset() - 60 : 0;
            ADD_FAILURE() << "the document of format " << format_ << " is not whole: " << error.what() << ", after \""
                          << output_->bytes.substr(from, error.offset() - from) << "\"";
        }
    }
    output_.reset();
}

void PageJob::start()
{
    // init_ points into title_, so the job gets its own copy and setTitle() may change nextTitle_
    // while it runs.
    title_ = nextTitle_;
    init_ = {};
    init_.structSize = sizeof init_;
    init_.documentTitle = title_.empty() ? nullptr : title_.data();
    QPEFileTypeList* fileTypes = nullptr;
    ASSERT_EQ(exports_.initFormat(nullptr, &init_, format_, &kAllPages, &handle_, &fileTypes), 0u);
    output_ = std::make_unique<CapturingJob>();
    if (exports_.startJob(handle_, output_->info()) != 0) {
        exports_.termFormat(handle_, 0);
        handle_ = nullptr;
        ADD_FAILURE() << "a job of format " << format_ << " does not start";
    }
    pages_ = 0;
}

} // namespace qpe::test
