/*
 * Checks how a configuration package, an XML document with a qvconf root holding conf entries of
 * items, is read into a setting and unpacked into the program folder. The fixture writes a program
 * folder with the setting "keep", builds Tool models over it, stores package bytes in numbered
 * files and compares sorted listings of folders before and after. The tests cover the reader's
 * rule for each kind of key, round trips through PackConfig, moving paths onto a new program
 * folder, and refusing malformed or oversized packages without touching anything. They also cover
 * the menu and desktop confirmations, a write failing part way, finishing an interrupted folder
 * swap at the next start, and the permissions of the written setting.
 */
#include "ConfigStore.h"
#include "PackConfig.h"
#include "PackageChanges.h"
#include "PackageCommands.h"
#include "PathName.h"
#include "RecordingPrompts.h"
#include "SmallSetting.h"
#include "TestHome.h"
#include "UnpackConfig.h"

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>

#include <algorithm>
#include <csignal>
#include <functional>

#include <sys/resource.h>
#include <sys/stat.h>

namespace {

// The name is inserted without escaping, so cases can pass entity references such as "&#1;" that
// the parser turns into control characters in the setting name.
QByteArray packageXml(const QByteArray& name, const QByteArray& body)
{
    return "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<qvconf name=\"" + name +
           "\">" + body + "</qvconf>\r\n";
}

} // namespace

class UnpackConfigTest : public TempFolderTest
{
protected:
    // The program folder of a test: folder()/home, with a setting "keep" that appConf.conf names.
    QString home() const { return folder() + "/home"; }

    void SetUp() override { SmallSetting::writeHome(home(), "keep"); }

    // Each call builds and starts a new model that reads the folder from disk, which is how the
    // swap test observes the next start of the program.
    ConfigModel toolModel()
    {
        ConfigModel m(ConfigVariant::Tool, SmallSetting::deployment(), home(), true);
        m.start();
        return m;
    }

    // The counter gives each package its own file (p1.qvconf, p2.qvconf and so on), so packages
    // written within one test never overwrite each other.
    QString writePackage(const QByteArray& bytes)
    {
        const QString path = file(QStringLiteral("p%1.qvconf").arg(++m_packages));
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size());
        return path;
    }

    // Every entry under dir with its size, sorted: what a test compares before and after.
    static QStringList listing(const QString& dir)
    {
        // Hidden and system entries are included so that leftover dot folders and swap markers
        // show up. Paths are relative to dir, and folders end in "/" with size 0, for example
        // "/keep/ 0". The list is sorted because the iterator's order is not fixed.
        QStringList out;
        QDirIterator it(dir, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            it.next();
            const QFileInfo info = it.fileInfo();
            out.append(info.filePath().mid(dir.size()) + (info.isDir() ? "/" : "") + ' ' +
                       QString::number(info.isDir() ? 0 : info.size()));
        }
        out.sort();
        return out;
    }

    // Applies the built-in defaults to an empty RecordConfig through a store rooted at /nowhere,
    // away from the test's folders; every reader case imports over these values.
    static RecordConfig toolDefaults()
    {
        RecordConfig c;
        ConfigStore(ConfigVariant::Tool, SmallSetting::deployment(), "/nowhere", true)
            .applyDefaults(c);
        return c;
    }

    int m_packages = 0;
};

