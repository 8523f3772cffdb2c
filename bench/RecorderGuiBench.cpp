// GUI-thread load of the recorder while it records: builds the real window, capture and checks on
// the virtual driver (4 channels, 96 kHz by default, DrawWave on, level meters fed), starts a
// take and measures the GUI thread's CPU time over the recording. Prints the share of one core.
//   bench_recorder_gui [SECONDS [RATE]]
#include "BenchRecorder.h"

#include <QApplication>
#include <QEventLoop>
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
    BenchRecorder recorder(rate, 1);
    if (!recorder.open(TakeController::Ending::Inline))
        return 1;
    CQuorvelDlg& dlg = *recorder.dlg;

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
