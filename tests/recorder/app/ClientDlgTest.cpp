/*
 * Tests CClientDlg through widgets found by object name: the cue colours and pause, the hidden
 * answer, splitter limits, monitor choice, captions and fonts, and the Return key. The fixture
 * builds the dialog on a RecordConfig it keeps, so the tests can change settings after
 * construction.
 */
#include "ClientDlg.h"
#include "RecordConfig.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextEdit>

#include <gtest/gtest.h>

class ClientDlgTest : public ::testing::Test
{
protected:
    QColor contentColour() const
    {
        return dlg.findChild<QTextEdit*>("ctl1048")->palette().color(QPalette::Base);
    }
    bool indicatorShown() const { return !dlg.findChild<QLabel*>("ctl1169")->isHidden(); }
    bool contentShown() const { return !dlg.findChild<QTextEdit*>("ctl1048")->isHidden(); }

    RecordConfig config;
    // config is declared first so it exists before the dialog is built from it; later changes to
    // it still reach the dialog.
    CClientDlg dlg{config, QStringLiteral("English")};
};

TEST_F(ClientDlgTest, CueColoursAndPause)
{
    dlg.setTexts("A01 00:00:00|00:00:00|(1/3)", "Read:", "Hello");
    EXPECT_EQ(contentColour(), QColor(Qt::white));
    dlg.setCue(true);
    // The cue turns both text boxes green, (100,255,100), and shows the indicator.
    EXPECT_EQ(contentColour(), QColor(100, 255, 100));
    EXPECT_EQ(dlg.findChild<QPlainTextEdit*>("ctl1102")->palette().color(QPalette::Base),
              QColor(100, 255, 100));
    EXPECT_TRUE(indicatorShown());

    dlg.pauseStart();
    EXPECT_FALSE(indicatorShown());
    dlg.setCue(true); // the recording tick keeps asking; the pause wins
    EXPECT_EQ(contentColour(), QColor(Qt::white));
    dlg.pauseEnd();
    // Ending a pause always leaves the cue on, even when the cue was off before the pause.
    EXPECT_TRUE(dlg.isCueOn());
    EXPECT_EQ(contentColour(), QColor(100, 255, 100));

    dlg.setCue(false);
    dlg.pauseStart();
    dlg.pauseEnd(); // a pause without a take also ends with the cue on
    EXPECT_TRUE(indicatorShown());
}

TEST_F(ClientDlgTest, HiddenAnswerAppearsWithTheCue)
{
    // A hidden answer stays hidden until the cue shows it, and is visible again after clearing the
    // flag and resetting the texts.
    config.hideAnswer = true;
    dlg.setTexts("s", "p", "c");
    EXPECT_FALSE(contentShown());
    dlg.setCue(true);
    EXPECT_TRUE(contentShown());
    config.hideAnswer = false;
    dlg.setCue(false);
    dlg.setTexts("s", "p", "c");
    EXPECT_TRUE(contentShown());
}

TEST_F(ClientDlgTest, SplitterStaysAwayFromTheEdges)
{
    dlg.resize(600, 500);
    struct Case
    {
        int requested;
        int expected;
    };
    // At a height of 500, a request of 0 is raised to 100, 499 is lowered to 380, and 250 stays as
    // it is.
    for (const Case c : {Case{0, 100}, Case{250, 250}, Case{499, 380}}) {
        SCOPED_TRACE(c.requested);
        dlg.moveSplitter(c.requested);
        EXPECT_EQ(dlg.splitterTop(), c.expected);
    }
    dlg.show();
    QWidget* bar = dlg.findChild<QWidget*>("ctl1247");
    // While the splitter bar is held, the content box is disabled; releasing the bar enables it
    // again.
    QTest::mousePress(bar, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_FALSE(dlg.findChild<QTextEdit*>("ctl1048")->isEnabled());
    QTest::mouseRelease(bar, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_TRUE(dlg.findChild<QTextEdit*>("ctl1048")->isEnabled());
    EXPECT_GE(dlg.width(), CClientDlg::kMinWidth);
}

TEST(ClientDlgMonitor, BestMonitorPrefersLargerSecondaryScreens)
{
    struct Case
    {
        const char* what;
        QList<QRect> areas;
        int primary;
        int best;
    };
    // In the fourth case index 2, the larger of the two secondary screens, wins over index 0. The
    // primary at index 1 is larger than both. An empty list gives -1.
    const Case cases[] = {
        {"one monitor", {QRect(0, 0, 1920, 1080)}, 0, 0},
        {"larger second", {QRect(0, 0, 1280, 1024), QRect(1280, 0, 1920, 1080)}, 0, 1},
        {"smaller second", {QRect(0, 0, 1920, 1080), QRect(1920, 0, 1024, 768)}, 0, 0},
        {"larger primary later",
         {QRect(0, 0, 1024, 768), QRect(0, 0, 2560, 1440), QRect(0, 0, 1280, 1024)},
         1,
         2},
        {"none", {}, -1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(CClientDlg::bestMonitor(c.areas, c.primary), c.best);
    }
}

TEST(ClientDlgCaptions, FontButtonSpeaksTheLanguageAndTextsAreLarge)
{
    RecordConfig config;
    for (auto [language, caption] : {std::pair{"English", "Font"}, std::pair{"中文", "字体"}}) {
        SCOPED_TRACE(caption);
        CClientDlg dlg(config, QString::fromUtf8(language));
        EXPECT_EQ(dlg.findChild<QPushButton*>("ctl1103")->text(), QString::fromUtf8(caption));
        EXPECT_GE(dlg.textFont().pointSizeF(), CClientDlg::kMinTextPoints);
        // The text boxes get at least 24 points while the font button keeps the application font.
        EXPECT_GE(dlg.findChild<QTextEdit*>("ctl1048")->font().pointSizeF(), 24);
        EXPECT_GE(dlg.findChild<QPlainTextEdit*>("ctl1102")->font().pointSizeF(), 24);
        // The frame around the texts keeps the normal size.
        EXPECT_EQ(dlg.findChild<QPushButton*>("ctl1103")->font().pointSizeF(),
                  QApplication::font().pointSizeF());
    }
}

TEST_F(ClientDlgTest, EnterDoesNotOpenTheFontDialog)
{
    dlg.show();
    dlg.setTexts("s", "p", "c");
    bool opened = false;
    // The zero timer fires inside a modal dialog's event loop, records the dialog and rejects it;
    // without this the test would block in the dialog.
    const auto watch = [&opened] {
        QTimer::singleShot(0, [&opened] {
            if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
                opened = true;
                dialog->reject();
            }
        });
    };
    for (QWidget* target : {static_cast<QWidget*>(&dlg), dlg.findChild<QWidget*>("ctl1102")}) {
        watch();
        QTest::keyClick(target, Qt::Key_Return);
        // Lets a pending timer fire here even when no dialog opened, so it cannot trigger during a
        // later round.
        QTest::qWait(20);
        EXPECT_FALSE(opened);
    }
    // The button itself still opens it.
    watch();
    // click() runs the font dialog to completion, so opened is already set when it returns.
    dlg.findChild<QPushButton*>("ctl1103")->click();
    EXPECT_TRUE(opened);
}
