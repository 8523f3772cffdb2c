/*
 * Exercises the virtual driver through the library's C interface: listing, channel layout, rate
 * settings, callback order, WAV sources per input, every sample type, bad source files, playback
 * recording, and calls made in the wrong order. Each test sets QUORVEL_VIRTUAL_ environment
 * variables, which LoadDriver reads, and then loads. The fixture clears the variables before and
 * after each test and unloads the driver. Collector gathers input bytes from the driver's thread
 * under a mutex until a wanted number of callbacks has arrived. Player writes a known ramp to the
 * outputs, and writeWave and looped build a source file and the bytes it should yield.
 */
#include "AsioSampleTypes.h"
#include "TestFifo.h"
#include "TestHome.h"
#include "TestWave.h"
#include "asiodll.h"

#include <QFile>
#include <QtEndian>

#include <array>
#include <atomic>
#include <bit>
#include <chrono>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

namespace {

constexpr const char* kVirtual = "Quorvel Virtual Driver";

using Bytes = std::vector<uint8_t>;

// Collects what the driver delivers: the half and frames of each call and the bytes of every
// input, until the wanted number of calls has arrived.
struct Collector
{
    // Guards every field below: the callback runs on the driver's thread while the test thread
    // calls count and reads the results.
    static inline std::mutex mutex;
    // The (half, frames) pair of each recorded callback, in arrival order.
    static inline std::vector<std::pair<int, int>> calls;
    // One byte vector per input, holding all recorded callbacks' bytes back to back.
    static inline std::vector<Bytes> inputs;
    // Once this many calls are recorded, further callbacks are ignored, so callbacks arriving
    // before Stop do not change the data.
    static inline std::size_t wanted = 0;

    static void reset(std::size_t calls)
    {
        std::lock_guard lock(mutex);
        // Qualified because the parameter named calls hides the member.
        Collector::calls.clear();
        inputs.clear();
        wanted = calls;
    }
    static int32_t callback(int32_t half, int32_t frames)
    {
        std::lock_guard lock(mutex);
        if (calls.size() >= wanted)
            return 0;
        calls.emplace_back(half, frames);
        // Resizing keeps the bytes already collected and sizes the list to the loaded driver's
        // input count.
        inputs.resize(std::size_t(asioDriverInfo.inputBuffers));
        for (int i = 0; i < asioDriverInfo.inputBuffers; ++i) {
            const auto* data =
                static_cast<const uint8_t*>(asioDriverInfo.bufferInfos[i].buffers[half]);
            // Bytes per input follow that channel's type. Example: 64 frames of a 2-byte type give
            // 128 bytes.
            const int bytes = frames * AsioSampleTypes::bytes(asioDriverInfo.channelInfos[i].type);
            inputs[std::size_t(i)].insert(inputs[std::size_t(i)].end(), data, data + bytes);
        }
        return 0;
    }
    static std::size_t count()
    {
        std::lock_guard lock(mutex);
        return calls.size();
    }
    // Waits for the wanted calls; false after 20 s (a bound, not a speed check).
    static bool waitForAll()
    {
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        // Polls every 2 ms; count takes the lock each time.
        while (count() < wanted) {
            if (std::chrono::steady_clock::now() > limit)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return true;
    }
};

// Writes a WAV whose samples are given as integers of the file's width (float: bit patterns).
void writeWave(const QString& path, int channels, int bits, bool isFloat,
               const std::vector<int32_t>& interleaved)
{
    QByteArray data;
    for (int32_t s : interleaved) {
        // Each sample keeps its low bits / 8 bytes, least significant first, so -1 at 24 bits is
        // written as three 0xff bytes.
        for (int i = 0; i < bits / 8; ++i)
            data.append(char(uint32_t(s) >> (8 * i)));
    }
    // Format tag 3 marks float samples and 1 marks integer PCM; the rate is always 48000.
    const QByteArray fmt = TestWave::fmtBody(isFloat ? 3 : 1, channels, 48000, bits);
    // A failed ASSERT here returns only from this helper, not from the calling test.
    ASSERT_TRUE(TestWave::write(path, TestWave::file(fmt, data)));
}

// The little-endian bytes of one channel of interleaved samples, repeated to fill `bytes`.
Bytes looped(const std::vector<int32_t>& interleaved, int channels, int channel, int width,
             std::size_t bytes)
{
    Bytes one;
    // Takes every channels-th sample starting at channel. Example: channels 2 and channel 1 pick
    // samples 1, 3, 5 and so on.
    for (std::size_t i = std::size_t(channel); i < interleaved.size(); i += std::size_t(channels)) {
        for (int k = 0; k < width; ++k)
            one.push_back(uint8_t(uint32_t(interleaved[i]) >> (8 * k)));
    }
    Bytes out;
    // The one-pass pattern is repeated and then cut to bytes, which matches a source that wraps
    // around at its end.
    while (out.size() < bytes)
        out.insert(out.end(), one.begin(), one.end());
    out.resize(bytes);
    return out;
}

// A host that plays a ramp on output 0 and its negation on output 1 for its first three halves,
// then writes nothing.
struct Player
{
    // Only the first kPlayed callbacks write; later ones leave the outputs as the driver gave
    // them.
    static constexpr int kPlayed = 3;
    static inline std::atomic<int> calls{0};

