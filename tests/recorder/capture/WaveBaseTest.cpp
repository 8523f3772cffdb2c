/*
 * Drives WaveBase through whole takes and checks the bytes it leaves on disk: the WAV header for
 * each sample format, the sizes and cue chunk written at finalise, refusals without a format or
 * folder, the per-take log, and behaviour on a full disk or a data limit. A take runs setFormat,
 * open, any number of write and addMarker calls, then finalise and close, or discard in place of
 * finalise. While it runs, the data goes to the path plus ".part" and the log to ".log.part". Only
 * close moves them onto the take's own name. TestWave reads files back and picks little-endian
 * fields out of them.
 */
#include "SampleFormat.h"
#include "TestHome.h"
#include "TestWave.h"
#include "WaveBase.h"

#include <QFile>
#include <QRegularExpression>
#include <QThread>

#include <csignal>
#include <functional>

#include <sys/resource.h>

namespace {

// Turns hex text into raw bytes, so each little-endian header field can be written out digit by
// digit.
QByteArray hex(const char* text)
{
    return QByteArray::fromHex(text);
}

} // namespace

class WaveBaseTest : public TempFolderTest
{
};

TEST_F(WaveBaseTest, HeaderOfEachFormat)
{
    // Pairs a format code with the exact header an empty take of that format must have.
    struct Row
    {
        int code;
        QByteArray header;
    };
    // 16000 Hz mono.
    const Row rows[] = {
        {F_PCMSINT16L, "RIFF" + hex("24000000") + "WAVEfmt " +
                           hex("10000000"
                               "0100"
                               "0100"
                               "803E0000"
                               "007D0000"
                               "0200"
                               "1000") +
                           "data" + hex("00000000")},
        {F_PCMSINT24L, "RIFF" + hex("24000000") + "WAVEfmt " +
                           hex("10000000"
                               "0100"
                               "0100"
                               "803E0000"
                               "80BB0000"
                               "0300"
                               "1800") +
                           "data" + hex("00000000")},
        {F_PCMSINT32L, "RIFF" + hex("24000000") + "WAVEfmt " +
                           hex("10000000"
                               "0100"
                               "0100"
                               "803E0000"
                               "00FA0000"
                               "0400"
                               "2000") +
                           "data" + hex("00000000")},
        {F_PCMSFLT32L, "RIFF" + hex("26000000") + "WAVEfmt " +
                           hex("12000000"
                               "0300"
                               "0100"
                               "803E0000"
                               "00FA0000"
                               "0400"
                               "2000"
                               "0000") +
                           "data" + hex("00000000")},
    };
    // The integer formats give a 44-byte header and the float format a 46-byte one, because its
    // fmt chunk is 18 bytes with a zero extension size. With 24-bit samples the byte rate is 16000
    // × 3 = 48000 (0xBB80) and the block align is 3.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.code);
        WaveBase w;
        ASSERT_TRUE(w.setFormat(row.code, 16000));
        ASSERT_TRUE(w.open(file("a.wav")));
        // The header is already complete in the .part file right after open, with zero chunk
        // sizes, before any data is written.
        EXPECT_EQ(TestWave::read(file("a.wav.part")), row.header);
        EXPECT_TRUE(w.finalise());
        w.close({});
        EXPECT_EQ(TestWave::read(file("a.wav")), row.header); // no markers: no cue chunk
    }
}

TEST_F(WaveBaseTest, SizesAndCueChunkAtFinalise)
{
    WaveBase w;
    ASSERT_TRUE(w.setFormat(F_PCMSINT16L, 16000));
    ASSERT_TRUE(w.open(file("a.wav")));
    EXPECT_EQ(w.write("\x01\x02\x03\x04", 4), 4);
    EXPECT_EQ(w.write("\x05\x06", 2), 2);
    // Markers are sample offsets, and they land in the cue chunk as 0x1F40 = 8000 and 0x5DC0 =
    // 24000.
    w.addMarker(8000);
    w.addMarker(24000);
    ASSERT_TRUE(w.finalise());
    w.close({});
    // RIFF length 0x66 = 102, made of 4 ("WAVE") + 24 (fmt) + 14 (data header and 6 bytes) + 60
    // (cue header and 52 bytes). The cue body is 4 bytes of count plus 2 points × 24 bytes, and
    // the cue chunk follows the data.
    const QByteArray expected = "RIFF" + hex("66000000") + "WAVEfmt " +
                                hex("10000000"
                                    "0100"
                                    "0100"
                                    "803E0000"
                                    "007D0000"
                                    "0200"
                                    "1000") +
                                "data" +
                                hex("06000000"
                                    "010203040506") +
                                "cue " +
                                hex("34000000"
                                    "02000000") +
                                hex("00000000"
                                    "00000000") +
                                "data" +
                                hex("00000000"
                                    "00000000"
                                    "401F0000") +
                                hex("01000000"
                                    "00000000") +
                                "data" +
                                hex("00000000"
                                    "00000000"
                                    "C05D0000");
    EXPECT_EQ(TestWave::read(file("a.wav")), expected);
}

