/*
 * Tests ReportFlow, which builds a session's quality report in the background and writes
 * report.html in the session folder. It then asks an IPageOpener to open the page and reports
 * failures through the prompts. Takes are WAV files in c<channel> subfolders. The fixture runs a
 * build until it emits finished, then inspects the opener's URLs and the prompts shown. The last
 * test covers which session a report is about.
 */
#include "RecordConfig.h"
#include "RecordingPageOpener.h"
#include "RecordingPrompts.h"
#include "ReportFlow.h"
#include "TestHome.h"
#include "TestWave.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTest>

namespace {

// 3 s at 48 kHz: quiet noise, a tone, quiet noise.
QByteArray goodTake()
{
    std::vector<std::int16_t> s;
    TestWave::noise(s, 1.0, 100);
    TestWave::tone(s, 1.0, 440, 10000);
    TestWave::noise(s, 1.0, 100, 48000, 5);
    return TestWave::mono16(s);
}

} // namespace

class ReportFlowTest : public TempFolderTest
{
protected:
    QString session() const { return folder() + QStringLiteral("/SES0123"); }
    void addTake(int channel, const QString& name)
    {
        // Takes go into a c<channel> subfolder of the session.
        const QString dir = session() + QStringLiteral("/c") + QString::number(channel);
        ASSERT_TRUE(QDir().mkpath(dir));
        ASSERT_TRUE(TestWave::write(dir + QLatin1Char('/') + name, goodTake()));
    }
    // Runs a build of the session to its end; whether it said it opened the page.
    bool build()
    {
        // The spy is attached before start, so a build that finishes quickly is still caught.
        QSignalSpy finished(&flow, &ReportFlow::finished);
        EXPECT_TRUE(flow.start(session(), session() + QStringLiteral("/errorList.txt"), config));
        EXPECT_TRUE(flow.running());
        // A start while a build is running must be refused.
        EXPECT_FALSE(flow.start(session(), QString(), config)) << "a second build while one runs";
        // Waits up to 60 s; the first argument of finished tells whether the page was opened.
        EXPECT_TRUE(QTest::qWaitFor([&] { return !finished.isEmpty(); }, 60000));
        EXPECT_FALSE(flow.running());
        return !finished.isEmpty() && finished.first().first().toBool();
    }

    RecordConfig config;
    RecordingPrompts prompts;
    RecordingPageOpener opener;
    ReportFlow flow{prompts, opener};
};

// The two takes share a name but sit in channels 0 and 1. Only the page URL may be opened, no
// prompt may appear, and the last progress signal must report 2 done of 2.
TEST_F(ReportFlowTest, WritesTheSessionPageAndOpensExactlyIt)
{
    addTake(0, QStringLiteral("V10123A01.wav"));
    addTake(1, QStringLiteral("V10123A01.wav"));
    QSignalSpy progress(&flow, &ReportFlow::progressChanged);
    ASSERT_TRUE(build());

    const QString page = session() + QStringLiteral("/report.html");
    ASSERT_EQ(opener.urls, QList<QUrl>{QUrl::fromLocalFile(page)});
    EXPECT_TRUE(prompts.texts().isEmpty()) << prompts.texts().join('|').toStdString();
    QFile file(page);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll().contains("V10123A01.wav"));
    // Every take is counted on its way, ending at the total.
    ASSERT_FALSE(progress.isEmpty());
    EXPECT_EQ(progress.last().at(0).toInt(), 2);
    EXPECT_EQ(progress.last().at(1).toInt(), 2);
}

// Each case starts from an empty session folder. A folder named report.html makes writing fail,
// and opener.succeeds = false acts as a missing browser. Each failure shows exactly one error
// prompt containing its text.
TEST_F(ReportFlowTest, FailuresAreToldAndNothingIsOpened)
{
    struct Case
    {
        const char* name;
        bool withTake;
        bool pageBlocked; // a folder stands where the page goes
        bool opens;
        const char* told;
    };
    for (const Case c : {Case{"no takes", false, false, true, "[本次录制没有可报告的语音文件]"},
                         Case{"cannot write", true, true, true, "[质检报告无法写入]"},
                         Case{"no browser", true, false, false, "但无法在浏览器中打开]"}}) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(QDir(session()).removeRecursively());
        ASSERT_TRUE(QDir().mkpath(session()));
        if (c.withTake) {
            addTake(2, QStringLiteral("V10123A02.wav"));
        }
        if (c.pageBlocked) {
            ASSERT_TRUE(QDir().mkpath(session() + QStringLiteral("/report.html/x")));
        }
        opener.urls.clear();
        opener.succeeds = c.opens;
        prompts.clear();

        EXPECT_FALSE(build());
        ASSERT_EQ(prompts.shown().size(), 1);
        EXPECT_TRUE(prompts.shown().first().text.contains(QString::fromUtf8(c.told)))
            << prompts.shown().first().text.toStdString();
        EXPECT_EQ(prompts.shown().first().icon, IUserPrompts::Icon::Error);
        // The opener is asked only after the page was written, which happens only in the
        // no-browser case.
        EXPECT_EQ(opener.urls.size(), c.opens ? 0 : 1);
    }
}

// With no takes, subject is empty. After sessionFinished, the finished session is the subject for
// another folder or an empty one, until that other folder holds a take of its own.
TEST_F(ReportFlowTest, SubjectIsTheCurrentSessionWithTakesElseTheFinishedOne)
{
    const QString other = folder() + QStringLiteral("/SES0999");
    EXPECT_EQ(flow.subject(session()), QString());
    // Files the recorder does not count as takes make no report.
    addTake(0, QStringLiteral("V10123check.wav"));
    EXPECT_FALSE(ReportFlow::hasTakes(session()));
    EXPECT_EQ(flow.subject(session()), QString());

    flow.sessionFinished(session());
    EXPECT_EQ(flow.subject(other), session());
    EXPECT_EQ(flow.subject(QString()), session());

    ASSERT_TRUE(QDir().mkpath(other + QStringLiteral("/c3")));
    ASSERT_TRUE(TestWave::write(other + QStringLiteral("/c3/V10999B01.wav"), goodTake()));
    EXPECT_TRUE(ReportFlow::hasTakes(other));
    EXPECT_EQ(flow.subject(other), other);
}
