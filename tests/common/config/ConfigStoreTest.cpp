/*
 * Tests ConfigStore, which loads a RecordConfig from the line files in a configuration folder and
 * saves it back, and ConfigModel, which drives ConfigStore through AppPaths. The two variants
 * differ. Tool takes the folder's files as they are. Recorder puts values from the Deployment and
 * its home folder over paths, FTP and service hosts, and keeps an exclusion list in prolist.txt.
 * The fixture builds a new store per call from testDeployment() and the home folder and loads from
 * folder()/conf into a default RecordConfig. One SessionLists and one CQConfigList are shared
 * across the calls within a test.
 */
#include "CQConfigList.h"
#include "ConfigModel.h"
#include "ConfigStore.h"
#include "LineFile.h"
#include "SessionLists.h"
#include "TestHome.h"
#include "ValueCipher.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

Deployment testDeployment()
{
    // The Recorder takes these values in place of the files' own, so the tests look for them to
    // tell which source won.
    Deployment d;
    d.ftpHost = "ftp.test";
    d.ftpPort = 2121;
    d.ftpUser = "ftpuser";
    d.ftpPass = "Lomb7316";
    d.ftpRemoteRoot = "/ZOV_AROROZUD/project";
    d.usrHost = "usr.test";
    d.logHost = "log.test";
    d.toolFtpPass = "anon@test";
    return d;
}

// A configuration with every stored field away from its default.
RecordConfig filled()
{
    RecordConfig c;
    int n = 0;
    // Walks both field tables in order and numbers each field from 1, so every stored value
    // differs from the others. For example, the third field becomes "v3 值" if it is a QString,
    // 1003 if an int, and 0.75 if a float.
    for (const auto* table : {&ConfigStore::confFields(), &ConfigStore::ftpFields()}) {
        for (const LineField& f : *table) {
            ++n;
            // f.ref(c) yields a variant of pointers into c. The lambda picks a value by the
            // pointed-to type and flips a bool.
            std::visit(
                [n](auto* v) {
                    using T = std::remove_pointer_t<decltype(v)>;
                    if constexpr (std::is_same_v<T, QString>)
                        *v = QStringLiteral("v%1 值").arg(n);
                    else if constexpr (std::is_same_v<T, int>)
                        *v = 1000 + n;
                    else if constexpr (std::is_same_v<T, float>)
                        *v = 0.25f * float(n);
                    else
                        *v = !*v;
                },
                f.ref(c));
        }
    }
    // Values a load keeps: channel indexes name driver inputs 0..63.
    c.channelIndex = {63, 7, 0, 12};
    // These fields are not in the two tables; the other line files, such as online.txt,
    // mic_info.txt and vad_check.txt, hold them. lockPassword must be a full digest, or a save
    // will not write it.
    c.lockPassword = ValueCipher::lockDigest("pw");
    c.project_no = "P9";
    c.logHost = "loghost";
    c.logPort = 1;
    c.usrHost = "usrhost";
    c.usrPort = 2;
    c.monitorLogin = true;
    c.micInfo[2] = {-42.5f, 12.0f, 2.0f};
    c.pronoucerPath = "/reader";
    c.vadEnabled = true;
    c.vadMode = 3;
    c.vadMinCount = 4;
    c.vadMaxCount = 50;
    c.vadMinLength = 0.75f;
    c.vadMaxLength = 2.25f;
    c.manualPause = true;
    c.manualPauseLength = 900;
    c.exclusionList = {"P1", "P2"};
    return c;
}

} // namespace

class ConfigStoreTest : public TempFolderTest
{
protected:
    // A new store is built on every call, so nothing carries over between loads except lists and
    // profiles.
    ConfigStore store(ConfigVariant v) const { return ConfigStore(v, testDeployment(), home()); }
    QString home() const { return folder() + "/home"; }
    QString conf() const { return folder() + "/conf"; }

