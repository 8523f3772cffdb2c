#pragma once

#include "ActionRecorder.h"
#include "LogCache.h"
#include "LoginFlow.h"

#include <QString>

#include <functional>
#include <memory>

class ConfigModel;
class ILoginDialogs;
class IUserPrompts;
struct OnlineIdentity;

// The recorder's online side: the action-log cache and its records, the web login with its
// commands, and the identity as the status bar and the speaker window show it. GUI thread only;
// a login blocks in its web calls.
class RecorderOnline
{
public:
    struct Services
    {
        ConfigModel& config;
        OnlineIdentity& identity;
        IUserPrompts& prompts;
        QString version;
        bool english = false;
    };

    // The identity's texts: the status bar's message and web-log panes, the speaker window's
    // title.
    struct Status
    {
        QString message;
        QString webLog;
        QString speakerTitle;
    };

    explicit RecorderOnline(Services services);

    LogCache& logCache() { return m_logCache; }
    ActionRecorder& actions() { return m_actions; }
    // A new action logger for the configured log service and the cache folder.
    void newLogger();
    // After a prompt choice or a new recording information: a fresh logger and network lookup,
    // and the choice's record.
    void promptSelected(const QString& promptFile, bool direct);
    Status status() const;

    // The start-up login; without dialogs the recorder stays offline. identityChanged follows
    // every change of the identity, remoteFolderChanged every change of the project's folder.
    LoginFlow::Outcome startLogin(ILoginDialogs* dialogs, std::function<void()> identityChanged,
                                  std::function<void()> remoteFolderChanged);
    // The login's commands; null while offline or without a login.
    LoginFlow* login() const;
    bool recheckAuthorisation() { return login() && login()->recheckAuthorisation(); }

private:
    Services m_s;
    LogCache m_logCache;
    ActionRecorder m_actions;
    std::unique_ptr<LoginFlow> m_login;
};
