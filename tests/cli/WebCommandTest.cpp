/*
 * Drives the program's web subcommands against a simulated service and checks their exact console
 * output and exit codes. SetUp first checks that the simulator is running. It then writes a
 * testSetting/online.txt naming project P001 into a temporary home and adds the simulator's
 * settings to m_env. cli() prefixes "web" and, for every subcommand except ip and netinfo, adds
 * the --home option, then runs the program with m_env. The last test also writes records with
 * CWebLogger into the home's log cache, so log-flush has something to send.
 */
#include "ProgramRun.h"
#include "ServiceSimulator.h"
#include "WebLogger.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class WebCommandTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_sim.running());
        ASSERT_TRUE(QDir().mkpath(m_home.filePath("testSetting")));
        QFile online(m_home.filePath("testSetting/online.txt"));
        ASSERT_TRUE(online.open(QIODevice::WriteOnly));
        // The project named here, P001, is the one the corpus test expects files to be stored
        // under (corpus/P001/...).
        online.write("P001\r\n");
        online.close();
        // Whatever the simulator exports goes into m_env, and every cli() call runs with m_env.
        m_sim.exportEnvironment(m_env);
    }
    ProgramRun cli(QStringList arguments) const
    {
        arguments.prepend(QStringLiteral("web"));
        // Every subcommand except ip and netinfo gets --home and the path at index 2. For example,
        // {login, a, b} becomes web login --home <path> a b. The path is inserted first, so the
        // second insert puts --home before it.
        if (arguments.size() > 1 && arguments[1] != u"ip" && arguments[1] != u"netinfo") {
            arguments.insert(2, m_home.path());
            arguments.insert(2, QStringLiteral("--home"));
        }
        return ProgramRun::of(QStringLiteral(QUORVEL_CLI), arguments, {}, m_env);
    }

    ServiceSimulator m_sim;
    QTemporaryDir m_home;
    QProcessEnvironment m_env = QProcessEnvironment::systemEnvironment();
};

TEST_F(WebCommandTest, EachCallPrintsItsMessageAndResult)
{
    struct Case
    {
        QStringList arguments;
        int exitCode;
        QString out;
    };
    // The cases run in order against one simulator and share its state. The bind makes the next
    // speaker-code return 0077, and the repeated remove and unbind fail because the first ones
    // succeeded.
    const Case cases[] = {
        {{"login", "speaker1", "pw1"}, 0, "Login Success\n张三(110101199001011234)[1001]\n"},
        {{"login", "speaker1", "wrong"}, 1, "Login Failed\nServer Status Code:401\n"},
        {{"projects", "1001"}, 0, "Avialiabe projects:\nP001\nP002\n"},
        {{"projects", "--monitor", "2001"}, 0, "Avialiabe projects:\nP001\n"},
        {{"projects", "9999"}, 0, ""},
        {{"speaker-code", "P001", "1001"}, 0, "OK\n0012\n"},
        {{"bind", "1001", "P009", "0077"}, 0, "OK\n"},
        {{"speaker-code", "P009", "1001"}, 0, "OK\n0077\n"},
        {{"remove", "1001", "P002"}, 0, "Remove Success\n"},
        {{"remove", "1001", "P002"}, 1, "not in project\n"},
        {{"unbind", "1001"}, 0, "解绑成功\n1\n"},
        {{"unbind", "1001"}, 1, "解绑失败：\r\nnothing bound\n0\n"},
        {{"ip"}, 0, "127.0.0.1\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.join(u' ').toStdString());
        const ProgramRun run = cli(c.arguments);
        EXPECT_EQ(run.exitCode, c.exitCode) << run.err.toStdString();
        EXPECT_EQ(run.out.toStdString(), c.out.toStdString());
    }
    // A login without a password and an unknown subcommand are both usage errors, with exit code
    // 2.
    EXPECT_EQ(cli({"login", "speaker1"}).exitCode, 2);
    EXPECT_EQ(cli({"nonsense"}).exitCode, 2);
}

TEST_F(WebCommandTest, CorpusIsStoredUnderTheSpeakersFolder)
{
    const ProgramRun run = cli({"corpus", "1001", "VENDOR1"});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    // Files land under corpus/<project from online.txt>/<speaker id>/, and the output lists them
    // one per line.
    const QString folder = QDir(m_home.path()).filePath("corpus/P001/1001/");
    EXPECT_EQ(run.outLines(), QStringList({folder + "prmt0012A.txt", folder + "setting.json"}));
    // An unknown vendor prints nothing at all.
    EXPECT_EQ(cli({"corpus", "1001", "NOPE"}).out, QString());
}

TEST_F(WebCommandTest, NetinfoAndLogFlush)
{
    const ProgramRun net = cli({"netinfo"});
    EXPECT_EQ(net.exitCode, 0);
    // This only checks that the loopback interface name appears somewhere in the output.
    EXPECT_TRUE(net.out.contains("lo")) << net.out.toStdString();

    // The logger writes into _Cache/_logs under the same home that the program flushes from when
    // given --home.
    CWebLogger logger({}, m_home.filePath("_Cache/_logs"), "0.1.0(0)");
    for (int i = 0; i < 2; ++i)
        ASSERT_TRUE(
            logger.writeRecord("SelectPrompt", 0, QDateTime::currentDateTime(), "x", {}, {}));
    const ProgramRun flush = cli({"log-flush"});
    EXPECT_EQ(flush.exitCode, 0) << flush.out.toStdString();
    EXPECT_EQ(flush.out, "Files left: 0\n");
    // Two records were written and the simulator stored two, so no file is left.
    EXPECT_EQ(m_sim.storedLogs().size(), 2);

    ASSERT_TRUE(logger.writeRecord("SelectPrompt", 0, QDateTime::currentDateTime(), "x", {}, {}));
    // Port 1 points the flush at a port where the service is not listening. The third record
    // therefore stays behind, and the run reports one file left, an error and exit code 1.
    m_env.insert("QUORVEL_LOG_PORT", "1");
    const ProgramRun down = cli({"log-flush"});
    EXPECT_EQ(down.exitCode, 1);
    EXPECT_TRUE(down.out.startsWith("Files left: 1\nError:")) << down.out.toStdString();
}

} // namespace
