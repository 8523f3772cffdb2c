/*
 * Builds a dialog with a label, a drop-down list and OK/Cancel buttons. choose fills it through
 * prepare, runs it modally and returns the selected row only when OK closed it with a row
 * selected.
 */
#include "WebUserSelectDlg.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QVBoxLayout>

CWebUserSelectDlg::CWebUserSelectDlg(const QString& languageName, QWidget* parent) : QDialog(parent)
{
    setWindowTitle(languageName == u"English" ? QStringLiteral("User Select")
                                              : QStringLiteral("选择终端人"));
    m_label = new QLabel(this);
    m_list = new QComboBox(this);
    m_list->setObjectName(QStringLiteral("users"));
    // The list is at least 24 characters wide, whatever the entries.
    m_list->setMinimumContentsLength(24);
    auto* buttons =
        new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, Qt::Horizontal, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_label);
    layout->addWidget(m_list);
    layout->addWidget(buttons);
}

void CWebUserSelectDlg::prepare(const QString& text, const QStringList& entries)
{
    setWindowTitle(text);
    m_label->setText(text);
    m_list->clear();
    m_list->addItems(entries);
    // An empty list gets no selection (-1), which choose turns into no result even on OK.
    m_list->setCurrentIndex(entries.isEmpty() ? -1 : 0);
}

std::optional<int> CWebUserSelectDlg::choose(const QString& text, const QStringList& entries)
{
    prepare(text, entries);
    // Cancel, closing the window or an empty list all give std::nullopt.
    if (exec() != QDialog::Accepted || m_list->currentIndex() < 0)
        return std::nullopt;
    return m_list->currentIndex();
}
