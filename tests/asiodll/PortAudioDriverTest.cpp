#include "AsioSampleTypes.h"
#include "JackDummyServer.h"
#include "TestHome.h"
#include "asiodll.h"

#include <jack/jack.h>

#include <QFile>
#include <QScopeGuard>

#include <array>
#include <atomic>
#include <chrono>
#include <cstring>
#include <thread>
#include <vector>

// The PortAudio backend against real audio servers started here: a JACK dummy server and an ALSA
// file-backed capture device. The virtual driver is hidden so only PortAudio devices are listed.

namespace {

using Clock = std::chrono::steady_clock;

std::vector<std::string> driverNames()
{
    std::array<std::array<char, 33>, 10> storage{};
    std::array<char*, 10> names{};
    for (std::size_t i = 0; i < names.size(); ++i)
        names[i] = storage[i].data();
    const int count = GetDriverNames(names.data(), int(names.size()));
    return {names.begin(), names.begin() + count};
}

bool listed(const std::string& name)
{
    const std::vector<std::string> names = driverNames();
    return std::ranges::find(names, name) != names.end();
}

// The JACK server's frame time at each callback (when a clock client is set), the frames of each
// callback and the first halves' bytes of the first and last input.
struct Capture
{
    static constexpr std::size_t kMaxCalls = 4096;
    static constexpr std::size_t kKeptCalls = 2;
    static inline std::atomic<std::size_t> calls{0};
    static inline jack_client_t* clock = nullptr;
    static inline std::array<jack_nframes_t, kMaxCalls> serverFrames{};
    static inline std::array<int32_t, kMaxCalls> frames{};
    static inline std::vector<uint8_t> first;
    static inline std::vector<uint8_t> last;

    static void reset(std::size_t reserve)
    {
        calls = 0;
        first.clear();
        last.clear();
        first.reserve(reserve);
        last.reserve(reserve);
    }
    static int32_t callback(int32_t half, int32_t n)
    {
        const std::size_t i = calls.load();
        if (i >= kMaxCalls)
            return 0;
        if (clock)
            serverFrames[i] = jack_last_frame_time(clock);
        frames[i] = n;
        if (i < kKeptCalls) {
            const int inputs = asioDriverInfo.inputBuffers;
            const std::size_t bytes =
                std::size_t(n) *
                std::size_t(AsioSampleTypes::bytes(asioDriverInfo.channelInfos[0].type));
            const auto* a =
                static_cast<const uint8_t*>(asioDriverInfo.bufferInfos[0].buffers[half]);
            const auto* b =
                static_cast<const uint8_t*>(asioDriverInfo.bufferInfos[inputs - 1].buffers[half]);
            first.insert(first.end(), a, a + bytes);
            last.insert(last.end(), b, b + bytes);
        }
        calls = i + 1;
        return 0;
    }
    static bool waitFor(std::size_t n)
    {
        const auto limit = Clock::now() + std::chrono::seconds(30);
        while (calls.load() < n && Clock::now() < limit)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        return calls.load() >= n;
    }
};

} // namespace

class PortAudioDriverTest : public TempFolderTest
{
protected:
    void SetUp() override { qputenv("QUORVEL_VIRTUAL_DRIVER", "0"); }
    void TearDown() override
    {
        UnLoadDriver();
        cbDealBuffer = nullptr;
    }
};

