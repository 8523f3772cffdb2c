/*
 * Renders the recorder's windows and dialogs into PNG files and checks each one for clipped
 * captions, once for every pair of language and font percentage. SetUp scales the application font
 * by the percent parameter and TearDown restores it, so each test runs at a single size. Every
 * test builds its window from fakes, the service simulator or hand-written lists under the
 * temporary folder, then puts it into the state worth showing. It then passes the window to
 * shoot(), which saves it under a name ending in the tag for language and size. Some tests also
 * check what the picture should show, such as meter clipping, warning captions, tooltips and
 * visible buttons.
 */
#include "CaptionFit.h"
#include "ClientDlg.h"
#include "ConfigModel.h"
#include "FakeDriver.h"
#include "InputBox.h"
#include "LevelMeterBar.h"
#include "LineFile.h"
#include "OnlineIdentity.h"
#include "PromptDlg.h"
#include "PromptScript.h"
#include "PromptSelection.h"
#include "QuorvelDlg.h"
#include "RecordConfDlg.h"
#include "RecordInfoEditor.h"
#include "RecordingInfo.h"
#include "RecordingPrompts.h"
#include "RegisterDlg.h"
#include "SettingDlg.h"
#include "ScriptedLogin.h"
#include "ServiceSimulator.h"
#include "SettingsForm.h"
#include "TakeFakes.h"
#include "TestHome.h"
#include "Wavemonitor.h"
#include "WebLoginDlg.h"
#include "WebUserSelectDlg.h"

#include <QApplication>
#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QMenu>
#include <QPixmap>
#include <QPushButton>
#include <QTabWidget>

#include <cmath>
#include <tuple>
#include <vector>

// Renders every window and dialog in both languages, at the default font and at one and a half
// times its size, into QUORVEL_SCREENSHOTS (the build's screenshots folder) for a reviewer, and
// checks on each picture that no caption is clipped.
class ScreenshotTest : public TempFolderTest,
                       public ::testing::WithParamInterface<std::tuple<const char*, int>>
{
protected:
    void SetUp() override
    {
        // The font is saved before scaling so TearDown can restore it; at 150 percent a 10-point
        // font becomes 15 points.
        m_font = QApplication::font();
        QFont font = m_font;
        font.setPointSizeF(m_font.pointSizeF() * percent() / 100.0);
        QApplication::setFont(font);
    }
    void TearDown() override { QApplication::setFont(m_font); }

    // The first parameter is the language string passed to the dialogs; the second is the font
    // size in percent.
    static QString language() { return QString::fromUtf8(std::get<0>(GetParam())); }
    static int percent() { return std::get<1>(GetParam()); }
    static QString tag()
    {
        // Gives en or zh from the language, with -large added for any size other than 100, so
        // English at 150 gives en-large.
        const QString code = language() == u"English" ? QStringLiteral("en") : QStringLiteral("zh");
        return percent() == 100 ? code : code + QStringLiteral("-large");
    }
    static QString outFolder()
    {
        const QString folder = QStringLiteral(QUORVEL_SCREENSHOTS);
        QDir().mkpath(folder);
        return folder;
    }
    // Saves the window as it stands and checks its captions.
    static void shoot(QWidget& window, const QString& name)
    {
        SCOPED_TRACE(name.toStdString());
        window.show();
        // Lets pending layout and paint events run after show(), so the grab shows the window as
        // laid out.
        QCoreApplication::processEvents();
        const QPixmap shot = window.grab();
        ASSERT_FALSE(shot.isNull());
        // A width of 200 pixels or less fails as an almost empty picture.
        EXPECT_GT(shot.width(), 200);
        // The file name is name-tag.png, for example main-full-zh-large.png for Chinese at 150.
        ASSERT_TRUE(shot.save(outFolder() + u'/' + name + u'-' + tag() + QStringLiteral(".png")));
        // CaptionFit::clipped lists the window's captions that do not fit; any entry fails the
        // test and is printed.
        const QStringList clipped = CaptionFit::clipped(&window);
        EXPECT_TRUE(clipped.isEmpty()) << clipped.join(u'\n').toStdString();
    }
    void writePrompts(const QString& path)
    {
        QFile prompt(path);
        ASSERT_TRUE(prompt.open(QIODevice::WriteOnly));
        // Two prompts, one Chinese and one English, so both scripts appear in the captions.
        prompt.write("A01;x;y;请朗读：;今天天气很好。\nA02;x;y;Please read:;Turn on the radio.\n");
    }

private:
    QFont m_font;
};

