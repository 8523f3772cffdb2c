#pragma once

#include "IUserPrompts.h"

// IUserPrompts for the command line: every text goes to stderr, one per line. Nobody can answer,
// so questions are declined and input boxes cancelled. Main thread only.
class StderrPrompts : public IUserPrompts
{
public:
    Answer message(const QString& text, const QString& title, Buttons buttons, Icon icon) override;
    std::optional<QString> inputText(const QString& prompt, const QString& initial,
                                     Echo echo) override;
    std::optional<QString> chooseFolder(const QString&, const QString&) override
    {
        return std::nullopt;
    }
    std::optional<QString> chooseOpenFile(const QString&, const QString&, const QString&) override
    {
        return std::nullopt;
    }
};
