/*
 * Exercises the web calls of the authentication and corpus classes against the service simulator.
 * A table pairs each call with either an injected answer (status and body on that call's path) or
 * the simulator's own answer, then compares the result, turned into text, and the message. Further
 * tests cover refused connections, header order and byte length, large and broken bodies, TLS
 * trust, account filtering, corpus files written as UTF-16 with checked names, and the parsing and
 * range checks of the settings text. kPaths is indexed by the Call value, so the two must stay in
 * the same order.
 */
#include "RecordConfig.h"
#include "ServiceSimulator.h"
#include "VenderCorpus.h"
#include "WebAuth.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>

namespace {

// The order matters: int(call) selects the injected path in kPaths.
enum class Call
{
    Login,
    Remove,
    MonitorProjects,
    SpeakerProjects,
    SpeakerCode,
    Bind,
    CheckProject,
    Unbind
};

struct Outcome
{
    QString result;
    QString message;
};

// One call with the simulator's answer; the result as text.
Outcome run(Call call, const WebEndpoint& user, const WebEndpoint& file,
            const QString& corpusFolder = QDir::tempPath() + QStringLiteral("/none"))
{
    CWebAuth auth(user);
    CVenderCorpus corpus(file, QStringLiteral("1001"), QStringLiteral("P001"),
                         QStringLiteral("Uoej-91837449"), QStringLiteral("VENDOR1"));
    RecordConfig config;
    config.project_no = QStringLiteral("P001");
    bool authorised = false;
    Outcome o;
    const auto flag = [](bool b) { return b ? QStringLiteral("true") : QStringLiteral("false"); };
    switch (call) {
    case Call::Login:
        o.result = flag(auth.login(QStringLiteral("speaker1"), QStringLiteral("pw1"), o.message));
        break;
    case Call::Remove:
        o.result = flag(auth.removeFromProject(1001, QStringLiteral("P001"), o.message));
        break;
    case Call::MonitorProjects:
        o.result = auth.monitorProjectList(2001, o.message, 0, 1).join(u',');
        break;
    case Call::SpeakerProjects:
        o.result =
            auth.speakerProjectList(1001, o.message, QStringLiteral("P001"), authorised).join(u',');
        o.result += u'|' + flag(authorised);
        break;
    case Call::SpeakerCode:
        o.result = auth.speakerCode(QStringLiteral("P001"), 1001, o.message);
        break;
    case Call::Bind:
        o.result = flag(
            auth.bindSpeakerCode(1001, QStringLiteral("P001"), QStringLiteral("0013"), o.message));
        break;
    case Call::CheckProject:
        o.result = flag(corpus.checkProjectInfo(o.message, config, corpusFolder));
        break;
    case Call::Unbind:
        o.result = QString::number(corpus.unbindSpeakerCode(o.message));
        break;
    }
    return o;
}

// MonitorProjects and SpeakerProjects share the same path.
const char* const kPaths[] = {"/api/auth/login",
                              "/api/user/project/remove",
                              "/api/user/projectinfo",
                              "/api/user/projectinfo",
                              "/api/user/project/contents",
                              "/api/user/project/content/push",
                              "/api/AsrFile/CheckProjectInfo",
                              "/api/AsrFile/UnbindSpeakerCode"};

struct Row
{
    // Used as the trace label, so a failing row can be found by name.
    const char* name;
    Call call;
    int status;       // of the injected answer; 0: the simulator's own answer
    const char* body; // of the injected answer
    const char* result;
    const char* message;
};

// A body that is not JSON; several calls repeat it inside their error message.
const char* const kHtml = "<html><body>Maintenance</body></html>";

// Worked example from "monitor member types": of seven entries only B, E and F remain. A has a
// text status, 7 is a numeric project number, C has no status and D has status 2, so those are
// dropped, while statuses 0 and 1 are kept. The speaker list, by contrast, keeps the text status
// "x". A code sent as the text "200" counts as missing, and an empty users array still logs in.
const Row kRows[] = {
    {"login", Call::Login, 0, nullptr, "true", "Login Success"},
    {"login status", Call::Login, 500, "{\"data\":{\"users\":[]}}", "false",
     "Login Failed\nServer Status Code:500"},
    {"login html", Call::Login, 200, kHtml, "false", "Login Failed\ndata not exists"},
    {"login data array", Call::Login, 200, "{\"data\":[]}", "false",
     "Login Failed\ndata not exists"},
    {"login users object", Call::Login, 200, "{\"data\":{\"users\":{}}}", "false",
     "Login Failed\ndata.users not exists"},
    {"login no users", Call::Login, 200, "{\"data\":{\"users\":[]}}", "true", "Login Success"},
    {"remove", Call::Remove, 0, nullptr, "true", "Remove Success"},
    {"remove status", Call::Remove, 503, "{}", "false", "Remove Failed\nServer Status Code:503"},
    {"remove code text", Call::Remove, 200, "{\"code\":\"200\",\"msg\":\"x\"}", "false",
     "Remove Failed\n code not exists"},
    {"remove code 500", Call::Remove, 200, "{\"code\":500,\"msg\":\"refused\"}", "false",
     "refused"},
    {"remove code 500 no msg", Call::Remove, 200, "{\"code\":500}", "false", ""},
    {"monitor projects", Call::MonitorProjects, 0, nullptr, "P001", "Avialiabe projects:\nP001"},
    {"monitor status", Call::MonitorProjects, 404, "{}", "",
     "Retrive Project List Failed\nServer Status Code:404"},
    {"monitor html", Call::MonitorProjects, 200, kHtml, "",
     "Retrive Project List Failed\nError Message:<html><body>Maintenance</body></html>"},
    {"monitor member types", Call::MonitorProjects, 200,
     "{\"data\":[{\"status\":\"1\",\"project_no\":\"A\"},{\"status\":1,\"project_no\":7},"
     "{\"status\":0,\"project_no\":\"B\"},{\"project_no\":\"C\"},{\"status\":2,"
     "\"project_no\":\"D\"},{\"status\":1,\"project_no\":\"E\"},{\"status\":0,"
     "\"project_no\":\"F\"}]}",
     "B,E,F", "Avialiabe projects:\nB\nE\nF"},
    {"speaker projects", Call::SpeakerProjects, 0, nullptr, "P001,P002|true",
     "Avialiabe projects:\nP001\nP002"},
    {"speaker any status", Call::SpeakerProjects, 200,
     "{\"data\":[{\"status\":\"x\",\"project_no\":\"P001\"},{\"status\":0,\"project_no\":\"Q\"}]}",
     "P001,Q|false", "Avialiabe projects:\nP001\nQ"},
    {"speaker code", Call::SpeakerCode, 0, nullptr, "0012", "OK"},
    {"speaker code empty", Call::SpeakerCode, 200, "{\"data\":[]}", "", "OK"},
    {"speaker code not object", Call::SpeakerCode, 200, "{\"data\":[5]}", "", "OK"},
    {"speaker code number", Call::SpeakerCode, 200, "{\"data\":[{\"record_no\":12}]}", "",
     "Retrive Speaker Id Failed\nData Format Error"},
    {"speaker code status", Call::SpeakerCode, 500, "{}", "",
     "Retrive Speaker Id Failed\nServer Status Code:500"},
    {"speaker code html", Call::SpeakerCode, 200, kHtml, "",
     "Retrive Speaker Id Failed\nError Message:<html><body>Maintenance</body></html>"},
    {"bind", Call::Bind, 0, nullptr, "true", "OK"},
    {"bind status", Call::Bind, 500, "{}", "false",
     "Retrive Speaker Id Failed\nServer Status Code:500"},
    {"bind html", Call::Bind, 200, kHtml, "false",
     "Binding Failed\nError Message:<html><body>Maintenance</body></html>"},
    {"bind data null", Call::Bind, 200, "{\"data\":null}", "true", "OK"},
    {"check status", Call::CheckProject, 502, "{}", "false",
     "Retrive Project List Failed\nServer Status Code:502"},
    {"check no result", Call::CheckProject, 200, "{\"x\":1}", "false",
     "Retrive Project List Failed\nError Message:{\"x\":1}"},
    {"check result false", Call::CheckProject, 200, "{\"result\":false}", "true", ""},
    {"unbind", Call::Unbind, 0, nullptr, "1", "解绑成功"},
    {"unbind refused", Call::Unbind, 200, "{\"result\":false,\"message\":\"busy\"}", "0",
     "解绑失败：\r\nbusy"},
    {"unbind result text", Call::Unbind, 200, "{\"result\":\"true\"}", "0", "解绑失败：\r\n"},
    {"unbind status", Call::Unbind, 500, "{}", "0",
     "Retrive Project List Failed\nServer Status Code:500"},
    {"unbind html", Call::Unbind, 200, kHtml, "0",
     "Retrive Project List Failed\nError Message:<html><body>Maintenance</body></html>"},
};

// The internet-exception text of every call, and the result it gives then.
const std::pair<Call, const char*> kInternet[] = {
    {Call::Login, "Login Failed\nInternet Exception:\n"},
    {Call::Remove, "Login Failed\nInternet Exception:\n"},
    {Call::MonitorProjects, "Retrive Failed\nInternet Exception:\n"},
    {Call::SpeakerProjects, "Retrive Failed\nInternet Exception:\n"},
    {Call::SpeakerCode, "Retrive Failed\nInternet Exception:\n"},
    {Call::Bind, "Retrive Failed\nInternet Exception:\n"},
    {Call::CheckProject, "Retrive Failed\nInternet Exception:\n"},
    {Call::Unbind, "Retrive Failed\nInternet Exception:\n"},
};

class WebCallsTest : public ::testing::Test
{
protected:
    // The user endpoint comes from a configuration aimed at the simulator's HTTP port on the
    // loopback, combined with its deployment.
    WebEndpoint user() const { return WebEndpoint::user(config(), m_sim.deployment()); }
    WebEndpoint file() const { return WebEndpoint::file(m_sim.deployment()); }
    RecordConfig config() const
    {
        RecordConfig c;
        c.usrHost = QStringLiteral("127.0.0.1");
        c.usrPort = m_sim.httpPort();
        return c;
    }
    // Replaces the next answer on one path with the given status and body; the body bytes are read
    // as UTF-8 text for the JSON request.
    void answer(const char* path, int status, const QByteArray& body, int times = 1) const
    {
        m_sim.setFaults(QJsonArray{QJsonObject{{"path", QString::fromLatin1(path)},
                                               {"kind", "body"},
                                               {"status", status},
                                               {"body", QString::fromUtf8(body)},
                                               {"times", times}}});
    }

