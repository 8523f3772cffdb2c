#pragma once

#include <QString>
#include <QStringList>

#include <optional>
#include <utility>
#include <vector>

// The checks run on every channel file after a take. GUI thread only; blocks while a file is
// read or the VAD tool runs.
class ITakeChecks
{
public:
    virtual ~ITakeChecks() = default;

    // Frames in the file, or nothing when it cannot be read.
    virtual std::optional<uint32_t> frameCount(const QString& path) = 0;
    // The quality verdict; appends the texts of failed rules to verdict.
    virtual bool quality(const QString& path, std::optional<std::pair<float, float>> snrRange,
                         QString& verdict) = 0;
    // Writes the speech span files beside the channel file.
    virtual void speechSpan(const QString& path) = 0;
    // The segmentation check; message says why it failed.
    virtual bool vad(const QString& path, QString& message) = 0;
    // One operator text per cross-channel warning of a take's channel files (channel number and
    // path), whose speech spans are written; a context without that check finds none.
    virtual QStringList crossChannel(const std::vector<std::pair<int, QString>>& files)
    {
        (void)files;
        return {};
    }
};
