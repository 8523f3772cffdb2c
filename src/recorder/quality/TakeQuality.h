#pragma once

#include "LoadedWave.h"
#include "QualityVerdict.h"
#include "SpeechEndpoints.h"
#include "VadCheck.h"

#include <QString>

#include <cstdint>
#include <optional>
#include <utility>

struct RecordConfig;

// The checks run on each channel file after a take, sharing one loaded-wave context: the frame
// count, the verdict, the speech span files and the segmentation check. GUI thread; blocks while
// a file is read or the VAD tool runs.
class TakeQuality
{
public:
    // The VAD tool is looked up beside the running executable, then on PATH (see VadCheck).
    explicit TakeQuality(const RecordConfig& parameters);

    // Frames in the file, or nothing when it cannot be read.
    std::optional<std::uint32_t> frameCount(const QString& path);
    // The verdict; appends the texts of failed rules to verdict ("OK\n" replaces it on success).
    bool quality(const QString& path, std::optional<std::pair<float, float>> snrRange,
                 QString& verdict);
    // Writes ".vad1"/".vad2" beside the channel file.
    SpeechEndpoints::Span speechSpan(const QString& path);
    // The segmentation check; message says why it failed.
    bool vad(const QString& path, QString& message);

    // What the last verdict measured.
    const QualityVerdict::Measures& measures() const { return m_verdict.measures(); }

private:
    LoadedWave m_wave;
    QualityVerdict m_verdict;
    VadCheck m_vad;
};
