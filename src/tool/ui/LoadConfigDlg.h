#pragma once

#include "SettingChooser.h"

#include <QDialog>

class QLineEdit;
class QListWidget;
class QRadioButton;

// "Load New Settings": the settings under the program folder, the method (load the selected one
// or create a new one from it) and the new setting's name. The rows come from SettingChooser.
// GUI thread only.
class CLoadConfigDlg : public QDialog
{
    Q_OBJECT

public:
    CLoadConfigDlg(QString programFolder, QString configFolder, SettingChooser::Mode mode,
                   QWidget* parent = nullptr);

    // The chosen row's setting folder; empty when no row is selected.
    QString selectedFolder() const;
    SettingChooser::Mode mode() const;
    QString newName() const;

private:
    void refresh();
    void applyMode(SettingChooser::Mode mode);

    QString m_programFolder;
    QString m_configFolder;
    SettingChooser::Rows m_rows;
    QListWidget* m_list;
    QRadioButton* m_load;
    QRadioButton* m_create;
    QLineEdit* m_name;
};
