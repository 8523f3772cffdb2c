#pragma once

#include "ITakeChecks.h"
#include "TakeQuality.h"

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
    void speechSpan(const QString& path) override { m_quality.speechSpan(path); }
    bool vad(const QString& path, QString& message) override
    {
        return m_quality.vad(path, message);
    }

private:
    TakeQuality m_quality;
};