TEST_F(WaveBaseTest, FloatRiffLengthWithoutMarkers)
{
    WaveBase w;
    ASSERT_TRUE(w.setFormat(F_PCMSFLT32L, 48000));
    ASSERT_TRUE(w.open(file("f.wav")));
    const QByteArray data(400, '\x11');
    EXPECT_EQ(w.write(data.constData(), 400), 400);
    ASSERT_TRUE(w.finalise());
    w.close({});
    const QByteArray bytes = TestWave::read(file("f.wav"));
    ASSERT_EQ(bytes.size(), 46 + 400);
    // 38 is 4 for "WAVE", 26 for the fmt chunk and 8 for the data chunk header, so the RIFF length
    // is 0x1B6 = 438; the data length sits at offset 42 rather than 40.
    EXPECT_EQ(bytes.mid(4, 4), hex("B6010000"));  // 38 + 400
    EXPECT_EQ(bytes.mid(42, 4), hex("90010000")); // 400
}

TEST_F(WaveBaseTest, RefusalsWithoutFormatOrFile)
{
    WaveBase w;
    EXPECT_FALSE(w.open(file("a.wav")));
    // A rejected setFormat, whether for an unknown code or a zero rate, leaves no format, so the
    // following open, write and finalise all refuse and no file appears.
    EXPECT_FALSE(w.setFormat(F_UNSUPPORT, 16000));
    EXPECT_FALSE(w.setFormat(F_PCMSINT16L, 0));
    EXPECT_FALSE(w.open(file("a.wav")));
    EXPECT_EQ(w.write("ab", 2), 0);
    EXPECT_FALSE(w.finalise());
    EXPECT_FALSE(QFile::exists(file("a.wav")));
    ASSERT_TRUE(w.setFormat(F_PCMSINT16L, 16000));
    // clearFormat undoes an accepted format, so open refuses again.
    w.clearFormat();
    EXPECT_FALSE(w.open(file("a.wav")));
    ASSERT_TRUE(w.setFormat(F_PCMSINT16L, 16000));
    ASSERT_TRUE(w.open(file("a.wav")));
    // Opening into a folder that does not exist fails and leaves nothing open, yet filePath
    // already reports the new path.
    EXPECT_FALSE(w.open(file("missing/b.wav")));
    EXPECT_FALSE(w.isOpen());
    EXPECT_EQ(w.filePath(), file("missing/b.wav"));
}

TEST_F(WaveBaseTest, ReopenReplacesFileAndLogCollectsEachTake)
{
    WaveBase w;
    w.setLogEnabled(true);
    ASSERT_TRUE(w.setFormat(F_PCMSINT16L, 16000));
    ASSERT_TRUE(w.open(file("a.wav")));
    w.write("\x01\x02\x03\x04", 4);
    w.finalise();
    // The close text goes into the log after the Close line, one log line per text line.
    w.close("Public IP: 1.2.3.4\nFormat Info: ASIOSTInt32LSB->F_PCMSINT16L");

    ASSERT_TRUE(w.open(file("a.wav")));
    w.write("\x09\x09", 2);
    // A second open during a take starts the file again, so the 2 bytes written before it are gone
    // and the result is a bare 44-byte header.
    ASSERT_TRUE(w.open(file("a.wav"))); // open while open: the file starts again
    w.finalise();
    w.close({});
    EXPECT_EQ(TestWave::read(file("a.wav")).size(), 44);

    const QStringList lines = QString::fromUtf8(TestWave::read(file("a.wav.log"))).split('\n');
    const QRegularExpression create(R"(^Create: \d{4}\.\d\d\.\d\d \d\d:\d\d:\d\d\.\d{3}$)");
    const QRegularExpression close(R"(^Close: \d{4}\.\d\d\.\d\d \d\d:\d\d:\d\d\.\d{3}$)");
    // There are eight lines: the first take gives Create, Close and two text lines, the second
    // take gives two Create lines and one Close, and the trailing newline leaves an empty last
    // line.
    ASSERT_EQ(lines.size(), 8) << lines.join('|').toStdString();
    EXPECT_TRUE(create.match(lines[0]).hasMatch());
    EXPECT_TRUE(close.match(lines[1]).hasMatch());
    EXPECT_EQ(lines[2], "Public IP: 1.2.3.4");
    EXPECT_EQ(lines[3], "Format Info: ASIOSTInt32LSB->F_PCMSINT16L");
    EXPECT_TRUE(create.match(lines[4]).hasMatch());
    EXPECT_TRUE(create.match(lines[5]).hasMatch());
    EXPECT_TRUE(close.match(lines[6]).hasMatch());
    EXPECT_EQ(lines[7], "");

    WaveBase quiet;
    ASSERT_TRUE(quiet.setFormat(F_PCMSINT16L, 16000));
    ASSERT_TRUE(quiet.open(file("q.wav")));
    // Logging is off unless setLogEnabled(true), so the close text has nowhere to go.
    quiet.close("text");
    EXPECT_FALSE(QFile::exists(file("q.wav.log")));
}

