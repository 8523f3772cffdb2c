#pragma once

#include <string>
#include <vector>

// A WAV file the virtual driver plays into its inputs: 16, 24 or 32-bit integer or 32-bit float
// PCM, read whole into memory as reals (integers as value / 2^(bits-1), so they convert back
// exactly). Caller's thread at load; read-only afterwards.
class SourceWave
{
public:
    // False with a reason when the file is missing, not such a WAV, or holds no samples.
    bool load(const std::string& path, std::string& error);

    int channels() const { return int(m_channels.size()); }
    const std::vector<double>& channel(int index) const { return m_channels[std::size_t(index)]; }

private:
    std::vector<std::vector<double>> m_channels;
};
