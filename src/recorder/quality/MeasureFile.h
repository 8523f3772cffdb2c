#pragma once

#include <QString>

#include <optional>

// The one-number files written beside a channel file (UTF-16LE with its mark, "%f", no line
// end), named by appending a suffix to the channel file's full name. Plain functions, any thread.
class MeasureFile
{
public:
    static constexpr const char* kSnr = ".snr";
    static constexpr const char* kClip = ".clp";
    static constexpr const char* kLevel = ".spl";
    static constexpr const char* kSpeechStart = ".vad1";
    static constexpr const char* kSpeechEnd = ".vad2";

    static void remove(const QString& wavePath, const char* suffix);
    // False when the file could not be written completely.
    static bool write(const QString& wavePath, const char* suffix, double value);
    static QByteArray encode(double value);
    // The number in the file, or nothing when there is no such file.
    static std::optional<double> read(const QString& wavePath, const char* suffix);
};
