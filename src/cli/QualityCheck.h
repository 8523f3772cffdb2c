#pragma once

#include "TakeFileCheck.h"

#include <QJsonObject>
#include <QStringList>

#include <optional>
#include <utility>

class ConfigModel;

// "check": runs on each channel file what the recorder runs after a take (verdict, speech
// endpoints and measure files, the VAD check when enabled) with the home's quality parameters.
// Main thread; blocks while the files are checked.
class QualityCheck
{
public:
    static constexpr int kAccepted = 0;
    static constexpr int kRejected = 1;
    static constexpr int kUsage = 2;
    // More files than this get a progress line on stderr.
    static constexpr int kProgressFrom = 10;

    using Outcome = TakeFileCheck::Outcome;

    // The VAD tool is looked up beside the running executable, never in the home folder.
    explicit QualityCheck(const ConfigModel& model);
    Outcome checkFile(const QString& path, std::optional<std::pair<float, float>> snrRange) const;

    // Parses the subcommand's arguments, checks every file and prints; returns the exit code.
    static int run(const QStringList& arguments);

private:
    const ConfigModel& m_model;
};
