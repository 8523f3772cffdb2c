/*
 * FakeDriver implements IDriverControl over public fields that tests set and read: the load state,
 * channel inputs and enable flags, supported rates, the take path and the level-check flag.
 * startUp first calls the optional onStartUp hook, then counts as loaded only when the installed
 * list is non-empty. A level check starts only while loaded. The device rate, bit depth, largest
 * value and input names are fixed.
 */
#pragma once

#include "IDriverControl.h"

#include <array>
#include <functional>

// A driver stand-in for window tests: six inputs, 48 kHz (16, 44.1 and 48 kHz supported), 16-bit.
class FakeDriver : public IDriverControl
{
public:
    QStringList names{"Quorvel Virtual Driver"};
    bool loaded = false;
    // Channels index these arrays directly, so valid channel numbers are 0 to 3.
    std::array<int, 4> inputs{0, 1, 2, 3};
    std::array<bool, 4> enabled{};
    QList<int> rates{16000, 44100, 48000};
    QString lastFile; // every channel's last take
    bool levelCheck = false;

    QStringList driverNames() const override { return names; }
    std::function<void()> onStartUp; // sees the configuration the start-up runs with
    void startUp(const QStringList& installed) override
    {
        if (onStartUp)
            onStartUp();
        // startUp({}) leaves driverLoaded() false.
        loaded = !installed.isEmpty();
    }
    bool driverLoaded() const override { return loaded; }
    double driverRate() const override { return 48000; }
    void setDriverRate(int) override {}
    QList<int> supportedRates() const override { return rates; }
    void unload() override { loaded = false; }
    QStringList inputNames() const override { return {"I:1", "I:2", "I:3", "I:4", "I:5", "I:6"}; }
    int channelInput(int channel) const override { return inputs[std::size_t(channel)]; }
    void setChannelInput(int channel, int input) override { inputs[std::size_t(channel)] = input; }
    bool channelEnabled(int channel) const override { return enabled[std::size_t(channel)]; }
    void setChannelEnabled(int channel, bool on) override { enabled[std::size_t(channel)] = on; }
    int bitsPerSample() const override { return 16; }
    // 32767 is the largest signed 16-bit sample, matching bitsPerSample().
    int largestValue() const override { return 32767; }
    QString formatDescription() const override { return {}; }
    QString filePath(int) const override { return lastFile; }
    QString startLevelCheck() override
    {
        levelCheck = loaded;
        // An empty string means the check started. When nothing is loaded, the flag stays false
        // and "no driver" is returned.
        return loaded ? QString() : QStringLiteral("no driver");
    }
    void stopLevelCheck() override { levelCheck = false; }
    bool levelCheckRunning() const override { return levelCheck; }
};
