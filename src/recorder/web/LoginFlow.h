#pragma once

#include "WebEndpoint.h"

#include <QString>

#include <functional>

class CWebAuth;
class ILoginDialogs;
class IUserPrompts;
struct LoginEntry;
struct OnlineIdentity;
struct RecordConfig;

// The speaker and monitor login flows: the start-up login, the speaker switch, leaving the
// project, unbinding, binding the speaker code at prompt selection and the authorisation
// re-check at the end of a session. They fill the online identity; identityChanged then lets
// the main window refresh its status texts, logger and upload gate. The speaker password lives
// only in this object's memory. GUI thread only; every web call blocks.
class LoginFlow
{
public:
    struct Services
    {
        RecordConfig& config;
        OnlineIdentity& identity;
        ILoginDialogs& dialogs;
        IUserPrompts& prompts;
        WebEndpoint userService;
        WebEndpoint fileService;
        QString ftpRemoteRoot; // remote folder of all projects, without a trailing slash
        QString corpusFolder;  // holds <project>/<speaker id>/ with the speaker's prompt files
        bool english = false;  // the language setting is "English"
        std::function<void()> identityChanged;
        std::function<void()> remoteFolderChanged; // the upload window shows the new folder
        std::function<void()> waitLogIdle;         // returns once no log upload runs
    };

    enum class Outcome
    {
        Online,
        Offline,
        Exit
    };

    explicit LoginFlow(Services services);

    // Runs once at start-up; returns when the identity is complete or the operator went
    // offline, or asked to exit.
    Outcome startUp();
    // Replaces the speaker; only when online. Returns once a speaker has been chosen.
    void switchSpeaker();
    // Asks, then removes the speaker from the project and releases the corpus; true when the
    // program is to end.
    bool removeFromProject();
    // Releases the speaker's corpus files; only when online.
    void unbindSpeaker();
    // Binds the record number of a selected prompt file as the speaker code when none is set.
    void bindAtSelection(const QString& recordNo);
    // At the end of a session of a speaker not yet authorised: true when authorised now.
    bool recheckAuthorisation();

    bool exiting() const { return m_exiting; }
    // Whether the "leave the project" button stays visible: not after going offline.
    bool removeButtonVisible() const { return m_removeButtonVisible; }

    static QString emptyProjectText(bool english);

private:
    // The monitor step; false when the monitor may not work on the project (next pass).
    bool monitorStep(CWebAuth& auth);
    void speakerStep(CWebAuth& auth);
    // The project step; false when the speaker is not in the project (next pass).
    bool projectStep(CWebAuth& auth);
    // Shows the login dialog until its project number and user name are usable as names.
    LoginEntry askLogin(const QString& title, bool projectEditable);
    // Picks the account after a login: the id ("-1" for none) and name; false when the
    // operator chose none.
    bool chooseAccount(CWebAuth& auth, const QString& title, const QString& notSet,
                       const QString& loginMessage, QString& id, QString& name);
    // The first excluded project the speaker took part in, other than the current one.
    QString excludedProject(const QStringList& speakerProjects) const;
    void setRemoteFolders(const QString& projectNo, const QString& leadingReaderTail);
    void goOffline(const LoginEntry& entry);
    void clearIdentity();
    void deleteCorpusTexts() const;
    void changed();

    Services m_s;
    bool m_exiting = false;
    bool m_removeButtonVisible = true;
    QString m_speakerPassword;
    QString m_speakerUserName;
    int m_selectedAccount = -1;
};
