#pragma once

#include "Resampler44To48.h"

#include <cstdint>
#include <optional>
#include <span>

// The file-power SNR's two levels over samples that arrive in runs: the mean squares of the
// first 0.2 s and of everything, from exact sums of squares; 44.1 kHz input passes through the
// resampler first. One thread at a time per object.
class PowerLevels
{
public:
    explicit PowerLevels(int sampleRate);
    PowerLevels(const PowerLevels&) = delete;
    PowerLevels& operator=(const PowerLevels&) = delete;

    void add(std::span<const std::int16_t> values);
    // The SNR of everything added (-2 when nothing was); call once, at the end.
    float snr();

private:
    void sum(std::span<const std::int16_t> values);

    std::optional<Resampler44To48> m_resampler;
    const Resampler44To48::Sink m_sumUp = [this](std::span<const std::int16_t> v) { sum(v); };
    std::size_t m_headTarget = 0;
    std::size_t m_count = 0;
    long long m_noise = 0; // sums of squares, exact
    long long m_speech = 0;
};
