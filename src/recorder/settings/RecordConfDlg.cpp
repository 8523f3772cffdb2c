/*
 * Shows a tabbed dialog for a RecordInfoForm and sends every edit that needs recomputing through
 * RecordInfoEditor. apply() reads the whole form back from the widgets with data(), lets the
 * editor change it, and shows the result again with setData(). While setData() runs, m_showing is
 * set, so the change signals it fires do not call apply() again. OK asks the editor to confirm the
 * form. If the editor names a field, the dialog stays open and that field gets the focus.
 */
#include "RecordConfDlg.h"

#include "Bilingual.h"
#include "RecordInfoEditor.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// Example: ctl(1113) gives "ctl1113". accept() finds the field the editor names by this object
// name.
QString ctl(int id)
{
    return QStringLiteral("ctl%1").arg(id);
}

// Showing a value leaves a box that already holds it alone, so typing in it is not disturbed.
void showValue(QComboBox* box, const QString& text)
{
    if (box->currentText() == text)
        return;
    // The match is exact and case-sensitive. Text that is not in the list goes into the edit field
    // without being added as an item, because listBox boxes use NoInsert.
    const int index = box->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (index >= 0)
        box->setCurrentIndex(index);
    else
        box->setEditText(text);
}

void showValue(QLineEdit* box, const QString& text)
{
    // Same rule as for the combo box: an equal text is left alone, because setText would reset the
    // cursor while the operator types.
    if (box->text() != text)
        box->setText(text);
}

// Compares the whole list in order. An unchanged list leaves the box alone, because clearing it
// would drop the current entry and fire change signals.
void refill(QComboBox* box, const QStringList& items)
{
    QStringList shown;
    for (int i = 0; i < box->count(); ++i)
        shown.append(box->itemText(i));
    if (shown == items)
        return;
    box->clear();
    box->addItems(items);
}

// Adds label and field to grid at row, in the left or the right half.
void place(QGridLayout* grid, int row, int half, const QString& label, QWidget* field, int span = 1)
{
    // Half 0 puts the label in column 0 and the field in column 1; half 1 uses columns 2 and 3. A
    // span of 3 stretches the field from column 1 across the right half.
    grid->addWidget(new QLabel(label, grid->parentWidget()), row, half * 2);
    grid->addWidget(field, row, half * 2 + 1, 1, span);
}

} // namespace

CRecordConfDlg::CRecordConfDlg(RecordInfoEditor& editor, const QString& languageName,
                               QWidget* parent)
    : QDialog(parent), m_editor(editor), m_pages(new QTabWidget(this))
{
    setObjectName(QStringLiteral("CRecordConfDlg"));
    setWindowTitle(
        Bilingual::choose(languageName, QStringLiteral("Script"), QStringLiteral("文本")));
    m_pages->setObjectName(QStringLiteral("ctlTab"));
    // Every tab stays in view: the dialog is as wide as its tabs need.
    m_pages->setUsesScrollButtons(false);
    m_pages->addTab(buildSpeakerPage(languageName), QStringLiteral("Speaker Info and Data Info"));
    m_pages->addTab(buildRecordPage(), QStringLiteral("Recoding conditions"));
    m_pages->addTab(buildOtherPage(), QStringLiteral("Other Information"));

    // OK goes to this class's accept(), which checks the form first; Cancel closes the dialog
    // straight away.
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &CRecordConfDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_pages);
    layout->addWidget(buttons);

    // A new speaker or session goes through apply(), so the editor rewrites the form for that
    // choice and setData() shows the rewritten form.
    connect(m_speaker, &QComboBox::currentTextChanged, this,
            [this] { apply([this](RecordInfoForm& f) { m_editor.chooseSpeaker(f); }); });
    connect(m_session, &QComboBox::currentTextChanged, this,
            [this] { apply([this](RecordInfoForm& f) { m_editor.chooseSession(f); }); });
    // clicked, unlike toggled, is not emitted by setChecked, so only the operator's own clicks
    // reach toggleLock.
    connect(m_lock, &QCheckBox::clicked, this, [this](bool ticked) {
        apply([this, ticked](RecordInfoForm& f) { m_editor.toggleLock(f, ticked); });
    });
    // The connections above already exist here, but setData() sets m_showing, so the signals it
    // fires leave the editor alone.
    setData(editor.opening());
}

