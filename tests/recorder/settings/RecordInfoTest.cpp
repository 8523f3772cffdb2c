/*
 * Checks the recorder's recording-information editor and its CRecordConfDlg against a temporary
 * configuration folder whose list files are written in SetUp. Each test builds a RecordInfoEditor
 * over the shared model, info and prompts, with the list of rates the driver offers. Some tests
 * then wrap the editor in the dialog. Fields are changed either through editor calls (opening,
 * chooseSpeaker, chooseSession, confirm) or by finding dialog controls by object name and typing
 * into them. RecordingPrompts records what the code would ask or tell the user, and replays inputs
 * scripted before each action. Results are read from the editor's form, the shared RecordingInfo,
 * the model's config and the line files saved to the folder.
 */
#include "ConfigModel.h"
#include "LineFile.h"
#include "RecordConfDlg.h"
#include "RecordInfoEditor.h"
#include "RecordingInfo.h"
#include "RecordingPrompts.h"
#include "SampleRateLock.h"
#include "TestHome.h"
#include "ValueCipher.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

// A configuration folder with two listed speakers, a third speaker who only has a session, and a
// few value lists (CEQ3.txt missing).
class RecordInfoTest : public TempFolderTest
{
protected:
    // start() runs first because conf() takes the folder from the model's paths. load() runs last,
    // after every list file exists, so that the editors built in the tests see all of them.
    void SetUp() override
    {
        model.start();
        QDir().mkpath(conf());
        write("speaker_dist.txt", {"S01;F;20;30;25", "S02;M;40;50;45"});
        // The first S01 line carries a scene code and eight values in the order b;a;h;f;c;e;d;g,
        // plus a last field. OpeningListsAndFillRules expects them back as the CEQ values a to h,
        // not in file order. S09 has a session but no speaker line.
        write("session_dist.txt",
              {"S01;0001;SC1;b;a;h;f;c;e;d;g;B1", "S01;0002;SC2", "S09;0009;SC9"});
        write("GENDER.txt", {"F", "M"});
        // Only North and South are expected in the REG list, so the entry after the blank line
        // never reaches it.
        write("REGZH.txt", {"North", "South", "", "Ignored"});
        write("SNB.txt", {"2, signed", "1, unsigned"});
        // CEQ3.txt is skipped, so the third value list stays empty. Every other file starts with
        // qN, which is the entry the opening form preselects.
        for (int i = 1; i <= 8; ++i)
            if (i != 3)
                write(QStringLiteral("CEQ%1.txt").arg(i), {QStringLiteral("q%1").arg(i), "x"});
        model.load();
    }
    QString conf() const { return model.paths().configFolder(); }
    void write(const QString& name, const QStringList& lines)
    {
        ASSERT_TRUE(LineFile::write(conf() + '/' + name, lines));
    }
    // A miss is recorded with the id through EXPECT_NE rather than ASSERT, because an ASSERT
    // cannot be used in a function that returns a value. The caller then receives the null.
    template <typename T> static T* control(QWidget& dlg, const QString& id)
    {
        auto* widget = dlg.findChild<T*>(id);
        EXPECT_NE(widget, nullptr) << id.toStdString();
        return widget;
    }
    static QStringList items(QComboBox* box)
    {
        QStringList out;
        for (int i = 0; i < box->count(); ++i)
            out.append(box->itemText(i));
        return out;
    }

    // The model is built over the test's temporary folder. rates plays the driver's supported
    // sample rates for each editor that is given it.
    ConfigModel model{ConfigVariant::Recorder, Deployment{}, folder()};
    RecordingInfo info;
    RecordingPrompts prompts;
    const QList<int> rates{16000, 48000};
};

