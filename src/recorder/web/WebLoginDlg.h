#pragma once

#include "ILoginDialogs.h"

#include <QDialog>

class QLineEdit;
class QPushButton;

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

    QLineEdit* projectEdit() const { return m_project; }
    QLineEdit* userEdit() const { return m_user; }
    QLineEdit* passwordEdit() const { return m_password; }

private:
    void finish(LoginEntry::Button button);

    QString m_languageName;
    QLineEdit* m_project;
    QLineEdit* m_user;
    QLineEdit* m_password;
    LoginEntry::Button m_button = LoginEntry::Button::Offline;
};
