/*
 * Runs the built voice activity tool as a separate process on generated WAV files and checks what
 * it writes and prints. A synthetic take of noise, a voiced stretch and noise is written as 16-bit
 * and as float WAV. The segments the tool writes beside each take must fall around the voiced
 * 1.0–2.5 s stretch. Bad files, unsupported rates, a FIFO and bad arguments must each fail with
 * the expected exit code and one prefixed error line, with no output file left for the bad files,
 * while --help succeeds.
 */
#include "ProgramRun.h"
#include "TestFifo.h"
#include "TestHome.h"
#include "TestWave.h"
#include "VadCheck.h"

#include <QFile>

#include <cmath>

namespace {

// Starts the tool at the path the QUORVEL_VAD macro holds and returns its exit code and captured
// stdout and stderr.
ProgramRun vad(const QStringList& arguments)
{
    return ProgramRun::of(QStringLiteral(QUORVEL_VAD), arguments);
}

// 1 s of quiet noise, 1.5 s of a voiced sound (150 Hz glottal-like harmonics under a syllable
// envelope), 1 s of quiet noise. The noise at the start is what the detector mistakes for voice
// before its noise model settles.
std::vector<float> voicedSignal(int rate)
{
    std::vector<float> s;
    // A fixed seed keeps the noise, and so the tool's decisions, the same on every run.
    std::mt19937 gen(3);
    std::uniform_real_distribution<float> faint(-0.005f, 0.005f);
    const int n = int(3.5 * rate);
    for (int i = 0; i < n; ++i) {
        const double t = double(i) / rate;
        double v = 0;
        if (t >= 1.0 && t < 2.5) {
            // A raised cosine at 2 Hz: 0 at t = 1.0, 1 at 1.25, 0 again at 1.5, giving three
            // syllable-like swells over the 1.5 s.
            const double env = 0.5 * (1 - std::cos(2 * M_PI * 2 * (t - 1.0)));
            for (int k = 1; k < 25; ++k)
                v += std::sin(2 * M_PI * 150 * k * t) / k;
            // The harmonic sum peaks near 3.78 (1 + 1/2 + … + 1/24), so 0.25 times it stays below
            // 0.95 and the int16 conversion cannot overflow.
            v *= 0.25 * (0.2 + 0.8 * env);
        }
        s.push_back(float(v) + faint(gen));
    }
    return s;
}

QByteArray asInt16(const std::vector<float>& s, int rate)
{
    std::vector<std::int16_t> pcm;
    for (const float v : s)
        pcm.push_back(std::int16_t(std::lround(v * 32767)));
    return TestWave::mono16(pcm, std::uint32_t(rate));
}

QByteArray asFloat(const std::vector<float>& s, int rate)
{
    // Copies the floats' raw bytes, 4 per sample in host order, under a format 3 (IEEE float),
    // mono, 32-bit header.
    QByteArray data(reinterpret_cast<const char*>(s.data()), qsizetype(s.size() * 4));
    return TestWave::file(TestWave::fmtBody(3, 1, std::uint32_t(rate), 32), data);
}

} // namespace

class VadToolTest : public TempFolderTest
{
};

TEST_F(VadToolTest, FindsTheVoicedPart)
{
    const struct
    {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        {"16-bit 16 kHz", asInt16(voicedSignal(16000), 16000)},
        {"float 44.1 kHz", asFloat(voicedSignal(44100), 44100)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Both cases write the same path, so each case overwrites the previous take and its
        // output.
        const QString wav = file("take.wav");
        ASSERT_TRUE(TestWave::write(wav, c.bytes));
        const ProgramRun run = vad({"-p", wav, "-m", "2"});
        ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
        // The tool names its output after the input plus the mode, here ".vad.2" for "-m 2".
        QFile out(wav + ".vad.2");
        ASSERT_TRUE(out.open(QIODevice::ReadOnly));
        const VadCheck::Segments segments =
            VadCheck::parseSegments(QString::fromUtf8(out.readAll()));
        ASSERT_FALSE(segments.empty());
        EXPECT_NEAR(segments.front().first, 1.0, 0.25);
        EXPECT_NEAR(segments.back().second, 2.5, 0.35);
        for (const auto& [start, end] : segments) {
            // Every segment must stay within 0.25 s before the voice starts and 0.35 s after it
            // ends, so noise at the start may not count as voice.
            EXPECT_GE(start, 0.75f);
            EXPECT_LE(end, 2.85f);
        }
    }
}

TEST_F(VadToolTest, BadInputAndUsage)
{
    ASSERT_TRUE(TestWave::write(file("text.wav"), "just text"));
    // Converting 1 Hz to 16 kHz once asked for 16000 times the samples.
    const std::vector<std::int16_t> second(16000, 100);
    ASSERT_TRUE(TestWave::write(file("1hz.wav"), TestWave::mono16(second, 1)));
    ASSERT_TRUE(TestWave::write(file("7999hz.wav"), TestWave::mono16(second, 7999)));
    // The largest 32-bit rate, which the tool must report in full as 4294967295.
    ASSERT_TRUE(TestWave::write(file("huge.wav"), TestWave::mono16(second, 0xFFFFFFFFu)));
    const TestFifo fifo(file("fifo.wav"));
    ASSERT_TRUE(fifo.made());
    const struct
    {
        QStringList arguments;
        int exitCode;
        const char* errorPart;
    } cases[] = {
        {{"-p", file("text.wav"), "-m", "1"}, 1, "'WAVE' chunk not found."},
        {{"-p", file("missing.wav"), "-m", "1"}, 1, "cannot open file."},
        {{"-p", file("fifo.wav"), "-m", "1"}, 1, "cannot open file."},
        {{"-p", file("1hz.wav"), "-m", "1"}, 1, "sample rate 1 Hz not supported"},
        {{"-p", file("7999hz.wav"), "-m", "1"}, 1, "sample rate 7999 Hz not supported"},
        {{"-p", file("huge.wav"), "-m", "1"}, 1, "sample rate 4294967295 Hz not supported"},
        {{"-p", file("text.wav"), "-m", "4"}, 2, "MODE 0..3"},
        {{"-p", file("text.wav")}, 2, "MODE 0..3"},
        {{"--bogus"}, 2, "bad argument"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        const ProgramRun run = vad(c.arguments);
        EXPECT_EQ(run.exitCode, c.exitCode);
        EXPECT_TRUE(run.err.startsWith("Webrtc_VAD: ")) << run.err.toStdString();
        EXPECT_TRUE(run.err.contains(c.errorPart)) << run.err.toStdString();
        // Each failure must be exactly one line on stderr.
        EXPECT_EQ(run.err.count('\n'), 1);
    }
    // Rejected inputs must not leave an output file behind.
    for (const char* name : {"text.wav", "1hz.wav", "7999hz.wav", "huge.wav"})
        EXPECT_FALSE(QFile::exists(file(name) + ".vad.2")) << name;

    const ProgramRun help = vad({"--help"});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_TRUE(help.out.contains("Smoothing: pauses of at most 200 ms")) << help.out.toStdString();
}