    RecordConfig load(ConfigVariant v)
    {
        RecordConfig c;
        // A load fills the fresh config and also the shared lists and profiles.
        store(v).load(conf(), c, lists, profiles);
        return c;
    }
    void write(const QString& name, const QStringList& lines)
    {
        QDir().mkpath(conf());
        ASSERT_TRUE(LineFile::write(conf() + '/' + name, lines));
    }

    SessionLists lists;
    CQConfigList profiles;
};

TEST_F(ConfigStoreTest, EmptyFolderGivesEachProgramItsDefaults)
{
    // For Tool with no files, the result is the defaults except for sampleRate 0, a DBN without a
    // language code, anonymous FTP with the deployment's tool password, and the deployment's
    // service hosts.
    const RecordConfig tool = load(ConfigVariant::Tool);
    RecordConfig expected;
    expected.sampleRate = 0;
    expected.DBN = "SpeechDat_Car_";
    expected.ftpUser = "anonymous";
    expected.ftpPass = "anon@test";
    expected.logHost = "log.test";
    expected.usrHost = "usr.test";
    EXPECT_EQ(tool, expected);

    // For Recorder with no files, the language, driver, paths under home and FTP values from the
    // deployment are filled in, and corpus, record and pronouce are created under home.
    const RecordConfig rec = load(ConfigVariant::Recorder);
    EXPECT_EQ(rec.ASIODriverName, "Focusrite USB ASIO");
    EXPECT_EQ(rec.lanCode, "ZH");
    EXPECT_EQ(rec.DBN, "SpeechDat_Car_ZH");
    EXPECT_EQ(rec.snrMethod, 1);
    EXPECT_EQ(rec.upperbound, 31000);
    EXPECT_EQ(rec.scriptPath, home() + "/corpus");
    EXPECT_EQ(rec.resultPath, home());
    EXPECT_EQ(rec.pronoucerPath, home() + "/pronouce");
    EXPECT_EQ(rec.ftpHost, "ftp.test");
    EXPECT_EQ(rec.ftpPort, 2121);
    EXPECT_TRUE(rec.ftpEnabled);
    EXPECT_EQ(rec.ftpRemoteDir, "/ZOV_AROROZUD/project");
    for (const char* sub : {"corpus", "record", "pronouce"})
        EXPECT_TRUE(QDir(home() + '/' + sub).exists()) << sub;
    EXPECT_EQ(profiles.profiles().size(), 1u);
}

TEST_F(ConfigStoreTest, ShortAndOverriddenConfLines)
{
    // Fifty-three empty lines, the full length of conf.txt; only the listed indexes carry values.
    QStringList lines(53);
    lines[2] = "";       // lanCode
    lines[5] = "750";    // headSilence
    // Parsing takes the leading digits, so "44100x" reads as 44100.
    lines[7] = "44100x"; // sampleRate, leading numeral
    lines[42] = "0";     // upperbound
    lines[52] = "0";     // snrMethod
    write("conf.txt", lines);
    // The Recorder replaces the zero upperbound and snrMethod with 31000 and 1, while the Tool
    // keeps 0, 0 and the empty lanCode from the file.
    const RecordConfig rec = load(ConfigVariant::Recorder);
    EXPECT_EQ(rec.headSilence, 750);
    EXPECT_EQ(rec.sampleRate, 44100);
    EXPECT_EQ(rec.upperbound, 31000);
    EXPECT_EQ(rec.snrMethod, 1);
    const RecordConfig tool = load(ConfigVariant::Tool);
    EXPECT_EQ(tool.upperbound, 0);
    EXPECT_EQ(tool.snrMethod, 0);
    EXPECT_EQ(tool.lanCode, "");

    // With only 10 lines, the later fields keep their defaults: minLength 100, checkMask 0xFFFF
    // and channel indexes 0..3.
    write("conf.txt", lines.mid(0, 10));
    const RecordConfig shortFile = load(ConfigVariant::Tool);
    EXPECT_EQ(shortFile.headSilence, 750);
    EXPECT_EQ(shortFile.minLength, 100);
    EXPECT_EQ(shortFile.checkMask, 0xFFFF);
    EXPECT_EQ(shortFile.channelIndex, (std::array<int, 4>{0, 1, 2, 3}));
}

