#pragma once

#include <QString>
#include <QStringList>

#include <utility>
#include <vector>

struct RecordConfig;

// The segmentation check: runs the Webrtc_VAD tool on a channel file, reads back its voice
// segments and checks the pauses and the number of voice parts. GUI thread; blocks until the tool
// has ended.
class VadCheck
{
public:
    using Segments = std::vector<std::pair<float, float>>;

    static constexpr const char* kToolName = "Webrtc_VAD";

    // The tool is looked up in searchFolders first (the program folder), then on PATH.
    VadCheck(const RecordConfig& parameters, QStringList searchFolders);

    // False with message unchanged when the tool cannot be started; false with one of the gap or
    // part-count texts when the segments break the rules.
    bool checkSegmentation(const QString& wavePath, QString& message) const;

    // The tool's path, or empty when it is found nowhere.
    QString toolPath() const;
    // A segment file larger than this is read only up to it.
    static constexpr qint64 kMaxSegmentFile = 16 * 1024 * 1024;

    // The segments of a tool output file; none when it is missing.
    static Segments readSegments(const QString& path);
    // Segments from a "start<TAB>end" text, up to the first record without two numbers.
    static Segments parseSegments(const QString& text);
    // The gap and part-count rules alone.
    bool judge(const Segments& segments, QString& message) const;

private:
    const RecordConfig& m_parameters;
    QStringList m_searchFolders;
};
