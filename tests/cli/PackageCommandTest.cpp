/*
 * Drives the package command's pack, show and unpack subcommands across separate temporary program
 * folders built by makeHome. A package is packed from one folder, shown as name=value lines, and
 * unpacked into another folder, whose appConf.conf is then pointed at a new setting folder named
 * after the package file. Further tests cover refusal without --yes, rejected setting names, exit
 * codes for bad arguments, an unpack killed in the middle of its folder swap, and package paths
 * relative to the caller's working folder.
 */
#include "LineFile.h"
#include "ProgramRun.h"
#include "TestHome.h"
#include "ValueCipher.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>

#include <csignal>

#include <sys/stat.h>

class PackageCommandTest : public TempFolderTest
{
protected:
    // Each call is a fresh process with "package" placed before the given arguments.
    static ProgramRun cli(const QStringList& arguments)
    {
        return ProgramRun::of(QStringLiteral(QUORVEL_CLI), QStringList{"package"} + arguments);
    }
    // A program folder whose current setting "car" has a few lists and an FTP password.
    QString makeHome(const QString& name)
    {
        const QString home = file(name);
        QDir().mkpath(home + "/car");
        // appConf.conf names the current setting folder, and its first line is what unpack
        // rewrites.
        EXPECT_TRUE(LineFile::write(home + "/appConf.conf", {home + "/car"}));
        // The third conf.txt line is the language code, which the dump later shows as lanCode.
        EXPECT_TRUE(LineFile::write(home + "/car/conf.txt", {"", "", "ZH"}));
        EXPECT_TRUE(LineFile::write(home + "/car/ftp.txt",
                                    {"1", "h", "21", "u", ValueCipher::encipher("s3cret")}));
        EXPECT_TRUE(LineFile::write(home + "/car/REGZH.txt", {"华北"}));
        return home;
    }
};

TEST_F(PackageCommandTest, PackShowAndUnpackWithTheMenusRules)
{
    const QString source = makeHome("source");
    // The package's base name, space included, becomes its setting name: show prints name=field
    // test, and unpack creates the folder "field test".
    const QString package = file("field test.qvconf");
    const ProgramRun pack = cli({"pack", "--home", source, package});
    ASSERT_EQ(pack.exitCode, 0) << pack.err.toStdString();

    const ProgramRun show = cli({"show", package});
    ASSERT_EQ(show.exitCode, 0);
    const QStringList lines = show.outLines();
    EXPECT_EQ(lines.first(), "name=field test");
    EXPECT_TRUE(lines.contains("ftpPass=s3cret"));
    EXPECT_TRUE(lines.contains("REGZH=华北")); // not the REG selection: no mark
    EXPECT_TRUE(lines.contains("micInfo1.dBV=-60.000000"));
    EXPECT_TRUE(lines.contains("CEQ1 (no items)"));

    const QString target = makeHome("target");
    const ProgramRun first = cli({"unpack", "--home", target, package});
    ASSERT_EQ(first.exitCode, 0) << first.err.toStdString();
    EXPECT_TRUE(QFileInfo::exists(target + "/field test/REGZH.txt"));
    // Unpack also switches the current setting to the folder it just created.
    EXPECT_EQ(LineFile::read(target + "/appConf.conf")->value(0), target + "/field test");

    ASSERT_TRUE(LineFile::write(target + "/field test/marker.txt", {"kept"}));
    // Unpacking again over an existing folder without --yes prints the question and the cancel
    // message, exits 1 and leaves the folder untouched.
    const ProgramRun refused = cli({"unpack", "--home", target, package});
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_TRUE(refused.err.contains(
        "Unpacking this configuration will overwrite your existing one, continue?"));
    EXPECT_TRUE(refused.err.contains("User canceled, unpack aborted."));
    EXPECT_TRUE(QFileInfo::exists(target + "/field test/marker.txt"));

    // With --yes the folder is replaced as a whole rather than merged, so marker.txt is gone
    // afterwards.
    const ProgramRun replaced = cli({"unpack", "--home", target, "--yes", package});
    EXPECT_EQ(replaced.exitCode, 0) << replaced.err.toStdString();
    EXPECT_FALSE(QFileInfo::exists(target + "/field test/marker.txt"));
}