// The order matters: read every widget, then run the command, then redisplay. Without the
// m_showing guard, a box that setData() changes would start apply() again while other widgets
// still held their old values.
template <typename Command> void CRecordConfDlg::apply(Command command)
{
    if (m_showing)
        return;
    RecordInfoForm form = data();
    command(form);
    setData(form);
}

// The box is editable, so any text can be typed, but with NoInsert the typed text never becomes a
// list item. The box is at least twelve characters wide.
QComboBox* CRecordConfDlg::listBox(const QString& id, const QStringList& items, QWidget* parent)
{
    auto* box = new QComboBox(parent);
    box->setObjectName(id);
    box->setEditable(true);
    box->setInsertPolicy(QComboBox::NoInsert);
    box->addItems(items);
    box->setMinimumContentsLength(12);
    return box;
}

QLineEdit* CRecordConfDlg::textBox(const QString& id, QWidget* parent)
{
    auto* box = new QLineEdit(parent);
    box->setObjectName(id);
    return box;
}

QWidget* CRecordConfDlg::buildSpeakerPage(const QString& languageName)
{
    // Each box is filled from these lists once, when the page is built. Only the session box is
    // refilled later, by setData() from form.sessions.
    const RecordInfoLists& lists = m_editor.lists();
    auto* page = new QWidget(this);
    page->setObjectName(QStringLiteral("CTpSpeakerInfo"));
    auto* grid = new QGridLayout(page);
    m_speaker = listBox(ctl(1107), lists.speakerIds, page);
    // The session list starts empty. setData() fills it from the form, including the one the
    // constructor shows.
    m_session = listBox(ctl(1108), {}, page);
    m_gender = listBox(ctl(1111), lists.GENDER, page);
    m_age = textBox(ctl(1113), page);
    m_ageRange = textBox(ctl(1115), page);
    m_scc = listBox(ctl(1135), lists.SCC, page);
    m_reg = listBox(ctl(1109), lists.REG, page);
    m_acc = listBox(ctl(1119), lists.ACC, page);
    m_exn = textBox(ctl(1110), page);
    m_car = listBox(ctl(1112), lists.CAR, page);
    m_wtc = listBox(ctl(1126), lists.WTC, page);
    m_rep = textBox(ctl(1133), page);
    m_personCode = textBox(ctl(1137), page);
    m_tel = textBox(ctl(1139), page);
    m_addr = textBox(ctl(1141), page);
    m_promptFile = textBox(ctl(1130), page);
    place(grid, 0, 0, QStringLiteral("SpeakerID"), m_speaker);
    place(grid, 0, 1, QStringLiteral("SES"), m_session);
    place(grid, 1, 0, QStringLiteral("Gender"), m_gender);
    place(grid, 1, 1, QStringLiteral("AGE"), m_age);
    place(grid, 2, 0, QStringLiteral("Age Range"), m_ageRange);
    place(grid, 2, 1, QStringLiteral("SCC"), m_scc);
    place(grid, 3, 0, QStringLiteral("REG"), m_reg);
    place(grid, 3, 1, QStringLiteral("ACC"), m_acc);
    place(grid, 4, 0, QStringLiteral("EXN"), m_exn);
    place(grid, 4, 1, QStringLiteral("CAR"), m_car);
    place(grid, 5, 0, QStringLiteral("WTC"), m_wtc);
    place(
        grid, 5, 1,
        Bilingual::choose(languageName, QStringLiteral("Record Place"), QStringLiteral("录音地址")),
        m_rep);
    place(grid, 6, 0, QStringLiteral("personCode"), m_personCode);
    place(grid, 6, 1, QStringLiteral("Tel"), m_tel);
    place(grid, 7, 0, QStringLiteral("Address"), m_addr, 3);
    place(grid, 8, 0, QStringLiteral("SES File"), m_promptFile, 3);

    auto* format = new QGroupBox(page);
    auto* formatGrid = new QGridLayout(format);
    // The driver's supported rates only: no other rate can be typed.
    m_rate = listBox(ctl(1143), lists.sampleRates, format);
    // listBox makes every box editable; this one is switched back.
    m_rate->setEditable(false);
    m_lock = new QCheckBox(
        Bilingual::choose(languageName, QStringLiteral("Lock"), QStringLiteral("锁定")), format);
    m_lock->setObjectName(ctl(1189));
    m_ssb = listBox(ctl(1144), lists.SSB, format);
    m_snb = listBox(ctl(1145), lists.SNB, format);
    m_qnt = listBox(ctl(1146), lists.QNT, format);
    m_sbf = listBox(ctl(1147), lists.SBF, format);
    m_nch = textBox(ctl(1171), format);
    // The rate box and the lock share the field cell of the left half. The SSB box below takes the
    // right half of the same row.
    auto* rateRow = new QHBoxLayout;
    rateRow->addWidget(m_rate, 1);
    rateRow->addWidget(m_lock);
    formatGrid->addWidget(new QLabel(Bilingual::choose(languageName, QStringLiteral("Sample Rate"),
                                                       QStringLiteral("采样率")),
                                     format),
                          0, 0);
    formatGrid->addLayout(rateRow, 0, 1);
    place(formatGrid, 0, 1, QStringLiteral("SSB"), m_ssb);
    place(formatGrid, 1, 0, QStringLiteral("SNB"), m_snb);
    place(formatGrid, 1, 1, QStringLiteral("QNT"), m_qnt);
    place(formatGrid, 2, 0, QStringLiteral("SBF"), m_sbf);
    place(formatGrid, 2, 1, QStringLiteral("NCH"), m_nch);
    // The format group spans all four grid columns, and the stretch on the empty row below keeps
    // the fields at the top.
    grid->addWidget(format, 9, 0, 1, 4);
    grid->setRowStretch(10, 1);
    return page;
}

