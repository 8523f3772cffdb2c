#pragma once

#include <QString>
#include <QStringList>

// Where a take's channel files go inside the session folder, and the result files beside a WAV
// file that a new take replaces. Pure functions.
class SessionPaths
{
public:
    // The session folder followed by "/c0" .. "/c3".
    static QString channelFolder(const QString& sessionFolder, int channel);
    // Suffixes of the measure files written beside a WAV file (".snr", ...).
    static const QStringList& resultSuffixes();

    // A take is written to "NAME.wav.part" (and its log to "NAME.wav.log.part") and renamed over
    // the earlier take only when it is complete, so a crash never touches an accepted take.
    static QString partPath(const QString& path) { return path + QStringLiteral(".part"); }
    static QString logPath(const QString& wavePath) { return wavePath + QStringLiteral(".log"); }
    // Where a take recovered after a crash is kept when the utterance already has a take:
    // "NAME.wav" -> "NAME.interrupted.wav".
    static QString interruptedPath(const QString& wavePath);
    // Where a take whose file could not be written whole is kept when the utterance already has
    // a take, which it must not replace: "NAME.wav" -> "NAME.failed.wav".
    static QString failedPath(const QString& wavePath);
};
