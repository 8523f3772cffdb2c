#pragma once

#include "Deployment.h"
#include "LogonInfo.h"

#include <QString>

struct RecordConfig;

// The FTP profile an upload runs with: the recording configuration's account and remote audio
// folder, and the deployment's TLS choice. Plain data.
struct FtpSettings
{
    QString host;
    int port = 21;
    QString user;
    QString password;
    QString remoteDir; // remote audio folder
    bool passive = true;
    Deployment::FtpTls tls = Deployment::FtpTls::Off;
    QString caFile;

    static FtpSettings of(const RecordConfig& config, const Deployment& deployment);
    // Writes the profile's fields back into the configuration.
    void applyTo(RecordConfig& config) const;
    // "ftp://%s:%d%s"
    QString address() const;
    // How a client logs in with this profile.
    nsFTP::CLogonInfo logon() const;

    bool operator==(const FtpSettings&) const = default;
};
