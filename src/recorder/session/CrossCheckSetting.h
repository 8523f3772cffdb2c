#pragma once

#include <QString>

class AppPaths;

// "crossCheck.txt" in the configuration folder: one line, "1" when the cross-channel warnings of
// a take reject it, "0" (or no file) when they are only reported. Plain functions, GUI thread.
class CrossCheckSetting
{
public:
    static constexpr const char* kFileName = "crossCheck.txt";

    static bool rejects(const AppPaths& paths);
    // False when the file cannot be written completely.
    static bool write(const AppPaths& paths, bool rejects);
};
