/*
 * Checks that VoiceSegmenter::segments turns per-frame voiced flags into start and end times in
 * seconds at 10 ms per frame. Pauses of up to 20 frames are bridged, and a run of four voiced
 * frames is dropped while five are kept.
 */
#include "VoiceSegmenter.h"

#include <gtest/gtest.h>

namespace {

// Frames from a picture: '#' voiced, '.' not.
std::vector<bool> frames(const std::string& picture)
{
    std::vector<bool> out;
    for (const char c : picture)
        out.push_back(c == '#');
    return out;
}

} // namespace

TEST(VoiceSegmenterTest, BridgesShortPausesAndDropsClicks)
{
    using Segments = std::vector<std::pair<double, double>>;
    // 20 quiet frames are the 200 ms the help text promises to bridge; 21 must split the run.
    const std::string pause20(20, '.');
    const std::string pause21(21, '.');
    const struct
    {
        const char* name;
        std::string picture;
        Segments expected;
    } cases[] = {
        {"nothing", "", {}},
        {"silence", "..........", {}},
        {"one run", "..#####..", {{0.02, 0.07}}},
        {"click", "..####..", {}},
        {"bridged pause", "###" + pause20 + "###", {{0.0, 0.26}}},
        {"split pause", "#####" + pause21 + "#####", {{0.0, 0.05}, {0.26, 0.31}}},
        {"run to the end", "...######", {{0.03, 0.09}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Segments got = VoiceSegmenter::segments(frames(c.picture));
        ASSERT_EQ(got.size(), c.expected.size());
        for (std::size_t i = 0; i < got.size(); ++i) {
            EXPECT_NEAR(got[i].first, c.expected[i].first, 1e-9);
            EXPECT_NEAR(got[i].second, c.expected[i].second, 1e-9);
        }
    }
}