TEST_P(ScreenshotTest, MainAndSpeakerWindows)
{
    ConfigModel model(ConfigVariant::Recorder, Deployment{}, folder());
    model.start();
    // An offline model with four channels, so the main window lays out four strips and four
    // meters.
    model.config().NCH = "4";
    writePrompts(file("prmt0001A.txt"));
    PromptScript script;
    RecordingInfo info{"0001", "0001A", "", "", "", "", {}, "", file("prmt0001A.txt")};
    OnlineIdentity identity;
    RecordingPrompts prompts;
    FakeDriver driver;
    FakeCapture capture;
    FakeChecks checks;
    CQuorvelDlg dlg(
        {model, script, info, identity, prompts, driver, capture, checks, language(), "0.1.0(0)"});
    ASSERT_TRUE(dlg.initialise());
    shoot(dlg, "main-full");
    // Starts a take so the first recording picture shows the window's recording state.
    dlg.controller().record();
    // The fake capture feeds nothing: give the meters levels from quiet to clipped.
    for (int ch = 0; ch < 4; ++ch) {
        // Amplitudes are 1000, 4000 and 16000 for channels 0 to 2 (1000 shifted left by 0, 2 and 4
        // bits), and full scale 32767 for channel 3.
        const int16_t amplitude = int16_t(ch == 3 ? 32767 : 1000 << (2 * ch));
        std::vector<int16_t> block(4800);
        for (std::size_t i = 0; i < block.size(); ++i)
            block[i] = int16_t(i % 20 < 10 ? amplitude : -amplitude / 2);
        CLevelMeterBar* meter = dlg.levelMeter(ch);
        // The size is in bytes: 4800 samples of 2 bytes give 9600.
        meter->meter().appendSamples(block.data(), int(block.size() * 2));
        meter->poll();
        // Only channel 3, driven to 32767, may be reported as clipped.
        EXPECT_EQ(meter->clipped(), ch == 3);
    }
    shoot(dlg, "main-recording");
    // Cross-channel warnings as a take with a quiet, doubled channel leaves them; they stand
    // under the strips of the utterance they were found for.
    checks.crossWarnings = {
        QStringLiteral("CH1 gain is -14.2 dB from the other channels.[CH1增益与其他通道不一致]"),
        QStringLiteral("CH0 and CH1 carry the same signal (correlation 0.998): inputs swapped "
                       "or duplicated.[CH0与CH1输入重复或接错]")};
    dlg.findChild<QCheckBox*>("ctl1176")->setChecked(false);
    // A second take picks up the fake checks' cross warnings for the pictures below.
    dlg.controller().record();
    shoot(dlg, "main-cross-warnings");
    // A channel with two warnings shows the first and how many more; its tooltip has them all.
    EXPECT_TRUE(dlg.waveform(1)->caption().endsWith(QStringLiteral("不一致] (+1)")))
        << dlg.waveform(1)->caption().toStdString();
    // One newline means channel 1's tooltip holds both warnings, one per line; channel 2 has no
    // warning and an empty tooltip.
    EXPECT_EQ(dlg.waveform(1)->toolTip().count(u'\n'), 1);
    EXPECT_EQ(dlg.waveform(2)->toolTip(), QString());
    // View mode 1 is the layout saved as main-simplified.
    dlg.applyViewMode(1);
    shoot(dlg, "main-simplified");

    CClientDlg& speaker = dlg.speakerWindow();
    speaker.setTexts("A02 00:00:01|00:00:03|(2/2)", "Please read:", "Turn on the radio.");
    speaker.show();
    // Resized after show(), so the speaker window is grabbed at 600 by 400 with the cue set.
    speaker.resize(600, 400);
    speaker.setCue(true);
    shoot(speaker, "speaker");
    speaker.hide();
}

