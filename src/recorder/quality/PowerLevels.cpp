/*
 * Accumulates exact sums of squares for the first 0.2 s and for all samples, routing 44.1 kHz
 * input through a resampler whose output reaches sum through m_sumUp; snr flushes the resampler
 * and turns both sums into mean squares.
 */
#include "PowerLevels.h"

#include "SignalMeasure.h"

#include <algorithm>

PowerLevels::PowerLevels(int sampleRate)
{
    int rate = sampleRate;
    if (rate == 44100) {
        m_resampler.emplace();
        rate = 48000;
    }
    // The head is measured at the effective rate: 44100 Hz input gives 0.2 × 48000 = 9600 samples.
    m_headTarget = std::size_t(std::max(0.0f, 0.2f * float(rate)));
}

void PowerLevels::add(std::span<const std::int16_t> values)
{
    if (m_resampler)
        m_resampler->push(values, m_sumUp);
    else
        sum(values);
}

float PowerLevels::snr()
{
    if (m_resampler)
        m_resampler->finish(m_sumUp);
    if (m_count == 0)
        return SignalMeasure::kNoiseZero;
    const std::size_t head = std::min(m_count, m_headTarget);
    const float noise = head ? float(double(m_noise) / double(head)) : 0.0f;
    return SignalMeasure::snrOfLevels(float(double(m_speech) / double(m_count)), noise);
}

void PowerLevels::sum(std::span<const std::int16_t> values)
{
    // Only what is still missing from the head enters m_noise: with a target of 9600, 9000 samples
    // already counted and a run of 1024, 600 samples go to the head.
    const std::size_t inHead =
        std::min(values.size(), m_headTarget - std::min(m_headTarget, m_count));
    const long long head = SignalMeasure::sumOfSquares(values.first(inHead));
    m_noise += head;
    m_speech += head + SignalMeasure::sumOfSquares(values.subspan(inHead));
    m_count += values.size();
}
