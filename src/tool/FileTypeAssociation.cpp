/*
 * Writes, checks and removes the per-user freedesktop registration of the package type. Every path
 * is built from m_folders, and checkFolders makes sure they are absolute before anything is
 * written or removed. registerType chains its steps with &&, so the first failing step ends the
 * run and leaves its text in m_error through fail. unregisterType runs every removal and joins the
 * failures. status judges each part by parsing the file rather than by its existence, and
 * setAssociated consults it first, so an unchanged state writes nothing.
 */
#include "FileTypeAssociation.h"

#include "AppPaths.h"
#include "MimeAppsList.h"
#include "RegularFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QProcess>
#include <QSaveFile>
#include <QStandardPaths>
#include <QXmlStreamReader>

// Warnings come from fail; a debug line notes a cache tool that is not installed.
Q_LOGGING_CATEGORY(lcFileType, "quorvel.tool.filetype")

namespace {

const QString kMimePackage = QStringLiteral("quorvel-config.xml");
const QString kDesktopEntry = QStringLiteral("QuorvelConfig.desktop");
const QString kPackageIcon = QStringLiteral("QuorvelConfigPackage.svg");
const QString kToolIcon = QStringLiteral("QuorvelConfig.svg");

// The folders registerType may create under the data home, deepest first, so that unregistering
// can take away those it left empty.
const char* const kCreatedFolders[] = {
    "mime/packages",
    "mime",
    "applications",
    "icons/hicolor/scalable/mimetypes",
    "icons/hicolor/scalable/apps",
    "icons/hicolor/scalable",
    "icons/hicolor",
    "icons",
};

// Nothing when RegularFile refuses to open the path or a read error occurs; an empty file gives an
// empty array, not nothing.
std::optional<QByteArray> readAll(const QString& path)
{
    QFile file(path);
    if (!RegularFile::openForReading(file))
        return std::nullopt;
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return std::nullopt;
    return bytes;
}

bool declaresType(const QByteArray& xml)
{
    QXmlStreamReader reader(xml);
    bool inType = false;
    // The loop ends on malformed XML (Invalid) or at the end. Only a *.qvconf glob inside the
    // mime-type element whose type is mimeType() counts, so the same glob under another type
    // leaves inType false and returns false.
    while (reader.readNext() != QXmlStreamReader::Invalid && !reader.atEnd()) {
        if (reader.isStartElement() && reader.name() == u"mime-type")
            inType = reader.attributes().value(QStringLiteral("type")) ==
                     FileTypeAssociation::mimeType();
        else if (reader.isEndElement() && reader.name() == u"mime-type")
            inType = false;
        else if (inType && reader.isStartElement() && reader.name() == u"glob" &&
                 reader.attributes().value(QStringLiteral("pattern")) == u"*.qvconf")
            return !reader.hasError();
    }
    return false;
}

// Whether the [Desktop Entry] group names the type in MimeType= and has a command.
bool opensType(const QByteArray& entry)
{
    bool inGroup = false;
    bool mime = false;
    bool exec = false;
    // Lines are split on LF and trimmed, so CR LF endings and indentation still match. A later
    // MimeType or Exec line in the group overrides an earlier one.
    for (const QByteArray& raw : entry.split('\n')) {
        const QByteArray line = raw.trimmed();
        // Any group header ends or starts the [Desktop Entry] group; keys under other groups are
        // ignored.
        if (line.startsWith('[')) {
            inGroup = line == "[Desktop Entry]";
        } else if (inGroup && line.startsWith("MimeType=")) {
            // mid(9) drops "MimeType="; "text/plain;application/x-quorvel-config;" splits on ';'
            // into a list that contains the type.
            mime = line.mid(9).split(';').contains(FileTypeAssociation::mimeType().toUtf8());
        } else if (inGroup && line.startsWith("Exec=")) {
            // "Exec=" is five bytes, so "Exec=" with nothing after it does not count as a command.
            exec = line.size() > 5;
        }
    }
    return mime && exec;
}

} // namespace

// writableLocation returns the XDG variables, or their defaults under the home folder when they
// are unset.
FileTypeAssociation::Folders FileTypeAssociation::Folders::fromEnvironment()
{
    return {QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation),
            QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)};
}

FileTypeAssociation::FileTypeAssociation(Folders folders, QString executable, QString resources)
    : m_folders(std::move(folders)), m_executable(std::move(executable)),
      m_resources(std::move(resources))
{
}

FileTypeAssociation FileTypeAssociation::ofProcess()
{
    return FileTypeAssociation(Folders::fromEnvironment(), QCoreApplication::applicationFilePath(),
                               AppPaths::resourceFolderOfProcess());
}

bool FileTypeAssociation::uninstall()
{
    FileTypeAssociation association = ofProcess();
    return association.unregisterType(); // a failure is logged by fail()
}

QString FileTypeAssociation::mimePackagePath() const
{
    return m_folders.dataHome + QStringLiteral("/mime/packages/") + kMimePackage;
}

