/*
 * Builds the prompt-file picker over a PromptSelection the caller owns. Each user action (typing a
 * filter, browsing, a vendor-code download) changes the selection first, and showFiles then copies
 * its folder and file list back into the widgets. Accepting asks the selection to confirm the
 * current row and closes only on a valid choice, which choice() then returns. The vendor-code row
 * stays hidden until setDownload supplies a callback.
 */
#include "PromptDlg.h"

#include "Bilingual.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

CPromptDlg::CPromptDlg(PromptSelection& selection, const QString& languageName, QWidget* parent)
    : QDialog(parent), m_selection(selection), m_folder(new QLineEdit(this)),
      m_filter(new QLineEdit(this)), m_files(new QListWidget(this)),
      m_vendorCode(new QLineEdit(this)),
      m_vendorLabel(new QLabel(QStringLiteral("Vendor code:[供应商码]"), this)),
      m_download(new QPushButton(QStringLiteral("下载"), this))
{
    setObjectName(QStringLiteral("CPromptDlg"));
    setWindowTitle(Bilingual::choose(languageName, QStringLiteral("Direct Prompt Select"),
                                     QStringLiteral("直接选取文本")));
    m_folder->setObjectName(QStringLiteral("ctl1217"));
    m_folder->setReadOnly(true);
    m_filter->setObjectName(QStringLiteral("ctl1248"));
    m_files->setObjectName(QStringLiteral("ctl1220"));
    auto* browse = new QPushButton(QStringLiteral("..."), this);
    browse->setObjectName(QStringLiteral("browse"));
    m_vendorCode->setObjectName(QStringLiteral("ctl1221"));
    m_download->setObjectName(QStringLiteral("download"));
    // The vendor-code label, field and button start hidden; setDownload shows them.
    for (QWidget* w : {static_cast<QWidget*>(m_vendorCode), m_vendorLabel, m_download})
        w->hide();
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);

    auto* layout = new QGridLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Folder:"), this), 0, 0);
    layout->addWidget(m_folder, 0, 1);
    layout->addWidget(browse, 0, 2);
    layout->addWidget(new QLabel(QStringLiteral("Filter:"), this), 1, 0);
    layout->addWidget(m_filter, 1, 1, 1, 2);
    layout->addWidget(m_files, 2, 0, 1, 3);
    layout->addWidget(m_vendorLabel, 3, 0);
    layout->addWidget(m_vendorCode, 3, 1);
    layout->addWidget(m_download, 3, 2);
    layout->addWidget(buttons, 4, 0, 1, 3);
    resize(520, 360);

    // Every keystroke lists the folder again, since setFilter refills the selection's file list.
    connect(m_filter, &QLineEdit::textChanged, this, [this](const QString& text) {
        m_selection.setFilter(text);
        showFiles();
    });
    connect(browse, &QPushButton::clicked, this, [this] {
        m_selection.browse();
        showFiles();
    });
    connect(buttons, &QDialogButtonBox::accepted, this, &CPromptDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // The cast gives connect the QPushButton type that the QWidget* member lacks.
    connect(static_cast<QPushButton*>(m_download), &QPushButton::clicked, this, [this] {
        // A click with no callback set does nothing.
        if (!m_downloadCall)
            return;
        m_downloadCall(m_vendorCode->text());
        // The folder is listed again after the callback, since a download may have added prompt
        // files to it.
        m_selection.refresh();
        showFiles();
    });
    // A double click goes through the same confirmation as OK.
    connect(m_files, &QListWidget::itemDoubleClicked, this, &CPromptDlg::accept);
    // Fills the list from the folder the selection computed at construction.
    showFiles();
}

void CPromptDlg::setDownload(std::function<void(const QString& vendorCode)> download)
{
    m_downloadCall = std::move(download);
    // Any code typed earlier is dropped; the row's visibility then follows whether the function is
    // set, so an empty function hides it again.
    m_vendorCode->clear();
    for (QWidget* w : {static_cast<QWidget*>(m_vendorCode), m_vendorLabel, m_download})
        w->setVisible(bool(m_downloadCall));
}

void CPromptDlg::showFiles()
{
    m_folder->setText(m_selection.folder());
    // The list keeps the order of selection.files(), so a row index maps straight onto that list
    // in confirm.
    m_files->clear();
    m_files->addItems(m_selection.files());
}

void CPromptDlg::accept()
{
    // currentRow is -1 when nothing is selected; confirm then warns and returns nothing, and the
    // dialog stays open. A failed attempt also overwrites an earlier choice with nothing.
    m_choice = m_selection.confirm(m_files->currentRow());
    if (m_choice)
        QDialog::accept();
}
