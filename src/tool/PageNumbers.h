#pragma once

#include "NumberRange.h"

#include <QString>

#include <optional>

class IUserPrompts;

// A property page taking its number fields on OK, in page order: each typed text is read as a
// whole against its range. The first field that fails is reported with the standard message;
// from then on nothing more is taken, so it and the fields after it keep their earlier values.
// GUI thread; the message blocks.
class PageNumbers
{
public:
    explicit PageNumbers(IUserPrompts& prompts) : m_prompts(prompts) {}

    // The value, or nothing once this field or an earlier one failed.
    std::optional<double> take(const QString& text, const NumberRange& range);
    std::optional<int> whole(const QString& text, int min, int max);
    bool failed() const { return m_failed; }

private:
    IUserPrompts& m_prompts;
    bool m_failed = false;
};
