/*
 * Installs the build into a temporary prefix once per suite. It then checks the installed files,
 * how the installed programs behave for a fresh user, and the Debian package. expectedFiles()
 * lists paths relative to the prefix, built from the build's directory macros and its
 * comma-separated program list. filesUnder() lists everything under a folder, sorted and relative,
 * so trees can be compared. The prefix is shared static state created in SetUpTestSuite and freed
 * in TearDownTestSuite, while each test's user folders come from its own temporary folder through
 * user().
 */
#include "ProgramRun.h"
#include "TestHome.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QStandardPaths>

namespace {

// What an install puts under its prefix, relative to it.
QStringList expectedFiles()
{
    // The directory macros are relative, so the same paths join onto prefix() here and onto
    // "./usr/" in the package check.
    const QString bin = QStringLiteral(QUORVEL_BINDIR) + u'/';
    const QString data = QStringLiteral(QUORVEL_DATADIR) + u'/';
    QStringList files;
    for (const QString& program : QStringLiteral(QUORVEL_INSTALLED_PROGRAMS).split(u','))
        files.append(bin + program);
    files << QStringLiteral(QUORVEL_LIBDIR "/libasiodll.a")
          << QStringLiteral(QUORVEL_LIBDIR "/libasiodll_types.a")
          << QStringLiteral(QUORVEL_INCLUDEDIR "/quorvel/asiodll.h")
          << data + "applications/Quorvel.desktop" << data + "applications/QuorvelConfig.desktop"
          << data + "icons/hicolor/scalable/apps/Quorvel.svg"
          << data + "icons/hicolor/scalable/apps/QuorvelConfig.svg"
          << data + "icons/hicolor/scalable/mimetypes/application-x-quorvel-config.svg"
          << data + "mime/packages/quorvel-config.xml" << data + "quorvel/res/QuorvelConfig.desktop"
          << data + "quorvel/res/QuorvelConfigPackage.svg"
          << data + "quorvel/res/quorvel-config.xml" << data + "quorvel/demo/testSetting/conf.txt"
          << data + "quorvel/demo/corpus";
    return files;
}

QStringList filesUnder(const QString& folder)
{
    QStringList files;
    // Hidden entries and folders count too, so even an extra empty folder shows as a difference.
    QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        files.append(QDir(folder).relativeFilePath(it.next()));
    // Sorting lets two trees compare regardless of iteration order.
    files.sort();
    return files;
}

QByteArray contents(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

} // namespace

class InstallTest : public TempFolderTest
{
protected:
    static void SetUpTestSuite()
    {
        // The prefix lives for the whole suite, and a failed install stops the setup with cmake's
        // error output.
        s_prefix = new QTemporaryDir;
        const ProgramRun install = ProgramRun::of(
            QStringLiteral(QUORVEL_CMAKE),
            {"--install", QStringLiteral(QUORVEL_BUILD_DIR), "--prefix", s_prefix->path()});
        ASSERT_EQ(install.exitCode, 0) << install.err.toStdString();
    }
    static void TearDownTestSuite()
    {
        delete s_prefix;
        s_prefix = nullptr;
    }
    static QString prefix() { return s_prefix->path(); }
    static QString program(const QString& name)
    {
        return prefix() + u'/' + QStringLiteral(QUORVEL_BINDIR) + u'/' + name;
    }

    // A user as after a fresh login: no QUORVEL_HOME, empty XDG folders of the test's own.
    QProcessEnvironment user() const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove("QUORVEL_HOME");
        // With QUORVEL_HOME gone, the programs use the XDG data folder, which points into the
        // test's own temporary folder.
        env.insert("XDG_DATA_HOME", file("data"));
        env.insert("XDG_CONFIG_HOME", file("config"));
        // The offscreen platform lets the GUI program start without a display.
        env.insert("QT_QPA_PLATFORM", "offscreen");
        return env;
    }

private:
    static inline QTemporaryDir* s_prefix = nullptr;
};

