/*
 * Tests the filetype command's register, status and unregister subcommands and its usage errors.
 * Each run points XDG_DATA_HOME and XDG_CONFIG_HOME inside the temporary folder, so the MIME
 * package, the desktop entry and mimeapps.list land there and the test can check them by path.
 * Status exits 0 only when the association is in place, and 1 otherwise.
 */
#include "ProgramRun.h"
#include "TestHome.h"

#include <QDir>
#include <QFile>

// quorvel-cli filetype: the same registration as the tool's dialog, for install scripts.
class FileTypeCommandTest : public TempFolderTest
{
protected:
    ProgramRun cli(const QStringList& arguments)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // Set for every run, so registrations go to the temporary folder rather than the user's
        // own folders.
        env.insert("XDG_DATA_HOME", file("data"));
        env.insert("XDG_CONFIG_HOME", file("config"));
        return ProgramRun::of(QStringLiteral(QUORVEL_CLI), QStringList{"filetype"} + arguments, {},
                              env);
    }
};

TEST_F(FileTypeCommandTest, RegisterStatusUnregister)
{
    // The build has no QuorvelConfig beside quorvel-cli unless the tool is built; a stand-in.
    const QString exe = file("bin/QuorvelConfig");
    ASSERT_TRUE(QDir().mkpath(file("bin")));
    QFile stub(exe);
    ASSERT_TRUE(stub.open(QIODevice::WriteOnly));
    stub.close();
    // An empty file without execute permission is refused with exit 1 and a hint naming --exe
    // PATH, and nothing is created under config.
    const ProgramRun notExecutable = cli({"register", "--exe", exe});
    EXPECT_EQ(notExecutable.exitCode, 1);
    EXPECT_TRUE(notExecutable.err.contains("--exe PATH")) << notExecutable.err.toStdString();
    EXPECT_FALSE(QDir(file("config")).exists());
    // Once the owner execute bit is set, register accepts the same path.
    ASSERT_TRUE(stub.setPermissions(stub.permissions() | QFile::ExeOwner));

    const ProgramRun before = cli({"status"});
    EXPECT_EQ(before.exitCode, 1);
    EXPECT_TRUE(before.out.contains("associated no\n")) << before.out.toStdString();

    const ProgramRun reg = cli({"register", "--exe", exe});
    ASSERT_EQ(reg.exitCode, 0) << reg.err.toStdString();
    EXPECT_TRUE(QFile(file("data/applications/QuorvelConfig.desktop")).open(QIODevice::ReadOnly));

    const ProgramRun after = cli({"status"});
    EXPECT_EQ(after.exitCode, 0);
    // Status prints one line each for the MIME package, the desktop entry and the default in
    // mimeapps.list, each with its path, and then the overall association.
    EXPECT_EQ(after.out, "mime-type yes " + file("data/mime/packages/quorvel-config.xml") +
                             "\ndesktop-entry yes " +
                             file("data/applications/QuorvelConfig.desktop") +
                             "\ndefault QuorvelConfig.desktop " + file("config/mimeapps.list") +
                             "\nassociated yes\n");

    // Unregister deletes mimeapps.list entirely, so status falls back to exit 1.
    EXPECT_EQ(cli({"unregister"}).exitCode, 0);
    EXPECT_EQ(cli({"status"}).exitCode, 1);
    EXPECT_FALSE(QFile::exists(file("config/mimeapps.list")));
}

TEST_F(FileTypeCommandTest, UsageErrors)
{
    // A missing --exe value, an extra argument, an unknown option and no subcommand at all each
    // exit 2 with the usage text on stderr.
    const QStringList cases[] = {{"register", "--exe"}, {"unregister", "x"}, {"status", "-v"}, {}};
    for (const QStringList& arguments : cases) {
        SCOPED_TRACE(arguments.join(' ').toStdString());
        const ProgramRun run = cli(arguments);
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_TRUE(run.err.contains("usage:")) << run.err.toStdString();
    }
    // --help is not an error: it exits 0, prints the usage on stdout and leaves stderr empty.
    const ProgramRun help = ProgramRun::of(QStringLiteral(QUORVEL_CLI), {"--help"});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_TRUE(help.out.contains("filetype register [--exe PATH]"));
    EXPECT_TRUE(help.err.isEmpty());
}
