#include "Resampler44To48.h"

#include "VectorClones.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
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

// Outputs are computed sixteen at a time. Every output is the sum over its phase's taps of the
// input samples ending at its own position, taken in tap order; the sixteen positions of a group
// span at most fifteen input samples. Walking the inputs from the group's newest one back, each
// step multiplies one input sample by sixteen taps, one per output, shifted by that output's
// distance to the newest position and zero outside its phase. Adding a zero product leaves a
// sum unchanged, so every output gets exactly the additions of the plain tap loop, in its order.
constexpr int kLanes = 16;
constexpr int kGroupsPerCycle = Resampler44To48::kUp / kLanes; // the phases repeat every 160
constexpr int kMaxSteps = Resampler44To48::kPhaseTaps + kLanes - 1;

typedef float Lanes __attribute__((vector_size(kLanes * sizeof(float))));
typedef std::int32_t Integers __attribute__((vector_size(kLanes * sizeof(std::int32_t))));
typedef std::int16_t Samples16 __attribute__((vector_size(kLanes * sizeof(std::int16_t))));

struct GroupTable
{
    int newest[kGroupsPerCycle]; // newest input position of a group, from its cycle's start
    int steps[kGroupsPerCycle];
    Lanes taps[kGroupsPerCycle][kMaxSteps];
};

int newestInput(int output)
{
    return output * Resampler44To48::kDown / Resampler44To48::kUp;
}

GroupTable makeGroups()
{
    GroupTable g{};
    for (int c = 0; c < kGroupsPerCycle; ++c) {
        const int first = c * kLanes;
        g.newest[c] = newestInput(first + kLanes - 1);
        g.steps[c] = Resampler44To48::kPhaseTaps + g.newest[c] - newestInput(first);
        for (int u = 0; u < kLanes; ++u) {
            const int shift = g.newest[c] - newestInput(first + u);
            for (int j = 0; j < Resampler44To48::kPhaseTaps; ++j)
                g.taps[c][shift + j][u] = phases()[std::size_t(first + u)][std::size_t(j)];
        }
    }
    return g;
}

const GroupTable& groups()
{
    static const GroupTable table = makeGroups();
    return table;
}

// window holds the history before the block's first sample.
QUORVEL_VECTOR_CLONES
void filterBlock(const GroupTable& table, const float* window, std::int16_t* out)
{
    constexpr int kCycles = int(Resampler44To48::kBlockOut) / Resampler44To48::kUp;
    // Groups at the same place of eight cycles share their taps and keep eight independent sums
    // going, so that each addition need not wait for the one before.
    constexpr int kTogether = 8;
    static_assert(kCycles % kTogether == 0);
    const Lanes low = Lanes{} - 32768.0f;
    const Lanes high = Lanes{} + 32767.0f;
    for (int c = 0; c < kGroupsPerCycle; ++c) {
        const Lanes* taps = table.taps[c];
        const int steps = table.steps[c];
        for (int q = 0; q < kCycles; q += kTogether) {
            const float* newest = window + q * Resampler44To48::kDown + table.newest[c];
            Lanes sums[kTogether] = {};
            for (int s = 0; s < steps; ++s) {
                for (int t = 0; t < kTogether; ++t)
                    sums[t] += taps[s] * newest[t * Resampler44To48::kDown - s];
            }
            for (int t = 0; t < kTogether; ++t) {
                Lanes sum = sums[t] < low ? low : sums[t];
                sum = sum > high ? high : sum;
                // Conversion to integers truncates toward zero; the clamped values fit 16 bits.
                const Samples16 values =
                    __builtin_convertvector(__builtin_convertvector(sum, Integers), Samples16);
                std::memcpy(out + ((q + t) * kGroupsPerCycle + c) * kLanes, &values, sizeof values);
            }
        }
    }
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

Resampler44To48::Resampler44To48() : m_window(kHistory + kBlockIn, 0.0f), m_out(kBlockOut) {}

void Resampler44To48::push(std::span<const std::int16_t> input, const Sink& sink)
{
    while (!input.empty()) {
        const std::size_t take = std::min(input.size(), kBlockIn - m_filled);
        float* to = m_window.data() + kHistory + m_filled;
        for (std::size_t i = 0; i < take; ++i)
            to[i] = float(input[i]);
        m_filled += take;
        input = input.subspan(take);
        if (m_filled == kBlockIn)
            runBlock(sink);
    }
}

void Resampler44To48::finish(const Sink& sink)
{
    if (m_filled == 0)
        return;
    std::fill(m_window.begin() + std::ptrdiff_t(kHistory + m_filled), m_window.end(), 0.0f);
    runBlock(sink);
}

void Resampler44To48::runBlock(const Sink& sink)
{
    filterBlock(groups(), m_window.data() + kHistory, m_out.data());
    std::copy(m_window.end() - kHistory, m_window.end(), m_window.begin());
    m_filled = 0;
    sink(m_out);
}

std::vector<std::int16_t> Resampler44To48::resample(std::span<const std::int16_t> input)
{
    std::vector<std::int16_t> out;
    out.reserve((input.size() + kBlockIn - 1) / kBlockIn * kBlockOut);
    const Sink append = [&](std::span<const std::int16_t> block) {
        out.insert(out.end(), block.begin(), block.end());
    };
    Resampler44To48 resampler;
    resampler.push(input, append);
    resampler.finish(append);
    return out;
}
