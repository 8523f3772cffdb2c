/*
 * Lays out the quality-check page: a two-column grid of number fields and method combo boxes, nine
 * check boxes whose ticks form a bit mask plus a Check All box, a Quick Set profile row and a VAD
 * group. The quality values travel as a QualityPageValues. show puts one on screen and keeps it in
 * m_shown, and taken reads the screen back over that copy. refresh (config to show) and the Quick
 * Set buttons (taken, then a ProfileCommands member, then show) share that one path. commit
 * instead writes straight into the config through a FieldReader over PageNumbers, field by field
 * in page order. The VAD fields sit outside QualityPageValues, so only refresh and commit handle
 * them.
 */
#include "TpQualityCheck.h"

#include "ConfigModel.h"
#include "IUserPrompts.h"
#include "NumberRange.h"
#include "NumberText.h"
#include "PageNumbers.h"
#include "PrintfText.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <climits>

namespace {

// Sets the object name and returns the same pointer with its own type, so a widget can be created
// and named in one expression.
template <typename T> T* named(T* widget, const QString& name)
{
    widget->setObjectName(name);
    return widget;
}

QString realText(float value)
{
    // %.7g prints up to seven significant digits and drops trailing zeros, so 0.1f prints as "0.1"
    // and 12.5f as "12.5".
    return PrintfText::format("%.7g", double(value));
}

void showIndex(QComboBox* box, int index)
{
    // An index the box lacks, such as a stored vadMode of 7 against four items, clears the
    // selection (index -1) instead of showing a wrong item.
    box->setCurrentIndex(index >= 0 && index < box->count() ? index : -1);
}

int indexOr(const QComboBox* box, int fallback)
{
    // With no selection the old value comes back unchanged, so a value that showIndex left blank
    // survives a commit.
    return box->currentIndex() >= 0 ? box->currentIndex() : fallback;
}

// The ranges of the page's number fields. A silence margin is bounded as the recorder's own
// dialog bounds it: a take waits its tail silence before it ends.
const NumberRange kSilence = NumberRange::whole(0, RecordConfig::kMaxSilenceMs);
// The length, level and count fields only forbid negatives, and INT_MAX keeps them within int.
const NumberRange kLength = NumberRange::whole(0, INT_MAX);
// The window size must be above zero, from 0.001 to 100 seconds by its label.
const NumberRange kWinSize = NumberRange::real(0.001, 100.0);
const NumberRange kPercent = NumberRange::real(0.0, 100.0);
const NumberRange kLevel = NumberRange::whole(0, INT_MAX);
const NumberRange kCount = NumberRange::whole(0, INT_MAX);

// Reads number fields in page order. Checked, the first failure is reported and ends the reading;
// unchecked, a field that is no number in its range keeps the value it had.
class FieldReader
{
public:
    // A null PageNumbers makes the reader unchecked.
    explicit FieldReader(PageNumbers* numbers) : m_numbers(numbers) {}

    bool read(const QLineEdit* edit, const NumberRange& range, int& value)
    {
        // The target is assigned only when the text yields a number in range. Otherwise it keeps
        // its value.
        const auto taken = takeText(edit->text(), range);
        if (taken)
            value = int(*taken);
        // Returns false only when a checked reader has recorded a failure, and callers use that to
        // stop at once.
        return ok();
    }
    bool read(const QLineEdit* edit, const NumberRange& range, float& value)
    {
        const auto taken = takeText(edit->text(), range);
        if (taken)
            value = float(*taken);
        return ok();
    }

private:
    std::optional<double> takeText(const QString& text, const NumberRange& range)
    {
        // Checked reads go through PageNumbers so that a failure is recorded for ok(). Unchecked
        // reads ask the range alone.
        return m_numbers ? m_numbers->take(text, range) : range.take(text);
    }
    bool ok() const { return !m_numbers || !m_numbers->failed(); }

    PageNumbers* m_numbers;
};

} // namespace

