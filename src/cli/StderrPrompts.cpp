/*
 * Answers the recorder's prompts when no user is present: each text is written to stderr, and each
 * question gets the most cautious answer its buttons allow.
 */
#include "StderrPrompts.h"

#include <QTextStream>

IUserPrompts::Answer StderrPrompts::message(const QString& text, const QString& title,
                                            Buttons buttons, Icon)
{
    QTextStream err(stderr);
    if (!title.isEmpty())
        err << title << ": ";
    err << text << '\n';
    switch (buttons) {
    case Buttons::Ok:
        return Answer::Ok;
    case Buttons::YesNo:
    case Buttons::YesNoDefaultNo:
        return Answer::No;
    case Buttons::YesNoCancel:
    case Buttons::OkCancel:
        return Answer::Cancel;
    }
    // Reached only for a Buttons value outside the listed ones.
    return Answer::Cancel;
}

std::optional<QString> StderrPrompts::inputText(const QString& prompt, const QString&, Echo)
{
    QTextStream(stderr) << prompt << '\n';
    return std::nullopt;
}
