/*
 * Drives the configuration tool's main window, its Essential and Quality Check pages, the setting
 * chooser and the built program, finding widgets by object name and scripting every user prompt
 * through RecordingPrompts. Before each test, ToolWindowTest writes a program folder with the
 * setting carA, starts a ConfigModel and a ToolSession over it, builds the two pages and gives
 * them to the window. Each test then checks one of four places: the model, the recorded prompt
 * texts, the folder's files, or the command-line tool's dump of the saved setting. ToolProgramTest
 * runs the built program as a separate process, and ToolScreenshotTest repeats the window fixture
 * at two font sizes to save screenshots and check that captions fit.
 */
#include "CaptionFit.h"
#include "FolderSnapshot.h"
#include "IListEdits.h"
#include "LineFile.h"
#include "LoadConfigDlg.h"
#include "ProgramRun.h"
#include "QuorvelConfigDlg.h"
#include "RecordingPrompts.h"
#include "SmallSetting.h"
#include "TestHome.h"
#include "ToolSession.h"
#include "TpEssential.h"
#include "TpQualityCheck.h"
#include "ValueListSet.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCryptographicHash>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

namespace {

// The list editor as a script: "!Modify" appends an entry and returns the index to select.
class FakeListEdits : public IListEdits
{
public:
    // Records each call as "listName:selected". When lists is set, it appends "32" to that list
    // and returns the new last index for the page to select. With no lists it returns nullopt and
    // leaves every list untouched.
    std::optional<int> editPredefined(const QString& listName, int selected) override
    {
        calls.append(listName + u':' + QString::number(selected));
        if (!lists)
            return std::nullopt;
        lists->list(listName).append(QStringLiteral("32"));
        return int(lists->list(listName).size()) - 1;
    }
    // Set by the fixture to the session's own list set, so the appended entry lands in the same
    // lists the Essential page refills its combo boxes from.
    CValueListSet* lists = nullptr;
    QStringList calls;
};

// The password's MD5 hash as upper-case hex: 16 bytes give the 32 capital hex digits that
// config().lockPassword and lock.txt hold once a password is set.
QString digestOf(const QByteArray& password)
{
    return QString::fromLatin1(
        QCryptographicHash::hash(password, QCryptographicHash::Md5).toHex().toUpper());
}

// Matches on "name=" rather than on name alone, so "NCH" never picks up a longer key that starts
// with the same letters. An absent key returns "<missing>", which fails the comparison with a
// readable value instead of passing as an empty string.
QString valueOf(const QStringList& lines, const QString& name)
{
    for (const QString& line : lines) {
        if (line.startsWith(name + u'='))
            return line.mid(name.size() + 1);
    }
    return QStringLiteral("<missing>");
}

} // namespace

// The main window over a program folder with the setting carA, as the program builds it.
class ToolWindowTest : public TempFolderTest
{
protected:
    // The order matters: the model starts before the session is built on it, and the session
    // starts before lists() is handed to the fake editor. refreshAll fills every page from the
    // model before show, so each test begins with the setting's values in the widgets.
    void SetUp() override
    {
        SmallSetting::writeHome(home(), "carA");
        m_model =
            std::make_unique<ConfigModel>(ConfigVariant::Tool, SmallSetting::deployment(), home());
        m_model->start();
        m_session = std::make_unique<ToolSession>(*m_model, m_prompts);
        m_session->startCurrent();
        m_edits.lists = m_session->lists();
        m_essential = new CTpEssential(*m_model, m_prompts, &m_edits);
        m_quality = new CTpQualityCheck(*m_model, m_prompts);
        // Five page slots, three of them null: only the two real pages become tabs, as the first
        // test checks against the five titles of tabTitles().
        m_window = std::make_unique<CQuorvelConfigDlg>(
            *m_session, m_prompts,
            QList<ToolPage*>{m_essential, m_quality, nullptr, nullptr, nullptr});
        m_window->refreshAll();
        m_window->show();
    }

