/*
 * Collects the arguments after the program name and creates a QApplication only when the command
 * line shows a window; otherwise a QCoreApplication is created, so "/Uninstall" needs no display.
 * It then names the application and hands the process's program folder and the two file-type hooks
 * to CQuorvelConfigApp.
 */
#include "AppPaths.h"
#include "FileTypeAssociation.h"
#include "QuorvelConfigApp.h"
#include "ToolSettingDlg.h"

#include <QApplication>
#include <QIcon>

#include <memory>

int main(int argc, char* argv[])
{
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    // "/Uninstall" runs without a display.
    std::unique_ptr<QCoreApplication> application;
    if (CQuorvelConfigApp::showsWindow(arguments)) {
        application = std::make_unique<QApplication>(argc, argv);
        QApplication::setWindowIcon(
            QIcon(AppPaths::resourceFolderOfProcess() + "/QuorvelConfig.svg"));
    } else
        application = std::make_unique<QCoreApplication>(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("QuorvelConfig"));
    QCoreApplication::setOrganizationName(QStringLiteral("Halvern"));
    // "Setting..." opens the registration dialog over the active window; uninstall's bool becomes
    // the exit code of "/Uninstall".
    CQuorvelConfigApp app(AppPaths::programFolderOfProcess(),
                          {[] { CSettingDlg::runSetting(QApplication::activeWindow()); },
                           [] { return FileTypeAssociation::uninstall(); }});
    return app.run(arguments);
}
