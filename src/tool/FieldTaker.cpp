#include "FieldTaker.h"

#include "IUserPrompts.h"
#include "NumberRange.h"

namespace {

std::optional<double> readOrRefuse(IUserPrompts& prompts, const NumberRange& range,
                                   const QString& typed)
{
    const auto value = range.take(typed);
    if (!value)
        prompts.message(range.message(), {}, IUserPrompts::Buttons::Ok,
                        IUserPrompts::Icon::Warning);
    return value;
}

} // namespace

void FieldTaker::text(QString& field, const QString& typed)
{
    if (m_complete)
        field = typed;
}

void FieldTaker::flag(bool& field, bool typed)
{
    if (m_complete)
        field = typed;
}

void FieldTaker::whole(int& field, const QString& typed, int min, int max)
{
    if (!m_complete)
        return;
    const auto value = readOrRefuse(m_prompts, NumberRange::whole(min, max), typed);
    m_complete = value.has_value();
    if (value)
        field = int(*value);
}

void FieldTaker::real(float& field, const QString& typed, double min, double max)
{
    if (!m_complete)
        return;
    const auto value = readOrRefuse(m_prompts, NumberRange::real(min, max), typed);
    m_complete = value.has_value();
    if (value)
        field = float(*value);
}
