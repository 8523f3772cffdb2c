/*
 * Converts dialog units to pixels from two bases measured once from a font; rect converts each of
 * its edges in turn.
 */
#include "DialogUnits.h"

#include <QFontMetrics>

#include <algorithm>

namespace {

// Units to pixels, rounded to the nearest pixel.
int scale(int units, int base, int divisor)
{
    // Rounds half away from zero in 64 bits. 3 units at base 7 over 4 give (42 + 4) / 8 = 5 for
    // 5.25, and -3 units give -5.
    return int((qint64(units) * base * 2 + (units < 0 ? -divisor : divisor)) / (2 * divisor));
}

} // namespace

DialogUnits::DialogUnits(const QFont& font)
{
    const QFontMetrics metrics(font);
    const int letters = metrics.horizontalAdvance(
        QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    // A rounded mean over the 52 letters, at least 1. A total advance of 364 gives 364 / 26 = 14,
    // then (14 + 1) / 2 = 7.
    m_baseWidth = std::max(1, (letters / 26 + 1) / 2);
    m_baseHeight = std::max(1, metrics.height());
}

int DialogUnits::x(int units) const
{
    return scale(units, m_baseWidth, 4);
}

int DialogUnits::y(int units) const
{
    return scale(units, m_baseHeight, 8);
}

QRect DialogUnits::rect(int left, int top, int right, int bottom) const
{
    const int l = x(left);
    const int t = y(top);
    // The edges are converted rather than the size, so rectangles that share an edge in units
    // share it in pixels.
    return QRect(l, t, x(right) - l, y(bottom) - t);
}
