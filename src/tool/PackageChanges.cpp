/*
 * Writes the confirmation text for a package opened from the desktop, one line per change joined
 * by newlines; every name, host and path from the package passes through PathName::printable
 * before it is shown, and each program path is checked on this machine.
 */
#include "PackageChanges.h"

#include "PathName.h"
#include "PrintfText.h"

#include <QDir>
#include <QFileInfo>

namespace {

QString server(const QString& host, int port)
{
    // Only the host goes through printable; the port is a number, so host "h" and port 21 show as
    // "h:21".
    return PathName::printable(host) + PrintfText::format(":%d", port);
}

QString path(const QString& p)
{
    // Native separators first, so on Windows the path shows with backslashes.
    return PathName::printable(QDir::toNativeSeparators(p));
}

} // namespace

QString PackageChanges::programLine(const QString& p)
{
    const QFileInfo info(p);
    // A missing path or a folder is reported as not executable, as is a file without execute
    // permission.
    return path(p) + (info.isFile() && info.isExecutable()
                          ? QStringLiteral(" (an executable file)[可执行文件]")
                          : QStringLiteral(" (not an executable file here)[不是可执行文件]"));
}

QString PackageChanges::question(const QString& settingName, bool replaces, const RecordConfig& c)
{
    QStringList lines{
        QStringLiteral("Apply the configuration package \"%1\"? It changes:[应用此配置包？]")
            .arg(PathName::printable(settingName))};
    lines.append(
        replaces
            ? QStringLiteral("Setting: %1, replacing the setting of that name (kept "
                             "as a backup)[替换同名设置，原设置保留为备份]")
                  .arg(PathName::printable(settingName))
            : QStringLiteral("Setting: %1 (new)[新设置]").arg(PathName::printable(settingName)));
    lines.append(QStringLiteral("FTP server: %1, user %2, folder %3")
                     .arg(server(c.ftpHost, c.ftpPort), PathName::printable(c.ftpUser),
                          PathName::printable(c.ftpRemoteDir)));
    lines.append(QStringLiteral("User service: ") + server(c.usrHost, c.usrPort));
    lines.append(QStringLiteral("Log service: ") + server(c.logHost, c.logPort));
    lines.append(QStringLiteral("Sound editor: ") + (c.CoolEditPath.isEmpty()
                                                         ? QStringLiteral("(none)")
                                                         : programLine(c.CoolEditPath)));
    for (const auto& [label, value] :
         {std::pair{"Prompt folder: ", &c.scriptPath}, std::pair{"Results folder: ", &c.resultPath},
          std::pair{"Leading-reader folder: ", &c.pronoucerPath}}) {
        // Empty folders are left out rather than shown blank.
        if (!value->isEmpty())
            lines.append(QLatin1String(label) + path(*value));
    }
    return lines.join(u'\n');
}
