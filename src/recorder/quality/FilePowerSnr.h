#pragma once

#include "WaveFormat.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <vector>

class QIODevice;
class WaveBlockReader;
struct LoadedWave;

// The file-power SNR ("new" method): the power of the whole data chunk against that of its first
// 0.2 s, every channel's samples in file order, 44.1 kHz material first resampled to 48 kHz.
// The powers come from exact sums of squares. Plain functions, any thread.
class FilePowerSnr
{
public:
    struct Samples
    {
        int sampleRate = 0;
        std::vector<std::int16_t> values;
    };
    using Sink = std::function<void(std::span<const std::int16_t>)>;

    // An unreadable file or one without samples gives -2 (no noise level). When loaded holds
    // the same data chunk as 16-bit mono samples, those are used instead of reading it again.
    static float ofFile(const QString& path, const LoadedWave* loaded = nullptr);
    static float ofDevice(QIODevice& device);
    // The file's rate when the samples this SNR takes from it are exactly the frames reader
    // gives (16-bit mono, the same data chunk), so that one pass over them serves both.
    static std::optional<int> rateIfFramesOf(const QString& path, const WaveBlockReader& reader);
    // The data chunk's samples as 16-bit values, all channels interleaved.
    static Samples readSamples(QIODevice& device);
    static float ofSamples(const Samples& samples);

private:
    struct DataChunk
    {
        WaveFormat format; // tag, rate and bits only
        int sampleRate = 0;
        int width = 0; // bytes per sample
        qint64 offset = 0;
        qint64 bytes = 0; // present in the file
    };

    static std::optional<DataChunk> findData(QIODevice& device);
    // Gives the data chunk's samples to sink in runs, in file order, through a small buffer.
    static void stream(QIODevice& device, const DataChunk& data, const Sink& sink);
    static std::int16_t value(const unsigned char* sample, const DataChunk& data);
};
