/*
 * Drives DriverStartup against the scripted FakeAsio driver list and checks what one run leaves in
 * RecordConfig, CaptureState and the queued RecordingPrompts. Each test builds a Startup, which
 * resets FakeAsio with its drivers before anything else so that the recorded calls start empty,
 * then adjusts the config and calls run. Assertions read FakeAsio::calls() for the loads, rate
 * settings and unloads the startup made, and read the global asioDriverInfo for which driver ended
 * up loaded. Tables of rows cover the sample-rate fallback and the wave-format and channel-count
 * checks.
 */
#include "CaptureState.h"
#include "DriverStartup.h"
#include "FakeAsio.h"
#include "RecordConfig.h"
#include "RecordingPrompts.h"
#include "asiodll.h"

#include <gtest/gtest.h>

namespace {

// A non-empty lock password; the tests only need it to be set, since an empty QString is used for
// unlocked.
const QString kLocked = QStringLiteral("0123456789ABCDEF0123456789ABCDEF");

struct Startup
{
    RecordConfig config;
    CaptureState state;
    RecordingPrompts prompts;

    // Order matters: FakeAsio is reset first so that installedDrivers reads this test's list, and
    // the driver name starts as that of a default-constructed FakeAsio::Driver until a test sets
    // one.
    explicit Startup(std::vector<FakeAsio::Driver> drivers)
    {
        FakeAsio::reset(std::move(drivers));
        state.driverNames = DriverStartup::installedDrivers();
        config.ASIODriverName = QString::fromStdString(FakeAsio::Driver{}.name);
    }
    // Builds a new DriverStartup for each call over the same config and state, so a second run
    // sees what the first one loaded.
    void run() { DriverStartup(config, state, prompts).run(); }
};

FakeAsio::Driver driver(const char* name)
{
    FakeAsio::Driver d;
    d.name = name;
    return d;
}

} // namespace

TEST(DriverStartup, RateFallback)
{
    struct Row
    {
        int configured;
        std::vector<int> supported;
        std::vector<int> refused;
        std::vector<double> setCalls;
        int result;
        QString message;
    };
    const QString noRate = "Sample rate: %1 is not supported by the driver! No supported rate is "
                           "found![不支持的采样率]";
    const QString use =
        "Sample rate: %1 is not supported by the driver use %2 instead.[不支持的采样"
        "率，将用新采样率替换]";
    // Each row holds the configured rate, the driver's rates, those SetSampleRate refuses, the
    // rates it was asked to set, the rate left in the config and the prompt. A supported
    // configured rate is set once. Otherwise the supported rates below it are tried from the
    // highest down until one is accepted: for 96000 with {44100, 48000, 8000} and 48000 and 44100
    // refused, the calls are 48000, 44100, 8000 and 8000 is kept. Higher rates are never tried
    // (22050 with {16000, 96000} gives 16000), and when none is accepted the configured rate stays
    // and the noRate prompt is shown.
    const Row rows[] = {
        {48000, {8000, 48000}, {}, {48000}, 48000, {}},
        {96000, {8000, 16000, 32000, 44100, 48000}, {}, {48000}, 48000, use.arg(96000).arg(48000)},
        {96000, {8000, 16000}, {}, {16000}, 16000, use.arg(96000).arg(16000)},
        {96000,
         {44100, 48000, 8000},
         {48000, 44100},
         {48000, 44100, 8000},
         8000,
         use.arg(96000).arg(8000)},
        {22050, {16000, 96000}, {}, {16000}, 16000, use.arg(22050).arg(16000)},
        {44100, {96000}, {}, {}, 44100, noRate.arg(44100)},
        {16000, {8000}, {8000}, {8000}, 16000, noRate.arg(16000)},
        {96000,
         {8000, 16000, 32000, 44100, 48000},
         {8000, 16000, 32000, 44100, 48000},
         {48000, 44100, 32000, 16000, 8000},
         96000,
         noRate.arg(96000)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.configured);
        FakeAsio::Driver d = driver("Dev");
        d.rates = row.supported;
        d.refusedRates = row.refused;
        Startup s({d});
        s.config.ASIODriverName = "Dev";
        s.config.sampleRate = row.configured;
        s.run();
        EXPECT_TRUE(s.state.driverLoaded);
        EXPECT_EQ(FakeAsio::calls().setRates, row.setCalls);
        EXPECT_EQ(s.config.sampleRate, row.result);
        EXPECT_EQ(s.prompts.texts(),
                  row.message.isEmpty() ? QStringList() : QStringList{row.message});
        // The supported flag follows the driver's rate list only, so a refused rate such as 8000
        // in the seventh row still shows as supported.
        for (const SampleRateEntry& e : s.state.rates)
            EXPECT_EQ(e.supported,
                      std::count(row.supported.begin(), row.supported.end(), e.rate) > 0);
    }
}

