#pragma once

#include "PromptSelection.h"

#include <QDialog>

#include <functional>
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
    // Shows the vendor-code field and its download button; download gets the typed code and the
    // list is refilled after it.
    void setDownload(std::function<void(const QString& vendorCode)> download);

    void accept() override;

private:
    void showFiles();

    PromptSelection& m_selection;
    QLineEdit* m_folder;
    QLineEdit* m_filter;
    QListWidget* m_files;
    QLineEdit* m_vendorCode;
    QWidget* m_vendorLabel;
    QWidget* m_download;
    std::function<void(const QString&)> m_downloadCall;
    std::optional<PromptSelection::Choice> m_choice;
};
