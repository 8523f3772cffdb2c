/*
 * Builds a session's QA page from the command line. It parses the arguments, resolves the session
 * folder and loads the recorder configuration of the chosen home. SessionReport then asks
 * QualityCheck to judge each file through a callback, and the page is written as report.html
 * inside the session folder, whose path is printed on success.
 */
#include "ReportCommand.h"

#include "ConfigModel.h"
#include "HomeFolder.h"
#include "QualityCheck.h"
#include "SessionReport.h"

#include <QDir>
#include <QFileInfo>
#include <QTextStream>

#include <optional>

namespace {

const char kUsageText[] = "usage: quorvel-cli report [--home DIR] SESSION_FOLDER\n";

} // namespace

int ReportCommand::run(const QStringList& arguments)
{
    QTextStream err(stderr);
    QString home = AppPaths::programFolderOfProcess();
    QStringList folders;
    bool unknownOption = false;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& a = arguments[i];
        // A trailing "--home" with no value falls through to the next test and counts as an
        // unknown option, so "report --home" prints the usage text and exits 2.
        if (a == u"--home" && i + 1 < arguments.size())
            home = arguments[++i];
        else if (a.startsWith(u"--"))
            unknownOption = true;
        else
            folders.append(a);
    }
    if (unknownOption || folders.size() != 1) {
        err << kUsageText;
        return kUsage;
    }
    // Loading the configuration makes the program folder current: resolve the folder first.
    const QString session = QDir::cleanPath(QFileInfo(folders[0]).absoluteFilePath());
    if (!QFileInfo(session).isDir()) {
        err << "quorvel-cli: not a folder: " << folders[0] << '\n';
        return kUsage;
    }
    const std::optional<QString> folder = HomeFolder::of(home);
    // A home that cannot be resolved ends the command with the usage code, 2, rather than kFailed.
    if (!folder)
        return kUsage;
    ConfigModel model(ConfigVariant::Recorder, Deployment::fromEnvironment(), *folder, true);
    model.start();
    const QualityCheck check(model);

    SessionReport report;
    report.load(session, SessionReport::errorListPath(session, *folder, model.config()),
                [&](const QString& path) { return check.checkFile(path, std::nullopt).json; });
    // The page always goes into the session folder itself; on success its path is the only line on
    // stdout.
    const QString target = session + QStringLiteral("/report.html");
    QString error;
    if (!report.write(target, error)) {
        err << "quorvel-cli: cannot write " << target << ": " << error << '\n';
        return kFailed;
    }
    QTextStream(stdout) << target << '\n';
    return kWritten;
}
