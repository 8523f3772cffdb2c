/*
 * Tests the six-page settings dialog and the SettingsForm behind it, over a temporary program
 * folder whose configuration folder is testSetting. The form joins the config model with two
 * helpers. A FakeDriver supplies sample rates and driver names. RecordingPrompts records every
 * message and returns scripted inputs and answers. Tests either drive CSettingDlg controls by page
 * and object name and then accept, or call form.load, checkRanges and confirm directly on a
 * SettingsRecord. Results are checked in the model's config, in the line files written, and by
 * reloading a fresh ConfigModel over the same program folder.
 */
#include "ConfigModel.h"
#include "FakeDriver.h"
#include "LineFile.h"
#include "RecordingPrompts.h"
#include "SettingDlg.h"
#include "SettingsForm.h"
#include "TestHome.h"
#include "ValueCipher.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>

#include <cmath>
#include <functional>

class SettingsTest : public TempFolderTest
{
protected:
    void SetUp() override
    {
        // testSetting is made before start(). The tests then expect it as the model's
        // configuration folder.
        QDir().mkpath(folder() + "/testSetting");
        model.start();
        // 48000 is the rate that the lock and no-driver tests expect to stay unchanged.
        model.config().sampleRate = 48000;
    }
    // A control of one page: ids repeat across pages.
    template <typename T> T* control(CSettingDlg& dlg, const char* page, const char* id)
    {
        // Returns null when either the page or the control is missing. Some tests rely on that
        // null to prove a control is absent.
        QWidget* p = dlg.findChild<QWidget*>(page);
        return p ? p->findChild<T*>(id) : nullptr;
    }
    QLineEdit* edit(CSettingDlg& dlg, const char* page, const char* id)
    {
        return control<QLineEdit>(dlg, page, id);
    }
    static void click(QAbstractButton* button)
    {
        // ASSERT_TRUE in a void helper returns only from the helper; the calling test carries on.
        ASSERT_TRUE(button);
        button->click();
    }
    // A second configuration folder whose conf.txt holds values the pages do not show.
    QString otherFolder()
    {
        // The values are written by a separate seed model and saved into other. The test's own
        // model sees them only after switching to that folder.
        const QString other = folder() + "/other";
        QDir().mkpath(other);
        ConfigModel seed(ConfigVariant::Recorder, Deployment{}, folder() + "/seed");
        seed.start();
        seed.config().EXN = "fromOther";
        seed.config().carName = "OtherCar";
        seed.save(other);
        return other;
    }
    RecordConfig reloaded(const QString& configFolder)
    {
        // A fresh model on the same program folder must resolve to the expected configuration
        // folder. Its config then shows what was saved to disk, not what is held in memory.
        ConfigModel again(ConfigVariant::Recorder, Deployment{}, folder());
        again.start();
        EXPECT_EQ(again.paths().configFolder(), configFolder);
        return again.config();
    }

    ConfigModel model{ConfigVariant::Recorder, Deployment{}, folder()};
    FakeDriver driver;
    RecordingPrompts prompts;
    // form is declared last because it takes the model, driver and prompts declared above it, and
    // members are built in declaration order.
    SettingsForm form{model, driver, prompts};
};

