#pragma once

#include "ToolPage.h"

class ConfigModel;
class IUserPrompts;
class QCheckBox;
class QLineEdit;

// The "Miscellaneous" page: the speaker-form defaults, the web services, the leading-reader
// folder, LHD, DBN and the FTP profile (its password masked). OK takes the fields in the order
// shown, the ports as whole numbers from 1 to 65535, and REP takes the "Record Place:" text.
// Controls are named after their fields ("recordPlace", "logPort", "ftpPass"). GUI thread only.
class CTpMiscellaneous : public ToolPage
{
    Q_OBJECT

public:
    CTpMiscellaneous(ConfigModel& model, IUserPrompts& prompts, QWidget* parent = nullptr);

    void setValueListSet(CValueListSet*) override {}
    void refresh() override;
    void commit() override;

private:
    void browseLeadingReader();

    ConfigModel& m_model;
    IUserPrompts& m_prompts;

    QLineEdit* m_personCode = nullptr;
    QLineEdit* m_exn = nullptr;
    QLineEdit* m_recordPlace = nullptr;
    QLineEdit* m_addr = nullptr;
    QLineEdit* m_tel = nullptr;
    QLineEdit* m_projectNo = nullptr;
    QLineEdit* m_logHost = nullptr;
    QLineEdit* m_logPort = nullptr;
    QLineEdit* m_usrHost = nullptr;
    QLineEdit* m_usrPort = nullptr;
    QLineEdit* m_pronoucerPath = nullptr;
    QLineEdit* m_lhd = nullptr;
    QLineEdit* m_dbn = nullptr;
    QCheckBox* m_ftpEnabled = nullptr;
    QLineEdit* m_ftpHost = nullptr;
    QLineEdit* m_ftpPort = nullptr;
    QLineEdit* m_ftpUser = nullptr;
    QLineEdit* m_ftpPass = nullptr;
    QLineEdit* m_ftpRemoteDir = nullptr;
    QCheckBox* m_ftpPassive = nullptr;
};
