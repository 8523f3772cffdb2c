/*
 * Builds a Deployment from compiled values, letting an environment variable replace each field.
 * The text reader takes a variable as soon as it exists, even when it is empty. The number reader
 * keeps the compiled value unless the variable parses as an integer. ftpTlsOf turns the TLS text
 * into the enum after any override, and projectAudioDir joins the remote root with a project
 * number.
 */
#include "Deployment.h"

#include "DeploymentDefaults.h"

#include <QByteArray>

namespace {

QString text(const char* name, const char* compiled)
{
    // An unset variable gives a null array, so the compiled text is used; a variable set to
    // nothing gives an empty text instead.
    const QByteArray value = qgetenv(name);
    return value.isNull() ? QString::fromUtf8(compiled) : QString::fromUtf8(value);
}

int number(const char* name, int compiled)
{
    bool ok = false;
    // ok stays false for an unset variable or one that is not an integer, such as "21x" or "", so
    // the compiled port is kept.
    const int value = qEnvironmentVariableIntValue(name, &ok);
    return ok ? value : compiled;
}

} // namespace

Deployment Deployment::fromEnvironment()
{
    Deployment d;
    d.ftpHost = text("QUORVEL_FTP_HOST", QUORVEL_DEPLOY_FTP_HOST);
    d.ftpPort = number("QUORVEL_FTP_PORT", QUORVEL_DEPLOY_FTP_PORT);
    d.ftpUser = text("QUORVEL_FTP_USER", QUORVEL_DEPLOY_FTP_USER);
    d.ftpPass = text("QUORVEL_FTP_PASS", QUORVEL_DEPLOY_FTP_PASS);
    d.ftpRemoteRoot = text("QUORVEL_FTP_ROOT", QUORVEL_DEPLOY_FTP_ROOT);
    // The override is applied before parsing, so QUORVEL_FTP_TLS=off turns TLS off even when the
    // compiled text requires it.
    d.ftpTls = ftpTlsOf(text("QUORVEL_FTP_TLS", QUORVEL_DEPLOY_FTP_TLS));
    d.ftpCaFile = text("QUORVEL_FTP_CA_FILE", QUORVEL_DEPLOY_FTP_CA_FILE);
    d.usrHost = text("QUORVEL_USR_HOST", QUORVEL_DEPLOY_USR_HOST);
    d.usrPort = number("QUORVEL_USR_PORT", QUORVEL_DEPLOY_USR_PORT);
    d.logHost = text("QUORVEL_LOG_HOST", QUORVEL_DEPLOY_LOG_HOST);
    d.logPort = number("QUORVEL_LOG_PORT", QUORVEL_DEPLOY_LOG_PORT);
    d.fileHost = text("QUORVEL_FILE_HOST", QUORVEL_DEPLOY_FILE_HOST);
    d.filePort = number("QUORVEL_FILE_PORT", QUORVEL_DEPLOY_FILE_PORT);
    d.ipHost = text("QUORVEL_IP_HOST", QUORVEL_DEPLOY_IP_HOST);
    d.toolFtpPass = text("QUORVEL_TOOL_FTP_PASS", QUORVEL_DEPLOY_TOOL_FTP_PASS);
    d.usrScheme = text("QUORVEL_USR_SCHEME", QUORVEL_DEPLOY_USR_SCHEME);
    d.ipPort = number("QUORVEL_IP_PORT", QUORVEL_DEPLOY_IP_PORT);
    d.caFile = text("QUORVEL_CA_FILE", QUORVEL_DEPLOY_CA_FILE);
    return d;
}

Deployment::FtpTls Deployment::ftpTlsOf(const QString& text)
{
    const QString value = text.trimmed().toLower();
    if (value == u"off")
        return FtpTls::Off;
    if (value == u"try")
        return FtpTls::Try;
    return FtpTls::Require;
}

QString Deployment::projectAudioDir(const QString& projectNo) const
{
    // For example, root "/data" and project "P7" give "/data/P7/audios/".
    return ftpRemoteRoot + u'/' + projectNo + QStringLiteral("/audios/");
}
