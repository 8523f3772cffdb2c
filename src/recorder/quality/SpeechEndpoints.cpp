#include "SpeechEndpoints.h"

#include "LoadedWave.h"
#include "MeasureFile.h"
#include "SignalMeasure.h"
#include "VectorClones.h"
#include "WaveReader.h"

#include <algorithm>
#include <cmath>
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

// The zero-crossing count and mean pre-emphasised magnitude of a run of frames. Each sample's
// values are computed once for the run, then every frame sums its own.
class FrameFeatures
{
public:
    static constexpr int kFrames = 64;

    // sampleCount bounds the buffers for very long frames.
    FrameFeatures(int length, int hop, int peak, std::size_t sampleCount)
        : m_length(std::size_t(length)), m_hop(std::size_t(hop)), m_peak(float(peak))
    {
        const std::size_t size = std::min((kFrames - 1) * m_hop + m_length, sampleCount);
        m_x.resize(size);
        m_emphasised.resize(size);
        m_falling.resize(size);
    }

    // Frames firstFrame .. firstFrame + count - 1, all inside samples.
    QUORVEL_VECTOR_CLONES
    void compute(std::span<const std::int16_t> samples, std::size_t firstFrame, int count,
                 int* crossings, float* amplitudes)
    {
        const std::size_t origin = firstFrame * m_hop;
        const std::int16_t* s = samples.data() + origin;
        const std::size_t size = std::size_t(count - 1) * m_hop + m_length;
        for (std::size_t j = 0; j < size; ++j)
            m_x[j] = float(s[j]) / m_peak;
        // The sample before the run continues the pre-emphasis; the very first has none.
        m_emphasised[0] =
            origin > 0 ? std::fabs(m_x[0] - 0.94f * (float(s[-1]) / m_peak)) : std::fabs(m_x[0]);
        for (std::size_t j = 1; j < size; ++j)
            m_emphasised[j] = std::fabs(m_x[j] - 0.94f * m_x[j - 1]);
        // Falling crossings of the pairs (j, j + 1).
        for (std::size_t j = 0; j + 1 < size; ++j)
            m_falling[j] = int(m_x[j] * m_x[j + 1] < 0) & int(m_x[j] - m_x[j + 1] > 0.02f);

        for (int f = 0; f < count; ++f) {
            const std::size_t start = std::size_t(f) * m_hop;
            // The pairs inside the frame start at its first sample and end before its last.
            int n = 0;
            for (const int falling : std::span(m_falling).subspan(start, m_length - 1))
                n += falling;
            crossings[f] = n;
            amplitudes[f] = sum(std::span(m_emphasised).subspan(start, m_length)) / float(m_length);
        }
    }

private:
    // A single-precision sum in sixteen interleaved parts, added up in a fixed order.
    static float sum(std::span<const float> values)
    {
        constexpr std::size_t kParts = 16;
        float parts[kParts] = {};
        std::size_t j = 0;
        for (; j + kParts <= values.size(); j += kParts) {
            for (std::size_t u = 0; u < kParts; ++u)
                parts[u] += values[j + u];
        }
        float total = 0;
        for (const float part : parts)
            total += part;
        for (; j < values.size(); ++j)
            total += values[j];
        return total;
    }

    std::size_t m_length;
    std::size_t m_hop;
    float m_peak;
    std::vector<float> m_x;
    std::vector<float> m_emphasised;
    std::vector<int> m_falling; // as wide as the floats it is computed from
};

} // namespace

SpeechEndpoints::Span SpeechEndpoints::estimate(std::span<const std::int16_t> samples,
                                                int sampleRate)
{
    const long long n = (long long)samples.size();
    const int length = int(float(sampleRate) * 0.01f);
    const int hop = length / 2;
    const SignalMeasure::Peaks peaks = SignalMeasure::peaks(samples);
    const int peak = std::max(peaks.maximum, -peaks.minimum);
    if (hop < 1 || peak == 0)
        return {};

    // Frames start at 0, hop, 2 hop, ... while the start is below n - length.
    const long long frameTotal = n > length ? (n - length + hop - 1) / hop : 0;
    if (frameTotal <= kBackgroundFrames)
        return {};
    std::vector<int> crossings(static_cast<std::size_t>(frameTotal));
    std::vector<float> amplitudes(static_cast<std::size_t>(frameTotal));
    FrameFeatures features(length, hop, peak, samples.size());
    for (long long first = 0; first < frameTotal; first += FrameFeatures::kFrames) {
        const int count = int(std::min<long long>(FrameFeatures::kFrames, frameTotal - first));
        features.compute(samples, std::size_t(first), count, crossings.data() + first,
                         amplitudes.data() + first);
    }
    const int frames = int(frameTotal);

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
    if (!wave.holds(path) && !WaveReader::read(path, wave, message)) {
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