TEST_F(RecordInfoTest, OpeningListsAndFillRules)
{
    // 44100 is not among the driver rates, yet opening() below still reports it as the form's
    // sample rate.
    model.config().sampleRate = 44100;
    RecordInfoEditor editor(model, info, prompts, rates);
    const RecordInfoLists& lists = editor.lists();
    EXPECT_EQ(lists.speakerIds, (QStringList{"S01", "S02"})); // S09 has no speaker line
    EXPECT_EQ(lists.REG, (QStringList{"North", "South"}));
    EXPECT_EQ(lists.sampleRates, (QStringList{"16000", "48000"}));
    // Index 2 is the list that would come from the missing CEQ3.txt.
    EXPECT_TRUE(lists.CEQ[2].isEmpty());
    RecordInfoForm form = editor.opening();
    EXPECT_EQ(form.CEQ[0], "q1"); // first entry preselected
    EXPECT_EQ(form.CEQ[2], "");
    EXPECT_EQ(form.sampleRate, "44100");
    EXPECT_EQ(form.comment, "");

    // Each case sets SCD and checks what chooseSpeaker fills. S09 has sessions but no speaker
    // line, so sex, age and range stay empty. S02 has a speaker line but no sessions. An unknown
    // id clears every field.
    struct SpeakerCase
    {
        const char* id;
        QStringList sessions;
        const char* sex;
        const char* age;
        const char* range;
    };
    // For S01, the line "S01;F;20;30;25" gives sex F, range "20-30" from the third and fourth
    // fields, and age 25 from the fifth.
    const SpeakerCase speakers[] = {{"S01", {"0001", "0002"}, "F", "25", "20-30"},
                                    {"S09", {"0009"}, "", "", ""},
                                    {"S02", {}, "M", "45", "40-50"},
                                    {"nobody", {}, "", "", ""}};
    for (const SpeakerCase& c : speakers) {
        SCOPED_TRACE(c.id);
        form.SCD = c.id;
        editor.chooseSpeaker(form);
        EXPECT_EQ(form.sessions, c.sessions);
        EXPECT_EQ(form.SEX, c.sex);
        EXPECT_EQ(form.AGE, c.age);
        EXPECT_EQ(form.ageRange, c.range);
    }

    // A known session fills the scene code, builds the prompt path as scriptPath + "/prmt" +
    // session + ".txt", and takes the eight CEQ values from the session line.
    form.SES = "0001";
    editor.chooseSession(form);
    EXPECT_EQ(form.SCC, "SC1");
    EXPECT_EQ(form.promptFile, model.config().scriptPath + "/prmt0001.txt");
    EXPECT_EQ(form.CEQ, (std::array<QString, 8>{"a", "b", "c", "d", "e", "f", "g", "h"}));
    // An unknown session clears the scene code, the prompt file and all eight CEQ values, rather
    // than leaving those of 0001 in place.
    form.SES = "0003";
    editor.chooseSession(form);
    EXPECT_EQ(form.SCC, "");
    EXPECT_EQ(form.promptFile, "");
    EXPECT_EQ(form.CEQ, (std::array<QString, 8>{}));
}

TEST_F(RecordInfoTest, RegAndAccFollowTheLanguageCode)
{
    write("REGEN.txt", {"Kent"});
    write("ACCEN.txt", {"Estuary"});
    // The REG and ACC lists are read from files named after the language code. With EN, REGEN.txt
    // and ACCEN.txt replace the ZH list written in SetUp.
    model.config().lanCode = "EN";
    RecordInfoEditor editor(model, info, prompts, rates);
    EXPECT_EQ(editor.lists().REG, QStringList{"Kent"});
    EXPECT_EQ(editor.lists().ACC, QStringList{"Estuary"});
}