    QString home() const { return folder() + "/home"; }
    // Searches the whole widget tree under page, not just its direct children. EXPECT is used
    // rather than ASSERT because ASSERT cannot be used in a function that returns a value, so a
    // missing name is reported together with the name itself.
    template <typename T> T* find(QWidget* page, const char* name)
    {
        T* widget = page->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }
    QLineEdit* edit(QWidget* page, const char* name) { return find<QLineEdit>(page, name); }
    QComboBox* combo(QWidget* page, const char* name) { return find<QComboBox>(page, name); }
    QStringList items(QComboBox* box)
    {
        QStringList out;
        for (int i = 0; i < box->count(); ++i)
            out.append(box->itemText(i));
        return out;
    }
    // setCurrentIndex on its own does not emit activated, which Qt reserves for user picks, so the
    // signal is emitted here to run the page's handler as a click would. A text that isn't in the
    // box gives index -1 and clears the selection.
    static void choose(QComboBox* box, const QString& text)
    {
        box->setCurrentIndex(box->findText(text));
        emit box->activated(box->currentIndex());
    }
    // Runs the command-line tool as its own process over the same home, so the values come from
    // what was written to disk and not from the in-memory model.
    QStringList dump()
    {
        return ProgramRun::of(QStringLiteral(QUORVEL_CLI),
                              {"config", "dump", "--tool", "--home", home()})
            .outLines();
    }

    // The prompts and the fake editor are declared before the model, session and window that hold
    // references to them. Members are destroyed in reverse order, so both outlive everything that
    // uses them.
    RecordingPrompts m_prompts;
    FakeListEdits m_edits;
    std::unique_ptr<ConfigModel> m_model;
    std::unique_ptr<ToolSession> m_session;
    CTpEssential* m_essential = nullptr;
    CTpQualityCheck* m_quality = nullptr;
    std::unique_ptr<CQuorvelConfigDlg> m_window;
};

// Visibility follows the current tab. Going 0, 1 and back to 0 shows that the first page reappears
// and the second hides again.
TEST_F(ToolWindowTest, TabsInTheirOrderShowOnePageAtATime)
{
    QTabWidget* tabs = m_window->tabs();
    ASSERT_EQ(tabs->count(), 2);
    EXPECT_EQ(tabs->tabText(0), "Essential");
    EXPECT_EQ(tabs->tabText(1), "Quality Check");
    EXPECT_EQ(CQuorvelConfigDlg::tabTitles().size(), 5);
    EXPECT_EQ(m_window->findChild<QLineEdit*>("configPath")->text(), home() + "/carA");
    EXPECT_FALSE(m_window->findChild<QPushButton*>("try")->isVisible());
    for (int index : {0, 1, 0}) {
        tabs->setCurrentIndex(index);
        // Lets the tab widget carry out its pending show and hide before visibility is read.
        QCoreApplication::processEvents();
        EXPECT_EQ(m_essential->isVisible(), index == 0);
        EXPECT_EQ(m_quality->isVisible(), index == 1);
    }
}

TEST_F(ToolWindowTest, EditThenOkReachesTheRecordersDump)
{
    // The setting is locked with the password "pw": unlocked first, as an operator would.
    m_prompts.scriptInput(QStringLiteral("pw"));
    find<QCheckBox>(m_essential, "lock")->click();
    // The lock is off by now, so the format combos are enabled and their activated handlers run.
    choose(combo(m_essential, "sampleRate"), "44100");
    choose(combo(m_essential, "NCH"), "4");
    // The combo text "I:4" is stored zero-based in channelIndex, and channel2 is slot 1, hence
    // channelIndex[1] is 3 in the dump.
    choose(combo(m_essential, "channel2"), "I:4");
    // The surrounding spaces are trimmed when the page takes the field, so the dump reads 250.
    edit(m_essential, "scrollInterval")->setText(" 250 ");
    edit(m_quality, "headSilence")->setText("700");
    find<QCheckBox>(m_quality, "check3")->setChecked(false);
    edit(m_quality, "vadMaxLength")->setText("2.5");
    m_window->accept();
    EXPECT_EQ(m_window->result(), QDialog::Accepted);
    // Only the unlock question is shown; no validation message appears when OK takes both pages.
    EXPECT_EQ(m_prompts.texts(), QStringList{"Input the password to unlock"});

    const QStringList lines = dump();
    EXPECT_EQ(valueOf(lines, "sampleRate"), "44100");
    EXPECT_EQ(valueOf(lines, "NCH"), "4");
    EXPECT_EQ(valueOf(lines, "channelIndex[1]"), "3");
    EXPECT_EQ(valueOf(lines, "autoScrollInterval"), "250");
    EXPECT_EQ(valueOf(lines, "headSilence"), "700");
    // Nine check boxes make up the mask 0x1FF, which is 511. Clearing check3 removes bit value 8,
    // leaving 503.
    EXPECT_EQ(valueOf(lines, "checkMask"), QString::number(0x1FF & ~8));
    // Reals are written with six decimals, so "2.5" reads back as "2.500000".
    EXPECT_EQ(valueOf(lines, "vadMaxLength"), "2.500000");
}

