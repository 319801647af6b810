/*
 * Tests the clock abstraction. ManualClock runs due callbacks in time order as time is advanced by
 * hand, ClockTimer replaces its pending callback when restarted, and SystemClock fires through the
 * Qt event loop and honours cancel.
 */
#include "base/Clock.h"

#include <QCoreApplication>
#include <QTest>

#include <gtest/gtest.h>

#include <vector>

namespace qel {
namespace {

TEST(ManualClock, RunsDueCallbacksInTimeOrderWithTheirDueTime)
{
    ManualClock clock;
    std::vector<std::pair<int, qint64>> ran;
    clock.schedule(300, [&] { ran.push_back({3, clock.nowMs()}); });
    clock.schedule(100, [&] {
        ran.push_back({1, clock.nowMs()});
        // Scheduled from a callback and due within the same advance.
        clock.schedule(50, [&] { ran.push_back({2, clock.nowMs()}); });
    });
    const Clock::TimerId cancelled = clock.schedule(200, [&] { ran.push_back({9, clock.nowMs()}); });
    clock.cancel(cancelled);
    clock.advance(250);
    EXPECT_EQ(ran, (std::vector<std::pair<int, qint64>>{{1, 100}, {2, 150}}));
    EXPECT_EQ(clock.nowMs(), 250);
    // Only callback 3 is left, due at 300; from 250 that is 50.
    EXPECT_EQ(clock.nextDueInMs(), 50);
    clock.advance(50);
    EXPECT_EQ(ran.back(), (std::pair<int, qint64>{3, 300}));
}

TEST(ClockTimer, RestartReplacesThePendingCallback)
{
    ManualClock clock;
    ClockTimer timer(clock);
    int fired = 0;
    timer.start(100, [&] { fired = 1; });
    timer.start(200, [&] { fired = 2; });
    // The start at 100 was replaced, so nothing fires by 150; the replacement is due at 200.
    clock.advance(150);
    EXPECT_EQ(fired, 0);
    clock.advance(50);
    EXPECT_EQ(fired, 2);
    EXPECT_FALSE(timer.isActive());
}

TEST(SystemClock, FiresOnTheEventLoopAndCancels)
{
    SystemClock clock;
    bool fired = false;
    bool cancelledFired = false;
    clock.schedule(1, [&] { fired = true; });
    clock.cancel(clock.schedule(1, [&] { cancelledFired = true; }));
    EXPECT_TRUE(QTest::qWaitFor([&] { return fired; }, 2000));
    // One more round of events gives the cancelled callback its chance to run, had cancel failed.
    QCoreApplication::processEvents();
    EXPECT_FALSE(cancelledFired);
}

} // namespace
} // namespace qel