TEST_F(RecordInfoTest, DialogDrivesSpeakerAndSessionChoices)
{
    // info is preset, so the dialog opens on S01 and session 0001, with a scene code that differs
    // from the one in the session file.
    info.SCD = "S01";
    info.SES = "0001";
    info.SCC = "old";
    RecordInfoEditor editor(model, info, prompts, rates);
    CRecordConfDlg dlg(editor, "English");
    // The dialog has three pages.
    ASSERT_EQ(dlg.pages()->count(), 3);
    EXPECT_EQ(dlg.pages()->tabText(1), "Recoding conditions");
    auto* speaker = control<QComboBox>(dlg, "ctl1107");
    auto* session = control<QComboBox>(dlg, "ctl1108");
    EXPECT_EQ(items(speaker), (QStringList{"S01", "S02"}));
    EXPECT_EQ(items(session), (QStringList{"0001", "0002"}));
    EXPECT_EQ(control<QComboBox>(dlg, "ctl1135")->currentText(), "old"); // shown, not refilled
    EXPECT_EQ(control<QComboBox>(dlg, "CEQ1")->currentText(), "q1");

    // keyClicks appends to the text already shown.
    speaker->setFocus();
    QTest::keyClicks(speaker, "9"); // "S019" is nobody
    EXPECT_TRUE(items(session).isEmpty());
    // setEditText triggers the same refill without any key event. S09 gets its single session, and
    // the two checked fields come back empty because S09 has no speaker line.
    speaker->setEditText("S09");
    EXPECT_EQ(items(session), QStringList{"0009"});
    EXPECT_EQ(control<QComboBox>(dlg, "ctl1111")->currentText(), "");
    EXPECT_EQ(control<QLineEdit>(dlg, "ctl1113")->text(), "");

    // Selecting by index also fires the session refill. Session 0009 gives scene code SC9 and the
    // prompt path scriptPath/prmt0009.txt.
    session->setCurrentIndex(0);
    EXPECT_EQ(control<QComboBox>(dlg, "ctl1135")->currentText(), "SC9");
    EXPECT_EQ(control<QLineEdit>(dlg, "ctl1130")->text(),
              model.config().scriptPath + "/prmt0009.txt");
    // A typed session that is not in the list clears the scene code, the prompt path and all eight
    // CEQ boxes.
    session->setEditText("0404");
    EXPECT_EQ(control<QComboBox>(dlg, "ctl1135")->currentText(), "");
    EXPECT_EQ(control<QLineEdit>(dlg, "ctl1130")->text(), "");
    for (int i = 1; i <= 8; ++i)
        EXPECT_EQ(control<QComboBox>(dlg, QStringLiteral("CEQ%1").arg(i))->currentText(), "");
}

TEST_F(RecordInfoTest, PresetSpeakerIsFixedAndEmptySpeakerListOpens)
{
    // The extra argument presets the speaker. The combo shows S09 disabled, and S09's sessions are
    // already loaded.
    RecordInfoEditor preset(model, info, prompts, rates, "S09");
    CRecordConfDlg fixed(preset, "English");
    EXPECT_FALSE(control<QComboBox>(fixed, "ctl1107")->isEnabled());
    EXPECT_EQ(control<QComboBox>(fixed, "ctl1107")->currentText(), "S09");
    EXPECT_EQ(items(control<QComboBox>(fixed, "ctl1108")), QStringList{"0009"});

    // With speaker_dist.txt removed and the model reloaded, there are no speakers. The dialog
    // still opens with an empty, enabled speaker combo.
    QFile::remove(conf() + "/speaker_dist.txt");
    model.load();
    // No driver rates and the Chinese language name are used here. The window title follows the
    // language, and opening shows no message at all.
    RecordInfoEditor editor(model, info, prompts, {});
    CRecordConfDlg dlg(editor, "中文");
    auto* speaker = control<QComboBox>(dlg, "ctl1107");
    EXPECT_EQ(speaker->count(), 0);
    EXPECT_TRUE(speaker->isEnabled());
    EXPECT_EQ(dlg.windowTitle(), "文本");
    EXPECT_TRUE(prompts.texts().isEmpty());
}

