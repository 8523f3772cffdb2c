/*
 * Keeps two intrusive FIFO lists under one mutex: filled buffers waiting for the writer, and a
 * pool of spent ones that can be refilled. Ownership passes as unique_ptr through append/take and
 * recycle/reuse. reserve trims and refills the pool, and clear or the destructor deletes every
 * buffer on both lists.
 */
#include "ASIOBufferQueue.h"

void CASIOBufferQueue::List::push(CASIOBuffer* b)
{
    // The link is reset so a buffer moved between lists does not bring its old successor along.
    b->m_next = nullptr;
    if (tail)
        tail->m_next = b;
    else
        head = b;
    tail = b;
    ++count;
}

CASIOBuffer* CASIOBufferQueue::List::pop()
{
    CASIOBuffer* b = head;
    if (!b)
        return nullptr;
    head = b->m_next;
    if (!head)
        tail = nullptr;
    b->m_next = nullptr;
    --count;
    return b;
}

void CASIOBufferQueue::List::deleteAll()
{
    while (CASIOBuffer* b = pop())
        delete b;
}

CASIOBufferQueue::~CASIOBufferQueue()
{
    clear();
}

void CASIOBufferQueue::append(std::unique_ptr<CASIOBuffer> buffer)
{
    if (!buffer)
        return;
    const std::lock_guard guard(m_lock);
    m_queued.push(buffer.release());
}

std::unique_ptr<CASIOBuffer> CASIOBufferQueue::take()
{
    const std::lock_guard guard(m_lock);
    return std::unique_ptr<CASIOBuffer>(m_queued.pop());
}

int CASIOBufferQueue::count() const
{
    const std::lock_guard guard(m_lock);
    return m_queued.count;
}

void CASIOBufferQueue::recycle(std::unique_ptr<CASIOBuffer> buffer)
{
    if (!buffer)
        return;
    const std::lock_guard guard(m_lock);
    m_pool.push(buffer.release());
}

std::unique_ptr<CASIOBuffer> CASIOBufferQueue::reuse(int bytes)
{
    const std::lock_guard guard(m_lock);
    // Only the head of the pool is checked, so an undersized head makes reuse return null even
    // when larger buffers sit behind it.
    if (!m_pool.head || m_pool.head->capacity() < bytes)
        return nullptr;
    return std::unique_ptr<CASIOBuffer>(m_pool.pop());
}

void CASIOBufferQueue::reserve(int count, int frames)
{
    int missing;
    {
        const std::lock_guard guard(m_lock);
        // Smaller buffers would block reuse at the head of the pool.
        List kept;
        while (CASIOBuffer* b = m_pool.pop()) {
            // Every pool buffer smaller than frames × 8 bytes is deleted, and the rest keep their
            // order.
            if (b->capacity() < frames * CASIOBuffer::kBytesPerFrame)
                delete b;
            else
                kept.push(b);
        }
        m_pool = kept;
        missing = count - m_pool.count;
    }
    // Buffers are allocated outside the lock and each is added through recycle. With a count of 8
    // and 5 kept, 3 are made, and a negative shortfall makes none.
    for (int i = 0; i < missing; ++i)
        recycle(std::make_unique<CASIOBuffer>(frames));
}

void CASIOBufferQueue::clear()
{
    const std::lock_guard guard(m_lock);
    m_queued.deleteAll();
    m_pool.deleteAll();
}
