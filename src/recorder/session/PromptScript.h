#pragma once

#include <QString>
#include <QStringList>

// The utterances of one prompt file as four parallel lists, and the current utterance. The file
// is UTF-8 (a mark is accepted), one utterance per line, fields split on ";" with empty fields
// skipped: id; (unused); (unused); prompt text; content text. Lines are trimmed; a line without an
// id is skipped, and of lines sharing an id only the first counts, since the id names the take's
// WAV files. GUI thread only.
class PromptScript
{
public:
    static inline const QString kNoError = QStringLiteral("No error");

    struct Utterance
    {
        QString id;
        QString prompt;
        QString content;
    };

    // The line's fields; the id is empty when the line has none.
    static Utterance parseLine(const QString& line);

    // Replaces the lists with the file's utterances; an unreadable file leaves them empty.
    // Returns false when the file could not be opened or is larger than the read limit
    // (LineFile::kMaxReadBytes), which would cut it; refusalText() then says so.
    bool load(const QString& path);
    // The operator's message about a file refused for its size, naming the limit; empty when
    // the last load was not refused for it.
    const QString& refusalText() const { return m_refusal; }
    // The ids that occurred more than once in the last file loaded, each once, in file order.
    const QStringList& duplicateIds() const { return m_duplicates; }
    // The operator's warning about duplicateIds(); empty when there are none.
    QString duplicateWarning() const;

    int count() const { return int(m_ids.size()); }
    int currentIndex() const { return m_current; }
    // Clamps to the list; no effect on an empty list.
    void select(int index);
    // Moves one back or on, staying on the first or the last.
    void previous() { select(m_current - 1); }
    void next() { select(m_current + 1); }
    // The operator's error class for the current utterance (written to errorList.txt).
    void setErrorClass(const QString& errorClass);
    void setErrorClassAt(int index, const QString& errorClass);
    bool canGoPrevious() const { return m_current >= 1; }
    bool canGoNext() const { return m_current < count() - 1; }

    const QStringList& ids() const { return m_ids; }
    const QStringList& prompts() const { return m_prompts; }
    const QStringList& contents() const { return m_contents; }
    const QStringList& errorClasses() const { return m_errorClasses; }
    QString currentId() const { return m_ids.value(m_current); }
    QString currentPrompt() const { return m_prompts.value(m_current); }
    QString currentContent() const { return m_contents.value(m_current); }
    // "%d/%d": 1-based position and count.
    QString position() const;

    // ";" + id for every utterance without a recording among the WAV files of the session's
    // channel-0 folder, in list order; empty when all are recorded.
    QString missingUtterances(const QString& channel0Folder, const QString& sessionId) const;

private:
    QStringList m_ids;
    QStringList m_prompts;
    QStringList m_contents;
    QStringList m_errorClasses;
    QStringList m_duplicates;
    QString m_refusal;
    int m_current = 0;
};
