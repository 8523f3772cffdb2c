#include "VoiceDetector.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <span>

TEST(VoiceDetectorTest, BlocksGiveTheWholeSignalsDecisions)
{
    // A native rate and one converted to 16 kHz, whose interpolation spans the seams.
    for (const int rate : {48000, 22050}) {
        SCOPED_TRACE(rate);
        std::mt19937 gen(5);
        std::uniform_int_distribution<int> faint(-150, 150);
        std::vector<std::int16_t> samples(std::size_t(rate) * 3);
        for (std::size_t i = 0; i < samples.size(); ++i) {
            const double t = double(i) / rate;
            // Glottal-like harmonics of 150 Hz in the middle second.
            double voice = 0;
            for (int k = 1; t > 1 && t < 2 && k < 25; ++k)
                voice += 3000 * std::sin(2 * M_PI * 150 * k * t) / k;
            samples[i] = std::int16_t(voice + faint(gen));
        }
        const std::vector<bool> whole = VoiceDetector::classify(samples, rate, 2);
        // 3 s of 10 ms frames, the voiced second among them.
        ASSERT_EQ(whole.size(), 300u);
        EXPECT_GT(std::count(whole.begin(), whole.end(), true), 30);
        VoiceDetector detector(rate, 2, samples.size());
        std::uniform_int_distribution<std::size_t> size(1, 5000);
        for (std::size_t from = 0; from < samples.size();) {
            const std::size_t n = std::min(size(gen), samples.size() - from);
            detector.add(std::span(samples).subspan(from, n));
            from += n;
        }
        EXPECT_EQ(detector.decisions(), whole);
    }
}
