// Unpacks arbitrary bytes as a configuration package into a temporary program folder that holds
// a setting and a link to a folder outside it, and aborts when anything outside the program
// folder changed. The program folder is put back after every input.
#include "ConfigModel.h"
#include "LineFile.h"
#include "UnpackConfig.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

// Everything under dir but the entries of skip (and what lies below them), with sizes.
QStringList listing(const QString& dir, const QStringList& skip)
{
    QStringList out;
    QDirIterator it(dir, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (std::any_of(skip.begin(), skip.end(),
                        [&](const QString& s) { return path == s || path.startsWith(s + '/'); }))
            continue;
        out.append(path + ' ' + QString::number(it.fileInfo().size()));
    }
    out.sort();
    return out;
}

struct World
{
    QTemporaryDir root{QDir::tempPath() + "/unpack-fuzz-XXXXXX"};
    QString home = root.path() + "/home";
    QString package = root.path() + "/p.qvconf";
    QStringList outside;
    QStringList homeEntries;

    World()
    {
        QDir().mkpath(home + "/keep");
        QDir().mkpath(root.path() + "/outside");
        LineFile::write(root.path() + "/outside/conf.txt", {"outside"});
        LineFile::write(home + "/keep/conf.txt", {"keep"});
        QFile::link(root.path() + "/outside", home + "/link");
        LineFile::write(home + "/appConf.conf", {home + "/keep"});
        homeEntries = QDir(home).entryList(QDir::AllEntries | QDir::Hidden | QDir::System |
                                           QDir::NoDotAndDotDot);
    }

    void restoreHome()
    {
        for (const QString& name : QDir(home).entryList(QDir::AllEntries | QDir::Hidden |
                                                        QDir::System | QDir::NoDotAndDotDot)) {
            if (!homeEntries.contains(name))
                QDir(home + '/' + name).removeRecursively();
        }
        QDir(home + "/keep").removeRecursively();
        QDir().mkpath(home + "/keep");
        LineFile::write(home + "/keep/conf.txt", {"keep"});
        LineFile::write(home + "/appConf.conf", {home + "/keep"});
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static World world;
    QFile f(world.package);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        std::abort();
    f.write(reinterpret_cast<const char*>(data), qint64(size));
    f.close();
    if (world.outside.isEmpty())
        world.outside = listing(world.root.path(), {world.home, world.package});

    ConfigModel model(ConfigVariant::Tool, Deployment{}, world.home, true);
    model.start();
    UnpackConfig::run(model, world.package,
                      size % 2 ? UnpackConfig::Existing::Backup : UnpackConfig::Existing::Replace);

    if (listing(world.root.path(), {world.home, world.package}) != world.outside)
        std::abort();
    world.restoreHome();
    return 0;
}
