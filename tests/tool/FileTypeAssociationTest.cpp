/*
 * Tests registering the configuration file type for a freedesktop-style desktop, inside temporary
 * data and configuration homes. The fixture writes a user's existing files, then registers and
 * unregisters and compares byte snapshots of the homes before and after. Passes with the cache
 * tools on PATH also check the regenerated caches and, where available, what xdg-mime answers;
 * passes with an empty PATH check the files alone. Further tests cover the check box's
 * setAssociated, reported failures, and quoting the executable into the desktop entry's Exec line.
 */
#include "FileTypeAssociation.h"
#include "TestHome.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QStandardPaths>

namespace {

QByteArray contents(const QString& path)
{
    QFile f(path);
    // A missing file reads as a marker rather than as empty, so an absent file never matches an
    // empty one.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

void write(const QString& path, const QByteArray& bytes)
{
    // An ASSERT in a void helper only returns from the helper; the failure is still recorded and
    // the calling test carries on.
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

// Every file under folder with its bytes, except the caches the desktop's tools regenerate.
QMap<QString, QByteArray> snapshot(const QString& folder)
{
    QMap<QString, QByteArray> files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString name = QDir(folder).relativeFilePath(path);
        // Files under data/mime outside packages, and mimeinfo.cache, are regenerated by
        // update-mime-database and update-desktop-database, so they are left out of the
        // comparison.
        const bool cache =
            (name.startsWith("data/mime/") && !name.startsWith("data/mime/packages/")) ||
            name == "data/applications/mimeinfo.cache";
        if (!cache)
            files.insert(name, contents(path));
    }
    return files;
}

// Runs the test body with the desktop's cache tools on PATH or, when asked, with none.
class PathScope
{
public:
    explicit PathScope(const QString& path) : m_old(qgetenv("PATH"))
    {
        // A null string keeps the current PATH; any other string, even an empty folder's path,
        // replaces it so no cache tool can be found.
        if (!path.isNull())
            qputenv("PATH", path.toUtf8());
    }
    ~PathScope() { qputenv("PATH", m_old); }

private:
    QByteArray m_old;
};

} // namespace

class FileTypeAssociationTest : public TempFolderTest
{
protected:
    // Data home first, configuration home second, both inside the per-test temporary folder.
    FileTypeAssociation::Folders folders() const { return {file("data"), file("config")}; }
    FileTypeAssociation association(const QString& exe = "/opt/Quorvel Tools/QuorvelConfig")
    {
        // The default executable has a space in its path, which the Exec check below expects
        // quoted.
        return FileTypeAssociation(folders(), exe, QStringLiteral(QUORVEL_RES_DIR));
    }
    // What a user already has: defaults of other programs, another program's type and entry.
    void fillUserFiles()
    {
        // CRLF line ends and a second section let the test check that the list is edited in place,
        // with the other lines kept byte for byte.
        write(file("config/mimeapps.list"),
              "[Default Applications]\r\ntext/plain=vim.desktop\r\n\r\n[Added Associations]\r\n"
              "image/png=gimp.desktop;\r\n");
        write(file("data/applications/vim.desktop"),
              "[Desktop Entry]\nType=Application\nName=Vim\nExec=vim %F\nMimeType=text/plain;\n");
        write(file("data/mime/packages/other.xml"),
              "<?xml version=\"1.0\"?>\n<mime-info "
              "xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
              "<mime-type type=\"application/x-other\"><glob pattern=\"*.oth\"/></mime-type>\n"
              "</mime-info>\n");
        write(file("data/icons/hicolor/scalable/apps/vim.svg"), "<svg/>");
    }
    QString xdgMimeDefault() const
    {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // Without the desktop session variables, xdg-mime falls back to its generic lookup through
        // the XDG folders set below.
        for (const char* name : {"XDG_CURRENT_DESKTOP", "KDE_FULL_SESSION",
                                 "GNOME_DESKTOP_SESSION_ID", "DESKTOP_SESSION"})
            env.remove(name);
        // No system-wide entry of an installed package may answer for the user's.
        env.insert("XDG_DATA_DIRS", file("none"));
        env.insert("XDG_CONFIG_DIRS", file("none"));
        env.insert("XDG_DATA_HOME", file("data"));
        env.insert("XDG_CONFIG_HOME", file("config"));
        p.setProcessEnvironment(env);
        p.start("xdg-mime", {"query", "default", FileTypeAssociation::mimeType()});
        EXPECT_TRUE(p.waitForFinished(30000));
        return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
    }
};

// Registration writes exactly its files; removing it gives back every file of the user's,
// byte for byte, with the cache tools on PATH and without them.
TEST_F(FileTypeAssociationTest, RegisterThenUnregisterLeavesTheUsersFilesAsTheyWere)
{
    const bool haveTools = !QStandardPaths::findExecutable("update-mime-database").isEmpty() &&
                           !QStandardPaths::findExecutable("update-desktop-database").isEmpty();
    // xdg-mime answers as a desktop would; without xdg-utils the files alone are checked.
    const bool haveXdgMime = !QStandardPaths::findExecutable("xdg-mime").isEmpty();
    const QString noTools = file("empty-path");
    ASSERT_TRUE(QDir().mkpath(noTools));
    // The same sequence runs twice; the homes are deleted at the end of each pass, so both passes
    // start from the same user files.
    for (const bool withTools : {true, false}) {
        SCOPED_TRACE(withTools ? "with the cache tools" : "without the cache tools");
        if (withTools && !haveTools) {
            ADD_FAILURE() << "update-mime-database and update-desktop-database are not installed "
                             "(scripts/install-deps installs them)";
            continue;
        }
        // With tools, the null string keeps the inherited PATH; without them, PATH is the empty
        // folder made above.
        const PathScope path(withTools ? QString() : noTools);
        fillUserFiles();
        const QMap<QString, QByteArray> before = snapshot(folder());

        FileTypeAssociation a = association();
        EXPECT_FALSE(a.isAssociated());
        ASSERT_TRUE(a.registerType()) << a.errorString().toStdString();
        EXPECT_TRUE(a.isAssociated());

        const QString res = QStringLiteral(QUORVEL_RES_DIR);
        EXPECT_EQ(contents(file("data/mime/packages/quorvel-config.xml")),
                  contents(res + "/quorvel-config.xml"));
        EXPECT_EQ(contents(file("data/icons/hicolor/scalable/mimetypes/"
                                "application-x-quorvel-config.svg")),
                  contents(res + "/QuorvelConfigPackage.svg"));
        EXPECT_EQ(contents(file("data/icons/hicolor/scalable/apps/QuorvelConfig.svg")),
                  contents(res + "/QuorvelConfig.svg"));
        const QByteArray entry = contents(file("data/applications/QuorvelConfig.desktop"));
        EXPECT_TRUE(entry.contains("\nExec=\"/opt/Quorvel Tools/QuorvelConfig\" %f\n"))
            << entry.data();
        EXPECT_TRUE(entry.contains("\nMimeType=application/x-quorvel-config;\n"));
        // Our default becomes the first line of the existing section, and the other lines keep
        // their CRLF ends.
        EXPECT_EQ(
            contents(file("config/mimeapps.list")),
            "[Default Applications]\r\napplication/x-quorvel-config=QuorvelConfig.desktop\r\n"
            "text/plain=vim.desktop\r\n\r\n[Added Associations]\r\nimage/png=gimp.desktop;\r\n");
        // Nothing else of ours: the new files are the five written (and regenerated caches).
        QMap<QString, QByteArray> after = snapshot(folder());
        // Dropping the files the association reports writing, and restoring mimeapps.list to its
        // old bytes, must give back exactly the earlier snapshot.
        for (const QString& written : a.writtenFiles())
            after.remove(QDir(folder()).relativeFilePath(written));
        after.insert("config/mimeapps.list", before.value("config/mimeapps.list"));
        EXPECT_EQ(after, before);

        // The caches exist only when the tools ran.
        if (withTools) {
            EXPECT_TRUE(QFile::exists(file("data/mime/application/x-quorvel-config.xml")));
            EXPECT_TRUE(contents(file("data/applications/mimeinfo.cache"))
                            .contains("application/x-quorvel-config=QuorvelConfig.desktop;"));
            if (haveXdgMime) {
                EXPECT_EQ(xdgMimeDefault(), "QuorvelConfig.desktop");
            }
        }

        ASSERT_TRUE(a.unregisterType()) << a.errorString().toStdString();
        EXPECT_FALSE(a.isAssociated());
        // The snapshot ignores caches, so this compares every user file byte for byte,
        // mimeapps.list included, with our line removed.
        EXPECT_EQ(snapshot(folder()), before);
        // Registration created the mimetypes icon folder, so unregistering must remove the folder
        // as well, not only its file.
        EXPECT_FALSE(QDir(file("data/icons/hicolor/scalable/mimetypes")).exists());
        if (withTools) {
            EXPECT_FALSE(QFile::exists(file("data/mime/application/x-quorvel-config.xml")));
            if (haveXdgMime) {
                EXPECT_EQ(xdgMimeDefault(), "");
            }
        }
        // Removing what is not there is no error and creates nothing.
        ASSERT_TRUE(a.unregisterType());
        EXPECT_EQ(snapshot(folder()), before);
        // Clears the homes so the next pass writes fresh user files.
        QDir(file("data")).removeRecursively();
        QDir(file("config")).removeRecursively();
    }
}

TEST_F(FileTypeAssociationTest, FromNothingUnregisterRemovesEverythingItCreated)
{
    // PATH names a folder that is never created, so no cache tool runs.
    const PathScope path(file("no-tools"));
    FileTypeAssociation a = association();
    ASSERT_TRUE(a.registerType()) << a.errorString().toStdString();
    ASSERT_TRUE(a.unregisterType()) << a.errorString().toStdString();
    // After a round trip from nothing, the homes must hold nothing.
    EXPECT_TRUE(QDir(file("data")).isEmpty());
    EXPECT_TRUE(QDir(file("config")).isEmpty());
}

// The dialog's check box: an unchanged state touches nothing; checking takes over a default
// that named another program.
TEST_F(FileTypeAssociationTest, SetAssociatedChangesOnlyWhatDiffers)
{
    const PathScope path(file("no-tools"));
    FileTypeAssociation a = association();
    // Unchecking when nothing is registered must not even create the homes.
    ASSERT_TRUE(a.setAssociated(false));
    EXPECT_FALSE(QDir(file("data")).exists());
    EXPECT_FALSE(QDir(file("config")).exists());

    write(file("config/mimeapps.list"),
          "[Default Applications]\napplication/x-quorvel-config=other.desktop\n");
    ASSERT_TRUE(a.registerType());
    // The list is written again after registration, so the package and entry exist while the
    // default still names another program.
    write(file("config/mimeapps.list"),
          "[Default Applications]\napplication/x-quorvel-config=other.desktop\n");
    const FileTypeAssociation::Status s = a.status();
    EXPECT_TRUE(s.mimePackage);
    EXPECT_TRUE(s.desktopEntry);
    EXPECT_EQ(s.defaultDesktopId, "other.desktop");
    EXPECT_FALSE(s.associated());
    // Because status reports it as not associated, checking takes the default back.
    ASSERT_TRUE(a.setAssociated(true));
    EXPECT_TRUE(a.isAssociated());

    // Associated already: a second OK writes nothing, even over a hand-edited entry.
    const QString entryPath = file("data/applications/QuorvelConfig.desktop");
    const QByteArray edited = contents(entryPath) + "# edited\n";
    write(entryPath, edited);
    ASSERT_TRUE(a.setAssociated(true));
    EXPECT_EQ(contents(entryPath), edited);

    ASSERT_TRUE(a.setAssociated(false));
    EXPECT_FALSE(QFile::exists(entryPath));
    EXPECT_FALSE(a.isAssociated());
}

TEST_F(FileTypeAssociationTest, FailuresAreReportedWithTheirCause)
{
    const PathScope path(file("no-tools"));
    // Each case breaks registration in one way and names a fragment that the error string must
    // contain.
    const struct
    {
        const char* name;
        FileTypeAssociation::Folders folders;
        const char* exe;
        const char* resources;
        const char* error;
    } cases[] = {
        {"no resources", folders(), "/usr/bin/QuorvelConfig", "/nonexistent/res", "Cannot read"},
        {"relative executable", folders(), "QuorvelConfig", QUORVEL_RES_DIR, "No desktop entry"},
        {"configuration home is a file",
         {file("data"), file("plain-file")},
         "/usr/bin/QuorvelConfig",
         QUORVEL_RES_DIR,
         "Cannot create the folder"},
        {"unknown home",
         {QString(), file("config")},
         "/usr/bin/QuorvelConfig",
         QUORVEL_RES_DIR,
         "unknown"},
    };
    // The configuration-home case points at this plain file, so creating a folder there fails.
    write(file("plain-file"), "x");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FileTypeAssociation a(c.folders, c.exe, c.resources);
        EXPECT_FALSE(a.registerType());
        EXPECT_TRUE(a.errorString().contains(c.error)) << a.errorString().toStdString();
        EXPECT_FALSE(a.isAssociated());
        // Clears whatever a failed attempt left under the data home before the next case.
        QDir(file("data")).removeRecursively();
    }

