/*
 * Writes the outputs to a little-endian WAV file. open writes a 44-byte header whose size fields
 * are still 0 and sizes a scratch buffer for one half; append interleaves each half into that
 * buffer, writes it and counts the data bytes; close seeks back to patch the RIFF and data sizes.
 * A failed write sets m_failed, which stops later appends and makes close return false.
 */
#include "PlaybackCapture.h"

#include "AsioSampleTypes.h"
#include "asiodll.h"

#include <array>
#include <cstring>

namespace {

void put16(std::byte* at, uint32_t v)
{
    at[0] = std::byte(v & 0xFF);
    at[1] = std::byte((v >> 8) & 0xFF);
}

void put32(std::byte* at, uint32_t v)
{
    put16(at, v & 0xFFFF);
    put16(at + 2, v >> 16);
}

// Format tag 3 marks IEEE float and 1 integer PCM. Example: 2 channels of Int24LSB at 48000 give a
// byte rate of 48000 * 2 * 3 = 288000 and a block align of 6.
std::array<std::byte, 44> header(int channels, int bytes, bool isFloat, int rate,
                                 uint32_t dataBytes)
{
    std::array<std::byte, 44> h{};
    std::memcpy(h.data(), "RIFF", 4);
    put32(&h[4], 36 + dataBytes);
    std::memcpy(&h[8], "WAVEfmt ", 8);
    put32(&h[16], 16);
    put16(&h[20], isFloat ? 3 : 1);
    put16(&h[22], uint32_t(channels));
    put32(&h[24], uint32_t(rate));
    put32(&h[28], uint32_t(rate * channels * bytes));
    put16(&h[32], uint32_t(channels * bytes));
    put16(&h[34], uint32_t(bytes * 8));
    std::memcpy(&h[36], "data", 4);
    put32(&h[40], dataBytes);
    return h;
}

} // namespace

PlaybackCapture::~PlaybackCapture()
{
    close();
}

bool PlaybackCapture::open(const std::string& path, int channels, int type, int rate, int frames,
                           std::string& error)
{
    close();
    // Accepts only type values from ASIOSTInt16LSB through ASIOSTFloat64LSB inclusive.
    if (type < ASIOSTInt16LSB || type > ASIOSTFloat64LSB || channels < 1) {
        error = "playback capture: the outputs' sample type has no WAV form";
        return false;
    }
    m_channels = channels;
    m_bytes = AsioSampleTypes::bytes(type);
    m_dataBytes = 0;
    m_failed = false;
    // Sized once here so append never allocates: 256 frames of 2 Int16 channels take 256 * 2 * 2 =
    // 1024 bytes.
    m_interleaved.assign(std::size_t(frames) * std::size_t(channels * m_bytes), std::byte{});
    m_file = std::fopen(path.c_str(), "wb");
    if (!m_file) {
        error = "playback capture: cannot create " + path;
        return false;
    }
    // The sizes are written again at close; until then the header says "no data".
    const bool isFloat = type == ASIOSTFloat32LSB || type == ASIOSTFloat64LSB;
    const auto h = header(channels, m_bytes, isFloat, rate, 0);
    if (std::fwrite(h.data(), 1, h.size(), m_file) != h.size()) {
        close();
        error = "playback capture: cannot write " + path;
        return false;
    }
    return true;
}

void PlaybackCapture::append(const std::byte* const* halves, int frames)
{
    if (!m_file || m_failed)
        return;
    const std::size_t frameBytes = std::size_t(m_channels * m_bytes);
    // Frames beyond what open sized the buffer for are dropped, not written.
    const std::size_t count = std::min(std::size_t(frames), m_interleaved.size() / frameBytes);
    for (std::size_t f = 0; f < count; ++f)
        for (int c = 0; c < m_channels; ++c)
            std::memcpy(&m_interleaved[f * frameBytes + std::size_t(c * m_bytes)],
                        halves[c] + f * std::size_t(m_bytes), std::size_t(m_bytes));
    const std::size_t bytes = count * frameBytes;
    if (std::fwrite(m_interleaved.data(), 1, bytes, m_file) != bytes)
        m_failed = true;
    else
        m_dataBytes += uint32_t(bytes);
}

bool PlaybackCapture::close()
{
    // Closing twice, or without having opened, reports the last outcome again.
    if (!m_file)
        return !m_failed;
    std::array<std::byte, 4> size{};
    bool ok = !m_failed;
    put32(size.data(), 36 + m_dataBytes);
    // The RIFF size at offset 4 counts everything after its own field: the 36 remaining header
    // bytes plus the data.
    ok = ok && std::fseek(m_file, 4, SEEK_SET) == 0 && std::fwrite(size.data(), 1, 4, m_file) == 4;
    put32(size.data(), m_dataBytes);
    ok = ok && std::fseek(m_file, 40, SEEK_SET) == 0 && std::fwrite(size.data(), 1, 4, m_file) == 4;
    // fclose runs even after a failed write, so the file is released, and its own failure also
    // counts.
    ok = std::fclose(m_file) == 0 && ok;
    m_file = nullptr;
    m_failed = !ok;
    return ok;
}
