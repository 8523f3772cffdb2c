#pragma once

#include "WaveFormat.h"

#include <cstdint>
#include <vector>

// The channel file the quality checks work on: its format and the first channel as 16-bit
// samples. One instance per checking context, reused file after file; GUI thread only.
struct LoadedWave
{
    WaveFormat format;
    std::uint32_t byteCount = 0;  // data bytes actually read
    std::uint32_t frameCount = 0; // byteCount / blockAlign
    std::vector<std::int16_t> samples;

    // Frees the samples; every reader of the file calls it when done.
    void release()
    {
        samples = {};
        frameCount = 0;
    }
};