TEST_F(SettingsTest, PagesShowTheConfigurationAndTheDriverRates)
{
    // The language combo lists the LAN.txt entries and preselects the first one.
    ASSERT_TRUE(LineFile::write(model.paths().inConfig("LAN.txt"), {"ZH", "EN"}));
    model.config().sampleRate = 44100;
    model.config().vadMaxLength = 1234568.5f; // a half at the last shown digit: C rounds to even
    CSettingDlg dlg(form, "English");
    EXPECT_EQ(edit(dlg, "CTpVadCheck", "ctl1211")->text(), "1234568");
    EXPECT_EQ(dlg.pages()->count(), 6);
    EXPECT_EQ(dlg.pages()->tabText(0), "System Setting");
    EXPECT_EQ(dlg.pages()->tabText(5), "VAD Check");
    EXPECT_EQ(edit(dlg, "CTpSystemSetting", "ctl1148")->text(), folder());
    EXPECT_EQ(edit(dlg, "CTpSystemSetting", "ctl1151")->text(), folder() + "/testSetting");
    auto* languages = control<QComboBox>(dlg, "CTpSystemSetting", "ctl1153");
    EXPECT_EQ(languages->count(), 2);
    EXPECT_EQ(languages->currentText(), "ZH");
    auto* rate = control<QComboBox>(dlg, "CTpSystemSetting", "ctl1143");
    // FakeDriver offers three rates, and the box lists exactly those. The configured 44100 is one
    // of them, so it is selected.
    EXPECT_EQ(rate->count(), 3);
    EXPECT_EQ(rate->currentText(), "44100");

    auto* info = control<QListWidget>(dlg, "CTpSampleRateInfo", "rateInfo");
    // Six probed rates, each marked OK only when the driver offers it. The three OK rows match the
    // three entries in the rate box.
    ASSERT_EQ(info->count(), 6);
    QStringList lines;
    for (int i = 0; i < info->count(); ++i)
        lines.append(info->item(i)->text());
    EXPECT_EQ(lines, (QStringList{"8000:Not Support!", "16000:OK!", "32000:Not Support!",
                                  "44100:OK!", "48000:OK!", "96000:Not Support!"}));

    // A second dialog on the same form takes its tab names from the language passed.
    CSettingDlg chinese(form, "中文");
    EXPECT_EQ(chinese.pages()->tabText(3), "FTP 信息");
}

TEST_F(SettingsTest, LockKeepsTheRateAndOnlyTheRightPasswordUnlocks)
{
    CSettingDlg dlg(form, "English");
    auto* lock = control<QCheckBox>(dlg, "CTpSystemSetting", "ctl1189");
    auto* rate = control<QComboBox>(dlg, "CTpSystemSetting", "ctl1143");

    prompts.scriptInput(std::nullopt); // cancelled: stays unlocked
    click(lock);
    EXPECT_FALSE(lock->isChecked());
    EXPECT_TRUE(rate->isEnabled());

    // Locking keeps only the digest of the password in the config.
    prompts.scriptInput("secret");
    click(lock);
    EXPECT_TRUE(lock->isChecked());
    EXPECT_FALSE(rate->isEnabled());
    EXPECT_EQ(model.config().lockPassword, ValueCipher::lockDigest("secret"));

    // A wrong password leaves the box ticked. The recorded prompts are the cancelled lock ask, the
    // successful lock ask, and this unlock ask.
    prompts.scriptInput("wrong");
    click(lock);
    EXPECT_TRUE(lock->isChecked());
    EXPECT_EQ(prompts.texts(),
              (QStringList{"Input the password for unlock", "Input the password for unlock",
                           "Input the password to unlock"}));

    // The disabled rate box is changed from code. Accept succeeds but keeps 48000, and writes the
    // digest to lock.txt.
    rate->setCurrentText("16000");
    dlg.accept();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(model.config().sampleRate, 48000);
    EXPECT_EQ(LineFile::read(model.paths().inConfig("lock.txt"))->value(0),
              ValueCipher::lockDigest("secret"));

    // A new dialog reads the lock back. Only after the right password unlocks it does a new rate
    // reach the config.
    CSettingDlg again(form, "English");
    auto* lock2 = control<QCheckBox>(again, "CTpSystemSetting", "ctl1189");
    auto* rate2 = control<QComboBox>(again, "CTpSystemSetting", "ctl1143");
    EXPECT_TRUE(lock2->isChecked());
    prompts.scriptInput("secret");
    click(lock2);
    EXPECT_FALSE(lock2->isChecked());
    EXPECT_TRUE(rate2->isEnabled());
    rate2->setCurrentText("16000");
    again.accept();
    EXPECT_EQ(model.config().sampleRate, 16000);
}

