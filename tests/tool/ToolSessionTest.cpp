/*
 * Each test writes one or more setting folders under home() with SmallSetting. It then starts a
 * Tool ConfigModel there through started() and wraps it in a ToolSession with RecordingPrompts.
 * startCurrent opens the current setting before any command is run. Answers to questions are
 * scripted on the prompts ahead of the call. Outcomes are read from the session, the first line of
 * appConf.conf, the files on disk and freshly started models, which show what was really stored.
 */
#include "AppPaths.h"
#include "FolderSnapshot.h"
#include "LineFile.h"
#include "RecordingPrompts.h"
#include "SettingChooser.h"
#include "SmallSetting.h"
#include "TestHome.h"
#include "ToolSession.h"

#include <QDir>
#include <QFile>

// The main window's setting commands without the window: the chooser's rows, New, Load, OK's
// save and Pack/Unpack, on program folders made in the test.
class ToolSessionTest : public TempFolderTest
{
protected:
    QString home() const { return folder() + "/home"; }
    // A missing or empty appConf.conf gives an empty string. Otherwise the first line names the
    // current setting folder.
    QString appConf() const
    {
        const QStringList lines = LineFile::read(home() + "/appConf.conf").value_or(QStringList());
        return lines.isEmpty() ? QString() : lines.first();
    }
    // Each call starts a new model on home(), so it reads what is on disk now, not what another
    // model holds in memory.
    ConfigModel started()
    {
        ConfigModel m(ConfigVariant::Tool, SmallSetting::deployment(), home());
        m.start();
        return m;
    }
};

TEST_F(ToolSessionTest, ChooserListsSettingFoldersAndMarksTheCurrentOne)
{
    SmallSetting::writeHome(home(), "carA");
    SmallSetting::write(home() + "/carB.old");
    SmallSetting::write(home() + "/carB.bak-20261213050000");
    QDir().mkpath(home() + "/notASetting"); // no conf.txt
    QDir().mkpath(home() + "/_Cache");

    // Folders without conf.txt, like notASetting and _Cache, get no row. A ".old" folder's caption
    // drops that suffix, while the .bak- folder keeps its full name. The current folder's caption
    // gains " (Current)", and its index goes into rows.current.
    SettingChooser::Rows rows = SettingChooser::list(home(), home() + "/carA");
    EXPECT_EQ(rows.captions, QStringList({"carA (Current)", "carB.bak-20261213050000", "carB"}));
    EXPECT_EQ(rows.folders, QStringList({home() + "/carA", home() + "/carB.bak-20261213050000",
                                         home() + "/carB.old"}));
    EXPECT_EQ(rows.current, 0);

    // The configuration folder in other letter case, with a trailing separator, is still it.
    rows = SettingChooser::list(home(), home() + "/CARB.OLD/");
    EXPECT_EQ(rows.captions, QStringList({"carA", "carB.bak-20261213050000", "carB (Current)"}));
    EXPECT_EQ(rows.current, 2);

    // home() itself is no setting folder, so no row is marked and current stays -1.
    rows = SettingChooser::list(home(), home());
    EXPECT_EQ(rows.current, -1);
    EXPECT_EQ(rows.captions, QStringList({"carA", "carB.bak-20261213050000", "carB"}));
}