    ServiceSimulator m_sim;
};

TEST_F(WebCallsTest, EveryCallGivesItsResultAndMessage)
{
    ASSERT_TRUE(m_sim.running());
    for (const Row& row : kRows) {
        SCOPED_TRACE(row.name);
        // The simulator's own answers start from its seed each time.
        std::optional<ServiceSimulator> fresh;
        // Rows that use the simulator's own answer get a new simulator, so calls from earlier rows
        // cannot change the data it answers with. Injected rows reuse m_sim.
        if (row.status == 0)
            fresh.emplace();
        const ServiceSimulator& sim = fresh ? *fresh : m_sim;
        if (row.status != 0)
            answer(kPaths[int(row.call)], row.status, row.body);
        RecordConfig c;
        c.usrHost = QStringLiteral("127.0.0.1");
        c.usrPort = sim.httpPort();
        const Outcome o = run(row.call, WebEndpoint::user(c, sim.deployment()),
                              WebEndpoint::file(sim.deployment()));
        // Compared as std::string so that failures print readable text.
        EXPECT_EQ(o.result.toStdString(), row.result);
        EXPECT_EQ(o.message.toStdString(), row.message);
    }
}

TEST_F(WebCallsTest, NoConnectionGivesEachCallsInternetText)
{
    // Nothing listens on port 1 of the loopback: the connection is refused.
    WebEndpoint closedUser = user();
    closedUser.port = 1;
    WebEndpoint closedFile = file();
    closedFile.port = 1;
    for (const auto& [call, prefix] : kInternet) {
        SCOPED_TRACE(prefix);
        const Outcome o = run(call, closedUser, closedFile);
        EXPECT_TRUE(o.message.startsWith(QString::fromUtf8(prefix))) << o.message.toStdString();
        // The prefix must be followed by the transport library's own error text.
        EXPECT_GT(o.message.size(), QString::fromUtf8(prefix).size()) << "libcurl's text follows";
    }
    // A refused connection makes Unbind give -1, unlike the 0 of a refused answer and the 1 of
    // success in the table.
    EXPECT_EQ(run(Call::Unbind, closedUser, closedFile).result, u"-1");
}

TEST_F(WebCallsTest, RequestHasHeadersInOrderAndContentLengthInBytes)
{
    CWebAuth auth(user());
    QString message;
    const QString name = QStringLiteral("张三丰");
    // A non-ASCII name and password make the UTF-8 byte count differ from the character count.
    auth.login(name, QStringLiteral("密码"), message);
    const QList<QJsonObject> requests = m_sim.requests();
    ASSERT_EQ(requests.size(), 1);
    const QByteArray expected = QStringLiteral("{\"username\":\"张三丰\",\"password\":\"密码\","
                                               "\"source\":\"bfav_dkuk_joyumjc\"}")
                                    .toUtf8();
    EXPECT_EQ(requests[0]["body"].toString().toUtf8(), expected);
    QStringList names;
    QString length;
    for (const QJsonValue& h : requests[0]["headers"].toArray()) {
        names.append(h.toArray()[0].toString());
        if (names.last() == u"Content-Length")
            length = h.toArray()[1].toString();
    }
    const qsizetype accept = names.indexOf(QStringLiteral("Accept"));
    EXPECT_GE(accept, 0);
    // Accept, Content-Type and Content-Length must appear next to each other in this order.
    EXPECT_EQ(names.mid(accept, 3), QStringList({"Accept", "Content-Type", "Content-Length"}));
    EXPECT_EQ(names.count(QStringLiteral("Content-Length")), 1);
    // The length must equal the UTF-8 byte count; the next line checks that counting characters
    // would give a different number.
    EXPECT_EQ(length.toInt(), expected.size());
    EXPECT_NE(expected.size(), QString::fromUtf8(expected).size());
    EXPECT_FALSE(names.contains(QStringLiteral("Cookie")));
}

TEST_F(WebCallsTest, BodiesAreReadWholeOrRefused)
{
    CWebAuth auth(user());
    QString message;
    // Larger than one 4095-byte read: parsed as one text.
    m_sim.setFaults(
        QJsonArray{QJsonObject{{"path", "/api/auth/login"}, {"kind", "big"}, {"times", 1}}});
    EXPECT_TRUE(auth.login(QStringLiteral("a"), QStringLiteral("b"), message));
    // All 200 accounts of the large answer are parsed, up to the last one.
    EXPECT_EQ(auth.users().size(), 200);
    EXPECT_EQ(auth.users()[199].name, u"用户0199");

    // The server goes away in mid-body.
    m_sim.setFaults(
        QJsonArray{QJsonObject{{"path", "/api/auth/login"}, {"kind", "close"}, {"times", 1}}});
    EXPECT_FALSE(auth.login(QStringLiteral("a"), QStringLiteral("b"), message));
    EXPECT_TRUE(message.startsWith(u"Login Failed\nInternet Exception:\n")) << qPrintable(message);

    // Above the cap: an error text, nothing kept.
    answer("/api/auth/login", 200, QByteArray(9 * 1024 * 1024, ' '));
    EXPECT_FALSE(auth.login(QStringLiteral("a"), QStringLiteral("b"), message));
    EXPECT_EQ(message, QStringLiteral("Login Failed\nInternet Exception:\nResponse larger than 8 "
                                      "MiB.[服务器响应过大]"));
}

TEST_F(WebCallsTest, TlsTrustsTheConfiguredCaOnly)
{
    QString message;
    WebEndpoint secureUser = user();
    secureUser.scheme = QStringLiteral("https");
    secureUser.port = m_sim.httpsPort();
    // Over https with the endpoint's own CA file, the simulator's certificate is accepted.
    EXPECT_TRUE(
        CWebAuth(secureUser).login(QStringLiteral("speaker1"), QStringLiteral("pw1"), message))
        << qPrintable(message);

    WebEndpoint wrong = secureUser;
    wrong.caFile = ServiceSimulator::wrongCaFile();
    EXPECT_FALSE(CWebAuth(wrong).login(QStringLiteral("speaker1"), QStringLiteral("pw1"), message));
    EXPECT_TRUE(message.startsWith(u"Login Failed\nInternet Exception:\n")) << qPrintable(message);

    WebEndpoint systemOnly = secureUser;
    systemOnly.caFile.clear();
    // With no CA file the login fails, so the simulator's certificate is not trusted from the
    // system store.
    EXPECT_FALSE(
        CWebAuth(systemOnly).login(QStringLiteral("speaker1"), QStringLiteral("pw1"), message));

    // The deployment's scheme puts the user service on TLS.
    Deployment d = m_sim.deployment();
    d.usrScheme = QStringLiteral("https");
    EXPECT_EQ(WebEndpoint::user(config(), d).scheme, u"https");
}

TEST_F(WebCallsTest, LoginKeepsWellFormedAccountsOnly)
{
    // Only accounts with a numeric id and a text name are kept: "7" as text and the one without a
    // name are dropped. A numeric idcard_no becomes an empty string, and a text one shows in
    // displayText as "two(X1)[10]".
    answer(
        "/api/auth/login", 200,
        "{\"data\":{\"users\":[{\"id\":\"7\",\"name\":\"a\"},{\"id\":8},{\"id\":9,\"name\":\"ok\","
        "\"idcard_no\":5},{\"id\":10,\"name\":\"two\",\"idcard_no\":\"X1\"}]}}");
    CWebAuth auth(user());
    QString message;
    EXPECT_TRUE(auth.login(QStringLiteral("a"), QStringLiteral("b"), message));
    ASSERT_EQ(auth.users().size(), 2);
    EXPECT_EQ(auth.users()[0], (CWebUser{9, QStringLiteral("ok"), QString()}));
    EXPECT_EQ(auth.users()[1].displayText(), u"two(X1)[10]");
    // No account is selected until setSelectedUser is called; after the simulator's own login
    // answer, the test expects selection 0.
    EXPECT_EQ(auth.selectedUser(), -1);
    EXPECT_EQ(auth.selectedUserName(), QString());
    auth.setSelectedUser(1);
    EXPECT_EQ(auth.selectedUserName(), u"two");

    EXPECT_TRUE(auth.login(QStringLiteral("speaker1"), QStringLiteral("pw1"), message));
    EXPECT_EQ(auth.selectedUser(), 0);
}

class CorpusTest : public WebCallsTest
{
protected:
    QTemporaryDir m_dir;
    // The folder is created by checkProjectInfo inside the temporary directory, which is removed
    // with the fixture.
    QString corpus() const { return m_dir.filePath(QStringLiteral("corpus")); }
};

TEST_F(CorpusTest, StoresFilesAsUtf16AndAppliesTheSettingsFile)
{
    RecordConfig config;
    config.project_no = QStringLiteral("P001");
    CVenderCorpus corpus(file(), QStringLiteral("1001"), QStringLiteral("P001"),
                         QStringLiteral("Uoej-91837449"), QStringLiteral("VENDOR1"));
    QString message;
    EXPECT_TRUE(corpus.checkProjectInfo(message, config, this->corpus()));
    EXPECT_EQ(message, QString());
    QFile prompt(this->corpus() + QStringLiteral("/P001/1001/prmt0012A.txt"));
    ASSERT_TRUE(prompt.open(QIODevice::ReadOnly));
    const QByteArray bytes = prompt.readAll();
    const QString text = QStringLiteral("0012A001;x;y;请朗读：;打开空调\n0012A002;x;y;请朗读：;"
                                        "关闭车窗\n0012A003;x;y;请朗读：;打开天窗\r\n");
    // The file starts with the FF FE byte order mark followed by the text's UTF-16 code units in
    // memory order; the last line ends in CR LF.
    EXPECT_EQ(bytes, QByteArray("\xFF\xFE", 2) +
                         QByteArray(reinterpret_cast<const char*>(text.utf16()), text.size() * 2));
    // The simulator's settings are applied: a width of 24 bits gives "3, signed", that is 24 / 8
    // bytes per sample.
    EXPECT_EQ(config.sampleRate, 16000);
    EXPECT_EQ(config.headSilence, 300);
    EXPECT_EQ(config.tailSilence, 400);
    EXPECT_EQ(config.SSB, u"24");
    EXPECT_EQ(config.SNB, u"3, signed");
    EXPECT_EQ(config.NCH, u"2");
    EXPECT_FLOAT_EQ(config.splib_snrThreshold, 12.5f);
    EXPECT_EQ(corpus.storedFiles().size(), 2);

    // The four identifying values go both into the query string and into a JSON body.
    const std::pair<const char*, const char*> queryAndBody = {
        "/api/AsrFile/CheckProjectInfo?Uid=1001&ProjectNO=P001&PhoneId=Uoej-91837449&Code=VENDOR1",
        "{\"Uid\":\"1001\",\"ProjectNO\":\"P001\",\"PhoneId\":\"Uoej-91837449\","
        "\"Code\":\"VENDOR1\"}"};
    const QJsonObject request = m_sim.requests().constLast();
    EXPECT_EQ(request["path"].toString(), QString::fromLatin1(queryAndBody.first));
    EXPECT_EQ(request["body"].toString(), QString::fromLatin1(queryAndBody.second));
}

TEST_F(CorpusTest, RefusesUnsafeFileNamesAndWritesNothingOutside)
{
    // The JSON escapes are decoded by fromJson, giving a backslash in one name and a control
    // character in another. Each of the eight names yields one message line, with the control
    // character shown as \x07. Only the safe prmt1.txt is stored, and nothing appears beside the
    // corpus folder.
    const char* const unsafe[] = {"../escape.txt", "a/b.txt",         "a\\\\b.txt", "..",
                                  "C:evil.txt",    "bell\\u0007.txt", "",           "/etc/passwd"};
    QJsonArray files;
    for (const char* name : unsafe)
        files.append(QJsonObject{
            {"fileName",
             QJsonDocument::fromJson(QByteArray("[\"") + name + "\"]").array()[0].toString()},
            {"content", "x"}});
    files.append(QJsonObject{{"fileName", "prmt1.txt"}, {"content", "ok"}});
    const QByteArray body =
        QJsonDocument(QJsonObject{{"result", true}, {"data", QJsonObject{{"files", files}}}})
            .toJson(QJsonDocument::Compact);
    answer("/api/AsrFile/CheckProjectInfo", 200, body);

    RecordConfig config;
    config.project_no = QStringLiteral("P001");
    CVenderCorpus corpus(file(), QStringLiteral("1001"), QStringLiteral("P001"), {}, {});
    QString message;
    EXPECT_FALSE(corpus.checkProjectInfo(message, config, this->corpus()));
    const QStringList lines = message.split(u'\n');
    ASSERT_EQ(lines.size(), 8) << qPrintable(message);
    EXPECT_EQ(lines[0], u"Unsafe file name from server: ../escape.txt[服务器文件名不安全]");
    EXPECT_EQ(lines[5], u"Unsafe file name from server: bell\\x07.txt[服务器文件名不安全]");
    QStringList written;
    QDir root(m_dir.path());
    for (const QFileInfo& f : root.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot))
        written.append(f.fileName());
    EXPECT_EQ(written, QStringList({"corpus"}));
    EXPECT_EQ(corpus.storedFiles(),
              QStringList({this->corpus() + QStringLiteral("/P001/1001/prmt1.txt")}));

