#pragma once

#include <QString>

// The system's printf-style texts ("SNR(%.0f) not in range [%.0f,%.0f]", "%02d", "%f", ...)
// printed exactly as C prints them, in the "C" locale whatever the process locale is. Qt's own
// formatting rounds halves differently ("%.0f" of 42.5 is "42" in C), so every such text goes
// through here. Strings are passed as UTF-8 (qUtf8Printable). Safe on any thread.
class PrintfText
{
public:
    [[gnu::format(printf, 1, 2)]] static QString format(const char* format, ...);
};
