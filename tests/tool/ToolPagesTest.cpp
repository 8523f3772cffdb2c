/*
 * Tests the configuration tool's property pages against a ConfigModel started on a small setting
 * that each test writes into its own temporary folder. The fixture builds a page on the shared
 * model, list set and prompts, then refreshes it from the model. The tests find child controls by
 * object name, type into them, call commit and read model.config(). RecordingPrompts keeps every
 * message, so each test can check which warning a commit or button raised, if any, and with what
 * icon.
 */
#include "ListEdits.h"
#include "RecordingPrompts.h"
#include "ScriptedEditor.h"
#include "SmallSetting.h"
#include "StringArrayEditDlg.h"
#include "TestHome.h"
#include "TpInformation.h"
#include "TpInput.h"
#include "TpMiscellaneous.h"
#include "TpQualityCheck.h"
#include "ValueListSet.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QTimer>

#include <functional>
#include <memory>

class ToolPagesTest : public TempFolderTest
{
protected:
    // The lists are loaded only after start, because they are read from the configuration folder
    // that the started model reports. Until then the field holds the default set.
    void SetUp() override
    {
        SmallSetting::writeHome(folder(), "car");
        model.start();
        lists = CValueListSet::load(model.paths().configFolder());
    }
    // A missing child records a nonfatal failure that carries the name, and the function still
    // returns null. Callers that must go on use ASSERT on the result first.
    template <typename T = QLineEdit> static T* control(QWidget& page, const char* name)
    {
        T* found = page.findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    // Any name other than the two it checks yields a CTpInput. CTpInformation takes the ListEdits,
    // while the other pages take the prompts directly. The list set is attached before refresh so
    // that the refresh can fill the combos from it.
    std::unique_ptr<ToolPage> makePage(const QString& name)
    {
        std::unique_ptr<ToolPage> page;
        if (name == "CTpInformation")
            page = std::make_unique<CTpInformation>(model, edits);
        else if (name == "CTpMiscellaneous")
            page = std::make_unique<CTpMiscellaneous>(model, prompts);
        else
            page = std::make_unique<CTpInput>(model, prompts);
        page->setValueListSet(&lists);
        page->refresh();
        return page;
    }

    // Members are built in declaration order, so prompts and editor already exist when edits binds
    // to them.
    ConfigModel model{ConfigVariant::Tool, SmallSetting::deployment(), folder()};
    CValueListSet lists = CValueListSet::withDefaults();
    RecordingPrompts prompts;
    ScriptedEditor editor;
    ListEdits edits{prompts, editor};
};

TEST_F(ToolPagesTest, RefreshThenCommitKeepsTheConfiguration)
{
    // The assertion on Vpp confirms that the setting's own values were loaded, so the equality
    // below is not just default against default.
    const RecordConfig loaded = model.config();
    ASSERT_EQ(loaded.micInfo[1].Vpp, 5.64f);
    for (const char* name : {"CTpInformation", "CTpMiscellaneous", "CTpInput"}) {
        SCOPED_TRACE(name);
        auto page = makePage(name);
        page->commit();
        EXPECT_EQ(model.config(), loaded);
    }
    EXPECT_TRUE(prompts.shown().isEmpty());
}

// Each case makes a fresh page from the model as the previous case left it, types one field and
// commits. The stored lambda then checks only the field it names. " 443 " shows that surrounding
// blanks are dropped. The numbers hit the ends of the ranges listed in
// NumberOutOfRangeStopsTheTaking: 1 and 65535 for ports, -1000 for dBV, 0 for Vpp.
TEST_F(ToolPagesTest, TypedValuesReachTheConfiguration)
{
    const struct
    {
        const char* page;
        const char* field;
        const char* typed;
        std::function<bool(const RecordConfig&)> stored;
    } cases[] = {
        {"CTpMiscellaneous", "recordPlace", "上海",
         [](const RecordConfig& c) { return c.recordPlace == "上海" && c.REP == "上海"; }},
        {"CTpMiscellaneous", "logPort", " 443 ",
         [](const RecordConfig& c) { return c.logPort == 443; }},
        {"CTpMiscellaneous", "usrPort", "65535",
         [](const RecordConfig& c) { return c.usrPort == 65535; }},
        {"CTpMiscellaneous", "ftpPort", "1", [](const RecordConfig& c) { return c.ftpPort == 1; }},
        {"CTpMiscellaneous", "ftpPass", "n€w pass",
         [](const RecordConfig& c) { return c.ftpPass == "n€w pass"; }},
        {"CTpMiscellaneous", "DBN", "SpeechDat_Car_EN",
         [](const RecordConfig& c) { return c.DBN == "SpeechDat_Car_EN"; }},
        {"CTpInput", "dBV1", "-1000",
         [](const RecordConfig& c) { return c.micInfo[0].dBV == -1000.0f; }},
        {"CTpInput", "gain3", "12.5",
         [](const RecordConfig& c) { return c.micInfo[2].gain == 12.5f; }},
        {"CTpInput", "Vpp4", "0", [](const RecordConfig& c) { return c.micInfo[3].Vpp == 0.0f; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.field);
        auto page = makePage(c.page);
        QLineEdit* edit = control(*page, c.field);
        ASSERT_TRUE(edit);
        edit->setText(QString::fromUtf8(c.typed));
        page->commit();
        EXPECT_TRUE(c.stored(model.config()));
    }
    EXPECT_TRUE(prompts.shown().isEmpty());
    // The password echo mode and the passive check box are checked once on a separate page,
    // outside the text-field cases.
    auto misc = makePage("CTpMiscellaneous");
    EXPECT_EQ(control(*misc, "ftpPass")->echoMode(), QLineEdit::Password);
    control<QCheckBox>(*misc, "ftpPassive")->setChecked(false);
    misc->commit();
    EXPECT_FALSE(model.config().ftpPassive);
}

TEST_F(ToolPagesTest, CheckAllShowsWhetherAllNineAreTicked)
{
    // 0x1FF sets the nine low bits (1 + 2 + ... + 256 = 511). It is written before the page exists
    // so that refresh shows all of check0 to check8 ticked.
    model.config().checkMask = 0x1FF;
    CTpQualityCheck page(model, prompts);
    page.refresh();
    auto* all = control<QCheckBox>(page, "checkAll");
    ASSERT_TRUE(all);
    EXPECT_TRUE(all->isChecked());
    control<QCheckBox>(page, "check4")->setChecked(false);
    EXPECT_FALSE(all->isChecked());
    control<QCheckBox>(page, "check4")->setChecked(true);
    EXPECT_TRUE(all->isChecked());
    // Clicking checkAll while it is ticked clears all nine boxes, and checkAll follows them to
    // unticked.
    all->click();
    for (int bit = 0; bit < 9; ++bit)
        EXPECT_FALSE(page.findChild<QCheckBox*>(QStringLiteral("check%1").arg(bit))->isChecked());
    EXPECT_FALSE(all->isChecked());
}

// The first number that is not in its range is reported; the fields before it are taken, it and
// the ones after it keep what the last refresh showed.
TEST_F(ToolPagesTest, NumberOutOfRangeStopsTheTaking)
{
    const struct
    {
        const char* page;
        const char* before;
        const char* beforeText;
        const char* bad;
        const char* typed;
        const char* after;
        const char* message;
    } cases[] = {
        {"CTpMiscellaneous", "EXN", "E9", "logPort", "65536", "ftpHost",
         "Please enter an integer between 1 and 65535."},
        {"CTpMiscellaneous", "logHost", "h.test", "usrPort", "12abc", "LHD",
         "Please enter an integer between 1 and 65535."},
        {"CTpMiscellaneous", "ftpHost", "f.test", "ftpPort", "0", "ftpRemoteDir",
         "Please enter an integer between 1 and 65535."},
        {"CTpInput", "dBV1", "-7", "gain2", "1000.5", "Vpp4",
         "Please enter a number between -1000 and 1000."},
        {"CTpInput", "Vpp1", "7", "dBV2", "0.1", "dBV3",
         "Please enter a number between -1000 and 0."},
        {"CTpInput", "gain1", "7", "Vpp1", "", "dBV2", "Please enter a number between 0 and 1000."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bad);
        // Reloading from disk gives every case the stored values, not the ones an earlier case
        // committed.
        model.load();
        auto page = makePage(c.page);
        // The texts are read before typing, so the final comparison can show that the bad and
        // later fields went back to what refresh showed.
        const QString badShown = control(*page, c.bad)->text();
        const QString afterShown = control(*page, c.after)->text();
        control(*page, c.before)->setText(QString::fromLatin1(c.beforeText));
        control(*page, c.bad)->setText(QString::fromLatin1(c.typed));
        // "99" would be out of range for some of the later fields, such as dBV3 (-1000 to 0). Only
        // the first bad field is reported, so the prompts must hold exactly one message.
        control(*page, c.after)->setText(QStringLiteral("99"));
        prompts.clear();
        page->commit();
        EXPECT_EQ(prompts.texts(), QStringList{c.message});
        EXPECT_EQ(prompts.shown()[0].icon, IUserPrompts::Icon::Warning);
        // A new page refreshed from the model shows what commit actually stored.
        const auto shown = makePage(c.page);
        EXPECT_EQ(control(*shown, c.before)->text(), c.beforeText);
        EXPECT_EQ(control(*shown, c.bad)->text(), badShown);
        EXPECT_EQ(control(*shown, c.after)->text(), afterShown);
    }
}

TEST_F(ToolPagesTest, LeadingReaderFolderPicker)
{
    auto page = makePage("CTpMiscellaneous");
    QLineEdit* path = control(*page, "pronoucerPath");
    auto* browse = control<QToolButton>(*page, "browsePronoucerPath");
    ASSERT_TRUE(path && browse);
    // A field that names no folder starts the browser at the program folder.
    prompts.scriptInput(folder() + "/car//");
    browse->click();
    EXPECT_EQ(path->text(), folder() + "/car");
    // A field naming a folder starts it there; Cancel keeps the field.
    browse->click();
    // The prompt's title records the folder the browser started in. The first pick started at the
    // program folder, and the second started at the folder the field named.
    ASSERT_EQ(prompts.shown().size(), 2);
    EXPECT_EQ(prompts.shown()[0].text,
              "Select the folder that contains _pronounce.txt and wav files.");
    EXPECT_EQ(prompts.shown()[0].title, model.paths().programFolder());
    EXPECT_EQ(prompts.shown()[1].title, folder() + "/car");
    EXPECT_EQ(path->text(), folder() + "/car");
}

TEST_F(ToolPagesTest, InformationChoicesAfterListEdits)
{
    auto page = makePage("CTpInformation");
    const auto box = [&](const char* name) { return control<QComboBox>(*page, name); };
    EXPECT_EQ(box("mit1")->currentText(), "Headset");
    EXPECT_EQ(box("mit2")->currentText(), "Lapel");
    // An index of -1 means the combo shows nothing.
    EXPECT_EQ(box("mit4")->currentIndex(), -1);

    // Every MIT combo gets the new items; a value still among them is shown again.
    editor.scriptOk({"Lapel", "Boom"}, 0);
    control<QPushButton>(*page, "modifyMit")->click();
    // The editor opened with selection -1, even though one combo showed an item.
    EXPECT_EQ(editor.opened.last().selected, -1);
    for (const char* name : {"mit1", "mit2", "mit3", "mit4"})
        EXPECT_EQ(box(name)->count(), 2) << name;
    EXPECT_EQ(box("mit1")->currentIndex(), -1);
    EXPECT_EQ(box("mit2")->currentText(), "Lapel");
    // The MIP combos are outside the MIT edit and keep their items.
    EXPECT_EQ(box("mip2")->currentText(), "Roof");

    // Typing a code without lists empties REG and ACC; "Modify REG" creates its list.
    EXPECT_EQ(box("reg")->count(), 2);
    // The LAN combo is editable. Replacing its text with "FR", a code without lists, leaves both
    // REG and ACC empty.
    box("lan")->lineEdit()->selectAll();
    QTest::keyClicks(box("lan")->lineEdit(), "FR");
    EXPECT_EQ(box("reg")->count(), 0);
    EXPECT_EQ(box("acc")->count(), 0);
    editor.scriptOk({"Provence"}, 0);
    control<QPushButton>(*page, "modifyReg")->click();
    EXPECT_EQ(lists.regLists().at("FR"), QStringList{"Provence"});
    EXPECT_EQ(box("reg")->count(), 1);
    box("reg")->setCurrentIndex(0);

    // Choosing an item of "LAN:" makes its text the code.
    box("lan")->setCurrentIndex(box("lan")->findText("EN"));
    // setCurrentIndex does not emit activated, so the test emits it to stand in for a user's pick.
    emit box("lan")->activated(box("lan")->currentIndex());
    EXPECT_EQ(box("reg")->itemText(0), "North");

    page->commit();
    EXPECT_EQ(model.config().lanCode, "EN");
    // REG ends empty after the switch to EN, while mit[0] keeps "Headset" even though its combo
    // shows nothing.
    EXPECT_TRUE(model.config().REG.isEmpty());
    EXPECT_EQ(model.config().mit[0], "Headset") << "a combo showing nothing keeps its value";
    EXPECT_EQ(model.config().mit[1], "Lapel");

    // "Modify CEQ" edits the chosen CEQ list; a refresh keeps the choice.
    EXPECT_EQ(box("ceq")->currentText(), "CEQ1");
    // Index 2 is "CEQ3". Modify edits the list the combo has chosen.
    box("ceq")->setCurrentIndex(2);
    editor.scriptOk({"engine on"}, 0);
    control<QPushButton>(*page, "modifyCeq")->click();
    EXPECT_EQ(lists.list("CEQ3"), QStringList{"engine on"});
    page->refresh();
    EXPECT_EQ(box("ceq")->currentText(), "CEQ3");

    // Without a set every "Modify" says so.
    page->setValueListSet(nullptr);
    prompts.clear();
    control<QPushButton>(*page, "modifyCeq")->click();
    EXPECT_EQ(prompts.texts(), QStringList{"No config file is loaded."});
}

TEST_F(ToolPagesTest, ListEditorDialog)
{
    CStringArrayEditDlg dlg;
    EXPECT_EQ(dlg.windowTitle(), "CStringArray Editor");
    const auto click = [&](const char* name) { control<QPushButton>(dlg, name)->click(); };
    // OK returns the shown entries and selection.
    QStringList list{"a", "b", "c"};
    // A zero timer fires only once edit's modal loop is running, so the lambda drives the open
    // dialog. Starting from a, b, c with row 0: down gives b, a, c; add appends d and clears the
    // text field; up on row 0 changes nothing; accept returns.
    QTimer::singleShot(0, &dlg, [&] {
        click("down");
        control(dlg, "text")->setText("d");
        click("add");
        EXPECT_TRUE(control(dlg, "text")->text().isEmpty());
        control<QListWidget>(dlg, "entries")->setCurrentRow(0);
        click("up");
        dlg.accept();
    });
    EXPECT_EQ(dlg.edit(list, 0), -1);
    EXPECT_EQ(list, (QStringList{"b", "a", "c", "d"}));

    // Cancel leaves the list as it was.
    QTimer::singleShot(0, &dlg, [&] {
        EXPECT_EQ(control<QListWidget>(dlg, "entries")->currentRow(), 1);
        click("remove");
        click("clear");
        dlg.reject();
    });
    EXPECT_FALSE(dlg.edit(list, 1));
    EXPECT_EQ(list, (QStringList{"b", "a", "c", "d"}));
}
