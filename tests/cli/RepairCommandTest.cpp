/*
 * Runs the built CLI's repair subcommand as a child process over a results folder inside the
 * temporary home. It expects one output line per .part file, giving its outcome and, when
 * recovered, the take's name. The exit code is 1 when any file could not be recovered, and 0 with
 * no output once nothing is left to repair.
 */
#include "ProgramRun.h"
#include "TestHome.h"
#include "TestWave.h"

#include <QDir>
#include <QFile>

class RepairCommandTest : public TempFolderTest
{
protected:
    // Every run goes through the repair subcommand; extra carries the options under test.
    ProgramRun repair(const QStringList& extra)
    {
        return ProgramRun::of(QStringLiteral(QUORVEL_CLI), QStringList{"repair"} + extra);
    }
    QString channel(int c) const
    {
        return folder() + QStringLiteral("/VEHIC1ZH/BLOCK00/SES0001/c%1").arg(c);
    }
};

TEST_F(RepairCommandTest, RepairsUnderTheResultsFolderOneLinePerFile)
{
    const QByteArray take = TestWave::mono16(std::vector<std::int16_t>(30, 1000), 16000);
    QByteArray part = take;
    // Offset 40 holds the data size. With it zeroed, the repair must work out the 30 frames from
    // the file length: 44 + 30 × 2 bytes.
    part.replace(40, 4, TestWave::le32(0)); // the header of a take killed before its first update
    ASSERT_TRUE(QDir().mkpath(channel(0)) && QDir().mkpath(channel(1)));
    ASSERT_TRUE(TestWave::write(channel(0) + "/V10001AA01.wav.part", part));
    ASSERT_TRUE(TestWave::write(channel(1) + "/V10001AA01.wav.part", "not a take"));

    ProgramRun run = repair({"--home", folder()});
    EXPECT_EQ(run.exitCode, 1) << "one file could not be repaired";
    EXPECT_EQ(run.outLines(),
              QStringList({channel(0) + "/V10001AA01.wav.part: recovered as the take, 30 "
                                        "frames[已恢复为录音，30帧]: V10001AA01.wav",
                           channel(1) + "/V10001AA01.wav.part: not recovered[未能恢复]: not a "
                                        "wave file the recorder writes"}));
    // The recovered take equals the source byte for byte, so the size field was rewritten to 60.
    EXPECT_EQ(TestWave::read(channel(0) + "/V10001AA01.wav"), take);

    ASSERT_TRUE(QFile::remove(channel(1) + "/V10001AA01.wav.part"));
    run = repair({"--home", folder()});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.out, "") << "nothing left to repair";
}

TEST_F(RepairCommandTest, UsageErrors)
{
    // Malformed options exit with 2, while a home that does not exist is a runtime failure and
    // exits with 1.
    EXPECT_EQ(repair({"--bogus"}).exitCode, 2);
    EXPECT_EQ(repair({"--home"}).exitCode, 2);
    EXPECT_EQ(repair({"--home", folder() + "/missing"}).exitCode, 1);
}
