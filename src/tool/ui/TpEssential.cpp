/*
 * Builds and drives the "Essential" property page: driver and rate checks, the four format lists,
 * the channel count with each channel's input, the lock, path fields with browse buttons, and
 * prompt scrolling. refresh copies the model's RecordConfig and the current CValueListSet into the
 * controls, and commit copies them back. DriverTest supplies driver names, offered rates and input
 * items, SampleRateLock decides which combos are frozen, and IUserPrompts runs the pickers.
 * m_channelIndex carries each channel's chosen input across rebuilds of the channel combos.
 */
#include "TpEssential.h"

#include "ConfigModel.h"
#include "IListEdits.h"
#include "IUserPrompts.h"
#include "NumberText.h"
#include "PageNumbers.h"
#include "SampleRateLock.h"
#include "ValueListSet.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <climits>

namespace {

// Sets the object name and hands back the same widget, so a control can be created, named and
// stored in one expression.
template <typename T> T* named(T* widget, const QString& name)
{
    widget->setObjectName(name);
    return widget;
}

// Shows value as the combo's selection; no selection when it is not an item.
void select(QComboBox* box, const QString& value)
{
    // findText gives -1 for a missing value, which clears the selection. For example, selecting
    // "96000" in a combo that offers only "44100" and "48000" leaves it blank.
    box->setCurrentIndex(box->findText(value));
}

// The combo's selection, or fallback when nothing is selected.
QString selection(const QComboBox* box, const QString& fallback)
{
    // Keeps commit from writing an empty string when a combo shows nothing, such as a format list
    // left empty because no value list set was loaded.
    return box->currentIndex() >= 0 ? box->currentText() : fallback;
}

} // namespace

