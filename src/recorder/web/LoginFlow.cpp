/*
 * Runs the web logins that fill the shared OnlineIdentity and RecordConfig. startUp repeats a
 * monitor, a speaker and a project step until the identity has all three of its ids, the operator
 * goes offline, or the operator asks to exit. The other public commands act on an identity that is
 * already online. Every dialog goes through askLogin, which refuses project numbers and user names
 * that are not plain names. A failed web call shows a prompt and reopens the dialog rather than
 * returning an error. Identity changes end in changed(), which calls identityChanged when that
 * callback is set.
 */
#include "LoginFlow.h"

#include "ILoginDialogs.h"
#include "IUserPrompts.h"
#include "OnlineIdentity.h"
#include "PathName.h"
#include "RecordConfig.h"
#include "VenderCorpus.h"
#include "WebAuth.h"

#include <QDir>
#include <QFile>
#include <QStringList>

namespace {

// Shared by speakerStep and switchSpeaker; each appends its own bracketed text before withMessage
// adds the server's message.
const char* const kNotFound = "Speaker Not Found!(Check username and password)";

// For example, text "Not found" and message "bad password" give "Not found\nMessage: bad
// password".
QString withMessage(const QString& text, const QString& message)
{
    return text + QStringLiteral("\nMessage: ") + message;
}

} // namespace

LoginFlow::LoginFlow(Services services) : m_s(std::move(services)) {}

// Neither caller passes m_s.english: projectStep always passes false and switchSpeaker always
// passes true.
QString LoginFlow::emptyProjectText(bool english)
{
    return english ? QStringLiteral("(Empty Project Number)")
                   : QStringLiteral("(Empty Project Number[空项目编号])");
}

// Each pass of the loop re-runs only what is still missing. When monitorStep or projectStep
// refuses, it clears the whole identity, so the next pass starts again at the monitor login.
LoginFlow::Outcome LoginFlow::startUp()
{
    CWebAuth auth(m_s.userService);
    OnlineIdentity& id = m_s.identity;
    id.online = true;
    id.projectAuthorised = false;
    // The loop below tests these fields for emptiness, so any value left over from before would
    // skip a step.
    clearIdentity();
    m_exiting = false;
    // The loop ends when all three ids are set. It also ends when a step sets online to false
    // (Offline or Exit button) or sets m_exiting.
    while (id.online && !m_exiting &&
           (id.speakerId.isEmpty() || id.monitorId.isEmpty() || id.projectNo.isEmpty())) {
        // A false result has already cleared the identity, so continue re-checks the loop
        // condition and starts over.
        if (!monitorStep(auth))
            continue;
        if (id.speakerId.isEmpty())
            speakerStep(auth);
        // speakerStep can go offline or set m_exiting; projectStep needs a chosen speaker id.
        if (id.online && !m_exiting && !id.speakerId.isEmpty())
            projectStep(auth);
    }
    // Called once, whatever the outcome, so the window refreshes even after Exit or Offline.
    changed();
    if (m_exiting)
        return Outcome::Exit;
    return id.online ? Outcome::Online : Outcome::Offline;
}

