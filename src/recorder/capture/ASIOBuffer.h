#pragma once

#include <array>
#include <cstdint>
#include <memory>

// One captured buffer half: four channel slots, each with the driver's sample type, the valid
// byte count and a block of 8 x frames bytes. Filled by the capture callback, read by the writer
// thread; owned by one of them at a time (handed over through CASIOBufferQueue).
class CASIOBuffer
{
public:
    static constexpr int kChannels = 4;
    static constexpr int kBytesPerFrame = 8; // the widest driver sample

    struct Slot
    {
        int32_t type = 0;
        int32_t validBytes = 0;
        std::unique_ptr<uint8_t[]> data;
    };

    explicit CASIOBuffer(int frames);
    virtual ~CASIOBuffer() = default;
    CASIOBuffer(const CASIOBuffer&) = delete;
    CASIOBuffer& operator=(const CASIOBuffer&) = delete;

    int capacity() const { return m_capacity; } // bytes per slot
    Slot& slot(int channel) { return m_slots[std::size_t(channel)]; }
    const Slot& slot(int channel) const { return m_slots[std::size_t(channel)]; }

private:
    friend class CASIOBufferQueue;
    int m_capacity;
    std::array<Slot, kChannels> m_slots;
    CASIOBuffer* m_next = nullptr; // link in the queue's lists: no allocation to append
};
