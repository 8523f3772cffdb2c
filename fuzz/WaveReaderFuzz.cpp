// Feeds arbitrary bytes through the wave reader and the file-power SNR's own chunk walk.
#include "FilePowerSnr.h"
#include "LoadedWave.h"
#include "WaveReader.h"

#include <QBuffer>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    LoadedWave wave;
    QString message;
    if (WaveReader::read(buffer, wave, message) && wave.frameCount != wave.samples.size())
        __builtin_trap();
    const FilePowerSnr::Samples samples = FilePowerSnr::readSamples(buffer);
    // The resampler has fixed-size blocks and unit tests of its own; leaving it out keeps the
    // fuzzer on the parsing.
    if (samples.sampleRate != 44100)
        FilePowerSnr::ofSamples(samples);
    return 0;
}