TEST_F(ToolSessionTest, NewCopiesTheSettingWhileAppConfStillNamesTheCopiedOne)
{
    SmallSetting::writeHome(home(), "carA");
    ConfigModel model = started();
    RecordingPrompts prompts;
    ToolSession session(model, prompts);
    // The list edit below is made in memory only and is never saved.
    session.startCurrent();
    session.lists()->list("CAR").append("Lada");

    // Create copies the selected setting to a new folder. The session switches to the copy, but
    // appConf and the model's configuration folder still name carA.
    ASSERT_TRUE(session.choose(SettingChooser::Mode::Create, home() + "/carA", "carC"));
    EXPECT_EQ(session.configPath(), home() + "/carC");
    EXPECT_EQ(appConf(), home() + "/carA");
    EXPECT_EQ(model.paths().configFolder(), home() + "/carA");
    for (const char* name : {"conf.txt", "ftp.txt", "CAR.txt", "LAN.txt", "REGZH.txt"})
        EXPECT_TRUE(QFile::exists(home() + "/carC/" + name)) << name;
    // A copy of the setting as it is on disk: the unsaved list edit was dropped by the load.
    EXPECT_EQ(LineFile::read(home() + "/carC/CAR.txt"), LineFile::read(home() + "/carA/CAR.txt"));
    // Loads a folder into fresh objects and renders each named value as name=value lines, so a
    // mismatch prints the differing values.
    const auto values = [&](const char* setting) {
        RecordConfig config;
        SessionLists lists;
        CQConfigList profiles;
        model.store().load(home() + '/' + setting, config, lists, profiles);
        QStringList lines;
        for (const auto& [name, value] : model.store().namedValues(config))
            lines.append(name + '=' + value);
        return lines.join('\n').toStdString();
    };
    EXPECT_EQ(values("carC"), values("carA"));
    EXPECT_TRUE(prompts.texts().isEmpty()) << prompts.texts().join('\n').toStdString();
}

