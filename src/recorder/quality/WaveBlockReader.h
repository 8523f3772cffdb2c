#pragma once

#include "WaveFormat.h"

#include <QByteArray>
#include <QDateTime>
#include <QFile>
#include <QString>

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

class QIODevice;

// Reads a RIFF/WAVE channel file's first channel as 16-bit values, one fixed-size block at a
// time, so that a check of any length needs the same memory. Checks the chunks as the wave
// reader's texts describe. One thread at a time per object; blocks on file reads.
class WaveBlockReader
{
public:
    // Frames per block: small enough to stay in the cache, large enough to amortise the calls.
    static constexpr std::size_t kBlockFrames = 32 * 1024;
    // Bytes read at a time for frames other than 16-bit mono, which are converted as they come.
    static constexpr std::size_t kRawBytes = 256 * 1024;
    // Larger `fmt ` chunks are not wave formats this reader knows.
    static constexpr std::uint32_t kMaxFormatChunk = 65535;

    WaveBlockReader();
    ~WaveBlockReader();
    WaveBlockReader(const WaveBlockReader&) = delete;
    WaveBlockReader& operator=(const WaveBlockReader&) = delete;

    // True when the file is a wave file this reader takes; the first block comes next. On false,
    // message holds one of the format-error texts, or is unchanged when the file cannot be
    // opened or is not a regular file.
    bool open(const QString& path, QString& message);
    // The same on a device the caller keeps open while reading.
    bool open(QIODevice& device, QString& message);

    const WaveFormat& format() const { return m_format; }
    // Data bytes present in the file (the declared size when the file holds all of it).
    std::uint32_t byteCount() const { return m_byteCount; }
    std::uint32_t frameCount() const { return m_frameCount; }
    qint64 dataOffset() const { return m_dataOffset; }
    // Size and time of the opened file; -1 and invalid for other devices.
    qint64 fileSize() const { return m_fileSize; }
    const QDateTime& modified() const { return m_modified; }

    // The next frames, kBlockFrames of them except at the end; empty at the end or when a read
    // fails. Valid until the next call.
    std::span<const std::int16_t> next();
    // Frames handed out so far, and the data bytes read for them.
    std::uint32_t framesRead() const { return m_framesRead; }
    qint64 bytesRead() const { return m_bytesRead; }
    // Back to the first frame; false when the device cannot seek there.
    bool rewind();

    // The part of block, whose first frame is at position in the file, that falls in the
    // frames [first, last).
    static std::span<const std::int16_t> part(std::span<const std::int16_t> block, qint64 position,
                                              qint64 first, qint64 last);

    // The 16-bit value of one frame's first sample (frame holds at least bitsPerSample / 8
    // bytes).
    static std::int16_t frameValue(const unsigned char* frame, const WaveFormat& format);

private:
    bool parse(QString& message);

    std::unique_ptr<QFile> m_file; // when opened by path
    QIODevice* m_device = nullptr;
    WaveFormat m_format;
    std::uint32_t m_byteCount = 0;
    std::uint32_t m_frameCount = 0;
    qint64 m_dataOffset = 0;
    qint64 m_fileSize = -1;
    QDateTime m_modified;
    std::uint32_t m_framesRead = 0;
    qint64 m_bytesRead = 0;
    bool m_ended = false;
    QByteArray m_raw;
    std::vector<std::int16_t> m_values;
};
