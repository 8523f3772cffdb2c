#pragma once

#include <QString>
#include <QStringList>

#include <optional>

class IUserPrompts;
struct RecordConfig;

// Choosing the prompt file of a session: the prompt folder, its "prmt*<filter>*.txt" files, the
// folder browse and the confirmation that derives the session ID and the speaker code from the
// file name. GUI thread only.
class PromptSelection
{
public:
    struct Choice
    {
        QString promptFile;
        QString sessionId;   // file name without "prmt" and extension
        QString speakerCode; // session ID without its last character
    };

    // The folder is scriptPath, or scriptPath/project/user when both are known.
    PromptSelection(const RecordConfig& config, IUserPrompts& prompts, QString programFolder,
                    const QString& userCode = {});

    const QString& folder() const { return m_folder; }
    const QString& filter() const { return m_filter; }
    const QStringList& files() const { return m_files; }
    void setFilter(const QString& filter);
    // Lets the operator pick another folder; the list follows.
    void browse();
    // Lists the folder again, after a download filled it.
    void refresh() { refill(); }
    // The choice for the selected row (-1 for none), or nothing after telling the operator why.
    std::optional<Choice> confirm(int row);

    static Choice choiceOf(const QString& path);

private:
    void refill();

    IUserPrompts& m_prompts;
    QString m_programFolder;
    QString m_folder;
    QString m_filter;
    QStringList m_files;
};
