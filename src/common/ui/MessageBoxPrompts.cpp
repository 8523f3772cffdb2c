/*
 * Implements the prompt interface with modal dialogs on the stack, parented to m_parent; a null
 * parent makes them top-level. message maps the interface's icons and button sets onto QMessageBox
 * and maps the result back, inputText uses CInputBox, and the two pickers use Qt's static file
 * dialogs.
 */
#include "MessageBoxPrompts.h"

#include "InputBox.h"

#include <QCoreApplication>
#include <QFileDialog>
#include <QMessageBox>

IUserPrompts::Answer MessageBoxPrompts::message(const QString& text, const QString& title,
                                                Buttons buttons, Icon icon)
{
    QMessageBox box(m_parent);
    box.setText(text);
    // An empty title falls back to the application name.
    box.setWindowTitle(title.isEmpty() ? QCoreApplication::applicationName() : title);
    switch (icon) {
    case Icon::Information:
        box.setIcon(QMessageBox::Information);
        break;
    case Icon::Warning:
        box.setIcon(QMessageBox::Warning);
        break;
    case Icon::Error:
        // Error is shown with the critical icon.
        box.setIcon(QMessageBox::Critical);
        break;
    case Icon::Question:
        box.setIcon(QMessageBox::Question);
        break;
    }
    switch (buttons) {
    case Buttons::Ok:
        box.setStandardButtons(QMessageBox::Ok);
        break;
    case Buttons::OkCancel:
        box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
        break;
    case Buttons::YesNo:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        break;
    case Buttons::YesNoCancel:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        break;
    case Buttons::YesNoDefaultNo:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        // No is made the button that Enter presses.
        box.setDefaultButton(QMessageBox::No);
        break;
    }
    switch (box.exec()) {
    case QMessageBox::Yes:
        return Answer::Yes;
    case QMessageBox::No:
        return Answer::No;
    case QMessageBox::Cancel:
        return Answer::Cancel;
    // Any other result, Ok included, is read as Ok.
    default:
        return Answer::Ok;
    }
}

std::optional<QString> MessageBoxPrompts::inputText(const QString& prompt, const QString& initial,
                                                    Echo echo)
{
    CInputBox box(prompt, initial, echo == Echo::Masked, m_parent);
    // An accepted box returns its text even when that text is empty; only Cancel or closing the
    // box gives nothing.
    if (box.exec() != QDialog::Accepted)
        return std::nullopt;
    return box.text();
}

std::optional<QString> MessageBoxPrompts::chooseFolder(const QString& title, const QString& start)
{
    const QString folder = QFileDialog::getExistingDirectory(m_parent, title, start);
    // Qt's pickers return an empty string on Cancel, so an empty result is read as no choice.
    if (folder.isEmpty())
        return std::nullopt;
    return folder;
}

std::optional<QString> MessageBoxPrompts::chooseOpenFile(const QString& title, const QString& start,
                                                         const QString& filter)
{
    const QString file = QFileDialog::getOpenFileName(m_parent, title, start, filter);
    if (file.isEmpty())
        return std::nullopt;
    return file;
}