TEST(DriverStartup, LoadFallsBackToFirstInstalledDriver)
{
    FakeAsio::Driver broken = driver("Broken");
    // Listed by GetDriverNames, but LoadDriver fails for it.
    broken.loadable = false;
    {
        // An uninstalled name is tried once, then the first installed driver is loaded and its
        // name is written back to the config, with no prompt.
        Startup s({driver("First"), broken});
        s.config.ASIODriverName = "Not installed";
        s.run();
        EXPECT_TRUE(s.state.driverLoaded);
        EXPECT_EQ(s.config.ASIODriverName, "First");
        EXPECT_EQ(FakeAsio::calls().loads, (std::vector<std::string>{"Not installed", "First"}));
        EXPECT_TRUE(s.prompts.texts().isEmpty());
    }
    {
        Startup s({driver("First"), broken});
        s.config.ASIODriverName = "Broken"; // installed: the name stays
        s.run();
        EXPECT_TRUE(s.state.driverLoaded);
        EXPECT_EQ(s.config.ASIODriverName, "Broken");
        // asioDriverInfo shows that the driver actually loaded is the first one, while the config
        // keeps the installed name.
        EXPECT_EQ(QString(asioDriverInfo.name), "First");
    }
    {
        FakeAsio::Driver alsoBroken = driver("Other");
        alsoBroken.loadable = false;
        Startup s({alsoBroken, broken});
        s.config.ASIODriverName = "Broken";
        s.config.SSB = "24";
        s.config.SNB = "3, signed";
        s.config.NCH = "4";
        // Kept so the checks below can show that a failed load leaves SSB, SNB, QNT, SBF and NCH
        // as configured.
        const RecordConfig configured = s.config;
        s.run();
        // With no loadable driver the startup unloads once, prompts once, marks the format
        // unsupported and disables every channel.
        EXPECT_FALSE(s.state.driverLoaded);
        EXPECT_EQ(s.prompts.texts(), QStringList{"No ASIO capable driver load!"});
        EXPECT_EQ(FakeAsio::calls().unloads, 1);
        // A missing driver changes the driver view only; a later save keeps the format.
        EXPECT_EQ(s.state.formatCode, F_UNSUPPORT);
        for (const CaptureChannel& c : s.state.channels)
            EXPECT_FALSE(c.enabled);
        EXPECT_EQ(s.config.SSB, configured.SSB);
        EXPECT_EQ(s.config.SNB, configured.SNB);
        EXPECT_EQ(s.config.QNT, configured.QNT);
        EXPECT_EQ(s.config.SBF, configured.SBF);
        EXPECT_EQ(s.config.NCH, configured.NCH);
    }
    {
        // With no drivers at all and a lock password set, the missing-driver prompt comes first
        // and the lock prompt second.
        Startup s({});
        s.config.lockPassword = kLocked;
        s.run();
        EXPECT_EQ(s.prompts.texts(),
                  (QStringList{"No ASIO capable driver load!",
                               "Settings locked is not supported by driver[驱动不支持设置锁定]"}));
    }
}

TEST(DriverStartup, SameDriverOnlyRefreshesAndChecks)
{
    Startup s({driver("Dev")});
    s.config.ASIODriverName = "Dev";
    s.run();
    ASSERT_TRUE(s.state.driverLoaded);
    // The first run loaded Dev and set 48000 once; the second, with the same driver name, neither
    // reloads nor applies the new 96000.
    s.config.sampleRate = 96000;
    s.run();
    EXPECT_EQ(FakeAsio::calls().loads.size(), 1u);
    EXPECT_EQ(FakeAsio::calls().setRates, std::vector<double>{48000});

    // A different, uninstalled name unloads the current driver and falls back to loading the first
    // installed one, Dev, again.
    s.config.ASIODriverName = "Other";
    s.run();
    EXPECT_EQ(FakeAsio::calls().unloads, 1);
    EXPECT_EQ(FakeAsio::calls().loads.back(), "Dev");
}

