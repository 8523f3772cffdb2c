/*
 * Tests CrossChannelCheck::check on one mono wave file per channel, all built from a shared
 * synthetic take. Each table case alters a fresh copy of the four channels and writes them as
 * c<n>.wav with the speech span 0.3 to 1.3 s. It then compares the warnings in order by kind,
 * channel and other channel. Further tests check the dB and correlation values, the warning texts
 * and their split per channel caption. They also check that energy counts only inside the speech
 * spans and that an unreadable file yields no warning.
 */
#include "CrossChannelCheck.h"
#include "TestHome.h"
#include "TestWave.h"

#include <functional>

namespace {

using Kind = CrossChannelCheck::Warning::Kind;
using Signals = std::vector<std::vector<std::int16_t>>;

// Four microphones hearing one talker: a shared tone in the speech second, each with its own
// noise, so that good channels correlate well below the duplicate threshold.
Signals fourChannels()
{
    // Each channel is 0.3 s of quiet noise, 1 s of tone plus loud noise, and 0.3 s of quiet noise.
    // At 48 kHz that is 14400 + 48000 + 14400 samples, which matches the span passed in write().
    Signals out(4);
    std::vector<std::int16_t> speech;
    TestWave::tone(speech, 1.0, 300, 3000);
    for (unsigned c = 0; c < 4; ++c) {
        std::vector<std::int16_t>& s = out[c];
        // Seeds 11+c, 21+c and 31+c differ per channel, so no two channels share their noise and
        // only the tone is common.
        TestWave::noise(s, 0.3, 50, 48000, 11 + c);
        std::vector<std::int16_t> noise;
        TestWave::noise(noise, 1.0, 3000, 48000, 21 + c);
        for (std::size_t i = 0; i < speech.size(); ++i)
            s.push_back(std::int16_t(speech[i] + noise[i]));
        TestWave::noise(s, 0.3, 50, 48000, 31 + c);
    }
    return out;
}

void scale(std::vector<std::int16_t>& s, double factor)
{
    // Samples are rounded to nearest. A factor of 0.1 is 20*log10(0.1) = -20 dB, 0.316 is about
    // -10 dB, and -1 inverts polarity.
    for (std::int16_t& v : s)
        v = std::int16_t(std::lround(v * factor));
}

// other is -1 for warnings that name a single channel and holds the second channel of a duplicate
// pair.
struct Expected
{
    Kind kind;
    int channel;
    int other;
};

struct Case
{
    const char* name;
    std::function<void(Signals&)> change;
    std::vector<Expected> expected;
};

class CrossChannelCheckTest : public TempFolderTest
{
protected:
    // Channel ids are the vector indices. Every channel gets the speech span {0.3, 1.3} in
    // seconds.
    std::vector<CrossChannelCheck::Channel> write(const Signals& channels)
    {
        std::vector<CrossChannelCheck::Channel> out;
        for (std::size_t c = 0; c < channels.size(); ++c) {
            const QString path = folder() + QStringLiteral("/c%1.wav").arg(c);
            EXPECT_TRUE(TestWave::write(path, TestWave::mono16(channels[c])));
            out.push_back({int(c), path, {0.3, 1.3}});
        }
        return out;
    }
};

} // namespace

