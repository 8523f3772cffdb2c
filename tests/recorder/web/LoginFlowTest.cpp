/*
 * Tests of LoginFlow that run it against a local ServiceSimulator, with ScriptedDialogs standing
 * in for the user. Each dialog the flow opens takes the next step of a script and adds a line to a
 * trace, and messages sent to RecordingPrompts are added to the same trace in the order they
 * arrive. LoginFlowTest points the config at the simulator's HTTP port and builds the Services
 * bundle shared by every test. The start-up cases are table rows checked for outcome, identity and
 * trace, while the other tests check config folders, prompt texts and the request paths the
 * simulator recorded.
 */
#include "ILoginDialogs.h"
#include "LoginFlow.h"
#include "OnlineIdentity.h"
#include "RecordConfig.h"
#include "RecordingPrompts.h"
#include "ServiceSimulator.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QJsonArray>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <deque>

namespace {

// The login dialogs answered from a script of short steps: "L:project:user:password" (Login),
// "O:project" (Offline), "X" (Exit), "S:n" or "S:-" (account n, or Cancel), "R:y" or "R:n"
// (registration OK or Cancel). Every dialog shown, and every message of the prompts, goes into
// one trace.
class ScriptedDialogs : public ILoginDialogs
{
public:
    // The script is copied into a deque so that steps are taken from the front, one per dialog, in
    // the order written.
    ScriptedDialogs(RecordingPrompts& prompts, const QStringList& script)
        : m_prompts(prompts), m_script(script.begin(), script.end())
    {
    }

    LoginEntry login(const QString& title, const QString& projectNo, bool projectEditable) override
    {
        // For title "Speaker Log in", project "P001" and an editable project this gives "login
        // Speaker Log in [P001]". When the project is not editable it gives "login Speaker Log in
        // (fixed) [P001]", the form the switch test expects.
        note(QStringLiteral("login %1%2 [%3]")
                 .arg(title, projectEditable ? QString() : QStringLiteral(" (fixed)"), projectNo));
        // Missing fields become empty strings through value(), so "O:P009" gives project "P009"
        // with no user or password, and "X" leaves all three empty. Any first field other than L
        // or O counts as Exit, including a step meant for another dialog such as "S:0".
        const QStringList step = next(u'L').split(u':');
        LoginEntry entry;
        entry.button = step[0] == u"L"   ? LoginEntry::Button::Login
                       : step[0] == u"O" ? LoginEntry::Button::Offline
                                         : LoginEntry::Button::Exit;
        entry.projectNo = step.value(1);
        entry.userName = step.value(2);
        entry.password = step.value(3);
        return entry;
    }
    std::optional<int> selectUser(const QString& title, const QStringList& entries) override
    {
        note(QStringLiteral("select %1: %2").arg(title, entries.join(u',')));
        // "S:-" cancels the selection. Otherwise the text after "S:" is the index, so "S:1" picks
        // the second entry, and text that is not a number gives 0 through toInt.
        const QString step = next(u'S');
        if (step == u"S:-")
            return std::nullopt;
        return step.mid(2).toInt();
    }
    bool registration() override
    {
        note(QStringLiteral("registration"));
        // Only the exact step "R:y" accepts. The fallback "S:-" from an exhausted script therefore
        // counts as Cancel.
        return next(u'R') == u"R:y";
    }

    QStringList trace()
    {
        // Flushing here appends any messages raised after the last dialog, so the trace ends with
        // them.
        flushMessages();
        return m_trace;
    }
    bool scriptDone() const { return m_script.empty(); }

private:
    void note(const QString& text)
    {
        // Flushing before the dialog line places earlier messages ahead of it, keeping the order
        // in which the user would have seen them.
        flushMessages();
        m_trace << text;
    }
    void flushMessages()
    {
        // Only the first line of each message is kept. The prompts are then cleared so that no
        // message is traced twice.
        for (const QString& text : m_prompts.texts())
            m_trace << QStringLiteral("msg ") + text.section(u'\n', 0, 0);
        m_prompts.clear();
    }
    // The next step; an exhausted script exits so that a wrong flow cannot loop for ever.
    QString next(QChar kind)
    {
        if (m_script.empty()) {
            ADD_FAILURE() << "script exhausted";
            // An exhausted login step becomes "X", which is Exit. Selection and registration get
            // "S:-", which is Cancel in both.
            return kind == u'L' ? QStringLiteral("X") : QStringLiteral("S:-");
        }
        QString step = m_script.front();
        m_script.pop_front();
        return step;
    }

