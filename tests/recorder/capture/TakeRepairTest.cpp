/*
 * Checks TakeRepair::repairAll, which walks a results folder for takes left as .wav.part or logs
 * left as .log.part and returns a Result for each one it handles, and checks the operator text
 * built from those results. Each test writes a session tree under its temporary folder, runs the
 * repair, and then checks the outcome, which files remain and what the take's .log ends with. The
 * cases cover parts that become the take, parts kept beside an existing take, failures that leave
 * files in place, and folders that are skipped.
 */
#include "SessionLock.h"
#include "TakeRepair.h"
#include "TestHome.h"
#include "TestWave.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

using Outcome = TakeRepair::Outcome;

const QByteArray kCreate = "Create: 2026.01.02 03:04:05.006\n";

QByteArray samples(int bytes)
{
    QByteArray b;
    // Bytes 1 to 251 repeating, so no sample byte is zero.
    for (int i = 0; i < bytes; ++i)
        b.append(char(i % 251 + 1));
    return b;
}

QByteArray fmt16()
{
    // PCM, one channel, 16000 Hz, 16 bits: two bytes per frame, so samples(200) is 100 frames.
    return TestWave::fmtBody(1, 1, 16000, 16);
}

QByteArray fmtFloat()
{
    // Format 3 with 32 bits and a zero extension size: four bytes per frame, so samples(40) is 10
    // frames.
    return TestWave::fmtBody(3, 1, 16000, 32) + TestWave::le16(0);
}

// A take as the writer leaves it while it runs: the sizes in the header lag behind.
QByteArray lagging(QByteArray wave, std::uint32_t dataLength)
{
    // The samples start 8 bytes after the data tag. The RIFF size at offset 4 counts everything
    // after its own field, which is dataOffset - 8 plus dataLength, and the data size sits in the
    // 4 bytes just before the samples.
    const qsizetype dataOffset = wave.indexOf("data") + 8;
    wave.replace(4, 4, TestWave::le32(std::uint32_t(dataOffset - 8) + dataLength));
    wave.replace(dataOffset - 4, 4, TestWave::le32(dataLength));
    return wave;
}

bool write(const QString& path, const QByteArray& bytes)
{
    return QDir().mkpath(QFileInfo(path).path()) && TestWave::write(path, bytes);
}

// "Recovered: <stamp> interrupted take, <frames> frames, kept as <name>\n"
QRegularExpression recoveredLine(int frames, const QString& name)
{
    // Anchored at both ends, so exactly one Recovered line must follow the given prefix; the name
    // is escaped so that its dots match literally.
    return QRegularExpression(
        QStringLiteral("^Recovered: \\d{4}\\.\\d\\d\\.\\d\\d \\d\\d:\\d\\d:\\d\\d\\.\\d{3} "
                       "interrupted take, %1 frames, kept as %2\n$")
            .arg(frames)
            .arg(QRegularExpression::escape(name)));
}

} // namespace

class TakeRepairTest : public TempFolderTest
{
protected:
    QString session(const QString& root = {}) const
    {
        // An empty root means the test's own folder.
        return (root.isEmpty() ? folder() : root) + "/VEHIC1ZH/BLOCK00/SES0001";
    }
    QString wave(int channel, const QString& root = {}) const
    {
        return session(root) + QStringLiteral("/c%1/V10001AA01.wav").arg(channel);
    }
};