QWidget* CRecordConfDlg::buildRecordPage()
{
    const RecordInfoLists& lists = m_editor.lists();
    auto* page = new QWidget(this);
    page->setObjectName(QStringLiteral("CTpRecordInfo"));
    auto* grid = new QGridLayout(page);
    // Two boxes per row: for example i = 5 (CEQ6) goes to row 2, right half. Each box has its own
    // list, lists.CEQ[i].
    for (int i = 0; i < 8; ++i) {
        m_ceq[std::size_t(i)] =
            listBox(QStringLiteral("CEQ%1").arg(i + 1), lists.CEQ[std::size_t(i)], page);
        place(grid, i / 2, i % 2, QStringLiteral("CEQ.%1").arg(i + 1), m_ceq[std::size_t(i)]);
    }
    m_spp = listBox(QStringLiteral("SPP"), lists.SPP, page);
    place(grid, 4, 0, QStringLiteral("SPP"), m_spp);
    // MIT and MIP pairs take rows 5 to 8, below SPP on row 4, and all share the same two lists.
    for (int i = 0; i < 4; ++i) {
        m_mit[std::size_t(i)] = listBox(QStringLiteral("MIT%1").arg(i + 1), lists.MIT, page);
        m_mip[std::size_t(i)] = listBox(QStringLiteral("MIP%1").arg(i + 1), lists.MIP, page);
        place(grid, 5 + i, 0, QStringLiteral("MIT.%1").arg(i + 1), m_mit[std::size_t(i)]);
        place(grid, 5 + i, 1, QStringLiteral("MIP.%1").arg(i + 1), m_mip[std::size_t(i)]);
    }
    m_comment = textBox(QStringLiteral("comment"), page);
    place(grid, 9, 0, QStringLiteral("Extra Comment:"), m_comment, 3);
    grid->setRowStretch(10, 1);
    return page;
}