TEST_F(UnpackConfigTest, ReaderAppliesEveryKindAndItsOddCases)
{
    using Import = UnpackConfig::Import;
    const RecordConfig defaults = toolDefaults();
    // An enciphered value made here, so the ftpPass case can check that the reader deciphers it
    // back to "pa ss".
    const QString cipher = ValueCipher::encipher("pa ss");
    const struct
    {
        const char* what;
        QByteArray body;
        std::function<void(const Import&)> check;
    } cases[] = {
        {"scalar text, key in any case",
         R"(<conf name="CARNAME"><item value="大众 &amp; Co"/></conf>)",
         [](const Import& i) { EXPECT_EQ(i.config.carName, "大众 & Co"); }},
        {"scalar text without item empties it", R"(<conf name="NCH"/>)",
         [](const Import& i) { EXPECT_EQ(i.config.NCH, ""); }},
        {"integer reads its leading number",
         R"(<conf name="sampleRate"><item value="44100Hz"/></conf>)",
         [](const Import& i) { EXPECT_EQ(i.config.sampleRate, 44100); }},
        {"integer that is no number reads 0", R"(<conf name="logPort"><item value="port"/></conf>)",
         [](const Import& i) { EXPECT_EQ(i.config.logPort, 0); }},
        {"empty integer keeps the default", R"(<conf name="vadMaxCount"><item value=""/></conf>)",
         [&](const Import& i) { EXPECT_EQ(i.config.vadMaxCount, defaults.vadMaxCount); }},
        {"real and flag",
         R"(<conf name="splib_winSize"><item value="0.5s"/></conf>)"
         R"(<conf name="ftpPassive"><item value="0"/></conf>)"
         R"(<conf name="hideAnswer"><item value="7"/></conf>)",
         [](const Import& i) {
             // "0.5s" reads its leading 0.5, as "44100Hz" gave 44100. Flag "0" is false and any
             // other number, such as 7, is true.
             EXPECT_FLOAT_EQ(i.config.splib_winSize, 0.5f);
             EXPECT_FALSE(i.config.ftpPassive);
             EXPECT_TRUE(i.config.hideAnswer);
         }},
        {"selectable list: a default sets the selection, an item without value is skipped",
         R"(<conf name="WTC"><item value="Dry"/><item default="true"/><item value="Wet" default="no"/></conf>)",
         [](const Import& i) {
             // The default attribute marks the selection whatever its value: "Wet" with
             // default="no" becomes WTC, while the marked item that has no value is dropped.
             EXPECT_EQ(i.lists.list("WTC"), (QStringList{"Dry", "Wet"}));
             EXPECT_EQ(i.config.WTC, "Wet");
         }},
        {"selectable list without a default keeps the selection",
         R"(<conf name="SSB"><item value="24"/></conf>)",
         [&](const Import& i) {
             EXPECT_EQ(i.lists.list("SSB"), QStringList{"24"});
             EXPECT_EQ(i.config.SSB, defaults.SSB);
         }},
        {"an empty list key empties a list with built-in defaults", R"(<conf name="GENDER"/>)",
         [](const Import& i) { EXPECT_TRUE(i.lists.list("GENDER").isEmpty()); }},
        {"CEQ12 is list 1, CEQ9 and CEQ are ignored",
         R"(<conf name="CEQ12"><item value="a" default="true"/></conf>)"
         R"(<conf name="CEQ9"><item value="nine"/></conf><conf name="CEQ"><item value="z"/></conf>)",
         [](const Import& i) {
             // Only list CEQ1 receives anything; lists 2 to 8 stay empty, so neither CEQ9's "nine"
             // nor the bare CEQ's "z" went anywhere.
             EXPECT_EQ(i.lists.list("CEQ1"), QStringList{"a"});
             for (int n = 2; n <= 8; ++n)
                 EXPECT_TRUE(i.lists.list(QString("CEQ%1").arg(n)).isEmpty());
         }},
        {"channel map: value 7, index -1 and missing attributes change nothing",
         R"(<conf name="channelIndex"><item value="7" index="1"/><item value="1" index="-1"/>)"
         R"(<item value="2" index="9"/><item index="5"/><item value="3"/></conf>)",
         [](const Import& i) {
             // Of all the items, only value 2 with index 9 set a slot, slot 2. Value 7, index -1
             // and the items missing an attribute left the slots at 0, 1 and 3.
             EXPECT_EQ(i.config.channelIndex, (std::array<int, 4>{0, 1, 9, 3}));
         }},
        {"per-channel marks whatever their value",
         R"(<conf name="mit"><item value="H" mit1="true" mit3="x"/><item value="L" mit2=""/></conf>)"
         R"(<conf name="MIP"><item value="D" mip4="true"/></conf>)",
         [](const Import& i) {
             EXPECT_EQ(i.lists.list("MIT"), (QStringList{"H", "L"}));
             // Marks are numbered from 1 and count by presence alone: mit1 and mit3 put H in slots
             // 0 and 2, the empty mit2 still puts L in slot 1, and mip4 fills mip[3].
             EXPECT_EQ(i.config.mit, (std::array<QString, 4>{"H", "L", "H", ""}));
             EXPECT_EQ(i.config.mip[3], "D");
         }},
        {"REG and ACC per code; the mark sets the selection",
         R"(<conf name="regEN"><item value="North" default="true"/></conf>)"
         R"(<conf name="ACCZH"><item value="标准"/></conf>)",
         [](const Import& i) {
             // The prefix is matched in any case and the rest is the language code, so regEN fills
             // EN. Letter codes are not skipped.
             EXPECT_EQ(i.lists.regLists(), (CValueListSet::ListMap{{"EN", {"North"}}}));
             EXPECT_EQ(i.lists.accLists(), (CValueListSet::ListMap{{"ZH", {"标准"}}}));
             EXPECT_EQ(i.config.REG, "North");
             EXPECT_TRUE(i.skippedKeys.isEmpty());
         }},
        {"microphone records by digit and item name",
         R"(<conf name="micInfo2"><item name="dBV" value="-42.5"/><item name="Vpp" value=""/>)"
         R"(<item name="gain"/><item name="GAIN" value="9"/></conf><conf name="micInfo5"><item name="dBV" value="1"/></conf>)",
         [&](const Import& i) {
             EXPECT_FLOAT_EQ(i.config.micInfo[1].dBV, -42.5f);
             EXPECT_EQ(i.config.micInfo[1].gain, defaults.micInfo[1].gain);
             EXPECT_EQ(i.config.micInfo[1].Vpp, defaults.micInfo[1].Vpp);
             // micInfo2 fills slot 1, and micInfo5, beyond the four slots, changes nothing. In
             // slot 1 only dBV is set: the empty Vpp keeps its default, and the item named "GAIN"
             // in capitals leaves gain at its default too.
             EXPECT_EQ(i.config.micInfo,
                       (std::array<MicInfoNode, 4>{MicInfoNode{}, i.config.micInfo[1], {}, {}}));
         }},
        {"ftpRemoteDir gets a final slash; empty keeps it",
         R"(<conf name="ftpRemoteDir"><item value="/a"/></conf><conf name="ftpRemoteDir"><item value=""/></conf>)",
         [](const Import& i) { EXPECT_EQ(i.config.ftpRemoteDir, "/a/"); }},
        {"ftpRemoteDir ending in a slash is kept",
         R"(<conf name="ftpRemoteDir"><item value="/b/"/></conf>)",
         [](const Import& i) { EXPECT_EQ(i.config.ftpRemoteDir, "/b/"); }},
        {"ftpPass is deciphered",
         "<conf name=\"ftpPass\"><item value=\"" + cipher.toUtf8() + "\"/></conf>",
         [](const Import& i) { EXPECT_EQ(i.config.ftpPass, "pa ss"); }},
        {"recordPlace then REP: both take REP",
         R"(<conf name="recordPlace"><item value="A"/></conf><conf name="REP"><item value="B"/></conf>)",
         [](const Import& i) {
             // Both keys write one shared value, and the later REP overwrites recordPlace's "A".
             EXPECT_EQ(i.config.recordPlace, "B");
             EXPECT_EQ(i.config.REP, "B");
         }},
        {"lanCode forms the database name", R"(<conf name="lanCode"><item value="EN"/></conf>)",
         [](const Import& i) { EXPECT_EQ(i.config.DBN, "SpeechDat_Car_EN"); }},
        {"text blocks: CR LF becomes LF; joined sections; no text writes nothing",
         "<conf name=\"speaker_dist\"><![CDATA[a\r\nb]]]]><![CDATA[>c\r\n]]></conf>"
         "<conf name=\"session_dist\"><item value=\"x\"/></conf>",
         [](const Import& i) {
             // The two CDATA sections join into "]]>", CR LF becomes LF, and session_dist, which
             // has items but no text, leaves sessionText unset.
             EXPECT_EQ(i.speakerText, "a\nb]]>c\n");
             EXPECT_FALSE(i.sessionText);
         }},
        {"profiles: non-empty values only",
         R"(<conf name="cqConfigNodeList"><item value="p1	1"/><item value=""/><item/></conf>)",
         [](const Import& i) { EXPECT_EQ(i.profileLines, QStringList{"p1\t1"}); }},
        {"a line break in a value becomes a space",
         R"(<conf name="EXN"><item value="a&#10;b&#13;c"/></conf><conf name="CAR"><item value="x&#10;y"/></conf>)",
         [](const Import& i) {
             // Both a line feed and a carriage return in a value become a space, in scalar fields
             // and in list items alike.
             EXPECT_EQ(i.config.EXN, "a b c");
             EXPECT_EQ(i.lists.list("CAR"), QStringList{"x y"});
         }},
        {"unknown keys and a conf without name are ignored",
         R"(<conf name="noSuchKey"><item value="1"/></conf><conf><item value="2"/></conf><other/>)",
         [&](const Import& i) {
             EXPECT_EQ(i.config, defaults);
             EXPECT_EQ(i.lists, CValueListSet::withDefaults());
         }},
    };
    // Every case parses its own package, so the cases can't affect one another.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QString error;
        const auto package = ConfigPackage::parse(packageXml("x", c.body), &error);
        ASSERT_TRUE(package) << error.toStdString();
        Import imported = UnpackConfig::import(*package, defaults);
        // DBN is copied back from the defaults first, so the whole-config comparison checks only
        // what the unknown keys could have changed.
        if (QByteArray(c.what).startsWith("unknown"))
            imported.config.DBN = defaults.DBN;
        c.check(imported);
    }
}

