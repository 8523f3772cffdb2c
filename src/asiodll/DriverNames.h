#pragma once

#include <string>
#include <vector>

// Driver names from device names: at most 32 bytes (cut on a UTF-8 character boundary), unique.
// A name that clashes with an earlier one or a reserved one keeps its start and ends in " 2",
// " 3", ..., so the same device list always gives the same names. Pure function; any thread.
class DriverNames
{
public:
    static std::vector<std::string> unique(const std::vector<std::string>& deviceNames,
                                           const std::vector<std::string>& reserved);
    // text cut to at most bytes bytes without splitting a UTF-8 character.
    static std::string cut(const std::string& text, std::size_t bytes);
};