// With monitorLogin off, "-1" fills monitorId so that startUp's emptiness test passes without a
// dialog.
bool LoginFlow::monitorStep(CWebAuth& auth)
{
    OnlineIdentity& id = m_s.identity;
    if (!m_s.config.monitorLogin) {
        id.monitorId = QStringLiteral("-1");
        return true;
    }
    const QString title =
        m_s.english ? QStringLiteral("Monitor Log in") : QStringLiteral("监听登录");
    // chooseAccount clears monitorId when the operator picks no account, which keeps this loop
    // asking. With fewer than two accounts it stores an id or "-1", and either one ends the loop.
    while (id.monitorId.isEmpty() && id.online) {
        const LoginEntry entry = askLogin(title, true);
        if (entry.button != LoginEntry::Button::Login) {
            // The operator's Exit ends the program here too; Offline goes on without the web.
            id.online = false;
            m_removeButtonVisible = false;
            // Only the Exit button ends the program; any other non-Login button leaves m_exiting
            // false and just goes offline.
            m_exiting = entry.button == LoginEntry::Button::Exit;
            return true;
        }
        QString message;
        if (!auth.login(entry.userName, entry.password, message)) {
            id.monitorId.clear();
            m_s.prompts.inform(
                withMessage(QStringLiteral("Monitor Not Found!(Check username and "
                                           "password)[监听检测失败，请检查用户ID和密码]"),
                            message));
            continue;
        }
        QString name;
        chooseAccount(auth, QStringLiteral("Select Active Monitor"),
                      QStringLiteral("Active Monitor Not Set![监听未设置]"), message, id.monitorId,
                      name);
    }
    if (!id.online)
        return true;
    QString message;
    const QStringList projects = auth.monitorProjectList(id.monitorId.toInt(), message, 0, 1);
    // The project number in the config must appear in the monitor's list for the monitor to go on.
    if (!projects.contains(m_s.config.project_no)) {
        m_s.prompts.inform(
            QStringLiteral(
                "Monitor not authorized for current project.[监听无权参与项目]\nMesssage: ") +
            message);
        // Clearing every id makes startUp's next pass repeat the monitor login as well.
        clearIdentity();
        return false;
    }
    return true;
}

// Loops until a speaker passes the login, the account choice and the exclusion check, or until a
// non-Login button goes offline.
void LoginFlow::speakerStep(CWebAuth& auth)
{
    OnlineIdentity& id = m_s.identity;
    const QString title =
        m_s.english ? QStringLiteral("Speaker Log in") : QStringLiteral("发音人登录");
    while (id.online) {
        m_exiting = false;
        const LoginEntry entry = askLogin(title, true);
        if (entry.button != LoginEntry::Button::Login) {
            goOffline(entry);
            return;
        }
        // Stored before the login so that setRemoteFolders and the project-list queries below use
        // the number just typed.
        m_s.config.project_no = entry.projectNo;
        QString message;
        if (!auth.login(entry.userName, entry.password, message)) {
            id.speakerId.clear();
            id.speakerName.clear();
            m_s.prompts.inform(
                withMessage(QString::fromLatin1(kNotFound) +
                                QStringLiteral("[发音人未在系统中找到，请检查账号和密码/扫码注册]"),
                            message));
            // Offers the registration picture after a failed login; its answer is not used, and
            // the dialog comes back either way.
            m_s.dialogs.registration();
            continue;
        }
        // Kept so that recheckAuthorisation can log in again later without asking.
        m_speakerPassword = entry.password;
        m_speakerUserName = entry.userName;
        setRemoteFolders(entry.projectNo, QStringLiteral("/"));
        // Without a chosen account there is no one to ask the project list for.
        if (!chooseAccount(auth, QStringLiteral("Select Active Speaker"),
                           QStringLiteral("Active Speaker Not Set![发音人未设置]"), message,
                           id.speakerId, id.speakerName))
            continue;
        // An index into auth.users(); recheckAuthorisation bounds-checks it against a fresh login.
        m_selectedAccount = auth.selectedUser();
        QString listMessage;
        const QStringList projects = auth.speakerProjectList(
            id.speakerId.toInt(), listMessage, m_s.config.project_no, id.projectAuthorised);
        // A speaker who took part in an excluded project is refused, and the dialog is shown
        // again.
        if (const QString excluded = excludedProject(projects); !excluded.isEmpty()) {
            id.speakerId.clear();
            id.speakerName.clear();
            m_s.prompts.inform(
                withMessage(QStringLiteral("Speaker had Taken part in the Project "
                                           "[发音人已经参加过相关项目，本次不能参加]"),
                            excluded));
            continue;
        }
        return;
    }
}

// The result only tells startUp whether to start over. On refusal the identity is cleared, and
// startUp's loop condition sends it back to the monitor step.
bool LoginFlow::projectStep(CWebAuth& auth)
{
    OnlineIdentity& id = m_s.identity;
    QString message;
    const QString current = m_s.config.project_no;
    const QStringList projects =
        auth.speakerProjectList(id.speakerId.toInt(), message, current, id.projectAuthorised);
    // If current is empty, this passes only when the list holds an empty entry; projectNo then
    // gets the placeholder text below.
    if (!projects.contains(current)) {
        m_s.prompts.inform(
            QStringLiteral("Speaker not authorized for current project.[发音人未加入本项目]\n") +
            current);
        clearIdentity();
        return false;
    }
    id.projectNo = current;
    id.speakerCode = auth.speakerCode(current, id.speakerId.toInt(), message);
    if (id.projectNo.isEmpty())
        id.projectNo = emptyProjectText(false);
    return true;
}

