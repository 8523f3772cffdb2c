#pragma once

#include "ITakeChecks.h"
#include "LoadedWave.h"
#include "QualityVerdict.h"
#include "SpeechEndpoints.h"
#include "VadCheck.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>
#include <utility>

struct RecordConfig;

// The checks run on each channel file after a take, sharing one loaded-wave context: the frame
// count, the verdict, the speech span files and the segmentation check. GUI thread; blocks while
// a file is read or the VAD tool runs.
class TakeQuality : public ITakeChecks
{
public:
    // The VAD tool is looked up in vadSearchFolders (the program folder) first, then on PATH.
    TakeQuality(const RecordConfig& parameters, QStringList vadSearchFolders);

    // Frames in the file, or nothing when it cannot be read.
    std::optional<std::uint32_t> frameCount(const QString& path) override;
    // The verdict; appends the texts of failed rules to verdict ("OK\n" replaces it on success).
    bool quality(const QString& path, std::optional<std::pair<float, float>> snrRange,
                 QString& verdict) override;
    // Writes ".vad1"/".vad2" beside the channel file.
    void speechSpan(const QString& path) override;
    // The segmentation check; message says why it failed.
    bool vad(const QString& path, QString& message) override;

    // What the last verdict measured.
    const QualityVerdict::Measures& measures() const { return m_verdict.measures(); }
    // The last speech span written.
    const SpeechEndpoints::Span& span() const { return m_span; }

private:
    LoadedWave m_wave;
    QualityVerdict m_verdict;
    VadCheck m_vad;
    SpeechEndpoints::Span m_span;
};
