#pragma once

#include <QString>

#include <array>
#include <utility>

// The accepted SNR range of one prompt, per recording channel (one line of snr.txt). The two ends
// of a range may come in either order; a missing end leaves the range open on that side.
struct SnrNode
{
    static constexpr float kOpenLow = -1.0E38f;
    static constexpr float kOpenHigh = 1.0E38f;

    QString name;
    std::array<std::pair<float, float>, 4> range{{{kOpenLow, kOpenHigh},
                                                  {kOpenLow, kOpenHigh},
                                                  {kOpenLow, kOpenHigh},
                                                  {kOpenLow, kOpenHigh}}};

    bool operator==(const SnrNode&) const = default;
};
