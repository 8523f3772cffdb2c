/*
 * Builds a page in two parts: a grid of labelled edits for the general settings, with a browse
 * button beside the leading-reader folder, and an FTP group holding two check boxes and a masked
 * password edit. refresh copies each RecordConfig field into its control and turns ports into text
 * through NumberText. commit writes every field back through one FieldTaker, taking ports as whole
 * numbers between kMinPort and kMaxPort. browseLeadingReader changes only the folder edit, so a
 * chosen folder reaches the config at the next commit.
 */
#include "TpMiscellaneous.h"

#include "ConfigModel.h"
#include "FieldTaker.h"
#include "FolderChoice.h"
#include "NumberText.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

namespace {

// These bounds are shared by the log, auth and FTP ports and match the range of a nonzero TCP or
// UDP port number.
constexpr int kMinPort = 1;
constexpr int kMaxPort = 65535;

} // namespace

CTpMiscellaneous::CTpMiscellaneous(ConfigModel& model, IUserPrompts& prompts, QWidget* parent)
    : ToolPage(parent), m_model(model), m_prompts(prompts)
{
    setObjectName(QStringLiteral("CTpMiscellaneous"));
    // Creates a named edit under the given parent. The FTP edits are parented to their group box,
    // the others to the page.
    const auto edit = [](const char* name, QWidget* parent) {
        auto* e = new QLineEdit(parent);
        e->setObjectName(QString::fromLatin1(name));
        return e;
    };

    auto* general = new QGridLayout;
    int row = 0;
    // Each call puts the caption in column 0 and the edit in column 1 of the current row, then
    // advances row. The order of the calls is therefore the order on screen.
    const auto field = [&](const char* caption, const char* name) {
        general->addWidget(new QLabel(QString::fromLatin1(caption), this), row, 0);
        QLineEdit* e = edit(name, this);
        general->addWidget(e, row++, 1);
        return e;
    };
    m_personCode = field("Personal Code:", "PersonCode");
    m_exn = field("EXN:", "EXN");
    m_recordPlace = field("Record Place:", "recordPlace");
    m_addr = field("address:", "addr");
    m_tel = field("tel:", "tel");
    m_projectNo = field("project_no:", "project_no");
    m_logHost = field("Log Host:", "logHost");
    m_logPort = field("Log Port:", "logPort");
    m_usrHost = field("Auth Host:", "usrHost");
    m_usrPort = field("Auth Port:", "usrPort");
    // This row is built by hand because column 1 holds an edit plus a browse button. After the ten
    // fields above it lands on row 10, and the row++ below moves LHD past it.
    general->addWidget(new QLabel(QStringLiteral("Leading Reader Path:"), this), row, 0);
    auto* pathRow = new QHBoxLayout;
    m_pronoucerPath = edit("pronoucerPath", this);
    pathRow->addWidget(m_pronoucerPath, 1);
    auto* browse = new QToolButton(this);
    browse->setText(QStringLiteral("..."));
    browse->setObjectName(QStringLiteral("browsePronoucerPath"));
    connect(browse, &QToolButton::clicked, this, &CTpMiscellaneous::browseLeadingReader);
    pathRow->addWidget(browse);
    general->addLayout(pathRow, row++, 1);
    m_lhd = field("LHD:", "LHD");
    m_dbn = field("DBN:", "DBN");
    general->setColumnStretch(1, 1);
    // An empty stretching row after the last field keeps the fields packed at the top.
    general->setRowStretch(row, 1);

    auto* ftp = new QGroupBox(QStringLiteral("FTP"), this);
    auto* ftpGrid = new QGridLayout(ftp);
    int ftpRow = 0;
    const auto ftpField = [&](const char* caption, const char* name) {
        ftpGrid->addWidget(new QLabel(QString::fromLatin1(caption), ftp), ftpRow, 0);
        QLineEdit* e = edit(name, ftp);
        ftpGrid->addWidget(e, ftpRow++, 1);
        return e;
    };
    m_ftpEnabled = new QCheckBox(QStringLiteral("Enabled"), ftp);
    m_ftpEnabled->setObjectName(QStringLiteral("ftpEnabled"));
    // Each FTP check box spans both columns of its row.
    ftpGrid->addWidget(m_ftpEnabled, ftpRow++, 0, 1, 2);
    m_ftpHost = ftpField("Host", "ftpHost");
    m_ftpPort = ftpField("Port", "ftpPort");
    m_ftpUser = ftpField("Username", "ftpUser");
    m_ftpPass = ftpField("Password", "ftpPass");
    // Password echo mode hides the typed FTP password.
    m_ftpPass->setEchoMode(QLineEdit::Password);
    m_ftpRemoteDir = ftpField("RemoteDir", "ftpRemoteDir");
    m_ftpPassive = new QCheckBox(QStringLiteral("Passive"), ftp);
    m_ftpPassive->setObjectName(QStringLiteral("ftpPassive"));
    ftpGrid->addWidget(m_ftpPassive, ftpRow++, 0, 1, 2);
    ftpGrid->setColumnStretch(1, 1);
    ftpGrid->setRowStretch(ftpRow, 1);

    auto* layout = new QHBoxLayout(this);
    // The general grid and the FTP group share the width in the ratio 3 to 2.
    layout->addLayout(general, 3);
    layout->addWidget(ftp, 2);
}

