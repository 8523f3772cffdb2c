// The longest stall of the recorder's GUI thread over whole take cycles: builds the window as the
// program does (a take's end on its worker) on the virtual driver at 4 x 48 kHz with a 2 s tail
// silence, the quality checks and the VAD on, records a take of 3 s, stops it and waits for its
// end. A 5 ms timer on the GUI thread measures the event loop's latency; the stall is the longest
// gap between two of its ticks less the interval. Prints each run and the median.
//   bench_recorder_stall [RUNS]
#include "BenchRecorder.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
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
    BenchRecorder recorder(48000, runs + 1);
    recorder.model->config().tailSilence = 2000;
    recorder.model->config().vadEnabled = true;
    if (!recorder.open(TakeController::Ending::InBackground))
        return 1;
    CQuorvelDlg& dlg = *recorder.dlg;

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