TEST_F(CrossChannelCheckTest, WarningsOfEachFault)
{
    // The expected warnings are listed in the order check() must return them.
    const std::vector<Case> cases{
        {"four good channels", [](Signals&) {}, {}},
        {"silent channel",
         [](Signals& s) { std::fill(s[2].begin(), s[2].end(), std::int16_t(0)); },
         {{Kind::Dead, 2, -1}}},
        {"channel 20 dB quieter",
         [](Signals& s) { scale(s[1], 0.1); },
         {{Kind::GainMismatch, 1, -1}}},
        {"channel 10 dB quieter is within the margin", [](Signals& s) { scale(s[1], 0.316); }, {}},
        {"duplicated input", [](Signals& s) { s[3] = s[0]; }, {{Kind::Duplicate, 0, 3}}},
        // A polarity-inverted copy is one microphone wired twice all the same.
        {"negated copy",
         [](Signals& s) { s[3] = s[0], scale(s[3], -1); },
         {{Kind::Duplicate, 0, 3}}},
        {"one channel", [](Signals& s) { s.resize(1); }, {}},
        // Two channels cannot say which is wrong: one warning, for the quieter.
        {"two channels, one quieter",
         [](Signals& s) {
             // Channel 0 is the quieter of the two, so the single gain warning must name it and
             // not channel 1.
             s.resize(2);
             scale(s[0], 0.1);
         },
         {{Kind::GainMismatch, 0, -1}}},
        {"two channels, one silent",
         [](Signals& s) {
             s.resize(2);
             std::fill(s[1].begin(), s[1].end(), std::int16_t(0));
         },
         {{Kind::Dead, 1, -1}}},
    };
    // Each case starts from a freshly built four-channel signal, so one case's change never leaks
    // into the next.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Signals s = fourChannels();
        c.change(s);
        const auto warnings = CrossChannelCheck::check(write(s));
        // ASSERT ends the case on a count mismatch before the loop indexes expected past its end.
        ASSERT_EQ(warnings.size(), c.expected.size());
        for (std::size_t i = 0; i < warnings.size(); ++i) {
            EXPECT_EQ(warnings[i].kind, c.expected[i].kind);
            EXPECT_EQ(warnings[i].channel, c.expected[i].channel);
            EXPECT_EQ(warnings[i].other, c.expected[i].other);
            EXPECT_FALSE(warnings[i].text.isEmpty());
        }
    }
}

TEST_F(CrossChannelCheckTest, ValuesAndTexts)
{
    Signals s = fourChannels();
    scale(s[1], 0.1);
    s[3] = s[0];
    scale(s[3], -1);
    const auto warnings = CrossChannelCheck::check(write(s));
    ASSERT_EQ(warnings.size(), 2u);
    // Scaling channel 1 by 0.1 gives the -20 dB gain value.
    EXPECT_NEAR(warnings[0].value, -20, 0.5);
    EXPECT_EQ(warnings[0].kindName(), "gainMismatch");
    EXPECT_TRUE(warnings[0].text.startsWith("CH1 gain is -20."));
    // A negated exact copy correlates at exactly -1, so the tolerance is tight.
    EXPECT_NEAR(warnings[1].value, -1, 1e-6);
    EXPECT_EQ(warnings[1].text, "CH0 and CH3 carry the same signal (correlation -1.000): inputs "
                                "swapped or duplicated.[CH0与CH3输入重复或接错]");

    // Each caption shows the warnings naming its channel, as first or second.
    const QStringList texts = CrossChannelCheck::texts(warnings);
    // texts[0] is the CH1 gain warning and texts[1] is the CH0/CH3 duplicate. Channels 0 and 3
    // both match the duplicate, and channel 2 matches none.
    EXPECT_EQ(CrossChannelCheck::textsOfChannel(texts, 0), QStringList{texts[1]});
    EXPECT_EQ(CrossChannelCheck::textsOfChannel(texts, 1), QStringList{texts[0]});
    EXPECT_TRUE(CrossChannelCheck::textsOfChannel(texts, 2).isEmpty());
    EXPECT_EQ(CrossChannelCheck::textsOfChannel(texts, 3), QStringList{texts[1]});
}

TEST_F(CrossChannelCheckTest, EnergyOnlyInsideTheSpeechSpans)
{
    // A channel that hears only the quiet noise before and after speech is dead, however loud
    // that noise is against an all-zero span; an unreadable file is left out.
    Signals s = fourChannels();
    // Samples 14400 to 62400 are 0.3 s to 1.3 s at 48 kHz, exactly the speech span, while the
    // surrounding noise is kept.
    std::fill(s[2].begin() + 14400, s[2].begin() + 62400, std::int16_t(0));
    auto channels = write(s);
    // This entry reuses channel id 3 with an empty span, and its file does not exist.
    channels.push_back({3, folder() + "/missing.wav", {}});
    const auto warnings = CrossChannelCheck::check(channels);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0].kind, Kind::Dead);
    EXPECT_EQ(warnings[0].channel, 2);
}
