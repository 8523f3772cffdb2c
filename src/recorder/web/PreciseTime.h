#pragma once

#include <QDateTime>
#include <QString>

// Time stamps of the action log. Pure functions of the time given; any thread.
class PreciseTime
{
public:
    // "%s.%03d%c%02d%02d": local "%Y-%m-%dT%H:%M:%S", milliseconds, "+" for zones at or east of
    // UTC, and the hours and minutes of the distance to UTC.
    static QString text(const QDateTime& time);
    static QString now() { return text(QDateTime::currentDateTime()); }
    // "+%02d%02d" or "-%02d%02d" of the distance to UTC at time; empty for UTC itself.
    static QString zoneSuffix(const QDateTime& time);
    // "%Y-%m-%dT%H:%M:%S" of the local time.
    static QString isoSeconds(const QDateTime& time);
};
