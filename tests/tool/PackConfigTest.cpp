/*
 * Tests PackConfig, which builds a ConfigPackage from a ConfigModel and a value list set. It also
 * prints the package as bytes, writes it to a file and takes a setting name from a path. The
 * fixture's model() starts a new ConfigModel of the given variant on the temporary folder at each
 * call, so one written setting can be packed for both variants. Tests compare whole printed
 * packages with stored fixture files, and single entries by their position in entries.
 */
#include "PackConfig.h"
#include "SmallSetting.h"
#include "TestHome.h"
#include "ValueListSet.h"

#include <QFile>
#include <QRegularExpression>

class PackConfigTest : public TempFolderTest
{
protected:
    ConfigModel model(ConfigVariant variant)
    {
        ConfigModel m(variant, SmallSetting::deployment(), folder(), true);
        m.start();
        return m;
    }
    // Lists the entry keys in package order, so tests can check which elements were emitted.
    static QStringList keys(const ConfigPackage& package)
    {
        QStringList out;
        for (const auto& e : package.entries)
            out.append(e.key);
        return out;
    }
};

// The fixtures were checked by hand against the layout the design gives: the mark, the
// declaration, tabs, CR LF, the key order, "%d"/"%f", the marks of every list kind, CDATA.
TEST_F(PackConfigTest, WritesTheFixtureByteForByteForEitherProgramsReading)
{
    SmallSetting::writeHome(folder(), "small");
    // Both variants read the same setting written under small.
    for (const auto& [variant, fixture] :
         {std::pair{ConfigVariant::Tool, "small-tool.qvconf"},
          std::pair{ConfigVariant::Recorder, "small-recorder.qvconf"}}) {
        SCOPED_TRACE(fixture);
        const ConfigModel m = model(variant);
        const CValueListSet lists = CValueListSet::load(m.paths().configFolder());
        // The printed package must begin with these three mark bytes, which are stripped before
        // the text is decoded.
        const QByteArray mark("\xEF\xBB\xBF");
        const QByteArray bytes = PackConfig::build(m, lists, "small").print();
        ASSERT_TRUE(bytes.startsWith(mark));
        QString text = QString::fromUtf8(bytes.mid(mark.size()));

        // A fresh nonce every time: the value must decipher to the password, then is masked.
        const QRegularExpression pass(
            "(<conf name=\"ftpPass\">\r\n\t\t<item value=\")([^\"]*)(\"/>)");
        const QRegularExpressionMatch match = pass.match(text);
        ASSERT_TRUE(match.hasMatch());
        EXPECT_TRUE(ValueCipher::isEnciphered(match.captured(2)));
        EXPECT_EQ(ValueCipher::decipher(match.captured(2)), m.config().ftpPass);
        text.replace(pass, "\\1@FTPPASS@\\3");
        text.replace(folder(), "@HOME@");

        QFile expected(QStringLiteral(QUORVEL_TOOL_FIXTURES "/") + fixture);
        EXPECT_TRUE(expected.open(QIODevice::ReadOnly));
        const QByteArray actual = mark + text.toUtf8();
        // On a mismatch the actual bytes are written to the temp folder as actual-<fixture>, so
        // they can be compared by hand.
        if (actual != expected.readAll()) {
            QFile out(QDir::temp().filePath(QStringLiteral("actual-") + fixture));
            if (out.open(QIODevice::WriteOnly))
                out.write(actual);
            ADD_FAILURE() << "package differs from the fixture; written to "
                          << out.fileName().toStdString();
        }
    }
    // A fresh Tool model still reads kFtpPass, deciphered from ftp.txt, after the builds.
    EXPECT_EQ(model(ConfigVariant::Tool).config().ftpPass, SmallSetting::kFtpPass);
}