// A take playing: the play cursor on the channel's waveform.
TEST_P(ScreenshotTest, PlayCursor)
{
    CWavemonitor wave;
    wave.resize(480, 120);
    QVector<int32_t> samples(48000);
    for (qsizetype i = 0; i < samples.size(); ++i)
        samples[i] = int32_t(12000 * std::sin(i * 0.05) * std::sin(i * 0.0002));
    ASSERT_TRUE(wave.loadSamples(samples, 16000, 32767));
    wave.setScale(0.0, 320, 32767);
    wave.setCaption(QStringLiteral("CH0|SPL(-21.3)|SNR(32.4)|CLP(0.0)"));
    wave.setPlayCursor(1.2);
    shoot(wave, "play-cursor");
}

// After an online login: the speaker's "退出项目" button and the menu entries of the web login.
TEST_P(ScreenshotTest, MainWindowOnline)
{
    ServiceSimulator sim;
    // The service simulator answers the scripted login, so initialise() logs in and the identity
    // becomes online.
    ASSERT_TRUE(sim.running());
    ConfigModel model(ConfigVariant::Recorder, sim.deployment(), folder());
    model.start();
    model.config().NCH = "2";
    model.config().project_no = "P001";
    writePrompts(file("prmt0001A.txt"));
    PromptScript script;
    RecordingInfo info{"0001", "0001A", "", "", "", "", {}, "", file("prmt0001A.txt")};
    OnlineIdentity identity;
    RecordingPrompts prompts;
    FakeDriver driver;
    FakeCapture capture;
    FakeChecks checks;
    ScriptedLogin login;
    login.entries = {{LoginEntry::Button::Login, "P001", "speaker1", "pw1"}};
    // Same bundle as the offline test, with the two members before the scripted login left empty.
    CQuorvelDlg dlg({model,
                     script,
                     info,
                     identity,
                     prompts,
                     driver,
                     capture,
                     checks,
                     language(),
                     "0.1.0(0)",
                     {},
                     nullptr,
                     &login});
    ASSERT_TRUE(dlg.initialise());
    ASSERT_TRUE(identity.online);
    shoot(dlg, "main-online");
    auto* remove = dlg.findChild<QPushButton*>("cmdRemoveProject");
    EXPECT_TRUE(remove->isVisible());
    EXPECT_EQ(remove->text(), QStringLiteral("退出项目"));
    EXPECT_TRUE(dlg.findChild<QPushButton*>("ctl1009")->isVisible());

    // The action's parent is the menu that holds it. The menu is popped up at the window's
    // top-left so it can be grabbed.
    auto* menu = qobject_cast<QMenu*>(dlg.findChild<QAction*>("cmdSwitchSpeaker")->parent());
    ASSERT_NE(menu, nullptr);
    menu->popup(dlg.mapToGlobal(QPoint(0, 0)));
    shoot(*menu, "main-online-menu");
    for (const char* id : {"cmdSwitchSpeaker", "cmdUnbindSpeaker"}) {
        QAction* entry = dlg.findChild<QAction*>(id);
        EXPECT_TRUE(entry->isVisible() && entry->isEnabled()) << id;
        // A valid geometry means the entry is laid out in the shown menu.
        EXPECT_TRUE(menu->actionGeometry(entry).isValid()) << id;
    }
    menu->hide();
}

TEST_P(ScreenshotTest, SettingsPages)
{
    QDir().mkpath(folder() + "/testSetting");
    ConfigModel model(ConfigVariant::Recorder, Deployment{}, folder());
    model.start();
    model.config().sampleRate = 48000;
    model.config().ASIODriverName = "Quorvel Virtual Driver";
    FakeDriver driver;
    RecordingPrompts prompts;
    SettingsForm form(model, driver, prompts);
    CSettingDlg dlg(form, language());
    // One picture per settings page, numbered from 1.
    for (int page = 0; page < dlg.pages()->count(); ++page) {
        dlg.pages()->setCurrentIndex(page);
        shoot(dlg, QStringLiteral("settings-%1").arg(page + 1));
    }
}

