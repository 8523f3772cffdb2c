/*
 * Runs the after-take checks on one channel file and reports the result in two forms: operator
 * text in Outcome::text and a JSON object for "check --json" and the session report. Quality runs
 * first, then the speech span. The measures are then read from the same TakeQuality object. The
 * VAD check runs last, only when enabled, and can only turn an accepted take into a rejected one.
 */
#include "TakeFileCheck.h"

#include "RecordConfig.h"
#include "TakeQuality.h"

TakeFileCheck::Outcome TakeFileCheck::run(const RecordConfig& config, const QString& path,
                                          std::optional<std::pair<float, float>> snrRange)
{
    TakeQuality checks(config);
    Outcome outcome;
    QString message;
    outcome.accepted = checks.quality(path, snrRange, message);
    // A rejection with no verdict text is reported as an unreadable file, so a rejected take never
    // shows a blank text.
    if (!outcome.accepted && message.isEmpty())
        message = QStringLiteral("cannot open file.\n");
    outcome.text = message;
    const SpeechEndpoints::Span span = checks.speechSpan(path);

    const QualityVerdict::Measures& m = checks.measures();
    QJsonObject json{{"file", path},
                     {"accepted", outcome.accepted},
                     {"verdict", message.trimmed()},
                     {"durationMs", double(m.durationMs)},
                     {"speechStart", span.start},
                     {"speechEnd", span.end},
                     {"loudShare", m.loudShare},
                     {"quietShare", m.quietShare}};
    // snr, clipShare, splDb and the peaks exist only when measured is set, so readers of the JSON
    // must treat them as optional.
    if (m.measured) {
        json.insert("snr", double(m.snr));
        json.insert("clipShare", double(m.clipShare));
        json.insert("splDb", double(m.level));
        json.insert("peakMax", m.peakMax);
        json.insert("peakMin", m.peakMin);
    }

    if (config.vadEnabled) {
        QString vadMessage;
        const bool vadAccepted = checks.vad(path, vadMessage);
        if (!vadAccepted) {
            outcome.accepted = false;
            outcome.text += QStringLiteral("VAD Check Failed:\n") + vadMessage +
                            QStringLiteral("\n语音分段不符合要求\n");
        }
        json.insert("vad", QJsonObject{{"accepted", vadAccepted}, {"message", vadMessage}});
        // Writing "accepted" again replaces the earlier value, so the JSON agrees with
        // outcome.accepted after a VAD failure.
        json.insert("accepted", outcome.accepted);
    }
    outcome.json = json;
    return outcome;
}
