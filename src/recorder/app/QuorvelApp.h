#pragma once

#include <QString>

#include <memory>

class QLockFile;

// The recorder process: language, the single-instance guard, the process-wide records and the
// main window. GUI thread only.
class CQuorvelApp
{
public:
    explicit CQuorvelApp(QString programFolder);
    ~CQuorvelApp();

    // "English" when the marker file English.txt is in the program folder, "中文" otherwise.
    static QString languageName(const QString& programFolder);
    // "%u.%u.%u(%u)" of this build.
    static QString version();

    // Holds the process's instance lock; false when another recorder holds it.
    bool lockInstance();
    // Runs the main window until it closes; returns the exit code.
    int run();

private:
    QString m_programFolder;
    std::unique_ptr<QLockFile> m_lock;
};
