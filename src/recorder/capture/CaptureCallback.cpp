/*
 * Copies the armed input channels out of each filled driver buffer half into a CASIOBuffer, pooled
 * or newly allocated, and appends it to the queue the writer drains. The GUI thread arms the
 * channel-to-entry map and installs the object. The library's thread then calls deal, which finds
 * the object through the static atomic pointer and runs onHalf.
 */
#include "CaptureCallback.h"

#include "ASIOBufferQueue.h"
#include "SampleFormat.h"
#include "asiodll.h"

#include <cstring>

// The C callback carries no context pointer, so the armed object is found here.
std::atomic<CaptureCallback*> CaptureCallback::s_installed{nullptr};

CaptureCallback::CaptureCallback(CASIOBufferQueue& queue) : m_queue(queue) {}

CaptureCallback::~CaptureCallback()
{
    CaptureCallback* self = this;
    // Clears the library's callback only if this object is still the installed one, so destroying
    // a replaced callback leaves the newer one in place.
    if (s_installed.compare_exchange_strong(self, nullptr))
        cbDealBuffer = nullptr;
}

void CaptureCallback::arm(const std::array<int, kChannels>& entries)
{
    const int valid = asioDriverInfo.inputBuffers + asioDriverInfo.outputBuffers;
    for (int c = 0; c < kChannels; ++c) {
        const int e = entries[std::size_t(c)];
        // An entry is kept only if it is below both the driver's buffer count and the library's
        // table size and is an input. For example, with 2 input and 2 output buffers, valid is 4
        // and entry 4 becomes -1.
        m_entries[std::size_t(c)] =
            e >= 0 && e < valid && e < ASIODLL_MAX_ENTRIES && asioDriverInfo.bufferInfos[e].isInput
                ? e
                : -1;
    }
}

void CaptureCallback::install()
{
    s_installed.store(this);
    cbDealBuffer = &CaptureCallback::deal;
}

int32_t CaptureCallback::deal(int32_t half, int32_t frames)
{
    if (CaptureCallback* self = s_installed.load())
        self->onHalf(half, frames);
    return 0;
}

void CaptureCallback::onHalf(int half, int frames)
{
    // Ignores a half other than 0 or 1 and any frame count outside 1..2^24.
    if ((half != 0 && half != 1) || frames <= 0 || frames > (1 << 24))
        return;
    const int capacity = frames * CASIOBuffer::kBytesPerFrame;
    // The pool yields a buffer only if its slots hold at least capacity bytes; otherwise one is
    // allocated here, on the library's thread.
    std::unique_ptr<CASIOBuffer> buffer = m_queue.reuse(capacity);
    if (!buffer)
        buffer = std::make_unique<CASIOBuffer>(frames);
    for (int c = 0; c < kChannels; ++c) {
        CASIOBuffer::Slot& slot = buffer->slot(c);
        const int e = m_entries[std::size_t(c)];
        const void* source = e >= 0 ? asioDriverInfo.bufferInfos[e].buffers[half] : nullptr;
        // A channel without an entry, or without a driver pointer for this half, is marked empty
        // (type 0, no bytes).
        if (!source) {
            slot.type = 0;
            slot.validBytes = 0;
            continue;
        }
        slot.type = asioDriverInfo.channelInfos[e].type;
        // For example, 256 frames of a type with 4 bytes per sample copy 1024 bytes.
        slot.validBytes = frames * SampleFormat::bytesPerSample(slot.type);
        std::memcpy(slot.data.get(), source, std::size_t(slot.validBytes));
    }
    m_queue.append(std::move(buffer));
}
