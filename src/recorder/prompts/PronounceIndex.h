#pragma once

#include <QHash>
#include <QList>
#include <QString>

#include <optional>

// The leading-reader index: which example recording belongs to a prompt text, read from
// _pronounce.txt in the leading-reader folder. Keys are trimmed and lower-cased, so a click
// matches whatever case the index was written in. GUI thread.
class PronounceIndex
{
public:
    // A stretch of a content text that has a recording.
    struct Mark
    {
        qsizetype start = 0;
        qsizetype length = 0;
        QString text;
    };

    static constexpr const char* kIndexName = "_pronounce.txt";

    // Forgets the old index and reads folder/_pronounce.txt; false (and empty) when it cannot be
    // opened.
    bool load(const QString& folder);

    bool loaded() const { return m_loaded; }
    // Always ends with '/'.
    const QString& folder() const { return m_folder; }
    bool hasEntry(const QString& text) const;
    // The recording of text when it exists as a file inside the folder.
    std::optional<QString> recordingFor(const QString& text) const;
    // Every stretch of content that matches a key in any case, the longest key first where
    // several start at one place; marks never overlap. Empty when nothing is loaded.
    QList<Mark> marks(const QString& content) const;
    // The mark that covers position, if any.
    static std::optional<Mark> markAt(const QList<Mark>& marks, qsizetype position);

    // Text lines: UTF-16LE unless a byte-order mark says otherwise; reading stops at the first
    // empty line; a later key replaces an earlier one.
    static QHash<QString, QString> parse(const QByteArray& bytes);
    static QString keyOf(const QString& text) { return text.trimmed().toLower(); }

private:
    bool m_loaded = false;
    QString m_folder;
    QHash<QString, QString> m_entries;
};
