#pragma once

#include <QString>

#include <optional>

// Everything logic shows to or asks of the operator. Called on the GUI thread only; every call
// blocks until the operator has answered.
class IUserPrompts
{
public:
    enum class Icon
    {
        Information,
        Warning,
        Error,
        Question
    };
    enum class Buttons
    {
        Ok,
        YesNo,
        YesNoCancel,
        OkCancel,
        YesNoDefaultNo // Enter answers No: for questions whose Yes loses or replaces something
    };
    enum class Answer
    {
        Ok,
        Cancel,
        Yes,
        No
    };
    // How an input box shows what is typed: as it is, or masked (passwords).
    enum class Echo
    {
        Plain,
        Masked
    };

    virtual ~IUserPrompts() = default;

    // A message box; returns the button the operator chose.
    virtual Answer message(const QString& text, const QString& title = {},
                           Buttons buttons = Buttons::Ok, Icon icon = Icon::Information) = 0;

    // The one-line input box: a prompt, one text field, OK and Cancel. Nothing on Cancel.
    virtual std::optional<QString> inputText(const QString& prompt, const QString& initial,
                                             Echo echo) = 0;

    // A folder picker starting at start; nothing on Cancel.
    virtual std::optional<QString> chooseFolder(const QString& title, const QString& start) = 0;
    // A file picker for an existing file; filter as Qt writes it ("Programs (*.exe);;All (*)").
    virtual std::optional<QString> chooseOpenFile(const QString& title, const QString& start,
                                                  const QString& filter) = 0;

    void inform(const QString& text, const QString& title = {})
    {
        message(text, title, Buttons::Ok, Icon::Information);
    }
    bool askYesNo(const QString& text, const QString& title = {})
    {
        return message(text, title, Buttons::YesNo, Icon::Question) == Answer::Yes;
    }
};
