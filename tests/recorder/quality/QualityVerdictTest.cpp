/*
 * Tests QualityVerdict::checkTake on a single-channel take written as c0.wav. It checks which
 * rules reject the take and the exact text appended to the caller's message. It also checks the
 * measures it reports, the .snr, .clp and .spl files written beside the wave, and the LoadedWave
 * it fills. The fixture's check() helper writes the samples and runs a fresh verdict over the
 * shared config and LoadedWave. It copies the measures and checks the wave description against the
 * samples. Table cases reset the config, adjust it and the samples, and compare the result.
 * Separate tests cover how messages accumulate over channels, SNR methods, unreadable files and
 * very long takes.
 */
#include "FilePowerSnr.h"
#include "LineFile.h"
#include "LoadedWave.h"
#include "NumberText.h"
#include "PrintfText.h"
#include "QualityVerdict.h"
#include "RecordConfig.h"
#include "SnrNode.h"
#include "TestHome.h"
#include "TestWave.h"

#include <QFile>

#include <functional>
#include <limits>

namespace {

// 3 s at 48 kHz: 1 s of quiet noise, a 1 s tone, 1 s of quiet noise.
std::vector<std::int16_t> take(int noise = 100)
{
    // Gives 144000 samples, with the tone at samples 48000 to 96000.
    std::vector<std::int16_t> s;
    TestWave::noise(s, 1.0, noise);
    TestWave::tone(s, 1.0, 440, 10000);
    // Seed 11 makes the trailing noise differ from the leading noise.
    TestWave::noise(s, 1.0, noise, 48000, 11);
    return s;
}

// Each failure text ends in a space; a rejected take's message then gets a final newline after
// them.
const QString kTooShort = QString::fromUtf8("TooShort(总时长过短) ");
const QString kUpper = QString::fromUtf8("UpperBoundViolation(整体音量过高) ");
const QString kException =
    QString::fromUtf8("SNR Dectection Exception!(信噪比检测失败,可能不是语音) ");

// Measure files must begin with the UTF-16LE byte-order mark FF FE. The two marker strings can
// never equal a number, so a missing file and a missing mark show up distinctly in failures.
QString readMeasure(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return "<missing>";
    const QByteArray bytes = f.readAll();
    if (!bytes.startsWith("\xFF\xFE"))
        return "<no mark>";
    return LineFile::decodeText(QByteArrayView(bytes).sliced(2));
}

} // namespace

class QualityVerdictTest : public TempFolderTest
{
protected:
    bool check(const std::vector<std::int16_t>& samples, QString& message,
               std::optional<std::pair<float, float>> range = std::nullopt)
    {
        EXPECT_TRUE(TestWave::write(file("c0.wav"), TestWave::mono16(samples)));
        QualityVerdict verdict(m_config, m_wave);
        const bool accepted = verdict.checkTake(file("c0.wav"), message, range);
        m_measures = verdict.measures();
        // Described, with its peak, for the speech span of the same take; the samples are read
        // in blocks and kept only for a short take.
        EXPECT_TRUE(m_wave.holds(file("c0.wav")));
        EXPECT_EQ(m_wave.frameCount, samples.size());
        // Samples are kept only up to kKeptFrames; past that only the frame count and peak are
        // described.
        if (samples.size() <= LoadedWave::kKeptFrames)
            EXPECT_EQ(m_wave.samples, samples);
        else
            EXPECT_TRUE(m_wave.samples.empty());
        // The peak is taken as an int absolute value, so -32768 counts as 32768.
        int peak = 0;
        for (const std::int16_t s : samples)
            peak = std::max(peak, std::abs(int(s)));
        EXPECT_EQ(m_wave.peak, peak);
        return accepted;
    }

    RecordConfig m_config;
    LoadedWave m_wave;
    QualityVerdict::Measures m_measures;
};

