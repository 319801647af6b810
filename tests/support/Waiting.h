#pragma once

// Waiting in tests: for a positive marker (a state, a count, a signal's
// trace), never for a stretch of time. Time that the code under test waits
// through runs on its injected clock instead.

#include <functional>

namespace qel::test {

// How long a wait for something that must come may take before the test
// fails: far longer than any of them takes, so that a loaded machine does
// not fail a good test.
constexpr int kWaitMs = 10000;

// Runs the event loop until `done` holds, at most `ms`; true when it holds.
bool waitFor(const std::function<bool()> &done, int ms = kWaitMs);

// Delivers every event posted on this thread (queued signals, deferred
// deletes, layout requests) and those they post in turn, until none is left.
// Timers and sockets are not looked at: whatever is left afterwards waits
// for a clock or for bytes. A check that something did not happen comes
// after this, once the marker that everything before it arrived was seen.
void drainPostedEvents();

} // namespace qel::test
