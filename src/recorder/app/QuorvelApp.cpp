/*
 * Sets up and runs one recorder session. The process takes a single-instance lock, starts the
 * configuration and repairs takes left unfinished in the results folder. It then builds the
 * services (script, capture, quality checks, upload queue, optional web login) and hands them to
 * the main window. The capture service is wired to the window's four waveforms and level meters
 * before initialise, and the window then runs modally. Every service is a local of run() declared
 * before the window, so each one outlives it.
 */
#include "QuorvelApp.h"

#include "Bilingual.h"
#include "CaptureService.h"
#include "ArchivePackers.h"
#include "ConfigModel.h"
#include "DesktopPageOpener.h"
#include "MessageBoxPrompts.h"
#include "LoginDialogs.h"
#include "OnlineIdentity.h"
#include "PromptScript.h"
#include "QualityService.h"
#include "ActionRecorder.h"
#include "QuorvelDlg.h"
#include "RecordingInfo.h"
#include "TakeRepair.h"
#include "UploadQueue.h"
#include "LevelMeterBar.h"
#include "Wavemonitor.h"

#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QStandardPaths>
#include <QTimer>

CQuorvelApp::CQuorvelApp(QString programFolder) : m_programFolder(std::move(programFolder)) {}

CQuorvelApp::~CQuorvelApp() = default;

QString CQuorvelApp::languageName(const QString& programFolder)
{
    // Only the marker file's presence picks the language; its content is never read.
    return QFile::exists(programFolder + QStringLiteral("/English.txt")) ? Bilingual::englishName()
                                                                         : Bilingual::chineseName();
}

QString CQuorvelApp::version()
{
    // Fills major, minor, patch and build number from compile-time macros, for example 1.2.3(45).
    return QStringLiteral("%1.%2.%3(%4)")
        .arg(QUORVEL_VERSION_MAJOR)
        .arg(QUORVEL_VERSION_MINOR)
        .arg(QUORVEL_VERSION_PATCH)
        .arg(QUORVEL_BUILD_NUMBER);
}

bool CQuorvelApp::lockInstance()
{
    // Prefers the runtime folder and falls back to the temp folder when the platform gives none.
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty())
        folder = QDir::tempPath();
    m_lock = std::make_unique<QLockFile>(folder + QStringLiteral("/Quorvel.lock"));
    // A stale time of 0 turns off the age-based staleness check, so a long-running recorder's lock
    // is not taken over for being old.
    m_lock->setStaleLockTime(0);
    // A timeout of 0 tries once without waiting. m_lock lives in the object, so the lock stays
    // held until the app object is destroyed.
    return m_lock->tryLock(0);
}

int CQuorvelApp::run()
{
    MessageBoxPrompts prompts;
    if (!lockInstance()) {
        prompts.message(
            QStringLiteral("Sorry,This tools can be run one instance only./[抱歉，本工具"
                           "只能运行一个实例，检查是否已经启动]"),
            {}, IUserPrompts::Buttons::Ok, IUserPrompts::Icon::Error);
        return 0;
    }
    ConfigModel config(ConfigVariant::Recorder, Deployment::fromEnvironment(), m_programFolder);
    config.start();
    // Takes a crash left unfinished are recovered before anything can record over them.
    const QString results =
        config.config().resultPath.isEmpty() ? m_programFolder : config.config().resultPath;
    const QList<TakeRepair::Result> repaired = TakeRepair::repairAll(results);
    // The operator hears about repairs only when they produced a text; the icon is a warning if
    // any repair failed.
    if (const QString text = TakeRepair::operatorText(repaired); !text.isEmpty())
        prompts.message(text, {}, IUserPrompts::Buttons::Ok,
                        TakeRepair::anyFailed(repaired) ? IUserPrompts::Icon::Warning
                                                        : IUserPrompts::Icon::Information);
    PromptScript script;
    RecordingInfo info;
    OnlineIdentity identity;
    CaptureService capture(config.config(), prompts);
    QualityService checks(config.config());

    // An ended upload task is an action record of the window's; the queue outlives the window.
    CQuorvelDlg* window = nullptr;
    // The finish callback reaches the window through a pointer captured by reference. That pointer
    // is null before the dialog exists and again after exec returns, so uploads ending outside
    // that time are recorded nowhere.
    CUploadQueue uploads({config.config(), config.store().deployment(), ArchivePackers::standard(),
                          [&identity] { return identity.projectAuthorised; },
                          config.paths().ftpCacheFolder(),
                          [&window](const QString& taskName, const QString& action) {
                              if (window)
                                  window->actions().ftpUpload(taskName, action);
                          }});

    // The web login runs when the recorder is to work online; otherwise it starts offline.
    LoginDialogs loginDialogs(languageName(m_programFolder), nullptr);
    DesktopPageOpener pages;
    // capture is passed for two of the window's service roles. The login dialogs are passed only
    // when QUORVEL_ONLINE is set, and takes are configured to end in the background.
    CQuorvelDlg dlg({config,
                     script,
                     info,
                     identity,
                     prompts,
                     capture,
                     capture,
                     checks,
                     languageName(m_programFolder),
                     version(),
                     {},
                     &uploads,
                     qEnvironmentVariableIsSet("QUORVEL_ONLINE") ? &loginDialogs : nullptr,
                     &pages,
                     TakeController::Ending::InBackground});
    window = &dlg;
    // From here on message boxes get the window as parent; the lock and repair messages above were
    // shown without one.
    prompts.setParent(&dlg);
    // Capture writes waveform data and meter levels straight into the window's four channels. Both
    // are wired before initialise(), whose failure ends the program with exit code 0.
    capture.setWaveSinks({dlg.waveform(0), dlg.waveform(1), dlg.waveform(2), dlg.waveform(3)});
    capture.setLevelMeters({&dlg.levelMeter(0)->meter(), &dlg.levelMeter(1)->meter(),
                            &dlg.levelMeter(2)->meter(), &dlg.levelMeter(3)->meter()});
    if (!dlg.initialise())
        return 0;
    dlg.show();
    // For start-up measurements: the program ends as soon as the window is up.
    if (qEnvironmentVariableIsSet("QUORVEL_QUIT_AFTER_SHOW"))
        QTimer::singleShot(0, &dlg, [&dlg] { dlg.done(QDialog::Accepted); });
    dlg.exec();
    // Cleared after exec, so an upload finishing while run() unwinds cannot reach the destroyed
    // dialog. uploads was declared before dlg, so it is destroyed after it.
    window = nullptr;
    return 0;
}
