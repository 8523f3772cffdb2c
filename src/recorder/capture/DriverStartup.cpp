/*
 * Loads the configured driver and derives the capture state from it. run loads the named driver,
 * or falls back to the first installed one, marks which table rates it supports, picks a rate, and
 * then checks the channel count and the sample format. When everything fits, checkFormat builds
 * the input list and enables the available channels. On a fatal mismatch it informs the operator
 * through IUserPrompts and unloads, which also clears the inputs and disables every channel. A
 * driver already loaded under the same name stays loaded and is only checked again, without
 * choosing a rate.
 */
#include "DriverStartup.h"

#include "CaptureState.h"
#include "DriverNames.h"
#include "IUserPrompts.h"
#include "NumberText.h"
#include "PrintfText.h"
#include "RecordConfig.h"
#include "SampleRateLock.h"
#include "asiodll.h"

#include <algorithm>
#include <array>
#include <cstring>

DriverStartup::DriverStartup(RecordConfig& config, CaptureState& state, IUserPrompts& prompts)
    : m_config(config), m_state(state), m_prompts(prompts)
{
}

QStringList DriverStartup::installedDrivers()
{
    constexpr int kMax = 10;
    // Ten name buffers of ASIODLL_NAME_BYTES plus a terminator are handed over as char pointers.
    // The returned count is clamped to 0..10, and the final byte of each used buffer is set to
    // zero before conversion.
    std::array<std::array<char, ASIODLL_NAME_BYTES + 1>, kMax> buffers{};
    std::array<char*, kMax> names;
    for (int i = 0; i < kMax; ++i)
        names[std::size_t(i)] = buffers[std::size_t(i)].data();
    const int count = std::clamp(int(GetDriverNames(names.data(), kMax)), 0, kMax);
    QStringList out;
    for (int i = 0; i < count; ++i) {
        auto& b = buffers[std::size_t(i)];
        b.back() = '\0';
        out.append(QString::fromLocal8Bit(b.data()));
    }
    return out;
}

QByteArray DriverStartup::driverName(const QString& name)
{
    // Converts the name to the local 8-bit encoding and shortens it with DriverNames::cut to
    // ASIODLL_NAME_BYTES, the form that is compared with asioDriverInfo.name and passed to
    // LoadDriver.
    return QByteArray::fromStdString(
        DriverNames::cut(name.toLocal8Bit().toStdString(), ASIODLL_NAME_BYTES));
}

void DriverStartup::run()
{
    const QByteArray name = driverName(m_config.ASIODriverName);
    if (m_state.driverLoaded) {
        // The loaded name is read up to its first zero byte or ASIODLL_NAME_BYTES, whichever comes
        // first.
        const QByteArray loaded(asioDriverInfo.name,
                                qsizetype(strnlen(asioDriverInfo.name, ASIODLL_NAME_BYTES)));
        if (loaded == name) {
            refreshRates();
            checkFormat();
            return;
        }
        // A different driver is unloaded before the configured one is loaded.
        unload();
    }

    if (LoadDriver(name.constData()) == 0) {
        m_state.driverLoaded = true;
    } else {
        // The fallback is the first listed driver. value(0) is empty when none were listed, which
        // leads to the no-driver notice.
        const QString first = m_state.driverNames.value(0);
        if (first.isEmpty() || LoadDriver(driverName(first).constData()) != 0) {
            m_prompts.inform(QStringLiteral("No ASIO capable driver load!"));
            unload();
            checkFormat();
            return;
        }
        // The configured name is replaced only when it is not among the installed drivers at all.
        if (!m_state.driverNames.contains(m_config.ASIODriverName))
            m_config.ASIODriverName = first;
        m_state.driverLoaded = true;
    }
    refreshRates();
    chooseRate();
    checkFormat();
}

