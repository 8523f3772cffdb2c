#pragma once

#include <QString>

#include <cstdint>
#include <vector>

class QIODevice;

// The file-power SNR ("new" method): the power of the whole data chunk against that of its first
// 0.2 s, every channel's samples in file order, 44.1 kHz material first resampled to 48 kHz.
// Plain functions, any thread.
class FilePowerSnr
{
public:
    struct Samples
    {
        int sampleRate = 0;
        std::vector<std::int16_t> values;
    };

    // An unreadable file or one without samples gives -2 (no noise level).
    static float ofFile(const QString& path);
    static float ofDevice(QIODevice& device);
    // The data chunk's samples as 16-bit values, all channels interleaved.
    static Samples readSamples(QIODevice& device);
    static float ofSamples(const Samples& samples);
};
