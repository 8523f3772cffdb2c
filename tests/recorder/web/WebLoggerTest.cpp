/*
 * Tests CWebLogger against a ServiceSimulator. writeRecord stores each record as its own file in a
 * cache folder under a per-test temporary directory. runPass sends the cached files to the
 * simulator's WriteLog path and returns when the pass is done; startPass does the same on a
 * worker, watched through busy(). Files the service stores are removed. Faults injected with
 * setFaults decide which files survive, whether they are counted as rejected, and whether a resent
 * record is stored only once. Loggers made by one fixture share the same cache, so a second logger
 * sees what the first left.
 */
#include "RecordConfig.h"
#include "ServiceSimulator.h"
#include "WebLogger.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QSet>
#include <QTemporaryDir>
#include <QThread>
#include <QRegularExpression>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <ctime>

namespace {

class WebLoggerTest : public ::testing::Test
{
protected:
    // The RecordConfig carries only the simulator's log host and port, so WebEndpoint::log points
    // at the simulator.
    WebEndpoint service() const
    {
        RecordConfig config;
        config.logHost = m_sim.deployment().logHost;
        config.logPort = m_sim.deployment().logPort;
        return WebEndpoint::log(config, m_sim.deployment());
    }
    // Each test has its own QTemporaryDir, so no cached file outlives the test.
    QString cache() const { return m_dir.filePath(QStringLiteral("_Cache/_logs")); }
    std::unique_ptr<CWebLogger> logger(const WebEndpoint& endpoint) const
    {
        return std::make_unique<CWebLogger>(endpoint, cache(), QStringLiteral("0.1.0(0)"));
    }
    // Records "record 0".."record n-1".
    void write(CWebLogger& logger, int n) const
    {
        for (int i = 0; i < n; ++i)
            ASSERT_TRUE(logger.writeRecord(QStringLiteral("RecordFinish"), 0,
                                           QDateTime::currentDateTime(),
                                           QStringLiteral("record %1").arg(i),
                                           QStringLiteral("1.2.3.4"), QStringLiteral("lo")));
    }

