/*
 * Each message and input box is appended to the shown list before it is answered. Scripted answers
 * and inputs are used first in, first out. texts() reduces the record to the shown texts alone.
 */
#include "RecordingPrompts.h"

IUserPrompts::Answer RecordingPrompts::message(const QString& text, const QString& title,
                                               Buttons buttons, Icon icon)
{
    m_shown.append({text, title, buttons, icon});
    // A scripted answer is returned whatever the buttons are, even one those buttons don't offer.
    if (!m_answers.empty()) {
        const Answer answer = m_answers.front();
        m_answers.pop_front();
        return answer;
    }
    if (buttons == Buttons::YesNoDefaultNo)
        return Answer::No;
    return buttons == Buttons::Ok || buttons == Buttons::OkCancel ? Answer::Ok : Answer::Yes;
}

std::optional<QString> RecordingPrompts::inputText(const QString& prompt, const QString& initial,
                                                   Echo echo)
{
    m_shown.append({prompt, initial, Buttons::OkCancel, Icon::Question, echo == Echo::Masked});
    if (m_inputs.empty())
        return std::nullopt;
    auto text = m_inputs.front();
    m_inputs.pop_front();
    return text;
}

QStringList RecordingPrompts::texts() const
{
    QStringList out;
    for (const Shown& s : m_shown)
        out.append(s.text);
    return out;
}