// Covers the unlock prompt, a field edit and an in-memory profile save, then cancels; the folder
// snapshot before and after must be equal.
TEST_F(ToolWindowTest, CancelWritesNothing)
{
    const QStringList before = folderSnapshot(home());
    // "secret" is not the setting's password, so the lock stays on, as the lock test shows for
    // wrong input.
    m_prompts.scriptInput(QStringLiteral("secret"));
    find<QCheckBox>(m_essential, "lock")->click();
    edit(m_quality, "headSilence")->setText("900");
    find<QComboBox>(m_quality, "profile")->setEditText("P9");
    find<QPushButton>(m_quality, "profileSave")->click();
    m_window->reject();
    EXPECT_EQ(folderSnapshot(home()), before);
}

// For each bad field the commit shows exactly one message and leaves the whole RecordConfig
// unchanged, even though "lowerbound" is valid. Taking stops at the first bad field rather than
// storing the good ones.
TEST_F(ToolWindowTest, NumberThatIsNotWholeInRangeIsReportedAndStopsTheTaking)
{
    struct Case
    {
        const char* field;
        const char* text;
        const char* shown;
    };
    // Worked cases: "12abc" is not a whole number, "10001" is one above 10000, and "1e3" reads as
    // 1000, over the limit of 100. "nan" gets the plain message with no range.
    const Case cases[] = {
        {"headSilence", "12abc", "Please enter an integer between 0 and 10000."},
        {"headSilence", "10001", "Please enter an integer between 0 and 10000."},
        {"winSize", "0", "Please enter a number between 0.001 and 100."},
        {"clipThreshold", "1e3", "Please enter a number between 0 and 100."},
        {"snrThreshold", "nan", "Please enter a number."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field + std::string(" ") + c.text);
        // Resets every field from the model, so the bad text of the previous case does not carry
        // over into the next one.
        m_window->refreshAll();
        m_prompts.clear();
        const RecordConfig before = m_model->config();
        edit(m_quality, c.field)->setText(QString::fromLatin1(c.text));
        edit(m_quality, "lowerbound")->setText("77"); // a later field
        m_quality->commit();
        EXPECT_EQ(m_prompts.texts(), QStringList{QString::fromLatin1(c.shown)});
        EXPECT_EQ(m_model->config(), before);
    }
    // The essential page's one number field.
    m_prompts.clear();
    // This field's range is 0 to 2147483647, the largest 32-bit int, so -1 falls below it.
    edit(m_essential, "scrollInterval")->setText("-1");
    m_essential->commit();
    EXPECT_EQ(m_prompts.texts(), QStringList{"Please enter an integer between 0 and 2147483647."});
}