QWidget* CRecordConfDlg::buildOtherPage()
{
    auto* page = new QWidget(this);
    page->setObjectName(QStringLiteral("CTpOtherInfo"));
    auto* grid = new QGridLayout(page);
    m_projectNo = textBox(ctl(1116), page);
    m_logHost = textBox(ctl(1117), page);
    m_logPort = textBox(ctl(1121), page);
    m_usrHost = textBox(ctl(1123), page);
    m_usrPort = textBox(ctl(1128), page);
    m_lhd = textBox(ctl(1114), page);
    m_dbn = textBox(ctl(1118), page);
    m_pronoucerPath = textBox(ctl(1249), page);
    place(grid, 0, 0, QStringLiteral("Project No."), m_projectNo, 3);
    place(grid, 1, 0, QStringLiteral("Log Host:"), m_logHost);
    place(grid, 1, 1, QStringLiteral("Log Port:"), m_logPort);
    place(grid, 2, 0, QStringLiteral("Auth Host:"), m_usrHost);
    place(grid, 2, 1, QStringLiteral("Auth Port:"), m_usrPort);
    place(grid, 3, 0, QStringLiteral("LHD"), m_lhd);
    place(grid, 3, 1, QStringLiteral("DBN"), m_dbn);

    auto* pathRow = new QHBoxLayout;
    pathRow->addWidget(m_pronoucerPath, 1);
    auto* browse = new QPushButton(QStringLiteral("..."), page);
    browse->setObjectName(ctl(1250));
    pathRow->addWidget(browse);
    grid->addWidget(new QLabel(QStringLiteral("Path"), page), 4, 0);
    grid->addLayout(pathRow, 4, 1, 1, 3);
    // Goes through apply() like the speaker box, so a path chosen by the editor appears in the
    // field.
    connect(browse, &QPushButton::clicked, this,
            [this] { apply([this](RecordInfoForm& f) { m_editor.browseLeadingReader(f); }); });

    // Shown as the operator knows them; importing lists is the configuration tool's job.
    auto* imports = new QGroupBox(page);
    auto* importGrid = new QGridLayout(imports);
    const std::pair<const char*, const char*> buttons[] = {
        {"importSpeaker", "Import Speaker Information"},
        {"importSession", "Import Session Data"},
        {"reimport", "Reimport"}};
    int column = 0;
    for (const auto& [id, text] : buttons) {
        auto* button = new QPushButton(QString::fromLatin1(text), imports);
        button->setObjectName(QString::fromLatin1(id));
        importGrid->addWidget(button, 0, column++);
    }
    const std::pair<const char*, const char*> boxes[] = {{"overWrite", "OverWrite"},
                                                         {"clearSpeaker", "Clear Speaker"},
                                                         {"clearSession", "Clear Session"}};
    column = 0;
    for (const auto& [id, text] : boxes) {
        auto* box = new QCheckBox(QString::fromLatin1(text), imports);
        box->setObjectName(QString::fromLatin1(id));
        importGrid->addWidget(box, 1, column++);
    }
    grid->addWidget(imports, 5, 0, 1, 4);
    grid->setRowStretch(6, 1);
    return page;
}

// m_form keeps the whole form, including the parts no widget shows (such as sessions, speakerFixed
// and locked), so data() can pass them on unchanged.
void CRecordConfDlg::setData(const RecordInfoForm& form)
{
    m_showing = true;
    m_form = form;
    showValue(m_speaker, form.SCD);
    // A fixed speaker still shows its id but cannot be changed.
    m_speaker->setEnabled(!form.speakerFixed);
    // The session list is refilled before SES is shown, so a session that is in the new list is
    // selected rather than only typed.
    refill(m_session, form.sessions);
    showValue(m_session, form.SES);
    showValue(m_reg, form.REG);
    showValue(m_exn, form.EXN);
    showValue(m_gender, form.SEX);
    showValue(m_car, form.CAR);
    showValue(m_age, form.AGE);
    showValue(m_ageRange, form.ageRange);
    showValue(m_acc, form.ACC);
    showValue(m_wtc, form.WTC);
    showValue(m_promptFile, form.promptFile);
    showValue(m_rep, form.REP);
    showValue(m_scc, form.SCC);
    showValue(m_personCode, form.PersonCode);
    showValue(m_tel, form.tel);
    showValue(m_addr, form.addr);
    // A configured rate the driver lacks is shown but not offered; the box then stays empty.
    m_rate->setCurrentIndex(m_rate->findText(form.sampleRate));
    m_rate->setPlaceholderText(form.sampleRate);
    showValue(m_ssb, form.SSB);
    showValue(m_snb, form.SNB);
    showValue(m_qnt, form.QNT);
    showValue(m_sbf, form.SBF);
    showValue(m_nch, form.NCH);
    // The lock disables the six format widgets but not itself, so the operator can still untick
    // it.
    m_lock->setChecked(form.locked);
    for (QWidget* w : std::initializer_list<QWidget*>{m_rate, m_ssb, m_snb, m_qnt, m_sbf, m_nch})
        w->setEnabled(!form.locked);

    for (std::size_t i = 0; i < m_ceq.size(); ++i)
        showValue(m_ceq[i], form.CEQ[i]);
    showValue(m_spp, form.SPP);
    for (std::size_t i = 0; i < m_mit.size(); ++i) {
        showValue(m_mit[i], form.MIT[i]);
        showValue(m_mip[i], form.MIP[i]);
    }
    showValue(m_comment, form.comment);

    showValue(m_projectNo, form.project_no);
    showValue(m_logHost, form.logHost);
    showValue(m_logPort, form.logPort);
    showValue(m_usrHost, form.usrHost);
    showValue(m_usrPort, form.usrPort);
    showValue(m_pronoucerPath, form.pronoucerPath);
    showValue(m_lhd, form.LHD);
    showValue(m_dbn, form.DBN);
    m_showing = false;
}

