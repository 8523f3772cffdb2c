#include "LineFile.h"
#include "LoadedWave.h"
#include "QualityVerdict.h"
#include "RecordConfig.h"
#include "SpeechEndpoints.h"
#include "TestHome.h"
#include "TestWave.h"
#include "WaveReader.h"

#include <QFile>

namespace {

// Quiet noise around a burst of a harmonic-rich tone from 1.0 s to 2.0 s.
std::vector<std::int16_t> burst()
{
    std::vector<std::int16_t> s;
    TestWave::noise(s, 1.0, 20);
    TestWave::tone(s, 1.0, 3000, 12000);
    TestWave::noise(s, 1.0, 20, 48000, 9);
    return s;
}

} // namespace

TEST(SpeechEndpointsTest, FindsTheBurst)
{
    const auto span = SpeechEndpoints::estimate(burst(), 48000);
    EXPECT_NEAR(span.start, 1.0, 0.13);
    EXPECT_NEAR(span.end, 2.0, 0.13);
    EXPECT_LT(span.start, span.end);
}

TEST(SpeechEndpointsTest, NoSpanWithoutSignalOrFrames)
{
    const struct
    {
        const char* name;
        std::vector<std::int16_t> samples;
        int rate;
    } cases[] = {
        {"all zero", std::vector<std::int16_t>(48000, 0), 48000},
        {"empty", {}, 48000},
        // 10 frames of 480 with a hop of 240 need 2880 samples.
        {"ten frames", std::vector<std::int16_t>(240 * 9 + 480 + 1, 1000), 48000},
        {"rate too low", std::vector<std::int16_t>(4800, 1000), 100},
    };
    for (const auto& c : cases) {
        const auto span = SpeechEndpoints::estimate(c.samples, c.rate);
        EXPECT_EQ(span.start, -1) << c.name;
        EXPECT_EQ(span.end, -1) << c.name;
    }
}

class SpeechEndpointsFileTest : public TempFolderTest
{
};

TEST_F(SpeechEndpointsFileTest, WritesBothFilesAsUtf16Numbers)
{
    const QString wav = file("t.wav");
    ASSERT_TRUE(TestWave::write(wav, TestWave::mono16(std::vector<std::int16_t>(48000, 0))));
    LoadedWave wave;
    SpeechEndpoints::estimateFile(wav, wave);
    QFile start(wav + ".vad1");
    ASSERT_TRUE(start.open(QIODevice::ReadOnly));
    EXPECT_EQ(start.readAll(), QByteArray("\xFF\xFE", 2) + LineFile::encodeText("-1.000000"));
    EXPECT_TRUE(QFile::exists(wav + ".vad2"));
    EXPECT_TRUE(wave.samples.empty());

    // An unreadable file removes stale results and writes none.
    ASSERT_TRUE(TestWave::write(wav, "junk"));
    SpeechEndpoints::estimateFile(wav, wave);
    EXPECT_FALSE(QFile::exists(wav + ".vad1"));
    EXPECT_FALSE(QFile::exists(wav + ".vad2"));
}

TEST_F(SpeechEndpointsFileTest, TakesTheVerdictsSamplesOnlyWhileTheFileIsUnchanged)
{
    const QString wav = file("t.wav");
    ASSERT_TRUE(TestWave::write(wav, TestWave::mono16(burst())));
    LoadedWave wave;
    QString message;
    ASSERT_TRUE(WaveReader::read(wav, wave, message));
    EXPECT_TRUE(wave.holds(wav));
    const auto span = SpeechEndpoints::estimateFile(wav, wave);
    EXPECT_NEAR(span.start, 1.0, 0.13);
    EXPECT_TRUE(wave.samples.empty());

    // A retake rewrote the file after it was read: the held samples are stale.
    ASSERT_TRUE(WaveReader::read(wav, wave, message));
    ASSERT_TRUE(TestWave::write(wav, TestWave::mono16(std::vector<std::int16_t>(48000, 0))));
    EXPECT_FALSE(wave.holds(wav));
    EXPECT_EQ(SpeechEndpoints::estimateFile(wav, wave).start, -1);
}

TEST_F(SpeechEndpointsFileTest, FileReadInBlocksGivesTheSpanOfItsSamples)
{
    // Many blocks long, with the speech in the middle of the file.
    std::vector<std::int16_t> samples;
    TestWave::noise(samples, 2.3, 30);
    TestWave::tone(samples, 1.7, 2000, 9000);
    TestWave::noise(samples, 1.1, 30, 48000, 5);
    const QString wav = file("long.wav");
    ASSERT_TRUE(TestWave::write(wav, TestWave::mono16(samples)));
    const SpeechEndpoints::Span expected = SpeechEndpoints::estimate(samples, 48000);
    EXPECT_NEAR(expected.start, 2.3, 0.13);

    const auto expectSpan = [&](const SpeechEndpoints::Span& span) {
        EXPECT_EQ(span.start, expected.start);
        EXPECT_EQ(span.end, expected.end);
    };
    LoadedWave wave;
    // Read twice: the peak, then the frames.
    expectSpan(SpeechEndpoints::estimateFile(wav, wave));
    // From the samples the verdict keeps of a short take.
    RecordConfig config;
    QString message;
    QualityVerdict(config, wave).checkTake(wav, message);
    ASSERT_FALSE(wave.samples.empty());
    expectSpan(SpeechEndpoints::estimateFile(wav, wave));
    // Read once, with only the peak the verdict leaves of a long take.
    QualityVerdict(config, wave).checkTake(wav, message);
    wave.samples = {};
    ASSERT_GT(wave.peak, 0);
    expectSpan(SpeechEndpoints::estimateFile(wav, wave));
}