TEST_F(ToolSessionTest, ChooserOutcomesThatChangeNothing)
{
    SmallSetting::writeHome(home(), "carA");
    SmallSetting::write(home() + "/carB");
    QFile file(home() + "/plain");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    struct Case
    {
        const char* what;
        SettingChooser::Mode mode;
        QString selected;
        QString name;
        bool answerYes;
        // The check is containment, so a text may carry more after this start.
        const char* shown; // the start of the one text shown
    };
    const Case cases[] = {
        {"load without a row", SettingChooser::Mode::Load, "", "", true, "No setting is loaded!"},
        {"new without a row", SettingChooser::Mode::Create, "", "x", true, "No setting is loaded!"},
        {"new named outside", SettingChooser::Mode::Create, home() + "/carA", "../out", true,
         "Name not allowed in a file path"},
        {"new over a file", SettingChooser::Mode::Create, home() + "/carA", "plain", true,
         "/plain exists and is not a setting folder."},
        {"new over another setting, No", SettingChooser::Mode::Create, home() + "/carA", "carB",
         false, "A setting named carB exists already. Replace it?"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new model and prompts for each case keep scripted answers and shown texts from
        // carrying over.
        ConfigModel model = started();
        RecordingPrompts prompts;
        prompts.scriptAnswer(c.answerYes ? IUserPrompts::Answer::Yes : IUserPrompts::Answer::No);
        ToolSession session(model, prompts);
        session.startCurrent();
        // folderSnapshot before and after shows that a refused command created, replaced or
        // removed nothing under home().
        const QStringList before = folderSnapshot(home());
        EXPECT_FALSE(session.choose(c.mode, c.selected, c.name));
        ASSERT_EQ(prompts.texts().size(), 1);
        EXPECT_TRUE(prompts.texts().first().contains(QString::fromUtf8(c.shown)))
            << prompts.texts().first().toStdString();
        EXPECT_EQ(session.configPath(), home() + "/carA");
        EXPECT_EQ(folderSnapshot(home()), before);
    }
}

TEST_F(ToolSessionTest, LoadMakesTheChosenSettingCurrent)
{
    SmallSetting::writeHome(home(), "carA");
    SmallSetting::write(home() + "/carB");
    // carB's CAR list differs from carA's, so the list check below proves the lists were reloaded
    // from carB.
    ASSERT_TRUE(LineFile::write(home() + "/carB/CAR.txt", {"Volvo"}));
    ConfigModel model = started();
    RecordingPrompts prompts;
    ToolSession session(model, prompts);
    session.startCurrent();
    ASSERT_TRUE(session.choose(SettingChooser::Mode::Load, home() + "/carB", {}));
    EXPECT_EQ(session.configPath(), home() + "/carB");
    EXPECT_EQ(appConf(), home() + "/carB");
    EXPECT_EQ(session.lists()->list("CAR"), QStringList{"Volvo"});
}

TEST_F(ToolSessionTest, WithoutAppConfTheRecordersSettingOpensAndOkSavesIt)
{
    // Only one setting folder exists and no appConf.conf, so startCurrent opens testSetting.
    SmallSetting::write(home() + "/testSetting");
    ConfigModel model = started();
    RecordingPrompts prompts;
    ToolSession session(model, prompts);
    session.startCurrent();
    EXPECT_EQ(session.configPath(), home() + "/testSetting");
    EXPECT_EQ(model.config().carName, "大众"); // the setting's values, not an empty form
    model.config().autoScrollInterval = 7;
    EXPECT_TRUE(session.confirm());
    EXPECT_TRUE(prompts.texts().isEmpty());

    // A Recorder model started afterwards opens the same folder and sees the saved value.
    ConfigModel recorder(ConfigVariant::Recorder, SmallSetting::deployment(), home());
    recorder.start();
    EXPECT_EQ(recorder.paths().configFolder(), home() + "/testSetting");
    EXPECT_EQ(recorder.config().autoScrollInterval, 7);
    EXPECT_EQ(started().config().autoScrollInterval, 7);
}

TEST_F(ToolSessionTest, OkSavesTheSettingAndSaysWhenItCannot)
{
    SmallSetting::writeHome(home(), "carA");
    ConfigModel model = started();
    RecordingPrompts prompts;
    ToolSession session(model, prompts);
    session.startCurrent();
    model.config().carName = "Skoda";
    session.lists()->list("WTC").append("Sunny");
    // confirm writes both the configuration and the lists. The WTC file gets the appended entry,
    // and a new model reads the new car name.
    ASSERT_TRUE(session.confirm());
    EXPECT_EQ(LineFile::read(home() + "/carA/WTC.txt")->last(), "Sunny");
    ConfigModel reloaded = started();
    EXPECT_EQ(reloaded.config().carName, "Skoda");

    // A file that cannot be written (a folder stands in its place) is reported, not passed off
    // as saved; the other files are still written.
    ASSERT_TRUE(QFile::remove(home() + "/carA/ftp.txt"));
    // A folder now stands where ftp.txt was, so writing that file fails.
    ASSERT_TRUE(QDir().mkpath(home() + "/carA/ftp.txt"));
    model.config().carName = "Seat";
    EXPECT_FALSE(session.confirm());
    ASSERT_EQ(prompts.texts().size(), 1);
    EXPECT_TRUE(prompts.texts().first().startsWith("The setting could not be saved completely"));
    EXPECT_EQ(started().config().carName, "Seat");
}

TEST_F(ToolSessionTest, PackThenUnpackOnASecondHomeGivesTheSameSetting)
{
    SmallSetting::writeHome(home(), "carA");
    ConfigModel model = started();
    RecordingPrompts prompts;
    ToolSession session(model, prompts);
    session.startCurrent();
    // NCH 4 is left unsaved. Answering No packs the values as the pages hold them, which is why a
    // freshly started model still reads the old NCH.
    model.config().NCH = "4"; // a package maps the channels within NCH only
    const QString package = folder() + "/field test.qvconf";
    prompts.scriptAnswer(IUserPrompts::Answer::No); // pack the shown values, save nothing
    ASSERT_TRUE(session.pack(package));
    EXPECT_NE(started().config().NCH, "4");

    const QString second = folder() + "/second";
    QDir().mkpath(second);
    ConfigModel other(ConfigVariant::Tool, SmallSetting::deployment(), second);
    other.start();
    ToolSession unpacked(other, prompts);
    unpacked.startCurrent();
    ASSERT_TRUE(unpacked.unpack(package));
    // The unpacked folder takes the package's base name, "field test", inside the second home.
    EXPECT_EQ(unpacked.configPath(), second + "/field test");
    const auto named = [](const ConfigModel& m) {
        QStringList lines;
        for (const auto& [name, value] : m.store().namedValues(m.config()))
            lines.append(name + '=' + value);
        return lines.join('\n').toStdString();
    };
    EXPECT_EQ(named(other), named(model));
    for (const QString& list : CValueListSet::listNames())
        EXPECT_EQ(unpacked.lists()->list(list), session.lists()->list(list)) << list.toStdString();
    EXPECT_EQ(unpacked.lists()->regLists(), session.lists()->regLists());
    // The prompts were never cleared, so they hold the save question, the packed note and the
    // unpacked note, in that order.
    EXPECT_EQ(
        prompts.texts(),
        (QStringList{"The setting has changes that are not saved. Save them before "
                     "packing?[设置有未保存的修改，打包前先保存吗？]",
                     "The setting was packed into " + package + "[设置已打包到 " + package + "]",
                     package + " was unpacked into " + second + "/field test[" + package +
                         " 已解包到 " + second + "/field test]"}));
    prompts.clear();

    // A file that is no package: "Unpackage Failed", default lists and no configuration path.
    QFile junk(folder() + "/junk.qvconf");
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("<other/>");
    junk.close();
    // unpack still returns true for a file that is no package. The failure is reported as a
    // message, the configuration path is cleared and the lists return to the defaults.
    ASSERT_TRUE(unpacked.unpack(junk.fileName()));
    EXPECT_TRUE(prompts.texts().first().startsWith("Unpackage Failed"));
    EXPECT_TRUE(unpacked.configPath().isEmpty());
    EXPECT_EQ(*unpacked.lists(), CValueListSet::withDefaults());
}

TEST_F(ToolSessionTest, PackAsksToSaveUnsavedChangesFirst)
{
    SmallSetting::writeHome(home(), "carA");
    ConfigModel model = started();
    RecordingPrompts prompts;
    ToolSession session(model, prompts);
    session.startCurrent();
    const QString package = folder() + "/p.qvconf";
    // Right after startCurrent nothing counts as changed.
    EXPECT_FALSE(session.hasUnsavedChanges());

    // Cancel packs nothing.
    model.config().NCH = "3";
    // The NCH change stays unsaved after Cancel, so the Yes below saves it together with the gain
    // and WTC edits.
    prompts.scriptAnswer(IUserPrompts::Answer::Cancel);
    EXPECT_FALSE(session.pack(package));
    EXPECT_FALSE(QFile::exists(package));

    // Yes saves, then packs: the package, the files and the pages agree.
    model.config().micInfo[1].gain = 7.5f;
    session.lists()->list("WTC").append("Foggy");
    EXPECT_TRUE(session.hasUnsavedChanges());
    prompts.scriptAnswer(IUserPrompts::Answer::Yes);
    ASSERT_TRUE(session.pack(package));
    EXPECT_EQ(started().config().NCH, "3");
    EXPECT_EQ(started().config().micInfo[1].gain, 7.5f);
    EXPECT_FALSE(session.hasUnsavedChanges());
    // One question from the Cancel, one from the Yes, and the packed note.
    EXPECT_EQ(prompts.texts().size(), 3); // the question twice, then done

    // Nothing unsaved: no question.
    prompts.clear();
    ASSERT_TRUE(session.pack(package));
    EXPECT_EQ(prompts.texts(), QStringList{"The setting was packed into " + package +
                                           "[设置已打包到 " + package + "]"});
}

TEST_F(ToolSessionTest, PackageFromTheDesktopKeepsTheEarlierSettingAndSaysWhere)
{
    SmallSetting::writeHome(home(), "carA");
    ConfigModel model = started();
    RecordingPrompts prompts;
    ToolSession session(model, prompts);
    session.startCurrent();
    const QString package = folder() + "/carA.qvconf";
    ASSERT_TRUE(session.pack(package));
    prompts.scriptAnswer(IUserPrompts::Answer::No);
    // With No, openPackage returns an empty note and the session stays on carA.
    EXPECT_TRUE(session.openPackage(package).isEmpty());
    EXPECT_EQ(session.configPath(), home() + "/carA") << "declined: the current setting";
    // The second open replaces carA with the package's contents. The note gives the backup folder,
    // which starts with carA.bak-, and the session stays on the setting's folder.
    const QString note = session.openPackage(package);
    EXPECT_TRUE(note.startsWith("The earlier setting was kept in " + home() + "/carA.bak-"))
        << note.toStdString();
    EXPECT_EQ(session.configPath(), home() + "/carA");
    // A missing package returns an empty note and leaves the session with no configuration path.
    EXPECT_TRUE(session.openPackage(folder() + "/missing.qvconf").isEmpty());
    EXPECT_TRUE(session.configPath().isEmpty());
}