TEST_F(WaveBaseTest, TakeReplacesTheEarlierOneOnlyWhenClosed)
{
    WaveBase w;
    w.setLogEnabled(true);
    ASSERT_TRUE(w.setFormat(F_PCMSINT16L, 16000));
    ASSERT_TRUE(w.open(file("a.wav")));
    w.write("\x01\x02", 2);
    ASSERT_TRUE(w.finalise());
    ASSERT_TRUE(w.close({}));
    const QByteArray first = TestWave::read(file("a.wav"));
    const QByteArray firstLog = TestWave::read(file("a.wav.log"));
    QFile(file("a.wav.snr")).open(QIODevice::WriteOnly);

    ASSERT_TRUE(w.open(file("a.wav")));
    w.write("\x03\x04\x05\x06", 4);
    // While the new take runs, the earlier one, its measures and its log are untouched.
    EXPECT_EQ(TestWave::read(file("a.wav")), first);
    EXPECT_EQ(TestWave::read(file("a.wav.log")), firstLog);
    EXPECT_TRUE(QFile::exists(file("a.wav.snr")));
    EXPECT_TRUE(QFile::exists(file("a.wav.log.part")));
    ASSERT_TRUE(w.finalise());
    ASSERT_TRUE(w.close({}));
    // The 48 bytes are the 44-byte header plus the 4 bytes of the second take. The earlier take's
    // .snr measure is removed when the new take replaces it, and the log keeps both Create lines.
    EXPECT_EQ(TestWave::read(file("a.wav")).size(), 48);
    EXPECT_FALSE(QFile::exists(file("a.wav.part")));
    EXPECT_FALSE(QFile::exists(file("a.wav.log.part")));
    EXPECT_FALSE(QFile::exists(file("a.wav.snr")));
    EXPECT_EQ(TestWave::read(file("a.wav.log")).count("Create: "), 2);

    // A take given up never reaches the take's name.
    ASSERT_TRUE(w.setFormat(F_PCMSINT16L, 16000));
    ASSERT_TRUE(w.open(file("a.wav")));
    w.write("\x07\x08", 2);
    // discard drops the .part file, so a.wav still holds the previous take.
    w.discard();
    EXPECT_EQ(TestWave::read(file("a.wav")).size(), 48);
    EXPECT_FALSE(QFile::exists(file("a.wav.part")));
}

TEST_F(WaveBaseTest, HeaderFollowsTheDataWhileTheTakeRuns)
{
    // What a crash leaves: the lengths in the header lag the data by well under a second.
    WaveBase w;
    ASSERT_TRUE(w.setFormat(F_PCMSINT16L, 16000));
    ASSERT_TRUE(w.open(file("a.wav")));
    const QByteArray block(3200, '\x11');
    w.write(block.constData(), int(block.size()));
    // The pause is longer than the lag the test allows, so after the second write the header must
    // count both blocks: 36 + 6400 for the RIFF length and 6400 for the data length.
    QThread::msleep(600);
    w.write(block.constData(), int(block.size()));
    const QByteArray part = TestWave::read(file("a.wav.part"));
    ASSERT_EQ(part.size(), 44 + 6400);
    EXPECT_EQ(TestWave::le32At(part, 4), 36u + 6400u);
    EXPECT_EQ(TestWave::le32At(part, 40), 6400u);
    w.discard();
}

namespace {

// A file size limit stands in for a full disk: writes beyond it fail as they would. Runs work
// with a take of a.wav opened and the limit at 44 + 1001 bytes (room for 500 samples and half of
// another).
void writeOnAFullDisk(WaveBase& w, const QString& path, const std::function<void()>& work)
{
    struct rlimit saved;
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // SIGXFSZ would otherwise end the process at the limit. Ignored, the write returns an error
    // instead.
    const auto previous = std::signal(SIGXFSZ, SIG_IGN);
    w.setLogEnabled(true);
    ASSERT_TRUE(w.setFormat(F_PCMSINT16L, 16000));
    // open comes before the limit is lowered, so the 44-byte header is on disk before the limit
    // applies.
    ASSERT_TRUE(w.open(path));
    struct rlimit small = saved;
    small.rlim_cur = 44 + 1001;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    work();
    // The previous limit and signal handler are put back so that later tests can write freely.
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &saved), 0);
    std::signal(SIGXFSZ, previous);
}

} // namespace