TEST_F(ConfigStoreTest, LoadBoundsChannelIndexesAndSilences)
{
    // Index 5 is headSilence, index 6 is tailSilence, and indexes 33..36 are the four channel
    // indexes.
    QStringList lines(53);
    const struct
    {
        const char* name;
        const char* head;
        const char* tail;
        std::array<const char*, 4> indexes;
        int wantHead;
        int wantTail;
        std::array<int, 4> wantIndexes;
    } cases[] = {
        {"in range", "0", "10000", {"63", "0", "5", "2"}, 0, 10000, {63, 0, 5, 2}},
        {"out of range",
         "-5",
         "2147483647",
         {"2147483647", "-1", "64", "-2147483648"},
         0,
         10000,
         {0, 1, 2, 3}},
        {"one bad index keeps the others",
         "10001",
         "500",
         {"9", "100", "8", "7"},
         10000,
         500,
         {9, 1, 8, 7}},
    };
    // Each case is loaded by both variants, which must bound values the same way. Silences are
    // clamped to 0..10000, and a channel index outside 0..63 falls back to its position, so 100 at
    // position 1 becomes 1.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        lines[5] = c.head;
        lines[6] = c.tail;
        for (int i = 0; i < 4; ++i)
            lines[33 + i] = c.indexes[std::size_t(i)];
        write("conf.txt", lines);
        for (const ConfigVariant v : {ConfigVariant::Tool, ConfigVariant::Recorder}) {
            const RecordConfig config = load(v);
            EXPECT_EQ(config.headSilence, c.wantHead);
            EXPECT_EQ(config.tailSilence, c.wantTail);
            EXPECT_EQ(config.channelIndex, c.wantIndexes);
        }
    }
}

TEST_F(ConfigStoreTest, ToolRoundTripsEveryField)
{
    RecordConfig c = filled();
    QDir().mkpath(conf());
    store(ConfigVariant::Tool).save(conf(), c, profiles, conf());
    RecordConfig back = load(ConfigVariant::Tool);
    // After a reload, DBN is the prefix plus the language code, not the saved value.
    c.DBN = "SpeechDat_Car_" + c.lanCode;
    // The exclusion list is the recorder's only; monitor login and manual pause are kept.
    c.exclusionList.clear();
    // With project P9 set, the remote folder is built as the deployment root + /P9/audios/.
    c.ftpRemoteDir = "/ZOV_AROROZUD/project/P9/audios/"; // a project number names the folder
    EXPECT_EQ(back, c);

    // ftp.txt has seven lines, and the fifth one, the password, is stored enciphered.
    const QStringList ftp = *LineFile::read(conf() + "/ftp.txt");
    ASSERT_EQ(ftp.size(), 7);
    EXPECT_TRUE(ValueCipher::isEnciphered(ftp[4]));
}

