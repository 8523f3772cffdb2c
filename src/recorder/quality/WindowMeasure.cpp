/*
 * Measures one range of 16-bit samples that arrives in blocks. add cuts each block at window
 * boundaries and stores each full window's mean square as one energy. It also adds every piece's
 * sums to the running totals and advances the chosen clip count, whose state carries across block
 * boundaries. result turns the totals into the range's measure, but only once at least one full
 * window has been added.
 */
#include "WindowMeasure.h"

#include <algorithm>

namespace {

bool extreme(int s)
{
    return s >= SignalMeasure::kExtreme || s <= -SignalMeasure::kExtreme;
}

} // namespace

WindowMeasure::WindowMeasure(const SignalMeasure::Settings& settings)
    : m_clipMethod(settings.clipMethod)
{
    // Samples per window, truncated: 16000 Hz with a 0.025 s window gives 400. A product below 1
    // gives 0, and then no energies are kept.
    const auto width = static_cast<long long>(float(settings.sampleRate) * settings.windowLength);
    m_width = width >= 1 ? std::size_t(width) : 0;
}

void WindowMeasure::add(std::span<const std::int16_t> samples)
{
    if (samples.empty())
        return;
    // Each window's sum of squares is exact, as the level's is; the windows' sums and peaks
    // make up the range's.
    if (m_width == 0) {
        m_sums.add(SignalMeasure::sums(samples));
    } else {
        for (std::span<const std::int16_t> rest = samples; !rest.empty();) {
            // Takes at most what completes the current window. Example: with width 400, 350
            // samples already in the window and a block of 120, a piece of 50 closes the window
            // and the next pass takes the remaining 70.
            const std::size_t take = std::min(rest.size(), m_width - m_inWindow);
            const SignalMeasure::Sums piece = SignalMeasure::sums(rest.first(take));
            m_windowSquares += piece.squares;
            m_sums.add(piece);
            m_inWindow += take;
            if (m_inWindow == m_width) {
                // Only complete windows become energies; the samples of a trailing partial window
                // still count in the totals.
                m_energies.push_back(float(m_windowSquares) / float(m_width));
                m_windowSquares = 0;
                m_inWindow = 0;
            }
            rest = rest.subspan(take);
        }
    }
    m_count += samples.size();
    addClips(samples);
}

void WindowMeasure::addClips(std::span<const std::int16_t> samples)
{
    switch (m_clipMethod) {
    case SignalMeasure::kGeneral:
        m_clips += SignalMeasure::extremeCount(samples);
        break;
    case SignalMeasure::kMs:
        // Pairs inside the block come from extremePairCount. The extra term adds the one pair that
        // spans the block boundary: the previous block's last sample and this block's first, when
        // both are extreme.
        m_clips += SignalMeasure::extremePairCount(samples) +
                   (int(m_lastExtreme) & int(extreme(samples.front())));
        m_lastExtreme = extreme(samples.back());
        break;
    case SignalMeasure::kVizuvide:
        // A sample is judged when the next one arrives; the range's last sample never is, as it
        // has no next one to change sign against.
        for (const std::int16_t next : samples) {
            if (m_pending) {
                const int s = m_pendingSample;
                m_segmentExtreme = m_segmentExtreme || extreme(s);
                // A negative product means a sign change; a zero sample never starts a new
                // segment. Two int16 values multiply within int range.
                if (s * next < 0) {
                    if (m_segmentExtreme)
                        m_clips += m_segment;
                    m_segmentExtreme = false;
                    m_segment = 1;
                } else {
                    ++m_segment;
                }
            }
            m_pending = true;
            m_pendingSample = next;
        }
        break;
    default:
        break;
    }
}

SignalMeasure::Result WindowMeasure::result() const
{
    SignalMeasure::Result result;
    result.squareSum = m_sums.squares;
    // Without a full window nothing but the sum of squares is stored.
    if (m_width == 0 || m_count < m_width)
        return result;
    const std::size_t n = m_count;
    result.peakMax = m_sums.peaks.maximum;
    result.peakMin = m_sums.peaks.minimum;
    result.sampleCount = int(n);
    result.mean = float(double(m_sums.sum) / double(n));
    result.clipShare = float(m_clips) * 100.0f / float(n);
    // The SNR is computed only when 5% of the windows rounds down to at least one, that is from 20
    // windows on: 19 windows give 95 / 100 = 0.
    if ((5 * m_energies.size()) / 100 >= 1)
        result.snr = SignalMeasure::histogramSnr(m_energies);
    return result;
}
