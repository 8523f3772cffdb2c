#pragma once

#include <optional>
#include <string_view>

// Names and sizes of the ASIO sample types a driver reports per channel. Pure functions; any
// thread.
class AsioSampleTypes
{
public:
    // "ASIOSTInt32LSB" and so on; empty for a value that is no sample type.
    static std::string_view name(int type);
    // Bytes one sample occupies in a driver buffer; 0 for ASIOSTLastEntry and unknown values.
    static int bytes(int type);
    // A type from its number ("18") or name, with or without the "ASIOST" prefix ("Int32LSB").
    static std::optional<int> fromText(std::string_view text);
};