// Only while online. Any button other than Login reopens the dialog, so this returns only after a
// speaker passes every check. An empty waitLogIdle callback skips the wait.
void LoginFlow::switchSpeaker()
{
    OnlineIdentity& id = m_s.identity;
    if (!id.online)
        return;
    if (m_s.waitLogIdle)
        m_s.waitLogIdle();
    CWebAuth auth(m_s.userService);
    const QString title =
        m_s.english ? QStringLiteral("Speaker Log in") : QStringLiteral("发音人登录");
    for (;;) {
        // projectEditable is false here; askLogin still checks the returned project number.
        const LoginEntry entry = askLogin(title, false);
        if (entry.button != LoginEntry::Button::Login)
            continue;
        m_s.config.project_no = entry.projectNo;
        QString message;
        if (!auth.login(entry.userName, entry.password, message)) {
            m_s.prompts.inform(withMessage(QString::fromLatin1(kNotFound) +
                                               QStringLiteral("[未找到发音人，请检查账号和密码]"),
                                           message));
            continue;
        }
        // The leading-reader folder ends in "/pronounce" here, but in "/" at start-up.
        setRemoteFolders(entry.projectNo, QStringLiteral("/pronounce"));
        // Locals keep the current identity intact until every check below passes.
        QString accountId;
        QString accountName;
        if (!chooseAccount(auth, QStringLiteral("Select Active Speaker"),
                           QStringLiteral("Active Speaker Not Set![发音人未设置]"), message,
                           accountId, accountName))
            continue;
        QString listMessage;
        bool authorised = false;
        // The first query only feeds the exclusion check and uses a throwaway flag. The second
        // runs after id.projectAuthorised is reset to false.
        QStringList projects = auth.speakerProjectList(accountId.toInt(), listMessage,
                                                       m_s.config.project_no, authorised);
        if (const QString excluded = excludedProject(projects); !excluded.isEmpty()) {
            m_s.prompts.inform(
                withMessage(QStringLiteral("Speaker had Taken part in the Project "
                                           "[发音人已经参加过相关项目，本次不能参加]"),
                            excluded));
            continue;
        }
        id.projectAuthorised = false;
        projects = auth.speakerProjectList(accountId.toInt(), listMessage, m_s.config.project_no,
                                           id.projectAuthorised);
        if (!projects.contains(m_s.config.project_no)) {
            m_s.prompts.inform(
                QStringLiteral(
                    "Speaker not authorized for currect project.[发音人未加入该项目]\n") +
                listMessage);
            continue;
        }
        // The stored credentials and identity change only after both list checks have passed.
        m_speakerPassword = entry.password;
        m_speakerUserName = entry.userName;
        m_selectedAccount = auth.selectedUser();
        id.projectNo = m_s.config.project_no;
        id.speakerCode = auth.speakerCode(id.projectNo, accountId.toInt(), message);
        if (id.projectNo.isEmpty())
            id.projectNo = emptyProjectText(true);
        id.speakerId = accountId;
        id.speakerName = accountName;
        changed();
        return;
    }
}