    RecordingPrompts& m_prompts;
    std::deque<QString> m_script;
    QStringList m_trace;
};

class LoginFlowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The rest of each test needs the simulator; ASSERT in SetUp stops the test before its
        // body runs.
        ASSERT_TRUE(m_sim.running());
        config.usrHost = QStringLiteral("127.0.0.1");
        config.usrPort = m_sim.httpPort();
        config.project_no = QStringLiteral("P001");
        // Every test starts from project P001 with no excluded projects, and StartUpFlows
        // overrides these per row.
        config.exclusionList.clear();
    }
    // Brace-initialises LoginFlow::Services in member order. "/root" is the prefix of the remote
    // folders, as in "/root/P009/audios/". The corpus temp dir is the local folder root, english
    // selects the title language, and the lambda counts config-change notifications in changes.
    LoginFlow::Services services(ScriptedDialogs& dialogs, bool english = true)
    {
        return {config,
                identity,
                dialogs,
                prompts,
                WebEndpoint::user(config, m_sim.deployment()),
                WebEndpoint::file(m_sim.deployment()),
                QStringLiteral("/root"),
                m_corpus.path(),
                english,
                [this] { ++changes; },
                {},
                {}};
    }
    QStringList paths() const
    {
        // Collects the path of every request the simulator received, in order, so tests can check
        // which endpoints were or were not called.
        QStringList out;
        for (const QJsonObject& r : m_sim.requests())
            out << r["path"].toString();
        return out;
    }

    ServiceSimulator m_sim;
    QTemporaryDir m_corpus;
    RecordConfig config;
    OnlineIdentity identity;
    RecordingPrompts prompts;
    int changes = 0;
};

// One start-up case: the config it runs under, the user's script, and the outcome, identity and
// trace it must produce.
struct StartRow
{
    const char* name;
    // Sets config.monitorLogin, which makes a monitor login dialog come before the speaker one.
    bool monitor;
    const char* project;
    // Projects that block a speaker who has joined them. The row where the list holds the current
    // project shows that this alone does not block.
    QStringList exclusions;
    QStringList script;
    LoginFlow::Outcome outcome;
    const char* identity; // speaker id|monitor id|project|speaker name|speaker code
    QStringList trace;
};

const QString kSpeaker = QStringLiteral("login Speaker Log in [P001]");
const QString kMonitor = QStringLiteral("login Monitor Log in [P001]");
// Each account is listed as name(letter)[id]. "S:0" picks 李四 (3001) and "S:1" picks 王五 (3002).
const QString kFamily = QStringLiteral("select Select Active Speaker: 李四(A)[3001],王五(B)[3002]");

