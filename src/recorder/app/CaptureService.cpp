/*
 * Implements CaptureService by forwarding to the shared CaptureState, a short-lived DriverStartup
 * and the CaptureTake, which is built over the same state and buffer queue. startUp,
 * setDriverRate, unload and prepare each end a running level check before they touch the driver or
 * the take, so a level check never runs through a start-up, a rate change, an unload or a take's
 * preparation.
 */
#include "CaptureService.h"

#include "DriverStartup.h"
#include "RecordConfig.h"
#include "asiodll.h"

// m_take keeps m_state and m_queue, which the header declares before it, so both are constructed
// by the time it is.
CaptureService::CaptureService(RecordConfig& config, IUserPrompts& prompts)
    : m_config(config), m_prompts(prompts), m_take(m_state, m_queue, config)
{
    // The recorder keeps a ".log" companion beside every channel file.
    for (CaptureChannel& channel : m_state.channels)
        channel.writer.setLogEnabled(true);
}

CaptureService::~CaptureService()
{
    // Ends any level check and unloads the driver if one is loaded.
    unload();
}

void CaptureService::setWaveSinks(const std::array<IWaveSink*, 4>& sinks)
{
    // Sink ch goes to channel ch; a null entry is stored as given.
    for (std::size_t ch = 0; ch < sinks.size(); ++ch)
        m_state.channels[ch].wave = sinks[ch];
}

void CaptureService::setLevelMeters(const std::array<IWaveSink*, 4>& meters)
{
    for (std::size_t ch = 0; ch < meters.size(); ++ch)
        m_state.channels[ch].meter = meters[ch];
}

QStringList CaptureService::driverNames() const
{
    return DriverStartup::installedDrivers();
}

void CaptureService::startUp(const QStringList& installed)
{
    m_take.endLevelCheck();
    m_state.driverNames = installed;
    // The DriverStartup is temporary and reads the list just stored in m_state.driverNames.
    DriverStartup(m_config, m_state, m_prompts).run();
}

double CaptureService::driverRate() const
{
    // 0.0 stands for no loaded driver; otherwise the rate comes from the global asioDriverInfo.
    return m_state.driverLoaded ? asioDriverInfo.sampleRate : 0.0;
}

QList<int> CaptureService::supportedRates() const
{
    QList<int> rates;
    // With no driver loaded the list is empty, whatever m_state.rates holds.
    if (!m_state.driverLoaded)
        return rates;
    for (const SampleRateEntry& e : m_state.rates)
        if (e.supported)
            rates.append(e.rate);
    return rates;
}

void CaptureService::setDriverRate(int rate)
{
    m_take.endLevelCheck();
    if (m_state.driverLoaded)
        SetSampleRate(rate);
}

void CaptureService::unload()
{
    m_take.endLevelCheck();
    if (m_state.driverLoaded)
        DriverStartup(m_config, m_state, m_prompts).unload();
}

int CaptureService::channelInput(int channel) const
{
    return m_state.inputs.channel(channel).selected;
}

void CaptureService::setChannelInput(int channel, int input)
{
    // The config is written only when select accepts the input, so a rejected choice leaves the
    // saved index as it was.
    if (m_state.inputs.select(channel, input))
        m_config.channelIndex[std::size_t(channel)] = input;
}

bool CaptureService::channelEnabled(int channel) const
{
    return m_state.channels[std::size_t(channel)].enabled;
}

void CaptureService::setChannelEnabled(int channel, bool enabled)
{
    m_state.setChannelEnabled(channel, enabled);
}

bool CaptureService::prepare(const QString& sessionFolder, const QString& waveName, bool drawWave)
{
    m_take.endLevelCheck();
    return m_take.prepare(sessionFolder, waveName, drawWave);
}

QString CaptureService::startLevelCheck()
{
    // An empty string means the level check started; otherwise the take's error text says why it
    // did not.
    return m_take.beginLevelCheck() ? QString() : m_take.errorText();
}

void CaptureService::takeProcessed()
{
    // With no driver loaded there is no driver flag to set, so nothing happens.
    if (m_state.driverLoaded)
        asioDriverInfo.stopped = 1;
}
