// Runs the virtual driver at 4 x 96 kHz for a while, copying every input half the way the capture
// callback does, and reports halves delivered against the wall clock, halves out of order, and
// memory: peak RSS and the resident size at start and end.

#include "asiodll.h"

#include <sys/resource.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <thread>
#include <vector>

namespace {

// The main thread reads these counters while the driver's callback updates them. Once the driver
// starts, only the callback touches g_nextHalf and g_sink.
std::atomic<int64_t> g_halves{0};
std::atomic<int64_t> g_outOfOrder{0};
int g_nextHalf = 0;
std::vector<unsigned char> g_sink;

int32_t onHalf(int32_t half, int32_t frames)
{
    // Halves must alternate 0, 1, 0, and so on. The first is expected to be 0, and each mismatch
    // counts once.
    if (half != g_nextHalf)
        g_outOfOrder.fetch_add(1, std::memory_order_relaxed);
    g_nextHalf = half ^ 1;
    const std::size_t bytes = std::size_t(frames) * 4;
    // Each input's buffer for this half goes to its own slot of frames x 4 bytes in g_sink, since
    // an Int32LSB sample takes 4 bytes.
    for (int i = 0; i < asioDriverInfo.inputBuffers; ++i)
        std::memcpy(g_sink.data() + std::size_t(i) * bytes,
                    asioDriverInfo.bufferInfos[i].buffers[half], bytes);
    g_halves.fetch_add(1, std::memory_order_relaxed);
    return 0;
}

long residentKb()
{
    std::ifstream statm("/proc/self/statm");
    long size = 0, resident = 0;
    statm >> size >> resident;
    // The second field of statm is the count of resident pages. With 4096-byte pages, one page is
    // 4 kB.
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

} // namespace

int main(int argc, char** argv)
{
    // A count of zero or below skips the loop and stops at once.
    const int seconds = argc > 1 ? std::atoi(argv[1]) : 60;
    const double rate = 96000;
    // An overwrite flag of 0 keeps any value already in the environment.
    setenv("QUORVEL_VIRTUAL_INPUTS", "4", 0);
    setenv("QUORVEL_VIRTUAL_TYPE", "Int32LSB", 0);
    if (LoadDriver("Quorvel Virtual Driver") != 0 || !SetSampleRate(rate)) {
        std::fprintf(stderr, "cannot load the virtual driver at %.0f Hz: %s\n", rate,
                     asioDriverInfo.errorMessage);
        return 1;
    }
    const int frames = asioDriverInfo.bufferPreferredSize;
    g_sink.resize(std::size_t(asioDriverInfo.inputBuffers) * std::size_t(frames) * 4);
    const long startKb = residentKb();

    cbDealBuffer = &onHalf;
    const auto begin = std::chrono::steady_clock::now();
    Start();
    for (int s = 1; s <= seconds; ++s) {
        // Sleeping until begin + s, rather than for 1 s each time, keeps the reports from
        // drifting.
        std::this_thread::sleep_until(begin + std::chrono::seconds(s));
        if (s % 10 == 0)
            std::printf("%5d s: %lld halves, resident %ld kB\n", s, (long long)g_halves.load(),
                        residentKb());
    }
    Stop();
    const double elapsed =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    const long endKb = residentKb();
    UnLoadDriver();

    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    // Each callback delivers one half of frames frames: 60 s at 96 kHz with 512 frames expects
    // 11250 halves.
    const double expected = elapsed * rate / frames;
    std::printf("inputs %d x %.0f Hz, %d frames per half, %.3f s\n", 4, rate, frames, elapsed);
    std::printf("halves delivered %lld, expected %.1f (difference %.1f), out of order %lld\n",
                (long long)g_halves.load(), expected, double(g_halves.load()) - expected,
                (long long)g_outOfOrder.load());
    // ru_maxrss is in kilobytes on Linux, and CPU is user plus system time.
    std::printf("resident at start %ld kB, at end %ld kB, peak RSS %ld kB, CPU %.2f s\n", startKb,
                endKb, usage.ru_maxrss,
                double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                    double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6);
    return 0;
}
