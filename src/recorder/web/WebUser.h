#pragma once

#include <QString>

// One user-service account of a login answer. Plain data; any thread.
class CWebUser
{
public:
    int id = 0;
    QString name;
    QString idcard_no; // empty when the service sent none

    // "%s(%s)[%d]": name, identity-card number, id; the text of the account selection list.
    QString displayText() const;

    bool operator==(const CWebUser&) const = default;
};