TEST_F(UnpackConfigTest, RoundTripUnderAnotherNameRestoresEveryKey)
{
    ConfigModel model = toolModel();
    // Packs the current setting "keep" from the lists saved in its folder.
    const ConfigPackage first =
        PackConfig::build(model, CValueListSet::load(model.paths().configFolder()), "keep");
    ConfigPackage renamed = first;
    renamed.name = "copy";
    const QString path = writePackage(renamed.print());

    const UnpackConfig::Result result =
        UnpackConfig::run(model, path, UnpackConfig::Existing::Replace);
    // Replace lets the unpack write "copy" whether or not that folder exists. The model then
    // follows the new folder, and the first line of appConf.conf names it.
    ASSERT_TRUE(result.lists) << result.failure.toStdString();
    EXPECT_EQ(result.settingFolder, home() + "/copy");
    EXPECT_EQ(model.paths().configFolder(), home() + "/copy");
    EXPECT_EQ(LineFile::read(home() + "/appConf.conf")->value(0), home() + "/copy");
    EXPECT_EQ(model.config().ftpPass, SmallSetting::kFtpPass);
    EXPECT_EQ(model.profiles().profiles().size(), 2u);

    // Masked: the name, the ftpPass nonce and the order of the REG/ACC elements.
    const auto masked = [](ConfigPackage p) {
        // The name differs on purpose. ftpPass is deciphered because its cipher carries a nonce,
        // so two packings of one password give different text.
        p.name.clear();
        for (auto& e : p.entries) {
            if (e.key == "ftpPass")
                e.items[0].attributes[0].second =
                    ValueCipher::decipher(e.items[0].attributes[0].second);
        }
        const auto isCodeList = [](const ConfigPackage::Entry& e) {
            return e.key.startsWith("REG") || e.key.startsWith("ACC");
        };
        // Assumes the REG and ACC entries sit next to each other. Sorting that run by key removes
        // the order difference that the two builds may produce.
        const auto begin = std::find_if(p.entries.begin(), p.entries.end(), isCodeList);
        const auto end = std::find_if_not(begin, p.entries.end(), isCodeList);
        std::sort(begin, end, [](const auto& a, const auto& b) { return a.key < b.key; });
        return p.print();
    };
    const ConfigPackage second = PackConfig::build(model, *result.lists, "copy");
    EXPECT_EQ(masked(second), masked(first));
    EXPECT_EQ(second.entries.size(), 87); // 86 keys, REG for two codes
}

