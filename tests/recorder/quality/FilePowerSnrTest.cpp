#include "FilePowerSnr.h"
#include "TestFifo.h"
#include "TestHome.h"
#include "TestWave.h"

#include <QBuffer>

#include <chrono>
#include <cmath>

namespace {

float snrOf(const QByteArray& bytes)
{
    QByteArray copy = bytes;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    return FilePowerSnr::ofDevice(buffer);
}

QByteArray int32Data(std::span<const std::int16_t> samples)
{
    QByteArray out;
    for (const std::int16_t s : samples)
        out += TestWave::le32(std::uint32_t(std::int32_t(s) * 65536 + 0x1234));
    return out;
}

} // namespace

TEST(FilePowerSnrTest, QuietStartAgainstTheWhole)
{
    // 0.2 s of noise at +-100 then a tone: speech power / noise power from the file.
    std::vector<std::int16_t> s;
    TestWave::noise(s, 0.2, 100);
    TestWave::tone(s, 1.8, 440, 10000);
    const float snr = snrOf(TestWave::mono16(s));
    double noise = 0;
    double all = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        all += double(s[i]) * s[i];
        if (i < 9600)
            noise += double(s[i]) * s[i];
    }
    noise /= 9600;
    all /= double(s.size());
    EXPECT_NEAR(snr, 10 * std::log10((all - noise) / noise), 0.05);
    EXPECT_GT(snr, 40.0f);

    // A cue chunk after the data is not audio; 32-bit integer PCM reads by its upper bytes.
    const QByteArray cue = TestWave::chunk("cue ", QByteArray(28, '\x7F'));
    EXPECT_FLOAT_EQ(
        snrOf(TestWave::file(TestWave::fmtBody(1, 1, 48000, 16), TestWave::pcm16(s), {}, cue)),
        snr);
    EXPECT_FLOAT_EQ(snrOf(TestWave::file(TestWave::fmtBody(1, 1, 48000, 32), int32Data(s))), snr);
}

TEST(FilePowerSnrTest, LongTakeKeepsItsPower)
{
    // 0.2 s of quiet noise, then four minutes of a loud signal: the exact ratio, where running
    // single-precision sums would lose almost a dB.
    FilePowerSnr::Samples take;
    take.sampleRate = 48000;
    TestWave::noise(take.values, 0.2, 300);
    for (std::size_t i = 0; i < 12'000'000; ++i)
        take.values.push_back(std::int16_t((i % 100 < 50 ? 20000 : -20000) + int(i % 7)));
    double noise = 0;
    double all = 0;
    for (std::size_t i = 0; i < take.values.size(); ++i) {
        const double square = double(take.values[i]) * take.values[i];
        all += square;
        noise += i < 9600 ? square : 0;
    }
    noise /= 9600;
    all /= double(take.values.size());
    EXPECT_NEAR(FilePowerSnr::ofSamples(take), 10 * std::log10((all - noise) / noise), 0.001);
}

TEST(FilePowerSnrTest, SpecialValues)
{
    // Steady signals: speech and noise levels equal up to single-precision sums.
    std::vector<std::int16_t> constant;
    TestWave::constant(constant, 1.0, 3000);
    std::vector<std::int16_t> noise;
    TestWave::noise(noise, 1.0, 3000);
    for (const auto& steady : {constant, noise}) {
        const float snr = snrOf(TestWave::mono16(steady));
        EXPECT_TRUE(snr == -3.0f || snr == 0.0f) << snr;
    }
    std::vector<std::int16_t> silentStart;
    TestWave::constant(silentStart, 0.2, 0);
    TestWave::tone(silentStart, 0.5, 440, 1000);
    EXPECT_EQ(snrOf(TestWave::mono16(silentStart)), -2.0f);
    EXPECT_EQ(snrOf("not a wave"), -2.0f);
    EXPECT_EQ(FilePowerSnr::ofFile("/nonexistent/x.wav"), -2.0f);
}

class FilePowerSnrFileTest : public TempFolderTest
{
};

TEST_F(FilePowerSnrFileTest, FifoIsRefusedAtOnce)
{
    const TestFifo fifo(file("fifo.wav"));
    ASSERT_TRUE(fifo.made());
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(FilePowerSnr::ofFile(file("fifo.wav")), -2.0f);
    // Opened after all, it blocks until the FIFO's watchdog ends the wait after 5 s.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(4));
}

TEST(FilePowerSnrTest, ResamplesCdRateAndReadsEveryChannel)
{
    std::vector<std::int16_t> s;
    TestWave::noise(s, 0.3, 100, 44100);
    TestWave::tone(s, 1.0, 440, 10000, 44100);
    const float snr = snrOf(TestWave::mono16(s, 44100));
    EXPECT_GT(snr, 35.0f);
    EXPECT_LT(snr, 60.0f);

    // Two channels: file order takes both.
    QByteArray stereo;
    for (const std::int16_t v : s)
        stereo += TestWave::le16(v) + TestWave::le16(0);
    const auto samples = [&] {
        const QByteArray file = TestWave::file(TestWave::fmtBody(1, 2, 44100, 16), stereo);
        QByteArray copy = file;
        QBuffer buffer(&copy);
        buffer.open(QIODevice::ReadOnly);
        return FilePowerSnr::readSamples(buffer);
    }();
    EXPECT_EQ(samples.values.size(), 2 * s.size());
    EXPECT_EQ(samples.sampleRate, 44100);
}

TEST(FilePowerSnrTest, TwentyFourBitTruncatesTowardZero)
{
    // -1 as a 24-bit sample is -1/256 -> 0 (a shift would give -1); 0x123456 gives 0x1234.
    const QByteArray data("\xFF\xFF\xFF\x56\x34\x12\x00\x00\x80", 9);
    QByteArray copy = TestWave::file(TestWave::fmtBody(1, 1, 48000, 24), data);
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    EXPECT_EQ(FilePowerSnr::readSamples(buffer).values,
              (std::vector<std::int16_t>{0, 0x1234, -32768}));
}