    static int32_t callback(int32_t half, int32_t frames)
    {
        // calls is read once, so the ramp and the increment use the same value.
        const int call = calls;
        if (call < kPlayed) {
            // bufferInfos holds inputs first and then outputs, so this walks all entries and skips
            // the inputs.
            for (int i = 0; i < asioDriverInfo.inputBuffers + asioDriverInfo.outputBuffers; ++i) {
                const AsioBufferEntry& entry = asioDriverInfo.bufferInfos[i];
                if (entry.isInput)
                    continue;
                // Writes int32_t directly, which fits the default Int32LSB type; tests using
                // Player do not set TYPE.
                auto* out = static_cast<int32_t*>(entry.buffers[half]);
                for (int f = 0; f < frames; ++f)
                    out[f] = ramp(call * frames + f, entry.channelNum);
            }
        }
        calls = call + 1;
        return 0;
    }
    // Example: frame 5 gives 5000 on channel 0 and -5000 on channel 1.
    static int32_t ramp(int frame, int channel) { return (channel == 0 ? 1 : -1) * frame * 1000; }
};

} // namespace

class VirtualDriverTest : public TempFolderTest
{
protected:
    void SetUp() override { clearEnvironment(); }
    void TearDown() override
    {
        UnLoadDriver();
        cbDealBuffer = nullptr;
        clearEnvironment();
    }
    static void clearEnvironment()
    {
        // Covers every variable the tests set, so no setting leaks into the next test or case.
        for (const char* name : {"DRIVER", "INPUTS", "TYPE", "RATES", "FRAMES", "SOURCE", "SOURCE1",
                                 "SOURCE2", "SOURCE3", "SOURCE4", "PLAYBACK"})
            qunsetenv((QByteArray("QUORVEL_VIRTUAL_") + name).constData());
    }
    static void set(const char* name, const QString& value)
    {
        qputenv((QByteArray("QUORVEL_VIRTUAL_") + name).constData(), value.toUtf8());
    }
    static std::vector<std::string> driverNames(int max)
    {
        // 33 bytes per name: 32 name bytes plus the terminator.
        std::vector<std::array<char, 33>> storage(static_cast<std::size_t>(max));
        std::vector<char*> names;
        for (auto& s : storage)
            names.push_back(s.data());
        const int count = GetDriverNames(names.data(), max);
        // Only the first count entries were filled by GetDriverNames.
        return {names.begin(), names.begin() + count};
    }
    // This ASSERT returns from the helper only, so the calling test goes on after a failed load.
    static void loadVirtual() { ASSERT_EQ(LoadDriver(kVirtual), 0) << asioDriverInfo.errorMessage; }
    // Starts, waits for `calls` callbacks and stops.
    static void capture(std::size_t calls)
    {
        Collector::reset(calls);
        cbDealBuffer = &Collector::callback;
        Start();
        // Stop runs only if the wanted calls arrived; otherwise TearDown's UnLoadDriver ends the
        // run.
        ASSERT_TRUE(Collector::waitForAll());
        Stop();
    }
};

TEST_F(VirtualDriverTest, ListedLastOrHidden)
{
    const auto names = driverNames(10);
    ASSERT_FALSE(names.empty());
    // The virtual driver is listed after every other device.
    EXPECT_EQ(names.back(), kVirtual);
    // With room for only one name, the one returned is still the virtual driver.
    EXPECT_EQ(driverNames(1), std::vector<std::string>{kVirtual});

    set("DRIVER", "0");
    // DRIVER=0 removes it from the list and makes loading it fail.
    EXPECT_EQ(std::ranges::count(driverNames(10), std::string(kVirtual)), 0);
    EXPECT_NE(LoadDriver(kVirtual), 0);
}

TEST_F(VirtualDriverTest, LoadDescribesInputsThenOutputs)
{
    const struct
    {
        const char* inputs;
        const char* frames;
        int wantInputs;
        int wantFrames;
    } cases[] = {{nullptr, nullptr, 4, 256},
                 {"6", "128", 6, 128},
                 {"0", "junk", 4, 256},
                 {"62", "16", 62, 16},
                 {"63", "16385", 4, 256}};
    // Out-of-range or unreadable values fall back independently: "0" inputs and "junk" frames give
    // 4 and 256, 62 and 16 are taken, and 63 and 16385 are refused.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.inputs ? c.inputs : "defaults");
        clearEnvironment();
        if (c.inputs)
            set("INPUTS", c.inputs);
        if (c.frames)
            set("FRAMES", c.frames);
        loadVirtual();
        const AsioDriverInfo& info = asioDriverInfo;
        EXPECT_STREQ(info.name, kVirtual);
        EXPECT_EQ(info.inputChannels, c.wantInputs);
        EXPECT_EQ(info.outputChannels, 2);
        EXPECT_EQ(info.inputBuffers, c.wantInputs);
        EXPECT_EQ(info.outputBuffers, 2);
        EXPECT_EQ(info.bufferPreferredSize, c.wantFrames);
        EXPECT_EQ(info.sampleRate, 48000.0);
        std::vector<void*> halves;
        // Entries 0 to wantInputs - 1 are inputs numbered from 0; the two outputs follow, numbered
        // 0 and 1.
        for (int e = 0; e < c.wantInputs + 2; ++e) {
            const bool input = e < c.wantInputs;
            EXPECT_EQ(info.bufferInfos[e].isInput != 0, input) << e;
            EXPECT_EQ(info.bufferInfos[e].channelNum, input ? e : e - c.wantInputs) << e;
            EXPECT_EQ(info.channelInfos[e].type, ASIOSTInt32LSB) << e;
            halves.push_back(info.bufferInfos[e].buffers[0]);
            halves.push_back(info.bufferInfos[e].buffers[1]);
        }
        // After sorting, equal neighbours would mean two halves share a pointer, so none found
        // means all halves are distinct.
        std::ranges::sort(halves);
        EXPECT_EQ(std::ranges::adjacent_find(halves), halves.end()) << "halves must not overlap";
        EXPECT_NE(halves.front(), nullptr);
    }
}

