/*
 * Checks names before they become path components, tests whether a resolved path stays inside a
 * folder, and renders names for messages with their control characters escaped; refusalText builds
 * on printable, and the four functions keep no state.
 */
#include "PathName.h"

#include "PrintfText.h"

#include <QDir>

// Any name containing "..", such as "a..b", is refused, not only a bare "..", because the test is
// on the substring.
bool PathName::isSafe(QStringView name)
{
    // 255 bytes is the longest file name Linux file systems take.
    if (name.isEmpty() || name == u"." || name.contains(u"..") || name.toUtf8().size() > 255)
        return false;
    for (QChar c : name) {
        const char16_t u = c.unicode();
        // The 0x7F and Other_Control tests add DEL and the C1 controls, which the < 0x20 test
        // alone lets through.
        if (u == u'/' || u == u'\\' || u < 0x20 || u == 0x7F ||
            c.category() == QChar::Other_Control)
            return false;
    }
    return true;
}

bool PathName::staysUnder(const QString& folder, const QString& path)
{
    // Both sides are cleaned lexically, so links are not followed, and an absolute path replaces
    // folder. For folder "/data" and path "../etc" the target is "/etc", which is outside. The
    // added "/" keeps "/data2" from passing as under "/data".
    const QString root = QDir::cleanPath(QDir(folder).absolutePath());
    const QString target = QDir::cleanPath(QDir(folder).absoluteFilePath(path));
    return target == root || target.startsWith(root == u"/" ? root : root + u'/');
}

QString PathName::printable(QStringView name)
{
    QString shown;
    for (QChar c : name) {
        // A line feed, for example, is shown as \x0A.
        if (c.unicode() < 0x20 || c.unicode() == 0x7F || c.category() == QChar::Other_Control)
            shown += PrintfText::format("\\x%02X", unsigned(c.unicode()));
        else
            shown += c;
    }
    return shown;
}

QString PathName::refusalText(const QString& what, QStringView name)
{
    return PrintfText::format("Name not allowed in a file path: %s \"%s\"", qUtf8Printable(what),
                              qUtf8Printable(printable(name))) +
           QStringLiteral("[名称不能用于文件路径]");
}
