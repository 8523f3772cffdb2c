/*
 * Runs whole takes through CaptureTake against the fake driver library. startDriver configures and
 * starts a one-driver session. record runs prepare, begin, markers, end and finish in that order
 * while the fake delivers halves from its own thread. The tests then read the written channel
 * files and their logs, checking sample data, format conversion, cue chunks, dropped-buffer
 * counts, refusal of formats the header cannot describe, and the size limit. The last test checks
 * the buffer queue's FIFO order and its pool of reusable buffers.
 */
#include "ASIOBufferQueue.h"
#include "CaptureState.h"
#include "CaptureTake.h"
#include "DriverStartup.h"
#include "FakeAsio.h"
#include "IWaveSink.h"
#include "RecordConfig.h"
#include "RecordingPrompts.h"
#include "SessionPaths.h"
#include "TestHome.h"
#include "TestWave.h"
#include "asiodll.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>

#include <mutex>

namespace {

// What the fake driver delivered to an input: halves x frames samples of width bytes.
QByteArray pattern(int input, int halves, int frames, int width)
{
    // Frame fr of the input holds width bytes given by the fake's pattern, with the frames of all
    // halves in order.
    QByteArray out;
    for (long fr = 0; fr < long(halves) * frames; ++fr) {
        for (int k = 0; k < width; ++k)
            out.append(char(FakeAsio::patternByte(input, fr, k)));
    }
    return out;
}

class CountingSink : public IWaveSink
{
public:
    void appendSamples(const void*, int bytes) override
    {
        // appendSamples may run on another thread while the test reads bytes(), hence the lock on
        // both.
        const std::lock_guard guard(m_lock);
        m_bytes += bytes;
    }
    int bytes()
    {
        const std::lock_guard guard(m_lock);
        return m_bytes;
    }

private:
    std::mutex m_lock;
    int m_bytes = 0;
};

} // namespace

class CaptureTakeTest : public TempFolderTest
{
protected:
    void startDriver(FakeAsio::Driver d, const char* SSB, const char* SNB)
    {
        d.name = "Dev";
        FakeAsio::reset({d});
        config.ASIODriverName = "Dev";
        config.sampleRate = 16000;
        config.tailSilence = 0;
        config.SSB = SSB;
        config.SNB = SNB;
        // Start-up picks the driver from the installed list and must leave it loaded; each
        // channel's writer then keeps a .log beside its file.
        state.driverNames = DriverStartup::installedDrivers();
        DriverStartup(config, state, prompts).run();
        ASSERT_TRUE(state.driverLoaded);
        for (CaptureChannel& c : state.channels)
            c.writer.setLogEnabled(true);
    }
    // One take delivering halves from the driver's thread, with markers at the given ms.
    void record(CaptureTake& take, int halves, int dropped, std::vector<uint32_t> markers = {})
    {
        // Markers are added after begin, while recording; waitDelivered returns once the scripted
        // halves, some of them dropped, have been delivered, and finish writes the given IP into
        // the log.
        take.prepare(session(), "V10123A0001.wav", true);
        FakeAsio::setStartScript(halves, dropped);
        take.begin();
        for (uint32_t ms : markers)
            take.addMarker(ms);
        FakeAsio::waitDelivered();
        take.end();
        take.finish("10.0.0.1");
    }
    QString session() const { return folder() + "/SES0123"; }
    QString wav(int channel) const
    {
        return SessionPaths::channelFolder(session(), channel) + "/V10123A0001.wav";
    }

    RecordConfig config;
    CaptureState state;
    CASIOBufferQueue queue;
    RecordingPrompts prompts;
};

