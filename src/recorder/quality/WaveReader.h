#pragma once

#include "LoadedWave.h"

#include <QString>

#include <cstdint>
#include <optional>

class QIODevice;

// Reads a whole RIFF/WAVE channel file into a LoadedWave: the format block and the first channel
// of every frame as a 16-bit value. For the waveform display; the checks read files in blocks
// (WaveBlockReader). Plain functions, any thread; the caller owns the LoadedWave.
class WaveReader
{
public:
    // True when wave holds the file. On false, message holds one of the format-error texts, or is
    // unchanged when the file cannot be opened or is not a regular file.
    static bool read(const QString& path, LoadedWave& wave, QString& message);
    static bool read(QIODevice& device, LoadedWave& wave, QString& message);

    // The frame count of a valid file, from its chunks alone: the samples are not read.
    static std::optional<std::uint32_t> frameCountOfFile(const QString& path, QString& message);
};
