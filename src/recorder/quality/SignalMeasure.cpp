/*
 * The public measures forward to local loop functions that keep exact integer sums. Sums and sums
 * of squares run straight in 64 bits, while the extreme and out-of-bound counts add up in 32-bit
 * runs that are then added to a 64-bit total. measure hands the whole range to WindowMeasure in a
 * single add. histogramSnr reduces window energies to a noise and a speech level and leaves the
 * decibel arithmetic to snrOfLevels. soundPressureLevel does the same from a range's exact sum of
 * squares.
 */
#include "SignalMeasure.h"

#include "VectorClones.h"
#include "WindowMeasure.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

bool extreme(int s)
{
    // Both ends count, so 32256 and -32256 are extreme and 32255 is not.
    return s >= SignalMeasure::kExtreme || s <= -SignalMeasure::kExtreme;
}

// The running sum, kept exact in integers.
QUORVEL_VECTOR_CLONES
long long sumOf(std::span<const std::int16_t> samples)
{
    long long sum = 0;
    for (const std::int16_t s : samples)
        sum += s;
    return sum;
}

QUORVEL_VECTOR_CLONES
SignalMeasure::Peaks peaksOf(std::span<const std::int16_t> samples)
{
    int high = 0;
    int low = 0;
    for (const std::int16_t s : samples) {
        high = std::max(high, int(s));
        low = std::min(low, int(s));
    }
    return {high, low};
}

// One pass for what the window measure and the channel comparison need of every sample.
QUORVEL_VECTOR_CLONES
SignalMeasure::Sums sumsOf(std::span<const std::int16_t> samples)
{
    long long sum = 0;
    long long squares = 0;
    int high = 0;
    int low = 0;
    for (const std::int16_t s : samples) {
        sum += s;
        squares += int(s) * int(s);
        high = std::max(high, int(s));
        low = std::min(low, int(s));
    }
    return {sum, squares, {high, low}};
}

// A product of two 16-bit samples is at most 2^30 in magnitude, so it fits in 32 bits and the
// sums, in 64-bit integers, are exact; the vector units widen and add them eight at a time.
QUORVEL_VECTOR_CLONES
long long squareSum(std::span<const std::int16_t> samples)
{
    long long total = 0;
    for (const std::int16_t s : samples)
        total += int(s) * int(s);
    return total;
}

QUORVEL_VECTOR_CLONES
long long productSumOf(const std::int16_t* a, const std::int16_t* b, std::size_t n)
{
    long long total = 0;
    for (std::size_t i = 0; i < n; ++i)
        total += int(a[i]) * int(b[i]);
    return total;
}

// Counts are summed in 32 bits over runs of this many samples, which vectorises best.
constexpr std::size_t kCountRun = std::size_t(1) << 24;

QUORVEL_VECTOR_CLONES
long long extremes(std::span<const std::int16_t> samples)
{
    const std::size_t n = samples.size();
    long long count = 0;
    for (std::size_t from = 0; from < n; from += kCountRun) {
        // A run covers at most 2^24 samples, each adding at most one, so the 32-bit counter cannot
        // overflow before it joins the 64-bit count.
        int run = 0;
        for (const std::int16_t s : samples.subspan(from, std::min(kCountRun, n - from)))
            run += extreme(s);
        count += run;
    }
    return count;
}

// The MS run counter reaches 2 exactly where a sample and the one before it are extreme.
QUORVEL_VECTOR_CLONES
long long extremePairs(std::span<const std::int16_t> samples)
{
    const std::size_t n = samples.size();
    long long count = 0;
    // Starting at 1 pairs every sample with the one before it, so a range of zero or one sample
    // gives 0.
    for (std::size_t from = 1; from < n; from += kCountRun) {
        int run = 0;
        const std::size_t to = std::min(n, from + kCountRun);
        for (std::size_t i = from; i < to; ++i)
            run += int(extreme(samples[i])) & int(extreme(samples[i - 1]));
        count += run;
    }
    return count;
}

QUORVEL_VECTOR_CLONES
long long outside(std::span<const std::int16_t> samples, int bound)
{
    long long count = 0;
    for (std::size_t from = 0; from < samples.size(); from += kCountRun) {
        int run = 0;
        for (const std::int16_t s :
             samples.subspan(from, std::min(kCountRun, samples.size() - from)))
            run += int(s > bound) | int(s < -bound);
        count += run;
    }
    return count;
}

} // namespace