// A locked setting shows its six format combos disabled, and the rate cannot change until the
// right password is typed.
TEST_F(ToolWindowTest, LockRefusesRateChangesUntilThePasswordIsGiven)
{
    QCheckBox* lock = find<QCheckBox>(m_essential, "lock");
    QComboBox* rate = combo(m_essential, "sampleRate");
    const int rateBefore = m_model->config().sampleRate;

    // The setting comes locked with the password "pw".
    EXPECT_TRUE(lock->isChecked());
    for (const char* name : {"sampleRate", "SSB", "SNB", "QNT", "SBF", "NCH"})
        EXPECT_FALSE(combo(m_essential, name)->isEnabled()) << name;
    // The index is set directly while the combo is disabled; the locked page's commit still leaves
    // sampleRate at its earlier value.
    rate->setCurrentIndex(rate->findText("96000"));
    m_essential->commit();
    EXPECT_EQ(m_model->config().sampleRate, rateBefore);

    // Both a wrong word and empty input are asked for in a masked field, and both leave the lock
    // on and the rate disabled.
    for (const char* wrong : {"wrong", ""}) {
        m_prompts.scriptInput(QString::fromLatin1(wrong));
        lock->click();
        EXPECT_TRUE(m_prompts.shown().last().masked);
        EXPECT_TRUE(lock->isChecked()) << wrong;
        EXPECT_FALSE(rate->isEnabled()) << wrong;
    }
    // nullopt is the scripted cancel of the input dialog; the lock stays checked.
    m_prompts.scriptInput(std::nullopt); // cancelled
    lock->click();
    EXPECT_TRUE(lock->isChecked());

    m_prompts.scriptInput(QStringLiteral("pw"));
    lock->click();
    EXPECT_FALSE(lock->isChecked());
    EXPECT_TRUE(rate->isEnabled());
    // Unlocking clears the stored digest, so the rate change can then be taken.
    EXPECT_TRUE(m_model->config().lockPassword.isEmpty());
    choose(rate, "96000");
    m_essential->commit();
    EXPECT_EQ(m_model->config().sampleRate, 96000);

    // An emptied password leaves it unlocked.
    m_prompts.scriptInput(QString());
    // Clicking while unlocked asks for a new password; empty input keeps the setting unlocked with
    // no digest.
    lock->click();
    EXPECT_FALSE(lock->isChecked());
    EXPECT_TRUE(m_model->config().lockPassword.isEmpty());

    // Locked with a new password and saved: lock.txt holds its digest, 32 capital hex digits.
    m_prompts.scriptInput(QStringLiteral("s3cret"));
    lock->click();
    EXPECT_TRUE(lock->isChecked());
    EXPECT_EQ(m_model->config().lockPassword, digestOf("s3cret"));
    // OK writes lock.txt with a single line, the digest of the new password.
    m_window->accept();
    EXPECT_EQ(LineFile::read(home() + "/carA/lock.txt").value_or(QStringList()),
              QStringList{digestOf("s3cret")});
}

TEST_F(ToolWindowTest, QuickSetKeepsProfilesInMemoryUntilTheSettingIsSaved)
{
    QComboBox* profile = combo(m_quality, "profile");
    // Clears the prompts, types the name into the editable profile combo and clicks the button,
    // returning only that press's messages.
    const auto press = [&](const char* button, const QString& name) {
        m_prompts.clear();
        profile->setEditText(name);
        find<QPushButton>(m_quality, button)->click();
        return m_prompts.texts();
    };
    const QStringList before = folderSnapshot(home());
    // A name of only spaces counts as empty.
    EXPECT_EQ(press("profileSave", " "), QStringList{"Profile name is empty!"});
    EXPECT_EQ(press("profileSave", "[Default]"),
              QStringList{"[Default] profile cannot be changed."});
    edit(m_quality, "headSilence")->setText("7x");
    // A bad field stops the save before any profile is made, so P1 does not exist yet.
    EXPECT_EQ(press("profileSave", "P1"),
              QStringList{"Please enter an integer between 0 and 10000."});
    EXPECT_FALSE(m_model->profiles().find("P1"));

    edit(m_quality, "headSilence")->setText("700");
    // The page shows snrMethod index 1, yet the saved profile holds 0 and loading P1 leaves the
    // page's 1 in place.
    combo(m_quality, "snrMethod")->setCurrentIndex(1);
    EXPECT_EQ(press("profileSave", "P1"), QStringList{"Profile successfully saved."});
    EXPECT_TRUE(items(profile).contains("P1"));
    ASSERT_TRUE(m_model->profiles().find("P1"));
    EXPECT_EQ(m_model->profiles().find("P1")->headSilence, 700);
    EXPECT_EQ(m_model->profiles().find("P1")->snrMethod, 0);

    edit(m_quality, "headSilence")->setText("1");
    EXPECT_EQ(press("profileLoad", "P1"), QStringList{"Profile successfully loaded."});
    EXPECT_EQ(edit(m_quality, "headSilence")->text(), "700");
    EXPECT_EQ(combo(m_quality, "snrMethod")->currentIndex(), 1) << "Load keeps the page's";
    EXPECT_EQ(press("profileLoad", "nope"), QStringList{"Quick set profile not found."});
    EXPECT_EQ(press("profileDelete", "[Default]"),
              QStringList{"[Default] profile cannot be deteleted."});
    // Saving, loading and the refused delete have written no file so far; profiles stay in memory
    // until the setting is saved.
    EXPECT_EQ(folderSnapshot(home()), before) << "nothing written by Quick Set";
    EXPECT_EQ(press("profileDelete", "P1"), QStringList{"Profile successfully deleted."});
    EXPECT_FALSE(m_model->profiles().find("P1"));
    EXPECT_FALSE(items(profile).contains("P1"));

    QCheckBox* all = find<QCheckBox>(m_quality, "checkAll");
    // When the box already has the wanted state, it is clicked twice so the handler still runs and
    // ends in that state. Either way, all nine boxes check0 to check8 must follow it.
    for (bool on : {true, false}) {
        if (all->isChecked() != on)
            all->click();
        else {
            all->click();
            all->click();
        }
        for (int bit = 0; bit < 9; ++bit)
            EXPECT_EQ(find<QCheckBox>(m_quality, qPrintable(QStringLiteral("check%1").arg(bit)))
                          ->isChecked(),
                      on);
    }
}

