#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <vector>

// Polyphase resampler from 44100 Hz to 48000 Hz (up 160, down 147) with a Blackman-windowed sinc
// prototype, as the file-power SNR uses it. Streams: input goes in as it is read and every
// completed block comes out at once. Any thread, one instance per stream.
class Resampler44To48
{
public:
    static constexpr int kUp = 160;
    static constexpr int kDown = 147;
    static constexpr int kPhaseTaps = 43;
    static constexpr std::size_t kBlockIn = 23520;
    static constexpr std::size_t kBlockOut = 25600;

    using Sink = std::function<void(std::span<const std::int16_t>)>;

    // The prototype low-pass filter (6721 taps).
    static const std::vector<float>& prototype();
    // Tap j of phase p (gain kUp included).
    static float tap(int phase, int j);

    Resampler44To48();
    // Takes the next input samples; each block they complete gives kBlockOut samples to sink.
    void push(std::span<const std::int16_t> input, const Sink& sink);
    // Completes a started block with zeros.
    void finish(const Sink& sink);

    // Every input block (the last one completed with zeros) gives kBlockOut samples.
    static std::vector<std::int16_t> resample(std::span<const std::int16_t> input);

private:
    static constexpr std::size_t kHistory = kPhaseTaps - 1;

    void runBlock(const Sink& sink);

    std::vector<float> m_window; // the previous block's last samples, then the current block
    std::size_t m_filled = 0;    // samples of the current block
    std::vector<std::int16_t> m_out;
};
