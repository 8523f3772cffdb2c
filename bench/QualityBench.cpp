// The after-take checks of one channel file (verdict, measure files, speech span), the
// 44.1 -> 48 kHz resampler and the voice detector of Webrtc_VAD.
#include "RecordConfig.h"
#include "Resampler44To48.h"
#include "TakeQuality.h"
#include "TestWave.h"
#include "VoiceDetector.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cmath>
#include <random>

namespace {

// Quiet noise, a tone in the middle, quiet noise: seconds long at rate.
std::vector<std::int16_t> take(int rate, double seconds)
{
    // The fixed seed makes every call with the same rate and length return the same samples.
    std::mt19937 gen(1);
    std::uniform_int_distribution<int> noise(-100, 100);
    const auto n = std::size_t(seconds * rate);
    std::vector<std::int16_t> s(n);
    for (std::size_t i = 0; i < n; ++i) {
        // The tone covers the middle half: for 10 s at 48 kHz, n = 480000 and samples 120001 to
        // 359999 are voiced.
        const bool voiced = i > n / 4 && i < 3 * n / 4;
        const double tone = voiced ? 10000 * std::sin(2 * M_PI * 440 * double(i) / rate) : 0;
        // Values stay within 10000 + 100 in magnitude, well inside the 16-bit range.
        s[i] = std::int16_t(tone + noise(gen));
    }
    return s;
}

void takeChecks(benchmark::State& state, int rate, int snrMethod)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("c0.wav");
    // The file is written once, outside the timed loop, so only the checks are timed. If writing
    // fails, the benchmark is skipped with an error.
    if (!TestWave::write(path, TestWave::mono16(take(rate, 10.0), std::uint32_t(rate)))) {
        state.SkipWithError("cannot write the wave file");
        return;
    }
    RecordConfig config;
    config.snrMethod = snrMethod;
    TakeQuality checks(config);
    for (auto _ : state) {
        QString verdict;
        // DoNotOptimize keeps the quality result from being discarded. speechSpan runs on the same
        // file in each iteration.
        benchmark::DoNotOptimize(checks.quality(path, std::nullopt, verdict));
        checks.speechSpan(path);
    }
    // Each iteration covers 10 s of audio, so the counter reports seconds of audio checked per
    // second.
    state.counters["audio_s_per_s"] =
        benchmark::Counter(10.0 * double(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_TakeChecks48kHistogramSnr(benchmark::State& state)
{
    takeChecks(state, 48000, 0);
}
BENCHMARK(BM_TakeChecks48kHistogramSnr)->Unit(benchmark::kMillisecond);

void BM_TakeChecks48kFilePowerSnr(benchmark::State& state)
{
    takeChecks(state, 48000, 1);
}
BENCHMARK(BM_TakeChecks48kFilePowerSnr)->Unit(benchmark::kMillisecond);

void BM_TakeChecks44kFilePowerSnr(benchmark::State& state)
{
    takeChecks(state, 44100, 1);
}
BENCHMARK(BM_TakeChecks44kFilePowerSnr)->Unit(benchmark::kMillisecond);

void BM_Resample10s(benchmark::State& state)
{
    // The 10 s input is built once at 44.1 kHz, the rate the resampler takes.
    const std::vector<std::int16_t> in = take(44100, 10.0);
    for (auto _ : state)
        benchmark::DoNotOptimize(Resampler44To48::resample(in));
    state.counters["audio_s_per_s"] =
        benchmark::Counter(10.0 * double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Resample10s)->Unit(benchmark::kMillisecond);

void BM_VoiceDetector60s(benchmark::State& state)
{
    // The rate comes from the Arg values registered below: 16000, 48000 and 44100.
    const int rate = int(state.range(0));
    const std::vector<std::int16_t> in = take(rate, 60.0);
    for (auto _ : state)
        benchmark::DoNotOptimize(VoiceDetector::classify(in, rate, 2));
    state.counters["audio_s_per_s"] =
        benchmark::Counter(60.0 * double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_VoiceDetector60s)->Arg(16000)->Arg(48000)->Arg(44100)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
