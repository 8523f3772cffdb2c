/*
 * Opens the list editor on lists of the current value list set after checking that a set is
 * loaded, warning first for predefined lists and turning a CEQ chooser index into its list name;
 * every edit path starts at haveLists, so a missing set always ends in the same notice.
 */
#include "ListEdits.h"

#include "IStringArrayEditor.h"
#include "IUserPrompts.h"
#include "PrintfText.h"
#include "ValueListSet.h"

// Built once on first call; the returned reference stays valid for the whole run.
const QString& ListEdits::noConfigText()
{
    static const QString text = QStringLiteral("No config file is loaded.");
    return text;
}

const QString& ListEdits::predefinedText()
{
    static const QString text =
        QStringLiteral("Value list for essential properties are predefined, do not modify it "
                       "unless you are aware of the cosequences, continue?");
    return text;
}

const QString& ListEdits::noCeqChooserText()
{
    static const QString text = QStringLiteral("ComboBox CEQ not found!");
    return text;
}

ListEdits::ListEdits(IUserPrompts& prompts, IStringArrayEditor& editor)
    : m_prompts(prompts), m_editor(editor)
{
}

// Informs the user on every failed check, so each refused edit shows the notice.
bool ListEdits::haveLists()
{
    if (m_lists)
        return true;
    m_prompts.inform(noConfigText());
    return false;
}

std::optional<int> ListEdits::editPredefined(const QString& listName, int selected)
{
    if (!haveLists())
        return std::nullopt;
    // Any answer but Yes, including closing the box, refuses the edit; the set check comes before
    // the warning, so the warning never shows when nothing could be edited.
    if (m_prompts.message(predefinedText(), QStringLiteral("Alert"), IUserPrompts::Buttons::YesNo,
                          IUserPrompts::Icon::Warning) != IUserPrompts::Answer::Yes)
        return std::nullopt;
    return editList(listName, selected);
}

std::optional<int> ListEdits::editList(const QString& listName, int selected)
{
    // A name outside the set's lists would add a list that is never saved.
    if (!haveLists() || !CValueListSet::listNames().contains(listName))
        return std::nullopt;
    return m_editor.edit(m_lists->list(listName), selected);
}

std::optional<int> ListEdits::editCodeList(CodeList kind, const QString& code, int selected)
{
    if (!haveLists())
        return std::nullopt;
    CValueListSet::ListMap& map = kind == CodeList::REG ? m_lists->regLists() : m_lists->accLists();
    // The editor works on the set's own entry for code, so OK changes the set at once.
    return m_editor.edit(map[code], selected);
}

std::optional<int> ListEdits::editCeq(int chooserIndex)
{
    if (!haveLists())
        return std::nullopt;
    // The set check comes first, so without a set the user sees the config notice, not this one.
    if (chooserIndex < 0 || chooserIndex >= 8) {
        m_prompts.inform(noCeqChooserText());
        return std::nullopt;
    }
    // Index 2 gives "CEQ3"; -1 opens the editor with no entry selected.
    return editList(PrintfText::format("CEQ%d", chooserIndex + 1), -1);
}
