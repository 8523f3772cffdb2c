#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace webrtc {
class AudioProcessing;
}

// The WebRTC voice detector over a mono signal that arrives in blocks: one decision per 10 ms
// frame. Rates the detector does not take are first converted to 16 kHz. One thread at a time
// per object.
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

    // A detector for a signal of sampleCount samples (the count fixes the length of a converted
    // signal).
    VoiceDetector(int sampleRate, int mode, std::size_t sampleCount);
    ~VoiceDetector();
    VoiceDetector(const VoiceDetector&) = delete;
    VoiceDetector& operator=(const VoiceDetector&) = delete;

    // The next samples of the signal.
    void add(std::span<const std::int16_t> samples);
    // The decisions of every whole frame; empty when the rate is not supported or the detector
    // could not be set up or failed.
    std::vector<bool> decisions() const;

    // The whole signal at once.
    static std::vector<bool> classify(std::span<const std::int16_t> samples, int sampleRate,
                                      int mode);

private:
    void convert(std::span<const float> samples);
    void feed(std::span<const float> samples);

    std::unique_ptr<webrtc::AudioProcessing> m_apm;
    bool m_failed = false;
    int m_rate = 0;    // of the detector
    double m_step = 1; // input samples per converted sample
    bool m_converting = false;
    std::size_t m_inputCount = 0;  // samples of the whole input signal
    std::size_t m_received = 0;    // input samples so far
    std::size_t m_outputCount = 0; // converted samples of the whole signal
    std::size_t m_produced = 0;    // converted samples so far
    float m_previous = 0;          // the input sample before the current block
    std::vector<float> m_signal;   // a block as the detector's rate
    std::vector<float> m_frame;    // the frame being filled
    std::size_t m_inFrame = 0;
    std::vector<float> m_out;
    std::vector<bool> m_voiced;
};
