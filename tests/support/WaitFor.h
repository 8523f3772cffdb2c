#pragma once

#include <QDeadlineTimer>
#include <QTest>

#include <functional>

// Runs the event loop until condition holds; false when the deadline passed first. For GoogleTest
// bodies, where QTRY_VERIFY cannot report: ASSERT_TRUE(waitFor([&] { return ...; })).
inline bool waitFor(const std::function<bool()>& condition, int timeoutMs = 10000)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QTest::qWait(5);
    }
    return true;
}