// The virtual driver takes its rates and input count from these environment variables: two rates
// and inputs I:1 and I:2.
TEST_F(ToolWindowTest, DriverChecksOnThePage)
{
    qputenv("QUORVEL_VIRTUAL_RATES", "44100,48000");
    qputenv("QUORVEL_VIRTUAL_INPUTS", "2");
    QComboBox* driver = combo(m_essential, "driverName");
    EXPECT_TRUE(items(driver).contains("Quorvel Virtual Driver"));
    EXPECT_EQ(driver->currentText(), "Quorvel Virtual Driver");
    choose(combo(m_essential, "NCH"), "1");
    find<QPushButton>(m_essential, "checkDriver")->click();
    EXPECT_EQ(m_prompts.texts().last(), "ASIO Driver Functional");
    // A working driver check replaces the rate list with the driver's two rates.
    EXPECT_EQ(items(combo(m_essential, "sampleRate")), QStringList({"44100", "48000"}));
    for (int ch = 1; ch <= 4; ++ch) {
        QComboBox* box = combo(m_essential, qPrintable(QStringLiteral("channel%1").arg(ch)));
        EXPECT_EQ(items(box), QStringList({"I:1", "I:2"}));
        // Every channel combo lists the driver's two inputs, but with NCH set to 1 only channel1
        // is enabled.
        EXPECT_EQ(box->isEnabled(), ch == 1) << ch;
    }
    choose(combo(m_essential, "NCH"), "4");
    for (int ch = 1; ch <= 4; ++ch)
        EXPECT_TRUE(
            combo(m_essential, qPrintable(QStringLiteral("channel%1").arg(ch)))->isEnabled());

    // With an empty driver name the check fails and the rate and channel lists are not refilled
    // from the driver.
    driver->setEditText(QString());
    find<QPushButton>(m_essential, "checkDriver")->click();
    EXPECT_EQ(m_prompts.texts().last(), "ASIO Driver Load Failed");
    EXPECT_EQ(combo(m_essential, "sampleRate")->count(), 6);
    find<QPushButton>(m_essential, "checkRate")->click();
    EXPECT_EQ(m_prompts.texts().last(), "ASIO Driver is not Available.");
    EXPECT_EQ(combo(m_essential, "channel1")->count(), 4);
    // Unset only here at the end; the test has no ASSERT that could leave it early.
    qunsetenv("QUORVEL_VIRTUAL_RATES");
    qunsetenv("QUORVEL_VIRTUAL_INPUTS");
}

TEST_F(ToolWindowTest, ModifyRefillsTheFormatListAndSelectsTheEditorsChoice)
{
    QComboBox* ssb = combo(m_essential, "SSB");
    const qsizetype before = ssb->count();
    const int selected = ssb->currentIndex();
    // The fake editor receives the list name and the combo's current index. The page then refills
    // the combo with the extra entry and selects the index the editor returned.
    find<QPushButton>(m_essential, "modifySSB")->click();
    EXPECT_EQ(m_edits.calls, QStringList{"SSB:" + QString::number(selected)});
    EXPECT_EQ(ssb->count(), before + 1);
    EXPECT_EQ(ssb->currentText(), "32");
}

