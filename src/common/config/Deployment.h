#pragma once

#include <QString>

// Built-in values of one deployment: servers, FTP account and remote root. Compiled in from the
// CMake cache (QUORVEL_DEPLOY_*); each can be overridden by an environment variable of the same
// name without the DEPLOY_ part (QUORVEL_FTP_HOST, ...) for staging and tests.
struct Deployment
{
    QString ftpHost;
    int ftpPort = 21;
    QString ftpUser;
    QString ftpPass;
    QString ftpRemoteRoot; // remote folder of all projects, without a trailing slash
    QString usrHost;       // user service (HTTP)
    int usrPort = 80;
    QString logHost; // action-log service (HTTPS)
    int logPort = 32100;
    QString fileHost; // file service (HTTPS)
    int filePort = 443;
    QString ipHost;      // public-address lookup
    QString toolFtpPass; // anonymous password the configuration tool starts with

    // Compiled values with the environment's overrides applied.
    static Deployment fromEnvironment();

    // ftpRemoteRoot + "/" + project + "/audios/"
    QString projectAudioDir(const QString& projectNo) const;
};
