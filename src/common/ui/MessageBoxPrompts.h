#pragma once

#include "IUserPrompts.h"

class QWidget;

// IUserPrompts with modal message boxes and the input box, parented to one window. GUI thread
// only; every call blocks until the operator answers.
class MessageBoxPrompts : public IUserPrompts
{
public:
    explicit MessageBoxPrompts(QWidget* parent = nullptr) : m_parent(parent) {}
    void setParent(QWidget* parent) { m_parent = parent; }

    Answer message(const QString& text, const QString& title, Buttons buttons, Icon icon) override;
    std::optional<QString> inputText(const QString& prompt, const QString& initial,
                                     Echo echo) override;
    std::optional<QString> chooseFolder(const QString& title, const QString& start) override;
    std::optional<QString> chooseOpenFile(const QString& title, const QString& start,
                                          const QString& filter) override;

private:
    QWidget* m_parent;
};
