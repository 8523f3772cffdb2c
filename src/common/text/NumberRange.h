#pragma once

#include <QString>

#include <limits>
#include <optional>

// What a number field of a dialog accepts: a whole number or a real, from min to max. The text
// an operator typed is read as a whole (surrounding spaces aside), so "12abc" is no 12; a real
// must also fit the 32-bit real it is stored in. A value record; any thread.
class NumberRange
{
public:
    static constexpr double kNoBound = std::numeric_limits<double>::infinity();

    static NumberRange whole(int min, int max) { return {true, double(min), double(max)}; }
    static NumberRange real(double min, double max) { return {false, min, max}; }
    static NumberRange anyReal() { return {false, -kNoBound, kNoBound}; }

    bool integer() const { return m_integer; }
    // The text as a number of this kind, in range or not; nothing when it is no such number.
    std::optional<double> read(const QString& text) const;
    bool accepts(double value) const;
    // The text as an accepted number; nothing when it is none.
    std::optional<double> take(const QString& text) const;
    // The framework's standard validation message for this field.
    QString message() const;

private:
    NumberRange(bool integer, double min, double max) : m_integer(integer), m_min(min), m_max(max)
    {
    }

    bool m_integer;
    double m_min;
    double m_max;
};
