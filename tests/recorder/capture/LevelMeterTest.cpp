/*
 * Checks LevelMeter's readings of peak and RMS level in dBFS and its clip flag, fed raw
 * little-endian sample bytes after prepare, and checks PeakHold's timed hold of a peak mark. Each
 * take returns one reading and starts the next peak from the floor.
 */
#include "LevelMeter.h"
#include "PeakHold.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <numbers>
#include <vector>

namespace {

// One second of 16-bit samples at 48 kHz, which fills the 100 ms RMS window exactly.
std::vector<int16_t> oneSecond(const std::function<double(int)>& signal)
{
    std::vector<int16_t> samples(48000);
    for (int i = 0; i < 48000; ++i)
        samples[std::size_t(i)] = int16_t(std::lround(signal(i) * 32767.0));
    return samples;
}

LevelMeter::Reading measure(const std::vector<int16_t>& samples, double clipRatio = 1.0)
{
    LevelMeter meter;
    EXPECT_TRUE(meter.prepare(48000, 16, clipRatio));
    // The count is in bytes, two for each 16-bit sample.
    meter.appendSamples(samples.data(), int(samples.size() * 2));
    return meter.take();
}

} // namespace

TEST(LevelMeterTest, PeakAndRmsOfKnownSignals)
{
    // A 0.5 sine peaks at 20·log10(0.5) = -6.02 dB with an RMS of 0.5/√2, which is -9.03 dB; the
    // ±1 square reaches 32767, which clips at a threshold of full scale.
    const struct
    {
        const char* name;
        std::function<double(int)> signal;
        double peakDb, rmsDb;
        bool clipped; // at a threshold of full scale
    } cases[] = {
        {"silence", [](int) { return 0.0; }, LevelMeter::kFloorDb, LevelMeter::kFloorDb, false},
        {"full-scale square", [](int i) { return (i / 24) % 2 ? -1.0 : 1.0; }, 0.0, 0.0, true},
        {"sine at -6 dBFS peak",
         [](int i) { return 0.5 * std::sin(2 * std::numbers::pi * 1000 * i / 48000.0); }, -6.02,
         -9.03, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const LevelMeter::Reading r = measure(oneSecond(c.signal));
        EXPECT_NEAR(r.peakDb, c.peakDb, 0.05);
        EXPECT_NEAR(r.rmsDb, c.rmsDb, 0.05);
        EXPECT_EQ(r.clipped, c.clipped);
    }
}

TEST(LevelMeterTest, PeakIsSinceThePreviousReadingAndWidthsScale)
{
    LevelMeter meter;
    ASSERT_TRUE(meter.prepare(48000, 24, 1.0));
    // -6 dBFS in 24 bits, little-endian.
    const int32_t half = (1 << 22) - 1;
    // half is 2^22 - 1 = 4194303, about half of 24-bit full scale, split into three bytes from low
    // to high.
    const uint8_t block[3] = {uint8_t(half), uint8_t(half >> 8), uint8_t(half >> 16)};
    meter.appendSamples(block, 3);
    EXPECT_NEAR(meter.take().peakDb, -6.02, 0.05);
    // No samples arrived since the last take, so the peak is back at the floor.
    EXPECT_EQ(meter.take().peakDb, LevelMeter::kFloorDb);
    // A width of 20 bits and a rate of 0 both make prepare fail.
    EXPECT_FALSE(meter.prepare(48000, 20, 1.0));
    EXPECT_FALSE(meter.prepare(0, 16, 1.0));
}

TEST(LevelMeterTest, RmsFallsWhenBlocksStopComing)
{
    LevelMeter meter;
    ASSERT_TRUE(meter.prepare(48000, 16, 1.0));
    // A ±0.5 square has an RMS equal to its peak, -6.02 dB.
    const auto tone = oneSecond([](int i) { return (i / 24) % 2 ? -0.5 : 0.5; });
    meter.appendSamples(tone.data(), int(tone.size() * 2));
    EXPECT_NEAR(meter.take().rmsDb, -6.02, 0.05);
    // A slow driver's gaps between blocks keep the level.
    for (int i = 1; i < LevelMeter::kIdleReadings; ++i)
        EXPECT_NEAR(meter.take().rmsDb, -6.02, 0.05) << i;
    // After kIdleReadings takes in a row with no samples the RMS drops to the floor, and new
    // samples bring it back.
    EXPECT_EQ(meter.take().rmsDb, LevelMeter::kFloorDb);
    meter.appendSamples(tone.data(), int(tone.size() * 2));
    EXPECT_NEAR(meter.take().rmsDb, -6.02, 0.05);
}

TEST(LevelMeterTest, ClipLatchesUntilTheNextTake)
{
    LevelMeter meter;
    // A ratio that puts the clip level at sample 32256.
    const double ratio = 32256 / 32767.0;
    ASSERT_TRUE(meter.prepare(48000, 16, ratio));
    const int16_t below[2] = {32255, -32255};
    meter.appendSamples(below, 4);
    EXPECT_FALSE(meter.take().clipped);
    // Clipping compares magnitude and includes the threshold, so -32256 clips while ±32255 does
    // not.
    const int16_t atThreshold[1] = {-32256};
    meter.appendSamples(atThreshold, 2);
    meter.appendSamples(below, 4);
    EXPECT_TRUE(meter.take().clipped);
    EXPECT_TRUE(meter.take().clipped); // latched, not a peak of the last reading
    // prepare clears the latched flag.
    ASSERT_TRUE(meter.prepare(48000, 16, ratio));
    EXPECT_FALSE(meter.take().clipped);
}

TEST(PeakHoldTest, HoldsForOneAndAHalfSecondsThenFollows)
{
    PeakHold hold(LevelMeter::kFloorDb);
    // The hold lasts 1500 ms: at 1499 the mark stays at -10, and at 1500 it follows down to -30.
    EXPECT_EQ(hold.update(-10, 0), -10);
    EXPECT_EQ(hold.update(-30, 1000), -10);
    EXPECT_EQ(hold.update(-30, 1499), -10);
    EXPECT_EQ(hold.update(-30, 1500), -30);
    // A higher peak moves the mark at once and restarts the hold.
    EXPECT_EQ(hold.update(-3, 1600), -3);
    // 3000 is 1400 ms after the -3 peak and still held; 3100 is 1500 ms after it and follows.
    EXPECT_EQ(hold.update(-40, 3000), -3);
    EXPECT_EQ(hold.update(-40, 3100), -40);
    // reset goes back to the floor given to the constructor.
    hold.reset();
    EXPECT_EQ(hold.value(), LevelMeter::kFloorDb);
}
