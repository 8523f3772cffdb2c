#pragma once

#include "ToolSettingRecord.h"

#include <QDialog>

class FileTypeAssociation;
class QCheckBox;
class QLineEdit;

// The configuration tool's settings dialog "QuorvelConfig Setting": the tool's version and the
// check box that associates .qvconf files with it. (The recorder's settings dialog has the same
// class name in src/recorder/settings; the two never share a program.) GUI thread only.
class CSettingDlg : public QDialog
{
    Q_OBJECT

public:
    explicit CSettingDlg(QWidget* parent = nullptr);

    void setData(const ToolSettingRecord& record);
    ToolSettingRecord data() const;

    // The tool's version from the build: "%u.%u.%u(%u)".
    static QString versionText();

    // The "Setting..." command: shows the dialog on the association found and, on OK, registers
    // or unregisters as the box says. As designed, nothing is shown about a failure; it is logged
    // and returned: false when the change asked for failed (association.errorString() says why).
    static bool runSetting(FileTypeAssociation& association, QWidget* parent = nullptr);
    // The same for the running tool's own association (FileTypeAssociation::ofProcess()).
    static bool runSetting(QWidget* parent = nullptr);

private:
    QLineEdit* m_version = nullptr;
    QCheckBox* m_associated = nullptr;
};
