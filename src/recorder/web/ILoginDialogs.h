#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// What the operator entered in the login dialog and the button that closed it.
struct LoginEntry
{
    enum class Button
    {
        Login,
        Offline,
        Exit
    };
    Button button = Button::Offline;
    QString projectNo;
    QString userName;
    QString password;
};

// The dialogs of the login flows, so that the flows run with scripted answers. GUI thread only.
class ILoginDialogs
{
public:
    virtual ~ILoginDialogs() = default;

    // The login dialog titled title, its project edit showing projectNo (read-only unless
    // projectEditable). Its Register button shows the registration picture by itself.
    virtual LoginEntry login(const QString& title, const QString& projectNo,
                             bool projectEditable) = 0;
    // The account selection titled title over entries; the chosen index, nothing on Cancel or
    // when no entry is chosen.
    virtual std::optional<int> selectUser(const QString& title, const QStringList& entries) = 0;
    // The registration and authorisation picture; true on OK.
    virtual bool registration() = 0;
};
