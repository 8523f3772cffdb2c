#pragma once

#include "ILoginDialogs.h"

class QWidget;

// The login flows' dialogs as windows over parent, in the language setting. GUI thread only.
class LoginDialogs : public ILoginDialogs
{
public:
    LoginDialogs(QString languageName, QWidget* parent);

    LoginEntry login(const QString& title, const QString& projectNo, bool projectEditable) override;
    std::optional<int> selectUser(const QString& title, const QStringList& entries) override;
    bool registration() override;

private:
    QString m_languageName;
    QWidget* m_parent;
};
