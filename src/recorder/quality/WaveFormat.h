#pragma once

#include <cstdint>

// The first 18 bytes of a `fmt ` chunk, in file order. Plain data.
struct WaveFormat
{
    static constexpr std::uint16_t kTagFloat = 3;

    std::uint16_t formatTag = 0;
    std::uint16_t channels = 0;
    std::uint32_t samplesPerSec = 0;
    std::uint32_t avgBytesPerSec = 0;
    std::uint16_t blockAlign = 0;
    std::uint16_t bitsPerSample = 0;
    std::uint16_t extraSize = 0;
};
