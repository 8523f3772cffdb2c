#pragma once

#include <QString>
#include <QStringList>

// The rows of the setting chooser behind New and Load: every folder directly under the program
// folder that holds a conf.txt, captioned by its name cut before the last ".", the configuration
// folder's row marked " (Current)". Blocks on one folder listing; GUI thread.
class SettingChooser
{
public:
    enum class Mode
    {
        Load = 0,  // "Load Selected Setting"
        Create = 1 // "Create New Setting Using Seleted Setting"
    };

    struct Rows
    {
        QStringList folders;  // one setting folder per row, in name order
        QStringList captions; // what each row shows
        int current = -1;     // the configuration folder's row, or -1
    };

    static QString newNameDefault() { return QStringLiteral("NewSettingName"); }
    static Rows list(const QString& programFolder, const QString& configFolder);
    // Two folder paths name the same folder, letters A to Z compared without regard to case.
    static bool sameFolder(const QString& a, const QString& b);
};
