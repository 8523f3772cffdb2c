#include "SampleFormat.h"
#include "TestHome.h"
#include "TestWave.h"
#include "WaveBase.h"

#include <QFile>
#include <QRegularExpression>

namespace {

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
    for (const Row& row : rows) {
        SCOPED_TRACE(row.code);
        WaveBase w;
        ASSERT_TRUE(w.setFormat(row.code, 16000));
        ASSERT_TRUE(w.open(file("a.wav")));
        EXPECT_EQ(TestWave::read(file("a.wav")), row.header);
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
    w.addMarker(8000);
    w.addMarker(24000);
    ASSERT_TRUE(w.finalise());
    w.close({});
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
    EXPECT_EQ(bytes.mid(4, 4), hex("B6010000"));  // 38 + 400
    EXPECT_EQ(bytes.mid(42, 4), hex("90010000")); // 400
}

TEST_F(WaveBaseTest, RefusalsWithoutFormatOrFile)
{
    WaveBase w;
    EXPECT_FALSE(w.open(file("a.wav")));
    EXPECT_FALSE(w.setFormat(F_UNSUPPORT, 16000));
    EXPECT_FALSE(w.setFormat(F_PCMSINT16L, 0));
    EXPECT_FALSE(w.open(file("a.wav")));
    EXPECT_EQ(w.write("ab", 2), 0);
    EXPECT_FALSE(w.finalise());
    EXPECT_FALSE(QFile::exists(file("a.wav")));
    ASSERT_TRUE(w.setFormat(F_PCMSINT16L, 16000));
    w.clearFormat();
    EXPECT_FALSE(w.open(file("a.wav")));
    ASSERT_TRUE(w.setFormat(F_PCMSINT16L, 16000));
    ASSERT_TRUE(w.open(file("a.wav")));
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
    w.close("Public IP: 1.2.3.4\nFormat Info: ASIOSTInt32LSB->F_PCMSINT16L");

    ASSERT_TRUE(w.open(file("a.wav")));
    w.write("\x09\x09", 2);
    ASSERT_TRUE(w.open(file("a.wav"))); // open while open: the file starts again
    w.finalise();
    w.close({});
    EXPECT_EQ(TestWave::read(file("a.wav")).size(), 44);

    const QStringList lines = QString::fromUtf8(TestWave::read(file("a.wav.log"))).split('\n');
    const QRegularExpression create(R"(^Create: \d{4}\.\d\d\.\d\d \d\d:\d\d:\d\d\.\d{3}$)");
    const QRegularExpression close(R"(^Close: \d{4}\.\d\d\.\d\d \d\d:\d\d:\d\d\.\d{3}$)");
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
    quiet.close("text");
    EXPECT_FALSE(QFile::exists(file("q.wav.log")));
}
