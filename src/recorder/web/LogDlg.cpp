/*
 * Builds the Log Cache window and keeps it in step with LogCache::view. refresh copies the names,
 * the status and Upload's state, and restarts the 500 ms timer only while a pass is busy, so
 * polling stops by itself once the pass ends. Showing the window and pressing Upload both refresh
 * at once. OK and Cancel only hide it, so the same object is shown again later.
 */
#include "LogDlg.h"

#include "Bilingual.h"
#include "LogCache.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

CLogDlg::CLogDlg(LogCache& cache, const QString& languageName, QWidget* parent)
    : QDialog(parent), m_cache(cache)
{
    setObjectName(QStringLiteral("dlg160"));
    setWindowTitle(QStringLiteral("Log Cache"));
    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("logList"));
    m_status = new QLabel(Bilingual::choose(languageName, QStringLiteral("Cached Logs:"),
                                            QStringLiteral("缓存得日志:")),
                          this);
    m_status->setObjectName(QStringLiteral("logStatus"));
    m_upload = new QPushButton(
        Bilingual::choose(languageName, QStringLiteral("Upload"), QStringLiteral("上传")), this);
    m_upload->setObjectName(QStringLiteral("logUpload"));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->addButton(m_upload, QDialogButtonBox::ActionRole);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_list);
    layout->addWidget(m_status);
    layout->addWidget(buttons);
    resize(420, 320);

    // The timer repeats, but each refresh stops it and restarts it only when busy.
    m_timer = new QTimer(this);
    m_timer->setInterval(500);
    connect(m_timer, &QTimer::timeout, this, &CLogDlg::refresh);
    connect(m_upload, &QPushButton::clicked, this, &CLogDlg::upload);
    // Hiding rather than closing keeps the dialog and its timer for the next showCentred.
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::hide);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::hide);
}

void CLogDlg::showCentred()
{
    // Without a parent the window keeps its current position.
    if (QWidget* p = parentWidget()) {
        QRect r = geometry();
        r.moveCenter(p->geometry().center());
        setGeometry(r);
    }
    show();
    raise();
}

void CLogDlg::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    refresh();
}

void CLogDlg::refresh()
{
    // Stopped first, so a refresh called from showEvent or upload cannot leave a timer running for
    // an idle cache.
    m_timer->stop();
    const LogCache::View view = m_cache.view();
    m_list->clear();
    // The list is rebuilt on every tick, so any selection is lost.
    m_list->addItems(view.names);
    m_upload->setEnabled(view.uploadEnabled);
    m_status->setText(view.status);
    if (view.busy)
        m_timer->start();
}

void CLogDlg::upload()
{
    // A new pass usually makes the view busy, so this refresh starts the timer.
    m_cache.upload();
    refresh();
}