// Returns false if the operator answers No or the web removal fails. On success it releases the
// corpus binding, deletes the local prompt texts, reports, and sets m_exiting.
bool LoginFlow::removeFromProject()
{
    OnlineIdentity& id = m_s.identity;
    if (m_s.prompts.message(
            QStringLiteral("Will you Remove from Project, will exit when sucess.\r\n"
                           "[从项目中移除本人,如果成功将退出工具]"),
            QStringLiteral("Prompt"), IUserPrompts::Buttons::YesNo,
            IUserPrompts::Icon::Question) != IUserPrompts::Answer::Yes)
        return false;
    CWebAuth auth(m_s.userService);
    QString message;
    if (!auth.removeFromProject(id.speakerId.toInt(), id.projectNo, message)) {
        m_s.prompts.inform(message);
        return false;
    }
    // The phone id and code stay empty; the unbind request sends only the uid and the project
    // number.
    CVenderCorpus corpus(m_s.fileService, id.speakerId, m_s.config.project_no, {}, {});
    QString unbindMessage;
    // unbindSpeakerCode returns 1 on success; any other value makes the report ask for manual
    // unbinding together with the server's text.
    const int unbound = corpus.unbindSpeakerCode(unbindMessage);
    // Runs whatever the unbind result was, using the speaker id the identity still holds.
    deleteCorpusTexts();
    m_s.prompts.inform(QStringLiteral("Succeeded remove from Project.[成功移除]") +
                       (unbound == 1 ? QStringLiteral("，解绑完毕")
                                     : QStringLiteral("，需要手动解绑对应数据：") + unbindMessage));
    m_exiting = true;
    return true;
}

// Local text files are deleted only when the server confirms the unbind (result 1).
void LoginFlow::unbindSpeaker()
{
    const OnlineIdentity& id = m_s.identity;
    if (!id.online)
        return;
    CVenderCorpus corpus(m_s.fileService, id.speakerId, m_s.config.project_no, {}, {});
    QString message;
    if (corpus.unbindSpeakerCode(message) == 1) {
        deleteCorpusTexts();
        m_s.prompts.inform(QStringLiteral("解绑结果:\r\n") + message +
                           QStringLiteral("\r\n删除本地文件完毕"));
    } else {
        m_s.prompts.inform(QStringLiteral("解绑结果:\r\n") + message);
    }
}

// Binds at most once: an existing speaker code, an empty record number, or being offline returns
// at once.
void LoginFlow::bindAtSelection(const QString& recordNo)
{
    OnlineIdentity& id = m_s.identity;
    if (!id.online || recordNo.isEmpty() || !id.speakerCode.isEmpty())
        return;
    // The code names the speaker's folders later on.
    if (!PathName::isSafe(recordNo)) {
        m_s.prompts.inform(PathName::refusalText(QStringLiteral("user code"), recordNo));
        return;
    }
    CWebAuth auth(m_s.userService);
    QString message;
    // The speaker code is set only after the server accepts the binding; otherwise the server's
    // message is shown.
    if (auth.bindSpeakerCode(id.speakerId.toInt(), id.projectNo, recordNo, message))
        id.speakerCode = recordNo;
    else
        m_s.prompts.inform(message);
}

// Returns false without any web call if the registration dialog is not accepted. A failed login or
// a stale account index leaves projectAuthorised as it was, but changed() still runs.
bool LoginFlow::recheckAuthorisation()
{
    OnlineIdentity& id = m_s.identity;
    if (!m_s.dialogs.registration())
        return false;
    CWebAuth auth(m_s.userService);
    QString message;
    // The stored index is used only if the fresh login still has that many accounts.
    if (auth.login(m_speakerUserName, m_speakerPassword, message) && m_selectedAccount >= 0 &&
        m_selectedAccount < auth.users().size()) {
        auth.setSelectedUser(m_selectedAccount);
        auth.speakerProjectList(auth.users()[m_selectedAccount].id, message, m_s.config.project_no,
                                id.projectAuthorised);
    }
    changed();
    return id.projectAuthorised;
}

// Exit returns unchecked. A non-empty project number is checked for every other button, including
// Offline. The user name is checked only for Login.
LoginEntry LoginFlow::askLogin(const QString& title, bool projectEditable)
{
    for (;;) {
        LoginEntry entry = m_s.dialogs.login(title, m_s.config.project_no, projectEditable);
        if (entry.button == LoginEntry::Button::Exit)
            return entry;
        // Both name remote and local folders: a path in them could lead outside.
        if (!entry.projectNo.isEmpty() && !PathName::isSafe(entry.projectNo)) {
            m_s.prompts.inform(
                PathName::refusalText(QStringLiteral("project number"), entry.projectNo));
            continue;
        }
        if (entry.button == LoginEntry::Button::Login && !entry.userName.isEmpty() &&
            !PathName::isSafe(entry.userName)) {
            m_s.prompts.inform(PathName::refusalText(QStringLiteral("user code"), entry.userName));
            continue;
        }
        return entry;
    }
}

