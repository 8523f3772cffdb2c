#pragma once

#include "SignalMeasure.h"

#include <cstdint>
#include <span>
#include <vector>

// The window measure of one range taken in blocks, in order: the same result as measuring the
// whole range at once, with memory for one energy per window. One thread at a time per object.
class WindowMeasure
{
public:
    explicit WindowMeasure(const SignalMeasure::Settings& settings);

    // The next samples of the range.
    void add(std::span<const std::int16_t> samples);
    // The measure of everything added.
    SignalMeasure::Result result() const;
    // The peaks of everything added, also without a full window.
    const SignalMeasure::Peaks& peaks() const { return m_sums.peaks; }

private:
    void addClips(std::span<const std::int16_t> samples);

    int m_clipMethod;
    std::size_t m_width = 0; // samples per window; 0 when a window is shorter than one sample
    std::vector<float> m_energies;
    long long m_windowSquares = 0; // of the window being filled
    std::size_t m_inWindow = 0;
    std::size_t m_count = 0;
    SignalMeasure::Sums m_sums;
    long long m_clips = 0;
    // Clip method state carried from one block to the next: whether the last sample was
    // extreme (MS); the Vizuvide segment, its extreme flag, and its last sample, which waits for
    // the next one to tell whether the sign changes.
    bool m_lastExtreme = false;
    long long m_segment = 0;
    bool m_segmentExtreme = false;
    bool m_pending = false;
    int m_pendingSample = 0;
};
