#pragma once

#include "PromptSelection.h"

#include <QDialog>

#include <optional>

class QLineEdit;
class QListWidget;

// "Direct Prompt Select": lists the prompt files of a folder, filters and browses, and returns
// the chosen file with its session ID and speaker code. A thin view over PromptSelection; GUI
// thread only.
class CPromptDlg : public QDialog
{
    Q_OBJECT

public:
    CPromptDlg(PromptSelection& selection, const QString& languageName, QWidget* parent = nullptr);

    const std::optional<PromptSelection::Choice>& choice() const { return m_choice; }

    void accept() override;

private:
    void showFiles();

    PromptSelection& m_selection;
    QLineEdit* m_folder;
    QLineEdit* m_filter;
    QListWidget* m_files;
    std::optional<PromptSelection::Choice> m_choice;
};
