/*
 * Keeps the prompt folder, its filtered list of prompt files and the operator's confirmation. The
 * constructor, setFilter and browse each change the folder or the filter and then call refill, so
 * files() always matches both. confirm checks a row against that list and against the disk, then
 * choiceOf splits the chosen path into the session ID and the speaker code.
 */
#include "PromptSelection.h"

#include "IUserPrompts.h"
#include "RecordConfig.h"

#include <QDir>
#include <QFile>

PromptSelection::PromptSelection(const RecordConfig& config, IUserPrompts& prompts,
                                 QString programFolder, const QString& userCode)
    : m_prompts(prompts), m_programFolder(std::move(programFolder)), m_folder(config.scriptPath)
{
    // Both parts are needed; with either one empty the folder stays scriptPath. Example:
    // scriptPath /data, project P1, user U7 gives /data/P1/U7.
    if (!userCode.isEmpty() && !config.project_no.isEmpty())
        m_folder = config.scriptPath + u'/' + config.project_no + u'/' + userCode;
    refill();
}

void PromptSelection::setFilter(const QString& filter)
{
    m_filter = filter;
    refill();
}

void PromptSelection::refill()
{
    m_files.clear();
    const QDir dir(m_folder);
    // The filter sits between wildcards, so the filter 12 matches prmt0012a.txt, and an empty
    // filter matches every prmt*.txt file.
    const QString pattern = QStringLiteral("prmt*") + m_filter + QStringLiteral("*.txt");
    // Without QDir::CaseSensitive the pattern matches in any case: prompt files copied from other
    // systems often end in ".TXT".
    for (const QString& name : dir.entryList({pattern}, QDir::Files, QDir::Name))
        m_files.append(dir.filePath(name));
}

void PromptSelection::browse()
{
    // The chooser opens in the current folder, or in the program folder when that folder does not
    // exist.
    const QString start = QDir(m_folder).exists() ? m_folder : m_programFolder;
    const auto chosen =
        m_prompts.chooseFolder(QStringLiteral("Select the folder that contains scripts"), start);
    // A cancelled chooser keeps both the folder and the list.
    if (!chosen)
        return;
    m_folder = *chosen;
    refill();
}

PromptSelection::Choice PromptSelection::choiceOf(const QString& path)
{
    Choice c;
    c.promptFile = path;
    // Both separators are tried, so Windows and Unix paths split the same way; with neither
    // present slash is -1 and the whole path is the name.
    const qsizetype slash = std::max(path.lastIndexOf(u'/'), path.lastIndexOf(u'\\'));
    QString name = path.mid(slash + 1);
    const qsizetype dot = name.lastIndexOf(u'.');
    if (dot >= 0)
        name.truncate(dot);
    // The first four characters are dropped without checking them. Example: /p/prmt0012a.txt gives
    // the name prmt0012a, the session ID 0012a and the speaker code 0012.
    c.sessionId = name.mid(4);
    c.speakerCode = c.sessionId.left(c.sessionId.size() - 1);
    return c;
}

std::optional<PromptSelection::Choice> PromptSelection::confirm(int row)
{
    // currentRow gives -1 when no row is selected, and that lands here.
    if (row < 0 || row >= m_files.size()) {
        m_prompts.message(QStringLiteral("No prompt file is selected!\r\n[请选择录音文本]"), {},
                          IUserPrompts::Buttons::Ok, IUserPrompts::Icon::Warning);
        return std::nullopt;
    }
    const QString path = m_files[row];
    // The file may have been removed since the list was filled.
    if (path.isEmpty() || !QFile::exists(path)) {
        m_prompts.message(QStringLiteral("Can not find prompt file.\r\n[未找到录音文件]"), {},
                          IUserPrompts::Buttons::Ok, IUserPrompts::Icon::Warning);
        return std::nullopt;
    }
    return choiceOf(path);
}
