#pragma once

#include <cstdint>
#include <span>
#include <vector>

// Polyphase resampler from 44100 Hz to 48000 Hz (up 160, down 147) with a Blackman-windowed sinc
// prototype, as the file-power SNR uses it. Pure functions, any thread.
class Resampler44To48
{
public:
    static constexpr int kUp = 160;
    static constexpr int kDown = 147;
    static constexpr int kPhaseTaps = 43;
    static constexpr std::size_t kBlockIn = 23520;
    static constexpr std::size_t kBlockOut = 25600;

    // The prototype low-pass filter (6721 taps).
    static const std::vector<float>& prototype();
    // Tap j of phase p (gain kUp included).
    static float tap(int phase, int j);

    // Every input block (the last one completed with zeros) gives kBlockOut samples.
    static std::vector<std::int16_t> resample(std::span<const std::int16_t> input);
};
