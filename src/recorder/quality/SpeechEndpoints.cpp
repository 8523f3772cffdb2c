#include "SpeechEndpoints.h"

#include "LoadedWave.h"
#include "MeasureFile.h"
#include "SignalMeasure.h"
#include "VectorClones.h"
#include "WaveBlockReader.h"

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

    // count frames, the first of which starts at s; s[-1] is the sample before it when
    // hasPrevious is set.
    QUORVEL_VECTOR_CLONES
    void compute(const std::int16_t* s, bool hasPrevious, int count, int* crossings,
                 float* amplitudes)
    {
        const std::size_t size = std::size_t(count - 1) * m_hop + m_length;
        for (std::size_t j = 0; j < size; ++j)
            m_x[j] = float(s[j]) / m_peak;
        // The sample before the run continues the pre-emphasis; the very first has none.
        m_emphasised[0] =
            hasPrevious ? std::fabs(m_x[0] - 0.94f * (float(s[-1]) / m_peak)) : std::fabs(m_x[0]);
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

// The zero-crossing threshold from the crossing counts of the background frames: their mean plus
// a fifth of the root of their summed squared deviations, within 15 to 25.
float crossingThreshold(const int* background)
{
    float mean = 0;
    for (int k = 0; k < kBackgroundFrames; ++k)
        mean += float(background[k]);
    mean /= kBackgroundFrames;
    float deviations = 0;
    for (int k = 0; k < kBackgroundFrames; ++k)
        deviations += (float(background[k]) - mean) * (float(background[k]) - mean);
    return std::clamp(mean + 0.2f * std::sqrt(deviations), 15.0f, 25.0f);
}

// The frame features of a take whose samples arrive in blocks: keeps the samples of the frames
// not yet complete and one before them, each frame's amplitude and, once the background frames
// have given the threshold, whether each frame's crossings are at or below it (all the search
// asks of them, in a bit instead of a count).
class FrameStream
{
public:
    FrameStream(int length, int hop, int peak, long long sampleCount)
        : m_length(length), m_hop(hop),
          m_frames(sampleCount > length ? (sampleCount - length + hop - 1) / hop : 0),
          m_features(length, hop, peak, std::size_t(sampleCount))
    {
        m_amplitudes.resize(std::size_t(m_frames));
        m_quiet.resize(std::size_t(m_frames));
    }

    // Frames start at 0, hop, 2 hop, ... while the start is below the count less a length.
    long long frames() const { return m_frames; }

    void add(std::span<const std::int16_t> samples)
    {
        m_buffer.insert(m_buffer.end(), samples.begin(), samples.end());
        const long long end = m_bufferStart + (long long)m_buffer.size();
        const long long complete =
            end >= m_length ? std::min(m_frames, (end - m_length) / m_hop + 1) : 0;
        while (m_next < complete) {
            const int count = int(std::min<long long>(FrameFeatures::kFrames, complete - m_next));
            const long long origin = m_next * m_hop;
            int crossings[FrameFeatures::kFrames];
            m_features.compute(m_buffer.data() + (origin - m_bufferStart), origin > 0, count,
                               crossings, m_amplitudes.data() + m_next);
            takeCrossings(crossings, count);
            m_next += count;
        }
        // Keep what the next frame needs, from the sample before it.
        const long long keepFrom = std::max(m_bufferStart, m_next * m_hop - 1);
        m_buffer.erase(m_buffer.begin(),
                       m_buffer.begin() + std::ptrdiff_t(std::min(keepFrom, end) - m_bufferStart));
        m_bufferStart = std::min(keepFrom, end);
    }

    // Complete when every frame's samples have arrived.
    bool complete() const { return m_next == m_frames; }
    // Frames computed, each judged against the threshold once the background is complete.
    long long computed() const { return m_next; }
    const std::vector<float>& amplitudes() const { return m_amplitudes; }
    const std::vector<bool>& quiet() const { return m_quiet; }

private:
    // The crossing counts of frames m_next .. m_next + count - 1.
    void takeCrossings(const int* crossings, int count)
    {
        for (int f = 0; f < count && m_next + f < kBackgroundFrames; ++f)
            m_background[m_next + f] = crossings[f];
        const long long after = m_next + count;
        if (after < kBackgroundFrames)
            return;
        if (m_next < kBackgroundFrames) {
            // The background is complete within this run: judge it and everything before.
            m_threshold = crossingThreshold(m_background);
            for (int k = 0; k < kBackgroundFrames && k < m_next; ++k)
                m_quiet[std::size_t(k)] = float(m_background[k]) <= m_threshold;
        }
        for (int f = 0; f < count; ++f)
            m_quiet[std::size_t(m_next + f)] = float(crossings[f]) <= m_threshold;
    }

    long long m_length;
    long long m_hop;
    long long m_frames;
    FrameFeatures m_features;
    std::vector<std::int16_t> m_buffer;
    long long m_bufferStart = 0; // position of m_buffer[0] in the take
    long long m_next = 0;        // the first frame not computed
    int m_background[kBackgroundFrames] = {};
    float m_threshold = 0;
    std::vector<float> m_amplitudes;
    std::vector<bool> m_quiet;
};

// Frame length and hop at a rate; no frames below 200 Hz.
struct Framing
{
    int length;
    int hop;

    explicit Framing(int sampleRate) : length(int(float(sampleRate) * 0.01f)), hop(length / 2) {}
};

} // namespace

