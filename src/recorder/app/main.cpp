#include "AppPaths.h"
#include "QuorvelApp.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quorvel"));
    CQuorvelApp app(AppPaths::programFolderOfProcess());
    return app.run();
}
