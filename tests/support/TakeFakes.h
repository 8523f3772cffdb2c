#pragma once

#include "ITakeCapture.h"
#include "ITakeChecks.h"

#include <QDir>
#include <QFile>

#include <functional>
#include <map>
#include <optional>
#include <vector>

// Stand-ins for the capture pipeline and the channel checks: the fake capture writes an empty
// file per channel so that file-based logic sees the take; the checks answer from a script.
class FakeCapture : public ITakeCapture
{
public:
    bool loaded = true;
    std::array<bool, 4> enabled{true, true, false, false};
    int dropped = 0;
    QString folder;
    QString wave;
    std::vector<uint32_t> markers;
    int takes = 0;
    int processed = 0;
    QString refusal; // prepare refuses with this text
    bool writeFails = false;
    bool endNow = false; // a file is full or failed while recording
    int64_t frames = 48000;
    std::function<void()> onEnd; // runs in end(), on whatever thread ends the take

    bool driverLoaded() const override { return loaded; }
    bool prepare(const QString& sessionFolder, const QString& waveName, bool) override
    {
        folder = sessionFolder;
        wave = waveName;
        markers.clear();
        return refusal.isEmpty();
    }
    QString errorText() const override
    {
        return writeFails ? QStringLiteral("Audio file write failed: c0[录音文件写入失败]")
                          : refusal;
    }
    bool mustEnd() const override { return endNow; }
    void begin() override { ++takes; }
    void addMarker(uint32_t ms) override { markers.push_back(ms); }
    void end() override
    {
        if (onEnd)
            onEnd();
    }
    bool finish(const QString&) override
    {
        // Stands in for the written files: what the missing-utterance search looks at.
        for (int ch = 0; ch < 4; ++ch) {
            if (enabled[std::size_t(ch)]) {
                QDir().mkpath(folder + QStringLiteral("/c%1").arg(ch));
                QFile f(filePath(ch));
                f.open(QIODevice::WriteOnly);
            }
        }
        return !writeFails;
    }
    std::array<bool, 4> channels() const override { return enabled; }
    QString filePath(int channel) const override
    {
        return folder + QStringLiteral("/c%1/").arg(channel) + wave;
    }
    int64_t samplesPerChannel() const override { return frames; }
    int droppedBuffers() const override { return dropped; }
    void takeProcessed() override { ++processed; }
};

class FakeChecks : public ITakeChecks
{
public:
    std::map<int, std::optional<uint32_t>> frames; // by channel digit in the path
    bool qualityPasses = true;
    bool vadPasses = true;
    std::vector<std::optional<std::pair<float, float>>> ranges;
    int spans = 0;
    QStringList crossWarnings;
    std::vector<std::pair<int, QString>> crossFiles;

    static int channelOf(const QString& path) { return path.section('/', -2, -2).mid(1).toInt(); }
    std::optional<uint32_t> frameCount(const QString& path) override
    {
        const auto it = frames.find(channelOf(path));
        return it == frames.end() ? std::optional<uint32_t>(100) : it->second;
    }
    bool quality(const QString&, std::optional<std::pair<float, float>> range,
                 QString& verdict) override
    {
        ranges.push_back(range);
        if (!qualityPasses)
            verdict += "Too noisy\n";
        return qualityPasses;
    }
    void speechSpan(const QString&) override { ++spans; }
    bool vad(const QString&, QString& message) override
    {
        message = "2 parts";
        return vadPasses;
    }
    QStringList crossChannel(const std::vector<std::pair<int, QString>>& files) override
    {
        crossFiles = files;
        return crossWarnings;
    }
};
