#include "shell/TerminationSignals.h"

#include <QSignalSpy>
#include <QTest>

#include <csignal>

#include <gtest/gtest.h>

namespace qel {
namespace {

// A termination signal becomes one queued request on the event loop, and the
// process lives on to end in order.
TEST(TerminationSignals, SignalBecomesARequestOnTheEventLoop)
{
    TerminationSignals termination;
    ASSERT_TRUE(termination.install());
    QSignalSpy spy(&termination, &TerminationSignals::requested);
    ASSERT_EQ(std::raise(SIGTERM), 0);
    EXPECT_EQ(spy.count(), 0); // never from inside the handler
    EXPECT_TRUE(spy.wait(5000));
    ASSERT_EQ(std::raise(SIGINT), 0);
    EXPECT_TRUE(spy.wait(5000));
    EXPECT_EQ(spy.count(), 2);
    // Back to the defaults for the rest of the test binary.
    std::signal(SIGTERM, SIG_DFL);
    std::signal(SIGINT, SIG_DFL);
    std::signal(SIGHUP, SIG_DFL);
}

} // namespace
} // namespace qel