TEST_F(ConfigStoreTest, RecorderRoundTripKeepsAllButItsOverrides)
{
    RecordConfig c = filled();
    // These are values the Recorder replaces on save or on load.
    c.upperbound = 123;
    c.snrMethod = 2;
    c.exclusionCheck = false;
    QDir().mkpath(conf());
    store(ConfigVariant::Recorder).save(conf(), c, profiles, conf());
    // prolist.txt gets the False flag line and then the list, and after saving, the caller's
    // exclusionCheck reads true again.
    EXPECT_EQ(*LineFile::read(conf() + "/prolist.txt"), (QStringList{"False", "P1", "P2"}));
    EXPECT_TRUE(c.exclusionCheck);

    // On reload, paths, FTP and service settings come from the home folder and the deployment, not
    // from the saved files.
    RecordConfig back = load(ConfigVariant::Recorder);
    EXPECT_EQ(back.scriptPath, home() + "/corpus");
    EXPECT_EQ(back.resultPath, home());
    EXPECT_EQ(back.ftpHost, "ftp.test");
    EXPECT_EQ(back.ftpPass, "Lomb7316");
    EXPECT_EQ(back.ftpRemoteDir, "/ZOV_AROROZUD/project/P9/audios/");
    EXPECT_EQ(back.logHost, "log.test");
    EXPECT_EQ(back.usrPort, 80);
    EXPECT_TRUE(back.exclusionCheck);
    EXPECT_EQ(back.exclusionList, c.exclusionList);

    // Every field the Recorder takes from elsewhere is copied over, and all the remaining fields
    // must match what was saved.
    c.scriptPath = back.scriptPath;
    c.resultPath = back.resultPath;
    c.recordFolder = back.recordFolder;
    c.DBN = back.DBN;
    c.ftpEnabled = back.ftpEnabled;
    c.ftpHost = back.ftpHost;
    c.ftpPort = back.ftpPort;
    c.ftpUser = back.ftpUser;
    c.ftpPass = back.ftpPass;
    c.ftpRemoteDir = back.ftpRemoteDir;
    c.ftpPassive = back.ftpPassive;
    c.logHost = back.logHost;
    c.logPort = back.logPort;
    c.usrHost = back.usrHost;
    c.usrPort = back.usrPort;
    c.exclusionCheck = true;
    EXPECT_EQ(back, c);
}

TEST_F(ConfigStoreTest, ConfFileBytesAreExact)
{
    RecordConfig c;
    c.scriptPath = "S";
    c.splib_winSize = 0.02f;
    c.isAutoScroll = true;
    QDir().mkpath(conf());
    store(ConfigVariant::Tool).save(conf(), c, profiles, conf());
    QFile f(conf() + "/conf.txt");
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    // The file is UTF-16LE with a byte order mark and CRLF endings, starting with scriptPath S and
    // then an empty second line.
    EXPECT_TRUE(bytes.startsWith(QByteArray("\xFF\xFES\0\r\0\n\0\r\0\n\0", 12)));
    const QStringList lines = LineFile::decode(bytes);
    ASSERT_EQ(lines.size(), 53);
    EXPECT_EQ(lines[5], "500");
    EXPECT_EQ(lines[38], "0.020000");
    EXPECT_EQ(lines[46], "1");
    EXPECT_EQ(lines[48], "65535");
    // The file ends with the last value, 0, and its CRLF.
    EXPECT_TRUE(bytes.endsWith(QByteArray("0\0\r\0\n\0", 6)));
}

TEST_F(ConfigStoreTest, LockFileIsWrittenOnlyForAFullDigest)
{
    QDir().mkpath(conf());
    RecordConfig c;
    c.lockPassword = ValueCipher::lockDigest("first");
    store(ConfigVariant::Tool).save(conf(), c, profiles, conf());
    // Neither an empty value nor a short one replaces the digest already saved in lock.txt.
    for (const QString& other : {QString(), QStringLiteral("short")}) {
        c.lockPassword = other;
        store(ConfigVariant::Tool).save(conf(), c, profiles, conf());
        EXPECT_EQ(load(ConfigVariant::Tool).lockPassword, ValueCipher::lockDigest("first"));
    }
    // An empty lock.txt written directly loads as an empty password.
    write("lock.txt", {""});
    EXPECT_EQ(load(ConfigVariant::Tool).lockPassword, "");
}

