#include "SignalMeasure.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

bool extreme(int s)
{
    return s >= SignalMeasure::kExtreme || s <= -SignalMeasure::kExtreme;
}

// Samples the clip method counts as clipped.
long long clipCount(std::span<const std::int16_t> samples, int clipMethod)
{
    const std::size_t n = samples.size();
    long long clips = 0;
    switch (clipMethod) {
    case SignalMeasure::kGeneral:
        for (const std::int16_t s : samples)
            clips += extreme(s);
        break;
    case SignalMeasure::kMs:
        // The run counter reaches 2 exactly where a sample and the one before it are extreme.
        for (std::size_t i = 1; i < n; ++i)
            clips += extreme(samples[i]) & extreme(samples[i - 1]);
        break;
    case SignalMeasure::kVizuvide: {
        long long segment = 0;
        bool seenExtreme = false;
        for (std::size_t i = 0; i < n; ++i) {
            const int s = samples[i];
            seenExtreme = seenExtreme || extreme(s);
            if (i + 1 < n && s * samples[i + 1] < 0) {
                if (seenExtreme)
                    clips += segment;
                seenExtreme = false;
                segment = 1;
            } else {
                ++segment;
            }
        }
        break;
    }
    default:
        break;
    }
    return clips;
}

} // namespace

SignalMeasure::Result SignalMeasure::measure(std::span<const std::int16_t> samples,
                                             const Settings& settings)
{
    Result result;
    const std::size_t n = samples.size();
    const auto width = static_cast<long long>(float(settings.sampleRate) * settings.windowLength);
    // A window shorter than one sample has no full windows: nothing is stored.
    if (width < 1 || n < std::size_t(width))
        return result;
    const std::size_t w = std::size_t(width);
    const std::size_t windows = n / w;

    // The running sum and each window's sum of squares, both in sample order.
    std::vector<float> energies(windows);
    float sum = 0;
    std::size_t i = 0;
    for (std::size_t k = 0; k < windows; ++k) {
        float squares = 0;
        for (const std::size_t end = i + w; i < end; ++i) {
            const float s = float(samples[i]);
            sum += s;
            squares += s * s;
        }
        energies[k] = squares / float(w);
    }
    for (; i < n; ++i)
        sum += float(samples[i]);

    // Peaks and clip counts need no order: separate loops the compiler can vectorise.
    int peakMax = 0;
    int peakMin = 0;
    for (const std::int16_t s : samples) {
        peakMax = std::max(peakMax, int(s));
        peakMin = std::min(peakMin, int(s));
    }
    result.peakMax = peakMax;
    result.peakMin = peakMin;
    result.sampleCount = int(n);
    result.mean = sum / float(n);
    result.clipShare = float(clipCount(samples, settings.clipMethod)) * 100.0f / float(n);
    if ((5 * windows) / 100 >= 1)
        result.snr = histogramSnr(energies);
    return result;
}

float SignalMeasure::histogramSnr(std::span<const float> energies)
{
    constexpr int kBins = 10000;
    const std::size_t e = energies.size();
    if (e == 0)
        return 0;
    const auto [minIt, maxIt] = std::minmax_element(energies.begin(), energies.end());
    const float lo = *minIt;
    const float hi = *maxIt;
    const float d = (hi - lo) / float(kBins);

    std::vector<long long> counts(kBins, 0);
    std::vector<float> sums(kBins, 0.0f);
    for (std::size_t i = 1; i < e; ++i) {
        int bin = kBins - 1;
        if (energies[i] != hi)
            bin = int(std::clamp((energies[i] - lo) / d, 0.0f, float(kBins - 1)));
        ++counts[bin];
        sums[bin] += energies[i];
    }
    std::vector<float> levels(kBins);
    for (int b = 0; b < kBins; ++b)
        levels[b] = counts[b] ? sums[b] / float(counts[b]) : lo + (float(b) + 0.5f) * d;

    const auto lowTarget = static_cast<long long>(float(e) * 0.15f);
    const auto highTarget = static_cast<long long>(float(e) * 0.85f);
    long long cumulative = 0;
    int b = 0;
    for (; b < kBins - 1; ++b) {
        cumulative += counts[b];
        if (cumulative >= lowTarget)
            break;
    }
    const float noise = levels[b];
    for (; b < kBins - 1 && cumulative < highTarget;)
        cumulative += counts[++b];
    return snrOfLevels(levels[b], noise);
}

float SignalMeasure::snrOfLevels(float speech, float noise)
{
    if (noise == 0)
        return kNoiseZero;
    if (speech - noise < 1e-6f)
        return 0;
    const float ratio = (speech - noise) / noise;
    if (ratio < 1)
        return kBelowZeroDb;
    return 10.0f * std::log10(ratio);
}

float SignalMeasure::soundPressureLevel(std::span<const std::int16_t> samples, float vpp, float dBV,
                                        float gain)
{
    if (samples.empty())
        return 0;
    float sum = 0;
    for (const std::int16_t s : samples) {
        const float x = float(s) / 32768.0f;
        sum += x * x;
    }
    const float rms = std::sqrt(sum / float(samples.size()));
    const float pressure =
        std::pow(10.0f, -(dBV + gain) / 20.0f) * (vpp / (2.0f * std::sqrt(2.0f))) * rms;
    return 20.0f * std::log10(0.5f * std::max(pressure, 0.00002f)) + 100.0f;
}