TEST_F(CaptureTakeTest, RecordsEveryDeliveredSampleWithCuesAndLog)
{
    FakeAsio::Driver d;
    d.inputs = 2;
    d.type = ASIOSTInt16LSB;
    d.frames = 32;
    startDriver(d, "16", "2, signed");
    // File channel 0 records input 1 and channel 1 records input 0; this driver has only two
    // inputs, and no file appears for channel 2.
    config.channelIndex = {1, 0, 2, 3};
    DriverStartup(config, state, prompts).checkFormat();
    CountingSink sink;
    state.channels[0].wave = &sink;

    // Old result files of the utterance disappear; others stay.
    QDir().mkpath(SessionPaths::channelFolder(session(), 0));
    for (const char* suffix : {".snr", ".vad2", ".txt"})
        QFile(wav(0) + suffix).open(QIODevice::WriteOnly);

    CaptureTake take(state, queue, config);
    const int halves = 800; // 1.6 s: the marker at 2 s lies beyond the end
    record(take, halves, 3, {500, 1500, 2000});
    EXPECT_EQ(take.droppedMarkers(), std::vector<uint32_t>{2000});

    // 800 halves of 32 frames is 25600 samples per channel, and the sink receives them at 2 bytes
    // each.
    EXPECT_EQ(take.samplesPerChannel(), halves * 32); // NCH 2
    EXPECT_EQ(take.droppedBuffers(), 3);
    EXPECT_EQ(sink.bytes(), halves * 32 * 2);
    for (int c = 0; c < 2; ++c) {
        SCOPED_TRACE(c);
        const QByteArray bytes = TestWave::read(wav(c));
        const QByteArray samples = pattern(c == 0 ? 1 : 0, halves, 32, 2);
        // The data size at offset 40 matches the samples, which follow the 44-byte header
        // unchanged.
        ASSERT_EQ(TestWave::le32At(bytes, 40), uint32_t(samples.size()));
        EXPECT_EQ(bytes.mid(44, samples.size()), samples);
        const QByteArray cue = bytes.mid(44 + samples.size());
        // After the data comes a 60-byte cue chunk: an 8-byte header, a 4-byte count of 2, and two
        // 24-byte points whose sample offsets sit 20 bytes in; 500 ms and 1500 ms at 16000 Hz give
        // 8000 and 24000.
        ASSERT_EQ(cue.size(), 60);
        EXPECT_EQ(TestWave::le32At(cue, 8), 2u);
        EXPECT_EQ(TestWave::le32At(cue, 12 + 20), 8000u);
        EXPECT_EQ(TestWave::le32At(cue, 36 + 20), 24000u);
        // The RIFF size at offset 4 covers the whole file past its first 8 bytes, cue chunk
        // included.
        EXPECT_EQ(TestWave::le32At(bytes, 4), uint32_t(bytes.size() - 8));
        EXPECT_TRUE(TestWave::read(wav(c) + ".log")
                        .endsWith("Public IP: 10.0.0.1\nFormat Info: ASIOSTInt16LSB->F_PCMSINT16L"
                                  "\nDropped Buffers: 3\n"));
    }
    EXPECT_FALSE(QFile::exists(wav(0) + ".snr"));
    EXPECT_FALSE(QFile::exists(wav(0) + ".vad2"));
    EXPECT_TRUE(QFile::exists(wav(0) + ".txt"));
    EXPECT_FALSE(QFile::exists(wav(2)));
    EXPECT_FALSE(state.channels[0].writer.isOpen());

    // Again on the same utterance: the file is replaced, the log grows.
    const QByteArray firstLog = TestWave::read(wav(0) + ".log");
    // A take with no markers writes no cue: only 10 halves of 32 frames at 2 bytes each after the
    // header.
    record(take, 10, 0);
    EXPECT_EQ(take.samplesPerChannel(), 10 * 32);
    EXPECT_EQ(TestWave::read(wav(0)).size(), 44 + 10 * 32 * 2);
    const QByteArray log = TestWave::read(wav(0) + ".log");
    EXPECT_TRUE(log.startsWith(firstLog));
    EXPECT_EQ(log.count("Create: "), 2);
    EXPECT_TRUE(log.endsWith("\nDropped Buffers: 0\n"));
}