void DriverStartup::checkFormat()
{
    if (!m_state.driverLoaded) {
        // With settings locked, the current format values are kept and only a notice is shown.
        if (settingsLocked()) {
            m_prompts.inform(
                QStringLiteral("Settings locked is not supported by driver[驱动不支持设置锁定]"));
            return;
        }
        // Only the driver view falls back: the configured format is what a later save writes,
        // and a missing device must not overwrite it.
        m_state.formatCode = F_UNSUPPORT;
        m_state.bitsPerSample = 0;
        m_state.largestValue = 0;
        return;
    }

    const int inputs = asioDriverInfo.inputBuffers;
    const int nch = NumberText::toInt(m_config.NCH);
    // A channel count of 0 or less, or one above the driver's inputs, is reset to min(inputs, 4);
    // for example, 8 with 2 inputs becomes 2. With settings locked, the driver is unloaded
    // instead.
    if (nch <= 0 || nch > inputs) {
        if (settingsLocked()) {
            m_prompts.inform(QStringLiteral(
                "NCH(Channel number) is locked and not supported by driver[通道号已经被锁定]"));
            unload();
            return;
        }
        m_config.NCH = NumberText::fromInt(std::min(inputs, 4));
    }

    const FormatCode code = SampleFormat::formatCode(m_config.SSB, m_config.SBF, m_config.SNB);
    m_state.formatCode = code;
    // An unsupported combination unloads the driver rather than leaving channels enabled that
    // cannot be written.
    if (code == F_UNSUPPORT) {
        m_prompts.inform(QStringLiteral("Wave format not supported.[语音文件格式不支持]"));
        unload();
        return;
    }
    m_state.bitsPerSample = SampleFormat::bitsPerSample(code);
    m_state.largestValue = SampleFormat::largestValue(code);
    listInputs();
}

bool DriverStartup::settingsLocked() const
{
    return SampleRateLock::isLocked(m_config.lockPassword);
}

void DriverStartup::unload()
{
    UnLoadDriver();
    m_state.driverLoaded = false;
    // Channels must not keep buffer entries of a driver that is gone.
    m_state.inputs.clear();
    for (CaptureChannel& c : m_state.channels)
        c.enabled = false;
}

void DriverStartup::refreshRates()
{
    // Asks the driver about every rate in the table and stores the answer in the state.
    for (SampleRateEntry& e : m_state.rates)
        e.supported = CanSampleRate(double(e.rate)) != 0;
}

void DriverStartup::chooseRate()
{
    const int configured = m_config.sampleRate;
    const auto entry = std::find_if(m_state.rates.begin(), m_state.rates.end(),
                                    [&](const SampleRateEntry& e) { return e.rate == configured; });
    // The configured rate is set directly only when it is in the table and the driver supports it.
    if (entry != m_state.rates.end() && entry->supported) {
        SetSampleRate(double(configured));
        return;
    }
    // From 48000 down; 96000 is never a fallback.
    for (int i = int(m_state.rates.size()) - 2; i >= 0; --i) {
        const SampleRateEntry& e = m_state.rates[std::size_t(i)];
        if (e.supported && SetSampleRate(double(e.rate)) != 0) {
            m_config.sampleRate = e.rate;
            m_prompts.inform(
                PrintfText::format("Sample rate: %d is not supported by the driver use %d instead.",
                                   configured, e.rate) +
                QStringLiteral("[不支持的采样率，将用新采样率替换]"));
            return;
        }
    }
    // With no usable rate, the driver stays loaded and the configured rate is unchanged; prepare
    // then refuses a take because the rates differ.
    m_prompts.inform(
        PrintfText::format("Sample rate: %d is not supported by the driver! No supported rate is "
                           "found!",
                           configured) +
        QStringLiteral("[不支持的采样率]"));
}

void DriverStartup::listInputs()
{
    // Channels are enabled exactly when the input list marks them available. Each refused channel
    // gets one notice, with channel and input counted from 1; for example, a channelIndex of 5 is
    // shown as I:6.
    m_state.inputs.build(asioDriverInfo, m_config.channelIndex);
    for (int c = 0; c < int(m_state.channels.size()); ++c)
        m_state.channels[std::size_t(c)].enabled = m_state.inputs.channel(c).available;
    const int inputs = int(m_state.inputs.inputMap().size());
    for (int c : m_state.inputs.refused()) {
        m_prompts.inform(
            PrintfText::format(
                "Channel %d: input I:%lld is not provided by the driver, which has "
                "%d inputs.",
                c + 1, static_cast<long long>(m_config.channelIndex[std::size_t(c)]) + 1, inputs) +
            QStringLiteral("[通道输入不存在]"));
    }
}
