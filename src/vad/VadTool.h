#pragma once

#include <QStringList>

// The Webrtc_VAD program: "-p WAVE -m MODE" writes WAVE.vad.2 with one "start<TAB>end" line in
// seconds per voice segment. Main thread; blocks while it works.
class VadTool
{
public:
    static constexpr int kExitOk = 0;
    static constexpr int kExitFailed = 1;
    static constexpr int kExitUsage = 2;

    // Returns the exit status; errors go to stderr as one line.
    static int run(const QStringList& arguments);
    static QString help();
};