TEST_F(QualityVerdictTest, RulesAndTheirTexts)
{
    // Arguments are widened to double because %.0f expects a double.
    const auto snrText = [](const char* format, float a, float b, float c = 0) {
        return PrintfText::format(format, double(a), double(b), double(c));
    };
    struct Case
    {
        const char* name;
        std::function<void(RecordConfig&, std::vector<std::int16_t>&)> setUp;
        std::optional<std::pair<float, float>> range;
        // Expected text after "prev|", given the measured SNR; empty for "OK\n".
        std::function<QString(float snr)> failures;
    };
    const Case cases[] = {
        {"all pass", [](auto&, auto&) {}, {}, {}},
        {"length exactly enough",
         [](RecordConfig& c, auto& s) {
             c.checkMask = 0;
             // 48 samples per ms at 48 kHz, so 52800 samples is 1100 ms. With checkMask 0, length
             // is the only rule left, and 1099 ms fails it.
             s.assign(48 * 1100, 0);
         },
         {},
         {}},
        {"1 ms too short",
         [](RecordConfig& c, auto& s) {
             c.checkMask = 0;
             s.assign(48 * 1099, 0);
         },
         {},
         [](float) { return kTooShort; }},
        {"too short still checks the level shares",
         [](RecordConfig& c, auto& s) {
             // Mask 0x80 with a constant 32000 adds the loud-share text after TooShort, so a short
             // take does not stop the level checks.
             c.checkMask = 0x80;
             s.assign(48 * 1099, 32000);
         },
         {},
         [](float) { return kTooShort + kUpper; }},
        {"clipped run",
         [](auto&, auto& s) { std::fill_n(s.begin() + 70000, 10, 32767); },
         {},
         [](float) { return QString::fromUtf8("CLP(检测到截幅) ") + kUpper; }},
        {"steady tone has SNR 0",
         [](RecordConfig& c, auto& s) {
             // A steady tone measures SNR 0, below the default threshold of 5. The threshold text
             // has no trailing space and runs straight into the exception text.
             c.checkMask = 0x10;
             s.clear();
             TestWave::tone(s, 3.0, 1000, 10000);
         },
         {},
         [](float) {
             return QString::fromUtf8("SNR(0) threshold is 5 (信噪比不达标)") + kException;
         }},
        {"reversed range accepts",
         [](auto&, auto& s) { s = take(1200); },
         std::pair{30.0f, 10.0f},
         {}},
        {"range rejects", [](auto&, auto& s) { s = take(1200); }, std::pair{60.0f, 50.0f},
         [&](float snr) {
             // The expected text prints the ends low first, as [50,60], although the range was
             // given as {60, 50}.
             return snrText("SNR(%.0f) not in range [%.0f,%.0f]", snr, 50, 60) +
                    QString::fromUtf8("(信噪比不达标) ");
         }},
        // Halves print as C rounds them (42.5 gives 42, not 43).
        {"half-value range", [](auto&, auto& s) { s = take(1200); }, std::pair{42.5f, 44.5f},
         [&](float snr) {
             return PrintfText::format("SNR(%.0f)", double(snr)) + " not in range [42,44]" +
                    QString::fromUtf8("(信噪比不达标) ");
         }},
        {"half-value threshold",
         [](RecordConfig& c, auto& s) {
             c.checkMask = 0x10;
             c.splib_snrThreshold = 42.5f;
             s.clear();
             TestWave::tone(s, 3.0, 1000, 10000);
         },
         {},
         [](float) {
             return QString::fromUtf8("SNR(0) threshold is 42 (信噪比不达标)") + kException;
         }},
        // A NaN end is open on its side, like a missing one.
        {"NaN high end",
         [](auto&, auto& s) { s = take(1200); },
         std::pair{5.0f, std::numeric_limits<float>::quiet_NaN()},
         {}},
        {"NaN low end", [](auto&, auto& s) { s = take(1200); },
         std::pair{std::numeric_limits<float>::quiet_NaN(), 5.0f},
         [&](float snr) {
             // A NaN low end is printed as SnrNode::kOpenLow, the value used for an open lower
             // side.
             return PrintfText::format("SNR(%.0f) not in range [%.0f,5]", double(snr),
                                       double(SnrNode::kOpenLow)) +
                    QString::fromUtf8("(信噪比不达标) ");
         }},
        {"range rules out the threshold",
         [](RecordConfig& c, auto& s) {
             // A threshold of 90 would reject a 20 dB take, but an explicit range takes its place.
             c.splib_snrThreshold = 90;
             s = take(1200);
         },
         std::pair{0.0f, 100.0f},
         {}},
        {"silence",
         [](RecordConfig& c, auto& s) {
             // Mask 0x60 on an all-zero take reports both texts, and the second ends in two
             // spaces.
             c.checkMask = 0x60;
             s.assign(s.size(), 0);
         },
         {},
         [](float) { return QString::fromUtf8("Sil(录音为纯静音) Noi(录音为纯噪音)  "); }},
        {"head peak 1999", [](auto&, auto& s) { s[100] = 1999; }, {}, {}},
        {"head peak -2000",
         [](auto&, auto& s) { s[100] = -2000; },
         {},
         [](float) { return QString::fromUtf8("!HeadSil(首静音不足) "); }},
        {"tail looks at the head-silence length",
         [](RecordConfig& c, auto& s) {
             c.tailSilence = 100;
             // The peak sits 48*400 = 19200 samples, i.e. 400 ms, before the end. The take still
             // fails with tailSilence only 100.
             s[s.size() - 48 * 400] = 2000;
         },
         {},
         [](float) { return QString::fromUtf8("!TailSil(尾静音不足) "); }},
        {"quiet share ends the check",
         [](RecordConfig& c, auto&) {
             // With lowerbound 500, two of the three seconds are noise at about 100. Only the
             // low-level text is expected, so no later rule adds to it.
             c.lowerbound = 500;
             c.lowerThreshold = 10;
         },
         {},
         [](float) { return QString::fromUtf8("LowerBoundViolation(整体音量过低) "); }},
        {"unknown SNR method measures like method 0",
         [](RecordConfig& c, auto&) { c.snrMethod = 7; },
         {},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_config = RecordConfig{};
        std::vector<std::int16_t> samples = take();
        c.setUp(m_config, samples);
        // A message that starts non-empty shows that an accepted take leaves it untouched and a
        // rejected one only appends.
        QString message = "prev|";
        const bool accepted = check(samples, message, c.range);
        if (!c.failures) {
            EXPECT_TRUE(accepted);
            EXPECT_EQ(message, "prev|");
        } else {
            EXPECT_FALSE(accepted);
            EXPECT_EQ(message, "prev|" + c.failures(m_measures.snr) + "\n");
        }
    }
}

TEST_F(QualityVerdictTest, AcceptedChannelKeepsEarlierFailures)
{
    // The recorder gathers all channels in one text, starting empty.
    const std::vector<std::int16_t> good = take();
    // Both an empty message and an earlier "OK\n" end as exactly "OK\n" after a good channel.
    for (const QString& before : {QString(), QString("OK\n")}) {
        QString message = before;
        EXPECT_TRUE(check(good, message));
        EXPECT_EQ(message, "OK\n");
    }
    QString message;
    EXPECT_FALSE(check(std::vector<std::int16_t>(100, 0), message));
    // A good channel after a failed one adds no "OK" and keeps the failure text.
    EXPECT_TRUE(check(good, message));
    EXPECT_EQ(message, kTooShort + "\n");
}

TEST_F(QualityVerdictTest, MeasureFilesAndSnrMethods)
{
    const std::vector<std::int16_t> samples = take(1200);
    QString message;
    for (const int method : {0, 1}) {
        SCOPED_TRACE(method);
        m_config.snrMethod = method;
        check(samples, message);
        const QString wav = file("c0.wav");
        // Method 1 must report the whole-file power ratio from FilePowerSnr; method 0 keeps its
        // own measure.
        const float expected = method == 1 ? FilePowerSnr::ofFile(wav) : m_measures.snr;
        EXPECT_EQ(m_measures.snr, expected);
        if (method == 0) {
            EXPECT_NEAR(expected, 20.0f, 0.5f); // tone 5e7 over noise 1200^2 / 3
        }
        // Each value is written with NumberText::fromReal, and the .clp file shows 0.000000 for a
        // take with no clipping.
        EXPECT_EQ(readMeasure(wav + ".snr"), NumberText::fromReal(expected));
        EXPECT_EQ(readMeasure(wav + ".clp"), "0.000000");
        EXPECT_EQ(readMeasure(wav + ".spl"), NumberText::fromReal(m_measures.level));
    }
    // File power: (2 s x 480000 + 1 s x 5e7) / 3 against 480000.
    EXPECT_NEAR(m_measures.snr, 15.4f, 0.2f);

    // A too-short take removes the old files and writes none.
    check(std::vector<std::int16_t>(100, 0), message);
    // The rerun on a too-short take must delete the .snr and .spl files written by the loop above.
    EXPECT_EQ(readMeasure(file("c0.wav.snr")), "<missing>");
    EXPECT_EQ(readMeasure(file("c0.wav.spl")), "<missing>");
}

TEST_F(QualityVerdictTest, UnreadableFileGivesTheReaderText)
{
    ASSERT_TRUE(TestWave::write(file("c0.wav"), "not a wave"));
    QualityVerdict verdict(m_config, m_wave);
    QString message = "prev|";
    EXPECT_FALSE(verdict.checkTake(file("c0.wav"), message));
    // The reader's own error text is appended with a newline.
    EXPECT_EQ(message, "prev|Wave file format error. ('WAVE' chunk not found.)\n");
    message = "kept";
    // A file that cannot be opened is rejected without touching the message.
    EXPECT_FALSE(verdict.checkTake(file("missing.wav"), message));
    EXPECT_EQ(message, "kept");
}

TEST_F(QualityVerdictTest, LongTakeIsNotTooShort)
{
    // 46 s of 16-bit 48 kHz: data bytes x 1000 no longer fits 32 bits.
    m_config.checkMask = 0;
    // 46 s is 2,208,000 samples or 4,416,000 data bytes. Times 1000 that is 4.416e9, above the
    // 32-bit limit of 4,294,967,295, yet the duration must come out as 46000 ms.
    m_config.minLength = 45000;
    QString message;
    EXPECT_TRUE(check(std::vector<std::int16_t>(48000 * 46, 0), message));
    EXPECT_EQ(message, "OK\n");
    EXPECT_EQ(m_measures.durationMs, 46000u);
}