void CTpMiscellaneous::browseLeadingReader()
{
    // FolderChoice::choose gets the prompt text, the current edit text and the program folder. The
    // edit changes only when a folder comes back, so cancelling leaves the text as it was.
    if (const auto folder = FolderChoice::choose(
            m_prompts,
            QStringLiteral("Select the folder that contains _pronounce.txt and wav files."),
            m_pronoucerPath->text(), m_model.paths().programFolder()))
        m_pronoucerPath->setText(*folder);
}

void CTpMiscellaneous::refresh()
{
    const RecordConfig& c = m_model.config();
    m_personCode->setText(c.PersonCode);
    m_exn->setText(c.EXN);
    m_recordPlace->setText(c.recordPlace);
    m_addr->setText(c.addr);
    m_tel->setText(c.tel);
    m_projectNo->setText(c.project_no);
    m_logHost->setText(c.logHost);
    // Ports are ints in the config, so they pass through NumberText for display.
    m_logPort->setText(NumberText::fromInt(c.logPort));
    m_usrHost->setText(c.usrHost);
    m_usrPort->setText(NumberText::fromInt(c.usrPort));
    m_pronoucerPath->setText(c.pronoucerPath);
    m_lhd->setText(c.LHD);
    m_dbn->setText(c.DBN);
    m_ftpEnabled->setChecked(c.ftpEnabled);
    m_ftpHost->setText(c.ftpHost);
    m_ftpPort->setText(NumberText::fromInt(c.ftpPort));
    m_ftpUser->setText(c.ftpUser);
    m_ftpPass->setText(c.ftpPass);
    m_ftpRemoteDir->setText(c.ftpRemoteDir);
    m_ftpPassive->setChecked(c.ftpPassive);
}

void CTpMiscellaneous::commit()
{
    RecordConfig& c = m_model.config();
    FieldTaker take(m_prompts);
    // Fields are taken in the order the page shows them.
    take.text(c.PersonCode, m_personCode->text());
    take.text(c.EXN, m_exn->text());
    take.text(c.recordPlace, m_recordPlace->text());
    take.text(c.REP, m_recordPlace->text());
    take.text(c.addr, m_addr->text());
    take.text(c.tel, m_tel->text());
    take.text(c.project_no, m_projectNo->text());
    take.text(c.logHost, m_logHost->text());
    take.whole(c.logPort, m_logPort->text(), kMinPort, kMaxPort);
    take.text(c.usrHost, m_usrHost->text());
    take.whole(c.usrPort, m_usrPort->text(), kMinPort, kMaxPort);
    take.text(c.pronoucerPath, m_pronoucerPath->text());
    take.text(c.LHD, m_lhd->text());
    take.text(c.DBN, m_dbn->text());
    // Check-box states go through flag rather than text.
    take.flag(c.ftpEnabled, m_ftpEnabled->isChecked());
    take.text(c.ftpHost, m_ftpHost->text());
    take.whole(c.ftpPort, m_ftpPort->text(), kMinPort, kMaxPort);
    take.text(c.ftpUser, m_ftpUser->text());
    take.text(c.ftpPass, m_ftpPass->text());
    take.text(c.ftpRemoteDir, m_ftpRemoteDir->text());
    take.flag(c.ftpPassive, m_ftpPassive->isChecked());
}
