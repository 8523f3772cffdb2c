/*
 * Turns the command line into one of three runs. "/Uninstall" only calls the unregister hook and
 * exits with its result. A package path makes the session open that package, and no argument makes
 * it start the current setting. The model is started before the session, and the session before
 * the window. The window gets the session, the shared prompts and the five pages in tabTitles()
 * order, then is refreshed from the session and run modally until OK or Cancel.
 */
#include "QuorvelConfigApp.h"

#include "ConfigModel.h"
#include "ListEdits.h"
#include "MessageBoxPrompts.h"
#include "QuorvelConfigDlg.h"
#include "StringArrayEditDlg.h"
#include "ToolCommandLine.h"
#include "ToolSession.h"
#include "TpEssential.h"
#include "TpInformation.h"
#include "TpInput.h"
#include "TpMiscellaneous.h"
#include "TpQualityCheck.h"

#include <QApplication>
#include <QFileInfo>
#include <QTimer>

CQuorvelConfigApp::CQuorvelConfigApp(QString programFolder, FileTypeHooks hooks)
    : m_programFolder(std::move(programFolder)), m_hooks(std::move(hooks))
{
}

bool CQuorvelConfigApp::showsWindow(const QStringList& arguments)
{
    // The same parse as run() uses, so main can choose a windowless application for exactly the
    // runs that end without a window.
    return ToolCommandLine::fromArguments(arguments).action() != ToolCommandLine::Action::Uninstall;
}

int CQuorvelConfigApp::run(const QStringList& arguments)
{
    const ToolCommandLine line = ToolCommandLine::fromArguments(arguments);
    if (line.action() == ToolCommandLine::Action::Uninstall)
        return m_hooks.unregister && m_hooks.unregister() ? 0 : 1;
    // Starting the model moves into the program folder: a relative package path is the caller's.
    const QString package = line.action() == ToolCommandLine::Action::Unpack
                                ? QFileInfo(line.packagePath()).absoluteFilePath()
                                : QString();

    // For start-up measurements and tests: the window and every box close as soon as they are
    // up, as Cancel does (a question is declined).
    QTimer closer;
    // While the timer runs, it closes whatever modal widget is up every 20 ms, including boxes
    // shown while the package is opened.
    if (qEnvironmentVariableIsSet("QUORVEL_QUIT_AFTER_SHOW")) {
        QObject::connect(&closer, &QTimer::timeout, [] {
            if (QWidget* modal = QApplication::activeModalWidget())
                modal->close();
        });
        closer.start(20);
    }
    ConfigModel model(ConfigVariant::Tool, Deployment::fromEnvironment(), m_programFolder);
    model.start();
    MessageBoxPrompts prompts;
    ToolSession session(model, prompts);
    QString note;
    if (line.action() == ToolCommandLine::Action::Unpack)
        note = session.openPackage(package);
    else
        session.startCurrent();

    // The editor and edits are declared before the window, so they are destroyed after it; the
    // pages hold edits for their whole lifetime.
    CStringArrayEditDlg editor;
    ListEdits edits(prompts, editor);
    CQuorvelConfigDlg dlg(session, prompts,
                          {new CTpEssential(model, prompts, &edits),
                           new CTpQualityCheck(model, prompts), new CTpInformation(model, edits),
                           new CTpMiscellaneous(model, prompts), new CTpInput(model, prompts)});
    // The window can be named as the prompts' parent only once it exists, so questions asked while
    // opening the package or starting the setting come before this.
    prompts.setParent(&dlg);
    dlg.setSettingCommand(m_hooks.settingDialog);
    dlg.setNote(note);
    dlg.refreshAll();
    dlg.show();
    // The reject is queued and runs once exec() spins its event loop, closing the window as Cancel
    // would.
    if (closer.isActive())
        QTimer::singleShot(0, &dlg, &QDialog::reject);
    dlg.exec();
    return 0;
}
