#pragma once
// Waiting in tests for a state that other threads or queued calls bring about: the state is polled
// until it holds or a deadline passes, never for a fixed time. Deadlines are stretched by
// VENDREL_TEST_WAIT_SCALE (a whole number; when unset, the tree's own factor: 1, or more under a
// sanitizer) for runs under a slow checker such as valgrind; the Qt tests wait the same way through
// tests/platform/qt/qt_wait.h.

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <thread>
#include <utility>

namespace vendrel::testing {

// The stretch of a tree whose code runs slower (the sanitizers' trees set it at build time).
#ifndef VENDREL_TEST_WAIT_SCALE_DEFAULT
#define VENDREL_TEST_WAIT_SCALE_DEFAULT 1
#endif

// A deadline of the tests in milliseconds, stretched by VENDREL_TEST_WAIT_SCALE, or by the tree's own
// factor when that is not set.
inline int WaitMs(int Ms) {
    static const int scale = [] {
        const char* text = std::getenv("VENDREL_TEST_WAIT_SCALE");
        return text == nullptr ? VENDREL_TEST_WAIT_SCALE_DEFAULT : std::max(1, std::atoi(text));
    }();
    return Ms * scale;
}

// Polls Done until it holds and returns true, or returns false when Ms milliseconds (stretched) have
// passed without it. Between two polls Between runs (pumping a dispatcher, say) and the thread rests for
// Rest; a rest of zero only yields, for a state too short-lived to be caught between rests. The last
// poll comes after the deadline, so a state reached during the last rest counts.
template <typename TDone, typename TBetween>
bool WaitUntil(TDone&& Done, int Ms, TBetween&& Between,
               std::chrono::microseconds Rest = std::chrono::milliseconds(1)) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(WaitMs(Ms));
    for (;;) {
        if (Done()) {
            return true;
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            return false;
        }
        Between();
        if (Rest.count() > 0) {
            std::this_thread::sleep_for(Rest);
        } else {
            std::this_thread::yield();
        }
    }
}

// Nothing to run between the polls.
inline void NothingBetween() {}

// The same with nothing run between the polls.
template <typename TDone> bool WaitUntil(TDone&& Done, int Ms) {
    return WaitUntil(std::forward<TDone>(Done), Ms, NothingBetween);
}

} // namespace vendrel::testing
