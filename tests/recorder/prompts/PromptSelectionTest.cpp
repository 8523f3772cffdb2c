/*
 * Tests PromptSelection, which lists the prmt*.txt files of a prompt folder, filters them, and
 * turns a confirmed file into a session id and a speaker code. It also covers choosing the folder
 * from the project and user or by browsing, and the CPromptDlg dialog built on it. The fixture
 * creates five files in config.scriptPath, of which only three fit the pattern. Messages and
 * folder answers go through RecordingPrompts.
 */
#include "PromptDlg.h"
#include "PromptSelection.h"
#include "RecordConfig.h"
#include "RecordingPrompts.h"
#include "TestHome.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>

class PromptSelectionTest : public TempFolderTest
{
protected:
    void SetUp() override
    {
        config.scriptPath = folder() + "/corpus";
        QDir().mkpath(config.scriptPath);
        // other01.txt lacks the prmt prefix and prmt01.doc has the wrong extension, so only the
        // first three names should be listed.
        for (const char* name :
             {"prmt0012A.txt", "prmt0101B.txt", "prmtX.txt", "other01.txt", "prmt01.doc"})
            touch(config.scriptPath + '/' + name);
    }
    // Creates an empty file. Its ASSERT leaves only this helper, not the calling test.
    static void touch(const QString& path)
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    // Reduces each listed path to its last component so that expectations don't depend on the
    // temporary folder.
    QStringList names(const PromptSelection& s)
    {
        QStringList out;
        for (const QString& f : s.files())
            out.append(f.section('/', -1));
        return out;
    }

    RecordConfig config;
    RecordingPrompts prompts;
};

TEST_F(PromptSelectionTest, ListsFiltersAndDerivesTheSession)
{
    PromptSelection s(config, prompts, folder());
    EXPECT_EQ(names(s), (QStringList{"prmt0012A.txt", "prmt0101B.txt", "prmtX.txt"}));
    // "01" occurs in 0012A and in 0101B, but not in X.
    s.setFilter("01");
    EXPECT_EQ(names(s), (QStringList{"prmt0012A.txt", "prmt0101B.txt"}));

    const auto choice = s.confirm(0);
    ASSERT_TRUE(choice);
    // The session id is the name between prmt and .txt, and the speaker code is its leading
    // digits. For prmt0012A.txt that gives "0012A" and "0012"; prmtX.txt has no digits, so its
    // speaker code is empty.
    EXPECT_EQ(choice->sessionId, "0012A");
    EXPECT_EQ(choice->speakerCode, "0012");
    const auto x = PromptSelection::choiceOf(config.scriptPath + "/prmtX.txt");
    EXPECT_EQ(x.sessionId, "X");
    EXPECT_EQ(x.speakerCode, "");

    // Index -1 counts as no selection, and a file deleted after listing counts as not found. Each
    // case adds its own message, in that order.
    EXPECT_FALSE(s.confirm(-1));
    QFile::remove(s.files()[1]);
    EXPECT_FALSE(s.confirm(1));
    EXPECT_EQ(prompts.texts(), (QStringList{"No prompt file is selected!\r\n[请选择录音文本]",
                                            "Can not find prompt file.\r\n[未找到录音文件]"}));
}

TEST_F(PromptSelectionTest, FolderFollowsProjectUserAndBrowse)
{
    config.project_no = "P1";
    // With a project and a user, the folder becomes scriptPath/P1/U7. That folder does not exist
    // here, so nothing is listed.
    PromptSelection user(config, prompts, folder(), "U7");
    EXPECT_EQ(user.folder(), config.scriptPath + "/P1/U7");
    EXPECT_TRUE(user.files().isEmpty());

    QDir().mkpath(folder() + "/empty");
    // scriptInput queues the answer for the next folder prompt. The prompt is opened at the
    // program folder, and an empty folder lists nothing.
    prompts.scriptInput(folder() + "/empty");
    user.browse();
    EXPECT_EQ(prompts.shown().last().title, folder()); // started at the program folder
    EXPECT_TRUE(user.files().isEmpty());
    // A canceled prompt (nullopt) keeps the folder that was chosen last.
    prompts.scriptInput(std::nullopt);
    user.browse();
    EXPECT_EQ(user.folder(), folder() + "/empty");
}

TEST_F(PromptSelectionTest, DialogReturnsTheChosenFile)
{
    PromptSelection s(config, prompts, folder());
    CPromptDlg dlg(s, "English");
    EXPECT_EQ(dlg.windowTitle(), "Direct Prompt Select");
    // Filtering on "X" leaves only prmtX.txt in the list.
    dlg.findChild<QLineEdit*>("ctl1248")->setText("X");
    auto* list = dlg.findChild<QListWidget*>("ctl1220");
    ASSERT_EQ(list->count(), 1);
    // Accepting without a current row gives no choice.
    dlg.accept();
    EXPECT_FALSE(dlg.choice()); // nothing selected yet
    list->setCurrentRow(0);
    dlg.accept();
    ASSERT_TRUE(dlg.choice());
    EXPECT_EQ(dlg.choice()->sessionId, "X");
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
}

TEST_F(PromptSelectionTest, NamesMatchInAnyCase)
{
    // Two names that differ only in case are added and must be listed. The .bak name must not be
    // listed, because .txt has to end the name.
    for (const char* name : {"prmt0200C.TXT", "PRMT0300D.Txt", "prmt0400E.txt.bak"})
        touch(config.scriptPath + '/' + name);
    PromptSelection s(config, prompts, folder());
    const QStringList listed = names(s);
    EXPECT_TRUE(listed.contains("prmt0200C.TXT")) << listed.join(' ').toStdString();
    EXPECT_TRUE(listed.contains("PRMT0300D.Txt")) << listed.join(' ').toStdString();
    EXPECT_FALSE(listed.contains("prmt0400E.txt.bak"));
    // The three original matches plus the two new ones.
    EXPECT_EQ(listed.size(), 5);
    EXPECT_EQ(PromptSelection::choiceOf(config.scriptPath + "/PRMT0300D.Txt").sessionId, "0300D");
}