SignalMeasure::Result SignalMeasure::measure(std::span<const std::int16_t> samples,
                                             const Settings& settings)
{
    WindowMeasure measure(settings);
    measure.add(samples);
    return measure.result();
}

float SignalMeasure::histogramSnr(std::span<const float> energies)
{
    constexpr int kBins = 10000;
    const std::size_t e = energies.size();
    // No energies means no levels, so the result is 0 and not one of the special values.
    if (e == 0)
        return 0;
    const auto [minIt, maxIt] = std::minmax_element(energies.begin(), energies.end());
    const float lo = *minIt;
    const float hi = *maxIt;
    // When all energies are equal, d is 0, but every energy then equals hi and takes the last bin
    // without dividing.
    const float d = (hi - lo) / float(kBins);

    std::vector<long long> counts(kBins, 0);
    std::vector<float> sums(kBins, 0.0f);
    // The loop starts at index 1, so the first energy still sets lo and hi but is never binned,
    // while the targets below use the full size e.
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

    // With e = 100 the targets are 15 and 85: noise is the level of the first bin where the
    // running count reaches 15, and speech is the level where it reaches 85, or the last bin.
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
    // The count of the noise bin is already included, so only the bins after it are added.
    for (; b < kBins - 1 && cumulative < highTarget;)
        cumulative += counts[++b];
    return snrOfLevels(levels[b], noise);
}

float SignalMeasure::snrOfLevels(float speech, float noise)
{
    // Order matters: zero noise gives -2 even when speech is also zero, a difference below 1e-6
    // gives 0, and speech under twice the noise gives -3. Speech 30 with noise 10 gives ratio 2,
    // about 3.01 dB.
    if (noise == 0)
        return kNoiseZero;
    if (speech - noise < 1e-6f)
        return 0;
    const float ratio = (speech - noise) / noise;
    if (ratio < 1)
        return kBelowZeroDb;
    return 10.0f * std::log10(ratio);
}

SignalMeasure::Peaks SignalMeasure::peaks(std::span<const std::int16_t> samples)
{
    return peaksOf(samples);
}

long long SignalMeasure::sumOfSquares(std::span<const std::int16_t> samples)
{
    return squareSum(samples);
}

long long SignalMeasure::sampleSum(std::span<const std::int16_t> samples)
{
    return sumOf(samples);
}

SignalMeasure::Sums SignalMeasure::sums(std::span<const std::int16_t> samples)
{
    return sumsOf(samples);
}

long long SignalMeasure::productSum(std::span<const std::int16_t> a,
                                    std::span<const std::int16_t> b)
{
    // Only the shorter length is read from both arrays.
    return productSumOf(a.data(), b.data(), std::min(a.size(), b.size()));
}

long long SignalMeasure::extremeCount(std::span<const std::int16_t> samples)
{
    return extremes(samples);
}

long long SignalMeasure::extremePairCount(std::span<const std::int16_t> samples)
{
    return extremePairs(samples);
}

long long SignalMeasure::countOutside(std::span<const std::int16_t> samples, int bound)
{
    return outside(samples, bound);
}

float SignalMeasure::soundPressureLevel(std::span<const std::int16_t> samples, float vpp, float dBV,
                                        float gain)
{
    return soundPressureLevel(sumOfSquares(samples), samples.size(), vpp, dBV, gain);
}

float SignalMeasure::soundPressureLevel(long long squareSum, std::size_t count, float vpp,
                                        float dBV, float gain)
{
    if (count == 0)
        return 0;
    const double meanSquare = double(squareSum) / double(count);
    // The RMS is taken relative to a full scale of 32768, so a mean square of 16384^2 gives 0.5.
    const float rms = std::sqrt(float(meanSquare / (32768.0 * 32768.0)));
    const float pressure =
        std::pow(10.0f, -(dBV + gain) / 20.0f) * (vpp / (2.0f * std::sqrt(2.0f))) * rms;
    // With the default dBV of -60 the factor is 1000. The floor of 0.00002 gives 20 log10(0.00001)
    // + 100 = 0, so silence reads 0 dB and the logarithm stays finite.
    return 20.0f * std::log10(0.5f * std::max(pressure, 0.00002f)) + 100.0f;
}