CTpEssential::CTpEssential(ConfigModel& model, IUserPrompts& prompts, IListEdits* listEdits,
                           QWidget* parent)
    : ToolPage(parent), m_model(model), m_prompts(prompts), m_listEdits(listEdits),
      m_driverTest(prompts)
{
    setObjectName(QStringLiteral("CTpEssential"));
    auto* grid = new QGridLayout;
    int row = 0;
    const auto label = [&](const QString& text, int r, int column) {
        grid->addWidget(new QLabel(text, this), r, column);
    };
    const auto button = [&](const QString& text, const QString& name) {
        return named(new QPushButton(text, this), name);
    };

    label(QStringLiteral("ASIO Driver Name:"), row, 0);
    m_driver = named(new QComboBox(this), QStringLiteral("driverName"));
    m_driver->setEditable(true);
    grid->addWidget(m_driver, row, 1, 1, 2);
    QPushButton* check = button(QStringLiteral("Check"), QStringLiteral("checkDriver"));
    grid->addWidget(check, row++, 3);
    // m_rate is created further down; this lambda only runs on a click after construction. The
    // rate combo is refilled with what the driver offers, and the rate that was shown is selected
    // again if it is still offered. If it is not, the combo shows nothing and commit keeps the
    // stored sampleRate. The channel combos are rebuilt too, since their items come from the
    // driver's inputs.
    connect(check, &QPushButton::clicked, this, [this] {
        m_driverTest.checkDriver(m_driver->currentText());
        const QString rate = m_rate->currentText();
        m_rate->clear();
        m_rate->addItems(m_driverTest.offeredRates());
        select(m_rate, rate);
        refreshChannels();
    });

    label(QStringLiteral("SampleRate:"), row, 0);
    m_rate = named(new QComboBox(this), QStringLiteral("sampleRate"));
    m_rate->addItems(m_driverTest.offeredRates());
    grid->addWidget(m_rate, row, 1);
    m_lock = named(new QCheckBox(QStringLiteral("Lock"), this), QStringLiteral("lock"));
    grid->addWidget(m_lock, row, 2);
    // The click itself decides nothing. toggle works on the model's lockPassword, and applyLock
    // then sets the check box and the enabled combos from what lockPassword says afterwards.
    connect(m_lock, &QCheckBox::clicked, this, [this](bool ticked) {
        SampleRateLock::toggle(ticked, m_model.config().lockPassword, m_prompts);
        applyLock();
    });
    check = button(QStringLiteral("Check"), QStringLiteral("checkRate"));
    grid->addWidget(check, row++, 3);
    connect(check, &QPushButton::clicked, this,
            [this] { m_driverTest.checkRate(m_driver->currentText(), m_rate->currentText()); });

    // Each entry ties a list name in the value list set to its combo and its RecordConfig field;
    // the loop below creates each box.
    m_formats = {ListCombo{"SSB", nullptr, &RecordConfig::SSB},
                 ListCombo{"SNB", nullptr, &RecordConfig::SNB},
                 ListCombo{"QNT", nullptr, &RecordConfig::QNT},
                 ListCombo{"SBF", nullptr, &RecordConfig::SBF}};
    for (ListCombo& format : m_formats) {
        const QString name = QString::fromLatin1(format.list);
        label(name + u':', row, 0);
        // The box must be assigned before the connect below, because the lambda captures a copy of
        // format, box pointer included.
        format.box = named(new QComboBox(this), name);
        // The lists change after the page is shown; room for "3, signed" at least.
        format.box->setSizeAdjustPolicy(QComboBox::AdjustToContents);
        format.box->setMinimumContentsLength(12);
        grid->addWidget(format.box, row, 1);
        QPushButton* modify = button(QStringLiteral("!Modify"), QStringLiteral("modify") + name);
        modify->setEnabled(m_listEdits != nullptr);
        grid->addWidget(modify, row++, 2);
        connect(modify, &QPushButton::clicked, this, [this, format] { editList(format); });
    }

    label(QStringLiteral("NCH:"), row, 0);
    m_nch = named(new QComboBox(this), QStringLiteral("NCH"));
    m_nch->addItems(
        {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4")});
    grid->addWidget(m_nch, row++, 1);
    // A new channel count rebuilds the channel combos through refreshChannels, which reads the
    // count from this combo.
    connect(m_nch, &QComboBox::activated, this, [this] { refreshChannels(); });

    for (int ch = 0; ch < 4; ++ch) {
        label(QStringLiteral("Channel %1:").arg(ch + 1), row, 0);
        QComboBox* box = named(new QComboBox(this), QStringLiteral("channel%1").arg(ch + 1));
        m_channels[std::size_t(ch)] = box;
        grid->addWidget(box, row++, 1);
        // A pick is remembered at once in m_channelIndex, so the next rebuild of the combos starts
        // from it.
        connect(box, &QComboBox::activated, this,
                [this, ch](int index) { m_channelIndex[std::size_t(ch)] = index; });
    }
    grid->setColumnStretch(1, 1);

    auto* paths = new QGridLayout;
    int pathRow = 0;
    auto* before =
        new QLabel(QStringLiteral("!Following settings are not nesessary but recommanded."), this);
    paths->addWidget(before, pathRow++, 0, 1, 3);
    // Each path line is a label, an edit and a "..." browse button; the edit and the button come
    // back as a pair for the std::tie calls below.
    const auto pathLine = [&](const QString& caption, const QString& name) {
        paths->addWidget(new QLabel(caption, this), pathRow, 0);
        QLineEdit* edit = named(new QLineEdit(this), name);
        paths->addWidget(edit, pathRow, 1);
        QPushButton* browse =
            named(new QPushButton(QStringLiteral("..."), this), name + QStringLiteral("Browse"));
        paths->addWidget(browse, pathRow++, 2);
        return std::pair{edit, browse};
    };
    QPushButton* browse = nullptr;
    std::tie(m_scriptPath, browse) =
        pathLine(QStringLiteral("Prompt Path:"), QStringLiteral("scriptPath"));
    connect(browse, &QPushButton::clicked, this, [this] {
        browseFolder(m_scriptPath, QStringLiteral("Select the folder that contains scripts"));
    });
    std::tie(m_resultPath, browse) =
        pathLine(QStringLiteral("Result Path:"), QStringLiteral("resultPath"));
    connect(browse, &QPushButton::clicked, this, [this] {
        browseFolder(m_resultPath,
                     QStringLiteral("Select the folder that recodeing results are stored"));
    });
    std::tie(m_coolEdit, browse) =
        pathLine(QStringLiteral("Cool Edit:"), QStringLiteral("coolEditPath"));
    connect(browse, &QPushButton::clicked, this, [this] {
        browseFile(m_coolEdit, QStringLiteral("CoolEdit Excutive (coolpro2.exe);;Excutive File "
                                              "(*.exe);;All File (*)"));
    });
    std::tie(m_speakerDist, browse) =
        pathLine(QStringLiteral("speaker_dist:"), QStringLiteral("speakerDist"));
    connect(browse, &QPushButton::clicked, this, [this] {
        browseFile(m_speakerDist, QStringLiteral("Speaker Dist File (speaker_dist.txt);;Text "
                                                 "File (*.txt);;All File (*)"));
    });
    std::tie(m_sessionDist, browse) =
        pathLine(QStringLiteral("session_dist:"), QStringLiteral("sessionDist"));
    connect(browse, &QPushButton::clicked, this, [this] {
        browseFile(m_sessionDist, QStringLiteral("Session Dist File (session_dist.txt);;Text "
                                                 "File (*.txt);;All File (*)"));
    });
    auto* after = new QLabel(QStringLiteral("!Only set speaker_dist and session_dist when they are "
                                            "not in the current setting path."),
                             this);
    after->setWordWrap(true);
    paths->addWidget(after, pathRow++, 0, 1, 3);
    paths->setColumnStretch(1, 1);

    auto* scrolling = new QHBoxLayout;
    m_autoScroll =
        named(new QCheckBox(QStringLiteral("Auto Scroll"), this), QStringLiteral("autoScroll"));
    scrolling->addWidget(m_autoScroll);
    scrolling->addWidget(new QLabel(QStringLiteral("Scroll Interval:"), this));
    m_scrollInterval = named(new QLineEdit(this), QStringLiteral("scrollInterval"));
    // Wide enough for INT_MAX, the largest interval commit accepts.
    m_scrollInterval->setMinimumWidth(
        m_scrollInterval->fontMetrics().horizontalAdvance(QStringLiteral("2147483647 ")));
    scrolling->addWidget(m_scrollInterval);
    scrolling->addWidget(new QLabel(QStringLiteral("ms"), this));
    m_hideAnswer = named(new QCheckBox(QStringLiteral("Hide answer in headsilence"), this),
                         QStringLiteral("hideAnswer"));
    scrolling->addWidget(m_hideAnswer);
    scrolling->addStretch(1);

    auto* columns = new QHBoxLayout;
    columns->addLayout(grid, 1);
    auto* right = new QVBoxLayout;
    right->addLayout(paths);
    right->addLayout(scrolling);
    right->addStretch(1);
    columns->addLayout(right, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(columns);
    layout->addStretch(1);
}

void CTpEssential::refresh()
{
    const RecordConfig& c = m_model.config();
    // Driver names are sorted before the combo is filled.
    QStringList drivers = DriverTest::driverNames();
    drivers.sort();
    m_driver->clear();
    m_driver->addItems(drivers);
    // The installed driver is selected when there is one. setEditText then shows the configured
    // name either way, so a driver that is not installed still appears as text.
    m_driver->setCurrentIndex(m_driver->findText(c.ASIODriverName));
    m_driver->setEditText(c.ASIODriverName);
    select(m_rate, NumberText::fromInt(c.sampleRate));
    // Without a value list set the format combos stay empty, so select shows nothing and commit
    // keeps the stored fields.
    for (const ListCombo& format : m_formats) {
        format.box->clear();
        if (m_lists)
            format.box->addItems(m_lists->list(QString::fromLatin1(format.list)));
        select(format.box, c.*format.field);
    }
    select(m_nch, c.NCH);
    m_scriptPath->setText(c.scriptPath);
    m_resultPath->setText(c.resultPath);
    m_coolEdit->setText(c.CoolEditPath);
    m_speakerDist->setText(m_lists ? m_lists->speakerDistPath() : QString());
    m_sessionDist->setText(m_lists ? m_lists->sessionDistPath() : QString());
    m_autoScroll->setChecked(c.isAutoScroll);
    m_scrollInterval->setText(NumberText::fromInt(c.autoScrollInterval));
    m_hideAnswer->setChecked(c.hideAnswer);
    m_channelIndex = c.channelIndex;
    refreshChannels();
    // Runs last so that the lock, not the refreshed values, decides which combos can be edited.
    applyLock();
}

void CTpEssential::commit()
{
    RecordConfig& c = m_model.config();
    c.ASIODriverName = m_driver->currentText();
    // The lock holds the rate and the format: what the disabled combos show is not taken.
    if (!SampleRateLock::isLocked(c.lockPassword)) {
        if (m_rate->currentIndex() >= 0)
            c.sampleRate = NumberText::toInt(m_rate->currentText());
        for (const ListCombo& format : m_formats)
            c.*format.field = selection(format.box, c.*format.field);
        c.NCH = selection(m_nch, c.NCH);
    }
    // The channel count as now stored bounds the loop. With NCH "2" only channels 1 and 2 are
    // written, and a channel combo with no selection keeps its stored input.
    const int nch = NumberText::toInt(c.NCH);
    for (int ch = 0; ch < 4 && ch < nch; ++ch) {
        const int index = m_channels[std::size_t(ch)]->currentIndex();
        if (index >= 0)
            c.channelIndex[std::size_t(ch)] = index;
    }
    c.scriptPath = m_scriptPath->text();
    c.resultPath = m_resultPath->text();
    c.CoolEditPath = m_coolEdit->text();
    if (m_lists) {
        m_lists->setSpeakerDistPath(m_speakerDist->text());
        m_lists->setSessionDistPath(m_sessionDist->text());
    }
    c.isAutoScroll = m_autoScroll->isChecked();
    // The interval is taken late because a failed parse returns here. Per the page rule, the
    // interval and hideAnswer after it keep the model's values, while everything above has already
    // been written.
    PageNumbers numbers(m_prompts);
    const auto interval = numbers.whole(m_scrollInterval->text(), 0, INT_MAX);
    if (!interval)
        return;
    c.autoScrollInterval = *interval;
    c.hideAnswer = m_hideAnswer->isChecked();
}

void CTpEssential::refreshChannels()
{
    // Picks in enabled combos are saved into m_channelIndex before the combos are cleared below.
    // Disabled combos are skipped, so a channel beyond the count keeps the input it had.
    for (int ch = 0; ch < 4; ++ch) {
        const QComboBox* box = m_channels[std::size_t(ch)];
        if (box->isEnabled() && box->currentIndex() >= 0)
            m_channelIndex[std::size_t(ch)] = box->currentIndex();
    }
    const QStringList items = DriverTest::inputItems(m_driver->currentText());
    // The count comes from the NCH combo, or from the model when that combo shows nothing.
    // DriverTest::channels then gives each of the four combos its selection and its enabled state.
    const int nch = NumberText::toInt(selection(m_nch, m_model.config().NCH));
    const auto states = DriverTest::channels(nch, m_channelIndex, int(items.size()));
    for (std::size_t ch = 0; ch < 4; ++ch) {
        QComboBox* box = m_channels[ch];
        box->clear();
        box->addItems(items);
        box->setCurrentIndex(states[ch].selected);
        box->setEnabled(states[ch].enabled);
    }
}

void CTpEssential::applyLock()
{
    // Only the rate, format and NCH combos follow the lock. The driver, channel and path fields
    // stay editable, which matches what commit still takes while locked.
    const bool locked = SampleRateLock::isLocked(m_model.config().lockPassword);
    m_lock->setChecked(locked);
    m_rate->setEnabled(!locked);
    for (const ListCombo& format : m_formats)
        format.box->setEnabled(!locked);
    m_nch->setEnabled(!locked);
}

void CTpEssential::editList(const ListCombo& combo)
{
    const QString name = QString::fromLatin1(combo.list);
    // The Modify buttons are enabled only when m_listEdits is set, so it is not checked here. An
    // empty result, or no loaded value list set, leaves the combo as it was. Otherwise the combo
    // is refilled from the edited list and shows the index the editor returned.
    const auto selected = m_listEdits->editPredefined(name, combo.box->currentIndex());
    if (!selected || !m_lists)
        return;
    combo.box->clear();
    combo.box->addItems(m_lists->list(name));
    combo.box->setCurrentIndex(*selected);
}

void CTpEssential::browseFolder(QLineEdit* edit, const QString& title)
{
    const QString current = edit->text();
    // The picker starts at the field's folder if it exists, and otherwise at the program folder.
    const QString start =
        !current.isEmpty() && QDir(current).exists() ? current : m_model.paths().programFolder();
    auto folder = m_prompts.chooseFolder(title, start);
    if (!folder)
        return;
    // Trailing separators of either kind are dropped, but at least one character is kept:
    // "D:/data//" becomes "D:/data", while "/" stays "/".
    while (folder->size() > 1 && (folder->endsWith(u'/') || folder->endsWith(u'\\')))
        folder->chop(1);
    edit->setText(*folder);
}

void CTpEssential::browseFile(QLineEdit* edit, const QString& filter)
{
    // The title is empty and the picker starts from the field's current text; the field changes
    // only when a file was chosen.
    if (const auto file = m_prompts.chooseOpenFile({}, edit->text(), filter))
        edit->setText(*file);
}
