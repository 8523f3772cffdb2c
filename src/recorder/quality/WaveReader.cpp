#include "WaveReader.h"

#include "RegularFile.h"
#include "RiffChunks.h"

#include <QFile>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <new>

namespace {

const char kNoWave[] = "Wave file format error. ('WAVE' chunk not found.)\n";
const char kNoFmt[] = "Wave file format error. ('fmt ' chunk not found.)\n";
const char kFmtTooLarge[] = "Wave file format error. ('fmt ' chunk too large.)\n";
const char kFmtAllocate[] = "Wave file format error. ('fmt ' chunk allocate failed.)\n";
const char kFmtRead[] = "Wave file format error. (WaveFormat read failed.)\n";
const char kUnsupported[] = "Wave file format error. (Sample format not supported.)\n";
const char kNoData[] = "Wave file format error. ('data' chunk not found.)\n";
const char kEmpty[] = "Wave file format error. (Empty data)\n";
const char kDataAllocate[] = "Wave file format error. (Data buffer allocate failed.)\n";
const char kSeek[] = "Wave file format error. (Stream seek failed.)\n";

// Frames of formats other than the recorder's own are read through a buffer of this size.
constexpr qint64 kChunkBytes = 64 * 1024;

bool fail(QString& message, const char* text)
{
    message = QString::fromUtf8(text);
    return false;
}

WaveFormat parseFormat(const QByteArray& chunk)
{
    char b[18] = {};
    std::memcpy(b, chunk.constData(), std::min<std::size_t>(sizeof b, std::size_t(chunk.size())));
    WaveFormat f;
    f.formatTag = RiffChunks::le16(b);
    f.channels = RiffChunks::le16(b + 2);
    f.samplesPerSec = RiffChunks::le32(b + 4);
    f.avgBytesPerSec = RiffChunks::le32(b + 8);
    f.blockAlign = RiffChunks::le16(b + 12);
    f.bitsPerSample = RiffChunks::le16(b + 14);
    f.extraSize = RiffChunks::le16(b + 16);
    return f;
}

// Widths the conversion knows, and a frame wide enough to hold the first sample.
bool supported(const WaveFormat& f)
{
    const int bits = f.bitsPerSample;
    if (bits != 8 && bits != 16 && bits != 24 && bits != 32)
        return false;
    return f.blockAlign >= bits / 8;
}

} // namespace

bool WaveReader::read(const QString& path, LoadedWave& wave, QString& message)
{
    QFile file(path);
    if (!RegularFile::openForReading(file))
        return false;
    if (!read(file, wave, message))
        return false;
    wave.path = path;
    wave.fileSize = file.size();
    wave.modified = file.fileTime(QFileDevice::FileModificationTime);
    return true;
}

bool WaveReader::read(QIODevice& device, LoadedWave& wave, QString& message)
{
    return load(device, wave, message, true);
}

