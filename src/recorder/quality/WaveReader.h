#pragma once

#include "LoadedWave.h"

#include <QString>

#include <cstdint>
#include <optional>

class QIODevice;

// Reads a RIFF/WAVE channel file into a LoadedWave: the format block and the first channel of
// every frame as a 16-bit value. Plain functions, any thread; the caller owns the LoadedWave.
class WaveReader
{
public:
    // Larger `fmt ` chunks are not wave formats this reader knows.
    static constexpr std::uint32_t kMaxFormatChunk = 65535;

    // True when wave holds the file. On false, message holds one of the format-error texts, or is
    // unchanged when the file cannot be opened or is not a regular file.
    static bool read(const QString& path, LoadedWave& wave, QString& message);
    static bool read(QIODevice& device, LoadedWave& wave, QString& message);

    // The frame count of a valid file, from its chunks alone: the samples are not read.
    static std::optional<std::uint32_t> frameCountOfFile(const QString& path, QString& message);

    // The 16-bit value of one frame's first sample (frame holds at least bitsPerSample / 8
    // bytes).
    static std::int16_t frameValue(const unsigned char* frame, const WaveFormat& format);

private:
    // The whole check of the file; the data is read and converted only when withSamples is set.
    static bool load(QIODevice& device, LoadedWave& wave, QString& message, bool withSamples);
};
