/*
 * Creates the Qt application and gives it its name and its icon from the resource folder. It then
 * installs the stop-signal handling and runs the recorder from the program folder.
 */
#include "AppPaths.h"
#include "QuorvelApp.h"
#include "StopSignals.h"

#include <QApplication>
#include <QIcon>

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quorvel"));
    QApplication::setWindowIcon(QIcon(AppPaths::resourceFolderOfProcess() + "/Quorvel.svg"));
    StopSignals::install();
    CQuorvelApp app(AppPaths::programFolderOfProcess());
    return app.run();
}
