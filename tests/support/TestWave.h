/*
 * Assembles RIFF/WAVE byte images by hand so tests control every header field. le16 and le32
 * encode little-endian integers, chunk wraps a body with its id and size, fmtBody builds the
 * format block, and file nests the chunks inside the RIFF header. The signal helpers append
 * synthetic samples to a vector, which pcm16 or mono16 then turn into data bytes.
 */
#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

#include <cmath>
#include <cstdint>
#include <random>
#include <span>
#include <vector>

// Builds small WAV files with known signals inside a test.
struct TestWave
{
    static QByteArray le16(int v)
    {
        // Only the low 16 bits are kept, so a negative value encodes as two's complement: -2 gives
        // the bytes FE FF.
        const char b[2] = {char(v & 0xFF), char((v >> 8) & 0xFF)};
        return QByteArray(b, 2);
    }
    static QByteArray le32(std::uint32_t v) { return le16(int(v & 0xFFFF)) + le16(int(v >> 16)); }
    // The little-endian 32-bit value at byte at of bytes.
    static std::uint32_t le32At(const QByteArray& bytes, qsizetype at)
    {
        return std::uint32_t(uchar(bytes[at])) | std::uint32_t(uchar(bytes[at + 1])) << 8 |
               std::uint32_t(uchar(bytes[at + 2])) << 16 |
               std::uint32_t(uchar(bytes[at + 3])) << 24;
    }
    // A file's bytes; empty when it cannot be read.
    static QByteArray read(const QString& path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    static QByteArray chunk(const char* id, const QByteArray& body)
    {
        // The size field counts the body without the pad byte RIFF needs after an odd-length body;
        // a 3-byte body yields 4 + 4 + 3 + 1 = 12 bytes.
        QByteArray c = QByteArray(id, 4) + le32(std::uint32_t(body.size())) + body;
        if (body.size() % 2)
            c.append('\0');
        return c;
    }
    static QByteArray fmtBody(int tag, int channels, std::uint32_t rate, int bits)
    {
        const int align = channels * bits / 8;
        // Byte rate is sample rate times block align: stereo 16-bit at 48000 Hz has align 4 and
        // byte rate 192000.
        return le16(tag) + le16(channels) + le32(rate) + le32(rate * std::uint32_t(align)) +
               le16(align) + le16(bits);
    }
    // A RIFF/WAVE file; between goes after `fmt `, after follows `data`.
    static QByteArray file(const QByteArray& fmt, const QByteArray& data,
                           const QByteArray& between = {}, const QByteArray& after = {})
    {
        const QByteArray body =
            QByteArray("WAVE") + chunk("fmt ", fmt) + between + chunk("data", data) + after;
        // The RIFF size covers everything after its own field, starting with "WAVE".
        return QByteArray("RIFF") + le32(std::uint32_t(body.size())) + body;
    }
    static QByteArray pcm16(std::span<const std::int16_t> samples)
    {
        // Two bytes per sample, copied as they are laid out in memory.
        return QByteArray(reinterpret_cast<const char*>(samples.data()),
                          qsizetype(samples.size() * 2));
    }
    static QByteArray mono16(std::span<const std::int16_t> samples, std::uint32_t rate = 48000)
    {
        return file(fmtBody(1, 1, rate, 16), pcm16(samples));
    }
    static bool write(const QString& path, const QByteArray& bytes)
    {
        QFile f(path);
        return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
    }

    // Signal pieces, appended to out.
    static void tone(std::vector<std::int16_t>& out, double seconds, double hz, double amplitude,
                     int rate = 48000)
    {
        // The sample count is truncated: 0.01 s at 48000 Hz gives 480 samples.
        const auto n = std::size_t(seconds * rate);
        for (std::size_t i = 0; i < n; ++i)
            out.push_back(
                std::int16_t(std::lround(amplitude * std::sin(2 * M_PI * hz * double(i) / rate))));
    }
    static void noise(std::vector<std::int16_t>& out, double seconds, int amplitude,
                      int rate = 48000, unsigned seed = 7)
    {
        // A fixed default seed makes the noise identical on every run.
        std::mt19937 gen(seed);
        std::uniform_int_distribution<int> dist(-amplitude, amplitude);
        const auto n = std::size_t(seconds * rate);
        for (std::size_t i = 0; i < n; ++i)
            out.push_back(std::int16_t(dist(gen)));
    }
    static void constant(std::vector<std::int16_t>& out, double seconds, int value,
                         int rate = 48000)
    {
        out.insert(out.end(), std::size_t(seconds * rate), std::int16_t(value));
    }
};
