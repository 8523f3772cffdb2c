/*
 * Lays out four channel groups of three edits each (dBV, gain, Vpp) in a two-by-two grid, with a
 * note on units below, and keeps the edits in m_channels. refresh writes each channel's three
 * config reals into its edits as shortest round-trip text. commit passes each edit's text back
 * through one FieldTaker, channel by channel, with a range for each field.
 */
#include "TpInput.h"

#include "ConfigModel.h"
#include "FieldTaker.h"
#include "PrintfText.h"

#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include <charconv>

namespace {

// The shortest text that reads back as the same 32-bit real, so that OK without an edit keeps
// every value exactly.
QString realText(float value)
{
    char buffer[64];
    // With no format given, std::to_chars writes the shortest digits that parse back to the same
    // float, so 0.1f becomes "0.1" and not "0.100000001".
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    // If the conversion fails, the length is 0 and the edit shows empty text.
    return QString::fromLatin1(buffer, ec == std::errc() ? end - buffer : 0);
}

} // namespace

CTpInput::CTpInput(ConfigModel& model, IUserPrompts& prompts, QWidget* parent)
    : ToolPage(parent), m_model(model), m_prompts(prompts)
{
    setObjectName(QStringLiteral("CTpInput"));
    auto* mics = new QGroupBox(QStringLiteral("Mic Infomation"), this);
    auto* grid = new QGridLayout(mics);
    for (int ch = 0; ch < 4; ++ch) {
        // Captions run from CH01 to CH04, built from ch + 1.
        auto* group = new QGroupBox(PrintfText::format("CH%02d", ch + 1), mics);
        auto* form = new QFormLayout(group);
        const auto number = [&](const char* caption, const char* name) {
            auto* edit = new QLineEdit(group);
            // Object names join the field name and the channel number, such as "gain3".
            edit->setObjectName(PrintfText::format("%s%d", name, ch + 1));
            form->addRow(QString::fromLatin1(caption), edit);
            return edit;
        };
        Channel& channel = m_channels[std::size_t(ch)];
        channel.dBV = number("dBV:", "dBV");
        channel.gain = number("Gain:", "gain");
        channel.Vpp = number("Vpp:", "Vpp");
        // Row ch / 2 and column ch % 2 put channel 0 top left and channel 1 top right, with
        // channels 2 and 3 below them.
        grid->addWidget(group, ch / 2, ch % 2);
    }

    auto* note = new QLabel(QStringLiteral("dBV is in dB(re V/Pa)\n"
                                           "Gain is pre-amplifier in dB\n"
                                           "Vpp is the full voltage differ between high peak and "
                                           "low peak in V"),
                            this);
    note->setObjectName(QStringLiteral("note"));
    note->setWordWrap(true);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(mics);
    layout->addWidget(note);
    layout->addStretch(1);
}

void CTpInput::refresh()
{
    const auto& mics = m_model.config().micInfo;
    for (std::size_t ch = 0; ch < 4; ++ch) {
        m_channels[ch].dBV->setText(realText(mics[ch].dBV));
        m_channels[ch].gain->setText(realText(mics[ch].gain));
        m_channels[ch].Vpp->setText(realText(mics[ch].Vpp));
    }
}

void CTpInput::commit()
{
    auto& mics = m_model.config().micInfo;
    FieldTaker take(m_prompts);
    for (std::size_t ch = 0; ch < 4; ++ch) {
        // One FieldTaker serves all twelve fields, and each call names its own bounds. Only Vpp
        // excludes negatives.
        take.real(mics[ch].dBV, m_channels[ch].dBV->text(), -1000.0, 0.0);
        take.real(mics[ch].gain, m_channels[ch].gain->text(), -1000.0, 1000.0);
        take.real(mics[ch].Vpp, m_channels[ch].Vpp->text(), 0.0, 1000.0);
    }
}
