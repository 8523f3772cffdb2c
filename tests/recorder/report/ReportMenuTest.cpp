/*
 * Tests the session report command of the main dialog. FakeRecorder supplies the model, info and
 * prompts, and the dialog gets a RecordingPageOpener so opened pages can be checked. The QAction
 * is found by its control id, triggered, and watched while the report is built in the background.
 */
#include "ConfigModel.h"
#include "FakeRecorder.h"
#include "OnlineIdentity.h"
#include "PromptScript.h"
#include "QuorvelDlg.h"
#include "RecordingInfo.h"
#include "RecordingPageOpener.h"
#include "RecordingPrompts.h"
#include "TakeFakes.h"
#include "TakeNames.h"
#include "TestHome.h"
#include "TestWave.h"
#include "RecorderControlIds.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QTest>

namespace Id = RecorderControlIds;

class ReportMenuTest : public TempFolderTest, protected FakeRecorder
{
protected:
    ReportMenuTest() : FakeRecorder(folder()) {}
    void SetUp() override
    {
        model.start();
        info.SCD = "S01";
        info.SES = "0123";
        // The session folder is derived the same way the recorder names takes, so addTake writes
        // where the report looks.
        session = TakeNames::of(model.config(), model.paths().programFolder(), info.SES, "A01")
                      .sessionFolder;
        ASSERT_TRUE(dlg.initialise());
        action = dlg.findChild<QAction*>(Id::kSessionReportCommand);
        ASSERT_NE(action, nullptr);
    }
    void addTake(const QString& sessionFolder)
    {
        std::vector<std::int16_t> s;
        TestWave::noise(s, 1.0, 100);
        TestWave::tone(s, 1.0, 440, 10000);
        ASSERT_TRUE(QDir().mkpath(sessionFolder + "/c0"));
        ASSERT_TRUE(TestWave::write(sessionFolder + "/c0/V10123A01.wav", TestWave::mono16(s)));
    }

    RecordingPageOpener opener;
    CQuorvelDlg dlg{services({.pages = &opener})};
    QString session;
    QAction* action = nullptr;
};

// The command is disabled until a finished session has takes, and stays on it after SES moves to
// an empty session. It is off while the page is built and on again once it opens.
TEST_F(ReportMenuTest, FinishedSessionReportIsBuiltAndOpened)
{
    EXPECT_FALSE(action->isEnabled()) << "no session has takes or has finished";
    EXPECT_EQ(action->text(), QStringLiteral("Session &Report/质检报告"));
    addTake(session);
    dlg.sessionFinished();
    // The operator moves on to a session without takes: the finished one stays the subject.
    info.SES = "0124";
    ASSERT_TRUE(action->isEnabled());

    action->trigger();
    EXPECT_FALSE(action->isEnabled()) << "off while the page is built";
    ASSERT_TRUE(QTest::qWaitFor([&] { return !opener.urls.isEmpty(); }, 60000));
    const QString page = session + "/report.html";
    EXPECT_EQ(opener.urls, QList<QUrl>{QUrl::fromLocalFile(page)});
    EXPECT_TRUE(QFile::exists(page));
    EXPECT_TRUE(prompts.texts().filter("质检报告").isEmpty())
        << prompts.texts().join('|').toStdString();
    EXPECT_TRUE(action->isEnabled());
}

// A folder blocking report.html makes the build fail: an error prompt about the report appears and
// nothing is opened.
TEST_F(ReportMenuTest, FailureIsToldNotOpened)
{
    addTake(session);
    dlg.sessionFinished();
    // A folder where the page goes: it cannot be written.
    ASSERT_TRUE(QDir().mkpath(session + "/report.html/x"));
    action->trigger();
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return !prompts.texts().filter("质检报告").isEmpty(); }, 60000));
    EXPECT_TRUE(opener.urls.isEmpty());
}
