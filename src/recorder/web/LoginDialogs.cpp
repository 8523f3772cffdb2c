/*
 * Implements ILoginDialogs with a fresh modal dialog on the stack for each call, in the stored
 * language and over m_parent; each call blocks until its dialog closes.
 */
#include "LoginDialogs.h"

#include "RegisterDlg.h"
#include "WebLoginDlg.h"
#include "WebUserSelectDlg.h"

LoginDialogs::LoginDialogs(QString languageName, QWidget* parent)
    : m_languageName(std::move(languageName)), m_parent(parent)
{
}

LoginEntry LoginDialogs::login(const QString& title, const QString& projectNo, bool projectEditable)
{
    CWebLoginDlg dialog(m_languageName, m_parent);
    return dialog.ask(title, projectNo, projectEditable);
}

std::optional<int> LoginDialogs::selectUser(const QString& title, const QStringList& entries)
{
    CWebUserSelectDlg dialog(m_languageName, m_parent);
    return dialog.choose(title, entries);
}

bool LoginDialogs::registration()
{
    CRegisterDlg dialog(m_parent);
    // Only Accepted counts; closing the window any other way gives false. This dialog takes no
    // language.
    return dialog.exec() == QDialog::Accepted;
}
