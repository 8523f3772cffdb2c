#pragma once

#include <QString>

#include <optional>

struct LoadedWave;
struct RecordConfig;

// The take verdict: reads one channel file in blocks, measures it in one pass, writes ".snr",
// ".clp" and ".spl" and applies the quality rules in their fixed order. One thread at a time;
// shares the caller's LoadedWave.
class QualityVerdict
{
public:
    // What the last check measured; the signal values only when the length rule passed.
    struct Measures
    {
        quint64 durationMs = 0;
        bool measured = false;
        float snr = 0;
        float clipShare = 0;
        float level = 0;
        int peakMax = 0;
        int peakMin = 0;
        double loudShare = 0;
        double quietShare = 0;
    };

    QualityVerdict(const RecordConfig& parameters, LoadedWave& wave);

    // Appends one text per failed rule to message. On full acceptance an empty message (or the
    // "OK\n" of an earlier channel) becomes "OK\n"; earlier failure texts are kept. An unreadable
    // file appends the reader's text (nothing when the file cannot be opened).
    // snrRange holds the prompt's two range ends, in either order, when the prompt has one.
    // The file's description and peak stay in the shared wave for the speech span of the same
    // file, which releases it; a file that cannot be read leaves it released.
    bool checkTake(const QString& path, QString& message,
                   std::optional<std::pair<float, float>> snrRange = std::nullopt);
    const Measures& measures() const { return m_measures; }

private:
    const RecordConfig& m_parameters;
    LoadedWave& m_wave;
    Measures m_measures;
};
