/*
 * Builds session paths by joining strings: channel folders, the measure suffixes, and the failed
 * and interrupted names for a take.
 */
#include "SessionPaths.h"

QString SessionPaths::channelFolder(const QString& sessionFolder, int channel)
{
    return sessionFolder + QStringLiteral("/c%1").arg(channel);
}

const QStringList& SessionPaths::resultSuffixes()
{
    static const QStringList suffixes{".snr", ".clp", ".spl", ".vad1", ".vad2"};
    return suffixes;
}

QString SessionPaths::failedPath(const QString& wavePath)
{
    QString base = wavePath;
    // The ".wav" test ignores case, so "A.WAV" gives "A.failed.wav". A name without the ending
    // just gains the suffix: "A" gives "A.failed.wav".
    if (base.endsWith(QStringLiteral(".wav"), Qt::CaseInsensitive))
        base.chop(4);
    return base + QStringLiteral(".failed.wav");
}

QString SessionPaths::interruptedPath(const QString& wavePath)
{
    const QString wav = QStringLiteral(".wav");
    const QString stem =
        wavePath.endsWith(wav, Qt::CaseInsensitive) ? wavePath.chopped(4) : wavePath;
    return stem + QStringLiteral(".interrupted.wav");
}
