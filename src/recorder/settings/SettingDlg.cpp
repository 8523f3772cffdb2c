/*
 * Shows and edits the program settings on six tabs. The constructor builds every page, naming each
 * control "ctl" plus its id, then loads the record from SettingsForm and shows it with setData.
 * Buttons and boxes that need a decision go through run: it reads the shown values with data, lets
 * the form compute a new record and shows that record again. data starts from the last shown
 * record, so values that have no control pass through unchanged. accept checks the typed numbers
 * and then lets the form confirm; on failure it turns to the failing page and selects the field.
 */
#include "SettingDlg.h"

#include "Bilingual.h"
#include "NumberText.h"
#include "PrintfText.h"
#include "SettingsForm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <tuple>

namespace {

// lineEdit looks controls up by this name: id 1148 gives "ctl1148".
template <typename T> T* named(T* widget, int id)
{
    widget->setObjectName(QStringLiteral("ctl%1").arg(id));
    return widget;
}

QString realText(float value)
{
    return PrintfText::format("%.7g", double(value));
}

// An index outside the box's entries shows no entry. For example, clip method 5 in a three-entry
// box gives -1, which indexOr later maps back to 5.
void showIndex(QComboBox* box, int index)
{
    box->setCurrentIndex(index >= 0 && index < box->count() ? index : -1);
}

// A box showing no entry keeps the value the page was loaded with.
int indexOr(const QComboBox* box, int loaded)
{
    return box->currentIndex() >= 0 ? box->currentIndex() : loaded;
}

void fill(QComboBox* box, const QStringList& items)
{
    // Clearing first keeps repeated setData calls from piling up entries.
    box->clear();
    box->addItems(items);
}

} // namespace

CSettingDlg::CSettingDlg(SettingsForm& form, const QString& languageName, QWidget* parent)
    : QDialog(parent), m_form(form), m_languageName(languageName)
{
    setObjectName(QStringLiteral("CSettingDlg"));
    setWindowTitle(tr2("Setting", "设置"));
    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(QStringLiteral("tabs"));
    // Every tab stays in view: the dialog is as wide as its tabs need.
    m_tabs->setUsesScrollButtons(false);
    // The tab order is fixed here; accept turns to a page by its object name, not by its index.
    m_tabs->addTab(buildSystemPage(), tr2("System Setting", "系统设置"));
    m_tabs->addTab(buildRateInfoPage(), tr2("Samplerate Info", "采样信息"));
    m_tabs->addTab(buildQualityPage(), tr2("Quality Check", "质量检查"));
    m_tabs->addTab(buildFtpPage(), tr2("FTP Info", "FTP 信息"));
    m_tabs->addTab(buildMicPage(), tr2("Mic Info", "Mic 信息"));
    m_tabs->addTab(buildVadPage(), tr2("VAD Check", "VAD 检查"));

    // OK goes to the overridden accept, which may keep the dialog open; Cancel closes it without
    // storing anything.
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &CSettingDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_tabs);
    layout->addWidget(buttons);
    resize(600, 500);

    // setData dereferences every control, so it must come after all the pages are built. The
    // form's load gives the starting record.
    setData(m_form.load());
    m_tabs->setCurrentIndex(0);
}

QString CSettingDlg::tr2(const char* english, const char* chinese) const
{
    // Picks the English or the Chinese text by the language name given at construction; both
    // literals are read as UTF-8.
    return Bilingual::choose(m_languageName, QString::fromUtf8(english),
                             QString::fromUtf8(chinese));
}

template <typename Command> void CSettingDlg::run(Command command)
{
    // Both unconfirmed edits and loaded values go to the command, and its returned record replaces
    // the whole display.
    setData(command(data()));
}

