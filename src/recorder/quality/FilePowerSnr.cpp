/*
 * Finds a WAV file's fmt and data chunks, streams the data chunk's samples as 16-bit values
 * through a reused buffer, and feeds them to PowerLevels for the file-power SNR. findData parses
 * the RIFF header and the first 16 fmt bytes into a DataChunk. stream converts each run it reads
 * and hands it to a sink, which either sums it into PowerLevels or collects it. ofFile skips
 * reading when a LoadedWave already holds the same 16-bit mono data, and rateIfFramesOf tells a
 * caller whether a block reader's frames are exactly the samples this SNR would read.
 */
#include "FilePowerSnr.h"

#include "LoadedWave.h"
#include "PowerLevels.h"
#include "RegularFile.h"
#include "RiffChunks.h"
#include "SignalMeasure.h"
#include "WaveBlockReader.h"
#include "WaveFormat.h"

#include <QFile>

#include <algorithm>
#include <cstring>

namespace {

// Bytes read at a time from the data chunk.
constexpr qint64 kChunkBytes = 64 * 1024;

} // namespace

float FilePowerSnr::ofFile(const QString& path, const LoadedWave* loaded)
{
    QFile file(path);
    // A failure to open or to parse the file gives kNoiseZero instead of an SNR.
    if (!RegularFile::openForReading(file))
        return SignalMeasure::kNoiseZero;
    const std::optional<DataChunk> data = findData(file);
    if (!data)
        return SignalMeasure::kNoiseZero;
    // Every test must hold: the same path, kept samples, 16-bit mono both as parsed here and as
    // loaded, and the same data offset and byte count; otherwise the file is read again.
    const bool same = loaded && loaded->path == path && !loaded->samples.empty() &&
                      data->width == 2 && loaded->format.bitsPerSample == 16 &&
                      loaded->format.blockAlign == 2 && loaded->dataOffset == data->offset &&
                      loaded->byteCount == data->bytes;
    PowerLevels levels(data->sampleRate);
    if (same)
        levels.add(loaded->samples);
    else
        stream(file, *data, [&](std::span<const std::int16_t> values) { levels.add(values); });
    return levels.snr();
}

std::optional<int> FilePowerSnr::rateIfFramesOf(const QString& path, const WaveBlockReader& reader)
{
    QFile file(path);
    if (!RegularFile::openForReading(file))
        return std::nullopt;
    const std::optional<DataChunk> data = findData(file);
    const WaveFormat& format = reader.format();
    // These are the same tests as ofFile's reuse, made against the reader; a stereo file or a file
    // of another width gives nullopt.
    if (!data || data->width != 2 || format.bitsPerSample != 16 || format.blockAlign != 2 ||
        data->offset != reader.dataOffset() || data->bytes != reader.byteCount())
        return std::nullopt;
    return data->sampleRate;
}

float FilePowerSnr::ofDevice(QIODevice& device)
{
    const std::optional<DataChunk> data = findData(device);
    if (!data)
        return SignalMeasure::kNoiseZero;
    PowerLevels levels(data->sampleRate);
    stream(device, *data, [&](std::span<const std::int16_t> values) { levels.add(values); });
    return levels.snr();
}

FilePowerSnr::Samples FilePowerSnr::readSamples(QIODevice& device)
{
    Samples out;
    const std::optional<DataChunk> data = findData(device);
    if (!data)
        return out;
    out.sampleRate = data->sampleRate;
    out.values.reserve(std::size_t(data->bytes / data->width));
    stream(device, *data, [&](std::span<const std::int16_t> values) {
        out.values.insert(out.values.end(), values.begin(), values.end());
    });
    return out;
}

float FilePowerSnr::ofSamples(const Samples& samples)
{
    PowerLevels levels(samples.sampleRate);
    levels.add(samples.values);
    return levels.snr();
}