// With fewer than two accounts there is no dialog. For example, one account with selectedUser() 0
// gives that account's id; no accounts, or no selection, gives "-1" with an empty name, and the
// result is still true.
bool LoginFlow::chooseAccount(CWebAuth& auth, const QString& title, const QString& notSet,
                              const QString& loginMessage, QString& id, QString& name)
{
    const auto& users = auth.users();
    if (users.size() < 2) {
        const int selected = auth.selectedUser();
        const bool has = selected >= 0 && selected < users.size();
        id = has ? QString::number(users[selected].id) : QStringLiteral("-1");
        name = has ? users[selected].name : QString();
        return true;
    }
    QStringList entries;
    for (const CWebUser& user : users)
        entries << user.displayText();
    const std::optional<int> chosen = m_s.dialogs.selectUser(title, entries);
    // A cancelled choice or an index outside the list clears both outputs and reports notSet.
    if (!chosen || *chosen < 0 || *chosen >= users.size()) {
        id.clear();
        name.clear();
        m_s.prompts.inform(withMessage(notSet, loginMessage));
        return false;
    }
    // Recorded in auth so that selectedUser() returns this choice afterwards.
    auth.setSelectedUser(*chosen);
    id = QString::number(users[*chosen].id);
    name = users[*chosen].name;
    return true;
}

// Example: with exclusionList {"A","B"} and project_no "B", speaker projects {"B","C"} give "",
// while {"A"} gives "A".
QString LoginFlow::excludedProject(const QStringList& speakerProjects) const
{
    if (!m_s.config.exclusionCheck)
        return {};
    for (const QString& project : m_s.config.exclusionList)
        if (speakerProjects.contains(project) && project != m_s.config.project_no)
            return project;
    return {};
}

// Example: a root of "/r", project "P" and tail "/pronounce" give "/r/P/audios/" and
// "/r/P/pronounce"; a tail of "/" gives "/r/P/".
void LoginFlow::setRemoteFolders(const QString& projectNo, const QString& leadingReaderTail)
{
    const QString project = m_s.ftpRemoteRoot + u'/' + projectNo;
    m_s.config.ftpRemoteDir = project + QStringLiteral("/audios/");
    m_s.config.leadingReaderRemoteDir = project + leadingReaderTail;
    if (m_s.remoteFolderChanged)
        m_s.remoteFolderChanged();
}

// Offline (not Exit) keeps the dialog's project number and points the remote folders at it, so
// work can go on without the web.
void LoginFlow::goOffline(const LoginEntry& entry)
{
    m_s.identity.online = false;
    if (entry.button == LoginEntry::Button::Exit) {
        m_exiting = true;
        return;
    }
    m_s.config.project_no = entry.projectNo;
    setRemoteFolders(entry.projectNo, QStringLiteral("/"));
}

// Leaves the online and projectAuthorised flags as they are.
void LoginFlow::clearIdentity()
{
    OnlineIdentity& id = m_s.identity;
    id.speakerId.clear();
    id.monitorId.clear();
    id.projectNo.clear();
    id.speakerName.clear();
    id.speakerCode.clear();
}

// Deletes only the *.txt files directly inside corpusFolder/project/speaker, and only when both
// names pass PathName::isSafe. Each file that cannot be removed gets its own error box.
void LoginFlow::deleteCorpusTexts() const
{
    const QString project = m_s.config.project_no;
    const QString speaker = m_s.identity.speakerId;
    if (!PathName::isSafe(project) || !PathName::isSafe(speaker))
        return;
    QDir folder(m_s.corpusFolder + u'/' + project + u'/' + speaker);
    const QStringList texts = folder.entryList({QStringLiteral("*.txt")}, QDir::Files);
    for (const QString& name : texts)
        if (!QFile::remove(folder.filePath(name)))
            m_s.prompts.message(QStringLiteral("Cannot delete %1[无法删除文件]").arg(name), {},
                                IUserPrompts::Buttons::Ok, IUserPrompts::Icon::Error);
}

// Every identity update funnels through here; an unset callback makes it a no-op.
void LoginFlow::changed()
{
    if (m_s.identityChanged)
        m_s.identityChanged();
}
