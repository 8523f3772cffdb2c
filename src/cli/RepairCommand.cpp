/*
 * Repairs the takes under the recorder's result folder and prints one line per result. A
 * recorder-variant model for the home folder is started only to read resultPath.
 * TakeRepair::repairAll does the work, and the exit code is 1 when any repair failed.
 */
#include "RepairCommand.h"

#include "ConfigModel.h"
#include "HomeFolder.h"
#include "TakeRepair.h"

#include <QDir>
#include <QTextStream>

int RepairCommand::run(const QStringList& arguments)
{
    QString home = AppPaths::programFolderOfProcess();
    // Only "--home DIR" is accepted; any other argument, or --home without a value, prints the
    // usage.
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        if (arguments[i] == u"--home" && i + 1 < arguments.size()) {
            home = arguments[++i];
        } else {
            QTextStream(stderr) << "usage: quorvel-cli repair [--home DIR]\n";
            return 2;
        }
    }
    const std::optional<QString> folder = HomeFolder::of(home);
    if (!folder)
        return 1;
    ConfigModel model(ConfigVariant::Recorder, Deployment::fromEnvironment(), *folder, true);
    model.start();
    // An empty resultPath falls back to the home folder itself.
    const QString results =
        model.config().resultPath.isEmpty() ? *folder : model.config().resultPath;
    const QList<TakeRepair::Result> repaired = TakeRepair::repairAll(results);
    QTextStream out(stdout);
    for (const TakeRepair::Result& r : repaired)
        out << QDir::toNativeSeparators(r.path) << ": " << TakeRepair::describe(r) << '\n';
    return TakeRepair::anyFailed(repaired) ? 1 : 0;
}
