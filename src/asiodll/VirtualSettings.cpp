/*
 * Builds the virtual driver's settings from environment variables, parsing each one on its own so
 * that an unset, malformed or out-of-range value keeps its default. number trims spaces and
 * accepts only a whole integer within its range. rateList keeps the valid items of a
 * comma-separated list.
 */
#include "VirtualSettings.h"

#include "AsioSampleTypes.h"
#include "asiodll.h"

#include <charconv>
#include <cstdlib>
#include <optional>
#include <string_view>

namespace {

// An unset variable gives an empty view, which every parser below treats as absent.
std::string_view env(const char* name)
{
    const char* value = std::getenv(name);
    return value ? std::string_view(value) : std::string_view();
}

std::optional<int> number(std::string_view text, int min, int max)
{
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ')
        text.remove_suffix(1);
    int value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The parse must consume the whole text, so "48k" and "1 2" fail, while " 256 " passes after
    // trimming.
    if (ec != std::errc() || end != text.data() + text.size() || value < min || value > max)
        return std::nullopt;
    return value;
}

std::vector<int> rateList(std::string_view text)
{
    std::vector<int> rates;
    while (!text.empty()) {
        const std::size_t comma = text.find(',');
        // Invalid items are skipped rather than failing the list, so "44100,x,48000" gives 44100
        // and 48000.
        if (const auto rate = number(text.substr(0, comma), 1000, 768000))
            rates.push_back(*rate);
        if (comma == std::string_view::npos)
            break;
        text.remove_prefix(comma + 1);
    }
    return rates;
}

} // namespace

bool VirtualSettings::enabled()
{
    // The driver is enabled when the variable is unset; only the exact text "0" disables it.
    return env("QUORVEL_VIRTUAL_DRIVER") != "0";
}

VirtualSettings VirtualSettings::fromEnvironment()
{
    VirtualSettings s;
    // Inputs are capped so that they fit in the 64 entries together with the default two outputs.
    if (const auto inputs =
            number(env("QUORVEL_VIRTUAL_INPUTS"), 1, ASIODLL_MAX_ENTRIES - s.outputs))
        s.inputs = *inputs;
    if (const auto type = AsioSampleTypes::fromText(env("QUORVEL_VIRTUAL_TYPE")))
        s.type = *type;
    if (auto rates = rateList(env("QUORVEL_VIRTUAL_RATES")); !rates.empty())
        s.rates = std::move(rates);
    if (const auto frames = number(env("QUORVEL_VIRTUAL_FRAMES"), 16, 16384))
        s.frames = *frames;
    s.source = std::string(env("QUORVEL_VIRTUAL_SOURCE"));
    s.playback = std::string(env("QUORVEL_VIRTUAL_PLAYBACK"));
    // The per-input list is sized only after the input count is settled, and its variables are
    // numbered from 1.
    s.sources.resize(std::size_t(s.inputs));
    for (int i = 0; i < s.inputs; ++i)
        s.sources[std::size_t(i)] = env(("QUORVEL_VIRTUAL_SOURCE" + std::to_string(i + 1)).c_str());
    return s;
}