TEST_F(RecordInfoTest, LockAsksForPasswordsAndKeepsTheFormat)
{
    struct LockCase
    {
        bool tick;
        std::optional<QString> password;
        bool lockedAfter;
    };
    // Starting unlocked: tick with "pw", untick wrong, untick cancelled, untick right,
    // tick cancelled, tick with an empty password.
    const LockCase cases[] = {{true, "pw", true},   {false, "nope", true}, {false, {}, true},
                              {false, "pw", false}, {true, {}, false},     {true, "", false}};
    // lockPassword carries over from case to case. Its emptiness is the lock state that toggle
    // reads and changes.
    QString lockPassword;
    for (const LockCase& c : cases) {
        // Queues the answer the next password prompt returns. nullopt plays a cancelled prompt.
        prompts.scriptInput(c.password);
        // toggle returns the new lock state. Ticking with "pw" locks. Unticking locks again unless
        // the same "pw" is typed. A cancelled or empty entry leaves the state as it was.
        EXPECT_EQ(SampleRateLock::toggle(c.tick, lockPassword, prompts), c.lockedAfter);
        EXPECT_EQ(lockPassword.isEmpty(), !c.lockedAfter);
    }
    // The first prompt, asked when locking, reads "for unlock". The second, asked when unlocking,
    // reads "to unlock".
    EXPECT_EQ(prompts.shown().first().text, "Input the password for unlock");
    EXPECT_EQ(prompts.shown().first().title, "password");
    EXPECT_EQ(prompts.shown()[1].text, "Input the password to unlock");
    for (const RecordingPrompts::Shown& asked : prompts.shown())
        EXPECT_TRUE(asked.masked) << asked.text.toStdString(); // typed unseen

    model.config().sampleRate = 16000;
    RecordInfoEditor editor(model, info, prompts, rates);
    CRecordConfDlg dlg(editor, "English");
    auto* lock = control<QCheckBox>(dlg, "ctl1189");
    prompts.scriptInput("secret");
    // Clicking the box asks for the password, and the config keeps only its digest, not the typed
    // text.
    QTest::mouseClick(lock, Qt::LeftButton);
    EXPECT_TRUE(lock->isChecked());
    EXPECT_EQ(model.config().lockPassword, ValueCipher::lockDigest("secret"));
    // Once locked, the rate box and the listed format controls are disabled.
    for (const char* id : {"ctl1143", "ctl1144", "ctl1145", "ctl1146", "ctl1147", "ctl1171"})
        EXPECT_FALSE(control<QWidget>(dlg, id)->isEnabled()) << id;
    // Disabled controls can still be changed from code. After accept, none of these changes reach
    // the config: SNB keeps the first list entry, the rate stays 16000 and NCH stays "0".
    control<QComboBox>(dlg, "ctl1145")->setCurrentIndex(1);
    control<QComboBox>(dlg, "ctl1143")->setEditText("48000");
    control<QLineEdit>(dlg, "ctl1171")->setText("4");
    dlg.accept();
    EXPECT_EQ(model.config().SNB, "2, signed");
    EXPECT_EQ(model.config().sampleRate, 16000);
    EXPECT_EQ(model.config().NCH, "0");

    // A fresh editor reads the lock from the stored digest, so the box opens ticked and the format
    // controls disabled.
    RecordInfoEditor reopened(model, info, prompts, rates);
    CRecordConfDlg again(reopened, "English");
    EXPECT_TRUE(control<QCheckBox>(again, "ctl1189")->isChecked());
    EXPECT_FALSE(control<QWidget>(again, "ctl1145")->isEnabled());
}