TEST_F(PortAudioDriverTest, JackDummyServerDeliversAtItsRate)
{
    if (!JackDummyServer::installed())
        GTEST_SKIP() << "jackd is not installed (package jackd2)";
    JackDummyServer server;
    // Runs before the server's destructor: the driver leaves the server first, then it ends.
    const auto cleanup = qScopeGuard([&] {
        UnLoadDriver();
        if (Capture::clock)
            jack_client_close(Capture::clock);
        Capture::clock = nullptr;
        server.stop();
    });
    ASSERT_TRUE(server.start()) << server.output();

    ASSERT_EQ(LoadDriver(JackDummyServer::kDevice), 0) << asioDriverInfo.errorMessage;
    EXPECT_EQ(asioDriverInfo.inputBuffers, 4);
    EXPECT_EQ(asioDriverInfo.outputBuffers, 4);
    EXPECT_EQ(asioDriverInfo.channelInfos[0].type, ASIOSTFloat32LSB);
    EXPECT_EQ(asioDriverInfo.sampleRate, 48000.0);
    EXPECT_TRUE(CanSampleRate(48000));
    EXPECT_FALSE(CanSampleRate(44100)) << "a JACK server has one rate";
    EXPECT_FALSE(SetSampleRate(44100));
    EXPECT_TRUE(SetSampleRate(48000));

    // About one second, timed by the server's own frame clock (the dummy server keeps wall-clock
    // time only roughly on a busy machine; in sync mode, -S, its frame time stays put while the
    // clients run): the frames delivered in 256-frame halves match its frames within one buffer.
    Capture::clock = jack_client_open("quorvel-test-clock", JackNoStartServer, nullptr);
    ASSERT_NE(Capture::clock, nullptr);
    Capture::reset(0);
    cbDealBuffer = &Capture::callback;
    Start();
    ASSERT_TRUE(Capture::waitFor(190));
    Stop();
    const std::size_t n = Capture::calls.load();
    EXPECT_EQ(asioDriverInfo.samplePosition, int64_t(n) * 256);
    for (std::size_t i = 0; i < n; ++i)
        EXPECT_EQ(Capture::frames[i], 256) << i;
    const int64_t serverSpan = int64_t(Capture::serverFrames[n - 1] - Capture::serverFrames[0]);
    // A busy machine makes the unprivileged server skip a late client now and then; PortAudio
    // then reports an overflow. Frames may be missing only when drops were reported.
    const int64_t delivered = int64_t(n - 1) * 256;
    if (asioDriverInfo.droppedBuffers == 0)
        EXPECT_NEAR(double(delivered), double(serverSpan), 256.0);
    else
        EXPECT_LE(delivered, serverSpan + 256) << "never more frames than the server made";
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(Capture::calls.load(), n) << "no callback after Stop";

    // The server going away during a take: Stop and UnLoadDriver return, nothing aborts.
    jack_client_close(Capture::clock);
    Capture::clock = nullptr;
    Start();
    ASSERT_TRUE(Capture::waitFor(n + 5));
    ASSERT_TRUE(server.stop(10000));
    Stop();
    EXPECT_FALSE(SetSampleRate(44100));
    Start();
    UnLoadDriver();
}

TEST_F(PortAudioDriverTest, AlsaFilePcmReplaysKnownSamples)
{
    // ALSA's file plugin over the null device: capture reads the raw file given as infile.
    const QString raw = file("in.raw");
    QFile rawFile(raw);
    ASSERT_TRUE(rawFile.open(QIODevice::WriteOnly));
    rawFile.close();
    QFile asoundrc(file(".asoundrc"));
    ASSERT_TRUE(asoundrc.open(QIODevice::WriteOnly));
    asoundrc.write(QStringLiteral("pcm.quorvel_file {\n"
                                  "  type file\n"
                                  "  slave.pcm \"null\"\n"
                                  "  file \"/dev/null\"\n"
                                  "  infile \"%1\"\n"
                                  "  format \"raw\"\n"
                                  "}\n")
                       .arg(raw)
                       .toUtf8());
    asoundrc.close();
    qputenv("HOME", folder().toUtf8());

    ASSERT_TRUE(listed("quorvel_file"));
    ASSERT_EQ(LoadDriver("quorvel_file"), 0) << asioDriverInfo.errorMessage;
    const int inputs = asioDriverInfo.inputBuffers;
    const int type = asioDriverInfo.channelInfos[0].type;
    const int width = AsioSampleTypes::bytes(type);
    ASSERT_GT(inputs, 0);
    ASSERT_GT(width, 0);
    // A new rate reopens the stream, which then captures as before.
    ASSERT_TRUE(SetSampleRate(16000));
    EXPECT_EQ(asioDriverInfo.sampleRate, 16000.0);
    EXPECT_TRUE(CanSampleRate(16000));

    // The device takes any channel count and format, so the file is written for the ones the
    // driver chose. ALSA opened it with the stream and reads from its start at capture.
    constexpr int kFrames = 2 * 256;
    std::vector<uint8_t> interleaved;
    std::vector<uint8_t> wantFirst, wantLast;
    for (int f = 0; f < kFrames; ++f) {
        for (int c = 0; c < inputs; ++c) {
            const int32_t v = (f * 131 + c * 7) % 2000 - 1000;
            uint32_t bits = uint32_t(v) << (8 * (width - 2));
            if (type == ASIOSTFloat32LSB)
                bits = std::bit_cast<uint32_t>(float(v) / 1024.0f);
            for (int k = 0; k < width; ++k) {
                const auto byte = uint8_t(bits >> (8 * k));
                interleaved.push_back(byte);
                if (c == 0)
                    wantFirst.push_back(byte);
                if (c == inputs - 1)
                    wantLast.push_back(byte);
            }
        }
    }
    ASSERT_TRUE(rawFile.open(QIODevice::ReadWrite));
    rawFile.write(reinterpret_cast<const char*>(interleaved.data()), qint64(interleaved.size()));
    rawFile.close();

    Capture::reset(wantFirst.size());
    cbDealBuffer = &Capture::callback;
    Start();
    ASSERT_TRUE(Capture::waitFor(Capture::kKeptCalls));
    Stop();
    EXPECT_EQ(Capture::frames[0], 256);
    EXPECT_EQ(Capture::first, wantFirst);
    EXPECT_EQ(Capture::last, wantLast);
}
