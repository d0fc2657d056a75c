#pragma once
// Waiting in the Qt tests for a state the event loop brings about (a window shown, a render finished, a
// layout applied): the application's events run until the state holds or a deadline passes, never for a
// fixed time. Deadlines are stretched by VENDREL_TEST_WAIT_SCALE as the other tests' are
// (tests/platform/core/wait_until.h).

#include <QTest>

#include <gtest/gtest.h>

#include <utility>

#include "tests/platform/core/wait_until.h"

namespace vendrel::testing {

// Runs the application's events until Done holds and returns true, or returns false when Ms
// milliseconds (stretched) have passed without it.
template <typename TDone> bool ProcessEventsUntil(TDone&& Done, int Ms) {
    return QTest::qWaitFor(std::forward<TDone>(Done), WaitMs(Ms));
}

} // namespace vendrel::testing

// QtTest's waiting checks report to QtTest's own log, which GoogleTest never reads: a failed one
// would only end the test early, counted as passed. In these tests they wait the same way and fail
// through GoogleTest.
#undef QTRY_VERIFY_WITH_TIMEOUT
#undef QTRY_VERIFY
#undef QTRY_VERIFY2_WITH_TIMEOUT
#undef QTRY_VERIFY2
#undef QTRY_COMPARE_WITH_TIMEOUT
#undef QTRY_COMPARE
#define QTRY_VERIFY_WITH_TIMEOUT(expr, timeout)                                                              \
    ASSERT_TRUE(vendrel::testing::ProcessEventsUntil([&] { return static_cast<bool>(expr); }, timeout))      \
        << "still false after " << vendrel::testing::WaitMs(timeout) << " ms: " #expr
#define QTRY_VERIFY(expr) QTRY_VERIFY_WITH_TIMEOUT(expr, 10000)
#define QTRY_VERIFY2_WITH_TIMEOUT(expr, message, timeout)                                                    \
    ASSERT_TRUE(vendrel::testing::ProcessEventsUntil([&] { return static_cast<bool>(expr); }, timeout))      \
        << "still false after " << vendrel::testing::WaitMs(timeout) << " ms: " #expr ": " << (message)
#define QTRY_VERIFY2(expr, message) QTRY_VERIFY2_WITH_TIMEOUT(expr, message, 10000)
#define QTRY_COMPARE_WITH_TIMEOUT(actual, expected, timeout)                                                 \
    do {                                                                                                     \
        if (!vendrel::testing::ProcessEventsUntil([&] { return (actual) == (expected); }, timeout)) {        \
            ASSERT_EQ(actual, expected) << "after " << vendrel::testing::WaitMs(timeout) << " ms";           \
        }                                                                                                    \
    } while (false)
#define QTRY_COMPARE(actual, expected) QTRY_COMPARE_WITH_TIMEOUT(actual, expected, 10000)