// Every row's script must be used up exactly. For example, "selection cancelled" logs in as
// family, cancels the choice, gets "Active Speaker Not Set!" and is shown the speaker dialog
// again.
const StartRow kStartRows[] = {
    {"one account",
     false,
     "P001",
     {},
     {"L:P001:speaker1:pw1"},
     LoginFlow::Outcome::Online,
     "1001|-1|P001|张三|0012",
     {kSpeaker}},
    {"two accounts",
     false,
     "P001",
     {},
     {"L:P001:family:pw3", "S:0"},
     LoginFlow::Outcome::Online,
     "3001|-1|P001|李四|",
     {kSpeaker, kFamily}},
    {"selection cancelled",
     false,
     "P001",
     {},
     {"L:P001:family:pw3", "S:-", "L:P001:speaker1:pw1"},
     LoginFlow::Outcome::Online,
     "1001|-1|P001|张三|0012",
     {kSpeaker, kFamily, "msg Active Speaker Not Set![发音人未设置]", kSpeaker}},
    {"no account: not in the project, next pass",
     false,
     "P001",
     {},
     {"L:P001:nobody:pw4", "O:P001"},
     LoginFlow::Outcome::Offline,
     "|-1|||",
     {kSpeaker, "msg Speaker not authorized for current project.[发音人未加入本项目]", kSpeaker}},
    {"wrong password shows the registration",
     false,
     "P001",
     {},
     {"L:P001:speaker1:bad", "R:n", "L:P001:speaker1:pw1"},
     LoginFlow::Outcome::Online,
     "1001|-1|P001|张三|0012",
     {kSpeaker,
      "msg Speaker Not Found!(Check username and password)[发音人未在系统中找到，请检查账号和密码/"
      "扫码注册]",
      "registration", kSpeaker}},
    {"monitor required",
     true,
     "P001",
     {},
     {"L:P001:monitor1:pw2", "L:P001:speaker1:pw1"},
     LoginFlow::Outcome::Online,
     "1001|2001|P001|张三|0012",
     {kMonitor, kSpeaker}},
    {"monitor wrong password",
     true,
     "P001",
     {},
     {"L:P001:monitor1:x", "L:P001:monitor1:pw2", "L:P001:speaker1:pw1"},
     LoginFlow::Outcome::Online,
     "1001|2001|P001|张三|0012",
     {kMonitor,
      "msg Monitor Not Found!(Check username and password)[监听检测失败，请检查用户ID和密码]",
      kMonitor, kSpeaker}},
    {"monitor not in the project",
     true,
     "P002",
     {},
     {"L:P002:monitor1:pw2", "O:P002"},
     LoginFlow::Outcome::Offline,
     "||||",
     {"login Monitor Log in [P002]",
      "msg Monitor not authorized for current project.[监听无权参与项目]",
      "login Monitor Log in [P002]"}},
    {"offline at the monitor step skips the speaker",
     true,
     "P001",
     {},
     {"O:P001"},
     LoginFlow::Outcome::Offline,
     "||||",
     {kMonitor}},
    {"exit at the monitor step",
     true,
     "P001",
     {},
     {"X"},
     LoginFlow::Outcome::Exit,
     "||||",
     {kMonitor}},
    {"offline at the speaker step",
     false,
     "P001",
     {},
     {"O:P009"},
     LoginFlow::Outcome::Offline,
     "|-1|||",
     {kSpeaker}},
    {"exit at the speaker step",
     false,
     "P001",
     {},
     {"X"},
     LoginFlow::Outcome::Exit,
     "|-1|||",
     {kSpeaker}},
    {"exit after a monitor login",
     true,
     "P001",
     {},
     {"L:P001:monitor1:pw2", "X"},
     LoginFlow::Outcome::Exit,
     "|2001|||",
     {kMonitor, kSpeaker}},
    {"speaker of an excluded project",
     false,
     "P001",
     {"P000", "P002"},
     {"L:P001:speaker1:pw1", "O:P001"},
     LoginFlow::Outcome::Offline,
     "|-1|||",
     {kSpeaker,
      "msg Speaker had Taken part in the Project [发音人已经参加过相关项目，本次不能参加]",
      kSpeaker}},
    {"the excluded project is the current one",
     false,
     "P001",
     {"P001"},
     {"L:P001:speaker1:pw1"},
     LoginFlow::Outcome::Online,
     "1001|-1|P001|张三|0012",
     {kSpeaker}},
    {"project number that climbs",
     false,
     "P001",
     {},
     {"L:../P001:speaker1:pw1", "O:a\\b", "L:P001:sp/1:pw1", "L:P001:speaker1:pw1"},
     LoginFlow::Outcome::Online,
     "1001|-1|P001|张三|0012",
     {kSpeaker,
      "msg Name not allowed in a file path: project number \"../P001\"[名称不能用于文件路径]",
      kSpeaker,
      "msg Name not allowed in a file path: project number \"a\\b\"[名称不能用于文件路径]",
      kSpeaker, "msg Name not allowed in a file path: user code \"sp/1\"[名称不能用于文件路径]",
      kSpeaker}},
};

QString identityText(const OnlineIdentity& id)
{
    // Joins the five fields in StartRow::identity order, so empty fields leave adjacent bars. An
    // offline speaker start gives "|-1|||", with monitor id -1.
    return QStringList{id.speakerId, id.monitorId, id.projectNo, id.speakerName, id.speakerCode}
        .join(u'|');
}

TEST_F(LoginFlowTest, StartUpFlows)
{
    // All rows share one fixture and simulator, so config, identity and prompts are reset for each
    // row below.
    for (const StartRow& row : kStartRows) {
        SCOPED_TRACE(row.name);
        config.monitorLogin = row.monitor;
        config.project_no = QString::fromUtf8(row.project);
        config.exclusionList = row.exclusions;
        identity = {};
        prompts.clear();
        ScriptedDialogs dialogs(prompts, row.script);
        LoginFlow flow(services(dialogs));
        const LoginFlow::Outcome outcome = flow.startUp();
        EXPECT_EQ(int(outcome), int(row.outcome));
        EXPECT_EQ(identity.online, row.outcome == LoginFlow::Outcome::Online);
        EXPECT_EQ(flow.exiting(), row.outcome == LoginFlow::Outcome::Exit);
        EXPECT_EQ(identityText(identity), QString::fromUtf8(row.identity));
        EXPECT_EQ(dialogs.trace(), row.trace);
        // Fails if the flow opened fewer dialogs than the script has steps. Too many dialogs
        // already fail through the exhausted-script path.
        EXPECT_TRUE(dialogs.scriptDone());
        // Going offline at the monitor step hides the leave-the-project button.
        EXPECT_EQ(flow.removeButtonVisible(), !(row.outcome != LoginFlow::Outcome::Online &&
                                                row.trace.last().startsWith(u"login Monitor")));
    }
}