TEST_F(TakeRepairTest, PartFileBecomesTheTakeWithItsWholeFrames)
{
    const QByteArray pcm = TestWave::file(fmt16(), samples(200));
    const QByteArray flt = TestWave::file(fmtFloat(), samples(40));
    const QByteArray cue = TestWave::chunk("cue ", TestWave::le32(1) + QByteArray(24, '\0'));
    const QByteArray finalised = TestWave::file(fmt16(), samples(200), {}, cue);
    struct Case
    {
        const char* name;
        QByteArray part;
        QByteArray take; // empty: nothing to recover
        Outcome outcome;
        qint64 frames;
    };
    // A lagging or zero size is rewritten from the bytes present, and trailing bytes that do not
    // fill a frame are dropped (the 3 bytes of "abc" after 10 float frames). A finished file with
    // a cue chunk is renamed unchanged. A part with no whole frame, one cut short as the case
    // names say, or an empty one yields NothingRecorded and is deleted along with its log part,
    // while text that is not a wave fails and is left in place.
    const Case cases[] = {
        {"header says 0", lagging(pcm, 0), pcm, Outcome::BecameTake, 100},
        {"header lags", lagging(pcm, 80), pcm, Outcome::BecameTake, 100},
        {"odd trailing byte", lagging(pcm, 0) + '\x7F', pcm, Outcome::BecameTake, 100},
        {"float, part of a frame", lagging(flt, 4) + "abc", flt, Outcome::BecameTake, 10},
        {"finalised, not renamed", finalised, finalised, Outcome::BecameTake, 100},
        {"no whole frame", lagging(pcm, 0).left(45), {}, Outcome::NothingRecorded, 0},
        {"cut inside the data header", pcm.left(40), {}, Outcome::NothingRecorded, 0},
        {"cut inside fmt", pcm.left(22), {}, Outcome::NothingRecorded, 0},
        {"empty", {}, {}, Outcome::NothingRecorded, 0},
        {"not a wave", "hello, this is not a take at all\n", {}, Outcome::Failed, 0},
    };
    int i = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own root, so results from earlier cases never show up.
        const QString root = file(QString::number(i++));
        const QString take = wave(0, root);
        ASSERT_TRUE(write(take + ".part", c.part));
        ASSERT_TRUE(write(take + ".log.part", kCreate));

        const QList<TakeRepair::Result> results = TakeRepair::repairAll(root);
        ASSERT_EQ(results.size(), 1);
        const TakeRepair::Result& r = results[0];
        EXPECT_EQ(r.path, take + ".part");
        EXPECT_EQ(r.outcome, c.outcome) << r.reason.toStdString();
        EXPECT_EQ(r.frames, c.frames);
        // anyFailed is true exactly when a result failed.
        EXPECT_EQ(TakeRepair::anyFailed(results), c.outcome == Outcome::Failed);
        if (c.outcome == Outcome::Failed) {
            EXPECT_EQ(TestWave::read(take + ".part"), c.part) << "left as it was";
            EXPECT_TRUE(QFile::exists(take + ".log.part"));
            EXPECT_FALSE(QFile::exists(take));
            continue;
        }
        EXPECT_FALSE(QFile::exists(take + ".part"));
        EXPECT_FALSE(QFile::exists(take + ".log.part"));
        if (c.take.isEmpty()) {
            EXPECT_FALSE(QFile::exists(take));
            EXPECT_FALSE(QFile::exists(take + ".log"));
            continue;
        }
        // Session, channel and utterance are read from the path that wave(0, root) builds.
        EXPECT_EQ(r.session, "0001");
        EXPECT_EQ(r.channel, 0);
        EXPECT_EQ(r.utterance, "AA01");
        EXPECT_EQ(r.keptPath, take);
        EXPECT_EQ(TestWave::read(take), c.take);
        // The recovered take's log is the log part followed by one Recovered line.
        const QByteArray log = TestWave::read(take + ".log");
        ASSERT_TRUE(log.startsWith(kCreate));
        EXPECT_TRUE(recoveredLine(int(c.frames), "V10001AA01.wav")
                        .match(QString::fromUtf8(log.mid(kCreate.size())))
                        .hasMatch())
            << log.toStdString();
    }
}