TEST_P(ScreenshotTest, RecordingInformationPages)
{
    ConfigModel model(ConfigVariant::Recorder, Deployment{}, folder());
    model.start();
    const QString conf = model.paths().configFolder();
    QDir().mkpath(conf);
    // Choice lists are written to the config folder before load(), so the editor's pages have
    // entries to offer.
    const std::pair<const char*, QStringList> lists[] = {
        {"speaker_dist.txt", {"0001;F;20;30;24", "0002;M;30;40;35"}},
        {"session_dist.txt", {"0001;0001A;city;b;a;h;f;c;e;d;g;B1", "0001;0001B;highway"}},
        {"GENDER.txt", {"F", "M"}},
        {"SCC.txt", {"city", "highway"}},
        {"REGZH.txt", {"North", "South"}},
        {"SSB.txt", {"16", "24"}},
        {"SNB.txt", {"2, signed", "3, signed"}},
        {"CEQ1.txt", {"engine on", "engine off"}},
        {"MIT.txt", {"AKG C400"}},
        {"MIP.txt", {"sun visor", "mirror"}}};
    for (const auto& [name, lines] : lists)
        ASSERT_TRUE(LineFile::write(conf + u'/' + QLatin1String(name), lines));
    model.load();
    model.config().sampleRate = 48000;
    RecordingInfo info{"0001", "0001A", "F",
                       "24",   "20-30", "city",
                       {},     "",      model.config().scriptPath + "/prmt0001A.txt"};
    RecordingPrompts prompts;
    // The editor is given 16000, 44100 and 48000 as the rates it offers.
    RecordInfoEditor editor(model, info, prompts, {16000, 44100, 48000});
    CRecordConfDlg dlg(editor, language());
    const char* pages[] = {"speaker", "conditions", "other"};
    for (int page = 0; page < 3; ++page) {
        dlg.pages()->setCurrentIndex(page);
        shoot(dlg, QStringLiteral("recinfo-%1").arg(QLatin1String(pages[page])));
    }
}

TEST_P(ScreenshotTest, PromptSelectionAndInputBox)
{
    RecordConfig config;
    config.scriptPath = folder() + "/corpus";
    QDir().mkpath(config.scriptPath);
    // Three prompt files, one with an upper-case extension, fill the selection list.
    for (const char* name : {"prmt0001A.txt", "prmt0001B.txt", "prmt0002A.TXT"})
        writePrompts(config.scriptPath + u'/' + QLatin1String(name));
    RecordingPrompts prompts;
    PromptSelection selection(config, prompts, folder());
    CPromptDlg dlg(selection, language());
    shoot(dlg, "prompt");
    // With the corpus download: the vendor code and its button.
    dlg.setDownload([](const QString&) {});
    dlg.findChild<QLineEdit*>("ctl1221")->setText(QStringLiteral("VENDOR1 供应商"));
    shoot(dlg, "prompt-download");
    EXPECT_TRUE(dlg.findChild<QLineEdit*>("ctl1221")->isVisible());
    EXPECT_TRUE(dlg.findChild<QPushButton*>("download")->isVisible());

    CInputBox box(QStringLiteral("Input the password for unlock"), QStringLiteral("password"),
                  true);
    shoot(box, "inputbox");
}

TEST_P(ScreenshotTest, LoginDialogs)
{
    const bool english = language() == u"English";
    CWebLoginDlg login(language());
    // The title follows the language, so each picture shows a caption in its own script.
    login.prepare(english ? QStringLiteral("Speaker Log in") : QStringLiteral("发音人登录"),
                  QStringLiteral("P001"), true);
    shoot(login, "login");

    CWebUserSelectDlg select(language());
    select.prepare(QStringLiteral("Select Active Speaker"),
                   {QStringLiteral("李四(A)[3001]"), QStringLiteral("王五(B)[3002]")});
    shoot(select, "user-select");

    CRegisterDlg registration;
    shoot(registration, "register");
}

INSTANTIATE_TEST_SUITE_P(LanguagesAndFontSizes, ScreenshotTest,
                         ::testing::Combine(::testing::Values("English", "中文"),
                                            ::testing::Values(100, 150)),
                         [](const auto& info) {
                             // gtest test names must be plain identifiers, so 中文 becomes Chinese;
                             // the four names are English100, English150, Chinese100 and
                             // Chinese150.
                             return std::string(std::get<0>(info.param)[0] == 'E' ? "English"
                                                                                  : "Chinese") +
                                    std::to_string(std::get<1>(info.param));
                         });
