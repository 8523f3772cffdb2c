#include "AppPaths.h"
#include "QuorvelApp.h"
#include "StopSignals.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quorvel"));
    StopSignals::install();
    CQuorvelApp app(AppPaths::programFolderOfProcess());
    return app.run();
}