QWidget* CSettingDlg::buildSystemPage()
{
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("CTpSystemSetting"));
    auto* grid = new QGridLayout(page);
    int row = 0;
    // Adds a label and an edit on the current row, plus a "..." button in column 2 when buttonId
    // is not 0, then moves to the next row. Without a button, the pair's second member is null.
    const auto line = [&](int id, const char* english, const char* chinese, int buttonId) {
        grid->addWidget(new QLabel(tr2(english, chinese), page), row, 0);
        auto* edit = named(new QLineEdit(page), id);
        grid->addWidget(edit, row, 1);
        QPushButton* button = nullptr;
        if (buttonId != 0) {
            button = named(new QPushButton(QStringLiteral("..."), page), buttonId);
            grid->addWidget(button, row, 2);
        }
        ++row;
        return std::pair{edit, button};
    };
    const auto combo = [&](int id, const char* english, const char* chinese) {
        grid->addWidget(new QLabel(tr2(english, chinese), page), row, 0);
        auto* box = named(new QComboBox(page), id);
        grid->addWidget(box, row, 1);
        ++row;
        return box;
    };
    // Checkboxes carry their own caption and span columns 1 and 2.
    const auto check = [&](int id, const QString& caption) {
        auto* box = named(new QCheckBox(caption, page), id);
        grid->addWidget(box, row++, 1, 1, 2);
        return box;
    };

    m_homePath = line(1148, "HomePath:", "主目录:", 0).first;
    m_homePath->setReadOnly(true);
    QPushButton* button = nullptr;
    // Each button's click is connected right after its line is built, because the button variable
    // is reused for the next browse line.
    std::tie(m_configPath, button) = line(1151, "ConfigPath:", "配置路径:", 1152);
    connect(button, &QPushButton::clicked, this, [this] {
        // A folder change may reload the whole record; when changeConfigFolder gives nothing, the
        // shown values stay.
        if (const auto reloaded = m_form.changeConfigFolder(data()))
            setData(*reloaded);
    });
    // The recorder always reads prompts from, and records into, its program folder: these two are
    // shown, not edited, so that no typed folder is accepted and then dropped at the next start.
    m_scriptPath = line(1149, "ScriptPath:", "文本路径:", 0).first;
    m_scriptPath->setReadOnly(true);
    m_scriptPath->setToolTip(
        tr2("Always the corpus folder in the program folder", "固定为程序目录下的 corpus 文件夹"));
    m_resultPath = line(1162, "ResultPath:", "结果路径:", 0).first;
    m_resultPath->setReadOnly(true);
    m_resultPath->setToolTip(tr2("Always the program folder", "固定为程序目录"));
    std::tie(m_coolEditPath, button) = line(1155, "Cool Edit:", "回放软件:", 1156);
    connect(button, &QPushButton::clicked, this,
            [this] { run([this](SettingsRecord r) { return m_form.browseCoolEdit(r); }); });

    m_language = combo(1153, "Language:", "录制语言:");
    // The box is editable so that a language code missing from the list can still be typed; data
    // reads the text, not the index.
    m_language->setEditable(true);
    m_driver = combo(1154, "ASIO Driver:", "ASIO驱动:");
    m_rate = combo(1143, "Sample Rate:", "采样率:");
    m_lock = named(new QCheckBox(tr2("Lock", "锁定"), page), 1189);
    // The Lock box shares the sample-rate row, in the third column.
    grid->addWidget(m_lock, row - 1, 2);
    // clicked fires only on user action, so setData's setChecked does not run the lock command
    // again.
    connect(m_lock, &QCheckBox::clicked, this, [this](bool ticked) {
        run([this, ticked](SettingsRecord r) { return m_form.toggleLock(r, ticked); });
    });

    m_car = line(1159, "Car:", "汽车型号:", 0).first;
    m_place = line(1133, "Record Place:", "录音地址:", 0).first;
    m_autoScroll = check(1197, tr2("Auto Scroll", "自动滚动"));
    m_scrollInterval = line(1161, "Scroll Interval:", "滚动步幅:", 0).first;
    // The unit label goes on the row that was just added.
    grid->addWidget(new QLabel(QStringLiteral("ms"), page), row - 1, 2);
    m_hideAnswer = check(1199, tr2("Hide answer in headsilence", "开始时隐藏答案"));
    m_exclusion = check(1198, QStringLiteral("如参与之前项目则拒绝"));
    // The Chinese layout alone has this box; the English one keeps its value without showing it.
    m_exclusion->setVisible(!Bilingual::isEnglish(m_languageName));
    grid->setRowStretch(row, 1);
    grid->setColumnStretch(1, 1);
    return page;
}