TEST_F(ConfigStoreTest, OnlineFtpAndProlistRules)
{
    // The Recorder keeps the project number and the monitor flag from online.txt but takes its
    // hosts from the deployment and its logPort as 32100, not 1. The Tool takes the hosts from the
    // files.
    write("online.txt", {"P42", "evil.host", "1", "evil.host", "2", "1"});
    write("ftp.txt", {"0", "other.host", "99", "u", "{Plain|pw}", "/dir/", "0"});
    // A blank line and the True line are not taken as projects, leaving P1 and P2.
    write("prolist.txt", {"False", "P1", "", "True", "P2"});
    const RecordConfig rec = load(ConfigVariant::Recorder);
    EXPECT_EQ(rec.project_no, "P42");
    EXPECT_EQ(rec.ftpRemoteDir, "/ZOV_AROROZUD/project/P42/audios/");
    EXPECT_EQ(rec.ftpHost, "ftp.test");
    EXPECT_EQ(rec.logHost, "log.test");
    EXPECT_EQ(rec.logPort, 32100);
    EXPECT_TRUE(rec.monitorLogin);
    EXPECT_EQ(rec.exclusionList, (QStringList{"P1", "P2"}));
    EXPECT_TRUE(rec.exclusionCheck);

    const RecordConfig tool = load(ConfigVariant::Tool);
    EXPECT_EQ(tool.logHost, "evil.host");
    EXPECT_EQ(tool.ftpHost, "other.host");
    // The password's braced Plain form loads as pw.
    EXPECT_EQ(tool.ftpPass, "pw");
    EXPECT_FALSE(tool.ftpEnabled);
    EXPECT_TRUE(tool.exclusionList.isEmpty());

    // The project number survives a reload whose online.txt names none.
    write("online.txt", {""});
    // again starts with P42, as if from an earlier load, and an online.txt with an empty first
    // line must not clear it.
    RecordConfig again;
    again.project_no = "P42";
    store(ConfigVariant::Recorder).load(conf(), again, lists, profiles);
    EXPECT_EQ(again.project_no, "P42");
}

TEST_F(ConfigStoreTest, SmallLineFiles)
{
    // The first line is a header. Empty fields between tabs are skipped, so "-42\t\t\t1" gives
    // gain 1, and a missing Vpp becomes 5.64, as with "-41".
    write("mic_info.txt",
          {"#dBV\tgain\tVpp", "-40\t3\t2", "-41", "-42\t\t\t1", "-43", "-44", "-45"});
    // The comment line is skipped, and nothing after the blank line is read, so the path is
    // /second.
    write("leading_reader.txt", {"#comment", "/first", "/second", "  ", "/after blank"});
    // The order shown by the checks below is: enabled, min count, min length, mode, max count, max
    // length, manual pause, pause length.
    write("vad_check.txt", {"1", "3", "0.8", "1", "9", "2.5", "1", "700"});
    const RecordConfig rec = load(ConfigVariant::Recorder);
    EXPECT_EQ(rec.micInfo[0], (MicInfoNode{-40.0f, 3.0f, 2.0f}));
    EXPECT_EQ(rec.micInfo[1], (MicInfoNode{-41.0f, 0.0f, 5.64f}));
    EXPECT_EQ(rec.micInfo[2], (MicInfoNode{-42.0f, 1.0f, 5.64f}));
    EXPECT_EQ(rec.micInfo[3].dBV, -43.0f);
    EXPECT_EQ(rec.pronoucerPath, "/second");
    EXPECT_TRUE(rec.vadEnabled);
    EXPECT_EQ(rec.vadMinCount, 3);
    EXPECT_FLOAT_EQ(rec.vadMinLength, 0.8f);
    EXPECT_EQ(rec.vadMode, 1);
    EXPECT_EQ(rec.vadMaxCount, 9);
    EXPECT_FLOAT_EQ(rec.vadMaxLength, 2.5f);
    EXPECT_TRUE(rec.manualPause);
    EXPECT_EQ(rec.manualPauseLength, 700);
    EXPECT_EQ(load(ConfigVariant::Tool).manualPauseLength, 700);
}

TEST_F(ConfigStoreTest, ToolSaveKeepsTheRecordersOwnLines)
{
    write("online.txt", {"P42", "log.host", "1", "usr.host", "2", "1"});
    write("vad_check.txt", {"1", "3", "0.8", "1", "9", "2.5", "1", "2500"});
    RecordConfig tool = load(ConfigVariant::Tool);
    tool.vadMode = 2;
    // The Tool writes online.txt back unchanged and rewrites vad_check.txt with its new mode,
    // keeping the manual pause lines.
    ASSERT_TRUE(store(ConfigVariant::Tool).save(conf(), tool, profiles, conf()));
    EXPECT_EQ(LineFile::read(conf() + "/online.txt"),
              (QStringList{"P42", "log.host", "1", "usr.host", "2", "1"}));
    EXPECT_EQ(LineFile::read(conf() + "/vad_check.txt"),
              (QStringList{"1", "3", "0.800000", "2", "9", "2.500000", "1", "2500"}));
    const RecordConfig rec = load(ConfigVariant::Recorder);
    EXPECT_TRUE(rec.monitorLogin);
    EXPECT_TRUE(rec.manualPause);
    EXPECT_EQ(rec.manualPauseLength, 2500);
    EXPECT_EQ(rec.vadMode, 2);
}