SpeechEndpoints::Span SpeechEndpoints::estimate(std::span<const std::int16_t> samples,
                                                int sampleRate)
{
    const SignalMeasure::Peaks peaks = SignalMeasure::peaks(samples);
    const Framing framing(sampleRate);
    const int peak = std::max(peaks.maximum, -peaks.minimum);
    if (framing.hop < 1 || peak == 0)
        return {};
    FrameStream stream(framing.length, framing.hop, peak, (long long)samples.size());
    if (stream.frames() <= kBackgroundFrames)
        return {};
    // In blocks, so that the stream keeps a block's worth of samples and not a copy of them all.
    for (std::size_t from = 0; from < samples.size(); from += WaveBlockReader::kBlockFrames)
        stream.add(
            samples.subspan(from, std::min(WaveBlockReader::kBlockFrames, samples.size() - from)));
    return decide(stream.amplitudes(), stream.quiet(), stream.computed(), framing.hop, sampleRate);
}

SpeechEndpoints::Span SpeechEndpoints::decide(const std::vector<float>& amplitudes,
                                              const std::vector<bool>& quiet, long long computed,
                                              int hop, int sampleRate)
{
    const int frames = int(std::min<long long>(computed, (long long)amplitudes.size()));
    if (frames <= kBackgroundFrames)
        return {};
    float meanAmplitude = 0;
    for (int k = 0; k < kBackgroundFrames; ++k)
        meanAmplitude += amplitudes[std::size_t(k)];
    meanAmplitude /= kBackgroundFrames;
    float total = 0;
    for (int k = 0; k < frames; ++k)
        total += amplitudes[std::size_t(k)];
    const float a = std::max(3.1f * meanAmplitude, total / (9.0f * float(frames)));

    Walk forward{a};
    int start = -1;
    for (int k = kBackgroundFrames; k < frames && start < 0; ++k) {
        if (forward.step(amplitudes[std::size_t(k)], k))
            start = k;
    }
    if (start < 0)
        start = forward.remembered;
    const int lower = start >= kSearchBack + 1 ? start - kSearchBack : 0;
    int found = lower;
    for (int k = start; k > lower; --k) {
        if (quiet[std::size_t(k)]) {
            found = k;
            break;
        }
    }
    start = found;

    Walk backward{a};
    int end = -1;
    for (int k = frames - 1; k > start && end < 0; --k) {
        if (backward.step(amplitudes[std::size_t(k)], k))
            end = k;
    }
    if (end < 0)
        end = backward.remembered;
    const int upper = std::min(end + kSearchBack, frames);
    found = upper;
    for (int k = end; k < upper; ++k) {
        if (quiet[std::size_t(k)]) {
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
    const bool held = wave.holds(path);
    if (held && !wave.samples.empty()) {
        const Span span = estimate(
            wave.samples, int(std::min<std::uint32_t>(wave.format.samplesPerSec, 1u << 30)));
        wave.release();
        writeFiles(path, span);
        return span;
    }
    const int knownPeak = held ? wave.peak : -1;
    wave.release();
    WaveBlockReader reader;
    QString message;
    if (!reader.open(path, message))
        return {};
    const int rate = int(std::min<std::uint32_t>(reader.format().samplesPerSec, 1u << 30));
    // The samples are normalised by the peak before anything else: a file the verdict has not
    // just measured is read twice.
    int peak = knownPeak;
    if (peak < 0) {
        SignalMeasure::Peaks peaks;
        for (auto block = reader.next(); !block.empty(); block = reader.next()) {
            const SignalMeasure::Peaks p = SignalMeasure::peaks(block);
            peaks.maximum = std::max(peaks.maximum, p.maximum);
            peaks.minimum = std::min(peaks.minimum, p.minimum);
        }
        peak = std::max(peaks.maximum, -peaks.minimum);
        if (!reader.rewind())
            return {};
    }
    Span span;
    const Framing framing(rate);
    if (framing.hop >= 1 && peak > 0) {
        FrameStream stream(framing.length, framing.hop, peak, (long long)reader.frameCount());
        if (stream.frames() > kBackgroundFrames) {
            for (auto block = reader.next(); !block.empty() && !stream.complete();
                 block = reader.next())
                stream.add(block);
            // A file that shrank while being read has fewer frames: only those are judged.
            span =
                decide(stream.amplitudes(), stream.quiet(), stream.computed(), framing.hop, rate);
        }
    }
    writeFiles(path, span);
    return span;
}

void SpeechEndpoints::writeFiles(const QString& path, const Span& span)
{
    MeasureFile::write(path, MeasureFile::kSpeechStart, span.start);
    MeasureFile::write(path, MeasureFile::kSpeechEnd, span.end);
}