TEST_F(SettingsTest, ConfirmStoresThePagesAndSaves)
{
    CSettingDlg dlg(form, "English");
    edit(dlg, "CTpSystemSetting", "ctl1149")->setText("/elsewhere/scripts");
    edit(dlg, "CTpSystemSetting", "ctl1133")->setText("Garage 3");
    edit(dlg, "CTpFtpInfo", "ctl1127")->setText("/upload/here");
    edit(dlg, "CTpMicInfo", "ctl1042")->setText("2.5"); // Vpp of CH02
    edit(dlg, "CTpCheckQuality", "ctl1190")->setText("250");
    control<QComboBox>(dlg, "CTpCheckQuality", "ctl1193")->setCurrentIndex(2);
    // Box 1204+n drives bit n of the nine-bit check mask. Unticking 1204, 1206 and 1212 clears
    // bits 0, 2 and 8, so 0x1FF & ~0x105 gives 0x0FA.
    for (const char* id : {"ctl1204", "ctl1206", "ctl1212"})
        control<QCheckBox>(dlg, "CTpCheckQuality", id)->setChecked(false);
    // These ids are on the VAD page. On the quality page, ctl1213 is Check All and ctl1214 the
    // profile combo.
    control<QCheckBox>(dlg, "CTpVadCheck", "ctl1213")->setChecked(true);
    edit(dlg, "CTpVadCheck", "ctl1214")->setText("900");
    ASSERT_FALSE(control<QCheckBox>(dlg, "CTpCheckQuality", "ctl1260")->isChecked());
    control<QCheckBox>(dlg, "CTpCheckQuality", "ctl1260")->setChecked(true);
    dlg.accept();
    ASSERT_EQ(dlg.result(), QDialog::Accepted);
    // The cross-channel box lives in its own line file, and the pages show it again.
    EXPECT_EQ(LineFile::read(folder() + "/testSetting/crossCheck.txt"), QStringList{"1"});
    CSettingDlg again(form, "English");
    EXPECT_TRUE(control<QCheckBox>(again, "CTpCheckQuality", "ctl1260")->isChecked());

    const RecordConfig& c = model.config();
    EXPECT_EQ(c.scriptPath, folder() + "/corpus"); // folder unchanged: path texts not stored
    EXPECT_EQ(c.REP, "Garage 3");
    // A trailing slash is appended to the typed remote folder.
    EXPECT_EQ(c.ftpRemoteDir, "/upload/here/");
    EXPECT_FLOAT_EQ(c.micInfo[1].Vpp, 2.5f);
    EXPECT_EQ(c.headSilence, 250);
    EXPECT_EQ(c.splib_clipMethod, 2);
    EXPECT_EQ(c.checkMask, 0x1FF & ~(0x001 | 0x004 | 0x100));
    EXPECT_TRUE(c.manualPause);
    EXPECT_EQ(c.manualPauseLength, 900);

    // The reload proves the values were written to testSetting, not only stored in memory.
    const RecordConfig saved = reloaded(folder() + "/testSetting");
    EXPECT_EQ(saved.recordPlace, "Garage 3");
    EXPECT_EQ(saved.REP, "Garage 3");
    EXPECT_EQ(saved.headSilence, 250);
    EXPECT_EQ(saved.checkMask, c.checkMask);
    EXPECT_FLOAT_EQ(saved.micInfo[1].Vpp, 2.5f);
}

TEST_F(SettingsTest, TypedConfigPathSwitchesFolderAndSavesThere)
{
    const QString other = otherFolder();
    CSettingDlg dlg(form, "English");
    // A typed path, not a browsed one, makes accept switch to that folder and load its conf.txt.
    // It then stores the page values over what was loaded.
    edit(dlg, "CTpSystemSetting", "ctl1151")->setText(other);
    edit(dlg, "CTpSystemSetting", "ctl1159")->setText("PageCar");
    dlg.accept();
    ASSERT_EQ(dlg.result(), QDialog::Accepted);

    // appConf.conf in the program folder keeps the chosen configuration folder as its first line.
    EXPECT_EQ(LineFile::read(folder() + "/appConf.conf")->value(0), other);
    EXPECT_EQ(model.paths().configFolder(), other);
    EXPECT_EQ(model.config().EXN, "fromOther");     // loaded from the new folder
    EXPECT_EQ(model.config().carName, "PageCar");   // page values stored over it
    EXPECT_EQ(model.config().resultPath, folder()); // the recorder's own, whatever was shown
    const RecordConfig saved = reloaded(other);
    EXPECT_EQ(saved.EXN, "fromOther");
    EXPECT_EQ(saved.carName, "PageCar");
    // Nothing is written to the old folder.
    EXPECT_FALSE(QFile::exists(folder() + "/testSetting/conf.txt"));
}