TEST_F(VirtualDriverTest, RatesComeFromTheSetting)
{
    loadVirtual();
    // With no RATES set, the driver accepts this default list and not 22050.
    for (double rate : {8000.0, 16000.0, 32000.0, 44100.0, 48000.0, 96000.0})
        EXPECT_TRUE(CanSampleRate(rate)) << rate;
    EXPECT_FALSE(CanSampleRate(22050));

    set("RATES", "16000, 44100,bogus");
    loadVirtual();
    EXPECT_EQ(asioDriverInfo.sampleRate, 16000.0) << "without 48000 the first listed rate";
    EXPECT_FALSE(CanSampleRate(48000));
    // An unlisted rate is refused and the current rate stays at 16000.
    EXPECT_FALSE(SetSampleRate(48000));
    EXPECT_EQ(asioDriverInfo.sampleRate, 16000.0);
    EXPECT_TRUE(SetSampleRate(44100));
    EXPECT_EQ(asioDriverInfo.sampleRate, 44100.0);
}

TEST_F(VirtualDriverTest, StartDeliversAlternatingHalvesUntilStop)
{
    set("FRAMES", "64");
    loadVirtual();
    capture(12);
    const auto calls = Collector::calls;
    ASSERT_EQ(calls.size(), 12u);
    for (std::size_t i = 0; i < calls.size(); ++i) {
        // Halves alternate 0, 1, 0, … starting with 0.
        EXPECT_EQ(calls[i].first, int(i % 2)) << i;
        EXPECT_EQ(calls[i].second, 64) << i;
    }
    const int64_t position = asioDriverInfo.samplePosition;
    // At least, because the driver may run further callbacks, which Collector ignores, before Stop
    // returns.
    EXPECT_GE(position, 12 * 64);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(asioDriverInfo.samplePosition, position) << "nothing runs after Stop";

    // Every start begins with half 0 and the signal from its beginning.
    const Bytes first = Collector::inputs[0];
    capture(12);
    EXPECT_EQ(Collector::calls.front().first, 0);
    // Identical bytes show that the signal starts again from its beginning on each Start.
    EXPECT_EQ(Collector::inputs[0], first);
    EXPECT_NE(Collector::inputs[0], Collector::inputs[1]) << "inputs differ";
}

