#pragma once

#include "WebEndpoint.h"
#include "WebReply.h"
#include "WebUser.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// The user-service calls: login, project lists, the speaker's code in a project, binding it,
// and leaving a project. Every call clears its message text and fills it with the call's
// outcome. One object per login flow; GUI thread; every call blocks for one exchange.
// The *Reply functions judge an exchange's reply; the calls are exchange plus reply.
class CWebAuth
{
public:
    explicit CWebAuth(WebEndpoint userService);

    bool login(const QString& username, const QString& password, QString& message);
    bool removeFromProject(int uid, const QString& projectNo, QString& message);
    // Projects whose status is one of the accepted values.
    QStringList monitorProjectList(int uid, QString& message, int accepted1, int accepted2);
    // Every project of the speaker; sets projectAuthorised (never clears it) when the current
    // project is listed with status 1.
    QStringList speakerProjectList(int uid, QString& message, const QString& currentProject,
                                   bool& projectAuthorised);
    // The speaker's record number in the project; may be empty.
    QString speakerCode(const QString& projectNo, int uid, QString& message);
    bool bindSpeakerCode(int uid, const QString& projectNo, const QString& recordNo,
                         QString& message);

    bool loginReply(const WebReply& reply, QString& message);
    bool removeReply(const WebReply& reply, QString& message);
    QStringList monitorProjectReply(const WebReply& reply, QString& message, int accepted1,
                                    int accepted2);
    QStringList speakerProjectReply(const WebReply& reply, QString& message,
                                    const QString& currentProject, bool& projectAuthorised);
    static QString speakerCodeReply(const WebReply& reply, QString& message);
    static bool bindReply(const WebReply& reply, QString& message);

    // Name of the selected account, or empty when none is selected.
    QString selectedUserName() const;

    // Accounts of the last login, in answer order; the login flow selects one.
    const QList<CWebUser>& users() const { return m_users; }
    int selectedUser() const { return m_selectedUser; }
    void setSelectedUser(int index) { m_selectedUser = index; }
    // Project numbers of the last project-list call, in answer order.
    const QStringList& projectList() const { return m_projectList; }

private:
    // Whether a listed project (with its status when that is an integer) is taken.
    using ProjectFilter = std::function<bool(std::optional<int> status, const QString& project)>;
    QStringList projectReply(const WebReply& reply, QString& message, const ProjectFilter& take);

    WebEndpoint m_endpoint;
    QList<CWebUser> m_users;
    int m_selectedUser = -1;
    QStringList m_projectList;
};
