/*
 * Checks that the capture callback copies each armed driver input into its slot of a queued buffer
 * and, while the queue's pool still has buffers, allocates nothing. Global operator new and new[]
 * are replaced so that every allocation made on a thread flagged as inside the callback is
 * counted. allocationsIn runs one callback for one buffer half under that flag and returns the
 * count.
 */
#include "ASIOBufferQueue.h"
#include "CaptureCallback.h"
#include "FakeAsio.h"
#include "asiodll.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <new>

// Counts the allocations made while the capture callback runs on this thread.
namespace {
thread_local bool t_inCallback = false;
thread_local int t_allocations = 0;

void* allocate(std::size_t size)
{
    if (t_inCallback)
        ++t_allocations;
    // A zero-byte request still gets a distinct block, as operator new requires; a failed malloc
    // throws bad_alloc like the standard operator.
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}

int allocationsIn(int half, int frames)
{
    t_allocations = 0;
    t_inCallback = true;
    cbDealBuffer(half, frames);
    t_inCallback = false;
    return t_allocations;
}
} // namespace

void* operator new(std::size_t size)
{
    return allocate(size);
}
void* operator new[](std::size_t size)
{
    return allocate(size);
}
void operator delete(void* p) noexcept
{
    std::free(p);
}
void operator delete[](void* p) noexcept
{
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept
{
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept
{
    std::free(p);
}

TEST(CaptureCallback, CopiesTheArmedInputsAndReusesHandedBackBuffers)
{
    FakeAsio::Driver d;
    d.name = "Dev";
    d.inputs = 3;
    d.type = ASIOSTInt24LSB;
    d.frames = 4;
    FakeAsio::reset({d});
    ASSERT_EQ(LoadDriver("Dev"), 0);
    CASIOBufferQueue queue;
    CaptureCallback callback(queue);
    // Slot 0 takes input 2, slot 1 nothing and slot 2 input 0; slot 3's input 7 is out of range,
    // so it stays empty like slot 1.
    callback.arm({2, -1, 0, 7}); // entry 7 is no input of this driver
    callback.install();
    // Two pooled buffers of 4 frames, one per half, taken back and recycled every round.
    queue.reserve(2, d.frames);

    FakeAsio::deliver(1, 0, {QByteArray(12, 'a'), QByteArray(12, 'b'), QByteArray(12, 'c')});
    EXPECT_EQ(queue.count(), 0); // no frames: nothing queued
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        for (int half = 0; half < 2; ++half) {
            // Per half, input 0 holds 'a'+half and input 2 holds 'c'+half, 12 bytes each: 4 frames
            // of 3-byte samples.
            FakeAsio::fill(half, {QByteArray(12, char('a' + half)), QByteArray(12, 'x'),
                                  QByteArray(12, char('c' + half))});
            EXPECT_EQ(allocationsIn(half, d.frames), 0);
        }
        for (int half = 0; half < 2; ++half) {
            std::unique_ptr<CASIOBuffer> b = queue.take();
            ASSERT_TRUE(b);
            EXPECT_EQ(b->slot(0).type, ASIOSTInt24LSB);
            EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(b->slot(0).data.get()),
                                 b->slot(0).validBytes),
                      QByteArray(12, char('c' + half)));
            EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(b->slot(2).data.get()),
                                 b->slot(2).validBytes),
                      QByteArray(12, char('a' + half)));
            for (int empty : {1, 3}) {
                EXPECT_EQ(b->slot(empty).type, 0);
                EXPECT_EQ(b->slot(empty).validBytes, 0);
            }
            queue.recycle(std::move(b));
        }
    }
    // These two calls use up the two pooled buffers, so the third finds the pool empty.
    EXPECT_EQ(allocationsIn(0, d.frames), 0);
    EXPECT_EQ(allocationsIn(1, d.frames), 0);
    // The pool is empty: the callback allocates rather than lose a half.
    EXPECT_GT(allocationsIn(0, d.frames), 0);
    // None of the three halves were taken, so all of them remain queued.
    EXPECT_EQ(queue.count(), 3);
}
