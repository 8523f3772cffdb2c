#pragma once

#include <QString>
#include <QStringList>

#include <chrono>
#include <utility>
#include <vector>

struct RecordConfig;

// The segmentation check: runs the Webrtc_VAD tool on a channel file, reads back its voice
// segments and checks the pauses and the number of voice parts. GUI thread; blocks until the tool
// has ended or its time is up.
class VadCheck
{
public:
    using Segments = std::vector<std::pair<float, float>>;

    static constexpr const char* kToolName = "Webrtc_VAD";
    // A tool still running after this long is killed and the check fails.
    static constexpr std::chrono::milliseconds kToolTimeout = std::chrono::seconds(60);

    // The tool is looked up beside the running executable (the install's own folder), then on
    // PATH; never in a data folder, where anyone who can write a setting could place a program.
    explicit VadCheck(const RecordConfig& parameters);
    // For tests: the tool is looked up in toolFolder instead of the executable's folder.
    VadCheck(const RecordConfig& parameters, QString toolFolder,
             std::chrono::milliseconds timeout = kToolTimeout);

    // False with message unchanged when the tool cannot be started; false with the time-out text
    // when the tool did not finish in time; false with one of the gap or part-count texts when
    // the segments break the rules.
    bool checkSegmentation(const QString& wavePath, QString& message) const;

    // The tool's path, or empty when it is found nowhere.
    QString toolPath() const;
    // A segment file larger than this is read only up to it.
    static constexpr qint64 kMaxSegmentFile = 16 * 1024 * 1024;

    // The segments of a tool output file; none when it is missing or not a regular file.
    static Segments readSegments(const QString& path);
    // Segments from a "start<TAB>end" text, up to the first record without two numbers.
    static Segments parseSegments(const QString& text);
    // The gap and part-count rules alone.
    bool judge(const Segments& segments, QString& message) const;

private:
    const RecordConfig& m_parameters;
    QString m_toolFolder; // empty: the executable's folder
    std::chrono::milliseconds m_timeout;
};