TEST(DriverStartup, FormatCheck)
{
    struct Row
    {
        int inputs;
        QString nch;
        bool locked;
        QString SSB, SBF, SNB;
        QString nchAfter;
        bool loaded;
        int code;
        QString message;
    };
    const QString nchLocked =
        "NCH(Channel number) is locked and not supported by driver[通道号已经被锁定]";
    const QString unsupported = "Wave format not supported.[语音文件格式不支持]";
    // Unlocked, an NCH of 0, a non-number or one above the input count is rewritten: 4 inputs give
    // 4, 2 give 2, and 8 inputs still give 4. Locked, NCH is kept when the driver has enough
    // inputs (3 of 4); otherwise, as with 0, the load fails with nchLocked. An unsupported
    // SSB/SBF/SNB combination, including a capitalised "Signed", fails with the format prompt.
    const Row rows[] = {
        {4, "0", false, "16", "lohi", "2, signed", "4", true, F_PCMSINT16L, {}},
        {2, "0", false, "16", "lohi", "2, signed", "2", true, F_PCMSINT16L, {}},
        {8, "0", false, "24", "lohi", "3, signed", "4", true, F_PCMSINT24L, {}},
        {4, "6", false, "32", "lohi", "4, signed", "4", true, F_PCMSINT32L, {}},
        {4, "x", false, "32", "lohi", "4, float", "4", true, F_PCMSFLT32L, {}},
        {4, "3", true, "16", "lohi", "2, signed", "3", true, F_PCMSINT16L, {}},
        {4, "0", true, "16", "lohi", "2, signed", "0", false, F_UNSUPPORT, nchLocked},
        {2, "4", true, "16", "lohi", "2, signed", "4", false, F_UNSUPPORT, nchLocked},
        {4, "4", false, "24", "hilo", "3, signed", "4", false, F_UNSUPPORT, unsupported},
        {4, "4", false, "16", "lohi", "2, Signed", "4", false, F_UNSUPPORT, unsupported},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.inputs << " inputs, NCH " << row.nch.toStdString()
                                        << ", SSB " << row.SSB.toStdString());
        FakeAsio::Driver d = driver("Dev");
        d.inputs = row.inputs;
        Startup s({d});
        s.config.ASIODriverName = "Dev";
        s.config.NCH = row.nch;
        s.config.lockPassword = row.locked ? kLocked : QString();
        s.config.SSB = row.SSB;
        s.config.SBF = row.SBF;
        s.config.SNB = row.SNB;
        s.run();
        EXPECT_EQ(s.config.NCH, row.nchAfter);
        EXPECT_EQ(s.state.driverLoaded, row.loaded);
        // A failed check unloads the driver exactly once, and a successful one never unloads it.
        EXPECT_EQ(FakeAsio::calls().unloads, row.loaded ? 0 : 1);
        if (row.loaded) {
            EXPECT_EQ(s.state.formatCode, row.code);
        }
        EXPECT_EQ(s.prompts.texts(),
                  row.message.isEmpty() ? QStringList() : QStringList{row.message});
        // A failed check leaves every channel disabled.
        for (const CaptureChannel& c : s.state.channels)
            EXPECT_TRUE(row.loaded || !c.enabled);
    }
}

TEST(DriverStartup, InputListAndRefusedChannelInput)
{
    FakeAsio::Driver d = driver("Dev");
    d.inputs = 3;
    {
        Startup s({d});
        s.config.ASIODriverName = "Dev";
        // channelIndex holds a 0-based input for each channel; with only three inputs the fourth
        // channel is unavailable whatever it asks for.
        s.config.channelIndex = {2, 0, 1, 3};
        s.run();
        const InputList& in = s.state.inputs;
        // Items name the inputs 1-based, I:1 to I:3, while inputMap and selected stay 0-based.
        // entryOf gives the list entry of a channel's input, or -1 for an unavailable channel.
        EXPECT_EQ(in.items(), (QStringList{"I:1", "I:2", "I:3"}));
        EXPECT_EQ(in.inputMap(), (std::vector<int>{0, 1, 2}));
        EXPECT_EQ(in.channel(0).selected, 2);
        EXPECT_EQ(in.channel(1).selected, 0);
        EXPECT_EQ(in.entryOf(2), 1);
        EXPECT_FALSE(in.channel(3).available); // three inputs: three channels
        EXPECT_EQ(in.entryOf(3), -1);
        EXPECT_TRUE(s.state.channels[2].enabled);
        EXPECT_FALSE(s.state.channels[3].enabled);
        EXPECT_TRUE(s.prompts.texts().isEmpty());
    }
    {
        Startup s({d});
        s.config.ASIODriverName = "Dev";
        // Inputs 3 and -1 fall outside 0..2, so channels 2 and 3 are disabled with one prompt
        // each, numbered 1-based with the input shown as I:4 and I:0. The fourth channel, beyond
        // the three inputs, gets no prompt, and the driver stays loaded.
        s.config.channelIndex = {0, 3, -1, 0};
        s.run();
        EXPECT_TRUE(s.state.driverLoaded);
        EXPECT_TRUE(s.state.channels[0].enabled);
        EXPECT_FALSE(s.state.channels[1].enabled);
        EXPECT_FALSE(s.state.channels[2].enabled);
        EXPECT_EQ(s.state.inputs.entryOf(1), -1);
        EXPECT_EQ(s.prompts.texts(),
                  (QStringList{"Channel 2: input I:4 is not provided by the driver, which has 3 "
                               "inputs.[通道输入不存在]",
                               "Channel 3: input I:0 is not provided by the driver, which has 3 "
                               "inputs.[通道输入不存在]"}));
    }
}
