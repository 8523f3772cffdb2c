/*
 * Declares the recorder's single capture object, which is both the window's IDriverControl and the
 * take controller's ITakeCapture. Most interface calls are inline forwards to m_state or m_take.
 * The calls defined in the .cpp are those that first end a level check, check that a driver is
 * loaded, or write the config.
 */
#pragma once

#include "ASIOBufferQueue.h"
#include "CaptureState.h"
#include "CaptureTake.h"
#include "IDriverControl.h"
#include "ITakeCapture.h"

#include <array>

class IUserPrompts;
class IWaveSink;
struct RecordConfig;

// The recorder's capture: the process-wide capture state and buffer queue, the driver start-up
// and the take, offered to the window and the take controller through their interfaces. GUI
// thread only; start-up and the end of a take block.
class CaptureService : public IDriverControl, public ITakeCapture
{
public:
    CaptureService(RecordConfig& config, IUserPrompts& prompts);
    ~CaptureService() override;

    void setWaveSinks(const std::array<IWaveSink*, 4>& sinks);
    void setLevelMeters(const std::array<IWaveSink*, 4>& meters);
    // A read-only view of the state; any change goes through the interface methods.
    const CaptureState& state() const { return m_state; }

    // IDriverControl
    QStringList driverNames() const override;
    void startUp(const QStringList& installed) override;
    bool driverLoaded() const override { return m_state.driverLoaded; }
    double driverRate() const override;
    void setDriverRate(int rate) override;
    QList<int> supportedRates() const override;
    void unload() override;
    // Input names, like the selected input of each channel, come from m_state.inputs.
    QStringList inputNames() const override { return m_state.inputs.items(); }
    int channelInput(int channel) const override;
    void setChannelInput(int channel, int input) override;
    bool channelEnabled(int channel) const override;
    void setChannelEnabled(int channel, bool enabled) override;
    int bitsPerSample() const override { return m_state.bitsPerSample; }
    int largestValue() const override { return m_state.largestValue; }
    QString formatDescription() const override { return m_state.formatDescription(); }
    // The channel file paths belong to the take, not to the state.
    QString filePath(int channel) const override { return m_take.filePath(channel); }
    QString startLevelCheck() override;
    // This is the same call that startUp, setDriverRate, unload and prepare make before they act.
    void stopLevelCheck() override { m_take.endLevelCheck(); }
    bool levelCheckRunning() const override { return m_take.levelCheckRunning(); }

    // ITakeCapture
    bool prepare(const QString& sessionFolder, const QString& waveName, bool drawWave) override;
    QString errorText() const override { return m_take.errorText(); }
    // The take decides when a take has to end; the service only passes the answer on.
    bool mustEnd() const override { return m_take.mustEnd(); }
    void begin() override { m_take.begin(); }
    void addMarker(uint32_t ms) override { m_take.addMarker(ms); }
    void end() override { m_take.end(); }
    bool finish(const QString& publicAddress) override { return m_take.finish(publicAddress); }
    std::array<bool, 4> channels() const override { return m_take.channels(); }
    int64_t samplesPerChannel() const override { return m_take.samplesPerChannel(); }
    int droppedBuffers() const override { return m_take.droppedBuffers(); }
    // Defined in the .cpp because it acts on the driver only when one is loaded.
    void takeProcessed() override;

private:
    // Held by reference and written by setChannelInput; the config must outlive the service.
    RecordConfig& m_config;
    // Held by reference and passed to each DriverStartup; it must outlive the service.
    IUserPrompts& m_prompts;
    CaptureState m_state;
    CASIOBufferQueue m_queue;
    // m_take is constructed from m_state and m_queue, so it must stay declared after both.
    CaptureTake m_take;
};
