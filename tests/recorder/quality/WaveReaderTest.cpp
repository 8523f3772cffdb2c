/*
 * Tests WaveReader, which parses a RIFF WAVE file or device into LoadedWave. The result holds the
 * format, the frame and byte counts, and one 16-bit sample per frame, taken from the first
 * channel. readBytes feeds TestWave-built byte arrays through an in-memory QBuffer to cover sample
 * conversions, short data, extra chunks, very wide frames, and each format error with its message.
 * The file tests add frameCountOfFile, and check that paths which are not regular files are
 * refused without changing message.
 */
#include "TestFifo.h"
#include "TestHome.h"
#include "TestWave.h"
#include "WaveReader.h"

#include <QBuffer>

namespace {

// QBuffer takes a pointer to a non-const QByteArray, hence the local copy, which must outlive the
// read.
bool readBytes(const QByteArray& bytes, LoadedWave& wave, QString& message)
{
    QByteArray copy = bytes;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    return WaveReader::read(buffer, wave, message);
}

} // namespace

// Each frame repeats 1000 times, and only the first channel's sample is kept, converted to 16
// bits. 24-bit keeps the upper two bytes (0x123456 gives 0x1234), and 32-bit integer keeps its
// upper 16 bits (0x7FFF0000 gives 32767). Float is scaled (0.5 gives 16383) and clamped (3.0 gives
// 32767). 8-bit is unsigned around 128 and moved up 8 bits (0xFF gives 127 × 256 = 32512, 0x00
// gives -32768).
TEST(WaveReaderTest, ConvertsTheFirstSampleOfEveryFrame)
{
    struct Case
    {
        const char* name;
        int tag;
        int channels;
        int bits;
        QByteArray frame;
        int expected;
    };
    float half = 0.5f;
    float over = 3.0f;
    const Case cases[] = {
        {"16-bit, 4 channels", 1, 4, 16, QByteArray("\x34\x12\xFF\x7F\x00\x80\x01\x00", 8), 0x1234},
        {"24-bit upper two bytes", 1, 1, 24, QByteArray("\x56\x34\x12", 3), 0x1234},
        {"24-bit negative", 1, 2, 24, QByteArray("\xFF\xFF\xFF\x00\x00\x40", 6), -1},
        {"32-bit float 0.5", 3, 1, 32, QByteArray(reinterpret_cast<const char*>(&half), 4), 16383},
        {"32-bit float saturates", 3, 1, 32, QByteArray(reinterpret_cast<const char*>(&over), 4),
         32767},
        {"32-bit integer", 1, 1, 32, QByteArray("\x00\x00\xFF\x7F", 4), 32767},
        {"8-bit centred high", 1, 1, 8, QByteArray("\xFF", 1), 32512},
        {"8-bit centred low", 1, 1, 8, QByteArray("\x00", 1), -32768},
        {"8-bit centre", 1, 1, 8, QByteArray("\x80", 1), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray data = c.frame.repeated(1000);
        LoadedWave wave;
        QString message;
        ASSERT_TRUE(
            readBytes(TestWave::file(TestWave::fmtBody(c.tag, c.channels, 48000, c.bits), data),
                      wave, message));
        EXPECT_EQ(wave.frameCount, 1000u);
        EXPECT_EQ(wave.byteCount, std::uint32_t(data.size()));
        EXPECT_EQ(wave.format.channels, c.channels);
        ASSERT_EQ(wave.samples.size(), 1000u);
        EXPECT_EQ(wave.samples.front(), c.expected);
        EXPECT_EQ(wave.samples.back(), c.expected);
        // release drops the samples and resets the frame count to zero.
        wave.release();
        EXPECT_EQ(wave.frameCount, 0u);
        EXPECT_TRUE(wave.samples.empty());
    }
}

// The LIST chunk after data must be skipped without disturbing the samples.
TEST(WaveReaderTest, ToleratesShortDataAndExtraChunks)
{
    const std::vector<std::int16_t> samples{1, 2, 3, 4};
    QByteArray bytes = TestWave::file(TestWave::fmtBody(1, 1, 16000, 16), TestWave::pcm16(samples),
                                      TestWave::chunk("LIST", "INFOISFT\x03\0\0\0abc"));
    LoadedWave wave;
    QString message;
    ASSERT_TRUE(readBytes(bytes, wave, message));
    EXPECT_EQ(wave.samples, samples);

    // The data chunk declares 8 bytes but only 5 are on disk.
    bytes.chop(3);
    // A short data chunk is read as far as it goes: byteCount becomes 5, but only two whole 2-byte
    // samples are kept.
    ASSERT_TRUE(readBytes(bytes, wave, message));
    EXPECT_EQ(wave.byteCount, 5u);
    EXPECT_EQ(wave.samples, (std::vector<std::int16_t>{1, 2}));

    // An 18-byte fmt chunk with an extra size, and a 16-byte one giving extra size 0.
    ASSERT_TRUE(readBytes(TestWave::file(TestWave::fmtBody(1, 1, 16000, 16) + TestWave::le16(22),
                                         TestWave::pcm16(samples)),
                          wave, message));
    // The two bytes after the 16-byte fmt body become extraSize.
    EXPECT_EQ(wave.format.extraSize, 22);
    EXPECT_EQ(wave.format.samplesPerSec, 16000u);
}

TEST(WaveReaderTest, WideFramesAreReadInParts)
{
    // The widest frame a header can declare: each block's frames come through a bounded buffer
    // (a block of them at once would be 2 GiB), and a cut last frame is left out.
    QByteArray fmt = TestWave::fmtBody(1, 1, 16000, 16);
    // Bytes 12 and 13 of the fmt body hold the block align; 0xFFFF makes every frame 65535 bytes
    // wide.
    fmt[12] = '\xFF';
    fmt[13] = '\xFF';
    QByteArray data;
    std::vector<std::int16_t> expected;
    // Frame f begins with the bytes f and 0x10, so read little-endian its first sample is 0x1000 |
    // f.
    for (int f = 0; f < 9; ++f) {
        QByteArray frame(65535, '\0');
        frame[0] = char(f);
        frame[1] = char(0x10);
        data += frame;
        expected.push_back(std::int16_t(f | 0x1000));
    }
    // Cutting 100 bytes leaves the ninth frame incomplete, so 8 samples come back, while byteCount
    // still counts every remaining byte.
    data.chop(100);
    LoadedWave wave;
    QString message;
    ASSERT_TRUE(readBytes(TestWave::file(fmt, data), wave, message));
    expected.pop_back();
    EXPECT_EQ(wave.samples, expected);
    EXPECT_EQ(wave.byteCount, std::uint32_t(data.size()));
}

// Each broken input fails, replaces the previous message with its own text ending in a newline,
// and leaves no samples.
TEST(WaveReaderTest, RejectsBrokenFilesWithTheirMessage)
{
    const QByteArray fmt = TestWave::fmtBody(1, 1, 48000, 16);
    const QByteArray data("\x01\x00\x02\x00", 4);
    QByteArray zeroAlign = fmt;
    // A zero block align gives frames of no size.
    zeroAlign[12] = 0;
    QByteArray shortAlign = TestWave::fmtBody(1, 1, 48000, 24);
    // 24-bit samples need 3 bytes, but each frame claims only 2.
    shortAlign[12] = 2;
    QByteArray truncatedFmt = TestWave::file(fmt, data);
    // The cut keeps the 12-byte RIFF header, the 8-byte fmt chunk header and only 10 of the 16
    // body bytes, so the format cannot be read.
    truncatedFmt.truncate(12 + 8 + 10);
    const struct
    {
        const char* name;
        QByteArray bytes;
        const char* message;
    } cases[] = {
        {"text", "hello, this is not a wave file",
         "Wave file format error. ('WAVE' chunk not found.)\n"},
        {"other form", TestWave::chunk("RIFF", "AVI xxxxxxxx"),
         "Wave file format error. ('WAVE' chunk not found.)\n"},
        {"no fmt", QByteArray("RIFF") + TestWave::le32(16) + "WAVE" + TestWave::chunk("data", data),
         "Wave file format error. ('fmt ' chunk not found.)\n"},
        {"fmt cut off", truncatedFmt, "Wave file format error. (WaveFormat read failed.)\n"},
        {"fmt too large", TestWave::file(fmt + QByteArray(65536 - 16, '\0'), data),
         "Wave file format error. ('fmt ' chunk too large.)\n"},
        {"block align 0", TestWave::file(zeroAlign, data),
         "Wave file format error. (Sample format not supported.)\n"},
        {"frame shorter than a sample", TestWave::file(shortAlign, data),
         "Wave file format error. (Sample format not supported.)\n"},
        {"12 bits", TestWave::file(TestWave::fmtBody(1, 1, 48000, 12), data),
         "Wave file format error. (Sample format not supported.)\n"},
        {"no data", TestWave::file(fmt, {}).replace("data", "junk"),
         "Wave file format error. ('data' chunk not found.)\n"},
        {"empty data", TestWave::file(fmt, {}), "Wave file format error. (Empty data)\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LoadedWave wave;
        QString message = "previous";
        EXPECT_FALSE(readBytes(c.bytes, wave, message));
        EXPECT_EQ(message, QString::fromUtf8(c.message));
        EXPECT_TRUE(wave.samples.empty());
    }
}

class WaveReaderFileTest : public TempFolderTest
{
};

// A valid file yields 480 frames. A missing file yields nullopt without a message, while an empty
// data chunk yields nullopt with the format message.
TEST_F(WaveReaderFileTest, FrameCountOfFileAndMissingFile)
{
    std::vector<std::int16_t> samples(480, 5);
    ASSERT_TRUE(TestWave::write(file("a.wav"), TestWave::mono16(samples)));
    QString message = "unchanged";
    EXPECT_EQ(WaveReader::frameCountOfFile(file("a.wav"), message), 480u);
    EXPECT_EQ(WaveReader::frameCountOfFile(file("missing.wav"), message), std::nullopt);
    EXPECT_EQ(message, "unchanged");
    ASSERT_TRUE(TestWave::write(file("empty.wav"), TestWave::mono16({})));
    EXPECT_EQ(WaveReader::frameCountOfFile(file("empty.wav"), message), std::nullopt);
    EXPECT_EQ(message, "Wave file format error. (Empty data)\n");
}

// A FIFO, a folder and /dev/zero are each refused by both read and frameCountOfFile, with message
// left as it was.
TEST_F(WaveReaderFileTest, OnlyRegularFilesAreOpened)
{
    const TestFifo fifo(file("fifo.wav"));
    ASSERT_TRUE(fifo.made());
    for (const QString& path : {file("fifo.wav"), folder(), QStringLiteral("/dev/zero")}) {
        SCOPED_TRACE(path.toStdString());
        LoadedWave wave;
        QString message = "unchanged";
        EXPECT_FALSE(WaveReader::read(path, wave, message));
        EXPECT_EQ(WaveReader::frameCountOfFile(path, message), std::nullopt);
        EXPECT_EQ(message, "unchanged");
    }
}