QWidget* CSettingDlg::buildRateInfoPage()
{
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("CTpSampleRateInfo"));
    m_rateInfo = new QListWidget(page);
    m_rateInfo->setObjectName(QStringLiteral("rateInfo"));
    // The rate information is for reading only; setData refills it from the record.
    m_rateInfo->setSelectionMode(QAbstractItemView::NoSelection);
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(m_rateInfo);
    return page;
}

QWidget* CSettingDlg::buildQualityPage()
{
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("CTpCheckQuality"));
    auto* layout = new QVBoxLayout(page);
    auto* grid = new QGridLayout;
    layout->addLayout(grid);
    // Each field takes three grid columns, starting at column: caption, edit and unit.
    const auto field = [&](int id, const char* caption, const char* unit, int row, int column) {
        grid->addWidget(new QLabel(QString::fromUtf8(caption), page), row, column);
        auto* edit = named(new QLineEdit(page), id);
        grid->addWidget(edit, row, column + 1);
        grid->addWidget(new QLabel(QString::fromUtf8(unit), page), row, column + 2);
        return edit;
    };
    // The item order is the stored value: data keeps the current index, so reordering the items
    // would change what saved numbers mean.
    const auto choice = [&](int id, const char* caption, const QStringList& items, int row,
                            int column) {
        grid->addWidget(new QLabel(QString::fromUtf8(caption), page), row, column);
        auto* box = named(new QComboBox(page), id);
        box->addItems(items);
        grid->addWidget(box, row, column + 1);
        return box;
    };
    // The left column starts at grid column 0 and the right one at 3; the edits in columns 1 and 4
    // take the spare width.
    m_headSilence = field(1190, "Head Silence (ms)", "", 0, 0);
    m_minLength = field(1191, "Min Length (ms)", "", 1, 0);
    m_tailSilence = field(1192, "Tail Silence (ms)", "", 2, 0);
    m_snrMethod =
        choice(1203, "Snr Method:", {QStringLiteral("splib"), QStringLiteral("new")}, 3, 0);
    m_upperBound = field(1198, "Upper Bound:", "", 4, 0);
    m_lowerBound = field(1200, "Lower Bound:", "", 5, 0);
    m_clipMethod =
        choice(1193, "Clip Method:",
               {QStringLiteral("General"), QStringLiteral("MS"), QStringLiteral("Vizuvide")}, 0, 3);
    m_winSize = field(1194, "Window Size:", "s", 1, 3);
    m_clipThreshold = field(1195, "Clip Threshold:", "%", 2, 3);
    m_snrThreshold = field(1196, "Snr Threshold:", "dB", 3, 3);
    m_upperThreshold = field(1201, "UB Threshold:", "%", 4, 3);
    m_lowerThreshold = field(1202, "LB Threshold:", "%", 5, 3);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(4, 1);

    auto* checks = new QGroupBox(page);
    auto* checkGrid = new QGridLayout(checks);
    const char* captions[9] = {"Head Silence",   "Tail Silence",      "Min Length",
                               "Check Clip",     "Check SNR",         "Check If Silence",
                               "Check If Noise", "Check Upper Bound", "Check Lower Bound"};
    // Caption order is bit order: bit 0 is Head Silence and ids run from 1204 to 1212. The boxes
    // fill a 3 by 3 grid, so bit 4 lands at row 1, column 1.
    for (int bit = 0; bit < 9; ++bit) {
        m_checks[std::size_t(bit)] =
            named(new QCheckBox(QString::fromLatin1(captions[bit]), checks), 1204 + bit);
        checkGrid->addWidget(m_checks[std::size_t(bit)], bit / 3, bit % 3);
    }
    m_checkAll = named(new QCheckBox(QStringLiteral("Check All"), checks), 1213);
    // Check All and the cross-channel box sit on a fourth row, below the nine check bits.
    checkGrid->addWidget(m_checkAll, 3, 0);
    m_crossRejects = named(
        new QCheckBox(tr2("Reject takes with cross-channel warnings", "通道间检查有警告时重录"),
                      checks),
        1260);
    checkGrid->addWidget(m_crossRejects, 3, 1, 1, 2);
    // Ticking Check All lets SettingsForm::checkAll set the boxes on the record read from the
    // display, then shows the result.
    connect(m_checkAll, &QCheckBox::clicked, this, [this](bool on) {
        SettingsRecord r = data();
        SettingsForm::checkAll(r, on);
        setData(r);
    });
    // Check All shows whether all nine are ticked, however they came to be.
    for (QCheckBox* box : m_checks)
        connect(box, &QCheckBox::toggled, this, [this] {
            // This setChecked does not fire Check All's clicked handler, so the two connections do
            // not feed each other.
            m_checkAll->setChecked(std::all_of(m_checks.begin(), m_checks.end(),
                                               [](const QCheckBox* b) { return b->isChecked(); }));
        });
    layout->addWidget(checks);

    auto* quick = new QGroupBox(QStringLiteral("Quick Set"), page);
    auto* row = new QHBoxLayout(quick);
    m_profile = named(new QComboBox(quick), 1214);
    // Editable so that a profile name not yet in the list can be typed; data reads it as
    // profileName.
    m_profile->setEditable(true);
    row->addWidget(m_profile, 1);
    // Each button runs its profile command through run. The action is copied into the slot because
    // the slot outlives this call.
    const auto command = [&](int id, const char* caption, auto action) {
        auto* button = named(new QPushButton(QString::fromLatin1(caption), quick), id);
        row->addWidget(button);
        connect(button, &QPushButton::clicked, this, [this, action] { run(action); });
    };
    command(1215, "Load", [this](SettingsRecord r) { return m_form.loadProfile(r); });
    command(1216, "Save", [this](SettingsRecord r) { return m_form.saveProfile(r); });
    command(1218, "Delete", [this](SettingsRecord r) { return m_form.deleteProfile(r); });
    layout->addWidget(quick);
    layout->addStretch(1);
    return page;
}

