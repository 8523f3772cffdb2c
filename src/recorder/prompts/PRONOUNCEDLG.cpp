/*
 * Builds the leading-reader download dialog and wires it to the PronounceDownload it owns. The
 * request is copied in at construction, so every press of the download button fetches the same
 * server and folder. The button hands that request to start; the download's status and progress
 * signals refill the text box and the bar, and finished enables the button again. Exit and closing
 * both go through reject, which cancels a running download first.
 */
#include "PRONOUNCEDLG.h"

#include "Bilingual.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTextEdit>

CPRONOUNCEDLG::CPRONOUNCEDLG(PronounceDownload::Request request, IUserPrompts& prompts,
                             const QString& languageName, QWidget* parent)
    : QDialog(parent), m_request(std::move(request)),
      m_download(new PronounceDownload(prompts, this)), m_server(new QLineEdit(this)),
      m_local(new QLineEdit(this)), m_status(new QTextEdit(this)),
      m_progress(new QProgressBar(this))
{
    // Each caption pair is resolved by Bilingual::choose against the given language name, so one
    // call holds both languages.
    const auto text = [&](const char* english, const char* chinese) {
        return Bilingual::choose(languageName, QString::fromUtf8(english),
                                 QString::fromUtf8(chinese));
    };
    setObjectName(QStringLiteral("CPRONOUNCEDLG"));
    setWindowTitle(text("Download Leading-Reader Data", "下载领读数据"));
    m_server->setObjectName(QStringLiteral("ctl1237"));
    m_server->setReadOnly(true);
    m_server->setText(m_request.serverText);
    m_local->setObjectName(QStringLiteral("ctl1238"));
    m_local->setReadOnly(true);
    m_local->setText(m_request.localFolder);
    m_status->setObjectName(QStringLiteral("ctl1224"));
    m_status->setReadOnly(true);
    m_progress->setObjectName(QStringLiteral("ctl1236"));
    // The bar holds percentages: the worker clamps what it posts through progressChanged to
    // 0..100.
    m_progress->setRange(0, 100);
    m_progress->setValue(0);
    m_start = new QPushButton(text("Download", "下载"), this);
    m_start->setObjectName(QStringLiteral("ctl1223"));
    auto* exit = new QPushButton(text("Exit", "退出"), this);
    exit->setObjectName(QStringLiteral("exit"));
    // Not auto-default, so the exit button does not become the default button when it takes focus.
    exit->setAutoDefault(false);

    auto* layout = new QGridLayout(this);
    layout->addWidget(new QLabel(text("Server:", "服务器:"), this), 0, 0);
    layout->addWidget(m_server, 0, 1);
    layout->addWidget(new QLabel(text("Local folder:", "本地目录:"), this), 1, 0);
    layout->addWidget(m_local, 1, 1);
    layout->addWidget(m_status, 2, 0, 1, 2);
    layout->addWidget(m_progress, 3, 0, 1, 2);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_start);
    buttons->addWidget(exit);
    layout->addLayout(buttons, 4, 0, 1, 2);
    resize(480, 300);

    // start returns false when a download already runs or the project number is refused; the
    // button is disabled only when a download really began, and finished enables it again.
    connect(m_start, &QPushButton::clicked, this,
            [this] { m_start->setEnabled(!m_download->start(m_request)); });
    connect(exit, &QPushButton::clicked, this, &CPRONOUNCEDLG::reject);
    connect(m_download, &PronounceDownload::statusChanged, this, [this](const QString& text) {
        // The end keeps the step before it in view, so that "Not Found pronounce.zip ." is read.
        if (text == PronounceDownload::kEndStatus && !m_status->toPlainText().isEmpty())
            m_status->append(text);
        else
            m_status->setPlainText(text);
    });
    // The percentage goes straight to the bar, with no text of its own.
    connect(m_download, &PronounceDownload::progressChanged, m_progress, &QProgressBar::setValue);
    // finished is emitted for every outcome, cancel included, so the button always comes back.
    connect(m_download, &PronounceDownload::finished, this, [this] { m_start->setEnabled(true); });
}

void CPRONOUNCEDLG::reject()
{
    // Nothing half-done stays behind: the download removes its partial archive as it ends.
    m_download->cancel();
    // cancel does nothing when no download runs, so closing an idle dialog just rejects.
    QDialog::reject();
}
