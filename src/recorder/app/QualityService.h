#pragma once

#include "CrossChannelCheck.h"
#include "ITakeChecks.h"
#include "TakeQuality.h"

#include <QHash>

// The after-take checks of the recorder, through the controller's interface. GUI thread only;
// blocks while a file is read or the VAD tool runs.
class QualityService : public ITakeChecks
{
public:
    explicit QualityService(const RecordConfig& parameters) : m_quality(parameters) {}

    std::optional<uint32_t> frameCount(const QString& path) override
    {
        return m_quality.frameCount(path);
    }
    bool quality(const QString& path, std::optional<std::pair<float, float>> snrRange,
                 QString& verdict) override
    {
        return m_quality.quality(path, snrRange, verdict);
    }
    void speechSpan(const QString& path) override { m_spans[path] = m_quality.speechSpan(path); }
    bool vad(const QString& path, QString& message) override
    {
        return m_quality.vad(path, message);
    }
    QStringList crossChannel(const std::vector<std::pair<int, QString>>& files) override
    {
        std::vector<CrossChannelCheck::Channel> channels;
        for (const auto& [number, path] : files)
            channels.push_back({number, path, m_spans.value(path)});
        m_spans.clear();
        return CrossChannelCheck::texts(CrossChannelCheck::check(channels));
    }

private:
    TakeQuality m_quality;
    // The speech spans of the take being checked, for the cross-channel check.
    QHash<QString, SpeechEndpoints::Span> m_spans;
};
