/*
 * Builds the upload window and drives the upload queue from a single-shot 500 ms timer that rearms
 * itself after each tick, so ticks never overlap and keep running while the window is hidden. Each
 * button calls the queue and then refresh(), which matches the tree's rows to the queue's tasks
 * and rewrites their texts. runTick also emits the queue's status text. refreshSettings stops the
 * timer around the queue's settings change, which takes the prompts, so no tick runs until that
 * call returns.
 */
#include "FtpDlg.h"

#include "Bilingual.h"
#include "UploadQueue.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

constexpr int kTickMs = 500;

} // namespace

CFtpDlg::CFtpDlg(CUploadQueue& queue, IUserPrompts& prompts, const QString& languageName,
                 QWidget* parent)
    : QDialog(parent), m_queue(queue), m_prompts(prompts)
{
    // Picks the English or Chinese caption through Bilingual::choose for the given language name.
    const auto text = [&](const char* english, const char* chinese) {
        return Bilingual::choose(languageName, QString::fromUtf8(english),
                                 QString::fromUtf8(chinese));
    };
    setObjectName(QStringLiteral("dlgFtp"));
    setWindowTitle(text("FTP Transports", "FTP 传输..."));

    m_list = new QTreeWidget(this);
    m_list->setObjectName(QStringLiteral("ctlTasks"));
    m_list->setRootIsDecorated(false);
    m_list->setHeaderLabels(
        {QStringLiteral("Session Name"), QStringLiteral("State"), QStringLiteral("Message")});
    m_list->header()->resizeSection(0, 90);
    m_list->header()->resizeSection(1, 60);
    m_list->header()->resizeSection(2, 300);
    m_address = new QLineEdit(this);
    m_address->setObjectName(QStringLiteral("ctlAddress"));
    m_address->setReadOnly(true);

    auto* buttons = new QHBoxLayout;
    // Buttons join the row in call order, so OK lands right of the stretch; autoDefault is off so
    // that Enter presses none of them.
    const auto button = [&](const char* name, const QString& caption, auto action) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(QString::fromLatin1(name));
        b->setAutoDefault(false);
        buttons->addWidget(b);
        connect(b, &QPushButton::clicked, this, action);
    };
    // selectedRow() gives -1 when no row is selected, and the queue receives that value as it is.
    button("btnReset", text("Reset", "重置"), [this] {
        m_queue.resetTask(selectedRow(), m_prompts);
        refresh();
    });
    button("btnDelete", text("Delete", "删除"), [this] {
        m_queue.deleteTask(selectedRow());
        refresh();
    });
    button("btnClearFinished", text("Clear Finished", "清除完毕"), [this] {
        m_queue.clearFinished();
        refresh();
    });
    button("btnClearAll", text("Clear All", "清除全部"), [this] {
        m_queue.clearAll();
        refresh();
    });
    buttons->addStretch();
    // OK only hides the window; the timer keeps ticking the queue.
    button("btnOk", text("OK", "确定"), [this] { hide(); });

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_list);
    layout->addWidget(m_address);
    layout->addLayout(buttons);
    resize(500, 300);

    // Single-shot and restarted in its own slot after runTick, so the next tick is counted from
    // the end of the last one and a slow tick delays the next rather than stacking them.
    m_timer = new QTimer(this);
    m_timer->setSingleShot(true);
    m_timer->setInterval(kTickMs);
    connect(m_timer, &QTimer::timeout, this, [this] {
        runTick();
        m_timer->start();
    });
    m_timer->start();
    refresh();
}

bool CFtpDlg::runTick()
{
    const bool busy = m_queue.tick();
    refresh();
    emit statusChanged(m_queue.statusText());
    return busy;
}

void CFtpDlg::refresh()
{
    const auto& tasks = m_queue.tasks();
    // Surplus rows go from the end and blank ones are appended, so existing rows and the selection
    // survive and row i always shows task i; with 5 rows and 3 tasks, rows 4 and 3 are deleted.
    while (m_list->topLevelItemCount() > int(tasks.size()))
        delete m_list->takeTopLevelItem(m_list->topLevelItemCount() - 1);
    while (m_list->topLevelItemCount() < int(tasks.size()))
        m_list->addTopLevelItem(new QTreeWidgetItem);
    for (std::size_t i = 0; i < tasks.size(); ++i) {
        QTreeWidgetItem* row = m_list->topLevelItem(int(i));
        row->setText(0, tasks[i]->taskName());
        row->setText(1, tasks[i]->stateName());
        row->setText(2, tasks[i]->statusText());
    }
    m_address->setText(m_queue.settings().address());
}

int CFtpDlg::selectedRow() const
{
    QTreeWidgetItem* item = m_list->currentItem();
    // Only a current item that is also selected counts; a current row the operator deselected
    // yields -1.
    return item && item->isSelected() ? m_list->indexOfTopLevelItem(item) : -1;
}

void CFtpDlg::showCentred()
{
    // Only a window with a parent is moved: its frame keeps its size and takes the owner's centre.
    if (const QWidget* owner = parentWidget()) {
        QRect frame = geometry();
        frame.moveCenter(owner->geometry().center());
        setGeometry(frame);
    }
    refresh();
    show();
    raise();
}

bool CFtpDlg::refreshSettings()
{
    m_timer->stop();
    const bool changed = m_queue.refreshSettings(m_prompts);
    refresh();
    m_timer->start();
    return changed;
}