TEST_F(RecordInfoTest, ConfirmStoresAndSaves)
{
    model.config().sampleRate = 44100;
    RecordInfoEditor editor(model, info, prompts, {}); // no driver: the rate box lists nothing
    CRecordConfDlg dlg(editor, "English");
    control<QComboBox>(dlg, "ctl1107")->setEditText("S01");
    control<QComboBox>(dlg, "ctl1108")->setEditText("0001");
    control<QLineEdit>(dlg, "ctl1133")->setText("Garage 2");
    control<QComboBox>(dlg, "ctl1109")->setCurrentIndex(1);
    control<QComboBox>(dlg, "ctl1145")->setCurrentIndex(1);
    control<QLineEdit>(dlg, "comment")->setText("rainy");
    control<QLineEdit>(dlg, "ctl1114")->setText("LHD-1");
    control<QLineEdit>(dlg, "ctl1116")->setText("P77");
    // The input is scripted before clicking ctl1250, so the folder chooser it opens returns
    // folder()/reader.
    prompts.scriptInput(folder() + "/reader");
    QTest::mouseClick(control<QPushButton>(dlg, "ctl1250"), Qt::LeftButton);
    EXPECT_EQ(prompts.texts(),
              QStringList{"Select the folder that contains _pronounce.txt and wav files."});
    dlg.accept();

    EXPECT_EQ(info.SCD, "S01");
    EXPECT_EQ(info.SES, "0001");
    // Only the speaker and session were typed. Sex and range come from S01's speaker line, and the
    // scene code and CEQ values come from its first session.
    EXPECT_EQ(info.SEX, "F");
    EXPECT_EQ(info.ageRange, "20-30");
    EXPECT_EQ(info.SCC, "SC1");
    EXPECT_EQ(info.CEQ[0], "a");
    EXPECT_EQ(info.promptFile, model.config().scriptPath + "/prmt0001.txt");
    EXPECT_EQ(info.comment, "rainy");
    EXPECT_EQ(model.config().recordPlace, "Garage 2");
    EXPECT_EQ(model.config().pronoucerPath, folder() + "/reader");

    // conf.txt is checked by line index. The place appears at both 9 and 14, the REG entry chosen
    // by index 1 at 11, and the SNB entry chosen by index 1 at 29.
    const auto lines = LineFile::read(conf() + "/conf.txt");
    ASSERT_TRUE(lines);
    ASSERT_EQ(lines->size(), 53);
    EXPECT_EQ(lines->at(7), "44100"); // an empty rate box keeps the rate
    EXPECT_EQ(lines->at(9), "Garage 2");
    EXPECT_EQ(lines->at(11), "South");
    EXPECT_EQ(lines->at(14), "Garage 2");
    EXPECT_EQ(lines->at(27), "LHD-1");
    EXPECT_EQ(lines->at(29), "1, unsigned");
    // The project number and the reader folder each go to a separate one-line file.
    EXPECT_EQ(LineFile::read(conf() + "/online.txt")->value(0), "P77");
    EXPECT_EQ(LineFile::read(conf() + "/leading_reader.txt")->value(0), folder() + "/reader");
}

