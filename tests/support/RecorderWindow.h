#pragma once

#include "ActionRecorder.h"
#include "ArchivePackers.h"
#include "CaptureService.h"
#include "ConfigModel.h"
#include "LevelMeterBar.h"
#include "OnlineIdentity.h"
#include "PromptScript.h"
#include "QualityService.h"
#include "QuorvelDlg.h"
#include "RecordingInfo.h"
#include "RecordingPrompts.h"
#include "UploadQueue.h"
#include "Wavemonitor.h"

#include <memory>

class ILoginDialogs;

// The recorder's main window built as the program builds it: the real capture on the virtual
// driver, the real checks, the configuration of a program folder and, on request, the session
// uploads and the web login. Write the folder's files before constructing it and set the recording
// information before open(). GUI thread only.
class RecorderWindow
{
public:
    explicit RecorderWindow(const QString& programFolder, const Deployment& deployment = {})
        : model(ConfigVariant::Recorder, deployment, programFolder)
    {
        qputenv("QUORVEL_VIRTUAL_DRIVER", "1");
        model.start();
        capture = std::make_unique<CaptureService>(model.config(), prompts);
        checks = std::make_unique<QualityService>(model.config());
    }
    ~RecorderWindow()
    {
        // The upload queue reports ended tasks to the window: it must not find one being destroyed.
        window = nullptr;
        dlg.reset();
    }
    RecorderWindow(const RecorderWindow&) = delete;
    RecorderWindow& operator=(const RecorderWindow&) = delete;

    // Session uploads as the program queues them, packed with the standard packer; call before
    // open(). Tasks wait until the identity's project is authorised.
    void enableUploads()
    {
        uploads = std::make_unique<CUploadQueue>(CUploadQueue::Services{
            model.config(), model.store().deployment(), ArchivePackers::standard(),
            [this] { return identity.projectAuthorised; }, model.paths().ftpCacheFolder(),
            [this](const QString& taskName, const QString& action) {
                if (window)
                    window->actions().ftpUpload(taskName, action);
            }});
    }

    // Builds the window and runs its start-up; false as CQuorvelDlg::initialise() says.
    bool open(const QString& language = QStringLiteral("English"), ILoginDialogs* login = nullptr)
    {
        dlg = std::make_unique<CQuorvelDlg>(CQuorvelDlg::Services{model,
                                                                  script,
                                                                  info,
                                                                  identity,
                                                                  prompts,
                                                                  *capture,
                                                                  *capture,
                                                                  *checks,
                                                                  language,
                                                                  QStringLiteral("0.1.0(0)"),
                                                                  {},
                                                                  uploads.get(),
                                                                  login,
                                                                  nullptr,
                                                                  ending});
        window = dlg.get();
        capture->setWaveSinks(
            {dlg->waveform(0), dlg->waveform(1), dlg->waveform(2), dlg->waveform(3)});
        capture->setLevelMeters({&dlg->levelMeter(0)->meter(), &dlg->levelMeter(1)->meter(),
                                 &dlg->levelMeter(2)->meter(), &dlg->levelMeter(3)->meter()});
        return dlg->initialise();
    }

    ConfigModel model;
    PromptScript script;
    RecordingInfo info;
    OnlineIdentity identity;
    RecordingPrompts prompts;
    std::unique_ptr<CaptureService> capture;
    std::unique_ptr<QualityService> checks;
    std::unique_ptr<CUploadQueue> uploads;
    std::unique_ptr<CQuorvelDlg> dlg;
    // As the program: a take ends on a worker. Tests wait for takeEnded (or !isRecording()).
    TakeController::Ending ending = TakeController::Ending::InBackground;

private:
    CQuorvelDlg* window = nullptr;
};
