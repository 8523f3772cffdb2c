#pragma once

#include "ILoginDialogs.h"

#include <QDialog>

class QLineEdit;

// The login dialog: project number, user name and password, with Login, Register, Offline and
// Exit. Register shows the registration picture and comes back. GUI thread only.
class CWebLoginDlg : public QDialog
{
public:
    CWebLoginDlg(const QString& languageName, QWidget* parent = nullptr);

    // Shows the dialog modally titled title; the button that closed it and what was typed.
    LoginEntry ask(const QString& title, const QString& projectNo, bool projectEditable);
    // Sets the dialog up for ask without showing it.
    void prepare(const QString& title, const QString& projectNo, bool projectEditable);

private:
    void finish(LoginEntry::Button button);

    QLineEdit* m_project;
    QLineEdit* m_user;
    QLineEdit* m_password;
    LoginEntry::Button m_button = LoginEntry::Button::Offline;
};
