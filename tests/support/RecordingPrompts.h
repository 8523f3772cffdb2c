#pragma once

#include "IUserPrompts.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <deque>
#include <optional>

// IUserPrompts for tests: records every text shown, in order, and answers from a script. An
// unscripted question is answered with its default button (Ok or Yes; No for YesNoDefaultNo);
// an unscripted input box is cancelled.
class RecordingPrompts : public IUserPrompts
{
public:
    struct Shown
    {
        QString text;
        QString title;
        Buttons buttons;
        Icon icon;
        bool masked = false; // an input box that hides what is typed
    };

    Answer message(const QString& text, const QString& title, Buttons buttons, Icon icon) override;
    std::optional<QString> inputText(const QString& prompt, const QString& initial,
                                     Echo echo) override;
    // Pickers are answered from the same script as input boxes.
    std::optional<QString> chooseFolder(const QString& title, const QString& start) override
    {
        return inputText(title, start, Echo::Plain);
    }
    std::optional<QString> chooseOpenFile(const QString& title, const QString& start,
                                          const QString&) override
    {
        return inputText(title, start, Echo::Plain);
    }

    void scriptAnswer(Answer answer) { m_answers.push_back(answer); }
    void scriptInput(std::optional<QString> text) { m_inputs.push_back(std::move(text)); }

    // Every text shown: messages and input-box prompts, in order.
    QStringList texts() const;
    const QList<Shown>& shown() const { return m_shown; }
    void clear() { m_shown.clear(); }

private:
    QList<Shown> m_shown;
    std::deque<Answer> m_answers;
    std::deque<std::optional<QString>> m_inputs;
};
