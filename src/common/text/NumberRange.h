#pragma once

#include <QString>

#include <limits>
#include <optional>

// The range of a number field that an operator types into, and the standard message a dialog
// shows when the typed text is not such a number. Whole numbers and 32-bit reals; a real's bound
// may be infinite (any finite number).
class NumberRange
{
public:
    static constexpr double kNoBound = std::numeric_limits<double>::infinity();

    static NumberRange whole(int min, int max) { return {true, double(min), double(max)}; }
    static NumberRange real(double min, double max) { return {false, min, max}; }

    bool isWhole() const { return m_whole; }
    // A finite value in the range, and whole when the field is.
    bool accepts(double value) const;
    // The whole text (white space around it aside) as a number the field accepts; nothing for
    // anything else ("12abc" is no 12). A real must also fit the 32-bit real it is stored in.
    std::optional<double> read(const QString& text) const;
    // "Please enter an integer between 1 and 65535." and the like.
    QString message() const;

private:
    NumberRange(bool whole, double min, double max) : m_whole(whole), m_min(min), m_max(max) {}

    bool m_whole;
    double m_min;
    double m_max;
};