TEST_F(CaptureTakeTest, ConvertsOnTheWriterThread)
{
    FakeAsio::Driver d;
    d.type = ASIOSTInt32LSB;
    startDriver(d, "24", "3, signed");
    CaptureTake take(state, queue, config);
    record(take, 40, 0);
    EXPECT_EQ(take.samplesPerChannel(), 40 * 64); // NCH 4, four channels
    for (int c = 0; c < 4; ++c) {
        const QByteArray in = pattern(c, 40, 64, 4);
        QByteArray top;
        // Converting 32-bit to 24-bit keeps bytes 1 to 3 of each little-endian sample, its top
        // three bytes.
        for (qsizetype i = 0; i < in.size(); i += 4)
            top += in.mid(i + 1, 3);
        EXPECT_EQ(TestWave::read(wav(c)).mid(44), top) << c;
    }
}

TEST_F(CaptureTakeTest, KeepsTheFormatItStartedWithWhenTheWindowChangesIt)
{
    FakeAsio::Driver d;
    d.type = ASIOSTInt32LSB;
    startDriver(d, "24", "3, signed");
    CaptureTake take(state, queue, config);
    take.prepare(session(), "V10123A0001.wav", true);
    FakeAsio::setStartScript(400, 0);
    take.begin();
    // What a new start-up with other settings would leave while the writer thread converts.
    state.formatCode = F_PCMSINT16L;
    config.sampleRate = 48000;
    FakeAsio::waitDelivered();
    take.end();
    take.finish("10.0.0.1");
    const QByteArray bytes = TestWave::read(wav(0));
    // The file keeps the 16000 Hz rate and 3-byte samples the take began with: 400 halves of 64
    // frames.
    EXPECT_EQ(TestWave::le32At(bytes, 24), 16000u);
    EXPECT_EQ(TestWave::le32At(bytes, 40), uint32_t(400 * 64 * 3));
    EXPECT_EQ(bytes.size(), 44 + 400 * 64 * 3);
    EXPECT_TRUE(TestWave::read(wav(0) + ".log").contains("ASIOSTInt32LSB->F_PCMSINT24L"));
}

TEST_F(CaptureTakeTest, RefusesTakesWhoseHeaderWouldNotDescribeTheData)
{
    // Types that would reach the file unconverted, and a driver left at another rate than the
    // header would announce.
    struct Row
    {
        int type;
        std::vector<int> rates;
        const char* text;
    };
    const Row rows[] = {
        {ASIOSTDSDInt8LSB1, {16000}, "Wave format not supported.[语音文件格式不支持]"},
        {ASIOSTInt32LSB16, {16000}, "Wave format not supported.[语音文件格式不支持]"},
        {ASIOSTInt16MSB, {16000}, "Wave format not supported.[语音文件格式不支持]"},
        {ASIOSTFloat64LSB, {16000}, "Wave format not supported.[语音文件格式不支持]"},
        {ASIOSTInt16LSB,
         {96000},
         "Sample rate: 16000 is not supported by the driver! No supported rate is found!"
         "[不支持的采样率]"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.type);
        FakeAsio::Driver d;
        d.type = row.type;
        d.rates = row.rates;
        startDriver(d, "16", "2, signed");
        // Start-up leaves the configured rate at 16000 even when the driver offers only 96000.
        EXPECT_EQ(config.sampleRate, 16000);
        CaptureTake take(state, queue, config);
        // prepare fails before anything is opened: no writer, no .part file and no result file.
        EXPECT_FALSE(take.prepare(session(), "V10123A0001.wav", false));
        EXPECT_EQ(take.errorText(), QString::fromUtf8(row.text));
        EXPECT_FALSE(state.channels[0].writer.isOpen());
        EXPECT_FALSE(QFile::exists(wav(0) + ".part"));
        EXPECT_FALSE(QFile::exists(wav(0)));
    }
}

TEST_F(CaptureTakeTest, CountsTheFramesOfOneChannelWhateverIsTicked)
{
    // NCH 4 with a channel unticked: the label's END is still the frames of one file.
    FakeAsio::Driver d;
    d.type = ASIOSTInt16LSB;
    startDriver(d, "16", "2, signed");
    state.setChannelEnabled(2, false);
    CaptureTake take(state, queue, config);
    record(take, 30, 0);
    // Samples are still counted for one file: 30 halves of 64 frames.
    EXPECT_EQ(take.samplesPerChannel(), 30 * 64);
    EXPECT_EQ(TestWave::read(wav(0)).size(), 44 + 30 * 64 * 2);
    EXPECT_FALSE(QFile::exists(wav(2)));
}

