/*
 * Runs the voice-activity command line. It parses -p and -m, opens the wave file and checks its
 * rate, then streams its blocks into a VoiceDetector. VoiceSegmenter turns the per-frame decisions
 * into segments, which are written as text beside the input. Every failure prints one prefixed
 * line to stderr and returns kExitFailed or kExitUsage.
 */
#include "VadTool.h"

#include "VoiceDetector.h"
#include "VoiceSegmenter.h"
#include "WaveBlockReader.h"

#include <QFile>
#include <QTextStream>

namespace {

// Returns its status so that each error path is a single return fail(...).
int fail(const QString& text, int status)
{
    QTextStream(stderr) << "Webrtc_VAD: " << text << '\n';
    return status;
}

} // namespace

QString VadTool::help()
{
    // The numbers in the text are the code's frame constants times 10, since a frame is 10 ms.
    // Each .arg fills the lowest remaining marker, so %1 to %5 follow the call order.
    return QStringLiteral(
               "usage: Webrtc_VAD -p WAVE -m MODE\n"
               "Finds the voice segments of the first channel of WAVE (8/16/24/32-bit integer or\n"
               "32-bit float, %4 to %5 Hz) and writes WAVE.vad.2: one line per segment, start\n"
               "and end in seconds separated by a tab.\n"
               "MODE 0 to 3: 0 calls the most frames voiced, 3 the fewest.\n"
               "Frames of 10 ms are classified at 8, 16, 32 or 48 kHz (other rates are converted\n"
               "to 16 kHz first). The first %3 ms count as not voiced while the detector's noise\n"
               "model settles. Smoothing: pauses of at most %1 ms between voiced frames count\n"
               "as voice; voiced runs shorter than %2 ms are then dropped.\n"
               "Exit status: 0 written, 1 unreadable input or unwritable output, 2 usage error.\n")
        .arg(VoiceSegmenter::kBridgeFrames * 10)
        .arg(VoiceSegmenter::kMinVoiceFrames * 10)
        .arg(VoiceDetector::kWarmUpFrames * 10)
        .arg(VoiceDetector::kMinRate)
        .arg(VoiceDetector::kMaxRate);
}

int VadTool::run(const QStringList& arguments)
{
    QString path;
    int mode = -1;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& a = arguments[i];
        // Help is printed as soon as it is met, before later arguments are checked. A bad argument
        // that comes before it still stops the run first.
        if (a == u"--help" || a == u"-h") {
            QTextStream(stdout) << help();
            return kExitOk;
        }
        bool ok = true;
        // -p and -m need a following argument, so a trailing "-m" falls to the else branch as a
        // usage error. A repeated option overwrites the earlier one, so the last wins. toInt
        // clears ok on text such as "x".
        if (a == u"-p" && i + 1 < arguments.size())
            path = arguments[++i];
        else if (a == u"-m" && i + 1 < arguments.size())
            mode = arguments[++i].toInt(&ok);
        else
            ok = false;
        if (!ok)
            return fail(QStringLiteral("bad argument '%1' (see --help)").arg(a), kExitUsage);
    }
    // mode stays -1 without -m. An empty path means -p was absent or was given an empty string.
    if (path.isEmpty() || !VoiceDetector::validMode(mode))
        return fail(QStringLiteral("need -p WAVE and -m MODE 0..3 (see --help)"), kExitUsage);

    WaveBlockReader reader;
    QString message = QStringLiteral("cannot open file.");
    // open may replace the default message, and trimmed strips surrounding whitespace such as a
    // trailing newline.
    if (!reader.open(path, message))
        return fail(path + QStringLiteral(": ") + message.trimmed(), kExitFailed);
    const std::uint32_t rate = reader.format().samplesPerSec;
    if (!VoiceDetector::supportedRate(rate))
        return fail(path + QStringLiteral(": sample rate %1 Hz not supported (%2 to %3 Hz).")
                               .arg(rate)
                               .arg(VoiceDetector::kMinRate)
                               .arg(VoiceDetector::kMaxRate),
                    kExitFailed);
    // The file in blocks, so that an hour needs no more memory than a minute.
    VoiceDetector detector(int(rate), mode, reader.frameCount());
    for (auto block = reader.next(); !block.empty(); block = reader.next())
        detector.add(block);
    const std::vector<bool> voiced = detector.decisions();
    // Empty decisions count as a failure only if at least one 10 ms frame was read, which is rate
    // / 100 sample frames (160 at 16000 Hz). A shorter file gives no decisions and an empty output
    // file.
    if (voiced.empty() && reader.framesRead() >= rate / 100)
        return fail(path + QStringLiteral(": voice detector failed."), kExitFailed);

    QByteArray text;
    // Times get two decimals, so a segment from 1.234 s to 2.5 s is written as "1.23", a tab, then
    // "2.50".
    for (const auto& [start, end] : VoiceSegmenter::segments(voiced))
        text += QByteArray::number(start, 'f', 2) + '\t' + QByteArray::number(end, 'f', 2) + '\n';
    QFile out(path + QStringLiteral(".vad.2"));
    // Truncate replaces any old output, and a write shorter than the text counts as a failure.
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(text) != text.size())
        return fail(out.fileName() + QStringLiteral(": cannot write."), kExitFailed);
    return kExitOk;
}
