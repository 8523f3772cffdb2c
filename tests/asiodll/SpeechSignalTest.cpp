#include "SpeechSignal.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

double rms(const std::vector<double>& s, double from, double to, int rate)
{
    double sum = 0;
    const auto a = std::size_t(from * rate);
    const auto b = std::size_t(to * rate);
    for (std::size_t i = a; i < b; ++i)
        sum += s[i] * s[i];
    return std::sqrt(sum / double(b - a));
}

double dB(double v)
{
    return 20 * std::log10(v);
}

} // namespace

// A three-second take must look like one spoken prompt: quiet head and tail of more than 500 ms,
// a loud, unclipped voiced middle, and the same again after a restart.
TEST(SpeechSignalTest, ThreeSecondsLookLikeOnePrompt)
{
    for (int rate : {8000, 48000, 96000}) {
        for (int channel : {0, 3}) {
            SCOPED_TRACE(testing::Message() << rate << " Hz, channel " << channel);
            SpeechSignal signal(rate, channel);
            std::vector<double> s(std::size_t(3 * rate));
            // Odd block sizes, as a driver would ask.
            for (std::size_t at = 0; at < s.size(); at += 250)
                signal.fill(s.data() + at, int(std::min<std::size_t>(250, s.size() - at)));

            const double noise = std::max(rms(s, 0.0, 0.55, rate), rms(s, 2.15, 3.0, rate));
            const double voice = rms(s, 0.6, 2.1, rate);
            const double peak =
                *std::ranges::max_element(s, {}, [](double v) { return std::abs(v); });
            EXPECT_LT(dB(noise), -55);
            EXPECT_GT(dB(voice) - dB(noise), 30);
            EXPECT_GT(dB(std::abs(peak)), -15);
            EXPECT_LT(dB(std::abs(peak)), -10);

            signal.restart();
            std::vector<double> again(s.size());
            signal.fill(again.data(), int(again.size()));
            EXPECT_EQ(again, s);
        }
    }
}
