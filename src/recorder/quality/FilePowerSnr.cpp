#include "FilePowerSnr.h"

#include "Resampler44To48.h"
#include "RiffChunks.h"
#include "SignalMeasure.h"
#include "WaveFormat.h"
#include "WaveReader.h"

#include <QFile>

#include <algorithm>
#include <algorithm>
#include <cmath>
#include <cstring>

float FilePowerSnr::ofFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return SignalMeasure::kNoiseZero;
    return ofDevice(file);
}

float FilePowerSnr::ofDevice(QIODevice& device)
{
    return ofSamples(readSamples(device));
}

FilePowerSnr::Samples FilePowerSnr::readSamples(QIODevice& device)
{
    Samples out;
    const qint64 size = device.size();
    char riff[12];
    if (!device.seek(0) || device.read(riff, 12) != 12 || std::memcmp(riff, "RIFF", 4) != 0)
        return out;
    const auto fmt = RiffChunks::find(device, "fmt ", 12, size);
    char f[16];
    if (!fmt || fmt->size < 16 || !device.seek(fmt->dataOffset) || device.read(f, 16) != 16)
        return out;
    WaveFormat format;
    format.formatTag = RiffChunks::le16(f);
    format.samplesPerSec = RiffChunks::le32(f + 4);
    format.bitsPerSample = RiffChunks::le16(f + 14);
    const int width = format.bitsPerSample / 8;
    if (format.bitsPerSample % 8 != 0 || width < 1 || width > 4)
        return out;
    const auto data = RiffChunks::find(device, "data", RiffChunks::next(*fmt), size);
    if (!data)
        return out;
    // The data chunk only: a cue chunk after it is not audio.
    const qint64 bytes = std::max<qint64>(0, std::min<qint64>(data->size, size - data->dataOffset));
    if (!device.seek(data->dataOffset))
        return out;
    const QByteArray raw = device.read(bytes);
    const auto* p = reinterpret_cast<const unsigned char*>(raw.constData());
    const qsizetype count = raw.size() / width;
    out.sampleRate = int(std::min<quint32>(format.samplesPerSec, 1u << 30));
    out.values.resize(std::size_t(count));
    if (width == 2) {
        // 16-bit, the recorder's own format: a tight loop the compiler can vectorise.
        for (qsizetype i = 0; i < count; ++i)
            out.values[std::size_t(i)] = std::int16_t(p[2 * i] | p[2 * i + 1] << 8);
        return out;
    }
    for (qsizetype i = 0; i < count; ++i) {
        const unsigned char* s = p + i * width;
        std::int16_t v = 0;
        if (width == 3) {
            // Sign-extended 24-bit value divided by 256, truncated toward zero.
            const std::int32_t wide =
                std::int32_t(quint32(s[0]) << 8 | quint32(s[1]) << 16 | quint32(s[2]) << 24) / 256;
            v = std::int16_t(wide / 256);
        } else {
            v = WaveReader::frameValue(s, format);
        }
        out.values[std::size_t(i)] = v;
    }
    return out;
}

float FilePowerSnr::ofSamples(const Samples& samples)
{
    std::vector<std::int16_t> resampled;
    std::span<const std::int16_t> values = samples.values;
    int rate = samples.sampleRate;
    if (rate == 44100) {
        resampled = Resampler44To48::resample(values);
        values = resampled;
        rate = 48000;
    }
    if (values.empty())
        return SignalMeasure::kNoiseZero;
    const std::size_t head =
        std::min(values.size(), std::size_t(std::max(0.0f, 0.2f * float(rate))));
    float noise = 0;
    float speech = 0;
    for (std::size_t i = 0; i < values.size(); ++i) {
        const float square = float(values[i]) * float(values[i]);
        speech += square;
        if (i < head)
            noise += square;
    }
    noise = head ? noise / float(head) : 0.0f;
    speech /= float(values.size());
    return SignalMeasure::snrOfLevels(speech, noise);
}