TEST_F(VirtualDriverTest, SourceSamplesArriveUnchanged)
{
    const struct
    {
        int bits;
        bool isFloat;
        const char* type;
        std::vector<int32_t> extremes;
    } cases[] = {
        {16, false, "ASIOSTInt16LSB", {-32768, 32767, 0, -1}},
        {24, false, "Int24LSB", {-8388608, 8388607, 0, -1}},
        {32, false, "18", {INT32_MIN, INT32_MAX, 0, -1}},
        {32,
         true,
         "Float32LSB",
         {std::bit_cast<int32_t>(-1.0f), std::bit_cast<int32_t>(1.0f),
          std::bit_cast<int32_t>(1e-9f), std::bit_cast<int32_t>(-0.123456789f)}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        clearEnvironment();
        // 2 channels of 100 frames: 64-frame halves wrap around the loop point.
        std::vector<int32_t> samples = c.extremes;
        // Fills up to 200 values, which is 100 frames of 2 channels.
        for (int i = int(samples.size()); i < 200; ++i) {
            // Values fall in -10000..9999. Integers are shifted up to the case's width; floats are
            // divided by 16384.
            const int32_t v = (i * 7919) % 20000 - 10000;
            samples.push_back(c.isFloat ? std::bit_cast<int32_t>(float(v) / 16384.0f)
                                        : int32_t(uint32_t(v) << (c.bits - 16)));
        }
        const QString path = file("source.wav");
        writeWave(path, 2, c.bits, c.isFloat, samples);
        set("SOURCE", path);
        set("INPUTS", "3");
        set("TYPE", c.type);
        set("FRAMES", "64");
        loadVirtual();
        capture(4);
        // Four callbacks of 64 frames give 256 frames, more than the 100 in the file, so the
        // source wraps twice.
        const std::size_t bytes = 4 * 64 * std::size_t(c.bits / 8);
        EXPECT_EQ(Collector::inputs[0], looped(samples, 2, 0, c.bits / 8, bytes));
        EXPECT_EQ(Collector::inputs[1], looped(samples, 2, 1, c.bits / 8, bytes));
        // With 3 inputs and 2 source channels, input 2 takes channel 0 again.
        EXPECT_EQ(Collector::inputs[2], looped(samples, 2, 0, c.bits / 8, bytes))
            << "more inputs than channels: the channels repeat";
    }
}

TEST_F(VirtualDriverTest, PerInputSourcesReplaceTheSharedOne)
{
    std::vector<int32_t> shared, own;
    for (int i = 0; i < 64; ++i) {
        // Shared holds stereo frames (i, -i) and own holds mono 1000 + i, exactly 64 frames each,
        // which is one half.
        shared.insert(shared.end(), {i, -i});
        own.push_back(1000 + i);
    }
    writeWave(file("shared.wav"), 2, 16, false, shared);
    writeWave(file("own.wav"), 1, 16, false, own);
    set("TYPE", "Int16LSB");
    set("FRAMES", "64");
    set("INPUTS", "3");
    set("SOURCE", file("shared.wav"));
    set("SOURCE2", file("own.wav"));
    loadVirtual();
    capture(1);
    // 128 bytes is 64 frames of 2-byte samples.
    EXPECT_EQ(Collector::inputs[0], looped(shared, 2, 0, 2, 128));
    EXPECT_EQ(Collector::inputs[1], looped(own, 1, 0, 2, 128));
    // The third input reuses the shared file's channel 0, as channels repeat when there are more
    // inputs than channels.
    EXPECT_EQ(Collector::inputs[2], looped(shared, 2, 0, 2, 128));

    // Without a shared WAV the other inputs keep the generated signal.
    clearEnvironment();
    set("TYPE", "Int16LSB");
    set("FRAMES", "64");
    set("INPUTS", "2");
    set("SOURCE2", file("own.wav"));
    loadVirtual();
    capture(1);
    EXPECT_EQ(Collector::inputs[1], looped(own, 1, 0, 2, 128));
    // Without SOURCE, input 0 carries the generated signal: it is not all zeros and differs from
    // the WAV input.
    EXPECT_NE(Collector::inputs[0], Bytes(128, 0));
    EXPECT_NE(Collector::inputs[0], Collector::inputs[1]);
}

TEST_F(VirtualDriverTest, EverySampleTypeCarriesTheSource)
{
    // Source samples 0x1234 and -2 of a 16-bit WAV, as each type's first bytes.
    auto floatBytes = [](double v, bool big, bool wide) {
        Bytes b;
        const uint64_t bits = wide ? std::bit_cast<uint64_t>(v) : std::bit_cast<uint32_t>(float(v));
        const int n = wide ? 8 : 4;
        for (int i = 0; i < n; ++i)
            b.push_back(uint8_t(bits >> (8 * (big ? n - 1 - i : i))));
        return b;
    };
    // The first source sample scaled by 32768, the value the float types are expected to carry.
    const double first = 0x1234 / 32768.0;
    const struct
    {
        const char* type;
        Bytes start;
    } cases[] = {
        {"Int16LSB", {0x34, 0x12, 0xfe, 0xff}},
        {"Int16MSB", {0x12, 0x34, 0xff, 0xfe}},
        {"Int24LSB", {0x00, 0x34, 0x12, 0x00, 0xfe, 0xff}},
        {"Int24MSB", {0x12, 0x34, 0x00, 0xff, 0xfe, 0x00}},
        {"Int32LSB", {0x00, 0x00, 0x34, 0x12, 0x00, 0x00, 0xfe, 0xff}},
        {"Int32MSB", {0x12, 0x34, 0x00, 0x00, 0xff, 0xfe, 0x00, 0x00}},
        {"Int32LSB16", {0x34, 0x12, 0x00, 0x00, 0xfe, 0xff, 0xff, 0xff}},
        {"Int32LSB18", {0xd0, 0x48, 0x00, 0x00, 0xf8, 0xff, 0xff, 0xff}},
        {"Int32LSB20", {0x40, 0x23, 0x01, 0x00, 0xe0, 0xff, 0xff, 0xff}},
        {"Int32LSB24", {0x00, 0x34, 0x12, 0x00, 0x00, 0xfe, 0xff, 0xff}},
        {"Int32MSB16", {0x00, 0x00, 0x12, 0x34, 0xff, 0xff, 0xff, 0xfe}},
        {"Int32MSB18", {0x00, 0x00, 0x48, 0xd0, 0xff, 0xff, 0xff, 0xf8}},
        {"Int32MSB20", {0x00, 0x01, 0x23, 0x40, 0xff, 0xff, 0xff, 0xe0}},
        {"Int32MSB24", {0x00, 0x12, 0x34, 0x00, 0xff, 0xff, 0xfe, 0x00}},
        {"Float32LSB", floatBytes(first, false, false)},
        {"Float32MSB", floatBytes(first, true, false)},
        {"Float64LSB", floatBytes(first, false, true)},
        {"Float64MSB", floatBytes(first, true, true)},
        {"DSDInt8LSB1", {0x69, 0x69}},
        {"DSDInt8MSB1", {0x69, 0x69}},
        {"DSDInt8NER8", {0x69, 0x69}},
        {"ASIOSTLastEntry", {}},
    };
    writeWave(file("source.wav"), 1, 16, false, {0x1234, -2});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        clearEnvironment();
        set("SOURCE", file("source.wav"));
        set("INPUTS", "1");
        set("FRAMES", "16");
        set("TYPE", c.type);
        loadVirtual();
        // fromText must read the type text the same way the TYPE setting is read.
        EXPECT_EQ(asioDriverInfo.channelInfos[0].type, AsioSampleTypes::fromText(c.type));
        capture(1);
        // Even the last case, whose expected bytes are empty, must still produce 16-frame
        // callbacks.
        EXPECT_EQ(Collector::calls.front().second, 16) << "callbacks come for every type";
        const Bytes& got = Collector::inputs[0];
        ASSERT_GE(got.size(), c.start.size());
        // Only the leading bytes, which cover both source samples, are compared.
        EXPECT_EQ(Bytes(got.begin(), got.begin() + std::ptrdiff_t(c.start.size())), c.start);
    }
}

