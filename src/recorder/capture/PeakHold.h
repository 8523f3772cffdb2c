#pragma once

#include <cstdint>

// The peak-hold mark of a level meter: a new peak at or above the mark moves it up at once; a
// lower one replaces it only after the mark has stood for the hold time. Times in milliseconds
// from any monotonic clock the caller chooses. Pure.
class PeakHold
{
public:
    explicit PeakHold(double floorDb, int64_t holdMs = 1500);

    // The mark after a peak of peakDb at time nowMs.
    double update(double peakDb, int64_t nowMs);
    double value() const { return m_held; }
    void reset();

private:
    double m_floor;
    int64_t m_holdMs;
    double m_held;
    int64_t m_since = 0;
};
