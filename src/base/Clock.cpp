/*
 * Implements the two clocks and the restartable timer. SystemClock backs each scheduled callback
 * with a single-shot QTimer parented to an internal context object and keyed by id, so cancel can
 * delete it by id. ManualClock keeps callbacks with their due times and only runs them inside
 * advance(). ClockTimer holds one id on either clock and uses 0 to mean inactive.
 */
#include "base/Clock.h"

#include <QTimer>

#include <algorithm>
#include <limits>

namespace qel {

SystemClock::SystemClock()
{
    m_elapsed.start();
}

SystemClock::~SystemClock() = default; // m_context deletes the pending timers

qint64 SystemClock::nowMs() const
{
    return m_elapsed.elapsed();
}

Clock::TimerId SystemClock::schedule(qint64 delayMs, std::function<void()> callback)
{
    // Ids start at 1 and only grow, so 0 is never returned and ClockTimer can use it as "none".
    const TimerId id = m_next++;
    auto *timer = new QTimer(&m_context);
    timer->setSingleShot(true);
    timer->setTimerType(Qt::PreciseTimer);
    QObject::connect(timer, &QTimer::timeout, &m_context, [this, id, callback = std::move(callback)] {
        // The entry is removed before the callback runs, so a callback may schedule or cancel
        // freely and cancelling its own id is a no-op.
        auto it = m_timers.find(id);
        if (it == m_timers.end())
            return;
        // deleteLater, because this runs inside the timer's own timeout signal.
        it->second->deleteLater();
        m_timers.erase(it);
        callback();
    });
    m_timers.emplace(id, timer);
    // QTimer takes an int, so negative delays become 0 and very long ones are cut to the largest
    // int.
    timer->start(static_cast<int>(std::clamp<qint64>(delayMs, 0, std::numeric_limits<int>::max())));
    return id;
}

void SystemClock::cancel(TimerId id)
{
    auto it = m_timers.find(id);
    if (it == m_timers.end())
        return;
    delete it->second;
    m_timers.erase(it);
}

Clock::TimerId ManualClock::schedule(qint64 delayMs, std::function<void()> callback)
{
    const TimerId id = m_next++;
    // A negative delay falls due now, like a zero one.
    m_pending.emplace(id, Pending{m_now + std::max<qint64>(delayMs, 0), std::move(callback)});
    return id;
}

void ManualClock::cancel(TimerId id)
{
    m_pending.erase(id);
}

void ManualClock::advance(qint64 ms)
{
    const qint64 target = m_now + std::max<qint64>(ms, 0);
    for (;;) {
        // Earliest due first; ids grow with scheduling, so ties keep their order.
        auto next = m_pending.end();
        for (auto it = m_pending.begin(); it != m_pending.end(); ++it) {
            // The map iterates by ascending id and only a strictly earlier due time replaces the
            // choice, so among equal due times the one scheduled first runs first.
            if (it->second.due <= target && (next == m_pending.end() || it->second.due < next->second.due))
                next = it;
        }
        if (next == m_pending.end())
            break;
        m_now = std::max(m_now, next->second.due);
        std::function<void()> callback = std::move(next->second.callback);
        // Erased before the call so the callback can cancel or schedule others, and advance()
        // rescans after each callback to pick those up.
        m_pending.erase(next);
        callback();
    }
    m_now = target;
}

qint64 ManualClock::nextDueInMs() const
{
    qint64 best = -1;
    for (const auto &[id, pending] : m_pending) {
        if (best < 0 || pending.due - m_now < best)
            best = pending.due - m_now;
    }
    return best;
}

void ClockTimer::start(qint64 delayMs, std::function<void()> callback)
{
    stop();
    // m_due is stored only for dueMs(); the clock keeps its own due time.
    m_due = m_clock->nowMs() + delayMs;
    m_id = m_clock->schedule(delayMs, [this, callback = std::move(callback)] {
        // Cleared before the callback so isActive() is false inside it and the callback can
        // restart this timer.
        m_id = 0;
        callback();
    });
}

void ClockTimer::stop()
{
    if (m_id != 0)
        m_clock->cancel(m_id);
    m_id = 0;
}

} // namespace qel
