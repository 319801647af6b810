#include "support/Waiting.h"

#include <QCoreApplication>
#include <QEvent>
#include <QTest>

#include <gtest/gtest.h>

namespace qel::test {
namespace {

// Counts the events delivered while it is installed on the application.
class DeliveryCounter : public QObject {
public:
    DeliveryCounter() { QCoreApplication::instance()->installEventFilter(this); }
    ~DeliveryCounter() override { QCoreApplication::instance()->removeEventFilter(this); }

    int delivered = 0;

protected:
    bool eventFilter(QObject *, QEvent *) override
    {
        ++delivered;
        return false;
    }
};

// A chain of events that keeps posting the next one for longer than this is
// a loop, not a queue to drain.
constexpr int kMaxRounds = 1000;

} // namespace

bool waitFor(const std::function<bool()> &done, int ms)
{
    return QTest::qWaitFor(done, ms);
}

void drainPostedEvents()
{
    DeliveryCounter counter;
    for (int round = 0; round < kMaxRounds; ++round) {
        counter.delivered = 0;
        // Events posted while these run wait for the next round.
        QCoreApplication::sendPostedEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (counter.delivered == 0)
            return;
    }
    ADD_FAILURE() << "posted events keep posting more";
}

} // namespace qel::test
