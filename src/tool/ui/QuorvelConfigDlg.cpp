/*
 * Is the main window wrapped around ToolSession. Each menu command opens the chooser or a file
 * dialog and passes the answer to the session, and refreshAll then pushes the session's lists and
 * configuration path into every page. The pages are committed into the model before Pack and
 * before OK, so both see what the pages show. Pages are kept in tab order with null ones left out,
 * so m_pages may be shorter than tabTitles().
 */
#include "QuorvelConfigDlg.h"

#include "ConfigModel.h"
#include "DialogUnits.h"
#include "IUserPrompts.h"
#include "LoadConfigDlg.h"
#include "ToolPage.h"
#include "ToolSession.h"

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// Two filter entries separated by ";;": the package files first, then every file.
const QString kPackageFilter = QStringLiteral("Quorvel Config File (*.qvconf);;All File (*)");

} // namespace

// Built once on first call and shared by every window.
const QStringList& CQuorvelConfigDlg::tabTitles()
{
    static const QStringList titles{QStringLiteral("Essential"), QStringLiteral("Quality Check"),
                                    QStringLiteral("Information"), QStringLiteral("Miscellaneous"),
                                    QStringLiteral("Input")};
    return titles;
}

CQuorvelConfigDlg::CQuorvelConfigDlg(ToolSession& session, IUserPrompts& prompts,
                                     const QList<ToolPage*>& pages, QWidget* parent)
    : QDialog(parent), m_session(session), m_prompts(prompts)
{
    setObjectName(QStringLiteral("CQuorvelConfigDlg"));
    // An empty note gives the plain program name as the title.
    setNote({});

    auto* menu = new QMenuBar(this);
    menu->setObjectName(QStringLiteral("menu"));
    // Adds the action to the given bar, gives it an object name so it can be found by name, and
    // connects it to the member slot. The action is returned so the Setting entry can be kept and
    // enabled later.
    const auto command = [this](QMenuBar* bar, const QString& text, const char* name,
                                void (CQuorvelConfigDlg::*slot)()) {
        QAction* action = bar->addAction(text);
        action->setObjectName(QString::fromLatin1(name));
        connect(action, &QAction::triggered, this, slot);
        return action;
    };
    command(menu, QStringLiteral("&New..."), "actionNew", &CQuorvelConfigDlg::onNew);
    command(menu, QStringLiteral("&Load..."), "actionLoad", &CQuorvelConfigDlg::onLoad);
    command(menu, QStringLiteral("&Pack..."), "actionPack", &CQuorvelConfigDlg::onPack);
    command(menu, QStringLiteral("&Unpack..."), "actionUnpack", &CQuorvelConfigDlg::onUnpack);
    // A second bar in the corner keeps "Setting..." at the right end of the menu.
    auto* right = new QMenuBar(menu);
    right->setObjectName(QStringLiteral("menuRight"));
    m_setting = command(right, QStringLiteral("Setting..."), "actionSetting",
                        &CQuorvelConfigDlg::onSetting);
    m_setting->setEnabled(false);
    menu->setCornerWidget(right, Qt::TopRightCorner);

    m_configPath = new QLineEdit(this);
    m_configPath->setObjectName(QStringLiteral("configPath"));
    m_configPath->setReadOnly(true);

    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(QStringLiteral("tabs"));
    m_tabs->setUsesScrollButtons(false);
    // Page i gets title i, and the loop stops at the shorter of the two lists. A null page is
    // skipped without shifting the titles; for example, pages {A, null, C} give the tabs
    // "Essential" and "Information".
    for (qsizetype i = 0; i < pages.size() && i < tabTitles().size(); ++i) {
        if (!pages[i])
            continue;
        m_pages.append(pages[i]);
        m_tabs->addTab(pages[i], tabTitles()[i]);
    }
    m_tabs->setCurrentIndex(0);

    m_try = new QPushButton(QStringLiteral("Try"), this);
    m_try->setObjectName(QStringLiteral("try"));
    m_try->hide();
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->setObjectName(QStringLiteral("buttons"));
    connect(buttons, &QDialogButtonBox::accepted, this, &CQuorvelConfigDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* pathRow = new QHBoxLayout;
    pathRow->addWidget(new QLabel(QStringLiteral("Config Path:"), this));
    pathRow->addWidget(m_configPath, 1);
    auto* buttonRow = new QHBoxLayout;
    buttonRow->addWidget(m_try);
    buttonRow->addStretch(1);
    buttonRow->addWidget(buttons);
    auto* layout = new QVBoxLayout(this);
    layout->setMenuBar(menu);
    layout->addLayout(pathRow);
    layout->addWidget(m_tabs, 1);
    layout->addLayout(buttonRow);

    const DialogUnits units(font());
    resize(units.x(390), units.y(329));
}

void CQuorvelConfigDlg::setSettingCommand(std::function<void()> command)
{
    m_settingCommand = std::move(command);
    // Enabled exactly when a non-empty function was given.
    m_setting->setEnabled(bool(m_settingCommand));
}

void CQuorvelConfigDlg::setNote(const QString& note)
{
    // For example, the note "x" gives the title "QuorvelConfig - x".
    setWindowTitle(note.isEmpty() ? QStringLiteral("QuorvelConfig")
                                  : QStringLiteral("QuorvelConfig - ") + note);
}

void CQuorvelConfigDlg::refreshAll()
{
    // Each page receives the lists before refresh() so that it refreshes against the current
    // setting; the lists may be empty when no setting is loaded.
    m_configPath->setText(m_session.configPath());
    for (ToolPage* page : m_pages) {
        page->setValueListSet(m_session.lists());
        page->refresh();
    }
}

void CQuorvelConfigDlg::onNew()
{
    choose(int(SettingChooser::Mode::Create));
}

void CQuorvelConfigDlg::onLoad()
{
    choose(int(SettingChooser::Mode::Load));
}

// The chooser starts in the given mode and reads both folders from the model's paths. The
// operator's answer goes to the session only on OK.
void CQuorvelConfigDlg::choose(int mode)
{
    const ConfigModel& model = m_session.model();
    CLoadConfigDlg chooser(model.paths().programFolder(), model.paths().configFolder(),
                           SettingChooser::Mode(mode), this);
    if (chooser.exec() == QDialog::Accepted)
        m_session.choose(chooser.mode(), chooser.selectedFolder(), chooser.newName());
    // Runs after Cancel as well, so the pages are redrawn from the model either way.
    refreshAll();
}

void CQuorvelConfigDlg::onPack()
{
    // Without a setting there is nothing to pack: say so before asking for a file.
    if (!m_session.lists()) {
        // An empty path lets the session report that there is nothing to pack.
        m_session.pack({});
        return;
    }
    // The package holds what the pages show, as OK would save it.
    for (ToolPage* page : m_pages)
        page->commit();
    // A save dialog whose default suffix appends ".qvconf" when the typed name has no suffix.
    QFileDialog dialog(this, {}, {}, kPackageFilter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setDefaultSuffix(QStringLiteral("qvconf"));
    if (dialog.exec() != QDialog::Accepted)
        return;
    const QStringList files = dialog.selectedFiles();
    // No selected file passes an empty path, which the session handles.
    m_session.pack(files.isEmpty() ? QString() : files.first());
}

void CQuorvelConfigDlg::onUnpack()
{
    // No value means the operator canceled, and nothing changes.
    const auto path = m_prompts.chooseOpenFile({}, {}, kPackageFilter);
    if (!path)
        return;
    // The pages are redrawn only when the session reports that the unpack succeeded.
    if (m_session.unpack(*path))
        refreshAll();
}

void CQuorvelConfigDlg::onSetting()
{
    // Guards the call in case the slot is reached before a command was set.
    if (m_settingCommand)
        m_settingCommand();
}

void CQuorvelConfigDlg::accept()
{
    // The pages are committed before confirm(), so the saved setting holds what they show; if
    // confirm() fails, the window stays open with the values already in the model.
    for (ToolPage* page : m_pages)
        page->commit();
    if (m_session.confirm())
        QDialog::accept();
}
