#pragma once

#include <QDialog>
#include <QString>

class CUploadQueue;
class IUserPrompts;
class QLineEdit;
class QTimer;
class QTreeWidget;

// The upload window: one row per task (name, state, status text), the server address and the
// operator's Reset, Delete, Clear Finished and Clear All. Its 500 ms timer runs the queue while
// the window is hidden too. Closing only hides it. GUI thread only.
class CFtpDlg : public QDialog
{
    Q_OBJECT

public:
    CFtpDlg(CUploadQueue& queue, IUserPrompts& prompts, const QString& languageName,
            QWidget* parent = nullptr);

    CUploadQueue& queue() { return m_queue; }
    // The queue's tick, as the timer runs it: true while a task runs or was just started.
    bool runTick();
    void refresh();
    // Centred over the parent window, keeping its own size.
    void showCentred();
    // After the FTP profile changed; false when the operator kept the running upload.
    bool refreshSettings();

signals:
    // "FTP:%d/%d" after every tick.
    void statusChanged(const QString& text);

private:
    int selectedRow() const;

    CUploadQueue& m_queue;
    IUserPrompts& m_prompts;
    QTreeWidget* m_list = nullptr;
    QLineEdit* m_address = nullptr;
    QTimer* m_timer = nullptr;
};
