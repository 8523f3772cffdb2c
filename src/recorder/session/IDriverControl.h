#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// The recorder's hold on the audio driver between takes: start-up with the configured driver,
// rate and format, the driver inputs each channel records, and the channels' enable boxes.
// GUI thread only; startUp blocks in the driver library.
class IDriverControl
{
public:
    virtual ~IDriverControl() = default;

    // The installed drivers, as the library lists them.
    virtual QStringList driverNames() const = 0;
    // Loads the configured driver (or a fallback) among the installed drivers (as driverNames
    // listed them just before), sets the rate, checks the format and lists the inputs; problems
    // are reported to the operator.
    virtual void startUp(const QStringList& installed) = 0;
    virtual bool driverLoaded() const = 0;
    virtual double driverRate() const = 0;
    virtual void setDriverRate(int rate) = 0;
    // The candidate rates the loaded driver supports, in ascending order; empty without a driver.
    virtual QList<int> supportedRates() const = 0;
    virtual void unload() = 0;

    // "I:1", "I:2", ... for the loaded driver's inputs.
    virtual QStringList inputNames() const = 0;
    // The input shown for a channel (index into inputNames), -1 for none.
    virtual int channelInput(int channel) const = 0;
    // Makes input the channel's recording input (configuration included).
    virtual void setChannelInput(int channel, int input) = 0;
    virtual bool channelEnabled(int channel) const = 0;
    virtual void setChannelEnabled(int channel, bool enabled) = 0;

    virtual int bitsPerSample() const = 0;
    virtual int largestValue() const = 0;
    // "<driver type>-><format>", empty until a take has told the driver's sample type.
    virtual QString formatDescription() const = 0;
    // The channel's last file, empty before its first take.
    virtual QString filePath(int channel) const = 0;

    // The level check: the driver runs for the enabled channels and feeds the level meters,
    // writing nothing. Empty when it started, otherwise why not, for the operator. A take's
    // start, a driver start-up and unloading end it.
    virtual QString startLevelCheck() = 0;
    virtual void stopLevelCheck() = 0;
    virtual bool levelCheckRunning() const = 0;
};
