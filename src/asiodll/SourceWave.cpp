/*
 * Reads a WAV file whole into memory and turns its samples into one vector of doubles per channel.
 * readWhole opens the path without blocking, checks that the descriptor is a regular file no
 * larger than kMaxFileBytes, and reads until the end. load passes those bytes to read. read walks
 * the RIFF chunks, keeping the last usable fmt chunk and the last data chunk, then decodes the
 * interleaved frames. After any failure m_channels is empty and error holds the reason.
 */
#include "SourceWave.h"

#include <bit>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <new>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Builds an unsigned value from 1 to 4 little-endian bytes, so the last byte ends up highest. For
// the bytes {0x34, 0x12} and a count of 2 it returns 0x1234.
uint32_t le(const unsigned char* p, int bytes)
{
    uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; --i)
        v = (v << 8) | p[i];
    return v;
}

constexpr uint16_t kPcm = 1;
constexpr uint16_t kFloat = 3;
// In an extensible header the real format code is the start of the sub-format field, at byte 24 of
// the fmt body, and read takes it from there.
constexpr uint16_t kExtensible = 0xfffe;

// Closes the descriptor on every way out.
class Descriptor
{
public:
    explicit Descriptor(int fd) : m_fd(fd) {}
    ~Descriptor()
    {
        // A failed open leaves a negative value, so nothing is closed in that case.
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return m_fd; }

private:
    int m_fd;
};

// The whole file, or a reason. Only a regular file is read: opening a FIFO would wait for a
// writer, a device may never end, and a folder fails in the middle of the read.
bool readWhole(const std::string& path, std::vector<unsigned char>& bytes, std::string& error)
{
    // O_NONBLOCK keeps the open of a FIFO from waiting; the type is checked on the descriptor.
    const Descriptor fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (fd.get() < 0) {
        error = "cannot open source WAV " + path + ": " + std::strerror(errno);
        return false;
    }
    struct stat info = {};
    if (::fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode)) {
        error = "source WAV not a regular file: " + path;
        return false;
    }
    // The size is checked before the resize, so an oversized file is refused without trying to
    // allocate for it.
    if (info.st_size > SourceWave::kMaxFileBytes) {
        error = "source WAV larger than 1 GiB: " + path;
        return false;
    }
    try {
        bytes.resize(std::size_t(info.st_size));
    } catch (const std::bad_alloc&) {
        error = "out of memory for source WAV " + path;
        return false;
    }
    // A file that shrinks while being read keeps what arrived; one that grows is cut at its size.
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t got = ::read(fd.get(), bytes.data() + done, bytes.size() - done);
        // A read cut short by a signal is retried rather than treated as an error.
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            error = "cannot read source WAV " + path + ": " + std::strerror(errno);
            return false;
        }
        if (got == 0)
            break;
        done += std::size_t(got);
    }
    // Trims the buffer to the bytes that actually arrived when the file ended early.
    bytes.resize(done);
    return true;
}

} // namespace

bool SourceWave::load(const std::string& path, std::string& error)
{
    m_channels.clear();
    std::vector<unsigned char> file;
    if (!readWhole(path, file, error))
        return false;
    if (read(file, error))
        return true;
    error = "source WAV " + path + ": " + error;
    return false;
}

bool SourceWave::read(std::span<const unsigned char> file, std::string& error)
{
    m_channels.clear();
    // The reason is set first, so every early false return below reports it.
    error = "not a 16/24/32-bit integer or 32-bit float WAV";
    if (file.size() < 12 || std::memcmp(file.data(), "RIFF", 4) != 0 ||
        std::memcmp(file.data() + 8, "WAVE", 4) != 0)
        return false;

    uint16_t format = 0;
    int channels = 0;
    int bits = 0;
    const unsigned char* data = nullptr;
    std::size_t dataBytes = 0;
    std::size_t pos = 12;
    while (pos + 8 <= file.size()) {
        const unsigned char* chunk = file.data() + pos;
        // A declared size that runs past the buffer is cut to what remains. With 40 bytes after
        // the chunk header and a declared 1000, size becomes 40, so a truncated data chunk still
        // yields its whole frames.
        const std::size_t size = std::min<std::size_t>(le(chunk + 4, 4), file.size() - pos - 8);
        if (std::memcmp(chunk, "fmt ", 4) == 0 && size >= 16) {
            format = uint16_t(le(chunk + 8, 2));
            channels = int(le(chunk + 10, 2));
            m_rate = int(le(chunk + 12, 4));
            // The fmt body starts at chunk + 8 and holds the format at offset 0, channels at 2,
            // rate at 4 and bits per sample at 14.
            bits = int(le(chunk + 22, 2));
            if (format == kExtensible && size >= 26)
                format = uint16_t(le(chunk + 32, 2));
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            data = chunk + 8;
            dataBytes = size;
        }
        // Chunks are padded to an even length, so an odd size skips one extra byte. The loop ends
        // once fewer than 8 bytes are left for a chunk header.
        pos += 8 + size + (size & 1);
    }
    const bool pcm = format == kPcm && (bits == 16 || bits == 24 || bits == 32);
    const bool real = format == kFloat && bits == 32;
    if (!(pcm || real) || channels < 1 || !data)
        return false;

    const int bytes = bits / 8;
    // A partial last frame is dropped. For example, 1000 bytes of 24-bit stereo at 6 bytes per
    // frame gives 166 frames.
    const std::size_t frames = dataBytes / std::size_t(bytes * channels);
    if (frames == 0) {
        error = "no samples";
        return false;
    }
    try {
        m_channels.assign(std::size_t(channels), std::vector<double>(frames));
    } catch (const std::bad_alloc&) {
        m_channels.clear();
        error = "out of memory";
        return false;
    }
    // scale is 2^-(bits-1). For 16 bits it is 1/32768, so -32768 becomes exactly -1.0.
    const double scale = std::ldexp(1.0, -(bits - 1));
    const unsigned char* p = data;
    // Frames are interleaved, one sample per channel in channel order, so p advances across
    // channels before moving to the next frame.
    for (std::size_t f = 0; f < frames; ++f) {
        for (auto& samples : m_channels) {
            // For integers, shifting the raw value to the top of 32 bits and then
            // arithmetic-shifting it back sign-extends it, so the 24-bit value 0xFFFFFF becomes -1
            // before scaling. Float data keeps its 32 bits unchanged as a float.
            const uint32_t raw = le(p, bytes);
            if (real)
                samples[f] = std::bit_cast<float>(raw);
            else
                samples[f] = double(int32_t(raw << (32 - bits)) >> (32 - bits)) * scale;
            p += bytes;
        }
    }
    // A successful read leaves error empty.
    error.clear();
    return true;
}