    // A project number that is not a plain name never becomes a folder.
    config.project_no = QStringLiteral("../x");
    answer("/api/AsrFile/CheckProjectInfo", 200, body);
    EXPECT_FALSE(corpus.checkProjectInfo(message, config, this->corpus()));
    EXPECT_TRUE(message.startsWith(u"Name not allowed in a file path")) << qPrintable(message);
    EXPECT_FALSE(QFileInfo::exists(m_dir.filePath(QStringLiteral("x"))));
}

TEST(VenderCorpusSettings, ReadsEachValueUpToItsClosing)
{
    struct Case
    {
        const char* content;
        const char* ssb;
        const char* snb;
        int sampleRate;
    };
    // Width 8 starts each case; a width read from the text sets SSB and SNB together (16 bits
    // gives "2, signed"). 48000 is the sample rate when none is applied. An empty result from
    // applySettings means accepted.
    const Case cases[] = {
        {"{\"bit_rate\":\"8\",\"samplerate\":\"8000\",", "16", "2, signed", 8000},
        {"{\"bit_rate\":\"32\",\"x\":\"\"}", "32", "4, signed", 48000},
        // The width is cut at "\"}" when the text up to "\"," is longer than two characters.
        {"{\"bit_rate\":\"24\"},{\"a\":\"b\",", "24", "3, signed", 48000},
        // No width: 16, and the format stays.
        {"{\"samplerate\":\"16000\",", "16", "1, signed", 16000},
        // No closing: nothing changes but the width.
        {"{\"samplerate\":\"16000\"}", "16", "1, signed", 48000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.content);
        RecordConfig config;
        config.SSB = QStringLiteral("8");
        config.SNB = QStringLiteral("1, signed");
        EXPECT_FALSE(CVenderCorpus::applySettings(QString::fromUtf8(c.content), config));
        EXPECT_EQ(config.SSB.toStdString(), c.ssb);
        EXPECT_EQ(config.SNB.toStdString(), c.snb);
        EXPECT_EQ(config.sampleRate, c.sampleRate);
    }
}

