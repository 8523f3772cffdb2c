#pragma once

#include <array>
#include <atomic>
#include <cstdint>

class CASIOBufferQueue;

// The driver library's buffer callback: copies the take's channels out of one filled buffer half
// into a CASIOBuffer (a pooled one when the writer has handed one back) and queues it. arm and
// install run on the GUI thread before Start; deal runs on the library's thread and never blocks
// but for the queue's lock, touches no file and no Qt.
class CaptureCallback
{
public:
    static constexpr int kChannels = 4;

    explicit CaptureCallback(CASIOBufferQueue& queue);
    ~CaptureCallback();

    // The driver buffer entry each channel records, or -1 for a channel that records nothing.
    void arm(const std::array<int, kChannels>& entries);
    // Makes this object the library's callback (cbDealBuffer).
    void install();

    // The function stored in cbDealBuffer.
    static int32_t deal(int32_t half, int32_t frames);
    void onHalf(int half, int frames);

private:
    static std::atomic<CaptureCallback*> s_installed;
    CASIOBufferQueue& m_queue;
    std::array<int, kChannels> m_entries{-1, -1, -1, -1};
};
