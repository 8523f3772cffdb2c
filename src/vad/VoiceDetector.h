#pragma once

#include <cstdint>
#include <span>
#include <vector>

// The WebRTC voice detector over a whole mono signal: one decision per 10 ms frame. Rates the
// detector does not take are first converted to 16 kHz. One thread at a time per object.
class VoiceDetector
{
public:
    // The detector calls the first frames of any signal voiced while its noise model settles;
    // their decisions are replaced by "not voiced".
    static constexpr int kWarmUpFrames = 15; // 150 ms

    // Modes 0 to 3 run from the most to the least likely to call a frame voiced.
    static bool validMode(int mode) { return mode >= 0 && mode <= 3; }
    static bool nativeRate(int rate);

    // Empty when the detector could not be set up.
    static std::vector<bool> classify(std::span<const std::int16_t> samples, int sampleRate,
                                      int mode);
    // Linear interpolation to another rate.
    static std::vector<float> convertRate(std::span<const float> samples, int from, int to);
};