// The server's values pass the ranges of a load; one that does not changes nothing and is told.
TEST(VenderCorpusSettings, ValuesOutOfRangeAreRefusedWhole)
{
    const struct
    {
        const char* content;
        const char* refused;
    } cases[] = {
        {"{\"headsilence\":\"600000\",\"bit_rate\":\"24\",", "headsilence=600000"},
        {"{\"tailsilence\":\"-1\",", "tailsilence=-1"},
        {"{\"samplerate\":\"16000\",\"channels\":\"12abc\",", "channels=12abc"},
        {"{\"channels\":\"5\",", "channels=5"},
        {"{\"samplerate\":\"0\",", "samplerate=0"},
        {"{\"snr\":\"loud\",", "snr=loud"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.content);
        RecordConfig config;
        // Any refusal leaves the whole configuration as before; the first case's valid bit_rate of
        // 24 is not applied either.
        const RecordConfig before = config;
        const auto refusal = CVenderCorpus::applySettings(QString::fromUtf8(c.content), config);
        ASSERT_TRUE(refusal);
        EXPECT_EQ(*refusal, QString("The setting ") + c.refused +
                                " from the server is out of range.[服务器下发的设置超出范围]");
        EXPECT_EQ(config, before);
    }
    RecordConfig config;
    // Edge values are accepted: headsilence 10000, tailsilence 0, and " 3 " channels, which are
    // trimmed to "3", along with a negative snr.
    EXPECT_FALSE(CVenderCorpus::applySettings(
        "{\"headsilence\":\"10000\",\"tailsilence\":\"0\",\"channels\":\" 3 \",\"snr\":\"-2.5\",",
        config));
    EXPECT_EQ(config.headSilence, 10000);
    EXPECT_EQ(config.tailSilence, 0);
    EXPECT_EQ(config.NCH, "3");
    EXPECT_EQ(config.splib_snrThreshold, -2.5f);
}

} // namespace
