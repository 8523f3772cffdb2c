#pragma once

#include "RecordInfoForm.h"

#include <QDialog>

#include <array>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QTabWidget;
class RecordInfoEditor;

// The recording-information dialog: speaker and speech data, recording conditions and other
// information on three pages. A thin view over RecordInfoEditor, which decides every fill rule
// and stores the form on OK; every control has its id as objectName ("ctl1107", ...). GUI
// thread only.
class CRecordConfDlg : public QDialog
{
    Q_OBJECT

public:
    CRecordConfDlg(RecordInfoEditor& editor, const QString& languageName,
                   QWidget* parent = nullptr);

    void setData(const RecordInfoForm& form);
    RecordInfoForm data() const;
    QTabWidget* pages() const { return m_pages; }

    void accept() override;

private:
    QWidget* buildSpeakerPage(const QString& languageName);
    QWidget* buildRecordPage();
    QWidget* buildOtherPage();
    QComboBox* listBox(const QString& id, const QStringList& items, QWidget* parent);
    QLineEdit* textBox(const QString& id, QWidget* parent);
    // Runs a command of the editor on the shown values and shows the result.
    template <typename Command> void apply(Command command);

    RecordInfoEditor& m_editor;
    RecordInfoForm m_form;
    bool m_showing = false;
    QTabWidget* m_pages;

    QComboBox* m_speaker = nullptr;
    QComboBox* m_session = nullptr;
    QComboBox* m_reg = nullptr;
    QLineEdit* m_exn = nullptr;
    QComboBox* m_gender = nullptr;
    QComboBox* m_car = nullptr;
    QLineEdit* m_age = nullptr;
    QLineEdit* m_ageRange = nullptr;
    QComboBox* m_acc = nullptr;
    QComboBox* m_wtc = nullptr;
    QLineEdit* m_promptFile = nullptr;
    QLineEdit* m_rep = nullptr;
    QComboBox* m_scc = nullptr;
    QLineEdit* m_personCode = nullptr;
    QLineEdit* m_tel = nullptr;
    QLineEdit* m_addr = nullptr;
    QComboBox* m_rate = nullptr;
    QComboBox* m_ssb = nullptr;
    QComboBox* m_snb = nullptr;
    QComboBox* m_qnt = nullptr;
    QComboBox* m_sbf = nullptr;
    QLineEdit* m_nch = nullptr;
    QCheckBox* m_lock = nullptr;

    std::array<QComboBox*, 8> m_ceq{};
    QComboBox* m_spp = nullptr;
    std::array<QComboBox*, 4> m_mit{};
    std::array<QComboBox*, 4> m_mip{};
    QLineEdit* m_comment = nullptr;

    QLineEdit* m_projectNo = nullptr;
    QLineEdit* m_logHost = nullptr;
    QLineEdit* m_logPort = nullptr;
    QLineEdit* m_usrHost = nullptr;
    QLineEdit* m_usrPort = nullptr;
    QLineEdit* m_pronoucerPath = nullptr;
    QLineEdit* m_lhd = nullptr;
    QLineEdit* m_dbn = nullptr;
};
