#pragma once

#include "IListEdits.h"

#include <QString>

#include <optional>

class CValueListSet;
class IStringArrayEditor;
class IUserPrompts;

// The value-list edits of the property pages: the list editor opened on a list of the current
// value list set, which changes at once on OK. Every edit shows "No config file is loaded." and
// does nothing while no set is loaded. Each returns the index the editor returned after OK (-1
// for no selection) and nothing after Cancel or refusal. GUI thread only; blocks while a prompt
// or the editor is open.
class ListEdits : public IListEdits
{
public:
    enum class CodeList
    {
        REG,
        ACC
    };

    static const QString& noConfigText();
    static const QString& predefinedText();
    static const QString& noCeqChooserText();

    ListEdits(IUserPrompts& prompts, IStringArrayEditor& editor);

    // Non-owning; null while no setting is loaded. The window gives it the set its pages show.
    void setValueListSet(CValueListSet* lists) { m_lists = lists; }
    CValueListSet* valueListSet() const { return m_lists; }

    std::optional<int> editPredefined(const QString& listName, int selected) override;
    // A single list of the set (SCC, SPP, CAR, WTC, MIT, MIP, LAN, CEQ1 to CEQ8, ...).
    std::optional<int> editList(const QString& listName, int selected);
    // The REG or ACC list of a language code; a code without one gets an empty list first.
    std::optional<int> editCodeList(CodeList kind, const QString& code, int selected);
    // The CEQ list at chooserIndex of the chooser ("CEQ1" is 0); an index outside the eight
    // shows "ComboBox CEQ not found!".
    std::optional<int> editCeq(int chooserIndex);

private:
    bool haveLists();

    IUserPrompts& m_prompts;
    IStringArrayEditor& m_editor;
    CValueListSet* m_lists = nullptr;
};
