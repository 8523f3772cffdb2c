#pragma once

#include "InformationRecord.h"

class ConfigModel;
class ListEdits;

// The decisions of the "Information" page: its record from the configuration and the value list
// set, the REG and ACC choices of a language code, the list edits behind its "Modify" buttons, and
// OK, which copies the values into the configuration. GUI thread only; the edits block.
class InformationForm
{
public:
    enum class Edit
    {
        SCC,
        SPP,
        CAR,
        WTC,
        MIT,
        MIP,
        LAN,
        REG,
        ACC,
        CEQ
    };

    InformationForm(ConfigModel& model, ListEdits& edits);

    // The configuration's values with the items of the current set (none without a set).
    InformationRecord load() const;
    // The "LAN:" text became code: REG and ACC offer that code's lists and show nothing.
    InformationRecord changeLanguage(InformationRecord record, const QString& code) const;
    // A "Modify" button on the shown record; the record to show afterwards.
    InformationRecord edit(InformationRecord record, Edit which);
    // OK: the values into the configuration.
    void store(const InformationRecord& record);

private:
    // Items of a single list of the current set; none without a set.
    QStringList items(const QString& listName) const;
    void fillCodeLists(InformationRecord& record) const;
    // SPP, CAR, WTC: the editor on the list with the shown value selected; on OK the combo shows
    // the entry the editor returns (or keeps its value when it returns none).
    void editChoice(const QString& listName, QStringList& shownItems, QString& value);

    ConfigModel& m_model;
    ListEdits& m_edits;
};
