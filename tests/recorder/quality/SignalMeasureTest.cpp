#include "SignalMeasure.h"
#include "TestWave.h"
#include "WindowMeasure.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <span>

TEST(SignalMeasureTest, SnrNeedsTwentyFullWindows)
{
    // 20 ms windows at 48 kHz are 960 samples; quiet noise, then a tone.
    for (const int windows : {19, 20}) {
        SCOPED_TRACE(windows);
        std::vector<std::int16_t> s;
        TestWave::noise(s, 0.02 * 4, 50);
        TestWave::tone(s, 0.02 * (windows - 4), 1000, 10000);
        const auto r = SignalMeasure::measure(s, {});
        EXPECT_EQ(r.sampleCount, windows * 960);
        EXPECT_EQ(r.peakMax, 10000);
        EXPECT_EQ(r.peakMin, -10000);
        if (windows == 19)
            EXPECT_EQ(r.snr, 0.0f);
        else
            EXPECT_GT(r.snr, 30.0f);
    }
    // Less than one full window stores nothing; a partial last window is still visited.
    std::vector<std::int16_t> s(959, 20000);
    EXPECT_EQ(SignalMeasure::measure(s, {}).peakMax, 0);
    s.resize(961, std::int16_t(-5));
    const auto r = SignalMeasure::measure(s, {});
    EXPECT_EQ(r.peakMin, -5);
    EXPECT_EQ(r.sampleCount, 961);
}

TEST(SignalMeasureTest, ClipMethods)
{
    // 250 Hz x 20 ms gives windows of 5 samples.
    const struct
    {
        std::vector<std::int16_t> samples;
        int method;
        int clipped;
    } cases[] = {
        {{32767, 32767, 32767, 0, -32768}, SignalMeasure::kGeneral, 4},
        {{32767, 32767, 32767, 0, -32768}, SignalMeasure::kMs, 2},
        {{32256, -32256, 32255, -32255, 0}, SignalMeasure::kGeneral, 2},
        {{32256, -32256, 32256, -32256, 0}, SignalMeasure::kMs, 3},
        {{100, 200, 32300, 300, 400, -100}, SignalMeasure::kVizuvide, 4},
        {{100, 200, 300, 300, 400, -100}, SignalMeasure::kVizuvide, 0},
        // The open segment at the end is not added.
        {{-5, 100, 32300, 300, 400}, SignalMeasure::kVizuvide, 0},
        {{32767, 32767, 32767, 0, -32768}, 9, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "method " << c.method << " first " << c.samples[0]);
        SignalMeasure::Settings settings;
        settings.sampleRate = 250;
        settings.clipMethod = c.method;
        const auto r = SignalMeasure::measure(c.samples, settings);
        EXPECT_FLOAT_EQ(r.clipShare, float(c.clipped) * 100.0f / float(c.samples.size()));
    }
}

TEST(SignalMeasureTest, HistogramSnrSpecialValuesAndKnownRatio)
{
    EXPECT_EQ(SignalMeasure::histogramSnr({}), 0.0f);
    EXPECT_EQ(SignalMeasure::histogramSnr(std::vector<float>(40, 7.0f)), 0.0f);
    EXPECT_EQ(SignalMeasure::histogramSnr(std::vector<float>(40, 0.0f)), -2.0f);
    // Noise windows at 1, speech windows at 1001: 10 log10(1000) = 30 dB.
    std::vector<float> e(20, 1.0f);
    e.insert(e.end(), 80, 1001.0f);
    EXPECT_NEAR(SignalMeasure::histogramSnr(e), 30.0f, 0.01f);

    const struct
    {
        float speech, noise, snr;
    } levels[] = {{5, 0, -2}, {1, 1, 0}, {1.5f, 1, -3}, {11, 1, 10}, {101, 1, 20}};
    for (const auto& l : levels)
        EXPECT_FLOAT_EQ(SignalMeasure::snrOfLevels(l.speech, l.noise), l.snr) << l.speech;
}

TEST(SignalMeasureTest, SoundPressureLevel)
{
    EXPECT_EQ(SignalMeasure::soundPressureLevel({}), 0.0f);
    EXPECT_EQ(SignalMeasure::soundPressureLevel(std::vector<std::int16_t>(1000, 0)), 0.0f);
    // rms 0.5 full scale: 1000 x 5.64 / (2 sqrt 2) x 0.5 Pa.
    const double pressure = 1000.0 * 5.64 / (2 * std::sqrt(2.0)) * 0.5;
    EXPECT_NEAR(SignalMeasure::soundPressureLevel(std::vector<std::int16_t>(1000, 16384)),
                20 * std::log10(pressure / 0.00002), 0.01);

    // Four minutes of a loud signal at 48 kHz have the level of its first period: a running
    // single-precision sum would have stopped growing almost a dB early.
    std::vector<std::int16_t> loud(12'000'000);
    for (std::size_t i = 0; i < loud.size(); ++i)
        loud[i] = std::int16_t((i % 100 < 50 ? 20000 : -20000) + int(i % 7));
    EXPECT_NEAR(SignalMeasure::soundPressureLevel(loud),
                SignalMeasure::soundPressureLevel(std::span(loud).first(700)), 0.001);
}

TEST(SignalMeasureTest, BlocksGiveTheWholeRangesMeasure)
{
    // Loud noise with runs of extreme samples of both signs, so that every clip method counts
    // across the seams; pieces of odd sizes cut windows, runs and sign changes anywhere.
    std::mt19937 gen(7);
    std::uniform_int_distribution<int> value(-32768, 32767);
    std::vector<std::int16_t> samples(50000);
    for (std::size_t i = 0; i < samples.size(); ++i)
        samples[i] = std::int16_t(i % 97 < 6 ? (i % 2 ? 32767 : -32768) : value(gen));
    for (const int method :
         {SignalMeasure::kGeneral, SignalMeasure::kMs, SignalMeasure::kVizuvide}) {
        SCOPED_TRACE(method);
        SignalMeasure::Settings settings;
        settings.clipMethod = method;
        const SignalMeasure::Result whole = SignalMeasure::measure(samples, settings);
        EXPECT_GT(whole.clipShare, 0);
        WindowMeasure blocks(settings);
        std::uniform_int_distribution<std::size_t> size(1, 3000);
        for (std::size_t from = 0; from < samples.size();) {
            const std::size_t n = std::min(size(gen), samples.size() - from);
            blocks.add(std::span(samples).subspan(from, n));
            from += n;
        }
        const SignalMeasure::Result r = blocks.result();
        EXPECT_EQ(r.peakMax, whole.peakMax);
        EXPECT_EQ(r.peakMin, whole.peakMin);
        EXPECT_EQ(r.sampleCount, whole.sampleCount);
        EXPECT_EQ(r.mean, whole.mean);
        EXPECT_EQ(r.clipShare, whole.clipShare);
        EXPECT_EQ(r.snr, whole.snr);
        EXPECT_EQ(r.squareSum, whole.squareSum);
    }
}
