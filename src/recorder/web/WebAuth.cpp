/*
 * Each user-service call builds a JSON body with WebJson::Body, posts it through
 * WebExchange::postJson and hands the reply to its matching *Reply function. That function clears
 * the message and then writes either a failure text or a success text into it. A failed transport
 * is reported before a non-200 status, and only a 200 reply has its body parsed. A body that is
 * not JSON parses to a null document, so every lookup in it misses and the call fails with its
 * data-format text. Login fills the account list and the project-list calls fill the project list;
 * the login flow reads both afterwards.
 */
#include "WebAuth.h"

#include "PrintfText.h"
#include "WebExchange.h"
#include "WebJson.h"

namespace {

// Builds, for a status of 404, "Login Failed\nServer Status Code:404".
QString statusText(const char* failed, int status)
{
    return QString::fromUtf8(failed) + PrintfText::format("\nServer Status Code:%d", status);
}

// The transport's error text goes on its own line after the heading.
QString internetText(const char* failed, const QString& error)
{
    return QString::fromUtf8(failed) + QStringLiteral("\nInternet Exception:\n") + error;
}

// The raw body is shown as UTF-8 text after the heading; used when a 200 reply lacks the expected
// data array.
QString errorMessageText(const char* failed, const QByteArray& body)
{
    return QString::fromUtf8(failed) +
           PrintfText::format("\nError Message:%s", qUtf8Printable(QString::fromUtf8(body)));
}

} // namespace

CWebAuth::CWebAuth(WebEndpoint userService) : m_endpoint(std::move(userService)) {}

QString CWebAuth::selectedUserName() const
{
    // An index outside the account list, including the -1 that means no selection, yields an empty
    // name instead of reading out of range.
    return m_selectedUser >= 0 && m_selectedUser < m_users.size() ? m_users[m_selectedUser].name
                                                                  : QString();
}

bool CWebAuth::login(const QString& username, const QString& password, QString& message)
{
    const QByteArray body = WebJson::Body()
                                .add("username", username)
                                .add("password", password)
                                .add("source", QStringLiteral("bfav_dkuk_joyumjc"))
                                .text();
    return loginReply(WebExchange::postJson(m_endpoint, QStringLiteral("/api/auth/login"), body),
                      message);
}

bool CWebAuth::loginReply(const WebReply& reply, QString& message)
{
    // The previous login's accounts and selection are dropped first, so a failed login leaves none
    // behind.
    m_users.clear();
    m_selectedUser = -1;
    message.clear();
    if (reply.failed()) {
        message = internetText("Login Failed", reply.internetError);
    } else if (reply.status != 200) {
        message = statusText("Login Failed", reply.status);
    } else {
        const rapidjson::Document doc = WebJson::parse(reply.body);
        const rapidjson::Value* data = WebJson::object(doc, "data");
        const rapidjson::Value* list = data ? WebJson::array(*data, "users") : nullptr;
        if (!data) {
            message = QStringLiteral("Login Failed\ndata not exists");
        } else if (!list) {
            message = QStringLiteral("Login Failed\ndata.users not exists");
        } else {
            // Entries without an integer id or a string name are skipped silently; idcard_no is
            // optional and defaults to empty. Every kept entry is appended in answer order.
            for (const rapidjson::Value& u : list->GetArray()) {
                const std::optional<int> id = WebJson::integer(u, "id");
                const std::optional<QString> name = WebJson::string(u, "name");
                if (!id || !name)
                    continue;
                m_users.append({*id, *name, WebJson::string(u, "idcard_no").value_or(QString())});
            }
        }
    }
    // With exactly one account it is selected for the caller; otherwise the selection stays -1 for
    // the login flow to set.
    if (m_users.size() == 1)
        m_selectedUser = 0;
    // A 200 reply with a users array succeeds even when no entry was kept.
    if (!message.isEmpty())
        return false;
    message = QStringLiteral("Login Success");
    return true;
}

bool CWebAuth::removeFromProject(int uid, const QString& projectNo, QString& message)
{
    const QByteArray body = WebJson::Body().add("uid", uid).add("proj_no", projectNo).text();
    return removeReply(
        WebExchange::postJson(m_endpoint, QStringLiteral("/api/user/project/remove"), body),
        message);
}

bool CWebAuth::removeReply(const WebReply& reply, QString& message)
{
    m_users.clear();
    m_selectedUser = -1;
    message.clear();
    std::optional<int> code;
    if (reply.failed()) {
        message = internetText("Login Failed", reply.internetError);
    } else if (reply.status != 200) {
        message = statusText("Remove Failed", reply.status);
    } else {
        const rapidjson::Document doc = WebJson::parse(reply.body);
        // The body's own code decides the result: a missing or non-integer code fails with its own
        // text, while any integer code puts the server's msg, empty when absent, into the message.
        code = WebJson::integer(doc, "code");
        if (code)
            message = WebJson::string(doc, "msg").value_or(QString());
        else
            message = QStringLiteral("Remove Failed\n code not exists");
    }
    // A missing code compares unequal to 200, so only a body code of exactly 200 succeeds,
    // whatever msg said.
    if (code != 200)
        return false;
    message = QStringLiteral("Remove Success");
    return true;
}

