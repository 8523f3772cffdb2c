// GUI-thread load of the recorder while it records: builds the real window, capture and checks on
// the virtual driver (4 channels, 96 kHz by default, DrawWave on, level meters fed), starts a
// take and measures the GUI thread's CPU time over the recording. Prints the share of one core.
//   bench_recorder_gui [SECONDS [RATE]]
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

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>

#include <ctime>

namespace {

double threadCpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    const int seconds = argc > 1 ? std::max(1, atoi(argv[1])) : 10;
    const int rate = argc > 2 ? atoi(argv[2]) : 96000;
    QTemporaryDir home;
    QStringList conf(53);
    conf[4] = "Quorvel Virtual Driver";
    conf[7] = QString::number(rate);
    conf[32] = "4";
    QDir().mkpath(home.path() + "/testSetting");
    LineFile::write(home.path() + "/testSetting/conf.txt", conf);
    QFile prompt(home.path() + "/prmt0001A.txt");
    prompt.open(QIODevice::WriteOnly);
    prompt.write("A01;x;y;P;C\n");
    prompt.close();

    ConfigModel model(ConfigVariant::Recorder, Deployment::fromEnvironment(), home.path());
    model.start();
    PromptScript script;
    RecordingInfo info{"0001", "0001A", "", "", "", "", {}, "", home.path() + "/prmt0001A.txt"};
    OnlineIdentity identity;
    StderrPrompts prompts;
    CaptureService capture(model.config(), prompts);
    QualityService checks(model.config());
    CQuorvelDlg dlg(
        {model, script, info, identity, prompts, capture, capture, checks, "English", "bench"});
    capture.setWaveSinks({dlg.waveform(0), dlg.waveform(1), dlg.waveform(2), dlg.waveform(3)});
    capture.setLevelMeters({&dlg.levelMeter(0)->meter(), &dlg.levelMeter(1)->meter(),
                            &dlg.levelMeter(2)->meter(), &dlg.levelMeter(3)->meter()});
    if (!dlg.initialise() || !capture.driverLoaded())
        return 1;
    dlg.show();

    dlg.controller().record();
    QEventLoop loop;
    const double start = threadCpuSeconds();
    QTimer::singleShot(seconds * 1000, &loop, &QEventLoop::quit);
    loop.exec();
    const double used = threadCpuSeconds() - start;
    dlg.controller().record();

    QTextStream(stdout) << QStringLiteral("GUI thread while recording 4 x %1 Hz, DrawWave and "
                                          "meters on: %2 s CPU in %3 s = %4 % of one core\n")
                               .arg(rate)
                               .arg(used, 0, 'f', 3)
                               .arg(seconds)
                               .arg(100.0 * used / seconds, 0, 'f', 2);
    return 0;
}
