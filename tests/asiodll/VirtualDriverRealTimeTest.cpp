/*
 * Checks that the virtual driver's callback thread never allocates while running. A replaced
 * global operator new counts allocations made on any thread that has run the counting callback.
 * Four sample types are tried, each at 16-frame buffers, for at least 50 callbacks.
 */
#include "asiodll.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <new>
#include <thread>

// Counts the allocations made on the driver's thread once it has called back for the first time.
namespace {

// This is thread_local, so only a thread that has entered countingCallback counts; the test thread
// never sets it.
thread_local bool t_counting = false;
std::atomic<int> g_allocations{0};
std::atomic<int> g_calls{0};

int32_t countingCallback(int32_t, int32_t)
{
    // Counting starts inside the first callback, so allocations the driver thread makes before it
    // are ignored.
    t_counting = true;
    g_calls.fetch_add(1);
    return 0;
}

} // namespace

void* operator new(std::size_t size)
{
    // Allocations are still made after counting; they are only tallied.
    if (t_counting)
        g_allocations.fetch_add(1);
    // Zero-byte requests ask malloc for one byte so a non-null pointer comes back; failure throws,
    // as operator new must.
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}

void operator delete(void* p) noexcept
{
    std::free(p);
}

// The sized form is replaced too, so every delete goes to free, matching the malloc above.
void operator delete(void* p, std::size_t) noexcept
{
    std::free(p);
}

TEST(VirtualDriverRealTimeTest, DriverThreadNeverAllocates)
{
    for (const char* type : {"Int32LSB", "Int24MSB", "Float64LSB", "DSDInt8LSB1"}) {
        SCOPED_TRACE(type);
        setenv("QUORVEL_VIRTUAL_TYPE", type, 1);
        setenv("QUORVEL_VIRTUAL_FRAMES", "16", 1);
        ASSERT_EQ(LoadDriver("Quorvel Virtual Driver"), 0);
        // The counters are reset after LoadDriver, so each type's run is judged on its own.
        g_allocations = 0;
        g_calls = 0;
        cbDealBuffer = &countingCallback;
        Start();
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (g_calls.load() < 50 && std::chrono::steady_clock::now() < limit)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        Stop();
        UnLoadDriver();
        EXPECT_GE(g_calls.load(), 50);
        EXPECT_EQ(g_allocations.load(), 0);
    }
    unsetenv("QUORVEL_VIRTUAL_TYPE");
    unsetenv("QUORVEL_VIRTUAL_FRAMES");
    cbDealBuffer = nullptr;
}
