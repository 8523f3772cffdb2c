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
    // The rates taken. Converting a lower rate to 16 kHz multiplies the samples without bound
    // (1 Hz: 16000 times); a higher one is no sound recording.
    static constexpr int kMinRate = 8000;
    static constexpr int kMaxRate = 768000;

    // Modes 0 to 3 run from the most to the least likely to call a frame voiced.
    static bool validMode(int mode) { return mode >= 0 && mode <= 3; }
    static bool nativeRate(int rate);
    static bool supportedRate(std::uint32_t rate)
    {
        return rate >= std::uint32_t(kMinRate) && rate <= std::uint32_t(kMaxRate);
    }

    // Empty when the rate is not supported or the detector could not be set up.
    static std::vector<bool> classify(std::span<const std::int16_t> samples, int sampleRate,
                                      int mode);
    // Linear interpolation to another rate.
    static std::vector<float> convertRate(std::span<const float> samples, int from, int to);
};
