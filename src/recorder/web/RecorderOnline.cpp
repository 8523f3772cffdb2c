/*
 * Holds the recorder's online side around a shared OnlineIdentity. The log cache and action
 * recorder are built at construction, and the LoginFlow is built by startLogin. status() and
 * login() read the identity's online flag, so they follow whatever the login flow last set.
 */
#include "RecorderOnline.h"

#include "ConfigModel.h"
#include "OnlineIdentity.h"
#include "PrintfText.h"
#include "WebEndpoint.h"

// m_s is declared before m_logCache and m_actions, so it is already moved in when they are built
// from it.
RecorderOnline::RecorderOnline(Services services)
    : m_s(std::move(services)), m_logCache(m_s.version), m_actions(m_s.identity, m_logCache)
{
}

// Recreates the logger from the current config, so a changed log service or cache folder takes
// effect.
void RecorderOnline::newLogger()
{
    m_logCache.recreate(WebEndpoint::log(m_s.config.config(), m_s.config.store().deployment()),
                        m_s.config.paths().logCacheFolder());
}

// The network lookup runs only while online; the logger is renewed before the selection is
// recorded.
void RecorderOnline::promptSelected(const QString& promptFile, bool direct)
{
    newLogger();
    if (m_s.identity.online)
        m_actions.refreshNetwork(WebEndpoint::address(m_s.config.store().deployment()));
    m_actions.selectPrompt(promptFile, direct);
}

RecorderOnline::Status RecorderOnline::status() const
{
    const OnlineIdentity& id = m_s.identity;
    if (!id.online)
        return {QString(), QStringLiteral("WebLog:Disabled"), QStringLiteral("Client:None")};
    return {PrintfText::format(id.projectAuthorised ? "Speaker[%s(%s)]|Auth[Yes]|Project[%s]"
                                                    : "Speaker[%s(%s)]|Auth[No]|Project[%s]",
                               qUtf8Printable(id.speakerName), qUtf8Printable(id.speakerId),
                               qUtf8Printable(id.projectNo)),
            QStringLiteral("WebLog:Enabled"),
            PrintfText::format("Client:%s(%s)", qUtf8Printable(id.speakerName),
                               qUtf8Printable(id.speakerId))};
}

// Without dialogs, m_login stays null, so login() and recheckAuthorisation() do nothing.
LoginFlow::Outcome RecorderOnline::startLogin(ILoginDialogs* dialogs,
                                              std::function<void()> identityChanged,
                                              std::function<void()> remoteFolderChanged)
{
    if (!dialogs) {
        m_s.identity.online = false;
        return LoginFlow::Outcome::Offline;
    }
    RecordConfig& config = m_s.config.config();
    const Deployment& deployment = m_s.config.store().deployment();
    m_login = std::make_unique<LoginFlow>(LoginFlow::Services{
        config, m_s.identity, *dialogs, m_s.prompts, WebEndpoint::user(config, deployment),
        WebEndpoint::file(deployment), deployment.ftpRemoteRoot, config.scriptPath, m_s.english,
        std::move(identityChanged), std::move(remoteFolderChanged),
        // Cached records keep the identity they were written with: a switch need not wait for
        // a running log pass.
        {}});
    return m_login->startUp();
}

// Returns null while offline, even when a LoginFlow exists.
LoginFlow* RecorderOnline::login() const
{
    return m_s.identity.online ? m_login.get() : nullptr;
}
