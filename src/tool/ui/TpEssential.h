#pragma once

#include "DriverTest.h"
#include "RecordConfig.h"
#include "ToolPage.h"

#include <array>

class ConfigModel;
class IListEdits;
class IUserPrompts;
class QCheckBox;
class QComboBox;
class QLineEdit;

// "Essential": the driver with its checks, the sample rate and format, the channel count and
// the input of each channel, the lock, the paths and the prompt scrolling. GUI thread only; the
// driver checks block while a driver loads.
class CTpEssential : public ToolPage
{
public:
    // listEdits edits the SSB, SNB, QNT and SBF lists; their "!Modify" buttons are disabled
    // without it.
    CTpEssential(ConfigModel& model, IUserPrompts& prompts, IListEdits* listEdits,
                 QWidget* parent = nullptr);

    void setValueListSet(CValueListSet* lists) override { m_lists = lists; }
    void refresh() override;
    void commit() override;

private:
    struct ListCombo
    {
        const char* list;
        QComboBox* box;
        QString RecordConfig::*field;
    };

    void refreshChannels();
    void applyLock();
    void editList(const ListCombo& combo);
    void browseFolder(QLineEdit* edit, const QString& title);
    void browseFile(QLineEdit* edit, const QString& filter);

    ConfigModel& m_model;
    IUserPrompts& m_prompts;
    IListEdits* m_listEdits;
    CValueListSet* m_lists = nullptr;
    DriverTest m_driverTest;
    std::array<int, 4> m_channelIndex{0, 1, 2, 3};

    QComboBox* m_driver;
    QComboBox* m_rate;
    std::array<ListCombo, 4> m_formats;
    QComboBox* m_nch;
    QCheckBox* m_lock;
    std::array<QComboBox*, 4> m_channels;
    QLineEdit* m_scriptPath;
    QLineEdit* m_resultPath;
    QLineEdit* m_coolEdit;
    QLineEdit* m_speakerDist;
    QLineEdit* m_sessionDist;
    QCheckBox* m_autoScroll;
    QLineEdit* m_scrollInterval;
    QCheckBox* m_hideAnswer;
};