TEST_F(TakeRepairTest, ExistingTakeStaysAndTheRecoveredOneIsKeptBesideIt)
{
    const QByteArray take = TestWave::file(fmt16(), samples(64));
    const QByteArray earlierLog =
        "Create: 2026.01.01 00:00:00.000\nClose: 2026.01.01 00:00:01.000\n";
    const QByteArray part = TestWave::file(fmt16(), samples(20));
    for (int c : {0, 1}) {
        ASSERT_TRUE(write(wave(c), take));
        ASSERT_TRUE(write(wave(c) + ".log", earlierLog));
        ASSERT_TRUE(write(wave(c) + ".snr", "12.5\n"));
        // Both channels already have a take, its log and an .snr file, plus a part with 20 sample
        // bytes, which is 10 frames.
        ASSERT_TRUE(write(wave(c) + ".part", lagging(part, 0)));
    }
    // Channel 0 was killed with its log under way and an older interrupted take beside it;
    // channel 1 without a log part.
    ASSERT_TRUE(write(wave(0) + ".log.part", earlierLog + kCreate));
    // The check below finds the recovered part under this name afterwards, replacing this older
    // content.
    ASSERT_TRUE(write(session() + "/c0/V10001AA01.interrupted.wav", "older"));

    const QList<TakeRepair::Result> results = TakeRepair::repairAll(folder());
    ASSERT_EQ(results.size(), 2);
    for (int c : {0, 1}) {
        SCOPED_TRACE(c);
        const QString interrupted =
            session() + QStringLiteral("/c%1/V10001AA01.interrupted.wav").arg(c);
        EXPECT_EQ(results[c].outcome, Outcome::KeptInterrupted) << results[c].reason.toStdString();
        EXPECT_EQ(results[c].keptPath, interrupted);
        EXPECT_EQ(TestWave::read(wave(c)), take) << "the take is untouched";
        EXPECT_EQ(TestWave::read(wave(c) + ".snr"), "12.5\n");
        EXPECT_EQ(TestWave::read(interrupted), part);
        EXPECT_FALSE(QFile::exists(wave(c) + ".part"));
        EXPECT_FALSE(QFile::exists(wave(c) + ".log.part"));
    }
    const QByteArray log0 = TestWave::read(wave(0) + ".log");
    const QByteArray log1 = TestWave::read(wave(1) + ".log");
    // Channel 0's log is its log part, whose content already held the earlier log, followed by the
    // Recovered line; channel 1 keeps its existing log with the line appended.
    ASSERT_TRUE(log0.startsWith(earlierLog + kCreate));
    ASSERT_TRUE(log1.startsWith(earlierLog));
    const QRegularExpression line = recoveredLine(10, "V10001AA01.interrupted.wav");
    EXPECT_TRUE(
        line.match(QString::fromUtf8(log0.mid(earlierLog.size() + kCreate.size()))).hasMatch());
    EXPECT_TRUE(line.match(QString::fromUtf8(log1.mid(earlierLog.size()))).hasMatch());

    // One heading, then one line for each recovered part with its session folder, channel,
    // utterance, frame count and kept name.
    EXPECT_EQ(TakeRepair::operatorText(results),
              "Interrupted takes were recovered:[已恢复中断的录音]\n"
              "SES0001 c0 AA01: recovered and kept beside the take, 10 frames[已恢复并另存，10帧]: "
              "V10001AA01.interrupted.wav\n"
              "SES0001 c1 AA01: recovered and kept beside the take, 10 frames[已恢复并另存，10帧]: "
              "V10001AA01.interrupted.wav\n");
}