QWidget* CSettingDlg::buildFtpPage()
{
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("CTpFtpInfo"));
    auto* grid = new QGridLayout(page);
    int row = 0;
    const auto field = [&](int id, const char* caption) {
        grid->addWidget(new QLabel(QString::fromLatin1(caption), page), row, 0);
        auto* edit = named(new QLineEdit(page), id);
        grid->addWidget(edit, row++, 1);
        return edit;
    };
    m_ftpEnabled = named(new QCheckBox(QStringLiteral("Enabled"), page), 1235);
    grid->addWidget(new QLabel(QStringLiteral("FTP"), page), row, 0);
    grid->addWidget(m_ftpEnabled, row++, 1);
    m_ftpHost = field(1236, "Host");
    // The port is shown as text and read back through NumberText::toInt in data.
    m_ftpPort = field(1120, "Port");
    m_ftpUser = field(1122, "Username");
    m_ftpPass = field(1125, "Password");
    // The password is masked on screen but read back as typed.
    m_ftpPass->setEchoMode(QLineEdit::Password);
    m_ftpRemoteDir = field(1127, "RemoteDir");
    m_ftpPassive = named(new QCheckBox(QStringLiteral("Enabled"), page), 1238);
    grid->addWidget(new QLabel(QStringLiteral("Passive"), page), row, 0);
    grid->addWidget(m_ftpPassive, row++, 1);
    grid->setRowStretch(row, 1);
    grid->setColumnStretch(1, 1);
    return page;
}

QWidget* CSettingDlg::buildMicPage()
{
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("CTpMicInfo"));
    auto* layout = new QVBoxLayout(page);
    auto* grid = new QGridLayout;
    layout->addLayout(grid);
    // Each row is one channel, CH01 to CH04, followed by dBV, Gain and Vpp, each as a label and an
    // edit.
    for (int ch = 0; ch < 4; ++ch) {
        const std::size_t i = std::size_t(ch);
        grid->addWidget(new QLabel(QStringLiteral("CH0%1").arg(ch + 1), page), ch, 0);
        int column = 1;
        // Each tuple names the edit array, the caption and channel 1's id; channel ch adds ch to
        // that id, so CH03's gain is 1035 and its Vpp is 1043.
        for (auto [edits, caption, firstId] :
             {std::tuple{&m_dBV, "dBV:", 1037}, std::tuple{&m_gain, "Gain:", 1033},
              std::tuple{&m_vpp, "Vpp:", 1041}}) {
            grid->addWidget(new QLabel(QString::fromLatin1(caption), page), ch, column++);
            (*edits)[i] = named(new QLineEdit(page), firstId + ch);
            grid->addWidget((*edits)[i], ch, column++);
        }
    }
    auto* note = new QLabel(QStringLiteral("dBV is in dB(re V/Pa)\n"
                                           "Gain is pre-amplifier in dB\n"
                                           "Vpp is the full voltage differ between high peak and "
                                           "low peak in V"),
                            page);
    note->setWordWrap(true);
    layout->addSpacing(12);
    layout->addWidget(note);
    layout->addStretch(1);
    return page;
}