TEST_F(RecordInfoTest, OnlySupportedRatesAndWholePortsAndChannelCountsAreTaken)
{
    model.config().sampleRate = 16000;
    model.config().NCH = "2";
    RecordInfoEditor editor(model, info, prompts, rates);
    CRecordConfDlg dlg(editor, "English");
    // The dialog is shown so that focusWidget can report where a refused accept moves the focus.
    dlg.show();
    auto* rate = control<QComboBox>(dlg, "ctl1143");
    // With driver rates present, the rate box is a fixed, non-editable list of exactly those
    // rates.
    EXPECT_FALSE(rate->isEditable());
    EXPECT_EQ(items(rate), (QStringList{"16000", "48000"}));

    // A rate the driver does not offer never reaches the configuration.
    RecordInfoForm form = editor.opening();
    form.sampleRate = "12345";
    EXPECT_FALSE(editor.confirm(form));
    EXPECT_EQ(model.config().sampleRate, 16000);
    // confirm returns false for both rates. The unlisted 12345 is dropped without any refusal,
    // while the listed 48000 is stored.
    form.sampleRate = "48000";
    EXPECT_FALSE(editor.confirm(form));
    EXPECT_EQ(model.config().sampleRate, 48000);

    struct Case
    {
        const char* control;
        const char* text;
        const char* message;
    };
    const char* port = "Please enter an integer between 1 and 65535.";
    const char* channels = "Please enter an integer between 1 and 4.";
    const QString nchBefore = model.config().NCH;
    // Trailing letters, zero, one past the bound, a fraction and an empty field are each refused:
    // ports must lie in 1 to 65535, and channel counts in 1 to 4.
    for (const Case c : {Case{"ctl1121", "notaport", port}, Case{"ctl1128", "80abc", port},
                         Case{"ctl1121", "0", port}, Case{"ctl1128", "65536", port},
                         Case{"ctl1171", "12abc", channels}, Case{"ctl1171", "0", channels},
                         Case{"ctl1171", "5", channels}, Case{"ctl1171", "2.5", channels},
                         Case{"ctl1171", "", channels}}) {
        SCOPED_TRACE(std::string(c.control) + " " + c.text);
        prompts.clear();
        auto* field = control<QLineEdit>(dlg, c.control);
        const QString before = field->text();
        field->setText(c.text);
        // project_no is changed in every round as a marker. It would read P9 if a refused accept
        // had stored anything.
        control<QLineEdit>(dlg, "ctl1116")->setText("P9");
        dlg.accept();
        EXPECT_NE(dlg.result(), QDialog::Accepted);
        EXPECT_EQ(prompts.texts(), QStringList{c.message});
        EXPECT_EQ(dlg.focusWidget(), field);
        EXPECT_NE(model.config().project_no, "P9");
        EXPECT_EQ(model.config().NCH, nchBefore);
        // Restoring the field keeps each following case refused only by its own control.
        field->setText(before);
    }
    // Spaces around the numbers are trimmed. 8080 and 3 are taken, and the count is written at
    // index 32 of conf.txt.
    control<QLineEdit>(dlg, "ctl1121")->setText(" 8080 ");
    control<QLineEdit>(dlg, "ctl1171")->setText(" 3 ");
    dlg.accept();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(model.config().logPort, 8080);
    EXPECT_EQ(model.config().NCH, "3");
    EXPECT_EQ(LineFile::read(conf() + "/conf.txt")->value(32), "3");
}

TEST_F(RecordInfoTest, FailedSaveIsToldWithTheFileAndKeepsTheDialogOpen)
{
    // A directory named conf.txt makes the save fail.
    ASSERT_TRUE(QDir().mkpath(conf() + "/conf.txt"));
    RecordInfoEditor editor(model, info, prompts, rates);
    CRecordConfDlg dlg(editor, "English");
    dlg.show();
    QWidget* page = dlg.pages()->currentWidget();
    dlg.accept();
    EXPECT_NE(dlg.result(), QDialog::Accepted);
    // The dialog stays open on the same page. The single message names the file, then a reason,
    // and ends with a fixed bracketed tag.
    EXPECT_EQ(dlg.pages()->currentWidget(), page);
    ASSERT_EQ(prompts.texts().size(), 1);
    EXPECT_TRUE(
        prompts.texts()[0].startsWith("The setting cannot be saved: " + conf() + "/conf.txt: "));
    EXPECT_TRUE(prompts.texts()[0].endsWith("[设置保存失败]"));
}

TEST_F(RecordInfoTest, ConfiguredRateTheDriverLacksIsShownAndKept)
{
    model.config().sampleRate = 44100;
    RecordInfoEditor editor(model, info, prompts, rates);
    CRecordConfDlg dlg(editor, "English");
    auto* rate = control<QComboBox>(dlg, "ctl1143");
    // 44100 is not a driver rate, so no entry is selected and the configured value shows only as
    // placeholder text.
    EXPECT_EQ(rate->currentIndex(), -1);
    EXPECT_EQ(rate->placeholderText(), "44100");
    control<QComboBox>(dlg, "ctl1107")->setEditText("S02"); // refills the dialog
    EXPECT_EQ(rate->placeholderText(), "44100");
    // Accept keeps 44100 even though the box has no selection.
    dlg.accept();
    EXPECT_EQ(model.config().sampleRate, 44100);
}