TEST_F(PackConfigTest, ChannelMapFollowsNchWithinTheFourChannels)
{
    // NCH is read as text. Entry 7, channelIndex, gets one item per channel, capped at four.
    // Negative or non-numeric text gives none, and leading digits count, so "3 channels" gives 3.
    // Item i carries value i and index channelIndex[i], which is 7 - i here.
    const struct
    {
        const char* nch;
        int items;
    } cases[] = {{"2", 2}, {"0", 0}, {"-3", 0}, {"9", 4}, {"abc", 0}, {"3 channels", 3}};
    ConfigModel m = model(ConfigVariant::Tool);
    m.config().channelIndex = {7, 6, 5, 4};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.nch);
        m.config().NCH = c.nch;
        const ConfigPackage p = PackConfig::build(m, CValueListSet::withDefaults(), "x");
        const auto& map = p.entries[7];
        ASSERT_EQ(map.key, "channelIndex");
        ASSERT_EQ(map.items.size(), c.items);
        for (int i = 0; i < c.items; ++i) {
            EXPECT_EQ(map.items[i].attribute(u"value"), QString::number(i));
            EXPECT_EQ(map.items[i].attribute(u"index"), QString::number(7 - i));
        }
    }
}

TEST_F(PackConfigTest, DistributionTextsComeFromTheSetOrTheConfigurationFolder)
{
    ConfigModel m = model(ConfigVariant::Tool);
    CValueListSet lists = CValueListSet::withDefaults();
    const auto distKeys = [&] {
        return keys(PackConfig::build(m, lists, "x")).filter(QRegularExpression("_dist$"));
    };
    // With no distribution files, no _dist elements are emitted.
    EXPECT_TRUE(distKeys().isEmpty()); // no files: no elements

    QDir().mkpath(m.paths().configFolder());
    ASSERT_TRUE(LineFile::write(m.paths().inConfig("session_dist.txt"), {"S"}));
    // mkpath makes the speaker_dist path a directory: it exists but cannot be read as a file.
    QDir().mkpath(file("elsewhere/speaker_dist.txt")); // exists, cannot be read
    lists.setSpeakerDistPath(file("elsewhere/speaker_dist.txt"));
    // An unreadable speaker file still yields its element, listed before session_dist. Entry 11
    // then has empty text, and entry 12 holds the session file's line with a newline.
    EXPECT_EQ(distKeys(), (QStringList{"speaker_dist", "session_dist"}));
    const ConfigPackage p = PackConfig::build(m, lists, "x");
    EXPECT_EQ(p.entries[11].text, QString());
    EXPECT_EQ(p.entries[12].text, "S\n");
}

TEST_F(PackConfigTest, WriteReplacesTheFileOrSaysWhyNot)
{
    const ConfigModel m = model(ConfigVariant::Tool);
    const CValueListSet lists = CValueListSet::withDefaults();
    QString error;
    ASSERT_TRUE(LineFile::write(file("out.qvconf"), {"old"}));
    // Writing replaces an existing file whole. The old content is gone and the bytes start with
    // the mark, the declaration and the root element.
    ASSERT_TRUE(PackConfig::write(m, lists, "out", file("out.qvconf"), &error));
    QFile f(file("out.qvconf"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.readAll().startsWith("\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
                                       "<qvconf name=\"out\">\r\n"));
    // A missing parent folder makes write fail and fill in error.
    EXPECT_FALSE(PackConfig::write(m, lists, "out", file("missing/out.qvconf"), &error));
    EXPECT_TRUE(error.startsWith("Cannot write the package")) << error.toStdString();
}

TEST_F(PackConfigTest, SettingNameIsTheFileTitle)
{
    const struct
    {
        const char* path;
        const char* name;
    } cases[] = {{"D:\\out\\car.test.qvconf", "car.test"},
                 {"/home/u/field test.qvconf", "field test"},
                 {"plain", "plain"},
                 {"/a.b/noext", "noext"},
                 {"/out/.qvconf", ""},
                 {"", ""}};
    // The name is the file name with its last suffix dropped, using either separator. A file named
    // only .qvconf, or an empty path, gives an empty name.
    for (const auto& c : cases)
        EXPECT_EQ(PackConfig::settingNameOf(c.path), c.name) << c.path;
}
