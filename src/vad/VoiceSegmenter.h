#pragma once

#include <utility>
#include <vector>

// Joins per-frame voice decisions (10 ms frames) into voice segments. Smoothing: unvoiced runs of
// at most kBridgeFrames between voiced frames count as voice, then voiced runs shorter than
// kMinVoiceFrames are dropped as clicks. Pure functions, any thread.
class VoiceSegmenter
{
public:
    static constexpr double kFrameSeconds = 0.01;
    static constexpr int kBridgeFrames = 20;  // 200 ms
    static constexpr int kMinVoiceFrames = 5; // 50 ms

    // (start, end) in seconds; end is the end of the last voiced frame.
    static std::vector<std::pair<double, double>> segments(const std::vector<bool>& voiced);
};