TEST_F(LoginFlowTest, NoAccountChosenAsksForNoProjects)
{
    ScriptedDialogs dialogs(prompts, {"L:P001:family:pw3", "S:-", "X"});
    LoginFlow flow(services(dialogs));
    EXPECT_EQ(flow.startUp(), LoginFlow::Outcome::Exit);
    // After the account choice is cancelled and the user exits, the only request made was the
    // login, with no project lookup.
    EXPECT_EQ(paths(), QStringList{"/api/auth/login"});
    EXPECT_FALSE(identity.projectAuthorised);
}

TEST_F(LoginFlowTest, OfflineTakesTheProjectAndRemoteFolders)
{
    ScriptedDialogs dialogs(prompts, {"O:P009"});
    LoginFlow flow(services(dialogs));
    // Going offline adopts the typed project P009 and derives both remote folders from "/root".
    // The change callback runs once.
    EXPECT_EQ(flow.startUp(), LoginFlow::Outcome::Offline);
    EXPECT_EQ(config.project_no, u"P009");
    EXPECT_EQ(config.ftpRemoteDir, u"/root/P009/audios/");
    EXPECT_EQ(config.leadingReaderRemoteDir, u"/root/P009/");
    EXPECT_EQ(changes, 1);
}

TEST_F(LoginFlowTest, ChineseTitles)
{
    config.monitorLogin = true;
    ScriptedDialogs dialogs(prompts, {"L:P001:monitor1:pw2", "L:P001:speaker1:pw1"});
    // english = false gives the Chinese monitor and speaker titles.
    LoginFlow flow(services(dialogs, false));
    EXPECT_EQ(flow.startUp(), LoginFlow::Outcome::Online);
    EXPECT_EQ(dialogs.trace(), QStringList({"login 监听登录 [P001]", "login 发音人登录 [P001]"}));
}

TEST_F(LoginFlowTest, SwitchShowsTheDialogUntilASpeakerIsChosen)
{
    // Offline and Exit do not end a switch: the fixed dialog returns each time. Picking 王五 ("S:1")
    // fails because he is not in the project, and only speaker1 completes it.
    ScriptedDialogs dialogs(prompts, {"O:P001", "X", "L:P001:family:pw3", "S:-",
                                      "L:P001:family:pw3", "S:1", "L:P001:speaker1:pw1"});
    identity.online = true;
    identity.speakerId = QStringLiteral("3001");
    LoginFlow flow(services(dialogs));
    flow.switchSpeaker();
    // The monitor id stays empty because the switch sets only speaker fields, unlike start-up's
    // -1.
    EXPECT_EQ(identityText(identity), u"1001||P001|张三|0012");
    const QString fixed = QStringLiteral("login Speaker Log in (fixed) [P001]");
    EXPECT_EQ(dialogs.trace(),
              QStringList({fixed, fixed, fixed, kFamily,
                           "msg Active Speaker Not Set![发音人未设置]", fixed, kFamily,
                           "msg Speaker not authorized for currect project.[发音人未加入该项目]",
                           fixed}));
    EXPECT_TRUE(identity.projectAuthorised);
    // After a switch the leading-reader folder ends in "pronounce", unlike the offline start's
    // "/root/P009/".
    EXPECT_EQ(config.leadingReaderRemoteDir, u"/root/P001/pronounce");
    EXPECT_FALSE(flow.exiting());
    EXPECT_EQ(changes, 1);
}

