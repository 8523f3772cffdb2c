/*
 * Builds driver names: cut trims on a UTF-8 boundary, and unique resolves clashes by trying
 * numbered suffixes until a name is neither reserved nor already given.
 */
#include "DriverNames.h"

#include "asiodll.h"

#include <algorithm>

std::string DriverNames::cut(const std::string& text, std::size_t bytes)
{
    if (text.size() <= bytes)
        return text;
    std::size_t end = bytes;
    // Steps back over continuation bytes (10xxxxxx) so text[end] starts a character; cutting "aé"
    // (61 C3 A9) at 2 sees A9, backs up to 1 and returns "a".
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xc0) == 0x80)
        --end;
    return text.substr(0, end);
}

std::vector<std::string> DriverNames::unique(const std::vector<std::string>& deviceNames,
                                             const std::vector<std::string>& reserved)
{
    std::vector<std::string> taken = reserved;
    std::vector<std::string> names;
    for (const std::string& device : deviceNames) {
        std::string name = cut(device, ASIODLL_NAME_BYTES);
        for (int n = 2; std::ranges::find(taken, name) != taken.end(); ++n) {
            const std::string suffix = ' ' + std::to_string(n);
            // The suffix replaces the tail instead of extending it, so the name still fits
            // ASIODLL_NAME_BYTES; each new n cuts the full device name again.
            name = cut(device, ASIODLL_NAME_BYTES - suffix.size()) + suffix;
        }
        taken.push_back(name);
        names.push_back(name);
    }
    return names;
}
