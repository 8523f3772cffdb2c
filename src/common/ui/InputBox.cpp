/*
 * Builds the modal input dialog from a label, a line edit and OK and Cancel buttons stacked
 * vertically; text reads the field once exec has returned.
 */
#include "InputBox.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

CInputBox::CInputBox(const QString& prompt, const QString& initial, bool masked, QWidget* parent)
    : QDialog(parent), m_prompt(new QLabel(prompt, this)), m_text(new QLineEdit(initial, this))
{
    setObjectName(QStringLiteral("CInputBox"));
    m_text->setObjectName(QStringLiteral("text"));
    m_text->setEchoMode(masked ? QLineEdit::Password : QLineEdit::Normal);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_prompt);
    layout->addWidget(m_text);
    layout->addWidget(buttons);
    // These connections close the dialog so that exec returns Accepted or Rejected, which the
    // caller checks.
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // The initial text starts selected, so typing replaces it.
    m_text->selectAll();
}

QString CInputBox::text() const
{
    return m_text->text();
}
