#pragma once

#include "ToolPage.h"

#include <array>

class ConfigModel;
class IUserPrompts;
class QLineEdit;

// The "Input" page: the microphone record of each recording channel in the groups "CH01" to
// "CH04": "dBV:" (-1000 to 0), "Gain:" (-1000 to 1000) and "Vpp:" (0 to 1000). OK takes them
// channel by channel. Controls are named "dBV1", "gain1", "Vpp1" ... "Vpp4". GUI thread only.
class CTpInput : public ToolPage
{
    Q_OBJECT

public:
    CTpInput(ConfigModel& model, IUserPrompts& prompts, QWidget* parent = nullptr);

    void setValueListSet(CValueListSet*) override {}
    void refresh() override;
    void commit() override;

private:
    struct Channel
    {
        QLineEdit* dBV = nullptr;
        QLineEdit* gain = nullptr;
        QLineEdit* Vpp = nullptr;
    };

    ConfigModel& m_model;
    IUserPrompts& m_prompts;
    std::array<Channel, 4> m_channels{};
};
