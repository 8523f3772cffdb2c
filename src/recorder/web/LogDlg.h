#pragma once

#include <QDialog>

class LogCache;
class QLabel;
class QListWidget;
class QPushButton;
class QTimer;

// The log-cache window ("Log Cache"): the cached record files (at most 100 names), a status line
// and Upload, refreshed every 500 ms while a pass runs. Closing only hides it. GUI thread only.
class CLogDlg : public QDialog
{
    Q_OBJECT

public:
    CLogDlg(LogCache& cache, const QString& languageName, QWidget* parent = nullptr);

    // Centred over the parent window, keeping its own size.
    void showCentred();
    void refresh();
    // Upload: stops a running pass, starts a new one and the refresh timer.
    void upload();

protected:
    void showEvent(QShowEvent* event) override;

private:
    LogCache& m_cache;
    QListWidget* m_list = nullptr;
    QLabel* m_status = nullptr;
    QPushButton* m_upload = nullptr;
    QTimer* m_timer = nullptr;
};