// Monitor login and manual pause are the recorder's, with no field in the tool: a package carries
// them, and one from before these keys gives their defaults, not the current setting's values.
TEST_F(UnpackConfigTest, RecorderOnlyValuesSurviveARoundTripAndDefaultWhenAbsent)
{
    // Values a later package must carry. Their last fields, online's "1" and vad's "1" and "2500",
    // are the ones the older package lacks.
    ASSERT_TRUE(LineFile::write(home() + "/keep/online.txt",
                                {"P9", "log.site", "8443", "usr.site", "8080", "1"}));
    ASSERT_TRUE(LineFile::write(home() + "/keep/vad_check.txt",
                                {"1", "3", "0.4", "1", "50", "2", "1", "2500"}));
    ConfigModel model = toolModel();
    ConfigPackage package =
        PackConfig::build(model, CValueListSet::load(model.paths().configFolder()), "copy");
    const QString path = writePackage(package.print());
    package.entries.removeIf([](const ConfigPackage::Entry& e) {
        return e.key == "monitorLogin" || e.key.startsWith("manualPause");
    });
    package.name = "older";
    const QString older = writePackage(package.print());

    const struct
    {
        QString path;
        QString folder;
        QStringList online;
        QStringList vad;
    } cases[] = {
        {path,
         home() + "/copy",
         {"P9", "log.site", "8443", "usr.site", "8080", "1"},
         {"1", "3", "0.400000", "1", "50", "2.000000", "1", "2500"}},
        {older,
         home() + "/older",
         {"P9", "log.site", "8443", "usr.site", "8080", "0"},
         {"1", "3", "0.400000", "1", "50", "2.000000", "0", "1500"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.folder.toStdString());
        const UnpackConfig::Result result =
            UnpackConfig::run(model, c.path, UnpackConfig::Existing::Replace);
        ASSERT_TRUE(result.lists) << result.failure.toStdString();
        EXPECT_EQ(LineFile::read(c.folder + "/online.txt"), c.online);
        EXPECT_EQ(LineFile::read(c.folder + "/vad_check.txt"), c.vad);
    }
}

// Folders under the packing machine's program folder move under the receiving one; other
// absolute folders are kept and reported.
TEST_F(UnpackConfigTest, PathsOfThePackingProgramFolderAreRebased)
{
    ConfigModel packing = toolModel();
    // Two paths under the packing home move to the receiving home, and the absolute /mnt/results
    // is kept and reported.
    packing.config().scriptPath = home() + "/corpus";
    packing.config().pronoucerPath = home() + "/pronouce/";
    packing.config().resultPath = "/mnt/results";
    const QString path = writePackage(
        PackConfig::build(packing, CValueListSet::load(packing.paths().configFolder()), "moved")
            .print());

    const QString second = folder() + "/second";
    QDir().mkpath(second);
    ConfigModel receiving(ConfigVariant::Tool, SmallSetting::deployment(), second);
    receiving.start();
    RecordingPrompts prompts;
    // "moved" does not exist under the second home, so no overwrite question is asked. The only
    // prompt is the list of kept paths.
    const auto result = PackageCommands(receiving, prompts).unpack(path);
    ASSERT_TRUE(result && result->lists);
    EXPECT_EQ(receiving.config().scriptPath, second + "/corpus");
    // The trailing slash of pronoucerPath is dropped when it is rebased.
    EXPECT_EQ(receiving.config().pronoucerPath, second + "/pronouce");
    EXPECT_EQ(receiving.config().resultPath, "/mnt/results");
    EXPECT_EQ(LineFile::read(second + "/moved/leading_reader.txt"),
              QStringList{second + "/pronouce"});
    EXPECT_EQ(result->keptPaths, QStringList{"resultPath=/mnt/results"});
    EXPECT_EQ(prompts.texts(), QStringList{result->keptText()});
    EXPECT_TRUE(result->keptText().contains("resultPath=/mnt/results"));
}

TEST_F(UnpackConfigTest, HostilePackagesFailAndTouchNothing)
{
    // Setting names must not reach a program folder (_Cache), a plain file, or a link to the
    // outside folder; the last check shows the outside stays unchanged.
    QDir().mkpath(home() + "/_Cache/_logs");
    ASSERT_TRUE(LineFile::write(home() + "/afile", {"x"}));
    QDir().mkpath(folder() + "/outside");
    ASSERT_TRUE(LineFile::write(folder() + "/outside/conf.txt", {"outside"}));
    ASSERT_TRUE(QFile::link(folder() + "/outside", home() + "/link"));

    const QByteArray item = R"(<conf name="carName"><item value="x"/></conf>)";
    QByteArray many = "<conf name=\"CAR\">";
    // One element past kMaxNodes, plus the root and its conf, exceeds the element limit.
    for (int i = 0; i <= ConfigPackage::kMaxNodes; ++i)
        many += "<i/>";
    many += "</conf>";
    const QByteArray bigText =
        "<conf name=\"session_dist\"><![CDATA[" + QByteArray(600 * 1024, 'x') + "]]></conf>";
    QByteArray oversize = packageXml("big", item);
    // A valid package padded with kMaxBytes spaces is longer than the size limit.
    oversize += QByteArray(ConfigPackage::kMaxBytes, ' ');

    const struct
    {
        const char* what;
        QByteArray bytes;
        const char* reason;
    } cases[] = {
        {"empty name", packageXml("", item), "setting name \"\""},
        {"no name attribute", "<qvconf>" + item + "</qvconf>", "setting name \"\""},
        {"dot", packageXml(".", item), "setting name \".\""},
        {"dot dot", packageXml("..", item), "setting name \"..\""},
        {"slash", packageXml("a/b", item), "setting name \"a/b\""},
        {"parent path", packageXml("../escape", item), "setting name"},
        {"backslash", packageXml("..\\..\\x", item), "setting name"},
        {"drive colon", packageXml("C:x", item), "setting name \"C:x\""},
        {"control character", packageXml("a&#1;b", item), "setting name \"a\\x01b\""},
        {"line break", packageXml("a&#10;b", item), "setting name \"a\\x0Ab\""},
        {"too long", packageXml(QByteArray(101, 'n'), item), "longer than 100 characters"},
        {"a file of that name", packageXml("afile", item), "is not a setting folder"},
        {"a program folder", packageXml("_Cache", item), "is not a setting folder"},
        {"a link elsewhere", packageXml("link", item), "is not a setting folder"},
        {"no root", "<other name=\"x\"/>", "has no qvconf element"},
        {"empty file", "", "has no qvconf element"},
        {"malformed", "<qvconf name=\"x\"><conf name=\"a\"><item value=\"1\"></qvconf>",
         "XML error: unexpected end of data at offset 57."},
        {"bad attribute", "\xEF\xBB\xBF<qvconf name=x/>",
         "XML error: expected ' or \" at offset 16."},
        {"binary", QByteArray("\x00\x01\x02", 3), "has no qvconf element"},
        {"unclosed comment", "<qvconf name=\"x\"><!-- ", "XML error: unexpected end of data"},
        {"deep nesting", packageXml("deep", QByteArray(100 * 3, 'x').replace("xxx", "<a>")),
         "nests deeper than 32 levels"},
        {"too many elements", packageXml("many", many), "more than 500000 elements"},
        {"over 16 MiB", oversize, "larger than 16 MiB"},
        {"text block over 1 MiB", packageXml("text", bigText), "larger than 1 MiB"},
    };
    const QStringList outsideBefore = listing(folder() + "/outside");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ConfigModel model = toolModel();
        const QString path = writePackage(c.bytes);
        const QStringList before = listing(home());
        RecordingPrompts prompts;
        PackageCommands commands(model, prompts);
        // A failed package still returns a result, but one with no lists, and shows one message
        // starting "Unpackage Failed" that names the reason. Control characters in a name are
        // shown escaped, such as \x01.
        const auto result = commands.unpack(path);
        ASSERT_TRUE(result);
        EXPECT_FALSE(result->lists);
        ASSERT_EQ(prompts.texts().size(), 1) << prompts.texts().join('|').toStdString();
        const QString shown = prompts.texts().first();
        EXPECT_TRUE(shown.startsWith("Unpackage Failed\n")) << shown.toStdString();
        EXPECT_TRUE(shown.contains(QString::fromUtf8(c.reason))) << shown.toStdString();
        EXPECT_EQ(listing(home()).join('\n').toStdString(), before.join('\n').toStdString());
        // The model still points at "keep".
        EXPECT_EQ(model.paths().configFolder(), home() + "/keep");
        // The desktop path fails the same way.
        EXPECT_FALSE(commands.open(path).lists);
        EXPECT_EQ(listing(home()).join('\n').toStdString(), before.join('\n').toStdString());
    }
    EXPECT_EQ(listing(folder() + "/outside"), outsideBefore);
}

