/*
 * Generates the test signal from a frame counter, so the output depends only on the rate, the
 * channel and the frames since restart. Each frame carries per-channel xorshift noise. Inside the
 * voiced window it also carries six harmonics scaled by 1/k and shaped by a squared-sine syllable
 * envelope.
 */
#include "SpeechSignal.h"

#include <cmath>
#include <numbers>

namespace {

constexpr double kVoiceStart = 0.6;
constexpr double kVoiceEnd = 2.1;
constexpr double kFundamental = 150.0;
constexpr double kSyllableRate = 4.0;
constexpr int kHarmonics = 6;
// Harmonics with amplitude 1/k add up to a peak of about 1.85; this puts the peak near -12 dBFS.
constexpr double kVoiceLevel = 0.25 / 1.85;
constexpr double kNoiseLevel = 0.001; // about -60 dBFS

} // namespace

SpeechSignal::SpeechSignal(int rate, int channel)
    : m_rate(rate), m_gain(1.0 - 0.1 * (channel % 4)), m_seed(0x9e3779b9u * uint32_t(channel + 1))
{
    restart();
}

void SpeechSignal::restart()
{
    m_position = 0;
    m_noise = m_seed;
}

double SpeechSignal::noise()
{
    // xorshift32: cheap, deterministic per channel.
    m_noise ^= m_noise << 13;
    m_noise ^= m_noise >> 17;
    m_noise ^= m_noise << 5;
    // Maps the 32-bit state onto [-1, 1) and then scales it to the noise level.
    return (double(m_noise) / 4294967296.0 * 2.0 - 1.0) * kNoiseLevel;
}

void SpeechSignal::fill(double* out, int frames)
{
    constexpr double twoPi = 2.0 * std::numbers::pi;
    for (int i = 0; i < frames; ++i, ++m_position) {
        const double t = double(m_position) / m_rate;
        double value = noise();
        if (t >= kVoiceStart && t < kVoiceEnd) {
            // sin² of pi·4·(t − 0.6) repeats every 0.25 s. The 1.5 s window therefore holds six
            // syllables, each starting and ending at zero.
            const double envelope =
                std::pow(std::sin(std::numbers::pi * kSyllableRate * (t - kVoiceStart)), 2);
            const double phase = twoPi * kFundamental * t;
            double voiced = 0.0;
            for (int k = 1; k <= kHarmonics; ++k)
                voiced += std::sin(k * phase) / k;
            value += m_gain * kVoiceLevel * envelope * voiced;
        }
        out[i] = value;
    }
}