QString FileTypeAssociation::desktopEntryPath() const
{
    return m_folders.dataHome + QStringLiteral("/applications/") + kDesktopEntry;
}

QString FileTypeAssociation::packageIconPath() const
{
    return m_folders.dataHome +
           QStringLiteral("/icons/hicolor/scalable/mimetypes/application-x-quorvel-config.svg");
}

QString FileTypeAssociation::toolIconPath() const
{
    return m_folders.dataHome + QStringLiteral("/icons/hicolor/scalable/apps/") + kToolIcon;
}

QString FileTypeAssociation::mimeAppsPath() const
{
    return m_folders.configHome + QStringLiteral("/mimeapps.list");
}

// The same order as the steps in registerType.
QStringList FileTypeAssociation::writtenFiles() const
{
    return {mimePackagePath(), packageIconPath(), toolIconPath(), desktopEntryPath(),
            mimeAppsPath()};
}

// A file that cannot be read leaves its part false or empty, so a missing file reads as not
// associated.
FileTypeAssociation::Status FileTypeAssociation::status() const
{
    Status s;
    if (const auto xml = readAll(mimePackagePath()))
        s.mimePackage = declaresType(*xml);
    if (const auto entry = readAll(desktopEntryPath()))
        s.desktopEntry = opensType(*entry);
    if (const auto list = readAll(mimeAppsPath()))
        s.defaultDesktopId = MimeAppsList::defaultOf(*list, mimeType().toUtf8());
    return s;
}

// Example: /opt/q$v becomes "/opt/q\\$v" %f. The $ first gets one backslash, and the later
// doubling turns that backslash into two. A path containing 50% gets 50%%.
std::optional<QString> FileTypeAssociation::execLine(const QString& executable)
{
    if (!QDir::isAbsolutePath(executable))
        return std::nullopt;
    QString quoted;
    for (const QChar c : executable) {
        // Control characters and DEL cannot be written into a desktop entry line, so such a path
        // is refused.
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            return std::nullopt;
        // Inside a quoted argument these four are escaped with a backslash; a literal percent
        // sign is doubled so it is not taken for a field code.
        if (c == u'"' || c == u'`' || c == u'$' || c == u'\\')
            quoted += u'\\';
        quoted += c;
        if (c == u'%')
            quoted += u'%';
    }
    // The value is a string of the key file format, in which a backslash is itself escaped.
    quoted.replace(u'\\', QStringLiteral("\\\\"));
    return u'"' + quoted + QStringLiteral("\" %f");
}

// Returns false so that a caller can write return fail(...) on its error paths.
bool FileTypeAssociation::fail(const QString& text)
{
    m_error = text;
    qCWarning(lcFileType) << text;
    return false;
}

bool FileTypeAssociation::writeFile(const QString& path, const QByteArray& bytes)
{
    // mkpath creates any missing parent folders. QSaveFile writes to a temporary file and replaces
    // the target only on commit, so a failed or short write leaves the old file in place.
    if (!QDir().mkpath(QFileInfo(path).path()))
        return fail(QStringLiteral("Cannot create the folder of %1.[无法创建文件夹]").arg(path));
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        return fail(
            QStringLiteral("Cannot write %1: %2[无法写入文件]").arg(path, file.errorString()));
    return true;
}

// Copies the resource's bytes unchanged to the target, through the same folder creation and commit
// as writeFile.
bool FileTypeAssociation::copyResource(const QString& name, const QString& to)
{
    const QString from = m_resources + u'/' + name;
    const auto bytes = readAll(from);
    if (!bytes)
        return fail(QStringLiteral("Cannot read %1.[无法读取文件]").arg(from));
    return writeFile(to, *bytes);
}

bool FileTypeAssociation::writeDesktopEntry()
{
    const QString from = m_resources + u'/' + kDesktopEntry;
    const auto entry = readAll(from);
    if (!entry)
        return fail(QStringLiteral("Cannot read %1.[无法读取文件]").arg(from));
    // The executable is checked before any line is touched, so an unusable path writes nothing.
    const auto exec = execLine(m_executable);
    if (!exec)
        return fail(
            QStringLiteral("No desktop entry can start %1.[程序路径无效]").arg(m_executable));
    // The installed entry starts the tool found on PATH; this one starts the given executable.
    QList<QByteArray> lines = entry->split('\n');
    bool replaced = false;
    for (QByteArray& line : lines) {
        if (line.startsWith("Exec=")) {
            line = "Exec=" + exec->toUtf8();
            replaced = true;
        }
    }
    if (!replaced)
        return fail(QStringLiteral("%1 has no Exec line.[桌面文件无效]").arg(from));
    return writeFile(desktopEntryPath(), lines.join('\n'));
}