RecordInfoForm CRecordConfDlg::data() const
{
    // Starting from m_form keeps every value that has no widget as setData() last stored it.
    RecordInfoForm f = m_form;
    f.SCD = m_speaker->currentText();
    f.SES = m_session->currentText();
    f.REG = m_reg->currentText();
    f.EXN = m_exn->text();
    f.SEX = m_gender->currentText();
    f.CAR = m_car->currentText();
    f.AGE = m_age->text();
    f.ageRange = m_ageRange->text();
    f.ACC = m_acc->currentText();
    f.WTC = m_wtc->currentText();
    f.promptFile = m_promptFile->text();
    f.REP = m_rep->text();
    f.SCC = m_scc->currentText();
    f.PersonCode = m_personCode->text();
    f.tel = m_tel->text();
    f.addr = m_addr->text();
    // While the rate box shows no item (index -1), the configured rate from m_form is kept instead
    // of becoming empty.
    if (m_rate->currentIndex() >= 0)
        f.sampleRate = m_rate->currentText();
    f.SSB = m_ssb->currentText();
    f.SNB = m_snb->currentText();
    f.QNT = m_qnt->currentText();
    f.SBF = m_sbf->currentText();
    f.NCH = m_nch->text();
    for (std::size_t i = 0; i < m_ceq.size(); ++i)
        f.CEQ[i] = m_ceq[i]->currentText();
    f.SPP = m_spp->currentText();
    for (std::size_t i = 0; i < m_mit.size(); ++i) {
        f.MIT[i] = m_mit[i]->currentText();
        f.MIP[i] = m_mip[i]->currentText();
    }
    f.comment = m_comment->text();
    f.project_no = m_projectNo->text();
    f.logHost = m_logHost->text();
    f.logPort = m_logPort->text();
    f.usrHost = m_usrHost->text();
    f.usrPort = m_usrPort->text();
    f.pronoucerPath = m_pronoucerPath->text();
    f.LHD = m_lhd->text();
    f.DBN = m_dbn->text();
    return f;
}

void CRecordConfDlg::accept()
{
    // An empty optional means that the editor accepts the form. Otherwise it holds the object name
    // of the field to correct, or an empty name.
    const auto bad = m_editor.confirm(data());
    if (!bad) {
        QDialog::accept();
        return;
    }
    // An empty name (a failed save) names no field: the dialog just stays as it is.
    auto* field = bad->isEmpty() ? nullptr : findChild<QLineEdit*>(*bad);
    if (!field)
        return;
    // Switches to the tab that holds the field, so the focus and selection that follow are on
    // screen.
    for (int i = 0; i < m_pages->count(); ++i) {
        if (m_pages->widget(i)->isAncestorOf(field))
            m_pages->setCurrentIndex(i);
    }
    field->setFocus();
    field->selectAll();
}
