#pragma once

#include <QString>

#include <optional>
#include <utility>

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
};
