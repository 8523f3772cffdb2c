/*
 * Takes a page's number fields in order, shows a warning only for the first field that fails, and
 * then refuses every field after it.
 */
#include "PageNumbers.h"

#include "IUserPrompts.h"

std::optional<int> PageNumbers::whole(const QString& text, int min, int max)
{
    const auto value = take(text, NumberRange::whole(min, max));
    return value ? std::optional<int>(int(*value)) : std::nullopt;
}

std::optional<double> PageNumbers::take(const QString& text, const NumberRange& range)
{
    // After a failure, later fields return nothing without reading their text or showing another
    // message.
    if (m_failed)
        return std::nullopt;
    const auto value = range.take(text);
    if (!value) {
        m_failed = true;
        m_prompts.message(range.message(), {}, IUserPrompts::Buttons::Ok,
                          IUserPrompts::Icon::Warning);
    }
    return value;
}