    // A part that cannot be removed is named; the others still go.
    FileTypeAssociation a = association();
    ASSERT_TRUE(a.registerType());
    // With write permission removed from applications, the desktop entry there cannot be deleted.
    ASSERT_TRUE(
        QFile::setPermissions(file("data/applications"), QFile::ReadOwner | QFile::ExeOwner));
    // If a file can still be created in the read-only folder, permissions don't bind this user,
    // and unregister is then expected to succeed.
    const bool root = QFile(file("data/applications/probe")).open(QIODevice::WriteOnly);
    EXPECT_EQ(a.unregisterType(), root);
    if (!root) {
        EXPECT_TRUE(a.errorString().contains("QuorvelConfig.desktop"))
            << a.errorString().toStdString();
    }
    // The MIME package lives in another folder, so it is removed even though the entry was not.
    EXPECT_FALSE(QFile::exists(file("data/mime/packages/quorvel-config.xml")));
    // Write permission is restored so the temporary folder can be deleted.
    QFile::setPermissions(file("data/applications"),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

TEST(FileTypeAssociationExecTest, ExecutableIsQuotedForTheDesktopEntry)
{
    // Expected Exec values: a literal backslash becomes four, because quoting doubles it and the
    // desktop file's string escaping doubles it again. A percent sign is doubled so it is not read
    // as a field code. Relative paths and newlines are refused.
    const struct
    {
        const char* exe;
        const char* exec; // nullptr: refused
    } cases[] = {
        {"/usr/bin/QuorvelConfig", R"("/usr/bin/QuorvelConfig" %f)"},
        {"/opt/My Tools/QuorvelConfig", R"("/opt/My Tools/QuorvelConfig" %f)"},
        {"/opt/a\"b$c`d/QuorvelConfig", R"("/opt/a\\"b\\$c\\`d/QuorvelConfig" %f)"},
        {"/opt/back\\slash/100%/Q", R"("/opt/back\\\\slash/100%%/Q" %f)"},
        {"/opt/设置/QuorvelConfig", "\"/opt/设置/QuorvelConfig\" %f"},
        {"QuorvelConfig", nullptr},
        {"/opt/new\nline/Q", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.exe);
        // execLine is static, so quoting is tested without touching any folder.
        const auto exec = FileTypeAssociation::execLine(QString::fromUtf8(c.exe));
        if (c.exec)
            EXPECT_EQ(exec.value_or("<refused>"), QString::fromUtf8(c.exec));
        else
            EXPECT_FALSE(exec.has_value());
    }
}