TEST_F(ToolWindowTest, ChooserRowsAndMethod)
{
    // The folder carB.old is listed under the name "carB".
    SmallSetting::write(home() + "/carB.old");
    // The current setting's row carries the "(Current)" mark and starts selected. In Load mode the
    // name field is disabled.
    CLoadConfigDlg chooser(home(), home() + "/carA", SettingChooser::Mode::Load);
    auto* list = chooser.findChild<QListWidget*>("settings");
    ASSERT_EQ(list->count(), 2);
    EXPECT_EQ(list->item(0)->text(), "carA (Current)");
    EXPECT_EQ(list->item(1)->text(), "carB");
    EXPECT_EQ(chooser.selectedFolder(), home() + "/carA");
    EXPECT_FALSE(chooser.findChild<QLineEdit*>("newName")->isEnabled());
    // selectedFolder gives the folder's full path, suffix included, not the row text.
    list->setCurrentRow(1);
    EXPECT_EQ(chooser.selectedFolder(), home() + "/carB.old");

    auto* name = chooser.findChild<QLineEdit*>("newName");
    chooser.findChild<QRadioButton*>("modeCreate")->click();
    EXPECT_TRUE(name->isEnabled());
    EXPECT_EQ(name->text(), "NewSettingName");
    name->setText("carC");
    // Going back to Load and again to Create refills the default name, dropping the typed "carC".
    chooser.findChild<QRadioButton*>("modeLoad")->click();
    chooser.findChild<QRadioButton*>("modeCreate")->click();
    EXPECT_EQ(name->text(), "NewSettingName");
    EXPECT_EQ(chooser.mode(), SettingChooser::Mode::Create);

    // When the program folder itself is given as the current setting, selectedFolder is empty.
    CLoadConfigDlg none(home(), home(), SettingChooser::Mode::Create);
    EXPECT_TRUE(none.selectedFolder().isEmpty());
}

// The built program as a whole process.
class ToolProgramTest : public TempFolderTest
{
protected:
    // Points the program's home and both XDG folders into the temporary folder, so runs leave the
    // user's own data and settings alone. Offscreen rendering needs no display, and
    // QUORVEL_QUIT_AFTER_SHOW has the program close right after its window shows.
    QProcessEnvironment environment() const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QUORVEL_HOME", folder() + "/home");
        env.insert("XDG_DATA_HOME", folder() + "/xdg-data");
        env.insert("XDG_CONFIG_HOME", folder() + "/xdg-config");
        env.insert("QUORVEL_QUIT_AFTER_SHOW", "1");
        env.insert("QT_QPA_PLATFORM", "offscreen");
        return env;
    }
};

