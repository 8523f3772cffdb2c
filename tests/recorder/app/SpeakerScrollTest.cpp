#include "SpeakerScroll.h"

#include <gtest/gtest.h>

TEST(SpeakerScroll, ScrollsOnlyAwayFromBothEnds)
{
    SpeakerScroll s;
    s.setMetrics(20, 6); // half a screen is three lines
    std::vector<bool> scrolled;
    for (int i = 0; i < 22; ++i)
        scrolled.push_back(s.advance());
    // Lines 1..3 stay, 4..17 scroll, 18..20 stay; the line never passes the end.
    for (int line = 1; line <= 22; ++line) {
        SCOPED_TRACE(line);
        const int at = std::min(line, 20);
        EXPECT_EQ(scrolled[std::size_t(line - 1)], at > 3 && at + 3 <= 20);
    }
    EXPECT_EQ(s.currentLine(), 20);
}

TEST(SpeakerScroll, ManualStepsAndRescale)
{
    SpeakerScroll s;
    s.setMetrics(20, 6);
    EXPECT_EQ(s.step(+1), 1); // jumps into the band first: line 3 -> 4
    EXPECT_EQ(s.currentLine(), 4);
    EXPECT_EQ(s.step(-1), 0); // back to 3: at the band's edge nothing scrolls
    s.setMetrics(40, 6);
    EXPECT_EQ(s.currentLine(), 6);
    s.setMetrics(0, 0);
    EXPECT_EQ(s.step(-1), 0);
    EXPECT_EQ(s.currentLine(), 0);
}
