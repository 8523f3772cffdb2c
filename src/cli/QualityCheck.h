#pragma once

#include "TakeFileCheck.h"

#include <QJsonObject>
#include <QStringList>

#include <optional>
#include <utility>
#include <vector>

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

    // Compares the channel files of each take among paths (the same name in the "c0".."c3"
    // folders of one session folder) and adds their warnings to the outcomes' JSON as
    // "crossChannel"; with rejects, a warning rejects the file. Returns each file's warning texts.
    static std::vector<QStringList> crossCheck(const QStringList& paths,
                                               std::vector<Outcome>& outcomes, bool rejects);

    // Parses the subcommand's arguments, checks every file and prints; returns the exit code.
    static int run(const QStringList& arguments);

private:
    const ConfigModel& m_model;
};
