#pragma once

#include <QJsonObject>
#include <QString>

#include <optional>
#include <utility>

struct RecordConfig;

// What the recorder checks after a take, run on one channel file with the given quality
// parameters: the verdict, the speech endpoints and their files, the VAD check when enabled.
// "check" prints it and the session report shows it, so both say the same. Any thread, one
// file at a time per call; blocks while the file is read and the VAD tool runs.
class TakeFileCheck
{
public:
    struct Outcome
    {
        bool accepted = false;
        QString text; // the verdict text, then the VAD text when that check failed
        QJsonObject json;
    };

    static Outcome run(const RecordConfig& config, const QString& path,
                       std::optional<std::pair<float, float>> snrRange);
};
