#pragma once

#include "ASIOBuffer.h"

#include <memory>
#include <mutex>

// The FIFO of captured buffers between the capture callback (append, reuse) and the writer thread
// (take, recycle), plus the pool of written buffers the callback reuses so that it need not
// allocate once warmed up. One lock, held only to link or unlink one buffer; no call allocates.
class CASIOBufferQueue
{
public:
    CASIOBufferQueue() = default;
    ~CASIOBufferQueue();
    CASIOBufferQueue(const CASIOBufferQueue&) = delete;
    CASIOBufferQueue& operator=(const CASIOBufferQueue&) = delete;

    void append(std::unique_ptr<CASIOBuffer> buffer);
    // The oldest buffer, or nothing when the queue is empty.
    std::unique_ptr<CASIOBuffer> take();
    int count() const;

    // Hands a written buffer to the pool.
    void recycle(std::unique_ptr<CASIOBuffer> buffer);
    // A pooled buffer holding at least bytes per slot, or nothing.
    std::unique_ptr<CASIOBuffer> reuse(int bytes);
    // Fills the pool up to count buffers of the given frames (GUI thread, before a take).
    void reserve(int count, int frames);
    // Deletes queued and pooled buffers.
    void clear();

private:
    struct List
    {
        CASIOBuffer* head = nullptr;
        CASIOBuffer* tail = nullptr;
        int count = 0;
        void push(CASIOBuffer* b);
        CASIOBuffer* pop();
        void deleteAll();
    };

    mutable std::mutex m_lock;
    List m_queued;
    List m_pool;
};