TEST_F(SettingsTest, TypedConfigPathThatIsMissingIsMadeAndAnEmptyOneIgnored)
{
    SettingsRecord r = form.load();
    // An empty path is ignored. The folder stays testSetting, and the record is still saved there
    // while confirm returns false.
    r.configPath = "";
    r.carName = "Kept";
    EXPECT_FALSE(form.confirm(r));
    EXPECT_EQ(model.paths().configFolder(), folder() + "/testSetting");
    EXPECT_EQ(reloaded(folder() + "/testSetting").carName, "Kept");

    // A missing folder is created, and the save goes into it.
    r.configPath = folder() + "/new/setting";
    EXPECT_FALSE(form.confirm(r));
    EXPECT_EQ(reloaded(folder() + "/new/setting").carName, "Kept");
}

TEST_F(SettingsTest, OutOfRangeValuesAreRefusedAndKeepTheDialogOpen)
{
    CSettingDlg dlg(form, "English");
    // 0 is below the 0.001 floor for ctl1194. Accept shows the range message, turns to the quality
    // page and writes no conf.txt.
    edit(dlg, "CTpCheckQuality", "ctl1194")->setText("0");
    dlg.accept();
    EXPECT_NE(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(prompts.texts(), QStringList{"Please enter a number between 0.001 and 100."});
    EXPECT_EQ(dlg.pages()->currentWidget()->objectName(), "CTpCheckQuality");
    EXPECT_FALSE(QFile::exists(model.paths().inConfig("conf.txt")));

    struct Case
    {
        const char* name;
        std::function<void(SettingsRecord&)> change;
        const char* control; // empty when accepted
        const char* message;
    };
    // Bounds are inclusive, so a 0.001 window and gains of exactly -1000 and 1000 pass. NaN fails
    // the Vpp range like any other value outside it.
    const Case cases[] = {
        {"window size at its minimum",
         [](SettingsRecord& r) { r.quality.values.splib_winSize = 0.001f; }, "", ""},
        {"negative scroll interval", [](SettingsRecord& r) { r.autoScrollInterval = -1; },
         "ctl1161", "Please enter an integer between 0 and 2147483647."},
        {"tail silence past its bound",
         [](SettingsRecord& r) { r.quality.values.tailSilence = 10001; }, "ctl1192",
         "Please enter an integer between 0 and 10000."},
        {"clip threshold above 100",
         [](SettingsRecord& r) { r.quality.values.splib_clipThreshold = 100.5f; }, "ctl1195",
         "Please enter a number between 0 and 100."},
        {"positive dBV", [](SettingsRecord& r) { r.mic[3].dBV = 1.0f; }, "ctl1040",
         "Please enter a number between -1000 and 0."},
        {"Vpp not a number", [](SettingsRecord& r) { r.mic[0].Vpp = std::nanf(""); }, "ctl1041",
         "Please enter a number between 0 and 1000."},
        {"gain at its bounds",
         [](SettingsRecord& r) {
             r.mic[2].gain = -1000.0f;
             r.mic[1].gain = 1000.0f;
         },
         "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        prompts.clear();
        SettingsRecord r = form.load();
        c.change(r);
        // checkRanges returns the first control out of range and shows its message itself. It
        // writes nothing.
        const auto bad = form.checkRanges(r);
        // An empty control string marks a case that must be accepted.
        if (*c.control == 0) {
            EXPECT_FALSE(bad);
            EXPECT_TRUE(prompts.texts().isEmpty());
        } else {
            ASSERT_TRUE(bad);
            EXPECT_EQ(bad->control, c.control);
            EXPECT_EQ(prompts.texts(), QStringList{c.message});
        }
    }
}

TEST_F(SettingsTest, TypedNumbersAreReadWholeOrRefused)
{
    struct Case
    {
        const char* page;
        const char* control;
        const char* text;
        const char* message;
    };
    // Trailing letters, fractions, empty text, values beyond the int range, NaN, infinity, a
    // percent sign, hex, and 1e39, which exceeds the float range, are each refused with their
    // field's message.
    const Case refused[] = {
        {"CTpCheckQuality", "ctl1190", "abc", "Please enter an integer between 0 and 10000."},
        {"CTpCheckQuality", "ctl1191", "12abc",
         "Please enter an integer between 0 and 2147483647."},
        {"CTpCheckQuality", "ctl1200", "", "Please enter an integer between 0 and 2147483647."},
        {"CTpCheckQuality", "ctl1191", "1.5", "Please enter an integer between 0 and 2147483647."},
        {"CTpSystemSetting", "ctl1161", "99999999999",
         "Please enter an integer between 0 and 2147483647."},
        {"CTpCheckQuality", "ctl1196", "nan", "Please enter a number."},
        {"CTpCheckQuality", "ctl1196", "-inf", "Please enter a number."},
        {"CTpCheckQuality", "ctl1195", "5%", "Please enter a number between 0 and 100."},
        {"CTpCheckQuality", "ctl1194", "0x10", "Please enter a number between 0.001 and 100."},
        {"CTpFtpInfo", "ctl1120", "notaport", "Please enter an integer between 1 and 65535."},
        {"CTpFtpInfo", "ctl1120", "70000", "Please enter an integer between 1 and 65535."},
        {"CTpMicInfo", "ctl1043", "1e39", "Please enter a number between 0 and 1000."},
        {"CTpVadCheck", "ctl1209", "1e39", "Please enter a number."},
        {"CTpVadCheck", "ctl1212", "-1", "Please enter an integer between 0 and 2147483647."},
        {"CTpVadCheck", "ctl1214", "-500", "Please enter an integer between 0 and 2147483647."},
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(std::string(c.control) + " " + c.text);
        prompts.clear();
        // A fresh shown dialog per case, so the page, the focus and the message list reflect only
        // this field.
        CSettingDlg dlg(form, "English");
        dlg.show();
        QLineEdit* field = edit(dlg, c.page, c.control);
        ASSERT_TRUE(field);
        field->setText(c.text);
        dlg.accept();
        EXPECT_NE(dlg.result(), QDialog::Accepted);
        EXPECT_EQ(prompts.texts(), QStringList{c.message});
        EXPECT_EQ(dlg.pages()->currentWidget()->objectName(), c.page);
        EXPECT_EQ(dlg.focusWidget(), field);
        EXPECT_FALSE(QFile::exists(model.paths().inConfig("conf.txt")));
    }

    // Whole numbers with white space around them, and in any notation C reads, are taken.
    prompts.clear();
    CSettingDlg dlg(form, "English");
    edit(dlg, "CTpCheckQuality", "ctl1190")->setText(" 250 ");
    // 1.5e1 reads as 15. +900 and the padded 250 count as whole numbers.
    edit(dlg, "CTpCheckQuality", "ctl1195")->setText("1.5e1");
    edit(dlg, "CTpCheckQuality", "ctl1196")->setText("-3.5");
    edit(dlg, "CTpCheckQuality", "ctl1194")->setText("0.001");
    edit(dlg, "CTpFtpInfo", "ctl1120")->setText("2121");
    edit(dlg, "CTpVadCheck", "ctl1214")->setText("+900");
    dlg.accept();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_TRUE(prompts.texts().isEmpty()) << prompts.texts().join('|').toStdString();
    const RecordConfig& c = model.config();
    EXPECT_EQ(c.headSilence, 250);
    EXPECT_FLOAT_EQ(c.splib_clipThreshold, 15.0f);
    EXPECT_FLOAT_EQ(c.splib_snrThreshold, -3.5f);
    EXPECT_FLOAT_EQ(c.splib_winSize, 0.001f);
    EXPECT_EQ(c.ftpPort, 2121);
    EXPECT_EQ(c.manualPauseLength, 900);
}

TEST_F(SettingsTest, ConfigFolderThatCannotBeMadeChangesNothing)
{
    // A plain file named afile makes afile/setting impossible to create.
    QFile blocker(folder() + "/afile");
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const QString before = model.paths().configFolder();
    CSettingDlg dlg(form, "English");
    dlg.show();
    QLineEdit* path = edit(dlg, "CTpSystemSetting", "ctl1151");
    path->setText(folder() + "/afile/setting");
    edit(dlg, "CTpSystemSetting", "ctl1159")->setText("NewCar");
    // Accept stops before changing anything. The folder, carName, appConf.conf and conf.txt are
    // all left as they were, and focus returns to the path field.
    dlg.accept();
    EXPECT_NE(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(prompts.texts(), QStringList{"The configuration folder cannot be created: " +
                                           folder() + "/afile/setting[无法创建配置文件夹]"});
    EXPECT_EQ(dlg.focusWidget(), path);
    EXPECT_EQ(model.paths().configFolder(), before);
    EXPECT_NE(model.config().carName, "NewCar");
    EXPECT_FALSE(QFile::exists(folder() + "/appConf.conf"));
    EXPECT_FALSE(QFile::exists(model.paths().inConfig("conf.txt")));
}

TEST_F(SettingsTest, CheckAllSetsAndClearsTheNineBoxes)
{
    CSettingDlg dlg(form, "English");
    auto* all = control<QCheckBox>(dlg, "CTpCheckQuality", "ctl1213");
    // One box is unticked first, so Check All opens unticked.
    control<QCheckBox>(dlg, "CTpCheckQuality", "ctl1207")->setChecked(false);
    // Rebuilds the mask from the nine boxes, ctl1204 to ctl1212, with box 1204+n giving bit n.
    // 0x1FF therefore means all nine ticked.
    const auto boxes = [&] {
        int mask = 0;
        for (int bit = 0; bit < 9; ++bit)
            if (control<QCheckBox>(dlg, "CTpCheckQuality",
                                   QStringLiteral("ctl%1").arg(1204 + bit).toLatin1())
                    ->isChecked())
                mask |= 1 << bit;
        return mask;
    };
    EXPECT_FALSE(all->isChecked());
    // The first click ticks all nine boxes, and the second clears them.
    click(all);
    EXPECT_EQ(boxes(), 0x1FF);
    EXPECT_TRUE(all->isChecked());
    click(all);
    EXPECT_EQ(boxes(), 0);
    EXPECT_FALSE(all->isChecked());

    // Ticking the nine one by one ticks Check All too, and a dialog opened on all nine shows it.
    for (int bit = 0; bit < 9; ++bit)
        control<QCheckBox>(dlg, "CTpCheckQuality",
                           QStringLiteral("ctl%1").arg(1204 + bit).toLatin1())
            ->setChecked(true);
    EXPECT_TRUE(all->isChecked());
    // A mask with all nine bits set makes a newly opened dialog show Check All ticked.
    model.config().checkMask = 0x1FF;
    CSettingDlg opened(form, "English");
    EXPECT_TRUE(control<QCheckBox>(opened, "CTpCheckQuality", "ctl1213")->isChecked());
}

TEST_F(SettingsTest, FailedSavesAreToldWithTheFileAndKeepTheDialogOpen)
{
    // A folder where a file must be written: the save fails whatever the user's rights.
    const QString conf = model.paths().inConfig("conf.txt");
    // A directory named conf.txt makes the save fail.
    ASSERT_TRUE(QDir().mkpath(conf));
    CSettingDlg dlg(form, "English");
    dlg.show();
    edit(dlg, "CTpSystemSetting", "ctl1159")->setText("NewCar");
    dlg.accept();
    EXPECT_NE(dlg.result(), QDialog::Accepted);
    ASSERT_EQ(prompts.texts().size(), 1);
    EXPECT_TRUE(prompts.texts()[0].startsWith("The setting cannot be saved: " + conf + ": "));
    EXPECT_TRUE(prompts.texts()[0].endsWith("[设置保存失败]"));
    // After the failure, focus goes to the configuration path field.
    EXPECT_EQ(dlg.focusWidget(), edit(dlg, "CTpSystemSetting", "ctl1151"));

    // Quick Set says "successfully" only when the profile file was written.
    QFile::remove(model.paths().inConfig("cqConfigList.txt"));
    // The same directory trick blocks cqConfigList.txt, so the Quick Set save (1216) and delete
    // (1218) each add a failure message.
    ASSERT_TRUE(QDir().mkpath(model.paths().inConfig("cqConfigList.txt")));
    control<QComboBox>(dlg, "CTpCheckQuality", "ctl1214")->setEditText("Quiet car");
    click(control<QPushButton>(dlg, "CTpCheckQuality", "ctl1216"));
    click(control<QPushButton>(dlg, "CTpCheckQuality", "ctl1218"));
    ASSERT_EQ(prompts.texts().size(), 3);
    for (const QString& text : prompts.texts().mid(1))
        EXPECT_TRUE(text.startsWith(
            "The setting cannot be saved: " + model.paths().inConfig("cqConfigList.txt") + ": "))
            << text.toStdString();
}

TEST_F(SettingsTest, QuickSetSavesLoadsAndDeletesThroughThePage)
{
    CSettingDlg dlg(form, "English");
    auto* head = edit(dlg, "CTpCheckQuality", "ctl1190");
    auto* profile = control<QComboBox>(dlg, "CTpCheckQuality", "ctl1214");
    // Save (1216) captures the page as typed: headSilence 321, and the mask without bit 7 because
    // box 1211 is unticked.
    head->setText("321");
    control<QCheckBox>(dlg, "CTpCheckQuality", "ctl1211")->setChecked(false);
    profile->setEditText("Quiet car");
    click(control<QPushButton>(dlg, "CTpCheckQuality", "ctl1216"));
    EXPECT_EQ(profile->findText("Quiet car") >= 0, true);
    ASSERT_TRUE(model.profiles().find("Quiet car"));
    EXPECT_EQ(model.profiles().find("Quiet car")->headSilence, 321);
    EXPECT_EQ(model.profiles().find("Quiet car")->checkMask, 0x1FF & ~0x080);
    // Each saved profile is a tab-separated line beginning with its name and headSilence.
    EXPECT_TRUE(LineFile::read(model.paths().inConfig("cqConfigList.txt"))
                    ->value(0)
                    .startsWith("Quiet car\t321\t"));

    // Load (1215) puts the saved profile's values back over the changed fields.
    head->setText("5");
    control<QCheckBox>(dlg, "CTpCheckQuality", "ctl1211")->setChecked(true);
    profile->setEditText("Quiet car");
    click(control<QPushButton>(dlg, "CTpCheckQuality", "ctl1215"));
    EXPECT_EQ(head->text(), "321");
    EXPECT_FALSE(control<QCheckBox>(dlg, "CTpCheckQuality", "ctl1211")->isChecked());

    // Delete removes the profile from both the combo and the model.
    click(control<QPushButton>(dlg, "CTpCheckQuality", "ctl1218"));
    EXPECT_EQ(profile->findText("Quiet car"), -1);
    EXPECT_FALSE(model.profiles().find("Quiet car"));
    EXPECT_EQ(prompts.texts(),
              (QStringList{"Profile successfully saved.", "Profile successfully loaded.",
                           "Profile successfully deleted."}));
    EXPECT_EQ(model.config().headSilence, 500); // only OK stores the page
}

TEST_F(SettingsTest, FolderButtonAsksThenSwitchesAndReloads)
{
    const QString other = otherFolder();
    CSettingDlg dlg(form, "English");
    auto* button = control<QPushButton>(dlg, "CTpSystemSetting", "ctl1152");

    // Cancelling the warning leaves the configuration folder as it was.
    prompts.scriptAnswer(IUserPrompts::Answer::Cancel);
    click(button);
    EXPECT_EQ(prompts.texts(),
              QStringList{"Change the config directory will lose the current setting, continue?"});
    EXPECT_EQ(model.paths().configFolder(), folder() + "/testSetting");

    prompts.clear();
    // With the path field pointing to a missing folder, the browse starts at the program folder
    // instead.
    edit(dlg, "CTpSystemSetting", "ctl1151")->setText(folder() + "/missing");
    prompts.scriptInput(std::nullopt); // the browse is cancelled
    click(button);
    ASSERT_EQ(prompts.shown().size(), 2);
    EXPECT_EQ(prompts.shown()[1].title, folder()); // started at the program folder
    EXPECT_EQ(model.paths().configFolder(), folder() + "/testSetting");

    // A chosen folder is switched to at once. appConf.conf is written, and the pages are refilled
    // from that folder's conf.txt.
    prompts.scriptInput(other);
    click(button);
    EXPECT_EQ(model.paths().configFolder(), other);
    EXPECT_EQ(LineFile::read(folder() + "/appConf.conf")->value(0), other);
    EXPECT_EQ(edit(dlg, "CTpSystemSetting", "ctl1151")->text(), other);
    EXPECT_EQ(edit(dlg, "CTpSystemSetting", "ctl1159")->text(), "OtherCar");

    dlg.reject(); // the folder stays changed
    EXPECT_EQ(model.paths().configFolder(), other);
}

TEST_F(SettingsTest, WithoutDriverTheRateAndDriverNameAreKept)
{
    // With no driver rates and no driver names, the rate box is empty. Accept still keeps 48000
    // and the configured driver name.
    driver.rates.clear();
    driver.names.clear();
    model.config().ASIODriverName = "Missing Driver";
    CSettingDlg dlg(form, "English");
    EXPECT_EQ(control<QComboBox>(dlg, "CTpSystemSetting", "ctl1143")->count(), 0);
    dlg.accept();
    ASSERT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(model.config().sampleRate, 48000);
    EXPECT_EQ(model.config().ASIODriverName, "Missing Driver");
}

TEST_F(SettingsTest, ScriptAndResultPathsAreShownReadOnlyAndTheEditorIsBrowsed)
{
    CSettingDlg dlg(form, "English");
    // The script and result path fields are read-only with a tooltip, and neither has a browse
    // button.
    for (const char* id : {"ctl1149", "ctl1162"}) {
        SCOPED_TRACE(id);
        EXPECT_TRUE(edit(dlg, "CTpSystemSetting", id)->isReadOnly());
        EXPECT_FALSE(edit(dlg, "CTpSystemSetting", id)->toolTip().isEmpty());
    }
    EXPECT_EQ(edit(dlg, "CTpSystemSetting", "ctl1149")->text(), folder() + "/corpus");
    EXPECT_EQ(edit(dlg, "CTpSystemSetting", "ctl1162")->text(), folder());
    EXPECT_FALSE(control<QPushButton>(dlg, "CTpSystemSetting", "ctl1150"));
    EXPECT_FALSE(control<QPushButton>(dlg, "CTpSystemSetting", "ctl1164"));

    // The editor browse button writes the scripted path into its field.
    prompts.scriptInput("/usr/bin/editor");
    click(control<QPushButton>(dlg, "CTpSystemSetting", "ctl1156"));
    EXPECT_EQ(edit(dlg, "CTpSystemSetting", "ctl1155")->text(), "/usr/bin/editor");
}

TEST_F(SettingsTest, ExclusionBoxIsChineseOnlyAndKeepsItsValue)
{
    model.config().exclusionCheck = true;
    // The exclusion box exists in both languages but is hidden in English. data() reports its
    // value as true either way.
    for (auto [language, shown] : {std::pair{"English", false}, std::pair{"中文", true}}) {
        SCOPED_TRACE(language);
        CSettingDlg dlg(form, QString::fromUtf8(language));
        auto* box = control<QCheckBox>(dlg, "CTpSystemSetting", "ctl1198");
        ASSERT_TRUE(box);
        EXPECT_EQ(!box->isHidden(), shown);
        EXPECT_TRUE(dlg.data().exclusionCheck);
    }
}
