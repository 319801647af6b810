#pragma once

#include <QtGlobal>

#include <QElapsedTimer>
#include <QObject>

#include <functional>
#include <map>
#include <memory>

namespace qel {

// Where the link takes its time from and how it waits: the session reads
// now() and asks for a callback after a delay instead of sleeping, so that a
// test can replace the passing of time by ManualClock::advance() and check an
// 8 s, 20 s or 30 s time-out in no time at all.
class Clock {
public:
    using TimerId = quint64;

    virtual ~Clock() = default;
    // Milliseconds on a monotonic scale; only differences mean anything.
    virtual qint64 nowMs() const = 0;
    // Calls `callback` once, `delayMs` from now, on the thread's event loop.
    virtual TimerId schedule(qint64 delayMs, std::function<void()> callback) = 0;
    // Forgets a callback that has not run yet; unknown ids are ignored.
    virtual void cancel(TimerId id) = 0;
};

// The real time, with single-shot QTimers on the current thread's event loop.
class SystemClock final : public Clock {
public:
    SystemClock();
    ~SystemClock() override;

    qint64 nowMs() const override;
    TimerId schedule(qint64 delayMs, std::function<void()> callback) override;
    void cancel(TimerId id) override;

private:
    QElapsedTimer m_elapsed;
    QObject m_context; // parent of the pending timers
    std::map<TimerId, QObject *> m_timers;
    TimerId m_next = 1;
};

// A clock that stands still until a test moves it. advance() runs every
// callback that falls due, in the order of their due times (and of their
// scheduling for equal times), with nowMs() showing each one's due time while
// it runs; callbacks may schedule or cancel others.
class ManualClock final : public Clock {
public:
    qint64 nowMs() const override { return m_now; }
    TimerId schedule(qint64 delayMs, std::function<void()> callback) override;
    void cancel(TimerId id) override;

    void advance(qint64 ms);
    // The delay until the next callback, or -1 when none is pending.
    qint64 nextDueInMs() const;
    int pendingCount() const { return static_cast<int>(m_pending.size()); }

private:
    struct Pending {
        qint64 due;
        std::function<void()> callback;
    };
    qint64 m_now = 0;
    std::map<TimerId, Pending> m_pending;
    TimerId m_next = 1;
};

// One restartable single-shot timer on a Clock, cancelled when it is
// restarted, stopped or destroyed.
class ClockTimer {
public:
    explicit ClockTimer(Clock &clock) : m_clock(&clock) {}
    ~ClockTimer() { stop(); }
    ClockTimer(const ClockTimer &) = delete;
    ClockTimer &operator=(const ClockTimer &) = delete;

    void start(qint64 delayMs, std::function<void()> callback);
    void stop();
    bool isActive() const { return m_id != 0; }
    // The time the callback falls due, meaningful while active.
    qint64 dueMs() const { return m_due; }

private:
    Clock *m_clock;
    Clock::TimerId m_id = 0;
    qint64 m_due = 0;
};

} // namespace qel