// A list's language code must be ASCII letters and digits. Dots and slashes, a space, Chinese
// letters and a tab are all skipped and listed, with the tab shown as \x09.
TEST_F(UnpackConfigTest, UnsafeLanguageCodesAreSkippedAndListed)
{
    ConfigModel model = toolModel();
    const QStringList before = listing(home());
    const QString path =
        writePackage(packageXml("codes", R"(<conf name="REGZH"><item value="ok"/></conf>)"
                                         R"(<conf name="REG../../x"><item value="evil"/></conf>)"
                                         R"(<conf name="ACCa b"><item value="sp"/></conf>)"
                                         R"(<conf name="REG中文"><item value="cjk"/></conf>)"
                                         R"(<conf name="ACCa&#9;"><item value="tab"/></conf>)"));
    RecordingPrompts prompts;
    const auto result = PackageCommands(model, prompts).unpack(path);
    ASSERT_TRUE(result && result->lists);
    EXPECT_EQ(result->skippedKeys, (QStringList{"REG../../x", "ACCa b", "REG中文", "ACCa\t"}));
    EXPECT_EQ(prompts.texts(),
              QStringList{"Lists skipped, their language code is not letters and digits: "
                          "REG../../x, ACCa b, REG中文, ACCa\\x09"
                          "[语言代码只能包含字母和数字，已跳过这些列表]"});
    EXPECT_EQ(result->lists->regLists(), (CValueListSet::ListMap{{"ZH", {"ok"}}}));

    // Only the new setting and appConf.conf changed.
    QStringList after = listing(home()).filter(QRegularExpression("^/(?!codes/[^ ])"));
    after.removeIf([](const QString& l) { return l.startsWith("/appConf.conf "); });
    QStringList expected = before.filter(QRegularExpression("^/(?!appConf\\.conf )"));
    expected.append("/codes/ 0");
    expected.sort();
    EXPECT_EQ(after.join('\n').toStdString(), expected.join('\n').toStdString());
    EXPECT_TRUE(QFileInfo::exists(home() + "/codes/REGZH.txt"));
}

TEST_F(UnpackConfigTest, MenuUnpackAsksBeforeReplacingAndReplacesWholly)
{
    ConfigModel model = toolModel();
    const QString path =
        writePackage(packageXml("keep", R"(<conf name="carName"><item value="new"/></conf>)"));
    ASSERT_TRUE(LineFile::write(home() + "/keep/marker.txt", {"old"}));
    const QStringList before = listing(home());

    RecordingPrompts no;
    no.scriptAnswer(IUserPrompts::Answer::No);
    // The package's name is the current setting's, so the menu asks first. "No" returns nothing
    // and shows a second message.
    EXPECT_FALSE(PackageCommands(model, no).unpack(path));
    EXPECT_EQ(no.texts(), (QStringList{"Unpacking this configuration will overwrite your existing "
                                       "one, continue?",
                                       "User canceled, unpack aborted."}));
    EXPECT_EQ(no.shown()[0].title, "Config Overwrite Confirmation");
    EXPECT_EQ(listing(home()), before);

    RecordingPrompts yes;
    yes.scriptAnswer(IUserPrompts::Answer::Yes);
    const auto result = PackageCommands(model, yes).unpack(path);
    ASSERT_TRUE(result && result->lists) << yes.texts().join('|').toStdString();
    // Saying yes shows just the question, and the folder is replaced wholly: the marker file is
    // gone, not merged.
    EXPECT_EQ(yes.texts().size(), 1);
    EXPECT_FALSE(QFileInfo::exists(home() + "/keep/marker.txt"));
    EXPECT_EQ(model.config().carName, "new");
    // Nothing left beside it: no temporary or replaced folder.
    EXPECT_EQ(QDir(home()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              (QStringList{"appConf.conf", "keep"}));

    RecordingPrompts none;
    // An empty path is refused with its own message before any file is read.
    EXPECT_FALSE(PackageCommands(model, none).unpack(QString()));
    EXPECT_EQ(none.texts(), QStringList{"No Quorvel config file is selected, unpack aborted."});
}

TEST_F(UnpackConfigTest, DesktopOpenShowsTheChangesAsksAndMovesTheEarlierSettingAside)
{
    ConfigModel model = toolModel();
    ASSERT_TRUE(LineFile::write(home() + "/keep/marker.txt", {"old"}));
    const QString path = writePackage(
        packageXml("keep", R"(<conf name="carName"><item value="new"/></conf>)"
                           R"(<conf name="ftpHost"><item value="ftp.elsewhere.test"/></conf>)"
                           R"(<conf name="CoolEditPath"><item value="/bin/sh"/></conf>)"
                           R"(<conf name="pronoucerPath"><item value="/srv/reader"/></conf>)"));
    const QStringList before = listing(home());

    RecordingPrompts no;
    no.scriptAnswer(IUserPrompts::Answer::No);
    // The desktop path asks with a list of what the package changes; declining sets canceled and
    // changes nothing.
    EXPECT_TRUE(PackageCommands(model, no).open(path).canceled);
    ASSERT_EQ(no.texts().size(), 2);
    EXPECT_EQ(no.shown()[0].title, "Config Package Confirmation");
    const QString question = no.texts()[0];
    for (const char* line :
         {"Apply the configuration package \"keep\"? It changes:",
          "Setting: keep, replacing the setting of that name (kept as a backup)",
          "FTP server: ftp.elsewhere.test:21, user anonymous, folder /",
          "User service: usr.test:80", "Sound editor: /bin/sh (an executable file)",
          "Leading-reader folder: /srv/reader"})
        EXPECT_TRUE(question.contains(QString::fromUtf8(line))) << line << '\n'
                                                                << question.toStdString();
    EXPECT_EQ(no.texts()[1], "User canceled, unpack aborted.");
    EXPECT_EQ(listing(home()), before);
    EXPECT_NE(model.config().carName, "new");

    RecordingPrompts prompts; // agrees
    PackageCommands commands(model, prompts);
    const UnpackConfig::Result first = commands.open(path);
    ASSERT_TRUE(first.lists);
    // The leading-reader folder is another machine's: kept, and said so.
    EXPECT_EQ(first.keptPaths, QStringList{"pronoucerPath=/srv/reader"});
    // The question, then the kept-path note: the reader folder /srv/reader is not under this home,
    // so it stays as given.
    EXPECT_EQ(prompts.texts(), (QStringList{question, first.keptText()}));
    EXPECT_TRUE(
        QRegularExpression("^" + QRegularExpression::escape(home()) + "/keep\\.bak-\\d{14}$")
            .match(first.backupFolder)
            .hasMatch())
        << first.backupFolder.toStdString();
    EXPECT_TRUE(QFileInfo::exists(first.backupFolder + "/marker.txt"));
    EXPECT_FALSE(QFileInfo::exists(home() + "/keep/marker.txt"));
    EXPECT_EQ(model.config().carName, "new");
    EXPECT_EQ(model.config().ftpHost, "ftp.elsewhere.test");

    // Twice within a second: the second backup gets a name of its own.
    const UnpackConfig::Result second = commands.open(path);
    ASSERT_TRUE(second.lists);
    // A second open within the same second gets a distinct backup name. That backup holds conf.txt
    // from the first unpack, and the first backup survives.
    EXPECT_NE(second.backupFolder, first.backupFolder);
    EXPECT_TRUE(QFileInfo::exists(first.backupFolder + "/marker.txt"));
    EXPECT_TRUE(QFileInfo::exists(second.backupFolder + "/conf.txt"));
}

TEST_F(UnpackConfigTest, ProgramPathsAreShownWithWhetherTheyRun)
{
    ASSERT_TRUE(LineFile::write(file("plain.txt"), {"x"}));
    const struct
    {
        QString path;
        const char* shown;
    } cases[] = {
        {"/bin/sh", "/bin/sh (an executable file)[可执行文件]"},
        {file("plain.txt"), " (not an executable file here)[不是可执行文件]"},
        {"/bin", "/bin (not an executable file here)[不是可执行文件]"},
        {"C:\\cool\\coolpro2.exe", " (not an executable file here)[不是可执行文件]"},
        {"/tmp/a\x01"
         "b",
         "/tmp/a\\x01b (not an executable file here)[不是可执行文件]"},
    };
    // Only the end of each line is compared, since the temporary file's path varies. A directory,
    // a plain file and a Windows path are all shown as not executable here, and control characters
    // are escaped.
    for (const auto& c : cases)
        EXPECT_TRUE(PackageChanges::programLine(c.path).endsWith(QString::fromUtf8(c.shown)))
            << PackageChanges::programLine(c.path).toStdString();
}

TEST_F(UnpackConfigTest, DocumentTypeDeclarationsExpandNothing)
{
    ConfigModel model = toolModel();
    // The document type declares an external entity and an internal one; neither is expanded, so
    // carName keeps the literal text "&xxe;&in;".
    const QString path = writePackage(
        "<?xml version=\"1.0\"?>\n<!DOCTYPE qvconf [<!ENTITY xxe SYSTEM \"file:///etc/hostname\">"
        "<!ENTITY in \"inner\">]>\n<qvconf name=\"dtd\"><conf name=\"carName\">"
        "<item value=\"&xxe;&in;\"/></conf></qvconf>");
    const UnpackConfig::Result result =
        UnpackConfig::run(model, path, UnpackConfig::Existing::Replace);
    ASSERT_TRUE(result.lists) << result.failure.toStdString();
    EXPECT_EQ(model.config().carName, "&xxe;&in;");
}

TEST_F(UnpackConfigTest, WriteFailingHalfWayLeavesTheSettingAsItWas)
{
    // A file size limit stands in for a full disk: the small files of the setting are written,
    // then the distribution text fails.
    ConfigModel model = toolModel();
    ASSERT_TRUE(LineFile::write(home() + "/keep/marker.txt", {"old"}));
    const QString path =
        writePackage(packageXml("keep", "<conf name=\"carName\"><item value=\"new\"/></conf>"
                                        "<conf name=\"session_dist\"><![CDATA[" +
                                            QByteArray(300 * 1024, 'x') + "]]></conf>"));
    const QStringList before = listing(home());

    // The current limit is lowered to 100 KiB, so writing the 300 KiB session text fails. SIGXFSZ,
    // which by default ends the process, is ignored so the write just returns an error.
    struct rlimit saved;
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    const auto previous = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = saved;
    small.rlim_cur = 100 * 1024;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const UnpackConfig::Result result =
        UnpackConfig::run(model, path, UnpackConfig::Existing::Replace);
    // Limit and signal are restored right after the run and before any check, so later files in
    // the test are written normally.
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &saved), 0);
    std::signal(SIGXFSZ, previous);

    EXPECT_FALSE(result.lists);
    EXPECT_TRUE(result.failure.startsWith("Cannot write the setting"))
        << result.failure.toStdString();
    // A failed write leaves no partial or temporary folder, and the model keeps the old value.
    EXPECT_EQ(listing(home()), before);
    EXPECT_NE(model.config().carName, "new");
}

// The states a kill leaves at each step of putting an unpacked setting in place: the next start
// finishes the swap, whatever the step, and points the configuration at the new setting.
TEST_F(UnpackConfigTest, AKillAtAnyStepOfTheSwapIsFinishedAtTheNextStart)
{
    struct Case
    {
        const char* step;
        const char* aside; // where the old setting goes; empty: removed
        std::function<bool(const QString& home)> leave;
    };
    const auto move = [](const QString& from, const QString& to) {
        return QDir().rename(from, to);
    };
    // A backup name in the keep.bak- form with 14 digits.
    const char* kAside = "keep.bak-20260101000000";
    const Case cases[] = {
        {"marker written, nothing moved yet", kAside, [](const QString&) { return true; }},
        {"between the two renames", "",
         [&](const QString& h) { return move(h + "/keep", h + "/.unpack-test.old"); }},
        {"between the two renames, backup", kAside,
         [&](const QString& h) { return move(h + "/keep", h + "/.unpack-test.old"); }},
        {"folders exchanged", kAside,
         [&](const QString& h) {
             return move(h + "/keep", h + "/x") && move(h + "/.unpack-test", h + "/keep") &&
                    move(h + "/x", h + "/.unpack-test");
         }},
        {"old setting moved aside, configuration not yet pointed at it", kAside,
         [&](const QString& h) {
             return move(h + "/keep", h + QString("/") + kAside) &&
                    move(h + "/.unpack-test", h + "/keep") &&
                    LineFile::write(h + "/appConf.conf", {h + "/other"});
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.step);
        QDir(home()).removeRecursively();
        SmallSetting::writeHome(home(), "keep");
        ASSERT_TRUE(LineFile::write(home() + "/keep/marker.txt", {"old"}));
        {
            // The complete new setting, as the unpack writes it beside the old one.
            const QString other = folder() + "/other";
            QDir(other).removeRecursively();
            // The complete new setting is made in a separate home by a real unpack, then moved
            // beside "keep" under the name the swap uses.
            SmallSetting::writeHome(other, "keep");
            ConfigModel model(ConfigVariant::Tool, SmallSetting::deployment(), other, true);
            model.start();
            const QString path = writePackage(
                packageXml("keep", R"(<conf name="carName"><item value="new"/></conf>)"));
            ASSERT_TRUE(UnpackConfig::run(model, path, UnpackConfig::Existing::Replace).lists);
            ASSERT_TRUE(QDir().rename(other + "/keep", home() + "/.unpack-test"));
        }
        struct stat st;
        ASSERT_EQ(::stat(QFile::encodeName(home() + "/.unpack-test").constData(), &st), 0);
        // The marker lists, in order: the new folder, the target, where the old setting goes
        // (empty means removed), and the new folder's device and inode numbers.
        ASSERT_TRUE(LineFile::write(home() + "/.swap-keep",
                                    {".unpack-test", "keep", c.aside, QString::number(st.st_dev),
                                     QString::number(st.st_ino)}));
        // Each leave function recreates the folders as a kill at that step would leave them. The
        // "folders exchanged" case uses a third name so that keep and .unpack-test swap places.
        ASSERT_TRUE(c.leave(home()));

        // A new model is the next start. It must finish the swap, point appConf.conf at keep and
        // leave no marker or dot folder behind.
        ConfigModel model = toolModel();
        EXPECT_EQ(model.config().carName, "new");
        EXPECT_EQ(LineFile::read(home() + "/appConf.conf"), QStringList{home() + "/keep"});
        QStringList expected{"appConf.conf", "keep"};
        if (*c.aside) {
            expected.append(c.aside);
            EXPECT_TRUE(QFileInfo::exists(home() + '/' + c.aside + "/marker.txt"));
        }
        EXPECT_EQ(QDir(home()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                  expected);
    }
}

// Another user on the machine can neither enter the setting nor read its FTP password.
TEST_F(UnpackConfigTest, TheUnpackedSettingIsTheOwnersOnly)
{
    ConfigModel model = toolModel();
    const QString path = writePackage(packageXml(
        "fresh",
        R"(<conf name="ftpPass"><item value=""/></conf><conf name="carName"><item value="x"/></conf>)"));
    ASSERT_TRUE(UnpackConfig::run(model, path, UnpackConfig::Existing::Replace).lists);
    const auto mode = [](const QString& p) {
        struct stat st;
        // The lambda returns -1 when stat fails, so a missing path can't pass as any mode.
        return ::stat(QFile::encodeName(p).constData(), &st) == 0 ? int(st.st_mode & 0777) : -1;
    };
    EXPECT_EQ(mode(home() + "/fresh"), 0700);
    EXPECT_EQ(mode(home() + "/fresh/ftp.txt"), 0600);

    // Saving over a setting that was readable tightens it too.
    ASSERT_TRUE(QFile::setPermissions(home() + "/fresh/ftp.txt", QFile::Permissions(0x6644)));
    ASSERT_TRUE(QFile::setPermissions(home() + "/fresh", QFile::Permissions(0x7755)));
    // Saving over the loosened folder sets 0700 and 0600 again.
    ASSERT_TRUE(model.save(home() + "/fresh"));
    EXPECT_EQ(mode(home() + "/fresh"), 0700);
    EXPECT_EQ(mode(home() + "/fresh/ftp.txt"), 0600);
}
