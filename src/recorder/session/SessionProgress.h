#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <utility>
#include <vector>

class PromptScript;

// What a session's utterances have on disk: per utterance its take state and length, the
// session's finished mark, and the operator's error classes read back from errorList.txt. The
// verdicts live in a state file outside the session folder (so they are never uploaded); a
// channel file the state file does not describe (a take recovered after a crash, a folder from an
// older recorder, a file changed since) is unchecked and does not count until it is checked.
// GUI thread only.
class SessionProgress
{
public:
    enum class TakeState
    {
        None,      // no channel file
        Accepted,  // checked and accepted
        Rejected,  // checked and rejected: the utterance still needs a take
        Unchecked, // on disk, but no verdict is known for this file
    };

    struct Take
    {
        TakeState state = TakeState::None;
        qint64 durationMs = 0;
        QString verdict; // why a rejected take was rejected, on one line
    };

    // Where the verdicts of a session folder are kept, under cacheFolder.
    static QString stateFileOf(const QString& cacheFolder, const QString& sessionFolder);
    // One line per text, with line breaks and tabs as spaces.
    static QString oneLine(const QString& text);

    // Reads the session: every utterance of script whose channel file (sessionFolder/cN/
    // prefix+id+".wav") exists, the verdicts of stateFile, the error classes of errorList
    // (applied to script), and whether promptFile's copy is in the session folder. An empty
    // sessionFolder clears everything.
    void open(const QString& sessionFolder, const QString& stateFile, const QString& errorList,
              const QString& filePrefix, const QString& promptFile, PromptScript& script);
    const QString& sessionFolder() const { return m_sessionFolder; }

    // Records the verdict of the take just written (wavePath is one of its channel files) and
    // saves the state file; false when it could not be saved.
    bool setTake(const QString& id, bool accepted, qint64 durationMs, const QString& verdict,
                 const QString& wavePath);
    Take take(const QString& id) const { return m_takes.value(id).take; }
    // The channel files an utterance has in the session folder: channel number and path.
    std::vector<std::pair<int, QString>> channelFiles(const QString& id) const;

    // The session is finished when its prompt file was copied into the session folder.
    bool finished() const { return m_finished; }
    void setFinished(bool finished) { m_finished = finished; }

    // The upload of a session being finished: marked before the finish writes anything, cleared
    // once the task is in the upload list, so a kill between the two is found at the next start.
    bool markFinishing(const QString& taskName);
    bool markQueued();
    struct PendingUpload
    {
        QString sessionFolder;
        QString taskName;
        QString stateFile;
    };
    // The sessions of cacheFolder's state files whose finish was cut short before their upload
    // was queued.
    static QList<PendingUpload> pendingUploads(const QString& cacheFolder);
    // Clears the finishing mark of a state file (its upload has been queued).
    static bool clearFinishing(const QString& stateFile);

    // In script order.
    QStringList withoutAcceptedTake(const QStringList& ids) const;
    QStringList unchecked(const QStringList& ids) const;
    int acceptedCount() const;
    bool anyTake() const;
    qint64 totalMs() const;
    // The first utterance (index into ids) without an accepted take; the last when all have one.
    int resumeIndex(const QStringList& ids) const;

private:
    struct Stamp
    {
        qint64 size = -1;
        qint64 modifiedMs = -1;
    };
    static Stamp stampOf(const QString& path);
    bool save() const;

    QString m_sessionFolder;
    QString m_stateFile;
    QString m_prefix;
    bool m_finished = false;
    QString m_finishingTask; // the upload being queued, see markFinishing()
    // Each utterance's take with the file it was judged on, as that file was then.
    struct Entry
    {
        Take take;
        QString file;
        Stamp stamp;
    };
    QHash<QString, Entry> m_takes;
};