TEST_F(ConfigStoreTest, FailedSaveNamesTheFirstFileAndWritesTheOthers)
{
    // Folders at ftp.txt and vad_check.txt block two of the files. The error names only the first,
    // with a reason after it, and mic_info.txt is still written.
    QDir().mkpath(conf() + "/ftp.txt");
    QDir().mkpath(conf() + "/vad_check.txt");
    RecordConfig c = load(ConfigVariant::Tool);
    QString error;
    EXPECT_FALSE(store(ConfigVariant::Tool).save(conf(), c, profiles, conf(), &error));
    EXPECT_TRUE(error.startsWith(conf() + "/ftp.txt: ")) << error.toStdString();
    EXPECT_GT(error.size(), (conf() + "/ftp.txt: ").size());
    EXPECT_TRUE(QFileInfo(conf() + "/mic_info.txt").isFile());

    ConfigModel model(ConfigVariant::Tool, testDeployment(), home());
    model.start();
    // The model's save reports a blocked conf.txt in the same path-then-reason form.
    QDir().mkpath(model.paths().inConfig("conf.txt"));
    EXPECT_FALSE(model.save());
    EXPECT_TRUE(model.saveError().startsWith(model.paths().inConfig("conf.txt") + ": "));
}

TEST_F(ConfigStoreTest, GarbageFilesLoadWithDefaults)
{
    QDir().mkpath(conf());
    QByteArray junk;
    // These are 20000 bytes of a fixed pattern after a byte order mark, plus one more byte so the
    // count is odd.
    for (int i = 0; i < 20000; ++i)
        junk.append(char((i * 131 + 7) & 0xFF));
    for (const char* name :
         {"conf.txt", "ftp.txt", "online.txt", "mic_info.txt", "snr.txt", "session_dist.txt",
          "speaker_dist.txt", "cqConfigList.txt", "vad_check.txt", "prolist.txt", "lock.txt"}) {
        QFile f(conf() + '/' + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray("\xFF\xFE", 2) + junk + "x"); // odd byte count
    }
    // This passes as long as loading ends without a crash or a fatal assertion.
    EXPECT_NO_FATAL_FAILURE(load(ConfigVariant::Recorder));
    EXPECT_NO_FATAL_FAILURE(load(ConfigVariant::Tool));
}

TEST_F(ConfigStoreTest, ModelSetsTheFolderAndReloads)
{
    write("conf.txt", {"", "", "EN"});
    QDir().mkpath(home());
    ConfigModel model(ConfigVariant::Tool, testDeployment(), home());
    model.start();
    // With no pointer file, the model uses home/testSetting. setConfigFolder records conf in
    // appConf.conf and reloads, picking up lanCode EN from the third conf.txt line.
    EXPECT_EQ(model.paths().configFolder(), home() + "/testSetting");
    ASSERT_TRUE(model.setConfigFolder(conf()));
    EXPECT_EQ(model.config().lanCode, "EN");
    EXPECT_EQ(*LineFile::read(home() + "/appConf.conf"), QStringList{conf()});

    // The trailing true builds a model that, as the check below shows, creates nothing in its home
    // when started.
    ConfigModel readOnly(ConfigVariant::Recorder, testDeployment(), folder() + "/untouched", true);
    QDir().mkpath(folder() + "/untouched");
    readOnly.start();
    EXPECT_TRUE(QDir(folder() + "/untouched").isEmpty());
}
