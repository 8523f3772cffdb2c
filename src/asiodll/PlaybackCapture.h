#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

// Writes what a host puts into the virtual driver's outputs to a WAV file, one frame of every
// output after another, so a test hears exactly the samples played. Opened on the caller's
// thread at start; the driver's thread appends without allocating; closed at stop.
class PlaybackCapture
{
public:
    PlaybackCapture() = default;
    PlaybackCapture(const PlaybackCapture&) = delete;
    PlaybackCapture& operator=(const PlaybackCapture&) = delete;
    ~PlaybackCapture();

    // Only the little-endian integer and float types have a WAV form. False with a reason.
    bool open(const std::string& path, int channels, int type, int rate, int frames,
              std::string& error);
    bool isOpen() const { return m_file != nullptr; }
    // One half of every output; a failed write ends the capture (close then reports it).
    void append(const std::byte* const* halves, int frames);
    // Completes the header; false when any write failed.
    bool close();

private:
    std::FILE* m_file = nullptr;
    int m_channels = 0;
    int m_bytes = 0;
    uint32_t m_dataBytes = 0;
    bool m_failed = false;
    std::vector<std::byte> m_interleaved;
};
