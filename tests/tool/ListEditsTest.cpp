/*
 * Tests the list editing layer in two parts. The first part covers StringArrayEdit's steps on a
 * list with one selected entry. The second covers ListEdits together with InformationForm, run
 * against a small setting written into a temporary folder. ListEdits asks questions through
 * RecordingPrompts and opens lists in a ScriptedEditor, so each test scripts the editor's answers
 * before the call that opens it. Afterwards it checks what the editor was opened on, what the
 * value list set now holds and what the form's record shows. Without a set, every edit refuses
 * with a single prompt and opens nothing.
 */
#include "InformationForm.h"
#include "ListEdits.h"
#include "RecordingPrompts.h"
#include "ScriptedEditor.h"
#include "SmallSetting.h"
#include "StringArrayEdit.h"
#include "TestHome.h"
#include "ValueListSet.h"

#include <functional>

// Each case starts a fresh edit on a, b, c with its own selection, applies one step and checks the
// entries and the new selection. For example, up with selection 2 swaps b and c, and the moved
// entry stays selected at index 1.
TEST(StringArrayEditTest, StepsOnTheShownEntries)
{
    using Step = std::function<void(StringArrayEdit&)>;
    const QStringList abc{"a", "b", "c"};
    const Step up = [](StringArrayEdit& e) { e.up(); };
    const Step down = [](StringArrayEdit& e) { e.down(); };
    const Step remove = [](StringArrayEdit& e) { e.remove(); };
    // A selection of -1 means nothing is selected. An opening selection past the end, such as 3 in
    // a three-entry list, also ends as -1.
    const struct
    {
        const char* name;
        int selected;
        Step step;
        QStringList entries;
        int after;
    } cases[] = {
        {"opening outside the list selects nothing", 3, [](StringArrayEdit&) {}, abc, -1},
        {"up moves the entry and keeps it selected", 2, up, {"a", "c", "b"}, 1},
        {"up on the first keeps the order, clears the selection", 0, up, abc, -1},
        {"up without selection", -1, up, abc, -1},
        {"down moves the entry and keeps it selected", 0, down, {"b", "a", "c"}, 1},
        {"down on the last keeps order and selection", 2, down, abc, 2},
        {"down without selection", -1, down, abc, -1},
        {"remove deletes the selected entry", 1, remove, {"a", "c"}, -1},
        {"remove without selection", -1, remove, abc, -1},
        {"clear", 1, [](StringArrayEdit& e) { e.clear(); }, {}, -1},
        {"add appends, selection kept",
         1,
         [](StringArrayEdit& e) { e.add("d"); },
         {"a", "b", "c", "d"},
         1},
        {"add of empty text", 1, [](StringArrayEdit& e) { e.add(""); }, abc, 1},
        {"add of blanks is an entry",
         -1,
         [](StringArrayEdit& e) { e.add(" "); },
         {"a", "b", "c", " "},
         -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The edit is built anew for each case, so no step carries over into the next case.
        StringArrayEdit edit(abc, c.selected);
        c.step(edit);
        EXPECT_EQ(edit.entries(), c.entries);
        EXPECT_EQ(edit.selected(), c.after);
    }
}

class ListEditsTest : public TempFolderTest
{
protected:
    // writeHome must run before model.start so the model finds appConf.conf naming folder/car. The
    // set loaded from that folder replaces the defaults, and edits gets a pointer to this member,
    // so the tests see every change edits makes through lists.
    void SetUp() override
    {
        SmallSetting::writeHome(folder(), "car");
        model.start();
        lists = CValueListSet::load(model.paths().configFolder());
        edits.setValueListSet(&lists);
    }

    ConfigModel model{ConfigVariant::Tool, SmallSetting::deployment(), folder()};
    CValueListSet lists = CValueListSet::withDefaults();
    RecordingPrompts prompts;
    ScriptedEditor editor;
    // Members are built in declaration order: edits needs prompts and editor, and form needs model
    // and edits, so all of these come first.
    ListEdits edits{prompts, editor};
    InformationForm form{model, edits};
};

TEST_F(ListEditsTest, EveryEditRefusesWithoutASet)
{
    edits.setValueListSet(nullptr);
    // One call of each edit kind. Each must return nothing and show only the no-config prompt.
    const std::function<std::optional<int>()> calls[] = {
        [&] { return edits.editPredefined("SSB", 0); },
        [&] { return edits.editList("SCC", -1); },
        [&] { return edits.editCodeList(ListEdits::CodeList::ACC, "ZH", -1); },
        [&] { return edits.editCeq(0); },
    };
    for (const auto& call : calls) {
        prompts.clear();
        EXPECT_FALSE(call());
        EXPECT_EQ(prompts.texts(), QStringList{"No config file is loaded."});
    }
    // Loading the form still works without a set. The item lists stay empty while spp shows the
    // stored value S1.
    const InformationRecord shown = form.load();
    EXPECT_TRUE(shown.sppItems.isEmpty());
    EXPECT_EQ(shown.spp, "S1");
    prompts.clear();
    // An edit without a set returns the record unchanged and never opens the editor.
    EXPECT_EQ(form.edit(shown, InformationForm::Edit::LAN), shown);
    EXPECT_EQ(prompts.texts(), QStringList{"No config file is loaded."});
    EXPECT_TRUE(editor.opened.isEmpty());
}

TEST_F(ListEditsTest, PredefinedListsWarnFirst)
{
    // Answering No to the warning returns nothing before the editor opens.
    prompts.scriptAnswer(IUserPrompts::Answer::No);
    EXPECT_FALSE(edits.editPredefined("SSB", 1));
    EXPECT_TRUE(editor.opened.isEmpty());
    ASSERT_EQ(prompts.shown().size(), 1);
    EXPECT_EQ(prompts.shown()[0].title, "Alert");
    EXPECT_EQ(prompts.shown()[0].buttons, IUserPrompts::Buttons::YesNo);
    EXPECT_EQ(prompts.shown()[0].icon, IUserPrompts::Icon::Warning);
    EXPECT_TRUE(
        prompts.texts()[0].startsWith("Value list for essential properties are predefined"));

    // The editor opens on the stored SSB list 16, 24 with the given selection 1. Its OK answer
    // replaces the set's list as returned, unsorted, and the call returns the editor's selection,
    // 2.
    editor.scriptOk({"24", "16", "32"}, 2);
    EXPECT_EQ(edits.editPredefined("SSB", 1), 2);
    ASSERT_EQ(editor.opened.size(), 1);
    EXPECT_EQ(editor.opened[0].list, (QStringList{"16", "24"}));
    EXPECT_EQ(editor.opened[0].selected, 1);
    EXPECT_EQ(lists.list("SSB"), (QStringList{"24", "16", "32"}));

    // Cancel returns nothing and leaves the set as it was.
    editor.scriptCancel();
    EXPECT_FALSE(edits.editPredefined("SSB", 0));
    EXPECT_EQ(lists.list("SSB"), (QStringList{"24", "16", "32"}));
}

TEST_F(ListEditsTest, CeqListOfTheChooser)
{
    // editCeq(2) edits the list named CEQ3, one above the index, and creates it although the
    // setting only holds CEQ1. The selection -1 is passed through.
    editor.scriptOk({"x"}, -1);
    EXPECT_EQ(edits.editCeq(2), -1);
    EXPECT_EQ(lists.list("CEQ3"), QStringList{"x"});
    EXPECT_EQ(editor.opened[0].selected, -1);
    // Indices -1 and 8 are both refused with a warning, and the editor stays at one opening.
    for (int missing : {-1, 8}) {
        prompts.clear();
        EXPECT_FALSE(edits.editCeq(missing));
        EXPECT_EQ(prompts.texts(), QStringList{"ComboBox CEQ not found!"});
    }
    EXPECT_EQ(editor.opened.size(), 1);
}

// The WTC editor opens with selection 0, the position of the shown value Dry among the items. The
// returned selection 2 then picks Snow from the new list.
TEST_F(ListEditsTest, ChoiceListsSelectWhatTheEditorReturns)
{
    InformationRecord r = form.load();
    EXPECT_EQ(r.wtc, "Dry");
    editor.scriptOk({"Wet", "Dry", "Snow"}, 2);
    r = form.edit(r, InformationForm::Edit::WTC);
    EXPECT_EQ(editor.opened[0].selected, 0);
    EXPECT_EQ(r.wtcItems, (QStringList{"Wet", "Dry", "Snow"}));
    EXPECT_EQ(r.wtc, "Snow");
    // Nothing selected in the editor keeps the shown value.
    editor.scriptOk({"Wet"}, -1);
    r = form.edit(r, InformationForm::Edit::WTC);
    EXPECT_EQ(r.wtc, "Snow");
    // The chooser lists, SCC and CEQ, open with nothing selected and leave the record alone.
    const InformationRecord before = r;
    editor.scriptOk({"City", "Town"}, 1);
    EXPECT_EQ(form.edit(r, InformationForm::Edit::SCC), before);
    EXPECT_EQ(lists.list("SCC"), (QStringList{"City", "Town"}));
    EXPECT_EQ(editor.opened.last().selected, -1);
}

// The LAN items appear sorted although LAN.txt lists ZH first. The REG items come from REGZH, the
// list for the current code ZH.
TEST_F(ListEditsTest, LanguageCodeChoosesRegAndAccLists)
{
    InformationRecord r = form.load();
    EXPECT_EQ(r.lanItems, (QStringList{"EN", "ZH"}));
    EXPECT_EQ(r.regItems, (QStringList{"华北", "华南"}));
    EXPECT_EQ(r.reg, "华北");

    // Switching to EN takes REGEN and clears reg. There is no ACCEN list, so the ACC items are
    // empty.
    r = form.changeLanguage(r, "EN");
    EXPECT_EQ(r.regItems, QStringList{"North"});
    EXPECT_TRUE(r.accItems.isEmpty());
    EXPECT_TRUE(r.reg.isEmpty());

    // A code without lists empties both; "Modify REG" then creates that code's list, even when
    // the editor is cancelled.
    r = form.changeLanguage(r, "FR");
    EXPECT_TRUE(r.regItems.isEmpty());
    EXPECT_TRUE(r.accItems.isEmpty());
    // The unscripted editor cancels, yet the REG list for FR is created empty. No ACC list for FR
    // appears.
    r = form.edit(r, InformationForm::Edit::REG);
    ASSERT_EQ(editor.opened.size(), 1);
    EXPECT_TRUE(editor.opened[0].list.isEmpty());
    EXPECT_EQ(editor.opened[0].selected, -1);
    ASSERT_TRUE(lists.regLists().count("FR"));
    EXPECT_TRUE(lists.regLists().at("FR").isEmpty());
    EXPECT_FALSE(lists.accLists().count("FR"));

    editor.scriptOk({"Paris", "Lyon"}, 1);
    r = form.edit(r, InformationForm::Edit::ACC);
    EXPECT_EQ(lists.accLists().at("FR"), (QStringList{"Paris", "Lyon"}));
    EXPECT_EQ(r.accItems, (QStringList{"Paris", "Lyon"}));
    // REG and ACC show the value taken before the edit, not the editor's selection.
    EXPECT_TRUE(r.acc.isEmpty());

    // An edited LAN list is shown sorted, with REG and ACC of the current code again.
    r.acc = "Lyon";
    editor.scriptOk({"FR", "DE", "ZH"}, -1);
    r = form.edit(r, InformationForm::Edit::LAN);
    EXPECT_EQ(r.lanItems, (QStringList{"DE", "FR", "ZH"}));
    EXPECT_EQ(lists.list("LAN"), (QStringList{"FR", "DE", "ZH"}));
    EXPECT_EQ(r.accItems, (QStringList{"Paris", "Lyon"}));
    EXPECT_EQ(r.acc, "Lyon");

    // store copies the record into the model's config: lanCode FR, ACC Lyon and an empty REG.
    form.store(r);
    EXPECT_EQ(model.config().lanCode, "FR");
    EXPECT_EQ(model.config().ACC, "Lyon");
    EXPECT_TRUE(model.config().REG.isEmpty());
}
