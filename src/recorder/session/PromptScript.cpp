#include "PromptScript.h"

#include "LineFile.h"
#include "ListTokenizer.h"
#include "TakeNames.h"

#include <QDir>
#include <QFile>
#include <QSet>

PromptScript::Utterance PromptScript::parseLine(const QString& line)
{
    const QStringList f = ListTokenizer::split(line, u";");
    return {f.value(0), f.value(3), f.value(4)};
}

bool PromptScript::load(const QString& path)
{
    m_ids.clear();
    m_prompts.clear();
    m_contents.clear();
    m_errorClasses.clear();
    m_current = 0;
    const std::optional<QStringList> lines = LineFile::read(path);
    if (!lines)
        return false;
    for (const QString& line : *lines) {
        if (line.isEmpty())
            continue;
        const Utterance u = parseLine(line);
        m_ids.append(u.id);
        m_prompts.append(u.prompt);
        m_contents.append(u.content);
        m_errorClasses.append(kNoError);
    }
    return true;
}

void PromptScript::select(int index)
{
    if (count() == 0)
        return;
    m_current = std::clamp(index, 0, count() - 1);
}

void PromptScript::setErrorClass(const QString& errorClass)
{
    if (m_current >= 0 && m_current < count())
        m_errorClasses[m_current] = errorClass;
}

QString PromptScript::position() const
{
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
        if (name.indexOf(QStringLiteral("check"), 1) > 0)
            continue;
        QString id = name;
        if (id.startsWith(prefix))
            id.remove(0, prefix.size());
        if (id.endsWith(QStringLiteral(".wav")))
            id.chop(4);
        recorded.insert(id);
    }
    QString missing;
    for (const QString& id : m_ids) {
        if (!recorded.contains(id))
            missing += u';' + id;
    }
    return missing;
}
