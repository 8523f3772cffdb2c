/*
 * Turns per-frame voice decisions into time ranges in seconds: voiced frames with short gaps
 * between them are joined, and runs that stay too short are dropped.
 */
#include "VoiceSegmenter.h"

std::vector<std::pair<double, double>> VoiceSegmenter::segments(const std::vector<bool>& voiced)
{
    // Runs of voiced frames as [first, last + 1), with short pauses bridged.
    std::vector<std::pair<std::size_t, std::size_t>> runs;
    for (std::size_t i = 0; i < voiced.size(); ++i) {
        if (!voiced[i])
            continue;
        // The difference is the number of unvoiced frames since the run ended. Example: a run
        // ending at 10 and a voiced frame at 30 leave a gap of 20, which still joins.
        if (!runs.empty() && i - runs.back().second <= std::size_t(kBridgeFrames))
            runs.back().second = i + 1;
        else
            runs.emplace_back(i, i + 1);
    }
    std::vector<std::pair<double, double>> out;
    for (const auto& [first, end] : runs) {
        // The length includes bridged frames, so two short bursts joined by a pause can pass the
        // minimum together.
        if (end - first >= std::size_t(kMinVoiceFrames))
            out.emplace_back(double(first) * kFrameSeconds, double(end) * kFrameSeconds);
    }
    return out;
}
