/*
 * Formats QDateTime values as local time stamps. The UTC offset comes from offsetFromUtc in
 * seconds and is printed as signed hours and minutes.
 */
#include "PreciseTime.h"

#include "PrintfText.h"

#include <cstdlib>

QString PreciseTime::isoSeconds(const QDateTime& time)
{
    return time.toLocalTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
}

QString PreciseTime::text(const QDateTime& time)
{
    const QDateTime local = time.toLocalTime();
    const int offset = local.offsetFromUtc(); // seconds east of UTC
    // Example: an offset of 19800 s is 330 minutes and prints "+0530"; -12600 s prints "-0330".
    const int distance = std::abs(offset) / 60;
    return PrintfText::format("%s.%03d%c%02d%02d", qUtf8Printable(isoSeconds(local)),
                              local.time().msec(), offset >= 0 ? '+' : '-', distance / 60,
                              distance % 60);
}

QString PreciseTime::zoneSuffix(const QDateTime& time)
{
    const int offset = time.toLocalTime().offsetFromUtc();
    // Unlike text(), a zero offset gives an empty string, and only a positive offset gets '+'.
    if (offset == 0)
        return {};
    const int distance = std::abs(offset) / 60;
    return PrintfText::format("%c%02d%02d", offset > 0 ? '+' : '-', distance / 60, distance % 60);
}
