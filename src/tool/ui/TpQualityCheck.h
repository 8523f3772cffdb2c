#pragma once

#include "ProfileCommands.h"
#include "ToolPage.h"

#include <array>
#include <optional>

class ConfigModel;
class IUserPrompts;
class PageNumbers;
class QCheckBox;
class QComboBox;
class QLineEdit;

// "Quality Check": the quality-check parameters and the checks they enable, the Quick Set
// profiles (through ProfileCommands, in memory until the setting is saved) and the VAD check.
// GUI thread only.
class CTpQualityCheck : public ToolPage
{
public:
    CTpQualityCheck(ConfigModel& model, IUserPrompts& prompts, QWidget* parent = nullptr);

    void setValueListSet(CValueListSet*) override {}
    void refresh() override;
    void commit() override;

private:
    // The quality values and the Quick Set box as the page shows them. With numbers, a field
    // that is not a number in its range is reported and ends the reading (nothing then);
    // without, it keeps the value last shown.
    std::optional<QualityPageValues> taken(PageNumbers* numbers) const;
    void show(const QualityPageValues& page);
    void quickSet(QualityPageValues (ProfileCommands::*command)(QualityPageValues), bool validated);

    ConfigModel& m_model;
    IUserPrompts& m_prompts;
    QualityPageValues m_shown;

    QLineEdit* m_headSilence;
    QLineEdit* m_minLength;
    QLineEdit* m_tailSilence;
    QLineEdit* m_winSize;
    QComboBox* m_clipMethod;
    QLineEdit* m_clipThreshold;
    QComboBox* m_snrMethod;
    QLineEdit* m_snrThreshold;
    QLineEdit* m_upperBound;
    QLineEdit* m_lowerBound;
    QLineEdit* m_upperThreshold;
    QLineEdit* m_lowerThreshold;
    std::array<QCheckBox*, 9> m_checks;
    QCheckBox* m_checkAll;
    QComboBox* m_profile;
    QCheckBox* m_vadEnabled;
    QComboBox* m_vadMode;
    QLineEdit* m_vadMinCount;
    QLineEdit* m_vadMaxCount;
    QLineEdit* m_vadMinLength;
    QLineEdit* m_vadMaxLength;
};