// With no mimeapps.list, associating starts from an empty text, while unassociating has nothing to
// do and succeeds.
bool FileTypeAssociation::editMimeApps(bool associate)
{
    const QString path = mimeAppsPath();
    QByteArray before;
    if (QFileInfo::exists(path)) {
        const auto bytes = readAll(path);
        if (!bytes)
            return fail(QStringLiteral("Cannot read %1.[无法读取文件]").arg(path));
        before = *bytes;
    } else if (!associate) {
        return true;
    }
    const QByteArray type = mimeType().toUtf8();
    const QByteArray id = desktopId().toUtf8();
    const QByteArray after = associate ? MimeAppsList::withDefault(before, type, id)
                                       : MimeAppsList::withoutDefault(before, type, id);
    // An unchanged result writes nothing, for example when the default already names this entry
    // or, on removal, names another program.
    if (after == before)
        return true;
    // Emptied: the file held nothing but the line registering added, so it goes as it came.
    if (after.isEmpty() && !QFile::remove(path))
        return fail(QStringLiteral("Cannot remove %1.[无法删除文件]").arg(path));
    return after.isEmpty() || writeFile(path, after);
}

bool FileTypeAssociation::refreshCache(const QString& tool, const QString& folder)
{
    // A tool that is not on PATH counts as success.
    const QString program = QStandardPaths::findExecutable(tool);
    if (program.isEmpty()) {
        qCDebug(lcFileType) << tool << "is not installed; the desktop reads the files itself";
        return true;
    }
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, {folder});
    // The tool gets 60000 ms, which is 60 seconds. On a timeout it is killed and waited for, so no
    // process outlives this call, and its merged output goes into the error text.
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0) {
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished();
        }
        return fail(QStringLiteral("%1 failed: %2[更新桌面缓存失败]")
                        .arg(tool, QString::fromLocal8Bit(process.readAll()).trimmed()));
    }
    return true;
}

// Runs first in registerType and unregisterType, so relative folders never lead to a write or a
// removal.
bool FileTypeAssociation::checkFolders()
{
    // An unset home would make every path relative to the current folder.
    if (QDir::isAbsolutePath(m_folders.dataHome) && QDir::isAbsolutePath(m_folders.configHome))
        return true;
    return fail(QStringLiteral("The user's data and configuration folders are unknown.[无法确定用户"
                               "数据文件夹]"));
}

bool FileTypeAssociation::registerType()
{
    m_error.clear();
    // The order matches writtenFiles: the resources, then the desktop entry, then both caches, and
    // the default in mimeapps.list only after everything it depends on was written.
    return checkFolders() && copyResource(kMimePackage, mimePackagePath()) &&
           copyResource(kPackageIcon, packageIconPath()) &&
           copyResource(kToolIcon, toolIconPath()) && writeDesktopEntry() &&
           refreshCache(QStringLiteral("update-mime-database"),
                        m_folders.dataHome + QStringLiteral("/mime")) &&
           refreshCache(QStringLiteral("update-desktop-database"),
                        m_folders.dataHome + QStringLiteral("/applications")) &&
           editMimeApps(true);
}

bool FileTypeAssociation::unregisterType()
{
    m_error.clear();
    if (!checkFolders())
        return false;
    QStringList failures;
    // Returns whether a file or link was there, so a cache is refreshed only when its input
    // changed. A dangling link counts through isSymLink even though isFile is false for it.
    const auto remove = [&failures](const QString& path) {
        const bool existed = QFileInfo(path).isFile() || QFileInfo(path).isSymLink();
        if (existed && !QFile::remove(path))
            failures.append(QStringLiteral("Cannot remove %1.[无法删除文件]").arg(path));
        return existed;
    };
    // The default is taken out of mimeapps.list before the entry it names is removed; a failure
    // there is collected and the removals go on.
    if (!editMimeApps(false))
        failures.append(m_error);
    const bool hadEntry = remove(desktopEntryPath());
    remove(toolIconPath());
    remove(packageIconPath());
    const bool hadPackage = remove(mimePackagePath());
    if (hadEntry && !refreshCache(QStringLiteral("update-desktop-database"),
                                  m_folders.dataHome + QStringLiteral("/applications")))
        failures.append(m_error);
    if (hadPackage && !refreshCache(QStringLiteral("update-mime-database"),
                                    m_folders.dataHome + QStringLiteral("/mime")))
        failures.append(m_error);
    // The folders are taken deepest first, and rmdir removes only empty ones, so the user's own
    // files keep their folders; rmdir failures are ignored.
    const QDir data(m_folders.dataHome);
    for (const char* folder : kCreatedFolders)
        data.rmdir(QString::fromLatin1(folder)); // only when empty
    if (failures.isEmpty())
        return true;
    return fail(failures.join(u'\n'));
}

// m_error is cleared even when nothing needs to change, so an unchanged state reports success with
// no stale text.
bool FileTypeAssociation::setAssociated(bool associated)
{
    m_error.clear();
    if (associated == isAssociated())
        return true;
    return associated ? registerType() : unregisterType();
}
