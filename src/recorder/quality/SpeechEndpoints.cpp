#include "SpeechEndpoints.h"

#include "LoadedWave.h"
#include "MeasureFile.h"
#include "WaveReader.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace {

constexpr int kBackgroundFrames = 10;
constexpr int kSearchBack = 25;

struct Walk
{
    float threshold;
    bool open = false;
    int remembered = 0;

    // True when frame k ends the search.
    bool step(float amplitude, int k)
    {
        if (!open && amplitude > threshold) {
            open = true;
            remembered = k;
        } else if (open && amplitude < threshold) {
            open = false;
        } else if (amplitude > 2.5f * threshold) {
            return true;
        }
        return false;
    }
};

} // namespace

SpeechEndpoints::Span SpeechEndpoints::estimate(std::span<const std::int16_t> samples,
                                                int sampleRate)
{
    const long long n = (long long)samples.size();
    const int length = int(float(sampleRate) * 0.01f);
    const int hop = length / 2;
    int peak = 0;
    for (const std::int16_t s : samples)
        peak = std::max(peak, std::abs(int(s)));
    if (hop < 1 || peak == 0)
        return {};

    // Per sample, once: the pre-emphasised magnitude and whether a crossing starts here. Frames
    // overlap by half, so this halves the work; the sums keep their order and so their value.
    const std::size_t size = samples.size();
    const auto emphasised = std::make_unique_for_overwrite<float[]>(size);
    const auto crossing = std::make_unique_for_overwrite<unsigned char[]>(size);
    const auto x = [&](std::size_t i) { return float(samples[i]) / float(peak); };
    float current = x(0);
    emphasised[0] = std::fabs(current);
    for (std::size_t j = 0; j + 1 < size; ++j) {
        const float following = x(j + 1);
        emphasised[j + 1] = std::fabs(following - 0.94f * current);
        crossing[j] = current * following < 0 && current - following > 0.02f;
        current = following;
    }
    crossing[size - 1] = 0;
    std::vector<int> crossings;
    std::vector<float> amplitudes;
    for (long long start = 0; start < n - length; start += hop) {
        int count = 0;
        float sum = 0;
        for (long long j = start; j < start + length; ++j) {
            if (j + 1 < start + length)
                count += crossing[std::size_t(j)];
            sum += emphasised[std::size_t(j)];
        }
        crossings.push_back(count);
        amplitudes.push_back(sum / float(length));
    }
    const int frames = int(std::min(crossings.size(), amplitudes.size()));
    if (frames <= kBackgroundFrames)
        return {};

    float meanCrossings = 0;
    float meanAmplitude = 0;
    for (int k = 0; k < kBackgroundFrames; ++k) {
        meanCrossings += float(crossings[k]);
        meanAmplitude += amplitudes[k];
    }
    meanCrossings /= kBackgroundFrames;
    meanAmplitude /= kBackgroundFrames;
    float deviations = 0;
    for (int k = 0; k < kBackgroundFrames; ++k)
        deviations += (float(crossings[k]) - meanCrossings) * (float(crossings[k]) - meanCrossings);
    const float z = std::clamp(meanCrossings + 0.2f * std::sqrt(deviations), 15.0f, 25.0f);
    float total = 0;
    for (int k = 0; k < frames; ++k)
        total += amplitudes[k];
    const float a = std::max(3.1f * meanAmplitude, total / (9.0f * float(frames)));

    Walk forward{a};
    int start = -1;
    for (int k = kBackgroundFrames; k < frames && start < 0; ++k) {
        if (forward.step(amplitudes[k], k))
            start = k;
    }
    if (start < 0)
        start = forward.remembered;
    const int lower = start >= kSearchBack + 1 ? start - kSearchBack : 0;
    int found = lower;
    for (int k = start; k > lower; --k) {
        if (float(crossings[k]) <= z) {
            found = k;
            break;
        }
    }
    start = found;

    Walk backward{a};
    int end = -1;
    for (int k = frames - 1; k > start && end < 0; --k) {
        if (backward.step(amplitudes[k], k))
            end = k;
    }
    if (end < 0)
        end = backward.remembered;
    const int upper = std::min(end + kSearchBack, frames);
    found = upper;
    for (int k = end; k < upper; ++k) {
        if (float(crossings[k]) <= z) {
            found = k;
            break;
        }
    }
    end = found;

    return {double(start) * hop / sampleRate, double(end) * hop / sampleRate};
}

SpeechEndpoints::Span SpeechEndpoints::estimateFile(const QString& path, LoadedWave& wave)
{
    MeasureFile::remove(path, MeasureFile::kSpeechStart);
    MeasureFile::remove(path, MeasureFile::kSpeechEnd);
    QString message;
    const bool read = WaveReader::read(path, wave, message);
    if (!read) {
        wave.release();
        return {};
    }
    const Span span =
        estimate(wave.samples, int(std::min<std::uint32_t>(wave.format.samplesPerSec, 1u << 30)));
    wave.release();
    MeasureFile::write(path, MeasureFile::kSpeechStart, span.start);
    MeasureFile::write(path, MeasureFile::kSpeechEnd, span.end);
    return span;
}
