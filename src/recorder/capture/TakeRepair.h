#pragma once

#include <QList>
#include <QString>

// Recovers the takes a recorder left behind when it was killed mid-take: every "NAME.wav.part"
// under a results folder gets sizes that match its whole frames and becomes the take, or is kept
// beside an existing take as "NAME.interrupted.wav"; its log gets a "Recovered:" line. Sessions
// that a live process is recording are left alone. Any thread; blocks on file I/O (headers and
// sizes only, never a whole take).
class TakeRepair
{
public:
    enum class Outcome
    {
        BecameTake,      // NAME.wav did not exist: the recovered file is the take now
        KeptInterrupted, // NAME.wav exists and is unchanged: kept as NAME.interrupted.wav
        NothingRecorded, // killed before a whole frame was written: the part files are removed
        LogCompleted,    // a finished take whose log was not renamed yet: it is now
        Skipped,         // the session is being recorded right now
        Failed           // left as it was (or as far as it got): see reason
    };
    struct Result
    {
        QString path;      // the ".part" file found
        QString session;   // from the "SES<session>" folder; empty when not in that layout
        int channel = -1;  // from the "c<N>" folder; -1 when not in that layout
        QString utterance; // the name after "V1" + session; empty when not in that layout
        QString keptPath;  // the file that holds the recovered take now
        qint64 frames = 0;
        Outcome outcome = Outcome::Failed;
        QString reason; // why it failed
    };

    // Repairs every part file under resultsFolder (symbolic links are not followed), sorted by
    // path.
    static QList<Result> repairAll(const QString& resultsFolder);

    // One line about a result: "SES0001 c0 AA01: became the take[...] V10001AA01.wav, ..."
    static QString describe(const Result& result);
    // What the operator is told after a repair at start-up; empty when there is nothing to tell
    // (no take recovered and nothing failed).
    static QString operatorText(const QList<Result>& results);
    static bool anyFailed(const QList<Result>& results);
};
