/*
 * Loads a tab-separated index of texts and recording names from a folder into a hash keyed by
 * trimmed, lower-cased text, then answers lookups and finds key matches inside content texts. load
 * resets the state and must succeed before hasEntry, recordingFor or marks give anything, since
 * each checks m_loaded first. recordingFor joins the stored name to the folder and returns it only
 * when it stays under the folder and names a file. marks scans content greedily, and markAt finds
 * the mark covering a position.
 */
#include "PronounceIndex.h"

#include "PathName.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

namespace {

QString decode(const QByteArray& bytes)
{
    const std::optional<QStringConverter::Encoding> marked =
        QStringConverter::encodingForData(bytes);
    // When no encoding can be read from the bytes, they are taken for UTF-16LE.
    QStringDecoder decoder(marked.value_or(QStringConverter::Utf16LE));
    return decoder.decode(bytes);
}

} // namespace

bool PronounceIndex::load(const QString& folder)
{
    m_loaded = false;
    m_entries.clear();
    // Either slash kind counts as an ending, so "a/b" becomes "a/b/" while "a\b\" stays as it is;
    // the folder then prefixes both the index name and every recording path.
    m_folder = folder.endsWith(u'/') || folder.endsWith(u'\\') ? folder : folder + u'/';
    QFile file(m_folder + QLatin1String(kIndexName));
    // On failure the entries stay cleared and m_loaded stays false, so every lookup answers
    // nothing.
    if (!file.open(QIODevice::ReadOnly))
        return false;
    m_entries = parse(file.readAll());
    m_loaded = true;
    return true;
}

QHash<QString, QString> PronounceIndex::parse(const QByteArray& bytes)
{
    QHash<QString, QString> entries;
    QString text = decode(bytes);
    // The mark is dropped if it is still in the text, so that the first line's key does not begin
    // with it.
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    for (QString line : text.split(u'\n')) {
        if (line.endsWith(u'\r'))
            line.chop(1);
        // The first empty line ends the index even when lines follow it.
        if (line.isEmpty())
            break;
        const QStringList fields = line.split(u'\t');
        // A line without a tab maps its key to an empty name, because value() gives an empty
        // string for a missing field; insert lets a later duplicate key replace the earlier one.
        entries.insert(keyOf(fields.value(0)), fields.value(1).trimmed());
    }
    return entries;
}

bool PronounceIndex::hasEntry(const QString& text) const
{
    return m_loaded && m_entries.contains(keyOf(text));
}

std::optional<QString> PronounceIndex::recordingFor(const QString& text) const
{
    if (!hasEntry(text))
        return std::nullopt;
    const QString path = m_folder + m_entries.value(keyOf(text));
    // The index comes with a downloaded package: it may name only files inside its folder.
    if (!PathName::staysUnder(m_folder, path) || !QFileInfo(path).isFile())
        return std::nullopt;
    return path;
}

QList<PronounceIndex::Mark> PronounceIndex::marks(const QString& content) const
{
    QList<Mark> found;
    if (!m_loaded)
        return found;
    // Keys are lower-case, so the scan compares against a lower-cased copy, while each mark's text
    // is cut from the original content.
    const QString lower = content.toLower();
    // Example: with keys "ab" and "abc" and content "xABCd", nothing starts at 0; at 1 "abc" is
    // the longest, giving the mark {1, 3, "ABC"}; at 4 nothing starts.
    for (qsizetype at = 0; at < lower.size();) {
        qsizetype longest = 0;
        for (auto it = m_entries.cbegin(); it != m_entries.cend(); ++it) {
            const QString& key = it.key();
            // An empty key never beats a longest of 0, so it never makes a mark.
            if (key.size() > longest && QStringView(lower).sliced(at).startsWith(key))
                longest = key.size();
        }
        if (longest == 0) {
            ++at;
            continue;
        }
        found.append({at, longest, content.mid(at, longest)});
        // Jumping past the whole match keeps the marks from overlapping.
        at += longest;
    }
    return found;
}

std::optional<PronounceIndex::Mark> PronounceIndex::markAt(const QList<Mark>& marks,
                                                           qsizetype position)
{
    // The end is exclusive, and because marks never overlap, at most one of them covers a
    // position.
    for (const Mark& m : marks)
        if (position >= m.start && position < m.start + m.length)
            return m;
    return std::nullopt;
}
