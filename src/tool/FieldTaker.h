#pragma once

#include "PageNumbers.h"

#include <QString>

// Takes a page's typed values into the configuration, field by field in the page's order, as OK
// does. A number field whose text is not, as a whole, a number in its range shows the standard
// message; that field and every field taken after it keep their values. GUI thread only; the
// message blocks.
class FieldTaker
{
public:
    explicit FieldTaker(IUserPrompts& prompts) : m_numbers(prompts) {}

    void text(QString& field, const QString& typed);
    void flag(bool& field, bool typed);
    void whole(int& field, const QString& typed, int min, int max);
    void real(float& field, const QString& typed, double min, double max);
    // False once a number was refused.
    bool complete() const { return !m_numbers.failed(); }

private:
    PageNumbers m_numbers;
};
