/*
 * Parses a prompt file into parallel lists of id, prompt, content and error class, and keeps the
 * current index within them. load clears all state, refuses a file larger than the read limit with
 * an operator message, reads the lines through LineFile and keeps the first line of each id. Later
 * repeats are only collected for duplicateWarning. missingUtterances compares the ids with the WAV
 * names found in a channel folder.
 */
#include "PromptScript.h"

#include "LineFile.h"
#include "ListTokenizer.h"
#include "PrintfText.h"
#include "TakeNames.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

PromptScript::Utterance PromptScript::parseLine(const QString& line)
{
    // Fields 1 and 2 are ignored. A line with fewer than five fields gets an empty prompt or
    // content from value(), not an error. Only the id is trimmed again.
    const QStringList f = ListTokenizer::split(line.trimmed(), u";");
    return {f.value(0).trimmed(), f.value(3), f.value(4)};
}

bool PromptScript::load(const QString& path)
{
    m_ids.clear();
    m_prompts.clear();
    m_contents.clear();
    m_errorClasses.clear();
    m_duplicates.clear();
    m_refusal.clear();
    // Every list and the index are reset before any check, so a refused or unreadable file leaves
    // an empty script rather than the previous one.
    m_current = 0;
    // Read only up to the limit, a larger file would lose its last utterances unnoticed.
    if (QFileInfo(path).size() > LineFile::kMaxReadBytes) {
        // A shift by 20 turns bytes into whole MiB, rounded down.
        const int mib = int(LineFile::kMaxReadBytes >> 20);
        m_refusal = PrintfText::format("The prompt file %s is larger than %d MiB, the most that "
                                       "is read; it is not loaded.[提示文件超过%d MiB，未加载]",
                                       qUtf8Printable(QDir::toNativeSeparators(path)), mib, mib);
        return false;
    }
    const std::optional<QStringList> lines = LineFile::read(path);
    if (!lines)
        return false;
    QSet<QString> seen;
    for (const QString& line : *lines) {
        const Utterance u = parseLine(line);
        if (u.id.isEmpty())
            continue;
        if (seen.contains(u.id)) {
            // A repeated id is listed once, however often it recurs.
            if (!m_duplicates.contains(u.id))
                m_duplicates.append(u.id);
            continue;
        }
        seen.insert(u.id);
        m_ids.append(u.id);
        m_prompts.append(u.prompt);
        m_contents.append(u.content);
        // Each kept utterance starts as kNoError, so all four lists stay the same length.
        m_errorClasses.append(kNoError);
    }
    return true;
}

QString PromptScript::duplicateWarning() const
{
    if (m_duplicates.isEmpty())
        return {};
    return PrintfText::format("Duplicate utterance ids: %s[句子编号重复]",
                              qUtf8Printable(m_duplicates.join(QStringLiteral(", "))));
}

void PromptScript::select(int index)
{
    if (count() == 0)
        return;
    // select(-1) gives 0 and select(count()) gives the last index.
    m_current = std::clamp(index, 0, count() - 1);
}

void PromptScript::setErrorClass(const QString& errorClass)
{
    setErrorClassAt(m_current, errorClass);
}

void PromptScript::setErrorClassAt(int index, const QString& errorClass)
{
    if (index >= 0 && index < count())
        m_errorClasses[index] = errorClass;
}

QString PromptScript::position() const
{
    // Index 0 of 12 gives "1/12". An empty script shows "1/0".
    return QStringLiteral("%1/%2").arg(m_current + 1).arg(count());
}

QString PromptScript::missingUtterances(const QString& channel0Folder,
                                        const QString& sessionId) const
{
    const QString prefix = TakeNames::filePrefix(sessionId);
    QSet<QString> recorded;
    const QStringList names =
        QDir(channel0Folder).entryList({QStringLiteral("*.wav")}, QDir::Files);
    for (const QString& name : names) {
        // Names containing "check" at any position after the first character are not takes and are
        // skipped.
        if (name.indexOf(QStringLiteral("check"), 1) > 0)
            continue;
        QString id = name;
        // The prefix and ".wav" are stripped to recover the id. A name without the prefix keeps
        // its whole stem, so it matches only an id equal to that stem.
        if (id.startsWith(prefix))
            id.remove(0, prefix.size());
        if (id.endsWith(QStringLiteral(".wav")))
            id.chop(4);
        recorded.insert(id);
    }
    QString missing;
    for (const QString& id : m_ids) {
        // Each missing id is preceded by ";": ids A, B, C with only B recorded give ";A;C".
        if (!recorded.contains(id))
            missing += u';' + id;
    }
    return missing;
}