TEST_F(TakeRepairTest, FailedRenameIsReportedAndKeepsThePart)
{
    const QByteArray take = TestWave::file(fmt16(), samples(64));
    ASSERT_TRUE(write(wave(0), take));
    ASSERT_TRUE(write(wave(0) + ".part", lagging(TestWave::file(fmt16(), samples(20)), 0)));
    // A folder with a file in it sits at the interrupted name, so the rename cannot happen.
    ASSERT_TRUE(write(session() + "/c0/V10001AA01.interrupted.wav/x", "a folder in the way"));

    const QList<TakeRepair::Result> results = TakeRepair::repairAll(folder());
    ASSERT_EQ(results.size(), 1);
    EXPECT_EQ(results[0].outcome, Outcome::Failed);
    EXPECT_TRUE(TakeRepair::anyFailed(results));
    EXPECT_TRUE(QFile::exists(wave(0) + ".part"));
    EXPECT_EQ(TestWave::read(wave(0)), take);
    EXPECT_FALSE(QFile::exists(wave(0) + ".log")) << "no Recovered line for a take not recovered";
    EXPECT_TRUE(TakeRepair::operatorText(results).startsWith(
        "Interrupted takes could not be recovered:[未能恢复中断的录音]\n"
        "SES0001 c0 AA01: not recovered[未能恢复]: cannot rename"));
}

TEST_F(TakeRepairTest, WalksTheResultsFolderButNotLinksNorLiveSessions)
{
    const QByteArray part = lagging(TestWave::file(fmt16(), samples(20)), 0);
    // A session somewhere else, reached only through a link.
    QTemporaryDir outside;
    const QString elsewhere = wave(0, outside.path());
    ASSERT_TRUE(write(elsewhere + ".part", part));
    // A directory link and a file link into the outside tree; the walk follows neither, so the
    // outside part is left as it was and adds no result.
    ASSERT_TRUE(QFile::link(outside.path() + "/VEHIC1ZH", folder() + "/linked"));
    ASSERT_TRUE(QFile::link(elsewhere + ".part", folder() + "/V1linked.wav.part"));
    // A session being recorded right now.
    const QString live = file("P1") + "/VEHIC1ZH/BLOCK00/SES0002/c2/V10002AB01.wav";
    ASSERT_TRUE(write(live + ".part", part));
    // Held by this process through a different SessionLock object, which is enough for the repair
    // to skip the session.
    SessionLock lock;
    ASSERT_TRUE(lock.acquire(file("P1") + "/VEHIC1ZH/BLOCK00/SES0002"));
    // A take renamed into place whose log was not.
    ASSERT_TRUE(write(wave(3), TestWave::file(fmt16(), samples(20))));
    ASSERT_TRUE(write(wave(3) + ".log.part", kCreate));

    // Two results: the skipped live part, still parsed into session 0002, channel 2 and utterance
    // AB01, and the log part completed for a take already in place.
    QList<TakeRepair::Result> results = TakeRepair::repairAll(folder());
    ASSERT_EQ(results.size(), 2);
    EXPECT_EQ(results[0].path, live + ".part");
    EXPECT_EQ(results[0].outcome, Outcome::Skipped);
    EXPECT_EQ(results[0].session, "0002");
    EXPECT_EQ(results[0].channel, 2);
    EXPECT_EQ(results[0].utterance, "AB01");
    EXPECT_EQ(TestWave::read(live + ".part"), part);
    EXPECT_EQ(results[1].outcome, Outcome::LogCompleted);
    EXPECT_EQ(TestWave::read(wave(3) + ".log"), kCreate);
    EXPECT_FALSE(QFile::exists(wave(3) + ".log.part"));
    EXPECT_EQ(TestWave::read(elsewhere + ".part"), part);
    EXPECT_FALSE(TakeRepair::anyFailed(results));
    EXPECT_EQ(TakeRepair::operatorText(results), "") << "nothing recovered, nothing to tell";

    // Once the lock is released, the live part becomes its take, and no lock file is left for the
    // session afterwards.
    lock.release();
    results = TakeRepair::repairAll(folder());
    // The channel 3 log was completed on the first pass, so only the former live part is reported.
    ASSERT_EQ(results.size(), 1);
    EXPECT_EQ(results[0].outcome, Outcome::BecameTake);
    EXPECT_EQ(TestWave::read(live), TestWave::file(fmt16(), samples(20)));
    EXPECT_FALSE(QFile::exists(SessionLock::lockPath(file("P1") + "/VEHIC1ZH/BLOCK00/SES0002")))
        << "the session's lock is released after the repair";
}
