#include "Resampler44To48.h"
#include "TestWave.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

TEST(ResamplerTest, FilterShape)
{
    const auto& proto = Resampler44To48::prototype();
    ASSERT_EQ(proto.size(), 6721u);
    // Symmetric, peak fc at the centre, zero at the other multiples of 160 from it.
    EXPECT_FLOAT_EQ(proto[3360], 1.0f / 160.0f);
    EXPECT_NEAR(proto[3360 + 160], 0.0f, 1e-9f);
    EXPECT_NEAR(proto[100], proto[6720 - 100], 1e-9f);
    // Phase 0 starts at tap 0; taps past the prototype are 0; each phase sums to about 1.
    EXPECT_FLOAT_EQ(Resampler44To48::tap(0, 21), 160.0f * proto[3360]);
    EXPECT_EQ(Resampler44To48::tap(159, 42), 0.0f);
    for (const int p : {0, 1, 80, 159}) {
        float sum = 0;
        for (int j = 0; j < Resampler44To48::kPhaseTaps; ++j)
            sum += Resampler44To48::tap(p, j);
        EXPECT_NEAR(sum, 1.0f, 0.01f) << p;
    }
}

TEST(ResamplerTest, BlockSizes)
{
    for (const auto& [in, out] :
         {std::pair<std::size_t, std::size_t>{0, 0}, {1, 25600}, {23520, 25600}, {23521, 51200}})
        EXPECT_EQ(Resampler44To48::resample(std::vector<std::int16_t>(in, 1000)).size(), out) << in;
}

TEST(ResamplerTest, ToneKeepsFrequencyAndLevel)
{
    std::vector<std::int16_t> in;
    TestWave::tone(in, 1.0, 1000, 10000, 44100);
    in.resize(23520 * 2);
    const std::vector<std::int16_t> out = Resampler44To48::resample(in);
    // Steady part of the second block: 0.1 s at 48 kHz.
    const std::size_t from = 25600 + 1000;
    const std::size_t n = 4800;
    int rising = 0;
    double square = 0;
    for (std::size_t i = from; i < from + n; ++i) {
        rising += out[i - 1] < 0 && out[i] >= 0;
        square += double(out[i]) * out[i];
    }
    EXPECT_NEAR(rising, 100, 1);
    EXPECT_NEAR(std::sqrt(square / double(n)), 10000 / std::sqrt(2.0), 100);
    // Zero history: the very first output is the filter's tail on one sample.
    EXPECT_EQ(out[0], 0);
}

TEST(ResamplerTest, SameSumsAsThePlainTapLoopWhateverThePieces)
{
    // Two full blocks and a partial one of loud noise, so that clipping and rounding show.
    std::vector<std::int16_t> in;
    TestWave::noise(in, 1.2, 30000, 44100);
    std::vector<std::int16_t> expected;
    std::vector<float> window(42 + Resampler44To48::kBlockIn, 0.0f);
    for (std::size_t start = 0; start < in.size(); start += Resampler44To48::kBlockIn) {
        std::fill(window.begin() + 42, window.end(), 0.0f);
        for (std::size_t i = start; i < std::min(in.size(), start + Resampler44To48::kBlockIn); ++i)
            window[42 + i - start] = float(in[i]);
        for (std::size_t k = 0; k < Resampler44To48::kBlockOut; ++k) {
            float sum = 0;
            for (int j = 0; j < Resampler44To48::kPhaseTaps; ++j) {
                const float product =
                    Resampler44To48::tap(int(k % 160), j) * window[42 + k * 147 / 160 - j];
                sum = sum + product;
            }
            expected.push_back(std::int16_t(std::trunc(std::clamp(sum, -32768.0f, 32767.0f))));
        }
        std::copy(window.end() - 42, window.end(), window.begin());
    }
    EXPECT_EQ(Resampler44To48::resample(in), expected);

    std::vector<std::int16_t> streamed;
    Resampler44To48 resampler;
    const Resampler44To48::Sink append = [&](std::span<const std::int16_t> block) {
        streamed.insert(streamed.end(), block.begin(), block.end());
    };
    for (std::size_t at = 0, piece = 1; at < in.size(); at += piece, piece = piece * 3 + 7)
        resampler.push(std::span(in).subspan(at, std::min(piece, in.size() - at)), append);
    resampler.finish(append);
    EXPECT_EQ(streamed, expected);
}
