/*
 * Exercises the program's zip command. It packs a session folder into an archive beside it,
 * unpacks that archive into a target folder, and checks the exit codes for bad input. zip() runs
 * the program with only its arguments. write() makes the parent folders before writing. read()
 * returns a marker for a missing file, so a missing output never equals the expected content.
 */
#include "ProgramRun.h"
#include "TestHome.h"

#include <QDir>
#include <QFile>

class ZipCommandTest : public TempFolderTest
{
protected:
    static ProgramRun zip(const QStringList& arguments)
    {
        return ProgramRun::of(QStringLiteral(QUORVEL_CLI), QStringList{"zip"} + arguments);
    }
    bool write(const QString& path, const QByteArray& bytes)
    {
        QDir().mkpath(path.section(u'/', 0, -2));
        QFile f(path);
        return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
    }
    static QByteArray read(const QString& path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
};

TEST_F(ZipCommandTest, PacksBesideTheFolderAndUnpacks)
{
    ASSERT_TRUE(write(file("SES0001/c0/a.wav"), QByteArray(5000, 'a')));
    ASSERT_TRUE(write(file("SES0001/c1/b.wav"), "bee"));
    // The hidden lock file must not be packed, because the unpacked listing holds only the two wav
    // files.
    ASSERT_TRUE(write(file("SES0001/.session.lock"), "1"));

    ProgramRun run = zip({"pack", file("SES0001/")});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    // Even with a trailing slash, the archive is SES0001.zip beside the folder, and its path is
    // the only thing printed.
    EXPECT_EQ(run.out, file("SES0001.zip") + '\n');

    run = zip({"unpack", file("SES0001.zip"), file("out")});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(run.outLines(), QStringList({"c0/a.wav", "c1/b.wav"}));
    EXPECT_EQ(read(file("out/c0/a.wav")), QByteArray(5000, 'a'));
    EXPECT_EQ(read(file("out/c1/b.wav")), "bee");
}

TEST_F(ZipCommandTest, FailuresAndUsage)
{
    // This file starts with the zip signature bytes but is not an archive. Unpacking it must fail,
    // give this exact message and create no out folder.
    ASSERT_TRUE(write(file("cut.zip"), "PK\x03\x04 not an archive"));
    ProgramRun run = zip({"unpack", file("cut.zip"), file("out")});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err, "quorvel-cli: Damaged or not a zip file.\n");
    EXPECT_FALSE(QFile::exists(file("out")));

    EXPECT_EQ(zip({"pack", file("missing")}).exitCode, 1);
    EXPECT_EQ(zip({"pack"}).exitCode, 2);
    EXPECT_EQ(zip({"pack", "a", "b"}).exitCode, 2);
    EXPECT_EQ(zip({"unpack", file("cut.zip")}).exitCode, 2);
    EXPECT_EQ(zip({}).exitCode, 2);
}
