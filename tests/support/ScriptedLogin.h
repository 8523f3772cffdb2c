#pragma once

#include "ILoginDialogs.h"

#include <QList>

// Login dialogs that answer from a list of entries, in order; an empty list answers Exit. The
// account selection takes the first entry; the registration picture is closed with Cancel.
class ScriptedLogin : public ILoginDialogs
{
public:
    QList<LoginEntry> entries;

    LoginEntry login(const QString&, const QString&, bool) override
    {
        if (entries.isEmpty())
            return {LoginEntry::Button::Exit, {}, {}, {}};
        return entries.takeFirst();
    }
    std::optional<int> selectUser(const QString&, const QStringList&) override { return 0; }
    bool registration() override { return false; }
};
