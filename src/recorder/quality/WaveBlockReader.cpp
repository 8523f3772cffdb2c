/*
 * Reads the first channel of a RIFF/WAVE file as 16-bit values in fixed-size blocks. open finds
 * the RIFF chunk whose form is WAVE, reads its fmt chunk, checks the sample width and finds the
 * data chunk after fmt, leaving the device at the first data byte. Each call to next then fills
 * m_values with up to kBlockFrames frames and returns a span over them. 16-bit little-endian
 * frames with blockAlign 2 are read straight into m_values; other formats pass through m_raw and
 * frameValue. rewind seeks back to the data so that a second pass can follow.
 */
#include "WaveBlockReader.h"

#include "RegularFile.h"
#include "RiffChunks.h"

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

bool fail(QString& message, const char* text)
{
    message = QString::fromUtf8(text);
    return false;
}

WaveFormat parseFormat(const QByteArray& chunk)
{
    // A chunk shorter than 18 bytes leaves the missing fields zero, and bytes past 18 are ignored.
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
    // blockAlign 0 fails here, so the divisions by blockAlign in parse and next do not see zero.
    // For example, 24-bit needs a blockAlign of at least 3.
    return f.blockAlign >= bits / 8;
}

// The recorder's own format, whose data bytes are the samples themselves.
bool plain16(const WaveFormat& f)
{
    // Only then do the file's bytes already equal native int16 values, which lets next read into
    // m_values without conversion.
    return f.bitsPerSample == 16 && f.blockAlign == 2 && std::endian::native == std::endian::little;
}

// Reads up to size bytes, across short reads; the count read, or -1 when nothing could be.
qint64 readFully(QIODevice& device, char* to, qint64 size)
{
    // 0 or -1 is returned only when the first read yields nothing; a later failure still returns
    // the bytes gathered so far.
    qint64 done = 0;
    while (done < size) {
        const qint64 got = device.read(to + done, size - done);
        if (got <= 0)
            return done > 0 ? done : got;
        done += got;
    }
    return done;
}

} // namespace

WaveBlockReader::WaveBlockReader() = default;
WaveBlockReader::~WaveBlockReader() = default;

bool WaveBlockReader::open(const QString& path, QString& message)
{
    m_file = std::make_unique<QFile>(path);
    // Cleared so that a failed open leaves rewind with no device to seek.
    m_device = nullptr;
    if (!RegularFile::openForReading(*m_file))
        return false;
    m_device = m_file.get();
    if (!parse(message))
        return false;
    m_fileSize = m_file->size();
    m_modified = m_file->fileTime(QFileDevice::FileModificationTime);
    return true;
}

bool WaveBlockReader::open(QIODevice& device, QString& message)
{
    m_file.reset();
    m_device = &device;
    // -1 and an invalid time mark a device that was not opened by path.
    m_fileSize = -1;
    m_modified = {};
    return parse(message);
}

bool WaveBlockReader::parse(QString& message)
{
    QIODevice& device = *m_device;
    m_format = {};
    m_byteCount = 0;
    m_frameCount = 0;
    m_dataOffset = 0;
    m_framesRead = 0;
    m_bytesRead = 0;
    // Everything is reset, and m_ended is set first, so any failure below leaves next returning
    // empty.
    m_ended = true;
    const qint64 size = device.size();

    std::optional<RiffChunks::Chunk> riff;
    // Scans the RIFF chunks in turn until one has the form type WAVE, skipping any RIFF chunk of
    // another form.
    for (qint64 pos = 0;;) {
        riff = RiffChunks::find(device, "RIFF", pos, size);
        if (!riff)
            return fail(message, kNoWave);
        char form[4];
        if (riff->size >= 4 && device.read(form, 4) == 4 && std::memcmp(form, "WAVE", 4) == 0)
            break;
        pos = RiffChunks::next(*riff);
    }
    // The RIFF chunk's declared end, cut to the device size when the file is truncated; the chunk
    // searches below stay within it.
    const qint64 riffEnd = std::min(riff->dataOffset + riff->size, size);

    // The +4 skips the WAVE form type.
    const auto fmt = RiffChunks::find(device, "fmt ", riff->dataOffset + 4, riffEnd);
    if (!fmt)
        return fail(message, kNoFmt);
    // Checked before the resize, so a huge declared size never requests a huge buffer.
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

    // The search for data starts after fmt, so a data chunk placed before fmt is not found.
    const auto data = RiffChunks::find(device, "data", RiffChunks::next(*fmt), riffEnd);
    if (!data)
        return fail(message, kNoData);
    if (data->size == 0)
        return fail(message, kEmpty);
    // A short file holds fewer bytes than declared: take those present.
    const qint64 available =
        std::max<qint64>(0, std::min<qint64>(data->size, size - data->dataOffset));
    // Whole frames, at least one, of at most kRawBytes.
    const std::size_t rawBytes =
        std::max<std::size_t>(1, std::min(kBlockFrames, kRawBytes / format.blockAlign)) *
        format.blockAlign;
    // m_values always holds kBlockFrames values, while m_raw is sized only for converted formats.
    // Example: blockAlign 6 gives min(32768, 262144/6 = 43690) = 32768 frames, times 6 = 196608
    // bytes.
    try {
        m_values.resize(kBlockFrames);
        if (!plain16(format))
            m_raw.resize(qsizetype(rawBytes));
    } catch (const std::bad_alloc&) {
        return fail(message, kDataAllocate);
    }
    // Leaves the device at the first data byte, where next starts reading.
    if (!device.seek(data->dataOffset))
        return fail(message, kSeek);
    m_format = format;
    // Example: data declared as 1000 bytes at offset 44 in an 801-byte file gives 757 bytes; with
    // blockAlign 4 that is 189 frames, and the trailing byte is dropped.
    m_byteCount = std::uint32_t(available);
    m_frameCount = m_byteCount / format.blockAlign;
    m_dataOffset = data->dataOffset;
    m_ended = false;
    return true;
}