TEST_F(CaptureTakeTest, TakeEndsAtTheSizeLimitAndKeepsWhatFits)
{
    FakeAsio::Driver d;
    d.type = ASIOSTInt16LSB;
    startDriver(d, "16", "2, signed");
    config.tailSilence = 10000; // cut short once a file is full
    for (CaptureChannel& c : state.channels)
        c.writer.setDataLimit(1000);
    CaptureTake take(state, queue, config);
    ASSERT_TRUE(take.prepare(session(), "V10123A0001.wav", false));
    FakeAsio::setStartScript(40, 0);
    take.begin();
    FakeAsio::waitDelivered();
    QElapsedTimer waited;
    waited.start();
    // mustEnd turns true once a file is full; it is polled for up to 5 s.
    while (!take.mustEnd() && waited.elapsed() < 5000)
        QThread::msleep(10);
    ASSERT_TRUE(take.mustEnd());
    QElapsedTimer ending;
    ending.start();
    take.end();
    EXPECT_LT(ending.elapsed(), 5000) << "the tail silence of 10 s was not cut short";
    // A take cut by the limit still finishes successfully, keeps the 1000 bytes that fit, and
    // reports limitText as its error text.
    EXPECT_TRUE(take.finish({}));
    EXPECT_TRUE(take.limitReached());
    EXPECT_EQ(take.errorText(), CaptureTake::limitText());
    EXPECT_EQ(take.samplesPerChannel(), 500);
    EXPECT_EQ(TestWave::read(wav(0)).size(), 44 + 1000);
}

TEST_F(CaptureTakeTest, MarkersOnlyWhileRecording)
{
    FakeAsio::Driver d;
    d.type = ASIOSTInt16LSB;
    startDriver(d, "16", "2, signed");
    CaptureTake take(state, queue, config);
    take.prepare(session(), "x.wav", false);
    // The marker before begin and the one after end are both ignored, so the file holds only the
    // 44-byte header with no cue chunk.
    take.addMarker(5);
    take.begin();
    take.end();
    take.addMarker(6);
    take.finish({});
    EXPECT_EQ(TestWave::read(SessionPaths::channelFolder(session(), 0) + "/x.wav").size(), 44);
}

TEST(CASIOBufferQueue, FifoAndPool)
{
    CASIOBufferQueue q;
    // take on an empty queue returns null, and buffers come out in the order they were appended.
    EXPECT_EQ(q.take(), nullptr);
    std::vector<CASIOBuffer*> order;
    for (int i = 0; i < 3; ++i) {
        // A buffer of 16 frames has a capacity of 128 bytes, 8 per frame.
        auto b = std::make_unique<CASIOBuffer>(16);
        order.push_back(b.get());
        q.append(std::move(b));
    }
    EXPECT_EQ(q.count(), 3);
    for (CASIOBuffer* expected : order) {
        auto b = q.take();
        EXPECT_EQ(b.get(), expected);
        q.recycle(std::move(b));
    }
    EXPECT_EQ(q.count(), 0);
    // reuse hands back a pooled buffer holding at least the bytes asked for, here the first one
    // recycled.
    EXPECT_EQ(q.reuse(16 * 8 + 1), nullptr); // too small
    EXPECT_EQ(q.reuse(16 * 8).get(), order[0]);

    q.reserve(4, 32); // the small ones give way
    for (int i = 0; i < 4; ++i) {
        auto b = q.reuse(32 * 8);
        ASSERT_TRUE(b);
        EXPECT_EQ(b->capacity(), 256);
    }
    // All four reserved buffers were handed out, so the pool is empty.
    EXPECT_EQ(q.reuse(1), nullptr);
    q.append(std::make_unique<CASIOBuffer>(8)); // freed by the destructor
}
