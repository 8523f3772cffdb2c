// The longest stall of the recorder's GUI thread over whole take cycles: builds the window as the
// program does (a take's end on its worker) on the virtual driver at 4 x 48 kHz with a 2 s tail
// silence, the quality checks and the VAD on, records a take of 3 s, stops it and waits for its
// end. A 5 ms timer on the GUI thread measures the event loop's latency; the stall is the longest
// gap between two of its ticks less the interval. Prints each run and the median.
//   bench_recorder_stall [RUNS]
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
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>

#include <algorithm>
#include <vector>

namespace {

constexpr int kTickMs = 5;

// Runs the event loop until done() holds, recording the longest gap between ticks.
qint64 longestGapWhile(const std::function<bool()>& running)
{
    QElapsedTimer clock;
    clock.start();
    qint64 last = 0;
    qint64 longest = 0;
    QTimer tick;
    tick.setTimerType(Qt::PreciseTimer);
    QEventLoop loop;
    QObject::connect(&tick, &QTimer::timeout, &loop, [&] {
        const qint64 now = clock.elapsed();
        longest = std::max(longest, now - last);
        last = now;
        if (!running())
            loop.quit();
    });
    tick.start(kTickMs);
    loop.exec();
    return longest - kTickMs;
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 5;
    QTemporaryDir home;
    QStringList conf(53);
    conf[4] = "Quorvel Virtual Driver";
    conf[7] = "48000";
    conf[32] = "4";
    QDir().mkpath(home.path() + "/testSetting");
    LineFile::write(home.path() + "/testSetting/conf.txt", conf);
    QFile prompt(home.path() + "/prmt0001A.txt");
    prompt.open(QIODevice::WriteOnly);
    for (int i = 1; i <= runs + 1; ++i)
        prompt.write(QStringLiteral("A%1;x;y;P;C\n").arg(i, 2, 10, QChar('0')).toUtf8());
    prompt.close();

    ConfigModel model(ConfigVariant::Recorder, Deployment::fromEnvironment(), home.path());
    model.start();
    model.config().tailSilence = 2000;
    model.config().vadEnabled = true;
    PromptScript script;
    RecordingInfo info{"0001", "0001A", "", "", "", "", {}, "", home.path() + "/prmt0001A.txt"};
    OnlineIdentity identity;
    StderrPrompts prompts;
    CaptureService capture(model.config(), prompts);
    QualityService checks(model.config());
    CQuorvelDlg dlg({model, script, info, identity, prompts, capture, capture, checks, "English",
                     "bench", {}, nullptr, nullptr, nullptr,
                     TakeController::Ending::InBackground});
    capture.setWaveSinks({dlg.waveform(0), dlg.waveform(1), dlg.waveform(2), dlg.waveform(3)});
    capture.setLevelMeters({&dlg.levelMeter(0)->meter(), &dlg.levelMeter(1)->meter(),
                            &dlg.levelMeter(2)->meter(), &dlg.levelMeter(3)->meter()});
    if (!dlg.initialise() || !capture.driverLoaded())
        return 1;
    dlg.show();

    TakeController& controller = dlg.controller();
    std::vector<qint64> stalls;
    QTextStream out(stdout);
    for (int run = 0; run < runs; ++run) {
        QElapsedTimer take;
        take.start();
        controller.record();
        qint64 stall = longestGapWhile([&] { return take.elapsed() < 3000; });
        controller.record();
        stall = std::max(stall, longestGapWhile([&] { return controller.isRecording(); }));
        out << QStringLiteral("run %1: take cycle %2 ms, longest GUI stall %3 ms\n")
                   .arg(run + 1)
                   .arg(take.elapsed())
                   .arg(stall);
        out.flush();
        stalls.push_back(stall);
    }
    std::sort(stalls.begin(), stalls.end());
    out << QStringLiteral("median longest stall over %1 take cycles (4 x 48 kHz, 2 s tail, VAD "
                          "on): %2 ms\n")
               .arg(runs)
               .arg(stalls[stalls.size() / 2]);
    return 0;
}
