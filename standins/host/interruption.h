#pragma once
// Ctrl+C, Ctrl+Break and the closing of the console ask the export to stop: it stops before the next page, or as soon
// as the module next writes, and ends the job so that the module removes what it made. A second Ctrl+C ends the
// process at once.

namespace qpe::host {

// Starts listening for the console's events, for an export that has not been interrupted yet.
void listenForInterruption() noexcept;
// Asks the export to stop, as the console's events do.
void interrupt() noexcept;
bool interrupted() noexcept;

} // namespace qpe::host
