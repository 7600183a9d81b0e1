#pragma once
// A failure of the host, as the one line the user reads: what it concerns (an input, a page of it, the output) and
// what went wrong.

#include <string>

namespace qpe::host {

class HostError
{
public:
    explicit HostError(std::wstring what, std::wstring subject = {})
        : what_(std::move(what)), subject_(std::move(subject))
    {}
    const std::wstring& what() const { return what_; }
    const std::wstring& subject() const { return subject_; }

    // "subject: what", or just "what".
    std::wstring line() const { return subject_.empty() ? what_ : subject_ + L": " + what_; }

private:
    std::wstring what_;
    std::wstring subject_;
};

// A command line that cannot be run.
class UsageError : public HostError
{
public:
    using HostError::HostError;
};

// The export stopped because the user asked it to.
class Interrupted : public HostError
{
public:
    using HostError::HostError;
};

// The system's text for a Windows error number, without its line break.
std::wstring systemMessage(unsigned long error);

} // namespace qpe::host
