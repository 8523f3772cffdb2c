#pragma once

#include "SettingsForm.h"
#include "SettingsRecord.h"

#include <QDialog>

#include <array>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTabWidget;

// The settings dialog: six pages (System Setting, Samplerate Info, Quality Check, FTP Info, Mic
// Info, VAD Check) over a SettingsRecord. Every control has its id as objectName ("ctl1148") and
// each page its class name ("CTpSystemSetting"); ids repeat across pages, so look controls up
// in their page. Commands and OK go to SettingsForm. GUI thread only.
class CSettingDlg : public QDialog
{
    Q_OBJECT

public:
    // Opens on the first page with the form's record.
    CSettingDlg(SettingsForm& form, const QString& languageName, QWidget* parent = nullptr);

    void setData(const SettingsRecord& record);
    SettingsRecord data() const;
    QTabWidget* pages() const { return m_tabs; }

    void accept() override;

private:
    QWidget* buildSystemPage();
    QWidget* buildRateInfoPage();
    QWidget* buildQualityPage();
    QWidget* buildFtpPage();
    QWidget* buildMicPage();
    QWidget* buildVadPage();
    QString tr2(const char* english, const char* chinese) const;
    // The text box of a field, looked up in its page (ids repeat across pages).
    QLineEdit* lineEdit(const SettingsForm::Field& field) const;
    // Runs a command of the form on the shown values and shows its result.
    template <typename Command> void run(Command command);

    SettingsForm& m_form;
    QString m_languageName;
    SettingsRecord m_record;
    QTabWidget* m_tabs = nullptr;

    QLineEdit* m_homePath = nullptr;
    QLineEdit* m_configPath = nullptr;
    QLineEdit* m_scriptPath = nullptr;
    QLineEdit* m_resultPath = nullptr;
    QLineEdit* m_coolEditPath = nullptr;
    QComboBox* m_language = nullptr;
    QComboBox* m_driver = nullptr;
    QComboBox* m_rate = nullptr;
    QCheckBox* m_lock = nullptr;
    QLineEdit* m_car = nullptr;
    QLineEdit* m_place = nullptr;
    QCheckBox* m_autoScroll = nullptr;
    QLineEdit* m_scrollInterval = nullptr;
    QCheckBox* m_hideAnswer = nullptr;
    QCheckBox* m_exclusion = nullptr;

    QListWidget* m_rateInfo = nullptr;

    QLineEdit* m_headSilence = nullptr;
    QLineEdit* m_minLength = nullptr;
    QLineEdit* m_tailSilence = nullptr;
    QComboBox* m_clipMethod = nullptr;
    QLineEdit* m_winSize = nullptr;
    QLineEdit* m_clipThreshold = nullptr;
    QLineEdit* m_snrThreshold = nullptr;
    QComboBox* m_snrMethod = nullptr;
    QLineEdit* m_upperBound = nullptr;
    QLineEdit* m_lowerBound = nullptr;
    QLineEdit* m_upperThreshold = nullptr;
    QLineEdit* m_lowerThreshold = nullptr;
    std::array<QCheckBox*, 9> m_checks{};
    QCheckBox* m_checkAll = nullptr;
    QCheckBox* m_crossRejects = nullptr;
    QComboBox* m_profile = nullptr;

    QCheckBox* m_ftpEnabled = nullptr;
    QLineEdit* m_ftpHost = nullptr;
    QLineEdit* m_ftpPort = nullptr;
    QLineEdit* m_ftpUser = nullptr;
    QLineEdit* m_ftpPass = nullptr;
    QLineEdit* m_ftpRemoteDir = nullptr;
    QCheckBox* m_ftpPassive = nullptr;

    std::array<QLineEdit*, 4> m_dBV{};
    std::array<QLineEdit*, 4> m_gain{};
    std::array<QLineEdit*, 4> m_vpp{};

    QCheckBox* m_vadEnabled = nullptr;
    QComboBox* m_vadMode = nullptr;
    QLineEdit* m_vadMinCount = nullptr;
    QLineEdit* m_vadMaxCount = nullptr;
    QLineEdit* m_vadMinLength = nullptr;
    QLineEdit* m_vadMaxLength = nullptr;
    QCheckBox* m_manualPause = nullptr;
    QLineEdit* m_manualPauseLength = nullptr;
};