bool WaveReader::load(QIODevice& device, LoadedWave& wave, QString& message, bool withSamples)
{
    wave.release();
    wave.byteCount = 0;
    const qint64 size = device.size();

    std::optional<RiffChunks::Chunk> riff;
    for (qint64 pos = 0;;) {
        riff = RiffChunks::find(device, "RIFF", pos, size);
        if (!riff)
            return fail(message, kNoWave);
        char form[4];
        if (riff->size >= 4 && device.read(form, 4) == 4 && std::memcmp(form, "WAVE", 4) == 0)
            break;
        pos = RiffChunks::next(*riff);
    }
    const qint64 riffEnd = std::min(riff->dataOffset + riff->size, size);

    const auto fmt = RiffChunks::find(device, "fmt ", riff->dataOffset + 4, riffEnd);
    if (!fmt)
        return fail(message, kNoFmt);
    if (fmt->size > kMaxFormatChunk)
        return fail(message, kFmtTooLarge);
    QByteArray fmtBytes;
    try {
        fmtBytes.resize(fmt->size);
    } catch (const std::bad_alloc&) {
        return fail(message, kFmtAllocate);
    }
    if (!device.seek(fmt->dataOffset) || device.read(fmtBytes.data(), fmt->size) != fmt->size)
        return fail(message, kFmtRead);
    const WaveFormat format = parseFormat(fmtBytes);
    if (!supported(format))
        return fail(message, kUnsupported);

    const auto data = RiffChunks::find(device, "data", RiffChunks::next(*fmt), riffEnd);
    if (!data)
        return fail(message, kNoData);
    if (data->size == 0)
        return fail(message, kEmpty);
    // A short file holds fewer bytes than declared: take those present.
    const qint64 available =
        std::max<qint64>(0, std::min<qint64>(data->size, size - data->dataOffset));
    if (!withSamples) {
        wave.format = format;
        wave.byteCount = std::uint32_t(available);
        wave.frameCount = wave.byteCount / format.blockAlign;
        return true;
    }
    const std::uint32_t frames = std::uint32_t(available / format.blockAlign);
    try {
        wave.samples.resize(frames);
    } catch (const std::bad_alloc&) {
        return fail(message, kDataAllocate);
    }
    if (!device.seek(data->dataOffset))
        return fail(message, kSeek);
    qint64 got = 0;
    if (format.bitsPerSample == 16 && format.blockAlign == 2 &&
        std::endian::native == std::endian::little) {
        // The recorder's own format: the data bytes are the samples.
        got = std::max<qint64>(
            0, device.read(reinterpret_cast<char*>(wave.samples.data()), qint64(frames) * 2));
    } else {
        // Whole frames through a small buffer, converted as they come.
        const qint64 chunkFrames =
            std::max<qint64>(1, std::min<qint64>(kChunkBytes / format.blockAlign, frames));
        QByteArray chunk(chunkFrames * format.blockAlign, Qt::Uninitialized);
        for (std::uint32_t done = 0; done < frames;) {
            const qint64 want = std::min<qint64>(chunkFrames, frames - done) * format.blockAlign;
            const qint64 read = device.read(chunk.data(), want);
            if (read <= 0)
                break;
            got += read;
            const auto* p = reinterpret_cast<const unsigned char*>(chunk.constData());
            const std::uint32_t whole = std::uint32_t(read / format.blockAlign);
            for (std::uint32_t i = 0; i < whole; ++i)
                wave.samples[done + i] = frameValue(p + std::size_t(i) * format.blockAlign, format);
            done += whole;
            if (read < want)
                break;
        }
    }
    // The bytes of a trailing partial frame count as read; a file that shrank while being read
    // keeps the frames that arrived.
    const qint64 whole = qint64(frames) * format.blockAlign;
    const std::uint32_t byteCount = std::uint32_t(got == whole ? available : got);
    wave.samples.resize(byteCount / format.blockAlign);
    wave.format = format;
    wave.dataOffset = data->dataOffset;
    wave.byteCount = byteCount;
    wave.frameCount = std::uint32_t(wave.samples.size());
    return true;
}

std::optional<std::uint32_t> WaveReader::frameCountOfFile(const QString& path, QString& message)
{
    QFile file(path);
    LoadedWave wave;
    if (!RegularFile::openForReading(file) || !load(file, wave, message, false))
        return std::nullopt;
    return wave.frameCount;
}

std::int16_t WaveReader::frameValue(const unsigned char* frame, const WaveFormat& format)
{
    switch (format.bitsPerSample) {
    case 8:
        return std::int16_t((frame[0] - 128) * 256);
    case 24:
        return std::int16_t(frame[1] | frame[2] << 8);
    case 32:
        if (format.formatTag == WaveFormat::kTagFloat) {
            float f;
            std::memcpy(&f, frame, 4);
            const float scaled = std::trunc(f * 32767.0f);
            // Out-of-range floats saturate instead of wrapping; NaN reads as silence.
            if (!(scaled == scaled))
                return 0;
            return std::int16_t(std::clamp(scaled, -32768.0f, 32767.0f));
        }
        return std::int16_t(frame[2] | frame[3] << 8);
    default:
        return std::int16_t(frame[0] | frame[1] << 8);
    }
}
