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
