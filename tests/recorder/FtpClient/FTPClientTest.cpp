#include "FTPClient.h"
#include "Notification.h"
#include "TestCertificates.h"
#include "TestFtpServer.h"
#include "TestHome.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>

#include <thread>

using nsFTP::CFTPClient;

namespace {

// Everything the client tells its observers, as text.
class RecordingObserver : public nsFTP::CNotification
{
public:
    // Each entry is the command, followed by its arguments when there are any; count() matches
    // these by prefix.
    QStringList commands;
    QList<nsFTP::CReply> replies;
    QStringList errors;
    // A running total over every upload in a test; in the first test 100000 bytes from STOR plus
    // 200000 from APPE give 300000.
    qint64 sent = 0;
    qint64 receivedBytes = 0;
    // Entries read "pre <target> <size>" or "post <target> <size>". For an append, pre carries the
    // local size and post the bytes actually sent, as in 300000 and 200000.
    QStringList files;

    void onInternalError(const QString& message, const QString&, int) override
    {
        errors << message;
    }
    void onSendCommand(const QString& command, const QString& arguments) override
    {
        commands << (arguments.isEmpty() ? command : command + ' ' + arguments);
    }
    void onResponse(const nsFTP::CReply& reply) override { replies << reply; }
    void onBytesSent(const char*, qint64 count) override { sent += count; }
    void onBytesReceived(const char*, qint64 count) override { receivedBytes += count; }
    void onPreSendFile(const QString&, const QString& target, qint64 size) override
    {
        files << QStringLiteral("pre %1 %2").arg(target).arg(size);
    }
    void onPostSendFile(const QString&, const QString& target, qint64 size) override
    {
        files << QStringLiteral("post %1 %2").arg(target).arg(size);
    }
    // Prefix match, so "USER" counts every login's USER line whatever its argument, and "PASS
    // ********" finds the masked password.
    int count(const QString& command) const
    {
        return int(std::count_if(commands.begin(), commands.end(),
                                 [&](const QString& c) { return c.startsWith(command); }));
    }
};

// Byte i is (i*31 + seed) & 0xFF; for i=1 and seed=1 that is 32. A misplaced offset on resume
// therefore breaks the byte compare.
QByteArray pattern(qint64 size, int seed)
{
    QByteArray bytes(size, Qt::Uninitialized);
    for (qint64 i = 0; i < size; ++i)
        bytes[i] = char((i * 31 + seed) & 0xFF);
    return bytes;
}

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    // True only if the file opened and the whole buffer was written.
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

QByteArray readFile(const QString& path)
{
    QFile f(path);
    // Returns an empty array when the file can't be opened, the same result as for an empty file.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

// Members are destroyed in reverse order: client, then observer, then server. The server is still
// running when the client's destructor logs out.
class FTPClientTest : public TempFolderTest
{
protected:
    void SetUp() override
    {
        if (!TestFtpServer::available())
            GTEST_SKIP() << "python3-pyftpdlib is not installed";
        ASSERT_TRUE(QDir().mkpath(root()));
        // Attached before any login, so the observer also records the greeting and the login
        // exchange.
        client.attachObserver(&observer);
    }
    QString root() const { return folder() + "/root"; }
    // The port comes from the server's "PORT <n>" line, so this must be called after start()
    // succeeds.
    nsFTP::CLogonInfo logon(const QString& password = TestFtpServer::kPassword) const
    {
        nsFTP::CLogonInfo info;
        info.host = "127.0.0.1";
        info.port = quint16(server.port());
        info.user = TestFtpServer::kUser;
        info.password = password;
        return info;
    }

    TestFtpServer server;
    // Outlives the client, whose destructor logs out of a connection a test leaves open.
    RecordingObserver observer;
    CFTPClient client;
};

TEST_F(FTPClientTest, CommandsTransfersAndResultsOverOneConnection)
{
    ASSERT_TRUE(server.start(root()));
    ASSERT_TRUE(client.login(logon()));
    EXPECT_TRUE(client.isConnected());
    // The password goes to observers masked, never in clear.
    EXPECT_EQ(observer.count("PASS ********"), 1);
    EXPECT_EQ(observer.count("CWD /"), 1);

    EXPECT_EQ(client.makeDirectory("/up"), 0);
    EXPECT_EQ(client.makeDirectory("/up"), 1); // exists: a 5xx answer, not a failure
    EXPECT_EQ(client.changeWorkingDirectory("/up"), 0);
    EXPECT_EQ(client.changeWorkingDirectory("/missing"), 1);
    qint64 size = -7;
    // A SIZE that fails leaves the output argument untouched, so the sentinel -7 survives.
    EXPECT_EQ(client.fileSize("/up/a.zip", size), 1);
    EXPECT_EQ(size, -7);
    EXPECT_TRUE(observer.errors.isEmpty()) << observer.errors.join('\n').toStdString();

    // A remote file shorter than the local one is completed from its size.
    const QByteArray bytes = pattern(300000, 1);
    // The first upload stores only 100000 bytes by STOR. The second, with false, asks SIZE, finds
    // 100000 and appends the remaining 200000 by APPE.
    ASSERT_TRUE(writeFile(file("a.zip"), bytes.left(100000)));
    ASSERT_TRUE(
        client.uploadFile(file("a.zip"), "/up/a.zip", CFTPClient::Representation::Image, true));
    ASSERT_TRUE(writeFile(file("a.zip"), bytes));
    ASSERT_TRUE(
        client.uploadFile(file("a.zip"), "/up/a.zip", CFTPClient::Representation::Image, false));
    EXPECT_EQ(readFile(root() + "/up/a.zip"), bytes);
    EXPECT_EQ(observer.count("STOR /up/a.zip"), 1);
    EXPECT_EQ(observer.count("APPE /up/a.zip"), 1);
    // The second transfer runs in the type the first one set.
    const qsizetype probe = observer.commands.lastIndexOf("SIZE /up/a.zip");
    EXPECT_FALSE(observer.commands.mid(probe).join('\n').contains("TYPE"));
    EXPECT_EQ(observer.sent, 300000);
    EXPECT_EQ(observer.files, (QStringList{"pre /up/a.zip 100000", "post /up/a.zip 100000",
                                           "pre /up/a.zip 300000", "post /up/a.zip 200000"}));
    EXPECT_EQ(client.fileSize("/up/a.zip", size), 0);
    EXPECT_EQ(size, 300000);

    // Listing must work over both passive and active data connections.
    for (const bool passive : {true, false}) {
        SCOPED_TRACE(passive);
        std::vector<nsFTP::CFTPFileStatus> entries;
        ASSERT_TRUE(client.list("/up", entries, passive));
        ASSERT_EQ(entries.size(), 1u);
        EXPECT_EQ(entries[0].name, "a.zip");
        EXPECT_EQ(entries[0].size, 300000);
    }

    EXPECT_EQ(client.makeDirectory("/up/bkUp"), 0);
    // The doubled slash in the target still lands the file in bkUp.
    EXPECT_EQ(client.rename("/up/a.zip", "/up//bkUp/a-1.zip"), 0);
    // The source has already been moved, so the server refuses and the call returns 1.
    EXPECT_EQ(client.rename("/up/a.zip", "/up/b.zip"), 1);
    EXPECT_TRUE(QFile::exists(root() + "/up/bkUp/a-1.zip"));

    // A download continues a partial local copy.
    ASSERT_TRUE(writeFile(file("copy.zip"), bytes.left(1000)));
    // The 1000-byte local copy makes the client send REST 1000 and append the other 299000 bytes.
    ASSERT_TRUE(client.downloadFile("/up/bkUp/a-1.zip", file("copy.zip"),
                                    CFTPClient::Representation::Image, true));
    EXPECT_EQ(readFile(file("copy.zip")), bytes);
    EXPECT_EQ(observer.count("REST 1000"), 1);

    // Everything went over the connection of the login.
    EXPECT_EQ(observer.count("USER"), 1);
    EXPECT_EQ(client.logout(), 0);
    EXPECT_FALSE(client.isConnected());
    // Once logged out, commands fail locally with -1, and 221 (the reply to QUIT) stays the last
    // reply.
    EXPECT_EQ(client.makeDirectory("/x"), -1);
    EXPECT_EQ(observer.replies.last().code, 221);
    EXPECT_TRUE(observer.errors.isEmpty()) << observer.errors.join('\n').toStdString();
}

TEST_F(FTPClientTest, RefusedLoginAndNoServerFail)
{
    ASSERT_TRUE(server.start(root()));
    // A wrong password gets 530, and the client reports exactly one internal error.
    EXPECT_FALSE(client.login(logon("wrong")));
    EXPECT_FALSE(client.isConnected());
    ASSERT_FALSE(observer.replies.isEmpty());
    EXPECT_EQ(observer.replies.last().code, 530);
    ASSERT_EQ(observer.errors.size(), 1);

    // The port is saved before kill(), so the second login targets a port nothing listens on.
    const int port = server.port();
    server.kill();
    nsFTP::CLogonInfo info = logon();
    info.port = quint16(port);
    observer.errors.clear();
    EXPECT_FALSE(client.login(info));
    ASSERT_EQ(observer.errors.size(), 1);
    // The system's code is part of the text: ECONNREFUSED.
    EXPECT_TRUE(observer.errors[0].endsWith(" error 0x0000006f"))
        << observer.errors[0].toStdString();
}

TEST_F(FTPClientTest, PassiveDataConnectionsFollowTheReplyAtOnce)
{
    // libcurl's own loop left the data connection waiting a second after some EPSV replies.
    const QString gaps = file("gaps.txt");
    // With --gap-log the server writes one line per data connection: the milliseconds between its
    // passive reply and the connection.
    ASSERT_TRUE(server.start(root(), {"--gap-log", gaps}));
    ASSERT_TRUE(client.login(logon()));
    ASSERT_TRUE(writeFile(file("a.zip"), pattern(100000, 3)));
    constexpr int kRounds = 6;
    for (int i = 0; i < kRounds; ++i) {
        std::vector<nsFTP::CFTPFileStatus> entries;
        ASSERT_TRUE(client.list("/", entries, true));
        ASSERT_TRUE(client.uploadFile(file("a.zip"), QStringLiteral("/a%1.zip").arg(i),
                                      CFTPClient::Representation::Image, true));
    }
    const QStringList lines = QString::fromLatin1(readFile(gaps)).split('\n', Qt::SkipEmptyParts);
    // Each round opens two data connections, one for the listing and one for the upload, so 6
    // rounds give 12 lines.
    ASSERT_EQ(lines.size(), 2 * kRounds);
    for (const QString& line : lines)
        EXPECT_LT(line.toDouble(), 100.0) << "ms from the passive reply to the data connection";
}

TEST_F(FTPClientTest, AbortFromAnotherThreadEndsATransfer)
{
    // --rate keeps the 4000000-byte upload running long enough for the abort to arrive
    // mid-transfer.
    ASSERT_TRUE(server.start(root(), {"--rate", "200000"}));
    ASSERT_TRUE(client.login(logon()));
    ASSERT_TRUE(writeFile(file("big.zip"), pattern(4000000, 2)));
    // Waits until 300000 bytes have gone out, then aborts from this second thread while uploadFile
    // blocks the test thread.
    std::thread aborter([this] {
        while (observer.sent < 300000)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        EXPECT_TRUE(client.isTransferring());
        client.abort();
    });
    QElapsedTimer timer;
    timer.start();
    EXPECT_FALSE(
        client.uploadFile(file("big.zip"), "/big.zip", CFTPClient::Representation::Image, true));
    aborter.join();
    // The aborted upload returns false within 8 s and records an error.
    EXPECT_LT(timer.elapsed(), 8000);
    EXPECT_FALSE(client.isTransferring());
    EXPECT_FALSE(observer.errors.isEmpty());
}

TEST_F(FTPClientTest, RequiredTlsVerifiesTheServerAgainstTheCa)
{
    const TestCertificates certs = TestCertificates::make(folder());
    ASSERT_FALSE(certs.certFile.isEmpty());
    const QString otherCa = TestCertificates::makeCa(folder(), "otherca");
    ASSERT_TRUE(server.start(root(), {"--tls", certs.certFile, certs.keyFile}));

    nsFTP::CLogonInfo info = logon();
    info.security = nsFTP::CLogonInfo::Security::RequireTls;
    info.caFile = certs.caFile;
    // Login verifies the server's certificate against certs.caFile, then protects the data
    // channel, as AUTH TLS and PROT P show.
    ASSERT_TRUE(client.login(info)) << observer.errors.join('\n').toStdString();
    EXPECT_EQ(observer.count("AUTH TLS"), 1);
    EXPECT_EQ(observer.count("PROT P"), 1);
    const QByteArray bytes = pattern(50000, 3);
    ASSERT_TRUE(writeFile(file("a.zip"), bytes));
    ASSERT_TRUE(client.uploadFile(file("a.zip"), "/a.zip", CFTPClient::Representation::Image, true))
        << observer.errors.join('\n').toStdString();
    EXPECT_EQ(readFile(root() + "/a.zip"), bytes);
    EXPECT_EQ(client.logout(), 0);

    // Plain FTP to a server that requires TLS is refused by the server.
    observer.errors.clear();
    EXPECT_FALSE(client.login(logon()));

    observer.errors.clear();
    // A CA that did not sign the server's certificate fails verification, giving one error that
    // names the certificate problem.
    info.caFile = otherCa;
    EXPECT_FALSE(client.login(info));
    ASSERT_EQ(observer.errors.size(), 1);
    EXPECT_TRUE(observer.errors[0].contains("SSL certificate problem"))
        << observer.errors[0].toStdString();
    // The two USER lines belong to the verified login and the plain login that the server refused.
    EXPECT_EQ(observer.count("USER"), 2); // the password never went to the unverified server
}

// Replies of servers that bend the protocol.
TEST_F(FTPClientTest, ScriptedServers)
{
    {
        SCOPED_TRACE("multi-line greeting");
        TestFtpServer scripted;
        // The greeting's three lines reach observers as one reply, joined by CRLF and carrying the
        // code 220.
        ASSERT_TRUE(scripted.startScripted("greeting", root()));
        nsFTP::CLogonInfo info = logon();
        info.port = quint16(scripted.port());
        ASSERT_TRUE(client.login(info));
        ASSERT_FALSE(observer.replies.isEmpty());
        EXPECT_EQ(observer.replies[0].code, 220);
        EXPECT_EQ(observer.replies[0].text,
                  "220-Welcome to the scripted server.\r\n220-Second line.\r\n220 Ready.");
        EXPECT_EQ(observer.replies[1].code, 331);
        client.logout();
    }
    {
        SCOPED_TRACE("230 after USER");
        // Cleared so the USER and PASS counts see only this scenario.
        observer.commands.clear();
        TestFtpServer scripted;
        // This server accepts the user at USER with 230, so the client sends no PASS.
        ASSERT_TRUE(scripted.startScripted("user230", root()));
        nsFTP::CLogonInfo info = logon();
        info.port = quint16(scripted.port());
        ASSERT_TRUE(client.login(info));
        EXPECT_EQ(observer.count("USER"), 1);
        EXPECT_EQ(observer.count("PASS"), 0);
        client.logout();
    }
    {
        // libcurl finds the address without its parentheses, so the listing works.
        SCOPED_TRACE("PASV without parentheses");
        TestFtpServer scripted;
        ASSERT_TRUE(scripted.startScripted("pasv", root()));
        nsFTP::CLogonInfo info = logon();
        info.port = quint16(scripted.port());
        ASSERT_TRUE(client.login(info));
        std::vector<nsFTP::CFTPFileStatus> entries;
        EXPECT_TRUE(client.list("/", entries, true));
        ASSERT_EQ(entries.size(), 1u);
        EXPECT_EQ(entries[0].name, "a.zip");
        // The listing used PASV, and the entry came through despite the reply lacking parentheses.
        EXPECT_EQ(observer.count("PASV"), 1);
        client.logout();
    }
    {
        // A reply cut mid-line fails the command with -1 and one error, and leaves the client
        // disconnected.
        SCOPED_TRACE("reply cut mid-line");
        observer.errors.clear();
        TestFtpServer scripted;
        ASSERT_TRUE(scripted.startScripted("cut", root()));
        nsFTP::CLogonInfo info = logon();
        info.port = quint16(scripted.port());
        ASSERT_TRUE(client.login(info));
        EXPECT_EQ(client.makeDirectory("/new"), -1);
        EXPECT_EQ(observer.errors.size(), 1);
        EXPECT_FALSE(client.isConnected());
        EXPECT_EQ(client.changeWorkingDirectory("/"), -1);
    }
}
