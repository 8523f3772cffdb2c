#pragma once

#include <span>
#include <string>
#include <vector>

// A WAV file the virtual driver plays into its inputs: 16, 24 or 32-bit integer or 32-bit float
// PCM, read whole into memory as reals (integers as value / 2^(bits-1), so they convert back
// exactly). Caller's thread at load; read-only afterwards.
class SourceWave
{
public:
    // Larger sources are refused: the samples are held as doubles, 2 to 4 times the file.
    static constexpr long long kMaxFileBytes = 1LL << 30;

    // False with a reason when the file is missing, not a regular file, larger than
    // kMaxFileBytes, not such a WAV, or holds no samples. Never throws.
    bool load(const std::string& path, std::string& error);
    // The same for the bytes of a whole file.
    bool read(std::span<const unsigned char> file, std::string& error);

    int channels() const { return int(m_channels.size()); }
    const std::vector<double>& channel(int index) const { return m_channels[std::size_t(index)]; }
    // Frames per second as the header gives it.
    int rate() const { return m_rate; }

private:
    int m_rate = 0;
    std::vector<std::vector<double>> m_channels;
};