TEST_F(VirtualDriverTest, SourceThatIsNoRegularFileFailsTheLoad)
{
    // A folder once threw out of LoadDriver, /dev/zero was read without end and a FIFO blocked.
    const TestFifo fifo(file("fifo.wav"));
    ASSERT_TRUE(fifo.made());
    // Sparse: larger than the cap without using the space.
    QFile large(file("large.wav"));
    ASSERT_TRUE(large.open(QIODevice::WriteOnly));
    // One byte over 1 GiB, set by resizing so the file stays sparse.
    ASSERT_TRUE(large.resize((qint64(1) << 30) + 1));
    large.close();
    const struct
    {
        const char* variable;
        QString path;
        const char* reason;
    } cases[] = {
        {"SOURCE", folder(), "not a regular file"},
        {"SOURCE", "/dev/zero", "not a regular file"},
        {"SOURCE2", file("fifo.wav"), "not a regular file"},
        {"SOURCE", file("large.wav"), "larger than 1 GiB"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        clearEnvironment();
        set(c.variable, c.path);
        EXPECT_NE(LoadDriver(kVirtual), 0);
        const std::string message = asioDriverInfo.errorMessage;
        EXPECT_NE(message.find(c.reason), std::string::npos) << message;
        // A failed load leaves no buffers behind.
        EXPECT_EQ(asioDriverInfo.inputBuffers, 0);
    }
}

TEST_F(VirtualDriverTest, PlaybackFileHoldsExactlyWhatTheHostPlayed)
{
    const QString path = file("played.wav");
    set("PLAYBACK", path);
    set("FRAMES", "32");
    set("RATES", "16000");
    loadVirtual();
    Player::calls = 0;
    cbDealBuffer = &Player::callback;
    Start();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // Waits for twice kPlayed halves so that silent halves follow the played ones.
    while (Player::calls < 2 * Player::kPlayed && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    Stop();
    const int halves = Player::calls;
    ASSERT_GE(halves, 2 * Player::kPlayed);
    EXPECT_STREQ(asioDriverInfo.errorMessage, "");

    QFile played(path);
    ASSERT_TRUE(played.open(QIODevice::ReadOnly));
    const QByteArray bytes = played.readAll();
    const auto u16 = [&](int at) { return qFromLittleEndian<uint16_t>(bytes.constData() + at); };
    const auto u32 = [&](int at) { return qFromLittleEndian<uint32_t>(bytes.constData() + at); };
    // A 44-byte header plus halves × 32 frames × 2 channels × 4 bytes. Example: 6 halves give 44 +
    // 1536 = 1580 bytes.
    ASSERT_EQ(bytes.size(), 44 + halves * 32 * 2 * 4);
    EXPECT_EQ(bytes.left(4), "RIFF");
    // The RIFF size counts everything after its first 8 bytes, and the data size counts everything
    // after the 44-byte header.
    EXPECT_EQ(u32(4), uint32_t(bytes.size() - 8));
    EXPECT_EQ(u16(20), 1); // integer PCM
    EXPECT_EQ(u16(22), 2); // both outputs
    EXPECT_EQ(u32(24), 16000u);
    EXPECT_EQ(u16(34), 32); // Int32LSB
    EXPECT_EQ(u32(40), uint32_t(bytes.size() - 44));
    for (int frame = 0; frame < halves * 32; ++frame) {
        for (int channel = 0; channel < 2; ++channel) {
            // The first kPlayed × 32 frames hold the ramp and every later frame is zero, so the
            // file holds only what the host wrote.
            const int32_t expected =
                frame < Player::kPlayed * 32 ? Player::ramp(frame, channel) : 0;
            ASSERT_EQ(
                qFromLittleEndian<int32_t>(bytes.constData() + 44 + (frame * 2 + channel) * 4),
                expected)
                << "frame " << frame << " channel " << channel;
        }
    }

    // A file that cannot be made is told, and the driver still runs.
    set("PLAYBACK", file("no/such/folder/played.wav"));
    // The new PLAYBACK value is read when the driver loads again.
    UnLoadDriver();
    loadVirtual();
    Start();
    // Loading succeeds; the failure to create the file is reported once Start runs.
    EXPECT_NE(std::string(asioDriverInfo.errorMessage).find("cannot create"), std::string::npos)
        << asioDriverInfo.errorMessage;
    Stop();
}

TEST_F(VirtualDriverTest, WrongOrderNeverCrashes)
{
    // With no driver loaded, Start, Stop and repeated UnLoadDriver calls do nothing.
    Start();
    Stop();
    UnLoadDriver();
    UnLoadDriver();
    EXPECT_FALSE(CanSampleRate(48000));
    EXPECT_FALSE(SetSampleRate(48000));
    // A null array gives 0 names.
    EXPECT_EQ(GetDriverNames(nullptr, 10), 0);
    EXPECT_NE(LoadDriver(nullptr), 0);
    EXPECT_NE(LoadDriver("No Such Driver"), 0);
    EXPECT_EQ(asioDriverInfo.inputBuffers, 0);
    // A failed load leaves a non-empty message.
    EXPECT_STRNE(asioDriverInfo.errorMessage, "");

    set("SOURCE", file("missing.wav"));
    EXPECT_NE(LoadDriver(kVirtual), 0);
    // A missing source fails the load, and the message names the file.
    EXPECT_NE(std::string(asioDriverInfo.errorMessage).find("missing.wav"), std::string::npos);
    clearEnvironment();
    QFile junk(file("junk.wav"));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    // 16 bytes with the RIFF, WAVE and data tags but no format chunk or samples; the load must
    // fail.
    junk.write("RIFF\x04\x00\x00\x00WAVEdata", 16);
    junk.close();
    set("SOURCE", file("junk.wav"));
    EXPECT_NE(LoadDriver(kVirtual), 0);
    clearEnvironment();

    // Running: a second Start, a rate change, a reload and an unload all stop cleanly.
    set("FRAMES", "16");
    loadVirtual();
    // A wanted count this large keeps Collector recording for the whole sequence.
    Collector::reset(1000000);
    cbDealBuffer = &Collector::callback;
    Start();
    Start();
    EXPECT_FALSE(SetSampleRate(44100)) << "no rate change while running";
    // Setting the current rate while running is accepted.
    EXPECT_TRUE(SetSampleRate(48000));
    // Reloading while running stops the old run first.
    loadVirtual();
    Start();
    UnLoadDriver();
    // UnLoadDriver while running stops callbacks, so the count stays the same 10 ms later.
    const std::size_t after = Collector::count();
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(Collector::count(), after);
    // Stop and UnLoadDriver after an unload are harmless.
    Stop();
    UnLoadDriver();
}
