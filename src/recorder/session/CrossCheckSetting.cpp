#include "CrossCheckSetting.h"

#include "AppPaths.h"
#include "LineFile.h"

#include <QDir>

bool CrossCheckSetting::rejects(const AppPaths& paths)
{
    const auto lines = LineFile::read(paths.inConfig(QString::fromLatin1(kFileName)));
    return lines && lines->value(0).trimmed() == u"1";
}

bool CrossCheckSetting::write(const AppPaths& paths, bool rejects)
{
    // A home seeded without a configuration folder gets one with its first setting.
    return QDir().mkpath(paths.configFolder()) &&
           LineFile::write(paths.inConfig(QString::fromLatin1(kFileName)),
                           {rejects ? QStringLiteral("1") : QStringLiteral("0")});
}
