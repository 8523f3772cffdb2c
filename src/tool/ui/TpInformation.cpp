/*
 * Builds the "Information" page and moves an InformationRecord between InformationForm and the
 * combos. refresh loads a record from the form and shows it through setData. data reads the combos
 * back over the last record shown, and commit stores that. Each Modify button runs the form's edit
 * on the current data and shows what comes back, and typing or picking a language code asks the
 * form for new REG and ACC choices.
 */
#include "TpInformation.h"

#include "ListEdits.h"
#include "PrintfText.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>

namespace {

QComboBox* combo(const QString& name, bool editable, QWidget* parent)
{
    auto* box = new QComboBox(parent);
    box->setObjectName(name);
    box->setEditable(editable);
    // An editable combo keeps what is typed out of its items.
    box->setInsertPolicy(QComboBox::NoInsert);
    box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    box->setMinimumContentsLength(12);
    return box;
}

void showValue(QComboBox* box, const QStringList& items, const QString& value)
{
    // Signals are blocked while the box is cleared and refilled, so none of its change signals
    // fire for these steps.
    const QSignalBlocker blocker(box);
    box->clear();
    box->addItems(items);
    // A value not among the items leaves no selection; an editable box still shows it as text.
    box->setCurrentIndex(int(items.indexOf(value)));
    if (box->isEditable())
        box->setEditText(value);
}

// A drop-down list that shows no item keeps the value it was given.
QString valueOf(const QComboBox* box, const QString& given)
{
    // Editable boxes give whatever is typed, even empty text.
    if (box->isEditable())
        return box->currentText();
    // Example: if the stored SPP is "X" but sppItems lacks it, showValue leaves no selection and
    // data() returns "X" again, so commit does not lose it.
    return box->currentIndex() >= 0 ? box->currentText() : given;
}

} // namespace

CTpInformation::CTpInformation(ConfigModel& model, ListEdits& edits, QWidget* parent)
    : ToolPage(parent), m_edits(edits), m_form(model, edits)
{
    setObjectName(QStringLiteral("CTpInformation"));
    // Each click passes the controls' current values to the form's edit, so unsaved changes go
    // into it and the returned record replaces everything shown.
    const auto modify = [this](const QString& caption, const QString& name, QWidget* parent,
                               InformationForm::Edit which) {
        auto* button = new QPushButton(caption, parent);
        button->setObjectName(name);
        connect(button, &QPushButton::clicked, this,
                [this, which] { setData(m_form.edit(data(), which)); });
        return button;
    };
    const QString modifyCaption = QStringLiteral("Modify");

    auto* left = new QGridLayout;
    int row = 0;
    const auto line = [&](const char* caption, QWidget* field, const QString& buttonCaption,
                          const char* buttonName, InformationForm::Edit which) {
        // A null caption leaves out the label (CEQ), and a null field leaves out the control (SCC,
        // which has only its button).
        if (caption)
            left->addWidget(new QLabel(QString::fromLatin1(caption), this), row, 0);
        if (field)
            left->addWidget(field, row, 1);
        left->addWidget(modify(buttonCaption, QString::fromLatin1(buttonName), this, which), row,
                        2);
        ++row;
    };
    using Edit = InformationForm::Edit;
    line("SCC:", nullptr, modifyCaption, "modifyScc", Edit::SCC);
    m_spp = combo(QStringLiteral("spp"), false, this);
    line("SPP:", m_spp, modifyCaption, "modifySpp", Edit::SPP);
    m_car = combo(QStringLiteral("car"), true, this);
    line("CAR:", m_car, modifyCaption, "modifyCar", Edit::CAR);
    m_wtc = combo(QStringLiteral("wtc"), false, this);
    line("WTC:", m_wtc, modifyCaption, "modifyWtc", Edit::WTC);
    m_lan = combo(QStringLiteral("lan"), true, this);
    line("LAN:", m_lan, QStringLiteral("Modify LAN"), "modifyLan", Edit::LAN);
    m_reg = combo(QStringLiteral("reg"), false, this);
    line("REG:", m_reg, QStringLiteral("Modify REG"), "modifyReg", Edit::REG);
    m_acc = combo(QStringLiteral("acc"), false, this);
    line("ACC:", m_acc, QStringLiteral("Modify ACC"), "modifyAcc", Edit::ACC);
    m_ceq = combo(QStringLiteral("ceq"), false, this);
    // The CEQ items are fixed here at CEQ1 to CEQ8; setData only moves the selection.
    for (int n = 1; n <= 8; ++n)
        m_ceq->addItem(PrintfText::format("CEQ%d", n));
    line(nullptr, m_ceq, QStringLiteral("Modify CEQ"), "modifyCeq", Edit::CEQ);
    left->setColumnStretch(1, 1);
    left->setRowStretch(row, 1);

    auto* right = new QVBoxLayout;
    const auto channels = [&](const char* field, std::array<QComboBox*, 4>& boxes,
                              const char* buttonName, Edit which) {
        auto* group = new QGroupBox(this);
        auto* grid = new QGridLayout(group);
        for (int ch = 0; ch < 4; ++ch) {
            // For "MIT" and channel 1 this gives the label "MIT.1" and the object name "mit1".
            grid->addWidget(new QLabel(PrintfText::format("%s.%d", field, ch + 1), group), ch, 0);
            boxes[std::size_t(ch)] =
                combo(PrintfText::format("%s%d", field, ch + 1).toLower(), false, group);
            grid->addWidget(boxes[std::size_t(ch)], ch, 1);
        }
        grid->addWidget(modify(PrintfText::format("Modify %s", field),
                               QString::fromLatin1(buttonName), group, which),
                        4, 1, Qt::AlignRight);
        grid->setColumnStretch(1, 1);
        right->addWidget(group);
    };
    channels("MIT", m_mit, "modifyMit", Edit::MIT);
    channels("MIP", m_mip, "modifyMip", Edit::MIP);
    right->addStretch(1);

    auto* layout = new QHBoxLayout(this);
    layout->addLayout(left, 1);
    layout->addLayout(right, 1);

    // Both typing in the LAN field and choosing an item reach languageTyped. activated passes the
    // chosen item's text, since the form takes a code, not an index.
    connect(m_lan->lineEdit(), &QLineEdit::textEdited, this, &CTpInformation::languageTyped);
    connect(m_lan, &QComboBox::activated, this,
            [this](int index) { languageTyped(m_lan->itemText(index)); });
}