TEST_F(WaveBaseTest, FullFileSystemIsAFailureAndTheHeaderCountsWhatIsOnDisk)
{
    WaveBase w;
    const QByteArray block(2000, '\x22');
    int written = -1;
    bool finalised = true;
    bool closed = true;
    writeOnAFullDisk(w, file("a.wav"), [&] {
        written = w.write(block.constData(), int(block.size()));
        EXPECT_EQ(w.write(block.constData(), int(block.size())), 0);
        w.addMarker(10);
        finalised = w.finalise();
        closed = w.close(QStringLiteral("Public IP: x"));
    });

    // 1001 bytes of room hold 500 whole 16-bit samples and one byte more, so only 1000 bytes count
    // as written, which gives the 500 frames checked below.
    EXPECT_EQ(written, 1000);
    EXPECT_TRUE(w.failed());
    EXPECT_FALSE(finalised);
    EXPECT_FALSE(closed);
    EXPECT_EQ(w.frames(), 500u);
    const QByteArray bytes = TestWave::read(file("a.wav"));
    // The file is exactly header plus data, so the marker added after the failure adds no cue
    // chunk.
    ASSERT_EQ(bytes.size(), 44 + 1000);
    EXPECT_EQ(TestWave::le32At(bytes, 40), 1000u);
    EXPECT_EQ(TestWave::le32At(bytes, 4), 36u + 1000u);
    EXPECT_TRUE(TestWave::read(file("a.wav.log")).contains("Error: write failed"));
}

TEST_F(WaveBaseTest, AFailedReTakeNeverReplacesTheEarlierTake)
{
    const std::int16_t samples[] = {1, 2, 3, 4};
    const QByteArray earlier = TestWave::mono16(samples, 16000);
    ASSERT_TRUE(TestWave::write(file("a.wav"), earlier));
    ASSERT_TRUE(TestWave::write(file("a.wav.snr"), "30.0"));
    WaveBase w;
    const QByteArray block(2000, '\x22');
    bool closed = true;
    writeOnAFullDisk(w, file("a.wav"), [&] {
        w.write(block.constData(), int(block.size()));
        w.finalise();
        closed = w.close({});
    });

    // An earlier take already exists here, so the failed take goes to a.failed.wav with its own
    // log. a.wav and its .snr stay as they were, and no .part file is left behind.
    EXPECT_FALSE(closed);
    EXPECT_TRUE(w.keptAside());
    EXPECT_EQ(TestWave::read(file("a.wav")), earlier);
    EXPECT_TRUE(QFile::exists(file("a.wav.snr")));
    EXPECT_EQ(TestWave::read(file("a.failed.wav")).size(), 44 + 1000);
    EXPECT_TRUE(TestWave::read(file("a.failed.wav.log")).contains("Error: write failed"));
    EXPECT_FALSE(QFile::exists(file("a.wav.part")));
}

TEST_F(WaveBaseTest, DataChunkStopsAtItsLimit)
{
    WaveBase w;
    ASSERT_TRUE(w.setFormat(F_PCMSINT24L, 16000));
    // The limit is 10 bytes. 10 / 3 rounds down to 3 whole 24-bit samples, which is 9 bytes.
    w.setDataLimit(10); // three samples of 24 bits fit
    ASSERT_TRUE(w.open(file("a.wav")));
    EXPECT_EQ(w.write("abcdef", 6), 6);
    EXPECT_FALSE(w.limitReached());
    // Only 3 of the 6 offered bytes fit, and reaching the limit is not a failure: finalise and
    // close still succeed.
    EXPECT_EQ(w.write("ghijkl", 6), 3);
    EXPECT_TRUE(w.limitReached());
    EXPECT_FALSE(w.failed());
    EXPECT_EQ(w.write("mno", 3), 0);
    EXPECT_TRUE(w.finalise());
    EXPECT_TRUE(w.close({}));
    EXPECT_EQ(TestWave::read(file("a.wav")).mid(44), QByteArray("abcdefghi"));
    // Even the largest data chunk, with a 46-byte header and 1 MiB to spare, keeps the RIFF length
    // within 32 bits.
    EXPECT_LE(WaveBase::kMaxDataBytes + 46 + (1u << 20), 0xFFFFFFFFull);
}
