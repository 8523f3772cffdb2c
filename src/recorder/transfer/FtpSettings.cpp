/*
 * Copies the FTP profile between the recording configuration and FtpSettings, and derives the
 * display address and the login info from it.
 */
#include "FtpSettings.h"

#include "PrintfText.h"
#include "RecordConfig.h"

FtpSettings FtpSettings::of(const RecordConfig& config, const Deployment& deployment)
{
    FtpSettings s;
    s.host = config.ftpHost;
    s.port = config.ftpPort;
    s.user = config.ftpUser;
    s.password = config.ftpPass;
    s.remoteDir = config.ftpRemoteDir;
    s.passive = config.ftpPassive;
    // TLS and the CA file come from the deployment; applyTo writes neither back into the
    // configuration.
    s.tls = deployment.ftpTls;
    s.caFile = deployment.ftpCaFile;
    return s;
}

void FtpSettings::applyTo(RecordConfig& config) const
{
    config.ftpHost = host;
    config.ftpPort = port;
    config.ftpUser = user;
    config.ftpPass = password;
    config.ftpRemoteDir = remoteDir;
    config.ftpPassive = passive;
}

QString FtpSettings::address() const
{
    return PrintfText::format("ftp://%s:%d%s", qUtf8Printable(host), port,
                              qUtf8Printable(remoteDir));
}

nsFTP::CLogonInfo FtpSettings::logon() const
{
    nsFTP::CLogonInfo logon;
    logon.host = host;
    logon.port = quint16(port);
    logon.user = user;
    logon.password = password;
    logon.caFile = caFile;
    // Each of the three TLS choices maps to one security level; any other value leaves the
    // CLogonInfo default.
    switch (tls) {
    case Deployment::FtpTls::Off:
        logon.security = nsFTP::CLogonInfo::Security::None;
        break;
    case Deployment::FtpTls::Try:
        logon.security = nsFTP::CLogonInfo::Security::TryTls;
        break;
    case Deployment::FtpTls::Require:
        logon.security = nsFTP::CLogonInfo::Security::RequireTls;
        break;
    }
    return logon;
}
