/*
 * Shows the settings that SettingChooser lists for the program folder and lets the operator either
 * load the selected one or create a new one from it under a typed name. The caller reads
 * selectedFolder(), mode() and newName() after exec(). m_rows keeps the captions and folders side
 * by side, so a list row's index is also its folder's index. Refresh rebuilds both.
 */
#include "LoadConfigDlg.h"

#include "DialogUnits.h"

#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

// The list is filled before applyMode, and applyMode sets both radio buttons from mode, so a
// dialog opened for New starts with Create checked and the default name filled in.
CLoadConfigDlg::CLoadConfigDlg(QString programFolder, QString configFolder,
                               SettingChooser::Mode mode, QWidget* parent)
    : QDialog(parent), m_programFolder(std::move(programFolder)),
      m_configFolder(std::move(configFolder))
{
    setObjectName(QStringLiteral("CLoadConfigDlg"));
    setWindowTitle(QStringLiteral("Load New Settings"));

    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("settings"));
    auto* refreshButton = new QPushButton(QStringLiteral("Refesh"), this);
    refreshButton->setObjectName(QStringLiteral("refresh"));
    connect(refreshButton, &QPushButton::clicked, this, &CLoadConfigDlg::refresh);

    auto* method = new QGroupBox(QStringLiteral("Select a method"), this);
    m_load = new QRadioButton(QStringLiteral("Load Selected Setting"), method);
    m_load->setObjectName(QStringLiteral("modeLoad"));
    m_create = new QRadioButton(QStringLiteral("Create New Setting Using Seleted Setting"), method);
    m_create->setObjectName(QStringLiteral("modeCreate"));
    m_name = new QLineEdit(method);
    m_name->setObjectName(QStringLiteral("newName"));
    auto* methodLayout = new QVBoxLayout(method);
    methodLayout->addWidget(m_load);
    methodLayout->addWidget(m_create);
    methodLayout->addWidget(m_name);
    // Each click on Create calls applyMode again and puts the default name back in the field.
    connect(m_load, &QRadioButton::clicked, this,
            [this] { applyMode(SettingChooser::Mode::Load); });
    connect(m_create, &QRadioButton::clicked, this,
            [this] { applyMode(SettingChooser::Mode::Create); });

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* header = new QHBoxLayout;
    header->addWidget(new QLabel(QStringLiteral("Settings:"), this));
    header->addStretch(1);
    header->addWidget(refreshButton);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(header);
    layout->addWidget(m_list, 1);
    layout->addWidget(method);
    layout->addWidget(buttons);

    const DialogUnits units(font());
    resize(units.x(320), units.y(304));
    refresh();
    applyMode(mode);
}

// Uses the first selected item's row. Nothing selected gives -1, and a row outside the folders
// gives an empty string; for example, row 2 with three folders returns folders[2].
QString CLoadConfigDlg::selectedFolder() const
{
    const QList<QListWidgetItem*> selected = m_list->selectedItems();
    const int row = selected.isEmpty() ? -1 : m_list->row(selected.first());
    return row >= 0 && row < m_rows.folders.size() ? m_rows.folders[row] : QString();
}

SettingChooser::Mode CLoadConfigDlg::mode() const
{
    // Read from the radio buttons rather than stored, so it is whatever the operator left checked.
    return m_create->isChecked() ? SettingChooser::Mode::Create : SettingChooser::Mode::Load;
}

QString CLoadConfigDlg::newName() const
{
    return m_name->text();
}

// Captions and folders are replaced together. The current row comes from the rows, and
// setCurrentRow also selects it, so refreshing drops the operator's earlier choice.
void CLoadConfigDlg::refresh()
{
    m_rows = SettingChooser::list(m_programFolder, m_configFolder);
    m_list->clear();
    m_list->addItems(m_rows.captions);
    m_list->setCurrentRow(m_rows.current);
}

void CLoadConfigDlg::applyMode(SettingChooser::Mode mode)
{
    // Both buttons are set explicitly, so a call from the constructor works before any click. In
    // Load mode the name field keeps its text but is disabled.
    const bool create = mode == SettingChooser::Mode::Create;
    m_create->setChecked(create);
    m_load->setChecked(!create);
    if (create)
        m_name->setText(SettingChooser::newNameDefault());
    m_name->setEnabled(create);
}
