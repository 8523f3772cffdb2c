#pragma once

#include <QString>
#include <QStringView>

// The one check for names that become parts of a path we write to (session and utterance ids,
// language code, project number, user codes, names from servers, packages and archives): such a
// name is a single plain component, so it can never lead outside its folder. Pure functions.
class PathName
{
public:
    // Not empty, no "/", "\", "..", NUL or other control characters, not ".".
    static bool isSafe(QStringView name);
    // Whether path, once "." and ".." are resolved, lies inside folder (or is folder itself).
    static bool staysUnder(const QString& folder, const QString& path);
    // The name with its control characters shown as \xNN, so that a hostile name cannot garble
    // the message or the line it is printed in.
    static QString printable(QStringView name);
    // "Name not allowed in a file path: <what> "<name>"[名称不能用于文件路径]", the name printable.
    static QString refusalText(const QString& what, QStringView name);
};
