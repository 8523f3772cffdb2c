/*
 * Tests DriverTest's checks against the virtual driver, whose rates, input count and listing the
 * QUORVEL_VIRTUAL_* variables set, and against a JACK dummy server when jackd is installed. Every
 * check reports through RecordingPrompts, so the tests read the texts it showed. After each check
 * the driver must be unloaded again, which shows as asioDriverInfo.inputChannels back at 0.
 */
#include "DriverTest.h"
#include "JackDummyServer.h"
#include "RecordingPrompts.h"
#include "TestHome.h"
#include "asiodll.h"

#include <QByteArray>

namespace {

// The same driver name the small setting's conf.txt holds.
const QString kVirtual = QStringLiteral("Quorvel Virtual Driver");

// A QUORVEL_VIRTUAL_* variable for the length of one case; the virtual driver reads it at load.
class ScopedEnvironment
{
public:
    // Only the pointer is kept, so the name must outlive the object; every caller here passes a
    // string literal.
    ScopedEnvironment(const char* name, const QByteArray& value) : m_name(name)
    {
        qputenv(name, value);
    }
    // The variable is removed, not restored to any earlier value.
    ~ScopedEnvironment() { qunsetenv(m_name); }

private:
    const char* m_name;
};

} // namespace

TEST(ToolDriverTest, DriverCheckOffersTheRatesTheDriverSupports)
{
    struct Case
    {
        const char* rates; // QUORVEL_VIRTUAL_RATES
        QString driver;
        QString shown;
        QStringList offered;
    };
    // An empty rate list, or a driver that fails to load, offers the six standard rates. Because
    // the virtual driver is checked first, the case also shows that a later failed check resets
    // the offered rates.
    const Case cases[] = {
        {"44100,48000", kVirtual, "ASIO Driver Functional", {"44100", "48000"}},
        {"",
         kVirtual,
         "ASIO Driver Functional",
         {"8000", "16000", "32000", "44100", "48000", "96000"}},
        {"44100,48000",
         "",
         "ASIO Driver Load Failed",
         {"8000", "16000", "32000", "44100", "48000", "96000"}},
        {"44100,48000",
         "No Such Driver",
         "ASIO Driver Load Failed",
         {"8000", "16000", "32000", "44100", "48000", "96000"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rates + (" " + c.driver.toStdString()));
        ScopedEnvironment env("QUORVEL_VIRTUAL_RATES", c.rates);
        RecordingPrompts prompts;
        DriverTest test(prompts);
        test.checkDriver(kVirtual);
        test.checkDriver(c.driver); // the last check decides
        EXPECT_EQ(prompts.texts().last(), c.shown);
        EXPECT_EQ(test.offeredRates(), c.offered);
        EXPECT_EQ(asioDriverInfo.inputChannels, 0) << "unloaded after the check";
    }
}

TEST(ToolDriverTest, RateCheckReportsSupportOrALoadFailure)
{
    ScopedEnvironment env("QUORVEL_VIRTUAL_RATES", "44100,48000");
    struct Case
    {
        QString driver;
        QString rate;
        QString shown;
    };
    // The virtual driver offers only 44100 and 48000, so 16000 is refused. An empty driver name
    // cannot be loaded.
    const Case cases[] = {
        {kVirtual, "48000", "Success."},
        {kVirtual, "16000", "Samplerate is not supported by driver."},
        {"", "48000", "ASIO Driver is not Available."},
    };
    for (const Case& c : cases) {
        RecordingPrompts prompts;
        DriverTest(prompts).checkRate(c.driver, c.rate);
        EXPECT_EQ(prompts.texts(), QStringList{c.shown})
            << c.driver.toStdString() << c.rate.toStdString();
    }
}

TEST(ToolDriverTest, ChannelItemsFollowTheDriversInputs)
{
    {
        ScopedEnvironment env("QUORVEL_VIRTUAL_INPUTS", "2");
        EXPECT_EQ(DriverTest::inputItems(kVirtual), QStringList({"I:1", "I:2"}));
    }
    {
        ScopedEnvironment env("QUORVEL_VIRTUAL_INPUTS", "6");
        EXPECT_EQ(DriverTest::inputItems(kVirtual).size(), 6);
        EXPECT_EQ(DriverTest::inputItems(kVirtual).last(), "I:6");
    }
    // A driver that does not load offers four inputs.
    EXPECT_EQ(DriverTest::inputItems(""), QStringList({"I:1", "I:2", "I:3", "I:4"}));
    // A name longer than the contract's 32 bytes is cut on a character boundary, not overrun.
    EXPECT_EQ(DriverTest::inputItems(QString(40, QChar(0x00E9))).size(), 4);
}

TEST(ToolDriverTest, ChannelsWithinNchAreEnabledWithTheirInput)
{
    using Channel = DriverTest::Channel;
    struct Case
    {
        int nch;
        std::array<int, 4> index;
        int items;
        std::array<Channel, 4> expected;
    };
    // Channel ch is enabled when ch < nch, with selection index[ch], or -1 when that index is not
    // below items. A disabled channel equals Channel{}, so nch 0 disables all four.
    const Case cases[] = {
        {1, {0, 1, 2, 3}, 2, {Channel{true, 0}, Channel{}, Channel{}, Channel{}}},
        {4,
         {1, 0, 3, 2},
         4,
         {Channel{true, 1}, Channel{true, 0}, Channel{true, 3}, Channel{true, 2}}},
        // An input beyond the driver's shows no selection.
        {2, {0, 3, 0, 0}, 2, {Channel{true, 0}, Channel{true, -1}, Channel{}, Channel{}}},
        {0, {0, 1, 2, 3}, 4, {Channel{}, Channel{}, Channel{}, Channel{}}},
    };
    for (const Case& c : cases) {
        const auto got = DriverTest::channels(c.nch, c.index, c.items);
        for (std::size_t ch = 0; ch < 4; ++ch) {
            EXPECT_EQ(got[ch].enabled, c.expected[ch].enabled) << c.nch << " ch " << ch;
            EXPECT_EQ(got[ch].selected, c.expected[ch].selected) << c.nch << " ch " << ch;
        }
    }
}

TEST(ToolDriverTest, DriverNamesListTheVirtualDriverUnlessHidden)
{
    EXPECT_TRUE(DriverTest::driverNames().contains(kVirtual));
    // Setting the variable to 0 hides the virtual driver from the list, and the list never exceeds
    // kMaxDrivers.
    ScopedEnvironment env("QUORVEL_VIRTUAL_DRIVER", "0");
    EXPECT_FALSE(DriverTest::driverNames().contains(kVirtual));
    EXPECT_LE(DriverTest::driverNames().size(), DriverTest::kMaxDrivers);
}

TEST(ToolDriverTest, ChecksPassAgainstAJackDummyServer)
{
    // Skipped rather than failed when jackd is absent.
    if (!JackDummyServer::installed())
        GTEST_SKIP() << "jackd is not installed (package jackd2)";
    JackDummyServer server;
    ASSERT_TRUE(server.start()) << server.output();
    const QString device = QString::fromUtf8(JackDummyServer::kDevice);

    EXPECT_TRUE(DriverTest::driverNames().contains(device));
    RecordingPrompts prompts;
    DriverTest test(prompts);
    test.checkDriver(device);
    EXPECT_EQ(prompts.texts(), QStringList{"ASIO Driver Functional"});
    // A JACK server runs at its one rate, so the combo offers that one only.
    EXPECT_EQ(test.offeredRates(), QStringList{"48000"});
    EXPECT_EQ(DriverTest::inputItems(device), QStringList({"I:1", "I:2", "I:3", "I:4"}));
    test.checkRate(device, "48000");
    EXPECT_EQ(prompts.texts().last(), "Success.");
    EXPECT_EQ(asioDriverInfo.inputChannels, 0) << "unloaded after the checks";
}
