/*
 * Each setter writes its field only when the typed value passes: text and flag pass while
 * complete() holds, and whole and real pass when PageNumbers returns a value. PageNumbers checks
 * the range and remembers the refusal that complete() reads.
 */
#include "FieldTaker.h"

void FieldTaker::text(QString& field, const QString& typed)
{
    if (complete())
        field = typed;
}

void FieldTaker::flag(bool& field, bool typed)
{
    if (complete())
        field = typed;
}

void FieldTaker::whole(int& field, const QString& typed, int min, int max)
{
    if (const auto value = m_numbers.whole(typed, min, max))
        field = *value;
}

void FieldTaker::real(float& field, const QString& typed, double min, double max)
{
    if (const auto value = m_numbers.take(typed, NumberRange::real(min, max)))
        field = float(*value);
}