// Runs on each edit of the LAN text. The form's answer becomes m_record, so later data() calls
// fall back on its REG and ACC values.
void CTpInformation::languageTyped(const QString& code)
{
    // Only REG and ACC change: the code's own field keeps its cursor while it is typed in.
    m_record = m_form.changeLanguage(data(), code);
    showValue(m_reg, m_record.regItems, m_record.reg);
    showValue(m_acc, m_record.accItems, m_record.acc);
}

void CTpInformation::setValueListSet(CValueListSet* lists)
{
    // The page keeps no pointer of its own; the shared ListEdits holds the set.
    m_edits.setValueListSet(lists);
}

void CTpInformation::refresh()
{
    InformationRecord r = m_form.load();
    // The CEQ selection is taken from the combo, so a refresh keeps the CEQ list that was chosen.
    r.ceqChoice = m_ceq->currentIndex();
    setData(r);
}

void CTpInformation::commit()
{
    m_form.store(data());
}

void CTpInformation::setData(const InformationRecord& r)
{
    // Stored first, because data() later uses these values for any drop-down list that shows no
    // item.
    m_record = r;
    showValue(m_spp, r.sppItems, r.spp);
    showValue(m_car, r.carItems, r.carName);
    showValue(m_wtc, r.wtcItems, r.wtc);
    for (std::size_t ch = 0; ch < 4; ++ch) {
        showValue(m_mit[ch], r.mitItems, r.mit[ch]);
        showValue(m_mip[ch], r.mipItems, r.mip[ch]);
    }
    showValue(m_lan, r.lanItems, r.lanCode);
    showValue(m_reg, r.regItems, r.reg);
    showValue(m_acc, r.accItems, r.acc);
    m_ceq->setCurrentIndex(r.ceqChoice);
}

InformationRecord CTpInformation::data() const
{
    InformationRecord r = m_record;
    r.spp = valueOf(m_spp, r.spp);
    r.carName = valueOf(m_car, r.carName);
    r.wtc = valueOf(m_wtc, r.wtc);
    for (std::size_t ch = 0; ch < 4; ++ch) {
        r.mit[ch] = valueOf(m_mit[ch], r.mit[ch]);
        r.mip[ch] = valueOf(m_mip[ch], r.mip[ch]);
    }
    r.lanCode = valueOf(m_lan, r.lanCode);
    r.reg = valueOf(m_reg, r.reg);
    r.acc = valueOf(m_acc, r.acc);
    r.ceqChoice = m_ceq->currentIndex();
    return r;
}
