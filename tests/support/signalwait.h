#pragma once

#include <QSignalSpy>
#include <QTest>

namespace testsupport {

// Waits for `signal` of `sender` to be emitted `count` times in total; true on success.
// Tests wait on events, never on sleeps.
template <typename Func>
bool waitForSignal(const typename QtPrivate::FunctionPointer<Func>::Object* sender, Func signal, int count = 1,
                   int timeoutMs = 10000)
{
    QSignalSpy spy(sender, signal);
    QDeadlineTimer deadline(timeoutMs);
    while (spy.count() < count) {
        if (deadline.hasExpired() || !spy.wait(int(qMax<qint64>(1, deadline.remainingTime()))))
            return spy.count() >= count;
    }
    return true;
}

} // namespace testsupport

namespace testsupport {

// Runs the event loop until `condition` holds; false when `timeoutMs` passes first.
template <typename Condition> bool waitUntil(Condition condition, int timeoutMs = 10000)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QTest::qWait(5);
    }
    return true;
}

} // namespace testsupport