std::span<const std::int16_t> WaveBlockReader::next()
{
    // Stops at the frame count from parse even when the file holds more bytes, and after any short
    // read.
    if (m_ended || m_framesRead >= m_frameCount)
        return {};
    const std::size_t frames = std::min<std::size_t>(kBlockFrames, m_frameCount - m_framesRead);
    const qint64 align = m_format.blockAlign;
    std::size_t filled = 0;
    if (plain16(m_format)) {
        const qint64 want = qint64(frames) * align;
        const qint64 got = readFully(*m_device, reinterpret_cast<char*>(m_values.data()), want);
        // A short read sets m_ended. A trailing partial frame counts in m_bytesRead but not in
        // filled.
        m_ended = got < want;
        m_bytesRead += std::max<qint64>(0, got);
        filled = std::size_t(std::max<qint64>(0, got) / align);
    } else {
        // Wide frames come through the raw buffer in parts, so that every block but the last
        // still holds kBlockFrames frames.
        const std::size_t rawFrames = std::size_t(m_raw.size() / align);
        // Example: blockAlign 12 gives rawFrames 21845, so a block of 32768 frames takes two
        // passes, 21845 frames and then 10923.
        while (filled < frames && !m_ended) {
            const qint64 want = qint64(std::min(rawFrames, frames - filled)) * align;
            const qint64 got = readFully(*m_device, m_raw.data(), want);
            m_ended = got < want;
            // A read that yields nothing ends the block with the frames filled so far. A partial
            // frame at the end is counted in m_bytesRead but never converted.
            if (got <= 0)
                break;
            m_bytesRead += got;
            const auto* p = reinterpret_cast<const unsigned char*>(m_raw.constData());
            const std::size_t whole = std::size_t(got / align);
            for (std::size_t i = 0; i < whole; ++i)
                m_values[filled + i] = frameValue(p + i * std::size_t(align), m_format);
            filled += whole;
        }
    }
    m_framesRead += std::uint32_t(filled);
    return std::span<const std::int16_t>(m_values).first(filled);
}

bool WaveBlockReader::rewind()
{
    // blockAlign 0 means no parse succeeded, so there is no data to return to.
    if (!m_device || m_format.blockAlign == 0 || !m_device->seek(m_dataOffset))
        return false;
    // Resetting the counters restarts both framesRead and the frame-count limit in next.
    m_framesRead = 0;
    m_bytesRead = 0;
    m_ended = false;
    return true;
}

std::span<const std::int16_t> WaveBlockReader::part(std::span<const std::int16_t> block,
                                                    qint64 position, qint64 first, qint64 last)
{
    // Example: a block of 100 frames at position 1000, with first 1050 and last 2000, gives frames
    // 50 to 99 of the block. A range lying wholly before the block gives an empty span.
    const qint64 size = qint64(block.size());
    const qint64 from = std::clamp(first - position, qint64(0), size);
    const qint64 to = std::clamp(last - position, from, size);
    return block.subspan(std::size_t(from), std::size_t(to - from));
}

std::int16_t WaveBlockReader::frameValue(const unsigned char* frame, const WaveFormat& format)
{
    // Keeps the top 16 bits of each integer width. 8-bit unsigned is re-centred and scaled, so 255
    // becomes 32512 and 0 becomes -32768; 24-bit and 32-bit drop their low bytes; 16-bit is taken
    // as it is.
    switch (format.bitsPerSample) {
    case 8:
        return std::int16_t((frame[0] - 128) * 256);
    case 24:
        return std::int16_t(frame[1] | frame[2] << 8);
    case 32:
        if (format.formatTag == WaveFormat::kTagFloat) {
            float f;
            std::memcpy(&f, frame, 4);
            // Scales by 32767 and truncates toward zero. For example, 0.5 gives 16383, while -1.5
            // gives -49150 and clamps to -32768.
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