std::optional<FilePowerSnr::DataChunk> FilePowerSnr::findData(QIODevice& device)
{
    const qint64 size = device.size();
    char riff[12];
    // Only the "RIFF" tag of the 12-byte header is checked; the chunk search starts right after
    // it, at offset 12.
    if (!device.seek(0) || device.read(riff, 12) != 12 || std::memcmp(riff, "RIFF", 4) != 0)
        return std::nullopt;
    const auto fmt = RiffChunks::find(device, "fmt ", 12, size);
    char f[16];
    // In the first 16 fmt bytes, the tag is at 0, the rate at 4 and the bits per sample at 14; the
    // channel count is not read, so the channels come through interleaved as separate samples.
    if (!fmt || fmt->size < 16 || !device.seek(fmt->dataOffset) || device.read(f, 16) != 16)
        return std::nullopt;
    DataChunk chunk;
    chunk.format.formatTag = RiffChunks::le16(f);
    chunk.format.samplesPerSec = RiffChunks::le32(f + 4);
    chunk.format.bitsPerSample = RiffChunks::le16(f + 14);
    chunk.width = chunk.format.bitsPerSample / 8;
    // Only 8, 16, 24 and 32 bits pass; 12 bits fails on the remainder and 0 bits on the width.
    if (chunk.format.bitsPerSample % 8 != 0 || chunk.width < 1 || chunk.width > 4)
        return std::nullopt;
    const auto data = RiffChunks::find(device, "data", RiffChunks::next(*fmt), size);
    if (!data)
        return std::nullopt;
    // The data chunk only: a cue chunk after it is not audio.
    chunk.offset = data->dataOffset;
    // A declared size larger than the file can hold is cut to the bytes present: 1,000,000
    // declared from offset 44 in a file of 500,044 bytes gives 500,000.
    chunk.bytes = std::max<qint64>(0, std::min<qint64>(data->size, size - data->dataOffset));
    // The rate is capped at 2^30 so that the conversion to int cannot overflow on a bogus header.
    chunk.sampleRate = int(std::min<quint32>(chunk.format.samplesPerSec, 1u << 30));
    return chunk;
}

void FilePowerSnr::stream(QIODevice& device, const DataChunk& data, const Sink& sink)
{
    if (!device.seek(data.offset))
        return;
    // A run holds up to 64 KiB of whole samples (32768 at 16 bits) and never fewer than one; a
    // smaller chunk sizes the buffer to fit itself.
    const qint64 chunkSamples = std::max<qint64>(1, std::min(kChunkBytes, data.bytes) / data.width);
    QByteArray raw(chunkSamples * data.width, Qt::Uninitialized);
    std::vector<std::int16_t> values(static_cast<std::size_t>(chunkSamples));
    // left counts whole samples, so a trailing partial sample of the chunk is never read.
    for (qint64 left = data.bytes / data.width; left > 0;) {
        const qint64 want = std::min(left, chunkSamples) * data.width;
        const qint64 got = device.read(raw.data(), want);
        // A short read still delivers the whole samples it got before the stream stops.
        const qint64 count = std::max<qint64>(0, got) / data.width;
        const auto* p = reinterpret_cast<const unsigned char*>(raw.constData());
        if (data.width == 2) {
            // 16-bit, the recorder's own format: a tight loop the compiler can vectorise.
            for (qint64 i = 0; i < count; ++i)
                values[std::size_t(i)] = std::int16_t(p[2 * i] | p[2 * i + 1] << 8);
        } else {
            for (qint64 i = 0; i < count; ++i)
                values[std::size_t(i)] = value(p + i * data.width, data);
        }
        if (count > 0)
            sink(std::span(values).first(std::size_t(count)));
        if (got < want)
            return;
        left -= count;
    }
}

// Example: the bytes 00 00 80 give 0x80000000, that is -2147483648; divided by 256 this is
// -8388608, and divided by 256 again it is -32768.
std::int16_t FilePowerSnr::value(const unsigned char* sample, const DataChunk& data)
{
    if (data.width == 3) {
        // Sign-extended 24-bit value divided by 256, truncated toward zero.
        const std::int32_t wide = std::int32_t(quint32(sample[0]) << 8 | quint32(sample[1]) << 16 |
                                               quint32(sample[2]) << 24) /
                                  256;
        return std::int16_t(wide / 256);
    }
    // Every width other than 3 goes to the block reader's frame decoding with the parsed format.
    return WaveBlockReader::frameValue(sample, data.format);
}