TEST_F(InstallTest, InstalledProgramsRunOnASeededPerUserFolder)
{
    for (const QString& name : expectedFiles())
        EXPECT_TRUE(QFileInfo::exists(prefix() + u'/' + name)) << name.toStdString();
    // This snapshot of the prefix is compared at the end to show that running the programs wrote
    // nothing there.
    const QStringList installed = filesUnder(prefix());

    // The first program to start copies the demo setting into the user's own folder.
    const QString home = file("data/quorvel");
    // The dump prints key=value lines, and scriptPath shows the seeded folder was picked up.
    const ProgramRun dump = ProgramRun::of(program("quorvel-cli"), {"config", "dump"}, {}, user());
    ASSERT_EQ(dump.exitCode, 0) << dump.err.toStdString();
    EXPECT_TRUE(dump.outLines().contains("scriptPath=" + home + "/corpus"))
        << dump.out.toStdString();
    EXPECT_TRUE(dump.outLines().contains("ASIODriverName=Quorvel Virtual Driver"));
    EXPECT_EQ(contents(home + "/testSetting/conf.txt"),
              contents(QStringLiteral(QUORVEL_DEMO_DIR "/testSetting/conf.txt")));
    // The seeded home mirrors the demo tree exactly.
    EXPECT_EQ(filesUnder(home), filesUnder(QStringLiteral(QUORVEL_DEMO_DIR)));

    QProcessEnvironment show = user();
    // This variable makes the recorder quit once its window is shown, so the run ends by itself.
    show.insert("QUORVEL_QUIT_AFTER_SHOW", "1");
    const ProgramRun recorder = ProgramRun::of(program("Quorvel"), {}, {}, show);
    EXPECT_EQ(recorder.exitCode, 0) << recorder.err.toStdString();
    // Starting the recorder created its log folder inside the home.
    EXPECT_TRUE(QDir(home + "/_Cache/_logs").exists());
    // A setting the user changed is the user's: a later start does not seed over it.
    QFile::remove(home + "/testSetting/snr.txt");
    EXPECT_EQ(ProgramRun::of(program("quorvel-cli"), {"config", "dump"}, {}, user()).exitCode, 0);
    // The removed file stays removed, so seeding does not refill a home that already exists.
    EXPECT_FALSE(QFile::exists(home + "/testSetting/snr.txt"));
    // Nothing was written under the prefix.
    EXPECT_EQ(filesUnder(prefix()), installed);

    // QUORVEL_HOME still chooses the program folder.
    QProcessEnvironment chosen = user();
    chosen.insert("QUORVEL_HOME", file("chosen"));
    ASSERT_TRUE(QDir().mkpath(file("chosen")));
    const ProgramRun other = ProgramRun::of(program("quorvel-cli"), {"config", "dump"}, {}, chosen);
    // The chosen folder is used as given, with scriptPath under it.
    EXPECT_TRUE(other.outLines().contains("scriptPath=" + file("chosen") + "/corpus"));

    for (const char* name : {"quorvel-cli", "Webrtc_VAD"}) {
        const ProgramRun help = ProgramRun::of(program(name), {"--help"}, {}, user());
        EXPECT_EQ(help.exitCode, 0) << name;
        // Both programs answer --help with a usage line and exit 0.
        EXPECT_TRUE(help.out.startsWith("usage: ")) << name;
    }

    // The installed resources register the file type for the installed tool (a stand-in in a
    // build without it).
    const bool haveTool =
        QStringLiteral(QUORVEL_INSTALLED_PROGRAMS).split(u',').contains("QuorvelConfig");
    // Without QuorvelConfig installed, registration is pointed at another installed program with
    // --exe.
    const QString tool = haveTool ? program("QuorvelConfig") : program("Webrtc_VAD");
    const ProgramRun reg =
        ProgramRun::of(program("quorvel-cli"),
                       QStringList{"filetype", "register"} +
                           (haveTool ? QStringList{} : QStringList{"--exe", tool}),
                       {}, user());
    EXPECT_EQ(reg.exitCode, 0) << reg.err.toStdString();
    // The desktop entry's Exec line quotes the program path and passes the opened file as %f.
    EXPECT_TRUE(contents(file("data/applications/QuorvelConfig.desktop"))
                    .contains("\nExec=\"" + QFile::encodeName(tool) + "\" %f\n"));
    // The registered MIME description is a byte-for-byte copy of the installed one.
    EXPECT_EQ(contents(file("data/mime/packages/quorvel-config.xml")),
              contents(prefix() + "/" QUORVEL_DATADIR "/mime/packages/quorvel-config.xml"));
}

TEST_F(InstallTest, DebianPackageHoldsTheSuiteWithDebianDependencies)
{
    // Skips where dpkg-deb is not available.
    if (QStandardPaths::findExecutable("dpkg-deb").isEmpty())
        GTEST_SKIP() << "dpkg-deb is not installed";
    // cpack builds the DEB into the test folder, running from the build directory.
    const ProgramRun pack =
        ProgramRun::of(QStringLiteral(QUORVEL_CPACK), {"-G", "DEB", "-B", folder()},
                       QStringLiteral(QUORVEL_BUILD_DIR));
    ASSERT_EQ(pack.exitCode, 0) << pack.out.toStdString() << pack.err.toStdString();
    const QStringList debs = QDir(folder()).entryList({"*.deb"}, QDir::Files);
    // Exactly one package is expected.
    ASSERT_EQ(debs.size(), 1);
    const QString deb = folder() + u'/' + debs[0];

    const ProgramRun list = ProgramRun::of("dpkg-deb", {"-c", deb});
    ASSERT_EQ(list.exitCode, 0) << list.err.toStdString();
    QStringList paths;
    // Each line of the dpkg-deb -c listing ends with the path as its last space-separated field.
    for (const QString& line : list.outLines())
        paths.append(line.section(u' ', -1));
    // Packaged files sit under "./usr", and folders are listed with a trailing slash.
    for (const QString& name : expectedFiles())
        EXPECT_TRUE(paths.contains("./usr/" + name) || paths.contains("./usr/" + name + "/"))
            << name.toStdString();

    const ProgramRun depends = ProgramRun::of("dpkg-deb", {"-f", deb, "Depends"});
    // Each required Debian package must appear in the Depends field.
    for (const char* package : {"libqt6widgets6", "libportaudio2", "libwebrtc-audio-processing1",
                                "libcurl4", "libssl3", "libminizip1"})
        EXPECT_TRUE(depends.out.contains(package)) << package << ' ' << depends.out.toStdString();
}
