/*
 * Moves the information page's values between the configuration model and an InformationRecord,
 * and applies the page's list edits to a record. load copies the value fields and fills each
 * combo's items from the value-list set held by ListEdits, and store copies the value fields back.
 * edit and changeLanguage take a record by value and return the changed copy, which the page shows
 * in place of its own. The REG and ACC items depend on lanCode, so fillCodeLists runs again
 * whenever the language or the code lists change.
 */
#include "InformationForm.h"

#include "ConfigModel.h"
#include "ListEdits.h"
#include "ValueListSet.h"

namespace {

QStringList sorted(QStringList items)
{
    items.sort(Qt::CaseInsensitive);
    return items;
}

QStringList codeList(const CValueListSet::ListMap& map, const QString& code)
{
    // A language with no list in the map gives empty items.
    const auto found = map.find(code);
    return found != map.end() ? found->second : QStringList();
}

} // namespace

InformationForm::InformationForm(ConfigModel& model, ListEdits& edits)
    : m_model(model), m_edits(edits)
{
}

QStringList InformationForm::items(const QString& listName) const
{
    // With no value-list set, every combo gets empty items.
    const CValueListSet* lists = m_edits.valueListSet();
    return lists ? lists->list(listName) : QStringList();
}

void InformationForm::fillCodeLists(InformationRecord& r) const
{
    const CValueListSet* lists = m_edits.valueListSet();
    r.regItems = lists ? codeList(lists->regLists(), r.lanCode) : QStringList();
    r.accItems = lists ? codeList(lists->accLists(), r.lanCode) : QStringList();
}

InformationRecord InformationForm::load() const
{
    const RecordConfig& c = m_model.config();
    InformationRecord r;
    r.spp = c.SPP;
    r.carName = c.carName;
    r.wtc = c.WTC;
    r.mit = c.mit;
    r.mip = c.mip;
    r.lanCode = c.lanCode;
    r.reg = c.REG;
    r.acc = c.ACC;
    r.sppItems = items(QStringLiteral("SPP"));
    r.carItems = items(QStringLiteral("CAR"));
    r.wtcItems = items(QStringLiteral("WTC"));
    r.mitItems = items(QStringLiteral("MIT"));
    r.mipItems = items(QStringLiteral("MIP"));
    r.lanItems = sorted(items(QStringLiteral("LAN")));
    fillCodeLists(r);
    return r;
}

// The REG and ACC values belong to the old language's lists, so they are cleared along with the
// refilled items.
InformationRecord InformationForm::changeLanguage(InformationRecord r, const QString& code) const
{
    r.lanCode = code;
    fillCodeLists(r);
    r.reg.clear();
    r.acc.clear();
    return r;
}

void InformationForm::editChoice(const QString& listName, QStringList& shownItems, QString& value)
{
    // The value's index in the shown items is preselected, or -1 when the value is not among them.
    // After OK the items are read again, because the editor may have changed the list, and the
    // value becomes the entry at the returned index. An index of -1 or one out of range keeps the
    // old value.
    const auto chosen = m_edits.editList(listName, int(shownItems.indexOf(value)));
    if (!chosen)
        return;
    shownItems = items(listName);
    if (*chosen >= 0 && *chosen < shownItems.size())
        value = shownItems.at(*chosen);
}

InformationRecord InformationForm::edit(InformationRecord r, Edit which)
{
    switch (which) {
    case Edit::SCC:
        // SCC has no field in the record; the edit runs for its side effects on the list set, and
        // its result is ignored.
        m_edits.editList(QStringLiteral("SCC"), -1);
        break;
    case Edit::SPP:
        editChoice(QStringLiteral("SPP"), r.sppItems, r.spp);
        break;
    case Edit::CAR:
        editChoice(QStringLiteral("CAR"), r.carItems, r.carName);
        break;
    case Edit::WTC:
        editChoice(QStringLiteral("WTC"), r.wtcItems, r.wtc);
        break;
    case Edit::MIT:
        // Only the items are refreshed; the MIT value stays as it was.
        if (m_edits.editList(QStringLiteral("MIT"), -1))
            r.mitItems = items(QStringLiteral("MIT"));
        break;
    case Edit::MIP:
        if (m_edits.editList(QStringLiteral("MIP"), -1))
            r.mipItems = items(QStringLiteral("MIP"));
        break;
    case Edit::LAN:
        // A changed language list can change the code lists, so these are refilled for the current
        // lanCode.
        if (m_edits.editList(QStringLiteral("LAN"), -1)) {
            r.lanItems = sorted(items(QStringLiteral("LAN")));
            fillCodeLists(r);
        }
        break;
    case Edit::REG:
    case Edit::ACC: {
        const bool reg = which == Edit::REG;
        const QStringList& shown = reg ? r.regItems : r.accItems;
        const QString& value = reg ? r.reg : r.acc;
        // The value shown after the edit is the one taken before it, as the page shows it.
        if (m_edits.editCodeList(reg ? ListEdits::CodeList::REG : ListEdits::CodeList::ACC,
                                 r.lanCode, int(shown.indexOf(value))))
            fillCodeLists(r);
        break;
    }
    case Edit::CEQ:
        // The CEQ edit works on r.ceqChoice.
        m_edits.editCeq(r.ceqChoice);
        break;
    }
    return r;
}

// Only the value fields go back to the configuration; the item lists exist only in the record.
void InformationForm::store(const InformationRecord& r)
{
    RecordConfig& c = m_model.config();
    c.SPP = r.spp;
    c.carName = r.carName;
    c.WTC = r.wtc;
    c.mit = r.mit;
    c.mip = r.mip;
    c.lanCode = r.lanCode;
    c.REG = r.reg;
    c.ACC = r.acc;
}
