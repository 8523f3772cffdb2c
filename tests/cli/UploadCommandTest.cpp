#include "ProgramRun.h"
#include "TestFtpServer.h"
#include "TestHome.h"

#include <QDir>
#include <QFile>

class UploadCommandTest : public TempFolderTest
{
protected:
    void SetUp() override
    {
        if (!TestFtpServer::available())
            GTEST_SKIP() << "python3-pyftpdlib is not installed";
        ASSERT_TRUE(QDir().mkpath(folder() + "/root/up"));
        ASSERT_TRUE(server.start(folder() + "/root"));
    }
    ProgramRun upload(const QStringList& folders)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QUORVEL_FTP_HOST", "127.0.0.1");
        env.insert("QUORVEL_FTP_PORT", QString::number(server.port()));
        env.insert("QUORVEL_FTP_USER", TestFtpServer::kUser);
        env.insert("QUORVEL_FTP_PASS", TestFtpServer::kPassword);
        env.insert("QUORVEL_FTP_ROOT", "/up");
        env.insert("QUORVEL_FTP_TLS", "off");
        return ProgramRun::of(QStringLiteral(QUORVEL_CLI),
                              QStringList{"upload", "--home", folder()} + folders, {}, env);
    }
    QString session(const QString& id, const QByteArray& archive)
    {
        const QString path = folder() + "/results/SES" + id;
        EXPECT_TRUE(QDir().mkpath(path));
        QFile f(path + ".zip");
        EXPECT_TRUE(f.open(QIODevice::WriteOnly) && f.write(archive) == archive.size());
        return path;
    }
    static QByteArray readFile(const QString& path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    TestFtpServer server;
};

TEST_F(UploadCommandTest, UploadsEverySessionToItsEnd)
{
    const QByteArray first(200000, 'a');
    const QByteArray second(1000, 'b');
    const ProgramRun run = upload({session("0001", first), session("0002", second)});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QStringList lines = run.outLines();
    EXPECT_EQ(lines.filter("ZH-SES0001: ").first(), "ZH-SES0001: Initializing");
    for (const char* line : {"ZH-SES0001: Queuing", "ZH-SES0001: Ziping", "ZH-SES0001: Uploading",
                             "ZH-SES0001: Uploaded", "ZH-SES0001: Finished", "ZH-SES0002: Finished",
                             "ZH-SES0002: Upload File: 1000/1000(100%) Done."})
        EXPECT_TRUE(lines.contains(line)) << line;
    EXPECT_EQ(readFile(folder() + "/root/up/ZH-SES0001.zip"), first);
    EXPECT_EQ(readFile(folder() + "/root/up/ZH-SES0002.zip"), second);
}

TEST_F(UploadCommandTest, ATaskThatFailsFailsTheRun)
{
    const QString missing = folder() + "/results/SES0003";
    ASSERT_TRUE(QDir().mkpath(missing));
    const ProgramRun run = upload({session("0001", "x"), missing});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.outLines().contains("ZH-SES0003: Error"));
    EXPECT_TRUE(run.err.contains("Session archive not found: " + missing + ".zip"));
    EXPECT_EQ(readFile(folder() + "/root/up/ZH-SES0001.zip"), "x");

    EXPECT_EQ(upload({}).exitCode, 2);
    EXPECT_EQ(upload({folder() + "/nowhere"}).exitCode, 1);
}
