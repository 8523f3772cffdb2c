/*
 * Sets up the recorder's window for benchmarks. The constructor writes a settings file and a
 * prompt file into a temporary folder and starts a ConfigModel on it. open() then builds the
 * capture and quality services and the dialog on that model. The dialog gets references to the
 * model, script, info, identity, prompts and both services, so it is declared last. Members are
 * destroyed in reverse order, so the dialog goes before anything it refers to, and the temporary
 * folder goes after everything.
 */
#pragma once

#include "CaptureService.h"
#include "ConfigModel.h"
#include "LevelMeterBar.h"
#include "LineFile.h"
#include "OnlineIdentity.h"
#include "PromptScript.h"
#include "QualityService.h"
#include "QuorvelDlg.h"
#include "RecordingInfo.h"
#include "StderrPrompts.h"
#include "Wavemonitor.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <memory>

// The recorder's window as the program builds it, on the virtual driver with 4 channels at rate,
// in a temporary program folder whose prompt file prmt0001A.txt holds utterances A01..A<count>.
// Set the configuration through model before open(). GUI thread only.
class BenchRecorder
{
public:
    BenchRecorder(int rate, int utterances)
    {
        // Of 53 empty configuration lines only three are set: the driver name, the rate and the
        // channel count. The rest stay empty.
        QStringList conf(53);
        conf[4] = "Quorvel Virtual Driver";
        conf[7] = QString::number(rate);
        conf[32] = "4";
        QDir().mkpath(home.path() + "/testSetting");
        LineFile::write(home.path() + "/testSetting/conf.txt", conf);
        QFile prompt(home.path() + "/prmt0001A.txt");
        prompt.open(QIODevice::WriteOnly);
        // Names are zero-padded to two digits: i = 7 writes "A07;x;y;P;C", and from 100 on they
        // take three digits.
        for (int i = 1; i <= utterances; ++i)
            prompt.write(QStringLiteral("A%1;x;y;P;C\n").arg(i, 2, 10, QChar('0')).toUtf8());
        prompt.close();
        // The model is made only after the files above are written, since they hold its
        // configuration.
        model = std::make_unique<ConfigModel>(ConfigVariant::Recorder,
                                              Deployment::fromEnvironment(), home.path());
        model->start();
        info = {"0001", "0001A", "", "", "", "", {}, "", home.path() + "/prmt0001A.txt"};
    }

    // Builds and starts the window; false without the virtual driver.
    bool open(TakeController::Ending ending)
    {
        capture = std::make_unique<CaptureService>(model->config(), prompts);
        checks = std::make_unique<QualityService>(model->config());
        dlg = std::make_unique<CQuorvelDlg>(CQuorvelDlg::Services{*model,
                                                                  script,
                                                                  info,
                                                                  identity,
                                                                  prompts,
                                                                  *capture,
                                                                  *capture,
                                                                  *checks,
                                                                  "English",
                                                                  "bench",
                                                                  {},
                                                                  nullptr,
                                                                  nullptr,
                                                                  nullptr,
                                                                  ending});
        // One waveform and one level meter per channel, index 0 to 3, matching the four channels
        // set in the configuration.
        capture->setWaveSinks(
            {dlg->waveform(0), dlg->waveform(1), dlg->waveform(2), dlg->waveform(3)});
        capture->setLevelMeters({&dlg->levelMeter(0)->meter(), &dlg->levelMeter(1)->meter(),
                                 &dlg->levelMeter(2)->meter(), &dlg->levelMeter(3)->meter()});
        // On failure the dialog stays built but is not shown.
        if (!dlg->initialise() || !capture->driverLoaded())
            return false;
        dlg->show();
        return true;
    }

    QTemporaryDir home;
    std::unique_ptr<ConfigModel> model;
    PromptScript script;
    RecordingInfo info;
    OnlineIdentity identity;
    StderrPrompts prompts;
    std::unique_ptr<CaptureService> capture;
    std::unique_ptr<QualityService> checks;
    std::unique_ptr<CQuorvelDlg> dlg;
};
