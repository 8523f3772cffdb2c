#include "Resampler44To48.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace {

constexpr float kCutOff = 1.0f / 160.0f;

std::vector<float> makePrototype()
{
    const float w = kCutOff * 0.15f;
    const int length = (int(6.6f / w) / 320) * 320 + 1;
    const int centre = (length - 1) / 2;
    const float pi = std::numbers::pi_v<float>;
    std::vector<float> taps(static_cast<std::size_t>(length));
    for (int i = 0; i < length; ++i) {
        const int offset = i - centre;
        float sinc = 1.0f;
        if (offset % Resampler44To48::kUp == 0) {
            sinc = offset == 0 ? 1.0f : 0.0f;
        } else {
            const float x = pi * kCutOff * float(offset);
            sinc = std::sin(x) / x;
        }
        const float phase = 2.0f * pi * float(i) / float(length - 1);
        const float blackman = 0.42f - 0.5f * std::cos(phase) + 0.08f * std::cos(2.0f * phase);
        taps[std::size_t(i)] = kCutOff * sinc * blackman;
    }
    return taps;
}

using PhaseTable = std::array<std::array<float, Resampler44To48::kPhaseTaps>, Resampler44To48::kUp>;

PhaseTable makePhases()
{
    const std::vector<float>& proto = Resampler44To48::prototype();
    PhaseTable table{};
    for (int p = 0; p < Resampler44To48::kUp; ++p) {
        const int first = (p * Resampler44To48::kDown) % Resampler44To48::kUp;
        for (int j = 0; j < Resampler44To48::kPhaseTaps; ++j) {
            const std::size_t i = std::size_t(first + Resampler44To48::kUp * j);
            table[p][j] = i < proto.size() ? float(Resampler44To48::kUp) * proto[i] : 0.0f;
        }
    }
    return table;
}

const PhaseTable& phases()
{
    static const PhaseTable table = makePhases();
    return table;
}

} // namespace

const std::vector<float>& Resampler44To48::prototype()
{
    static const std::vector<float> taps = makePrototype();
    return taps;
}

float Resampler44To48::tap(int phase, int j)
{
    return phases()[phase][j];
}

std::vector<std::int16_t> Resampler44To48::resample(std::span<const std::int16_t> input)
{
    constexpr std::size_t kHistory = kPhaseTaps - 1;
    const PhaseTable& table = phases();
    const std::size_t blocks = (input.size() + kBlockIn - 1) / kBlockIn;
    std::vector<std::int16_t> out(blocks * kBlockOut);
    // History of the previous block followed by the current one; zeros before the first block.
    std::vector<float> window(kHistory + kBlockIn, 0.0f);
    for (std::size_t b = 0; b < blocks; ++b) {
        const std::size_t start = b * kBlockIn;
        const std::size_t count = std::min(kBlockIn, input.size() - start);
        std::fill(window.begin() + kHistory, window.end(), 0.0f);
        for (std::size_t i = 0; i < count; ++i)
            window[kHistory + i] = float(input[start + i]);
        for (std::size_t k = 0; k < kBlockOut; ++k) {
            const auto& taps = table[k % kUp];
            const float* newest = window.data() + kHistory + k * kDown / kUp;
            float sum = 0;
            for (int j = 0; j < kPhaseTaps; ++j)
                sum += taps[j] * newest[-j];
            out[b * kBlockOut + k] = std::int16_t(std::trunc(std::clamp(sum, -32768.0f, 32767.0f)));
        }
        std::copy(window.end() - kHistory, window.end(), window.begin());
    }
    return out;
}
