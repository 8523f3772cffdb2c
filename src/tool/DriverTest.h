#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <array>

class IUserPrompts;

// The driver test of the configuration tool through the driver library's C contract: the driver
// names, the driver check (does it load, which rates of the table it supports), the rate check
// and the inputs a channel can record from. A driver is loaded only for one check and always
// unloaded afterwards. GUI thread only (the contract's one thread); blocks while a driver loads.
class DriverTest
{
public:
    static constexpr int kMaxDrivers = 10;
    static constexpr std::array<int, 6> kRates{8000, 16000, 32000, 44100, 48000, 96000};

    // What a channel combo shows: enabled with an item selected (-1 for none), or disabled.
    struct Channel
    {
        bool enabled = false;
        int selected = -1;
    };

    explicit DriverTest(IUserPrompts& prompts);

    // The names the library reports, at most kMaxDrivers.
    static QStringList driverNames();

    // "Check" beside the driver: reports whether it loads and keeps which rates it supports
    // (every rate of the table when it does not load).
    void checkDriver(const QString& name);
    // The rates the rate combo offers: the supported ones after a driver check, in table order;
    // all of the table before the first check.
    QStringList offeredRates() const;
    // "Check" beside the rate: whether the driver supports the rate text read as an integer.
    void checkRate(const QString& name, const QString& rateText);

    // The channel combos' items: "I:1", "I:2", ... for each input of the driver; four when it
    // does not load.
    static QStringList inputItems(const QString& name);
    // Channels 1 to 4 for NCH: those within it enabled with their input index selected (none
    // when the index is not an item), the others disabled.
    static std::array<Channel, 4> channels(int nch, const std::array<int, 4>& channelIndex,
                                           int itemCount);

private:
    IUserPrompts& m_prompts;
    std::array<bool, kRates.size()> m_supported{true, true, true, true, true, true};
};
