/*
 * Builds a take's label file. It writes a fixed sequence of "KEY: value" header lines from the
 * recording configuration, the session information and the take. Then come the body line, one
 * label line per channel, ELF and an optional closing comment. write stores the result in the
 * session folder under the name from fileName.
 */
#include "LabelFile.h"

#include "LineFile.h"
#include "NumberText.h"
#include "TakeNames.h"

#include <QLocale>

QString LabelFile::fileName(const QString& sessionId, const QString& utteranceId,
                            const QString& lanCode)
{
    // The file gets the language code plus "V" as its extension; lanCode "EN" gives ".ENV".
    return TakeNames::filePrefix(sessionId) + utteranceId + u'.' + lanCode + u'V';
}

QStringList LabelFile::lines(const RecordConfig& c, const RecordingInfo& info, const Take& take,
                             const QDateTime& now)
{
    const QString end = NumberText::fromInt(take.end);
    // Integer half of the end: an end of 48001 gives a middle of 24000.
    const QString middle = NumberText::fromInt(take.end / 2);
    // LBR falls back to the prompt when the content is empty; the LB lines below use the content
    // without that fallback.
    const QString text = take.content.isEmpty() ? take.prompt : take.content;
    // Month names as the C locale gives them, whatever the operator's locale.
    const QLocale c_locale = QLocale::c();
    QString subPath = take.sessionSubPath;
    // DIR uses backslashes, so "a/b" is written as "a\b".
    subPath.replace(u'/', u'\\');

    QStringList l{
        "LHD: " + c.LHD,
        "DBN: " + c.DBN,
        "SES: " + info.SES,
        "CMT: *** Speech Label Information",
        "SRC: " + fileName(info.SES, take.utteranceId, c.lanCode),
        "DIR: " + subPath,
        "CCD: " + take.utteranceId,
        "BEG: 0",
        "END: " + end,
        "SYN: ",
        "REP: " + c.REP,
        "RED: " + c_locale.toString(now.date(), QStringLiteral("dd/MMMM/yyyy")),
        "RET: " + c_locale.toString(now.time(), QStringLiteral("HH:mm:ss")),
        "CMT: *** Speech Data Coding ***",
        "SAM: " + NumberText::fromInt(c.sampleRate),
        "SNB: " + c.SNB,
        "SBF: " + c.SBF,
        "SSB: " + c.SSB,
        "QNT: " + c.QNT,
        "NCH: " + c.NCH,
        "CMT: *** Speaker Informations ***",
        "SCD: " + info.SCD,
        "SEX: " + info.SEX,
        "AGE: " + info.AGE,
        "ACC: " + c.ACC,
        "CMT: *** Recodeing conditions ***",
        "CEQ: " + QStringList(info.CEQ.begin(), info.CEQ.end()).join(u','),
        "WTC: " + c.WTC,
        "REG: " + c.REG,
        "NET: ",
        "PHM: ",
        "CAR: " + c.carName,
        QStringLiteral("MIP: CHN0=%1,CHN1=%2,CHN2=%3,CHN3=%4")
            .arg(c.mip[0], c.mip[1], c.mip[2], c.mip[3]),
        QStringLiteral("MIT: CHN0=%1,CHN1=%2,CHN2=%3,CHN3=%4")
            .arg(c.mit[0], c.mit[1], c.mit[2], c.mit[3]),
        "SPP: " + c.SPP,
        "EXN: " + c.EXN,
        "SCC: " + info.SCC,
        "CMT: *** Label File Body ***",
        "LBD: ",
        "LBR: 0," + end + ",,,," + text,
    };
    // Utterance ids starting with 'X' label every channel "Background_Noise" instead of the
    // content.
    const bool background = take.utteranceId.startsWith(u'X');
    // Four LB lines are always written, for channels 0 to 3, whichever channels recorded.
    for (int i = 0; i < 4; ++i) {
        l.append(QStringLiteral("LB%1: 0,").arg(i) + middle + u',' + end + u',' +
                 (background ? QStringLiteral("Background_Noise") : take.content));
    }
    l.append("ELF: ");
    // The session comment is appended after ELF, so when present it is the last line.
    if (!info.comment.isEmpty())
        l.append("CMT: " + info.comment);
    return l;
}

bool LabelFile::write(const QString& sessionFolder, const RecordConfig& config,
                      const RecordingInfo& info, const Take& take)
{
    const QString path =
        sessionFolder + u'/' + fileName(info.SES, take.utteranceId, config.lanCode);
    // RED and RET carry the moment this file is written.
    return LineFile::replace(path, lines(config, info, take, QDateTime::currentDateTime()));
}