TEST_F(LoginFlowTest, RemoveFromProject)
{
    ScriptedDialogs dialogs(prompts, {"L:P001:speaker1:pw1"});
    LoginFlow flow(services(dialogs));
    ASSERT_EQ(flow.startUp(), LoginFlow::Outcome::Online);
    const QString folder = m_corpus.path() + QStringLiteral("/P001/1001");
    ASSERT_TRUE(QDir().mkpath(folder));
    // prmt0012A.txt carries the speaker code 0012 and is expected to be deleted, while keep.wav
    // must survive.
    for (const char* name : {"prmt0012A.txt", "keep.wav"}) {
        QFile f(folder + u'/' + QString::fromLatin1(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }

    // Declining the confirmation sends no remove request and returns false.
    prompts.scriptAnswer(IUserPrompts::Answer::No);
    EXPECT_FALSE(flow.removeFromProject());
    EXPECT_FALSE(paths().contains(u"/api/user/project/remove"));

    prompts.clear();
    // The second call goes ahead: it succeeds, removes the prompt file and sets exiting.
    EXPECT_TRUE(flow.removeFromProject());
    EXPECT_TRUE(flow.exiting());
    EXPECT_EQ(prompts.texts().last(), u"Succeeded remove from Project.[成功移除]，解绑完毕");
    EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList{"keep.wav"});

    // Gone from the project: a second removal fails with the service's message and goes on.
    prompts.clear();
    EXPECT_FALSE(flow.removeFromProject());
    EXPECT_EQ(prompts.texts().last(), u"not in project");
}

TEST_F(LoginFlowTest, UnbindAndBindAtSelection)
{
    ScriptedDialogs dialogs(prompts, {"L:P001:family:pw3", "S:0"});
    LoginFlow flow(services(dialogs));
    ASSERT_EQ(flow.startUp(), LoginFlow::Outcome::Online);
    ASSERT_TRUE(identity.speakerCode.isEmpty());

    // A code that climbs out of a folder is rejected before any push request is made.
    flow.bindAtSelection(QStringLiteral("../0044"));
    EXPECT_TRUE(identity.speakerCode.isEmpty());
    EXPECT_FALSE(paths().contains(u"/api/user/project/content/push"));
    EXPECT_TRUE(prompts.texts().last().startsWith(u"Name not allowed in a file path"));

    // The first valid code is pushed and stored. Later codes are ignored, so exactly one push is
    // made.
    flow.bindAtSelection(QStringLiteral("0044"));
    EXPECT_EQ(identity.speakerCode, u"0044");
    // Bound already: a later selection keeps the code.
    flow.bindAtSelection(QStringLiteral("0045"));
    EXPECT_EQ(identity.speakerCode, u"0044");
    EXPECT_EQ(paths().count(u"/api/user/project/content/push"), 1);

    prompts.clear();
    // The first unbind succeeds and deletes local files. The second reports the service's failure
    // text, "nothing bound".
    flow.unbindSpeaker();
    EXPECT_EQ(prompts.texts(), QStringList{"解绑结果:\r\n解绑成功\r\n删除本地文件完毕"});
    prompts.clear();
    flow.unbindSpeaker();
    EXPECT_EQ(prompts.texts(), QStringList{"解绑结果:\r\n解绑失败：\r\nnothing bound"});
}

TEST_F(LoginFlowTest, AuthorisationRecheck)
{
    // 李四 is in the project but not yet authorised (status 0).
    ScriptedDialogs dialogs(prompts, {"L:P001:family:pw3", "S:0", "R:n", "R:y", "R:y"});
    // "S:0" chooses 李四, and the three registration answers serve the three rechecks below in
    // order.
    LoginFlow flow(services(dialogs));
    ASSERT_EQ(flow.startUp(), LoginFlow::Outcome::Online);
    ASSERT_FALSE(identity.projectAuthorised);
    const qsizetype before = paths().size();

    // The first recheck is cancelled ("R:n"). The second accepts, but the simulator still reports
    // status 0, so it returns false.
    EXPECT_FALSE(flow.recheckAuthorisation());
    EXPECT_EQ(paths().size(), before) << "Cancel calls nothing";
    EXPECT_FALSE(flow.recheckAuthorisation());

    // Replaces the projectinfo reply with one giving P001 status 1, so the third recheck finds the
    // account authorised.
    m_sim.setFaults(QJsonArray{
        QJsonObject{{"path", "/api/user/projectinfo"},
                    {"kind", "body"},
                    {"body", "{\"code\":200,\"data\":[{\"project_no\":\"P001\",\"status\":1}]}"}}});
    EXPECT_TRUE(flow.recheckAuthorisation());
    EXPECT_TRUE(identity.projectAuthorised);
    // The recheck request names the chosen account, 3001, not the login user.
    const QJsonObject last = m_sim.requests().last();
    EXPECT_TRUE(last["body"].toString().contains(u"3001")) << "the stored account is asked for";
}

} // namespace
