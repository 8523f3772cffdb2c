/*
 * Looks up ASIO sample types in one constant table that pairs each type value with its spelled
 * name and its byte size per sample. name, bytes and fromText all scan that table linearly through
 * find, so a new type needs only a new row. fromText first tries the text as a whole decimal
 * number and accepts it only if a row has that value; otherwise it compares the text with each
 * full name and with each name without its prefix.
 */
#include "AsioSampleTypes.h"

#include "asiodll.h"

#include <charconv>

namespace {

struct TypeRow
{
    int type;
    std::string_view name;
    int bytes;
};

// ASIOSTLastEntry is listed with 0 bytes, so bytes() treats it like an unknown value while name()
// and fromText still know it.
constexpr TypeRow kTypes[] = {
    {ASIOSTInt16MSB, "ASIOSTInt16MSB", 2},       {ASIOSTInt24MSB, "ASIOSTInt24MSB", 3},
    {ASIOSTInt32MSB, "ASIOSTInt32MSB", 4},       {ASIOSTFloat32MSB, "ASIOSTFloat32MSB", 4},
    {ASIOSTFloat64MSB, "ASIOSTFloat64MSB", 8},   {ASIOSTInt32MSB16, "ASIOSTInt32MSB16", 4},
    {ASIOSTInt32MSB18, "ASIOSTInt32MSB18", 4},   {ASIOSTInt32MSB20, "ASIOSTInt32MSB20", 4},
    {ASIOSTInt32MSB24, "ASIOSTInt32MSB24", 4},   {ASIOSTInt16LSB, "ASIOSTInt16LSB", 2},
    {ASIOSTInt24LSB, "ASIOSTInt24LSB", 3},       {ASIOSTInt32LSB, "ASIOSTInt32LSB", 4},
    {ASIOSTFloat32LSB, "ASIOSTFloat32LSB", 4},   {ASIOSTFloat64LSB, "ASIOSTFloat64LSB", 8},
    {ASIOSTInt32LSB16, "ASIOSTInt32LSB16", 4},   {ASIOSTInt32LSB18, "ASIOSTInt32LSB18", 4},
    {ASIOSTInt32LSB20, "ASIOSTInt32LSB20", 4},   {ASIOSTInt32LSB24, "ASIOSTInt32LSB24", 4},
    {ASIOSTDSDInt8LSB1, "ASIOSTDSDInt8LSB1", 1}, {ASIOSTDSDInt8MSB1, "ASIOSTDSDInt8MSB1", 1},
    {ASIOSTDSDInt8NER8, "ASIOSTDSDInt8NER8", 1}, {ASIOSTLastEntry, "ASIOSTLastEntry", 0},
};

const TypeRow* find(int type)
{
    for (const TypeRow& row : kTypes) {
        if (row.type == type)
            return &row;
    }
    return nullptr;
}

} // namespace

std::string_view AsioSampleTypes::name(int type)
{
    const TypeRow* row = find(type);
    return row ? row->name : std::string_view();
}

int AsioSampleTypes::bytes(int type)
{
    const TypeRow* row = find(type);
    return row ? row->bytes : 0;
}

std::optional<int> AsioSampleTypes::fromText(std::string_view text)
{
    int number = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), number);
    // The number must use up the whole text: "18x" parses 18 but stops early, so it falls through
    // to the name match, which finds nothing and gives nullopt.
    if (ec == std::errc() && end == text.data() + text.size()) {
        if (find(number))
            return number;
        return std::nullopt;
    }
    constexpr std::string_view prefix = "ASIOST";
    for (const TypeRow& row : kTypes) {
        // substr(6) drops "ASIOST", so "Int32LSB" matches the row "ASIOSTInt32LSB".
        if (row.name == text || row.name.substr(prefix.size()) == text)
            return row.type;
    }
    return std::nullopt;
}
