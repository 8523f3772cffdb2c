/*
 * Converts one configuration field to and from its line by visiting the pointer that ref picks out
 * of a RecordConfig. The if constexpr chain chooses the NumberText conversion from the pointee
 * type, so format and assign treat the four Ref alternatives alike.
 */
#include "LineField.h"

#include "NumberText.h"

QString LineField::format(RecordConfig& config) const
{
    return std::visit(
        [](auto* field) -> QString {
            using T = std::remove_pointer_t<decltype(field)>;
            // The final else is reached only by bool*, the fourth alternative of Ref.
            if constexpr (std::is_same_v<T, QString>)
                return *field;
            else if constexpr (std::is_same_v<T, int>)
                return NumberText::fromInt(*field);
            else if constexpr (std::is_same_v<T, float>)
                return NumberText::fromReal(*field);
            else
                return NumberText::fromBool(*field);
        },
        ref(config));
}

void LineField::assign(RecordConfig& config, const QString& line) const
{
    std::visit(
        [&line](auto* field) {
            using T = std::remove_pointer_t<decltype(field)>;
            // The write goes through the pointer, so ref must return a pointer into the same
            // config that was passed in.
            if constexpr (std::is_same_v<T, QString>)
                *field = line;
            else if constexpr (std::is_same_v<T, int>)
                *field = NumberText::toInt(line);
            else if constexpr (std::is_same_v<T, float>)
                *field = NumberText::toFloat(line);
            else
                *field = NumberText::toBool(line);
        },
        ref(config));
}
