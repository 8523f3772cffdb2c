#pragma once

#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

struct RecordConfig;

// The QA report of one session folder: a single XHTML page with inline SVG and no script or
// outside resource, listing per take and channel the measures and verdict of the after-take
// checks, a waveform envelope per take, SNR and level over the session per channel, the missing
// utterances and the error classes of errorList.txt. The measures come from the caller, so the
// report shows exactly what the checks say. Main thread; blocks while the files are read.
class SessionReport
{
public:
    // The checks' result for one channel file, as "check --json" prints it.
    using Measure = std::function<QJsonObject(const QString& wavePath)>;

    // Columns of a take's waveform picture.
    static constexpr int kEnvelopePoints = 300;
    static constexpr int kChannels = 4;

    struct Utterance
    {
        QString id;
        QString errorClass;
        QString prompt;
        QString content;
    };

    struct Take
    {
        QString utteranceId;
        int channel = 0;
        QString fileName;
        QJsonObject measures;
        // Lowest and highest sample of each column; empty when the file cannot be read.
        std::vector<std::pair<std::int16_t, std::int16_t>> envelope;
    };

    // errorList.txt of the session: in the session folder when the results folder is the
    // program folder, else under the program folder with the session sub-path.
    static QString errorListPath(const QString& sessionFolder, const QString& programFolder,
                                 const RecordConfig& config);
    // The take files of a channel folder, by name: the WAVs the recorder counts as takes; none
    // of a linked folder, and no linked take or take with a linked measure file.
    static QStringList takeFiles(const QString& channelFolder);
    // One errorList.txt line; nothing when it is not one.
    static std::optional<Utterance> parseErrorLine(const QString& line);
    // Text as XML character data or attribute value: markup characters escaped, characters XML
    // cannot hold replaced.
    static QString escaped(const QString& text);
    // The lowest and highest sample of each of up to points columns.
    static std::vector<std::pair<std::int16_t, std::int16_t>>
    envelope(const std::vector<std::int16_t>& samples, int points);

    // Reads the channel folders c0..c3 and measures every take; errorListFile may be missing.
    void load(const QString& sessionFolder, const QString& errorListFile, const Measure& measure);
    QString html() const;
    // Writes the page under a temporary name and renames it into place; false with a reason.
    bool write(const QString& path, QString& error) const;

    const std::vector<Take>& takes() const { return m_takes; }
    // Utterances of the error list with no take on any channel, in list order.
    QStringList missing() const;

private:
    QString takeTable() const;
    QString channelPlots() const;
    QString missingAndErrors() const;

    QString m_sessionFolder;
    QString m_sessionId;
    bool m_hasErrorList = false;
    std::vector<Utterance> m_utterances;
    std::vector<Take> m_takes;
};
