/*
 * Builds and runs the configuration tool's settings dialog, which has a read-only version line and
 * a check box for the .qvconf file association. runSetting fills the dialog from versionText() and
 * the association's current state, then runs it modally. On OK it passes the box's state back to
 * the association. setData and data move a ToolSettingRecord into and out of the controls.
 */
#include "ToolSettingDlg.h"

#include "FileTypeAssociation.h"
#include "PrintfText.h"

#include <QCheckBox>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QPushButton>
#include <QVBoxLayout>

Q_LOGGING_CATEGORY(lcToolSetting, "quorvel.tool.setting")

CSettingDlg::CSettingDlg(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("CSettingDlg"));
    setWindowTitle(QStringLiteral("QuorvelConfig Setting"));

    auto* label = new QLabel(QStringLiteral("Supported Quorvel Version\uFF1A"), this);
    label->setObjectName(QStringLiteral("versionLabel"));
    m_version = new QLineEdit(this);
    m_version->setObjectName(QStringLiteral("version"));
    m_version->setReadOnly(true);
    label->setBuddy(m_version);
    m_associated = new QCheckBox(QStringLiteral("Associated with .qvconf fileformat"), this);
    m_associated->setObjectName(QStringLiteral("associated"));

    auto* ok = new QPushButton(QStringLiteral("确定"), this);
    ok->setObjectName(QStringLiteral("ok"));
    ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("取消"), this);
    cancel->setObjectName(QStringLiteral("cancel"));
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* versionRow = new QHBoxLayout;
    versionRow->addWidget(label);
    versionRow->addWidget(m_version, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(versionRow);
    layout->addWidget(m_associated);
    layout->addStretch(1);
    layout->addLayout(buttons);

    // 280 x 177 dialog units: a quarter of the average character width, an eighth of the height.
    const QFontMetrics metrics(font());
    // The arithmetic is integer and multiplies before it divides. With an average width of 7 and a
    // height of 16 pixels, the dialog starts at 7 * 280 / 4 = 490 by 16 * 177 / 8 = 354.
    resize(metrics.averageCharWidth() * 280 / 4, metrics.height() * 177 / 8);
}

void CSettingDlg::setData(const ToolSettingRecord& record)
{
    m_version->setText(record.version);
    m_associated->setChecked(record.associated);
}

ToolSettingRecord CSettingDlg::data() const
{
    return {m_version->text(), m_associated->isChecked()};
}

QString CSettingDlg::versionText()
{
    return PrintfText::format("%u.%u.%u(%u)", QUORVEL_VERSION_MAJOR, QUORVEL_VERSION_MINOR,
                              QUORVEL_VERSION_PATCH, QUORVEL_BUILD_NUMBER);
}

bool CSettingDlg::runSetting(FileTypeAssociation& association, QWidget* parent)
{
    CSettingDlg dialog(parent);
    dialog.setData({versionText(), association.isAssociated()});
    // Cancel is not a failure: the association is left as it was and true comes back.
    if (dialog.exec() != QDialog::Accepted)
        return true;
    // setAssociated is called on every OK, even when the box was not changed, and its result alone
    // decides the return value.
    if (association.setAssociated(dialog.data().associated))
        return true;
    qCWarning(lcToolSetting).noquote() << association.errorString();
    return false;
}

bool CSettingDlg::runSetting(QWidget* parent)
{
    // Both overloads take the same path; this one only supplies the association found for the
    // running process.
    FileTypeAssociation association = FileTypeAssociation::ofProcess();
    return runSetting(association, parent);
}
