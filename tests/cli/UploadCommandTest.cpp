/*
 * Runs the program's upload command against a local FTP server, then checks its console lines, its
 * exit code and the files the server ends up holding. SetUp skips the test when the server cannot
 * run. Otherwise it makes root/up under the temp folder and starts the server on root. upload()
 * then points the program at that server through environment variables, so it needs SetUp to have
 * started the server first. session() builds result folders, and readFile lets a test compare the
 * archive packed beside each folder with the server's copy under root/up.
 */
#include "ProgramRun.h"
#include "TestFtpServer.h"
#include "TestHome.h"

#include <QDir>
#include <QFile>

#include <utility>

class UploadCommandTest : public TempFolderTest
{
protected:
    void SetUp() override
    {
        // This is a skip, not a failure, because every test in the fixture needs the server.
        if (!TestFtpServer::available())
            GTEST_SKIP() << "python3-pyftpdlib is not installed";
        ASSERT_TRUE(QDir().mkpath(folder() + "/root/up"));
        ASSERT_TRUE(server.start(folder() + "/root"));
    }
    ProgramRun upload(const QStringList& folders, const QString& workingFolder = {})
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QUORVEL_FTP_HOST", "127.0.0.1");
        env.insert("QUORVEL_FTP_PORT", QString::number(server.port()));
        env.insert("QUORVEL_FTP_USER", TestFtpServer::kUser);
        env.insert("QUORVEL_FTP_PASS", TestFtpServer::kPassword);
        // The remote root /up is taken inside the server's root folder, so uploads land in
        // folder()/root/up, the folder SetUp made.
        env.insert("QUORVEL_FTP_ROOT", "/up");
        env.insert("QUORVEL_FTP_TLS", "off");
        // The --home option keeps the program's settings in the temp folder, and the session
        // folders follow as the remaining arguments.
        return ProgramRun::of(QStringLiteral(QUORVEL_CLI),
                              QStringList{"upload", "--home", folder()} + folders, workingFolder,
                              env);
    }
    // A session folder with one channel file of these bytes.
    QString session(const QString& id, const QByteArray& take)
    {
        // Both the folder and the file name carry the id, so session("0001", ...) makes
        // results/SES0001/c0/V10001A01.wav.
        const QString path = folder() + "/results/SES" + id;
        EXPECT_TRUE(QDir().mkpath(path + "/c0"));
        QFile f(path + "/c0/V1" + id + "A01.wav");
        EXPECT_TRUE(f.open(QIODevice::WriteOnly) && f.write(take) == take.size());
        return path;
    }
    static QByteArray readFile(const QString& path)
    {
        QFile f(path);
        // A file that cannot be opened reads as an empty array.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    TestFtpServer server;
};

TEST_F(UploadCommandTest, UploadsEverySessionToItsEnd)
{
    // One large take and one small take; both sessions must get as far as Finished.
    const QByteArray first(200000, 'a');
    const QByteArray second(1000, 'b');
    const QString one = session("0001", first);
    const QString two = session("0002", second);
    const ProgramRun run = upload({one, two});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QStringList lines = run.outLines();
    // The first line that mentions SES0001 must be Initializing. The later states are only checked
    // for presence, not for order.
    EXPECT_EQ(lines.filter("ZH-SES0001: ").first(), "ZH-SES0001: Initializing");
    for (const char* line : {"ZH-SES0001: Queuing", "ZH-SES0001: Ziping", "ZH-SES0001: Uploading",
                             "ZH-SES0001: Uploaded", "ZH-SES0001: Finished", "ZH-SES0002: Finished",
                             "ZH-SES0002: Finished"})
        EXPECT_TRUE(lines.contains(line)) << line;
    // The session was packed beside its folder, and that archive is what the server holds.
    for (const auto& [local, remote] : {std::pair{one, QStringLiteral("ZH-SES0001.zip")},
                                        std::pair{two, QStringLiteral("ZH-SES0002.zip")}}) {
        // The archive sits beside the session folder, for example results/SES0001.zip, and the
        // server's copy under root/up must match it byte for byte.
        const QByteArray archive = readFile(local + ".zip");
        EXPECT_TRUE(archive.startsWith("PK\x03\x04"));
        EXPECT_EQ(readFile(folder() + "/root/up/" + remote), archive);
    }
}

TEST_F(UploadCommandTest, ATaskThatFailsFailsTheRun)
{
    // A folder where the archive should go: packing cannot put the archive in place.
    const QString blocked = session("0003", "y");
    // A non-empty folder now stands where SES0003.zip would be written.
    ASSERT_TRUE(QDir().mkpath(blocked + ".zip/x"));
    const QString good = session("0001", "x");
    // The good session comes first and must still reach the server, while the one failed task
    // turns the run's exit code to 1.
    const ProgramRun run = upload({good, blocked});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.outLines().contains("ZH-SES0003: Error"));
    EXPECT_EQ(readFile(folder() + "/root/up/ZH-SES0001.zip"), readFile(good + ".zip"));

    // Giving no session folder is a usage error with code 2. A folder that does not exist is a run
    // failure with code 1.
    EXPECT_EQ(upload({}).exitCode, 2);
    EXPECT_EQ(upload({folder() + "/nowhere"}).exitCode, 1);
}

// Starting the model changes the working folder; a relative session folder is still the caller's.
TEST_F(UploadCommandTest, RelativeSessionFoldersNameTheCallersFolder)
{
    const QString one = session("0001", "x");
    // Only the bare name SES0001 is passed, with results as the working folder. The archive must
    // still appear at results/SES0001.zip and on the server.
    const ProgramRun run = upload({"SES0001"}, folder() + "/results");
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_TRUE(run.outLines().contains("ZH-SES0001: Finished"));
    EXPECT_EQ(readFile(folder() + "/root/up/ZH-SES0001.zip"), readFile(one + ".zip"));
}
