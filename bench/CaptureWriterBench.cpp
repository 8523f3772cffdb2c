// The writer thread's work per captured buffer half: convert four channels and write them to
// their files. Reports seconds of audio per second of CPU ("x_realtime").

#include "ASIOBuffer.h"
#include "ASIOBufferQueue.h"
#include "CaptureState.h"
#include "CaptureWriter.h"
#include "asiodll.h"

#include <QDir>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstring>
#include <random>

namespace {

constexpr int kRate = 96000;
constexpr int kFrames = 256;
// Reopening the files every this many halves keeps them small (about 27 s of audio).
constexpr int kHalvesPerFile = 10000;

// Fills every channel with kFrames samples in [-0.9, 0.9], stored as 4-byte floats or as 32-bit
// integers scaled by 2147483647, so 0.5 becomes about 1.07e9. The generator is seeded with 7 and
// continues across channels, so the channels differ but every run sees the same data.
void fill(CASIOBuffer& buffer, int type)
{
    std::mt19937 random(7);
    std::uniform_real_distribution<float> level(-0.9f, 0.9f);
    for (int c = 0; c < CASIOBuffer::kChannels; ++c) {
        CASIOBuffer::Slot& slot = buffer.slot(c);
        slot.type = type;
        // Both sample types take 4 bytes, so 256 frames fill 1024 bytes.
        slot.validBytes = kFrames * 4;
        for (int i = 0; i < kFrames; ++i) {
            const float v = level(random);
            if (type == ASIOSTFloat32LSB) {
                std::memcpy(slot.data.get() + 4 * i, &v, 4);
            } else {
                const int32_t s = int32_t(v * 2147483647.0f);
                std::memcpy(slot.data.get() + 4 * i, &s, 4);
            }
        }
    }
}

// Sets each channel's writer to code at kRate and opens the same four paths, c0.wav to c3.wav, in
// dir each time it is called.
void openFiles(CaptureState& state, const QTemporaryDir& dir, FormatCode code)
{
    for (int c = 0; c < 4; ++c) {
        WaveBase& w = state.channels[std::size_t(c)].writer;
        w.setFormat(code, kRate);
        w.open(dir.filePath(QStringLiteral("c%1.wav").arg(c)));
    }
}

void writerProcess(benchmark::State& bench, int type, FormatCode code)
{
    QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/capture-bench-XXXXXX"));
    CASIOBufferQueue queue;
    CaptureState state;
    // All four channels are enabled and their files opened before the writer is built on the
    // state.
    for (CaptureChannel& c : state.channels)
        c.enabled = true;
    openFiles(state, dir, code);
    CaptureWriter writer(queue, state);
    writer.start({true, true, true, true}, code, false);
    writer.join(); // not recording: the thread ends at once; process() runs here
    CASIOBuffer buffer(kFrames);
    fill(buffer, type);

    int halves = 0;
    for (auto _ : bench) {
        writer.process(buffer);
        // 10000 halves of 256 frames at 96 kHz are about 26.7 s of audio. The reopen is left out
        // of the timing.
        if (++halves == kHalvesPerFile) {
            bench.PauseTiming();
            openFiles(state, dir, code);
            halves = 0;
            bench.ResumeTiming();
        }
    }
    // Each iteration is one half: 375 iterations are 375 x 256 / 96000 = 1 s of audio.
    const double audioSeconds = double(bench.iterations()) * kFrames / kRate;
    bench.counters["x_realtime"] = benchmark::Counter(audioSeconds, benchmark::Counter::kIsRate);
    for (CaptureChannel& c : state.channels)
        c.writer.close({});
}

void Float32ToInt24(benchmark::State& bench)
{
    writerProcess(bench, ASIOSTFloat32LSB, F_PCMSINT24L);
}

void Int32ToInt16(benchmark::State& bench)
{
    writerProcess(bench, ASIOSTInt32LSB, F_PCMSINT16L);
}

} // namespace

BENCHMARK(Float32ToInt24);
BENCHMARK(Int32ToInt16);

BENCHMARK_MAIN();