QStringList CWebAuth::projectReply(const WebReply& reply, QString& message,
                                   const ProjectFilter& take)
{
    m_projectList.clear();
    message.clear();
    if (reply.failed()) {
        message = internetText("Retrive Failed", reply.internetError);
        return {};
    }
    if (reply.status != 200) {
        message = statusText("Retrive Project List Failed", reply.status);
        return {};
    }
    const rapidjson::Document doc = WebJson::parse(reply.body);
    const rapidjson::Value* data = WebJson::array(doc, "data");
    if (!data) {
        message = errorMessageText("Retrive Project List Failed", reply.body);
        return {};
    }
    // Projects are kept in answer order, and a project number listed twice is appended twice.
    for (const rapidjson::Value& p : data->GetArray()) {
        // Both members must be there, whatever their type, before their types are judged.
        if (!WebJson::has(p, "status") || !WebJson::has(p, "project_no"))
            continue;
        const std::optional<QString> project = WebJson::string(p, "project_no");
        if (!project)
            continue;
        // The filter receives the status only when it is an integer, otherwise nullopt; project_no
        // itself must be a string.
        if (!take(WebJson::integer(p, "status"), *project))
            continue;
        // The heading is written only with the first project taken, so when the filter takes
        // nothing the message stays empty and an empty list is returned.
        if (m_projectList.isEmpty())
            message = QStringLiteral("Avialiabe projects:");
        m_projectList.append(*project);
        message += u'\n' + *project;
    }
    return m_projectList;
}

QStringList CWebAuth::monitorProjectList(int uid, QString& message, int accepted1, int accepted2)
{
    const QByteArray body = WebJson::Body().add("uid", uid).text();
    return monitorProjectReply(
        WebExchange::postJson(m_endpoint, QStringLiteral("/api/user/projectinfo"), body), message,
        accepted1, accepted2);
}

QStringList CWebAuth::monitorProjectReply(const WebReply& reply, QString& message, int accepted1,
                                          int accepted2)
{
    // A non-integer status arrives as nullopt, which never equals either accepted value, so such
    // projects are left out.
    return projectReply(reply, message, [&](std::optional<int> status, const QString&) {
        return status == accepted1 || status == accepted2;
    });
}

QStringList CWebAuth::speakerProjectList(int uid, QString& message, const QString& currentProject,
                                         bool& projectAuthorised)
{
    const QByteArray body = WebJson::Body().add("uid", uid).text();
    return speakerProjectReply(
        WebExchange::postJson(m_endpoint, QStringLiteral("/api/user/projectinfo"), body), message,
        currentProject, projectAuthorised);
}

QStringList CWebAuth::speakerProjectReply(const WebReply& reply, QString& message,
                                          const QString& currentProject, bool& projectAuthorised)
{
    // Every listed project is taken; the flag is only ever set here, so a true left from an
    // earlier call survives this one.
    return projectReply(reply, message, [&](std::optional<int> status, const QString& project) {
        if (status == 1 && project == currentProject)
            projectAuthorised = true;
        return true;
    });
}

QString CWebAuth::speakerCode(const QString& projectNo, int uid, QString& message)
{
    const QByteArray body =
        WebJson::Body().add("project_no", projectNo).add("uid", uid).add("action", 1).text();
    return speakerCodeReply(
        WebExchange::postJson(m_endpoint, QStringLiteral("/api/user/project/contents"), body),
        message);
}

QString CWebAuth::speakerCodeReply(const WebReply& reply, QString& message)
{
    message.clear();
    if (reply.failed()) {
        message = internetText("Retrive Failed", reply.internetError);
        return {};
    }
    if (reply.status != 200) {
        message = statusText("Retrive Speaker Id Failed", reply.status);
        return {};
    }
    const rapidjson::Document doc = WebJson::parse(reply.body);
    const rapidjson::Value* data = WebJson::array(doc, "data");
    if (!data) {
        message = errorMessageText("Retrive Speaker Id Failed", reply.body);
        return {};
    }
    // An empty data array, or a first entry that is not an object, counts as success with no
    // record number yet: the message is "OK" and the result empty.
    if (data->Empty() || !(*data)[0].IsObject()) {
        message = QStringLiteral("OK");
        return {};
    }
    // Only the first entry is read, and its record_no must be a string.
    if (const std::optional<QString> recordNo = WebJson::string((*data)[0], "record_no")) {
        message = QStringLiteral("OK");
        return *recordNo;
    }
    message = QStringLiteral("Retrive Speaker Id Failed\nData Format Error");
    return {};
}

bool CWebAuth::bindSpeakerCode(int uid, const QString& projectNo, const QString& recordNo,
                               QString& message)
{
    const QByteArray body = WebJson::Body()
                                .add("project_no", projectNo)
                                .add("uid", uid)
                                .add("action", 1)
                                .add("content", QString())
                                .add("record_no", recordNo)
                                .text();
    return bindReply(
        WebExchange::postJson(m_endpoint, QStringLiteral("/api/user/project/content/push"), body),
        message);
}

bool CWebAuth::bindReply(const WebReply& reply, QString& message)
{
    message.clear();
    if (reply.failed()) {
        message = internetText("Retrive Failed", reply.internetError);
    } else if (reply.status != 200) {
        message = statusText("Retrive Speaker Id Failed", reply.status);
    } else if (!WebJson::has(WebJson::parse(reply.body), "data")) {
        // Success needs only a data member of any type, its value unread; a non-JSON body parses
        // to a null document and ends up here too.
        message = QStringLiteral("Binding Failed\nError Message:") + QString::fromUtf8(reply.body);
    }
    if (!message.isEmpty())
        return false;
    message = QStringLiteral("OK");
    return true;
}