QWidget* CSettingDlg::buildVadPage()
{
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("CTpVadCheck"));
    auto* grid = new QGridLayout(page);
    int row = 0;
    const auto field = [&](int id, const QString& caption, const char* unit) {
        grid->addWidget(new QLabel(caption, page), row, 0);
        auto* edit = named(new QLineEdit(page), id);
        grid->addWidget(edit, row, 1);
        grid->addWidget(new QLabel(QString::fromLatin1(unit), page), row++, 2);
        return edit;
    };
    m_vadEnabled = named(new QCheckBox(QStringLiteral("Enable Vad Check"), page), 1207);
    grid->addWidget(m_vadEnabled, row++, 0, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("VAD Mode:"), page), row, 0);
    m_vadMode = named(new QComboBox(page), 1210);
    // The items are the mode numbers in order, so the index that is shown and stored equals the
    // mode.
    m_vadMode->addItems(
        {QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")});
    grid->addWidget(m_vadMode, row++, 1);
    m_vadMinCount = field(1208, QStringLiteral("Min Voice Parts:"), "");
    m_vadMaxCount = field(1212, QStringLiteral("Max Voice Parts:"), "");
    m_vadMinLength = field(1209, QStringLiteral("Min Gap Length:"), "s");
    m_vadMaxLength = field(1211, QStringLiteral("Max Gap Length:"), "s");
    m_manualPause = named(new QCheckBox(QStringLiteral("手动暂停"), page), 1213);
    grid->addWidget(m_manualPause, row++, 0, 1, 3);
    m_manualPauseLength = field(1214, QStringLiteral("暂停时长ms"), "");
    grid->setRowStretch(row, 1);
    grid->setColumnStretch(1, 1);
    return page;
}

void CSettingDlg::setData(const SettingsRecord& r)
{
    // The record is kept whole so that data can start from it and carry over the members no
    // control shows.
    m_record = r;
    m_homePath->setText(r.homePath);
    m_configPath->setText(r.configPath);
    m_scriptPath->setText(r.scriptPath);
    m_resultPath->setText(r.resultPath);
    m_coolEditPath->setText(r.coolEditPath);
    fill(m_language, r.languages);
    // The index is set first, then the text, so a code missing from the list still shows, with
    // index -1.
    m_language->setCurrentIndex(int(r.languages.indexOf(r.lanCode)));
    m_language->setEditText(r.lanCode);
    fill(m_driver, r.drivers);
    // A driver missing from the list shows no entry, and data then keeps the loaded name.
    m_driver->setCurrentIndex(int(r.drivers.indexOf(r.asioDriverName)));
    m_rate->clear();
    for (int rate : r.supportedRates)
        m_rate->addItem(NumberText::fromInt(rate), rate);
    m_rate->setCurrentIndex(int(r.supportedRates.indexOf(r.sampleRate)));
    // A locked rate is shown but cannot be changed.
    m_rate->setEnabled(!r.locked());
    m_lock->setChecked(r.locked());
    m_car->setText(r.carName);
    m_place->setText(r.recordPlace);
    m_autoScroll->setChecked(r.isAutoScroll);
    // Numbers are shown as decimal text, and data converts them back with NumberText.
    m_scrollInterval->setText(NumberText::fromInt(r.autoScrollInterval));
    m_hideAnswer->setChecked(r.hideAnswer);
    m_exclusion->setChecked(r.exclusionCheck);

    m_rateInfo->clear();
    m_rateInfo->addItems(r.rateInfo);

    const CQConfigNode& q = r.quality.values;
    m_headSilence->setText(NumberText::fromInt(q.headSilence));
    m_minLength->setText(NumberText::fromInt(q.minLength));
    m_tailSilence->setText(NumberText::fromInt(q.tailSilence));
    showIndex(m_clipMethod, q.splib_clipMethod);
    m_winSize->setText(realText(q.splib_winSize));
    m_clipThreshold->setText(realText(q.splib_clipThreshold));
    m_snrThreshold->setText(realText(q.splib_snrThreshold));
    showIndex(m_snrMethod, q.snrMethod);
    m_upperBound->setText(NumberText::fromInt(q.upperbound));
    m_lowerBound->setText(NumberText::fromInt(q.lowerbound));
    m_upperThreshold->setText(realText(q.upperThreshold));
    m_lowerThreshold->setText(realText(q.lowerThreshold));
    // Bit n of the mask ticks box n, so mask 5 ticks Head Silence and Min Length. Each setChecked
    // also refreshes Check All through toggled.
    for (int bit = 0; bit < 9; ++bit)
        m_checks[std::size_t(bit)]->setChecked((q.checkMask >> bit) & 1);
    fill(m_profile, r.quality.profileBox);
    showIndex(m_profile, r.quality.profileSelection);
    // The edit text is set last, so a profile name that is not in the list still shows.
    m_profile->setEditText(r.quality.profileName);

    m_ftpEnabled->setChecked(r.ftpEnabled);
    m_ftpHost->setText(r.ftpHost);
    m_ftpPort->setText(NumberText::fromInt(r.ftpPort));
    m_ftpUser->setText(r.ftpUser);
    m_ftpPass->setText(r.ftpPass);
    m_ftpRemoteDir->setText(r.ftpRemoteDir);
    m_ftpPassive->setChecked(r.ftpPassive);

    // Channel ch fills the ch-th edit of each of the three arrays.
    for (std::size_t ch = 0; ch < 4; ++ch) {
        m_dBV[ch]->setText(realText(r.mic[ch].dBV));
        m_gain[ch]->setText(realText(r.mic[ch].gain));
        m_vpp[ch]->setText(realText(r.mic[ch].Vpp));
    }

    m_vadEnabled->setChecked(r.vadEnabled);
    showIndex(m_vadMode, r.vadMode);
    m_vadMinCount->setText(NumberText::fromInt(r.vadMinCount));
    m_vadMaxCount->setText(NumberText::fromInt(r.vadMaxCount));
    m_vadMinLength->setText(realText(r.vadMinLength));
    m_vadMaxLength->setText(realText(r.vadMaxLength));
    m_manualPause->setChecked(r.manualPause);
    m_crossRejects->setChecked(r.crossRejects);
    m_manualPauseLength->setText(NumberText::fromInt(r.manualPauseLength));
}

SettingsRecord CSettingDlg::data() const
{
    // Starting from m_record keeps homePath, the choice lists and the other members that have no
    // editable control.
    SettingsRecord r = m_record;
    r.configPath = m_configPath->text();
    r.scriptPath = m_scriptPath->text();
    r.resultPath = m_resultPath->text();
    r.coolEditPath = m_coolEditPath->text();
    r.lanCode = m_language->currentText();
    // A driver or rate box showing no entry leaves the loaded value.
    if (m_driver->currentIndex() >= 0)
        r.asioDriverName = m_driver->currentText();
    if (m_rate->currentIndex() >= 0)
        r.sampleRate = m_rate->currentData().toInt();
    r.carName = m_car->text();
    r.recordPlace = m_place->text();
    r.isAutoScroll = m_autoScroll->isChecked();
    r.autoScrollInterval = NumberText::toInt(m_scrollInterval->text());
    r.hideAnswer = m_hideAnswer->isChecked();
    r.exclusionCheck = m_exclusion->isChecked();

    CQConfigNode& q = r.quality.values;
    q.headSilence = NumberText::toInt(m_headSilence->text());
    q.minLength = NumberText::toInt(m_minLength->text());
    q.tailSilence = NumberText::toInt(m_tailSilence->text());
    q.splib_clipMethod = indexOr(m_clipMethod, q.splib_clipMethod);
    q.splib_winSize = NumberText::toFloat(m_winSize->text());
    q.splib_clipThreshold = NumberText::toFloat(m_clipThreshold->text());
    q.splib_snrThreshold = NumberText::toFloat(m_snrThreshold->text());
    q.snrMethod = indexOr(m_snrMethod, q.snrMethod);
    q.upperbound = NumberText::toInt(m_upperBound->text());
    q.lowerbound = NumberText::toInt(m_lowerBound->text());
    q.upperThreshold = NumberText::toFloat(m_upperThreshold->text());
    q.lowerThreshold = NumberText::toFloat(m_lowerThreshold->text());
    // The mask is rebuilt from the nine boxes alone, so only bits 0 to 8 can be set.
    q.checkMask = 0;
    for (int bit = 0; bit < 9; ++bit)
        if (m_checks[std::size_t(bit)]->isChecked())
            q.checkMask |= 1 << bit;
    r.quality.profileName = m_profile->currentText();
    // This is -1 when the profile name was typed rather than picked.
    r.quality.profileSelection = m_profile->currentIndex();
    // The box's entries are read back, so entries that the profile commands added or removed come
    // through.
    r.quality.profileBox.clear();
    for (int i = 0; i < m_profile->count(); ++i)
        r.quality.profileBox.append(m_profile->itemText(i));

    r.ftpEnabled = m_ftpEnabled->isChecked();
    r.ftpHost = m_ftpHost->text();
    r.ftpPort = NumberText::toInt(m_ftpPort->text());
    r.ftpUser = m_ftpUser->text();
    r.ftpPass = m_ftpPass->text();
    r.ftpRemoteDir = m_ftpRemoteDir->text();
    r.ftpPassive = m_ftpPassive->isChecked();

    for (std::size_t ch = 0; ch < 4; ++ch) {
        r.mic[ch].dBV = NumberText::toFloat(m_dBV[ch]->text());
        r.mic[ch].gain = NumberText::toFloat(m_gain[ch]->text());
        r.mic[ch].Vpp = NumberText::toFloat(m_vpp[ch]->text());
    }

    r.vadEnabled = m_vadEnabled->isChecked();
    r.vadMode = indexOr(m_vadMode, r.vadMode);
    r.vadMinCount = NumberText::toInt(m_vadMinCount->text());
    r.vadMaxCount = NumberText::toInt(m_vadMaxCount->text());
    r.vadMinLength = NumberText::toFloat(m_vadMinLength->text());
    r.vadMaxLength = NumberText::toFloat(m_vadMaxLength->text());
    r.manualPause = m_manualPause->isChecked();
    r.crossRejects = m_crossRejects->isChecked();
    r.manualPauseLength = NumberText::toInt(m_manualPauseLength->text());
    return r;
}

void CSettingDlg::accept()
{
    // The numbers as typed first: the record holds only what a text reads as.
    QList<SettingsForm::TypedNumber> typed;
    // Only number fields whose edit is found on its page are checked, and their texts go in
    // unconverted.
    for (const SettingsForm::Field& field : SettingsForm::numberFields()) {
        if (QLineEdit* edit = lineEdit(field))
            typed.append({field, edit->text()});
    }
    auto bad = m_form.checkTexts(typed);
    // confirm runs only after every typed number has passed; either step names the field to show.
    if (!bad)
        bad = m_form.confirm(data());
    if (!bad) {
        QDialog::accept();
        return;
    }
    // The failing field's page is found by object name; if none matches, the dialog simply stays
    // open on the current tab.
    QWidget* page = m_tabs->findChild<QWidget*>(bad->page);
    if (!page)
        return;
    m_tabs->setCurrentWidget(page);
    // The dialog stays open with the bad text selected for retyping; a field without a line edit
    // just gets its page shown.
    if (QLineEdit* edit = lineEdit(*bad)) {
        edit->setFocus();
        edit->selectAll();
    }
}

QLineEdit* CSettingDlg::lineEdit(const SettingsForm::Field& field) const
{
    // The lookup is scoped to the field's page and to line edits, so an id that names controls on
    // two pages (1198, 1213, 1214) resolves to the one on that page.
    QWidget* page = m_tabs->findChild<QWidget*>(field.page);
    return page ? page->findChild<QLineEdit*>(field.control) : nullptr;
}
