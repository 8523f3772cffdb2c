#pragma once

#include <algorithm>
#include <cstdint>
#include <span>

// Window measure of a range of 16-bit samples: peaks, mean, clip share and the histogram SNR,
// and the sound pressure level. Sums of samples and of their squares are exact integers; the
// levels taken from them are single precision. Pure functions, any thread.
class SignalMeasure
{
public:
    enum ClipMethod
    {
        kGeneral = 0,
        kMs = 1,
        kVizuvide = 2
    };
    // Samples at or beyond this magnitude count as extreme (0x7E00).
    static constexpr int kExtreme = 32256;
    // Histogram SNR special values.
    static constexpr float kNoiseZero = -2.0f;
    static constexpr float kBelowZeroDb = -3.0f;

    struct Settings
    {
        int sampleRate = 48000;
        int bitsPerSample = 16; // carried, not used by the arithmetic
        float windowLength = 0.02f;
        int clipMethod = kMs;
    };

    struct Result
    {
        int peakMax = 0;
        int peakMin = 0;
        int sampleCount = 0;
        float mean = 0;
        float clipShare = 0; // %
        float snr = 0;       // dB; 0 below 20 full windows
        // Working data, also without a full window: the exact sum of the squared samples, from
        // which the level of the same range follows.
        long long squareSum = 0;
    };

    struct Peaks
    {
        int maximum = 0; // 0 when no sample is larger
        int minimum = 0; // 0 when no sample is smaller
    };

    // The sums and peaks of a range, from one pass over it.
    struct Sums
    {
        long long sum = 0;
        long long squares = 0;
        Peaks peaks;

        void add(const Sums& other)
        {
            sum += other.sum;
            squares += other.squares;
            peaks.maximum = std::max(peaks.maximum, other.peaks.maximum);
            peaks.minimum = std::min(peaks.minimum, other.peaks.minimum);
        }
    };

    // The whole range at once; WindowMeasure takes it in blocks.
    static Result measure(std::span<const std::int16_t> samples, const Settings& settings);
    static Peaks peaks(std::span<const std::int16_t> samples);
    // The exact sum of the samples.
    static long long sampleSum(std::span<const std::int16_t> samples);
    // The exact sums of the samples and of their squares, and the peaks.
    static Sums sums(std::span<const std::int16_t> samples);
    // The exact sum of the products of a[i] and b[i] over the shorter of the two.
    static long long productSum(std::span<const std::int16_t> a, std::span<const std::int16_t> b);
    // Extreme samples (clip method General), and those that follow an extreme sample inside
    // the range (method MS).
    static long long extremeCount(std::span<const std::int16_t> samples);
    static long long extremePairCount(std::span<const std::int16_t> samples);
    // Samples above bound or below -bound (bound >= 0).
    static long long countOutside(std::span<const std::int16_t> samples, int bound);
    // Histogram SNR over window energies (10000 bins; noise at 15 %, speech at 85 %).
    static float histogramSnr(std::span<const float> energies);
    // 10 log10((speech - noise) / noise) with the special values -2, 0 and -3.
    static float snrOfLevels(float speech, float noise);
    // The exact sum of the squared samples. Single-precision running sums stop growing once the
    // sum is about 2^24 times the next square (a few minutes of a loud take), so the levels
    // are taken from these.
    static long long sumOfSquares(std::span<const std::int16_t> samples);
    // Sound pressure level in dB of the range, floored at 0.
    static float soundPressureLevel(std::span<const std::int16_t> samples, float vpp = 5.64f,
                                    float dBV = -60.0f, float gain = 0.0f);
    // The same from the range's sum of squares and its sample count.
    static float soundPressureLevel(long long squareSum, std::size_t count, float vpp = 5.64f,
                                    float dBV = -60.0f, float gain = 0.0f);
};
