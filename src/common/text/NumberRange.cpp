#include "NumberRange.h"

#include "PrintfText.h"

#include <cmath>

bool NumberRange::accepts(double value) const
{
    return std::isfinite(value) && value >= m_min && value <= m_max &&
           (!m_whole || value == std::trunc(value));
}

std::optional<double> NumberRange::read(const QString& text) const
{
    bool ok = false;
    const QString trimmed = text.trimmed();
    double value = 0.0;
    if (m_whole) {
        value = double(trimmed.toLongLong(&ok, 10));
    } else {
        value = double(float(trimmed.toDouble(&ok)));
    }
    if (!ok || !accepts(value))
        return std::nullopt;
    return value;
}

QString NumberRange::message() const
{
    if (m_whole)
        return PrintfText::format("Please enter an integer between %d and %d.", int(m_min),
                                  int(m_max));
    if (std::isinf(m_min))
        return QStringLiteral("Please enter a number.");
    return PrintfText::format("Please enter a number between %.7g and %.7g.", m_min, m_max);
}
