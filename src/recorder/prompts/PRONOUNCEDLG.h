#pragma once

#include "PronounceDownload.h"

#include <QDialog>

class QLineEdit;
class QProgressBar;
class QPushButton;
class QTextEdit;

// "下载领读数据": the remote server and the leading-reader folder, the download's status text
// and progress, "下载" and "退出". A thin view over PronounceDownload; closing it while a
// download runs cancels that download. GUI thread only.
class CPRONOUNCEDLG : public QDialog
{
    Q_OBJECT

public:
    CPRONOUNCEDLG(PronounceDownload::Request request, IUserPrompts& prompts,
                  const QString& languageName, QWidget* parent = nullptr);

    PronounceDownload& download() { return *m_download; }

    void reject() override;

private:
    PronounceDownload::Request m_request;
    PronounceDownload* m_download;
    QLineEdit* m_server;
    QLineEdit* m_local;
    QTextEdit* m_status;
    QProgressBar* m_progress;
    QPushButton* m_start;
};
