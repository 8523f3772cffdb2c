/*
 * Turns dialog text into checked numbers: take reads the text with read and keeps the number only
 * when accepts passes.
 */
#include "NumberRange.h"

#include "PrintfText.h"

#include <cmath>

std::optional<double> NumberRange::read(const QString& text) const
{
    bool ok = false;
    const QString trimmed = text.trimmed();
    if (m_integer) {
        // Whole numbers are read in base 10 only, so "1.0" or "0x10" is no number here.
        const qlonglong value = trimmed.toLongLong(&ok, 10);
        return ok ? std::optional<double>(double(value)) : std::nullopt;
    }
    // The value is narrowed to float first: "1e39" overflows to infinity and is refused.
    const float value = float(trimmed.toDouble(&ok));
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return double(value);
}

bool NumberRange::accepts(double value) const
{
    return std::isfinite(value) && value >= m_min && value <= m_max &&
           (!m_integer || value == std::trunc(value));
}

std::optional<double> NumberRange::take(const QString& text) const
{
    const auto value = read(text);
    return value && accepts(*value) ? value : std::nullopt;
}

QString NumberRange::message() const
{
    // The bounds are shown as int, matching the int arguments of whole().
    if (m_integer)
        return PrintfText::format("Please enter an integer between %d and %d.", int(m_min),
                                  int(m_max));
    if (std::isinf(m_min))
        return QStringLiteral("Please enter a number.");
    return PrintfText::format("Please enter a number between %.7g and %.7g.", m_min, m_max);
}
