#pragma once

#include <QString>
#include <QStringView>

#include <optional>

// Numbers in stored texts. Reading takes the leading numeral and ignores the rest (text that does
// not start with a number reads as 0); writing gives "%d" and "%f" exactly, independent of the
// process locale.
class NumberText
{
public:
    // Leading decimal integer after optional white space and sign; saturates at the int range.
    static int toInt(QStringView text);
    // Leading decimal real (fraction and exponent allowed, also inf and nan).
    static double toReal(QStringView text);
    // toReal narrowed to a 32-bit real; out-of-range values become infinities, not undefined.
    static float toFloat(QStringView text);
    static bool toBool(QStringView text) { return toInt(text) != 0; }
    // What an operator typed: the whole text (surrounding spaces aside) must be a decimal integer
    // from min to max; nothing otherwise ("12abc" is no 12).
    static std::optional<int> wholeInt(QStringView text, int min, int max);

    static QString fromInt(int value);
    // "%f": fixed notation with six decimals.
    static QString fromReal(double value);
    static QString fromBool(bool value)
    {
        return value ? QStringLiteral("1") : QStringLiteral("0");
    }
};
