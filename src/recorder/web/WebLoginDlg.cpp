/*
 * Builds the login dialog: a form with project number, user name and password, and four buttons.
 * Login, Offline and Exit go through finish, which stores the button and closes the dialog, while
 * Register opens the registration dialog on top and returns to this one. ask calls prepare, runs
 * the dialog modally and reads the button and the fields afterwards. The result code of exec is
 * not used; the stored button is. Closing the window any other way leaves the Offline that prepare
 * set.
 */
#include "WebLoginDlg.h"

#include "RegisterDlg.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

CWebLoginDlg::CWebLoginDlg(const QString& languageName, QWidget* parent) : QDialog(parent)
{
    // Only the exact name "English" selects English labels; every other name gets the Chinese
    // ones.
    const bool english = languageName == u"English";
    setWindowTitle(english ? QStringLiteral("Login") : QStringLiteral("登录在线方式"));
    m_project = new QLineEdit(this);
    // Each field and button has a fixed object name, independent of the language of its label.
    m_project->setObjectName(QStringLiteral("projectNo"));
    m_user = new QLineEdit(this);
    m_user->setObjectName(QStringLiteral("userName"));
    m_password = new QLineEdit(this);
    m_password->setObjectName(QStringLiteral("password"));
    m_password->setEchoMode(QLineEdit::Password);
    auto* form = new QFormLayout;
    form->addRow(english ? QStringLiteral("Project:") : QStringLiteral("项目编号:"), m_project);
    form->addRow(QStringLiteral("Uid:"), m_user);
    form->addRow(QStringLiteral("PassWord:"), m_password);

    auto* login = new QPushButton(english ? QStringLiteral("Login") : QStringLiteral("登录"), this);
    login->setObjectName(QStringLiteral("login"));
    // The default button, so Enter in a field means Login.
    login->setDefault(true);
    auto* registerButton =
        new QPushButton(english ? QStringLiteral("Register") : QStringLiteral("注册"), this);
    registerButton->setObjectName(QStringLiteral("register"));
    auto* offline =
        new QPushButton(english ? QStringLiteral("Offline") : QStringLiteral("离线"), this);
    offline->setObjectName(QStringLiteral("offline"));
    auto* exit = new QPushButton(english ? QStringLiteral("Exit") : QStringLiteral("退出"), this);
    exit->setObjectName(QStringLiteral("exit"));
    connect(login, &QPushButton::clicked, this, [this] { finish(LoginEntry::Button::Login); });
    connect(offline, &QPushButton::clicked, this, [this] { finish(LoginEntry::Button::Offline); });
    connect(exit, &QPushButton::clicked, this, [this] { finish(LoginEntry::Button::Exit); });
    connect(registerButton, &QPushButton::clicked, this, [this] {
        // A modal child dialog; when it closes, the login dialog is still open with its fields
        // unchanged.
        CRegisterDlg picture(this);
        picture.exec();
    });
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {login, registerButton, offline, exit})
        buttons->addWidget(b);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
}

// Clears the password and resets the button to Offline, so a dialog closed without pressing a
// button reads as Offline.
void CWebLoginDlg::prepare(const QString& title, const QString& projectNo, bool projectEditable)
{
    setWindowTitle(title);
    m_project->setText(projectNo);
    // A disabled project field still supplies its text to ask.
    m_project->setEnabled(projectEditable);
    m_password->clear();
    m_button = LoginEntry::Button::Offline;
}

LoginEntry CWebLoginDlg::ask(const QString& title, const QString& projectNo, bool projectEditable)
{
    prepare(title, projectNo, projectEditable);
    exec();
    LoginEntry entry;
    entry.button = m_button;
    // Project number and user name are trimmed; the password is passed on exactly as typed.
    entry.projectNo = m_project->text().trimmed();
    entry.userName = m_user->text().trimmed();
    entry.password = m_password->text();
    // The password stays only with the caller.
    m_password->clear();
    return entry;
}

// Login accepts and every other button rejects, but ask reads only m_button, never the result
// code.
void CWebLoginDlg::finish(LoginEntry::Button button)
{
    m_button = button;
    if (button == LoginEntry::Button::Login)
        accept();
    else
        reject();
}
