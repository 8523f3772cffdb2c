#pragma once

#include <QString>

// Built-in values of one deployment: servers, FTP account and remote root. Compiled in from the
// CMake cache (QUORVEL_DEPLOY_*); each can be overridden by an environment variable of the same
// name without the DEPLOY_ part (QUORVEL_FTP_HOST, ...) for staging and tests.
struct Deployment
{
    // How FTP logins protect the password and the data: explicit TLS (AUTH TLS) on the control
    // and data connections when tried or required; certificates are always verified.
    enum class FtpTls
    {
        Off,
        Try,
        Require
    };

    QString ftpHost;
    int ftpPort = 21;
    QString ftpUser;
    QString ftpPass;
    QString ftpRemoteRoot; // remote folder of all projects, without a trailing slash
    FtpTls ftpTls = FtpTls::Off;
    // CA certificates (PEM) that FTPS servers are verified with; the system's when empty.
    QString ftpCaFile;
    QString usrHost; // user service (HTTP)
    int usrPort = 80;
    QString logHost; // action-log service (HTTPS)
    int logPort = 32100;
    QString fileHost; // file service (HTTPS)
    int filePort = 32200;
    QString ipHost;      // public-address lookup
    QString toolFtpPass; // anonymous password the configuration tool starts with
    // Web services: the user service's scheme ("http" as designed, or "https"), the lookup's port
    // and a CA file trusted besides the system store (staging and tests; empty for none).
    QString usrScheme = QStringLiteral("http");
    int ipPort = 443;
    QString caFile;

    // Compiled values with the environment's overrides applied.
    static Deployment fromEnvironment();

    // "off", "try" or "require"; any other text requires TLS, so a mistyped value never sends
    // the password in clear.
    static FtpTls ftpTlsOf(const QString& text);

    // ftpRemoteRoot + "/" + project + "/audios/"
    QString projectAudioDir(const QString& projectNo) const;
};