TEST_F(ToolProgramTest, StartsOnTheSettingOrAPackageAndUninstallNeedsNoWindow)
{
    const QString home = folder() + "/home";
    SmallSetting::writeHome(home, "carA");
    // The GUI program; QUORVEL_CLI further down is the command-line tool used to register and
    // query the file type.
    const QString program = QStringLiteral(QUORVEL_CONFIG);
    // The first start makes the cache folders; later ones change nothing when closed at once.
    ASSERT_EQ(ProgramRun::of(program, {}, {}, environment()).exitCode, 0);
    const QStringList before = folderSnapshot(home);
    // Compared against the snapshot taken after the first start, so cache folders made on first
    // start don't count as changes.
    const ProgramRun run = ProgramRun::of(program, {}, {}, environment());
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(folderSnapshot(home), before);

    // A package opened from the desktop (quoted, as a file manager may pass it) asks first; the
    // question, closed at once here, is declined and nothing changes.
    ConfigModel model(ConfigVariant::Tool, SmallSetting::deployment(), home);
    model.start();
    RecordingPrompts prompts;
    ToolSession session(model, prompts);
    session.startCurrent();
    ASSERT_TRUE(session.pack(folder() + "/carA.qvconf"));
    // The argument carries literal double quotes around the path; the program must strip them to
    // find the package.
    EXPECT_EQ(
        ProgramRun::of(program, {'"' + folder() + "/carA.qvconf\""}, {}, environment()).exitCode,
        0);
    EXPECT_EQ(folderSnapshot(home), before);

    // "/Uninstall" ends without a window (no display is needed) and removes the registration.
    QProcessEnvironment noDisplay = environment();
    // xcb with both display variables removed cannot open a window, so a zero exit code shows that
    // uninstall never tried to.
    noDisplay.insert("QT_QPA_PLATFORM", "xcb");
    noDisplay.remove("DISPLAY");
    noDisplay.remove("WAYLAND_DISPLAY");
    const QString cli = QStringLiteral(QUORVEL_CLI);
    // The plain form and a quoted, mixed-case form are both accepted as the uninstall switch.
    for (const QString& line : {QStringLiteral("/Uninstall"), QStringLiteral("\"/uNINSTALL\"")}) {
        SCOPED_TRACE(line.toStdString());
        ASSERT_EQ(
            ProgramRun::of(cli, {"filetype", "register", "--exe", program}, {}, noDisplay).exitCode,
            0);
        ASSERT_EQ(ProgramRun::of(cli, {"filetype", "status"}, {}, noDisplay).exitCode, 0);
        const ProgramRun uninstall = ProgramRun::of(program, {line}, {}, noDisplay);
        EXPECT_EQ(uninstall.exitCode, 0) << uninstall.err.toStdString();
        // The status command exits 0 while the file type is registered and 1 after uninstall has
        // removed it.
        EXPECT_EQ(ProgramRun::of(cli, {"filetype", "status"}, {}, noDisplay).exitCode, 1);
    }
}

// The main window, its two pages and the chooser at the default font and at one and a half
// times its size, into the build's screenshots folder, each checked for clipped captions. The
// tool's captions are the same in both languages.
class ToolScreenshotTest : public ToolWindowTest, public ::testing::WithParamInterface<int>
{
protected:
    // The font is scaled before the base SetUp builds the window, so every widget is laid out at
    // the new size; a parameter of 150 gives 1.5 times the point size.
    void SetUp() override
    {
        m_font = QApplication::font();
        QFont font = m_font;
        font.setPointSizeF(m_font.pointSizeF() * GetParam() / 100.0);
        QApplication::setFont(font);
        ToolWindowTest::SetUp();
    }
    // Puts the saved application font back, so later tests lay out at the normal size.
    void TearDown() override { QApplication::setFont(m_font); }

    static void shoot(QWidget& window, const QString& name)
    {
        SCOPED_TRACE(name.toStdString());
        window.show();
        // Shows the window and handles pending events so the layout is done before grab captures
        // it.
        QCoreApplication::processEvents();
        const QPixmap shot = window.grab();
        ASSERT_FALSE(shot.isNull());
        const QString folder = QStringLiteral(QUORVEL_SCREENSHOTS);
        QDir().mkpath(folder);
        // At 150 percent the file name gains "-large", for example tool-essential-large.png.
        const QString size = GetParam() == 100 ? QString() : QStringLiteral("-large");
        ASSERT_TRUE(shot.save(folder + "/tool-" + name + size + ".png"));
        // Lists each caption that does not fit its widget at this font; the list is printed when
        // the check fails.
        const QStringList clipped = CaptionFit::clipped(&window);
        EXPECT_TRUE(clipped.isEmpty()) << clipped.join(u'\n').toStdString();
    }

private:
    QFont m_font;
};

TEST_P(ToolScreenshotTest, WindowPagesAndChooser)
{
    shoot(*m_window, "essential");
    m_window->tabs()->setCurrentIndex(1);
    shoot(*m_window, "quality-check");
    // A second setting gives the chooser more than one row in the screenshot.
    SmallSetting::write(home() + "/carB.old");
    CLoadConfigDlg chooser(home(), home() + "/carA", SettingChooser::Mode::Create);
    shoot(chooser, "chooser");
}

// Runs each screenshot test at 100 and at 150 percent of the default font.
INSTANTIATE_TEST_SUITE_P(FontSizes, ToolScreenshotTest, ::testing::Values(100, 150));
