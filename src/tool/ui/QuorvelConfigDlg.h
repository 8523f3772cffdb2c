#pragma once

#include <QDialog>
#include <QList>
#include <QStringList>

#include <functional>

class IUserPrompts;
class QAction;
class QLineEdit;
class QPushButton;
class QTabWidget;
class ToolPage;
class ToolSession;

// The configuration tool's main window: the menu (New, Load, Pack, Unpack, Setting), the
// configuration path, the property pages on their tabs, OK and Cancel. The commands are
// ToolSession's; the window only opens the chooser and the file dialogs and refreshes the pages.
// GUI thread only.
class CQuorvelConfigDlg : public QDialog
{
    Q_OBJECT

public:
    // The tabs' titles, in tab order: "Essential", "Quality Check", "Information",
    // "Miscellaneous", "Input".
    static const QStringList& tabTitles();

    // pages: one per entry of tabTitles(), in that order; a null page leaves its tab out. The
    // window takes the pages over.
    CQuorvelConfigDlg(ToolSession& session, IUserPrompts& prompts, const QList<ToolPage*>& pages,
                      QWidget* parent = nullptr);

    // What "Setting..." opens (the file-type registration); the entry is disabled until set.
    void setSettingCommand(std::function<void()> command);
    // A line shown in the title bar after the program's name, or none when empty.
    void setNote(const QString& note);
    // Gives every page the current value list set, shows the configuration path and refreshes
    // the pages from the configuration model.
    void refreshAll();

    QTabWidget* tabs() const { return m_tabs; }

public slots:
    void onNew();
    void onLoad();
    void onPack();
    void onUnpack();
    void onSetting();
    // OK: the pages' values go into the model and the setting is saved; the window closes
    // unless the save failed.
    void accept() override;

private:
    void choose(int mode);

    ToolSession& m_session;
    IUserPrompts& m_prompts;
    QList<ToolPage*> m_pages;
    std::function<void()> m_settingCommand;
    QAction* m_setting;
    QLineEdit* m_configPath;
    QTabWidget* m_tabs;
    QPushButton* m_try;
};
