#include "SourceWave.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>

namespace {

uint32_t le(const unsigned char* p, int bytes)
{
    uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; --i)
        v = (v << 8) | p[i];
    return v;
}

constexpr uint16_t kPcm = 1;
constexpr uint16_t kFloat = 3;
constexpr uint16_t kExtensible = 0xfffe;

} // namespace

bool SourceWave::load(const std::string& path, std::string& error)
{
    m_channels.clear();
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot open source WAV " + path;
        return false;
    }
    const std::vector<unsigned char> file{std::istreambuf_iterator<char>(in),
                                          std::istreambuf_iterator<char>()};
    error = "not a 16/24/32-bit integer or 32-bit float WAV: " + path;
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
        const std::size_t size = std::min<std::size_t>(le(chunk + 4, 4), file.size() - pos - 8);
        if (std::memcmp(chunk, "fmt ", 4) == 0 && size >= 16) {
            format = uint16_t(le(chunk + 8, 2));
            channels = int(le(chunk + 10, 2));
            bits = int(le(chunk + 22, 2));
            if (format == kExtensible && size >= 26)
                format = uint16_t(le(chunk + 32, 2));
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            data = chunk + 8;
            dataBytes = size;
        }
        pos += 8 + size + (size & 1);
    }
    const bool pcm = format == kPcm && (bits == 16 || bits == 24 || bits == 32);
    const bool real = format == kFloat && bits == 32;
    if (!(pcm || real) || channels < 1 || !data)
        return false;

    const int bytes = bits / 8;
    const std::size_t frames = dataBytes / std::size_t(bytes * channels);
    if (frames == 0) {
        error = "source WAV holds no samples: " + path;
        return false;
    }
    m_channels.assign(std::size_t(channels), std::vector<double>(frames));
    const double scale = std::ldexp(1.0, -(bits - 1));
    const unsigned char* p = data;
    for (std::size_t f = 0; f < frames; ++f) {
        for (auto& samples : m_channels) {
            const uint32_t raw = le(p, bytes);
            if (real)
                samples[f] = std::bit_cast<float>(raw);
            else
                samples[f] = double(int32_t(raw << (32 - bits)) >> (32 - bits)) * scale;
            p += bytes;
        }
    }
    error.clear();
    return true;
}