TEST_F(PackageCommandTest, FailuresAndUsage)
{
    const QString home = makeHome("home");
    QFile badFile(file("bad.qvconf"));
    // The name attribute climbs out of the folder, so unpack must refuse this package before
    // writing anything.
    ASSERT_TRUE(badFile.open(QIODevice::WriteOnly) && badFile.write("<qvconf name=\"../x\"/>") > 0);
    badFile.close();
    // Taken before the unpack, so any entry the refused unpack created would show up as a
    // difference.
    const QStringList before = QDir(home).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    const ProgramRun bad = cli({"unpack", "--home", home, "--yes", file("bad.qvconf")});
    EXPECT_EQ(bad.exitCode, 1);
    EXPECT_TRUE(bad.err.contains("Unpackage Failed\nName not allowed in a file path: setting "
                                 "name \"../x\""))
        << bad.err.toStdString();
    EXPECT_EQ(QDir(home).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), before);

    // Exit 1 marks a failure at run time: a missing package, a target folder that does not exist,
    // a package file with an empty base name, or a home that does not exist.
    EXPECT_EQ(cli({"show", file("missing.qvconf")}).exitCode, 1);
    EXPECT_EQ(cli({"pack", "--home", home, file("no/such/folder/x.qvconf")}).exitCode, 1);
    EXPECT_EQ(cli({"pack", "--home", home, file(".qvconf")}).exitCode, 1);
    EXPECT_EQ(cli({"pack", "--home", file("nohome"), file("x.qvconf")}).exitCode, 1);
    // Exit 2 marks a usage error: pack with no arguments, an option unpack does not know, and
    // --home given to show.
    EXPECT_EQ(cli({"pack"}).exitCode, 2);
    EXPECT_EQ(cli({"unpack", "--name", "x", file("bad.qvconf")}).exitCode, 2);
    EXPECT_EQ(cli({"show", "--home", home, file("bad.qvconf")}).exitCode, 2);
}

// A real kill after the folders were swapped and before the configuration pointer was written:
// appConf.conf is a FIFO here, so the unpack blocks on it exactly there. The next start of any
// program finishes the swap: the new setting, appConf.conf naming it, nothing left beside it.
TEST_F(PackageCommandTest, AKilledUnpackIsFinishedByTheNextStart)
{
    const QString source = makeHome("source");
    // EN here differs from the ZH that makeHome writes into home, so the dump after the kill shows
    // which setting survived.
    ASSERT_TRUE(LineFile::write(source + "/car/conf.txt", {"", "", "EN"}));
    const QString package = file("car.qvconf");
    ASSERT_EQ(cli({"pack", "--home", source, package}).exitCode, 0);
    const QString home = makeHome("home");
    // Marks the old car folder, so its disappearance shows that the new folder has been moved into
    // place.
    ASSERT_TRUE(LineFile::write(home + "/car/marker.txt", {"old"}));
    ASSERT_TRUE(QFile::remove(home + "/appConf.conf"));
    // Opening a FIFO for writing blocks until a reader opens it, so the unpack stalls at the
    // pointer write with the folders already swapped.
    ASSERT_EQ(::mkfifo(QFile::encodeName(home + "/appConf.conf").constData(), 0600), 0);

    QProcess unpack;
    unpack.start(QStringLiteral(QUORVEL_CLI),
                 {"package", "unpack", "--home", home, "--yes", package});
    ASSERT_TRUE(unpack.waitForStarted());
    QElapsedTimer wait;
    wait.start();
    // Polls every 5 ms for up to 20 s until .swap-car exists and the old marker is gone, which is
    // the state between the swap and the pointer write.
    while (
        !(QFileInfo::exists(home + "/.swap-car") && !QFileInfo::exists(home + "/car/marker.txt")) &&
        wait.elapsed() < 20000)
        QThread::msleep(5);
    ASSERT_TRUE(QFileInfo::exists(home + "/.swap-car")) << "the swap has begun";
    ::kill(pid_t(unpack.processId()), SIGKILL);
    // SIGKILL, sent just above, cannot be caught, so the unpack gets no chance to finish. Waiting
    // here reaps the process.
    ASSERT_TRUE(unpack.waitForFinished());
    // Removing the FIFO lets the next start find no pointer file instead of blocking on it.
    ASSERT_TRUE(QFile::remove(home + "/appConf.conf"));

    // The tool's config dump serves as the next start that completes the interrupted swap.
    const ProgramRun dump =
        ProgramRun::of(QStringLiteral(QUORVEL_CLI), {"config", "dump", "--tool", "--home", home});
    ASSERT_EQ(dump.exitCode, 0) << dump.err.toStdString();
    EXPECT_TRUE(dump.outLines().contains("lanCode=EN")) << dump.out.toStdString();
    EXPECT_EQ(LineFile::read(home + "/appConf.conf")->value(0), home + "/car");
    // Hidden entries are listed too, so a leftover .swap-car would fail this check.
    EXPECT_EQ(QDir(home).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              (QStringList{"appConf.conf", "car"}));
}

// Starting the model changes the working folder; a relative package path is still the caller's.
TEST_F(PackageCommandTest, RelativePackagePathsNameTheCallersFolder)
{
    const QString source = makeHome("source");
    const QString target = makeHome("target");
    const QString cli = QStringLiteral(QUORVEL_CLI);
    // folder() is passed as the working folder, so rel.qvconf must be created there.
    const ProgramRun pack =
        ProgramRun::of(cli, {"package", "pack", "--home", source, "rel.qvconf"}, folder());
    ASSERT_EQ(pack.exitCode, 0) << pack.err.toStdString();
    EXPECT_TRUE(QFileInfo::exists(file("rel.qvconf")));
    const ProgramRun unpack = ProgramRun::of(
        cli, {"package", "unpack", "--home", target, "--yes", "rel.qvconf"}, folder());
    EXPECT_EQ(unpack.exitCode, 0) << unpack.err.toStdString();
    // The setting name comes from the relative file's base name, rel.
    EXPECT_TRUE(QFileInfo::exists(target + "/rel/conf.txt"));
}
