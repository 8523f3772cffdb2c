#pragma once

#include "InformationForm.h"
#include "ToolPage.h"

#include <array>

class ConfigModel;
class ListEdits;
class QComboBox;

// The "Information" page: SPP, CAR, WTC, the four MIT and MIP choices, the language code with
// its REG and ACC choices, and the "Modify" buttons that edit their lists (and SCC's and the
// CEQ lists). Decisions go to InformationForm. Controls are named after their fields ("spp",
// "mit1", "lan", "modifyReg", "ceq"). GUI thread only.
class CTpInformation : public ToolPage
{
    Q_OBJECT

public:
    // edits is shared with the other pages; the page hands it the set it is given.
    CTpInformation(ConfigModel& model, ListEdits& edits, QWidget* parent = nullptr);

    void setValueListSet(CValueListSet* lists) override;
    void refresh() override;
    void commit() override;

    void setData(const InformationRecord& record);
    InformationRecord data() const;

private:
    void languageTyped(const QString& code);

    ListEdits& m_edits;
    InformationForm m_form;
    InformationRecord m_record;

    QComboBox* m_spp = nullptr;
    QComboBox* m_car = nullptr;
    QComboBox* m_wtc = nullptr;
    std::array<QComboBox*, 4> m_mit{};
    std::array<QComboBox*, 4> m_mip{};
    QComboBox* m_lan = nullptr;
    QComboBox* m_reg = nullptr;
    QComboBox* m_acc = nullptr;
    QComboBox* m_ceq = nullptr;
};