    ServiceSimulator m_sim;
    QTemporaryDir m_dir;
};

TEST_F(WebLoggerTest, RecordFileIsByteExact)
{
    // TZ is saved and then restored, or unset if it was never set, so the zone change does not
    // reach other tests. tzset makes the C library reread it.
    const QByteArray saved = qgetenv("TZ");
    qputenv("TZ", "Asia/Shanghai");
    tzset();
    const auto log = logger(service());
    // 13:14:15.678 at +0800 must give a file name of Logs_20240506131415 followed by three digits.
    // It must also give a logTime with the +0800 offset and no milliseconds.
    const QDateTime at(QDate(2024, 5, 6), QTime(13, 14, 15, 678),
                       QTimeZone(QByteArrayLiteral("Asia/Shanghai")));
    ASSERT_TRUE(log->writeRecord(QStringLiteral("SelectPrompt"), 0, at,
                                 QStringLiteral("ProjectNumber:P1\nTask:-1\n\"引\""),
                                 QStringLiteral("1.2.3.4"), QStringLiteral("eth0\tup\n")));
    if (saved.isNull())
        qunsetenv("TZ");
    else
        qputenv("TZ", saved);
    tzset();

    const QStringList files = log->cachedFiles();
    ASSERT_EQ(files.size(), 1);
    EXPECT_TRUE(QFileInfo(files[0]).fileName().contains(
        QRegularExpression(QStringLiteral("^Logs_20240506131415\\d{3}\\.log$"))))
        << qPrintable(files[0]);
    QFile file(files[0]);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The content is the given text followed by a "Public IP:" line and a "Network Infomation:"
    // line, each followed by an empty line. Quotes, newlines and tabs are JSON-escaped.
    EXPECT_EQ(QString::fromUtf8(file.readAll()),
              QStringLiteral("{\"version\":\"0.1.0(0)\",\"toolId\":\"Quorvel\",\"logs\":[{"
                             "\"opType\":\"SelectPrompt\",\"level\":0,\"logTime\":"
                             "\"2024-05-06T13:14:15+0800\",\"content\":\"ProjectNumber:P1\\nTask:"
                             "-1\\n\\\"引\\\"\\nPublic IP:1.2.3.4\\n\\nNetwork Infomation:eth0\\t"
                             "up\\n\\n\"}]}"));
    EXPECT_EQ(QDir(cache()).entryList(QDir::Files).size(), 1) << "no temporary file is left";
}

TEST_F(WebLoggerTest, RecordsInOneSecondGetDistinctNames)
{
    const auto log = logger(service());
    const QDateTime at = QDateTime::currentDateTime();
    // All 200 records carry the same timestamp, yet the set of names must hold 200 entries, so a
    // name is more than the second it was written in.
    for (int i = 0; i < 200; ++i)
        ASSERT_TRUE(log->writeRecord(QStringLiteral("X"), 0, at, QString(), {}, {}));
    const QStringList files = log->cachedFiles();
    EXPECT_EQ(QSet<QString>(files.begin(), files.end()).size(), 200);
}

TEST_F(WebLoggerTest, ServiceDownKeepsEveryRecordAndDeliversThemOnceLater)
{
    WebEndpoint down = service();
    // Port 1 makes the endpoint unreachable. The pass keeps all three files and sets an "Error:"
    // message.
    down.port = 1;
    const auto offline = logger(down);
    write(*offline, 3);
    offline->runPass();
    EXPECT_EQ(offline->filesLeft(), 3);
    EXPECT_TRUE(offline->lastError().startsWith(u"Error:")) << qPrintable(offline->lastError());
    EXPECT_EQ(offline->cachedFiles().size(), 3);

    const auto online = logger(service());
    online->startPass();
    QElapsedTimer wait;
    wait.start();
    // startPass returns at once. The loop polls busy() for up to 20 s while the worker sends.
    while (online->busy() && wait.elapsed() < 20000)
        QThread::msleep(10);
    EXPECT_FALSE(online->busy());
    EXPECT_EQ(online->filesLeft(), 0);
    EXPECT_TRUE(online->cachedFiles().isEmpty());
    const QList<QByteArray> stored = m_sim.storedLogs();
    ASSERT_EQ(stored.size(), 3);
    QSet<QString> texts;
    for (const QByteArray& s : stored)
        texts.insert(
            QString::fromUtf8(s).section(QStringLiteral("\"content\":\""), 1).section(u'\\', 0, 0));
    EXPECT_EQ(texts, QSet<QString>({"record 0", "record 1", "record 2"}));
}

// The service stores a record and dies before it replies: the record is sent again and the
// service, knowing its name, stores it once.
TEST_F(WebLoggerTest, ARecordStoredWithoutAReplyIsStoredOnce)
{
    const auto log = logger(service());
    write(*log, 20);
    const QStringList names = log->cachedFiles();
    // Once, the request whose body matches "record 7" is stored without a reply.
    m_sim.setFaults(QJsonArray{QJsonObject{
        {"path", "/api/Logger/WriteLog"}, {"match", "record 7"}, {"kind", "lost"}, {"times", 1}}});
    // Sent again in the same pass (the client retries a request on a dropped kept-alive
    // connection) or in the next one.
    for (int pass = 0; pass < 3 && !log->cachedFiles().isEmpty(); ++pass)
        log->runPass();
    EXPECT_EQ(log->filesLeft(), 0);
    EXPECT_EQ(m_sim.storedLogs().size(), 20);

    QSet<QString> sent;
    int requests = 0;
    for (const QJsonObject& request : m_sim.requests()) {
        ++requests;
        for (const QJsonValue& h : request["headers"].toArray()) {
            if (h.toArray()[0].toString() == u"X-Quorvel-Record")
                sent.insert(h.toArray()[1].toString());
        }
    }
    // 20 records plus one resend of record 7 make 21 requests.
    EXPECT_EQ(requests, 21);
    QSet<QString> cached;
    for (const QString& path : names)
        cached.insert(QFileInfo(path).fileName());
    // The X-Quorvel-Record header carries the cache file's name. The sent names equal the cached
    // names, so the resend used the same name.
    EXPECT_EQ(sent, cached);
}

TEST_F(WebLoggerTest, PassReusesOneConnection)
{
    const auto log = logger(service());
    write(*log, 5);
    log->runPass();
    EXPECT_EQ(m_sim.storedLogs().size(), 5);
    // All five records went over a single connection.
    EXPECT_EQ(m_sim.connections(), 1);
    ASSERT_FALSE(m_sim.requests().isEmpty());
    const QJsonObject request = m_sim.requests().constFirst();
    EXPECT_EQ(request["path"].toString(), u"/api/Logger/WriteLog");
    QStringList names;
    for (const QJsonValue& h : request["headers"].toArray())
        names.append(h.toArray()[0].toString() + u':' + h.toArray()[1].toString());
    EXPECT_TRUE(names.contains(QStringLiteral("Content-Type:application/json-patch+json")));
    EXPECT_TRUE(names.contains(QStringLiteral("Accept:text/plain")));
}

TEST_F(WebLoggerTest, ServerErrorKeepsThatFileOnly)
{
    const auto log = logger(service());
    write(*log, 3);
    m_sim.setFaults(QJsonArray{QJsonObject{{"path", "/api/Logger/WriteLog"},
                                           {"match", "record 1"},
                                           {"kind", "status"},
                                           {"status", 500}}});
    // The 500 has no times limit, so record 1 fails on every one of the three passes.
    for (int pass = 0; pass < 3; ++pass)
        log->runPass();
    EXPECT_EQ(log->filesLeft(), 1);
    ASSERT_EQ(log->cachedFiles().size(), 1);
    // A 500 keeps the file for another pass but does not count as rejected.
    EXPECT_EQ(log->rejectedCount(), 0);
    EXPECT_EQ(m_sim.storedLogs().size(), 2);
}

TEST_F(WebLoggerTest, RefusedFileIsKeptOnePassThenMovedAside)
{
    const auto log = logger(service());
    write(*log, 2);
    m_sim.setFaults(QJsonArray{QJsonObject{{"path", "/api/Logger/WriteLog"},
                                           {"match", "record 0"},
                                           {"kind", "status"},
                                           {"status", 400}}});
    // After this first pass the refused file is still in the cache and not yet counted.
    log->runPass();
    EXPECT_EQ(log->cachedFiles().size(), 1);
    EXPECT_EQ(log->rejectedCount(), 0);
    // A new logger (the window makes one per prompt selection) still knows it was refused.
    const auto next = logger(service());
    // A fresh logger on the same cache must know the file was refused, move it aside and count it.
    next->runPass();
    EXPECT_TRUE(next->cachedFiles().isEmpty());
    EXPECT_EQ(next->filesLeft(), 0);
    EXPECT_EQ(next->rejectedCount(), 1);
    EXPECT_EQ(m_sim.storedLogs().size(), 1);
}

TEST_F(WebLoggerTest, StopFinishesTheCurrentFile)
{
    const auto log = logger(service());
    write(*log, 4);
    // Only the first request is delayed by one second, so stop() arrives while a file is in
    // flight.
    m_sim.setFaults(QJsonArray{QJsonObject{
        {"path", "/api/Logger/WriteLog"}, {"kind", "slow"}, {"seconds", 1}, {"times", 1}}});
    log->startPass();
    EXPECT_TRUE(log->busy());
    QElapsedTimer wait;
    wait.start();
    // Waits until the simulator has seen a request, so stop() lands during the slow one.
    while (m_sim.requests().isEmpty() && wait.elapsed() < 10000)
        QThread::msleep(10);
    log->stop();
    EXPECT_FALSE(log->busy());
    // stop() lets the in-flight file finish: one is stored and the other three stay cached.
    EXPECT_EQ(m_sim.storedLogs().size(), 1);
    EXPECT_EQ(log->cachedFiles().size(), 3);
    EXPECT_EQ(log->filesLeft(), 3);
}

TEST_F(WebLoggerTest, WriteFailureIsToldUntilARecordIsWrittenAgain)
{
    // A file where the cache folder should be.
    QDir().mkpath(m_dir.path() + QStringLiteral("/_Cache"));
    QFile blocker(cache());
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const auto log = logger(service());
    EXPECT_FALSE(
        log->writeRecord(QStringLiteral("X"), 0, QDateTime::currentDateTime(), {}, {}, {}));
    EXPECT_TRUE(log->writeError().startsWith(u"Log record write failed: "))
        << qPrintable(log->writeError());
    EXPECT_TRUE(log->writeError().endsWith(u"[日志写入失败]"));
    ASSERT_TRUE(QFile::remove(cache()));
    // With the file removed, the next write succeeds and writeError() is cleared.
    EXPECT_TRUE(log->writeRecord(QStringLiteral("X"), 0, QDateTime::currentDateTime(), {}, {}, {}));
    EXPECT_EQ(log->writeError(), QString());
}

} // namespace
