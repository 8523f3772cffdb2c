/*
 * Loads a whole wave file or device into a LoadedWave through a WaveBlockReader. The reader is
 * opened first. load then sizes the sample vector to the header's frame count, copies the blocks
 * in one after another, and trims the vector to the bytes that actually arrived. Both read
 * overloads clear the LoadedWave before opening, so a failure leaves no samples and a zero byte
 * count. Only the path overload also stores the path, size and modification time.
 */
#include "WaveReader.h"

#include "WaveBlockReader.h"

#include <algorithm>
#include <new>

namespace {

const char kDataAllocate[] = "Wave file format error. (Data buffer allocate failed.)\n";

bool load(WaveBlockReader& reader, LoadedWave& wave, QString& message)
{
    const std::uint32_t frames = reader.frameCount();
    try {
        // The frame count comes from the chunks alone, so a large header value can make this
        // allocation fail; that case clears the samples and reports the allocation text.
        wave.samples.resize(frames);
    } catch (const std::bad_alloc&) {
        wave.samples = {};
        message = QString::fromUtf8(kDataAllocate);
        return false;
    }
    std::size_t done = 0;
    for (auto block = reader.next(); !block.empty(); block = reader.next()) {
        std::copy(block.begin(), block.end(), wave.samples.begin() + qsizetype(done));
        done += block.size();
    }
    // The bytes of a trailing partial frame count as read; a file that shrank while being read
    // keeps the frames that arrived.
    const std::uint16_t align = reader.format().blockAlign;
    // Done in 64 bits: a frame count near 2^32 times a block align of several bytes overflows 32
    // bits.
    const qint64 whole = qint64(frames) * align;
    const std::uint32_t byteCount =
        std::uint32_t(reader.bytesRead() == whole ? reader.byteCount() : reader.bytesRead());
    wave.samples.resize(byteCount / align);
    wave.format = reader.format();
    wave.dataOffset = reader.dataOffset();
    wave.byteCount = byteCount;
    wave.frameCount = std::uint32_t(wave.samples.size());
    return true;
}

} // namespace

bool WaveReader::read(const QString& path, LoadedWave& wave, QString& message)
{
    // Cleared before opening, so an open or load failure never leaves an earlier file's samples
    // behind.
    wave.release();
    wave.byteCount = 0;
    WaveBlockReader reader;
    if (!reader.open(path, message) || !load(reader, wave, message))
        return false;
    wave.path = path;
    wave.fileSize = reader.fileSize();
    wave.modified = reader.modified();
    return true;
}

bool WaveReader::read(QIODevice& device, LoadedWave& wave, QString& message)
{
    wave.release();
    wave.byteCount = 0;
    WaveBlockReader reader;
    return reader.open(device, message) && load(reader, wave, message);
}

std::optional<std::uint32_t> WaveReader::frameCountOfFile(const QString& path, QString& message)
{
    WaveBlockReader reader;
    if (!reader.open(path, message))
        return std::nullopt;
    return reader.frameCount();
}
