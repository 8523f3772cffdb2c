/*
 * Measures one channel's level from the blocks the writer feeds it. prepare fixes the sample
 * width, the full scale, the clip threshold and an RMS window of one tenth of a second.
 * appendSamples adds up squares and a per-block peak, and publishes them through atomics. take
 * reads and clears the peak, and counts the readings that saw no block so the RMS level can drop
 * to the floor.
 */
#include "LevelMeter.h"

#include "SampleConverter.h"

#include <algorithm>
#include <cmath>

double LevelMeter::toDb(double ratio)
{
    // The negated test also sends NaN to the floor.
    if (!(ratio > 0))
        return kFloorDb;
    return std::clamp(20.0 * std::log10(ratio), kFloorDb, 0.0);
}

bool LevelMeter::prepare(int sampleRate, int bits, double clipRatio)
{
    if (sampleRate <= 0 || (bits != 16 && bits != 24 && bits != 32))
        return false;
    m_bytesPerSample = bits / 8;
    // Full scale is the largest positive value: 32767 for 16 bits, 8388607 for 24.
    m_fullScale = double((1LL << (bits - 1)) - 1);
    // With clipRatio 0.99 at 16 bits the level is ceil(32439.33) = 32440. The lower bound of 1
    // means silence never latches the clip light.
    m_clipLevel = std::max<int64_t>(1, int64_t(std::ceil(clipRatio * m_fullScale)));
    // At 48000 Hz the window is 4800 samples.
    m_window = std::max(1, sampleRate / 10);
    m_squares = 0;
    m_count = 0;
    m_peak.store(0);
    m_rmsDb.store(float(kFloorDb));
    m_clipped.store(false);
    m_fed.store(false);
    m_idle = 0;
    return true;
}

void LevelMeter::appendSamples(const void* data, int bytes)
{
    if (!data || bytes <= 0)
        return;
    const auto* p = static_cast<const uint8_t*>(data);
    const int count = bytes / m_bytesPerSample;
    // leftAligned puts the top byte at bit 31, and the arithmetic shift brings the sample back to
    // its own signed range (a shift of 16 for 16-bit samples).
    const int shift = 32 - 8 * m_bytesPerSample;
    int64_t peak = 0;
    for (int i = 0; i < count; ++i, p += m_bytesPerSample) {
        const int64_t v = SampleConverter::leftAligned(p, m_bytesPerSample) >> shift;
        peak = std::max(peak, v < 0 ? -v : v);
        m_squares += double(v) * double(v);
        if (++m_count == m_window) {
            const double rms = std::sqrt(m_squares / m_count) / m_fullScale;
            m_rmsDb.store(float(toDb(rms)), std::memory_order_relaxed);
            m_squares = 0;
            m_count = 0;
        }
    }
    // One atomic maximum per block, not per sample.
    int64_t seen = m_peak.load(std::memory_order_relaxed);
    // compare_exchange_weak reloads seen on failure, so the loop ends once the stored peak is at
    // least this block's peak.
    while (peak > seen && !m_peak.compare_exchange_weak(seen, peak, std::memory_order_relaxed)) {
    }
    if (peak >= m_clipLevel)
        m_clipped.store(true, std::memory_order_relaxed);
    m_fed.store(true, std::memory_order_relaxed);
}

LevelMeter::Reading LevelMeter::take()
{
    Reading reading;
    // The peak is cleared as it is read, so the next reading covers only later blocks.
    reading.peakDb = toDb(double(m_peak.exchange(0, std::memory_order_relaxed)) / m_fullScale);
    reading.rmsDb = m_rmsDb.load(std::memory_order_relaxed);
    reading.clipped = m_clipped.load(std::memory_order_relaxed);
    // With kIdleReadings at 5, the fifth reading in a row without a block reports the floor, while
    // the last window's value stays stored.
    m_idle = m_fed.exchange(false, std::memory_order_relaxed) ? 0 : m_idle + 1;
    if (m_idle >= kIdleReadings)
        reading.rmsDb = kFloorDb;
    return reading;
}