CTpQualityCheck::CTpQualityCheck(ConfigModel& model, IUserPrompts& prompts, QWidget* parent)
    : ToolPage(parent), m_model(model), m_prompts(prompts)
{
    setObjectName(QStringLiteral("CTpQualityCheck"));
    auto* grid = new QGridLayout;
    // Each field puts its caption at column, its edit at column + 1 and an optional unit label at
    // column + 2. The grid holds two such bands, starting at columns 0 and 3.
    const auto field = [&](const QString& caption, const QString& name, const QString& unit,
                           int row, int column) {
        grid->addWidget(new QLabel(caption, this), row, column);
        QLineEdit* edit = named(new QLineEdit(this), name);
        grid->addWidget(edit, row, column + 1);
        if (!unit.isEmpty())
            grid->addWidget(new QLabel(unit, this), row, column + 2);
        return edit;
    };
    const auto choice = [&](const QString& caption, const QString& name, const QStringList& items,
                            int row, int column) {
        grid->addWidget(new QLabel(caption, this), row, column);
        QComboBox* box = named(new QComboBox(this), name);
        box->addItems(items);
        grid->addWidget(box, row, column + 1);
        return box;
    };
    m_headSilence =
        field(QStringLiteral("Head Silence (ms)"), QStringLiteral("headSilence"), {}, 0, 0);
    m_minLength = field(QStringLiteral("Min Length (ms)"), QStringLiteral("minLength"), {}, 1, 0);
    m_tailSilence =
        field(QStringLiteral("Tail Silence (ms)"), QStringLiteral("tailSilence"), {}, 2, 0);
    m_snrMethod = choice(QStringLiteral("Snr Method:"), QStringLiteral("snrMethod"),
                         {QStringLiteral("splib"), QStringLiteral("New")}, 3, 0);
    m_upperBound = field(QStringLiteral("Upper Bound:"), QStringLiteral("upperbound"), {}, 4, 0);
    m_lowerBound = field(QStringLiteral("Lower Bound:"), QStringLiteral("lowerbound"), {}, 5, 0);
    m_clipMethod =
        choice(QStringLiteral("Clip Method:"), QStringLiteral("clipMethod"),
               {QStringLiteral("General"), QStringLiteral("MS"), QStringLiteral("Vizuvide")}, 0, 3);
    m_winSize = field(QStringLiteral("Window Size:"), QStringLiteral("winSize"),
                      QStringLiteral("sec"), 1, 3);
    m_clipThreshold = field(QStringLiteral("Clip Threshold:"), QStringLiteral("clipThreshold"),
                            QStringLiteral("%"), 2, 3);
    m_snrThreshold = field(QStringLiteral("Snr Threshold:"), QStringLiteral("snrThreshold"),
                           QStringLiteral("dB"), 3, 3);
    m_upperThreshold = field(QStringLiteral("Upper Bound Threshold:"),
                             QStringLiteral("upperThreshold"), QStringLiteral("%"), 4, 3);
    m_lowerThreshold = field(QStringLiteral("Lower Bound Threshold:"),
                             QStringLiteral("lowerThreshold"), QStringLiteral("%"), 5, 3);
    // Only the edit columns, 1 and 4, take spare width.
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(4, 1);

    auto* checks = new QGroupBox(this);
    auto* checkGrid = new QGridLayout(checks);
    const char* captions[9] = {"Head Silence",   "Tail Silence",      "Min Length",
                               "Check Clip",     "Check SNR",         "Check If Silence",
                               "Check If Noise", "Check Upper Bound", "Check Lower Bound"};
    // Box number bit is named "check<bit>" and placed at row bit / 3, column bit % 3. Its tick is
    // bit 1 << bit of checkMask, so the caption order fixes the layout of the mask.
    for (int bit = 0; bit < 9; ++bit) {
        m_checks[std::size_t(bit)] =
            named(new QCheckBox(QString::fromLatin1(captions[bit]), checks),
                  QStringLiteral("check%1").arg(bit));
        checkGrid->addWidget(m_checks[std::size_t(bit)], bit / 3, bit % 3);
    }
    m_checkAll =
        named(new QCheckBox(QStringLiteral("Check All"), checks), QStringLiteral("checkAll"));
    checkGrid->addWidget(m_checkAll, 3, 0);
    // Check All reacts to clicked, not toggled. The setChecked that keeps it in step below
    // therefore never pushes its state onto the nine boxes.
    connect(m_checkAll, &QCheckBox::clicked, this, [this](bool on) {
        for (QCheckBox* box : m_checks)
            box->setChecked(on);
    });
    // Check All shows whether all nine are ticked, however they came to be.
    for (QCheckBox* box : m_checks)
        connect(box, &QCheckBox::toggled, this, [this] {
            m_checkAll->setChecked(std::all_of(m_checks.begin(), m_checks.end(),
                                               [](const QCheckBox* b) { return b->isChecked(); }));
        });

    auto* quick = new QGroupBox(QStringLiteral("Quick Set"), this);
    auto* quickRow = new QHBoxLayout(quick);
    m_profile = named(new QComboBox(quick), QStringLiteral("profile"));
    // The box is editable so that a new profile name can be typed before Save.
    m_profile->setEditable(true);
    quickRow->addWidget(m_profile, 1);
    // Each Quick Set button binds a ProfileCommands member and whether the page is read checked.
    // Only Save validates, so Load and Delete go ahead even when a field is bad, and such a field
    // keeps its last shown value.
    const auto command = [&](const QString& caption, const QString& name,
                             QualityPageValues (ProfileCommands::*action)(QualityPageValues),
                             bool validated) {
        QPushButton* button = named(new QPushButton(caption, quick), name);
        quickRow->addWidget(button);
        connect(button, &QPushButton::clicked, this,
                [this, action, validated] { quickSet(action, validated); });
    };
    command(QStringLiteral("Load"), QStringLiteral("profileLoad"), &ProfileCommands::load, false);
    command(QStringLiteral("Save"), QStringLiteral("profileSave"), &ProfileCommands::save, true);
    command(QStringLiteral("Delete"), QStringLiteral("profileDelete"), &ProfileCommands::remove,
            false);

    auto* vad = new QGroupBox(this);
    auto* vadGrid = new QGridLayout(vad);
    m_vadEnabled =
        named(new QCheckBox(QStringLiteral("Enable Vad Check"), vad), QStringLiteral("vadEnabled"));
    vadGrid->addWidget(m_vadEnabled, 0, 0, 1, 3);
    vadGrid->addWidget(new QLabel(QStringLiteral("VAD Mode:"), vad), 1, 0);
    m_vadMode = named(new QComboBox(vad), QStringLiteral("vadMode"));
    // Item i reads "i", so the combo index is the VAD mode itself.
    m_vadMode->addItems(
        {QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")});
    vadGrid->addWidget(m_vadMode, 1, 1);
    const auto vadField = [&](const QString& caption, const QString& name, const QString& unit,
                              int row) {
        vadGrid->addWidget(new QLabel(caption, vad), row, 0);
        QLineEdit* edit = named(new QLineEdit(vad), name);
        vadGrid->addWidget(edit, row, 1);
        if (!unit.isEmpty())
            vadGrid->addWidget(new QLabel(unit, vad), row, 2);
        return edit;
    };
    m_vadMinCount =
        vadField(QStringLiteral("Min Voice Parts:"), QStringLiteral("vadMinCount"), {}, 2);
    m_vadMaxCount =
        vadField(QStringLiteral("Max Voice Parts:"), QStringLiteral("vadMaxCount"), {}, 3);
    m_vadMinLength = vadField(QStringLiteral("Min Gap Length:"), QStringLiteral("vadMinLength"),
                              QStringLiteral("Sec"), 4);
    m_vadMaxLength = vadField(QStringLiteral("Max Gap Length:"), QStringLiteral("vadMaxLength"),
                              QStringLiteral("Sec"), 5);
    vadGrid->setColumnStretch(1, 1);

    auto* lower = new QHBoxLayout;
    auto* left = new QVBoxLayout;
    left->addWidget(checks);
    left->addWidget(quick);
    left->addStretch(1);
    lower->addLayout(left, 3);
    // AlignTop keeps the VAD group at the top of its cell at its own height.
    lower->addWidget(vad, 2, Qt::AlignTop);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(lower);
    layout->addStretch(1);
}

void CTpQualityCheck::refresh()
{
    // Quality values come from the config, and checkMask is cut to ProfileCommands::kBoxMask
    // before show. Only those bits enter m_shown.
    const RecordConfig& c = m_model.config();
    QualityPageValues page;
    page.values = CQConfigNode::of(c);
    page.values.checkMask &= ProfileCommands::kBoxMask;
    // The profile box lists the names (entry.first) of the model's profiles in the order the model
    // iterates them.
    for (const auto& entry : m_model.profiles().profiles())
        page.profileBox.append(entry.first);
    show(page);
    // The VAD fields are not part of QualityPageValues, so they are set here rather than in show.
    m_vadEnabled->setChecked(c.vadEnabled);
    showIndex(m_vadMode, c.vadMode);
    m_vadMinCount->setText(NumberText::fromInt(c.vadMinCount));
    m_vadMaxCount->setText(NumberText::fromInt(c.vadMaxCount));
    m_vadMinLength->setText(realText(c.vadMinLength));
    m_vadMaxLength->setText(realText(c.vadMaxLength));
}

void CTpQualityCheck::commit()
{
    RecordConfig& c = m_model.config();
    PageNumbers numbers(m_prompts);
    // Reading is checked, and each read stores straight into the config. On a failure, the fields
    // before it are already stored, and the later ones, including the mask and the VAD fields,
    // keep their old values.
    FieldReader read(&numbers);
    // In the page's order; a field that fails ends the taking.
    if (!read.read(m_headSilence, kSilence, c.headSilence) ||
        !read.read(m_minLength, kLength, c.minLength) ||
        !read.read(m_tailSilence, kSilence, c.tailSilence) ||
        !read.read(m_winSize, kWinSize, c.splib_winSize))
        return;
    c.splib_clipMethod = indexOr(m_clipMethod, c.splib_clipMethod);
    if (!read.read(m_clipThreshold, kPercent, c.splib_clipThreshold))
        return;
    c.snrMethod = indexOr(m_snrMethod, c.snrMethod);
    if (!read.read(m_snrThreshold, NumberRange::anyReal(), c.splib_snrThreshold) ||
        !read.read(m_upperBound, kLevel, c.upperbound) ||
        !read.read(m_lowerBound, kLevel, c.lowerbound) ||
        !read.read(m_upperThreshold, kPercent, c.upperThreshold) ||
        !read.read(m_lowerThreshold, kPercent, c.lowerThreshold))
        return;
    // Box number bit sets bit 1 << bit, so ticking boxes 0 and 3 gives 1 + 8 = 9. The mask is
    // rebuilt from zero, so any higher bits in the config are cleared.
    int mask = 0;
    for (int bit = 0; bit < 9; ++bit) {
        if (m_checks[std::size_t(bit)]->isChecked())
            mask |= 1 << bit;
    }
    c.checkMask = mask;
    c.vadEnabled = m_vadEnabled->isChecked();
    c.vadMode = indexOr(m_vadMode, c.vadMode);
    if (!read.read(m_vadMinCount, kCount, c.vadMinCount) ||
        !read.read(m_vadMaxCount, kCount, c.vadMaxCount) ||
        !read.read(m_vadMinLength, NumberRange::anyReal(), c.vadMinLength))
        return;
    // The result of the last read is not needed because nothing follows it.
    read.read(m_vadMaxLength, NumberRange::anyReal(), c.vadMaxLength);
}

std::optional<QualityPageValues> CTpQualityCheck::taken(PageNumbers* numbers) const
{
    // Starts from the page last shown, so any value the page has no control for comes back as
    // shown.
    QualityPageValues page = m_shown;
    CQConfigNode& q = page.values;
    // Unlike commit, this reads every number before any combo or box and writes only into the
    // copy. A failure therefore returns nothing and leaves both m_shown and the config untouched.
    FieldReader read(numbers);
    if (!read.read(m_headSilence, kSilence, q.headSilence) ||
        !read.read(m_minLength, kLength, q.minLength) ||
        !read.read(m_tailSilence, kSilence, q.tailSilence) ||
        !read.read(m_winSize, kWinSize, q.splib_winSize) ||
        !read.read(m_clipThreshold, kPercent, q.splib_clipThreshold) ||
        !read.read(m_snrThreshold, NumberRange::anyReal(), q.splib_snrThreshold) ||
        !read.read(m_upperBound, kLevel, q.upperbound) ||
        !read.read(m_lowerBound, kLevel, q.lowerbound) ||
        !read.read(m_upperThreshold, kPercent, q.upperThreshold) ||
        !read.read(m_lowerThreshold, kPercent, q.lowerThreshold))
        return std::nullopt;
    q.splib_clipMethod = indexOr(m_clipMethod, q.splib_clipMethod);
    q.snrMethod = indexOr(m_snrMethod, q.snrMethod);
    // The mask is rebuilt from zero with the same bit layout as in commit.
    q.checkMask = 0;
    for (int bit = 0; bit < 9; ++bit) {
        if (m_checks[std::size_t(bit)]->isChecked())
            q.checkMask |= 1 << bit;
    }
    // The typed name is kept apart from the index, because the text of an editable box need not
    // match its current item.
    page.profileName = m_profile->currentText();
    page.profileSelection = m_profile->currentIndex();
    page.profileBox.clear();
    for (int i = 0; i < m_profile->count(); ++i)
        page.profileBox.append(m_profile->itemText(i));
    return page;
}

void CTpQualityCheck::show(const QualityPageValues& page)
{
    // Stored first, so the next taken reads the screen over exactly this page.
    m_shown = page;
    const CQConfigNode& q = page.values;
    m_headSilence->setText(NumberText::fromInt(q.headSilence));
    m_minLength->setText(NumberText::fromInt(q.minLength));
    m_tailSilence->setText(NumberText::fromInt(q.tailSilence));
    m_winSize->setText(realText(q.splib_winSize));
    showIndex(m_clipMethod, q.splib_clipMethod);
    m_clipThreshold->setText(realText(q.splib_clipThreshold));
    showIndex(m_snrMethod, q.snrMethod);
    m_snrThreshold->setText(realText(q.splib_snrThreshold));
    m_upperBound->setText(NumberText::fromInt(q.upperbound));
    m_lowerBound->setText(NumberText::fromInt(q.lowerbound));
    m_upperThreshold->setText(realText(q.upperThreshold));
    m_lowerThreshold->setText(realText(q.lowerThreshold));
    // Each setChecked fires toggled, which brings Check All into step.
    for (int bit = 0; bit < 9; ++bit)
        m_checks[std::size_t(bit)]->setChecked((q.checkMask >> bit) & 1);
    // The list is rebuilt from the page each time. showIndex selects the stored item, which also
    // replaces the edit text, so setEditText comes last to show the page's name even when it
    // matches no item.
    m_profile->clear();
    m_profile->addItems(page.profileBox);
    showIndex(m_profile, page.profileSelection);
    m_profile->setEditText(page.profileName);
}

void CTpQualityCheck::quickSet(QualityPageValues (ProfileCommands::*command)(QualityPageValues),
                               bool validated)
{
    PageNumbers numbers(m_prompts);
    // Save reads checked and stops at the first bad field. The other commands read unchecked, so
    // taken always returns a page for them.
    const auto page = taken(validated ? &numbers : nullptr);
    if (!page)
        return;
    // A ProfileCommands is made for each button press, over the model's shared profiles and the
    // config folder. The page the command returns is shown and becomes m_shown.
    ProfileCommands commands(ConfigVariant::Tool, m_model.profiles(), m_prompts,
                             m_model.paths().configFolder());
    show((commands.*command)(*page));
}
