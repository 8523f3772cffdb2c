/*
 * Keeps a meter's peak mark: update raises it at once or replaces it after holdMs, and reset
 * returns it to the floor.
 */
#include "PeakHold.h"

PeakHold::PeakHold(double floorDb, int64_t holdMs)
    : m_floor(floorDb), m_holdMs(holdMs), m_held(floorDb)
{
}

double PeakHold::update(double peakDb, int64_t nowMs)
{
    if (peakDb >= m_held || nowMs - m_since >= m_holdMs) {
        m_held = peakDb;
        m_since = nowMs;
    }
    return m_held;
}

void PeakHold::reset()
{
    m_held = m_floor;
    m_since = 0;
}
