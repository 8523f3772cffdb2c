#include "ClientDlg.h"
#include "ConfigModel.h"
#include "FakeDriver.h"
#include "LineFile.h"
#include "OnlineIdentity.h"
#include "PromptScript.h"
#include "QuorvelDlg.h"
#include "RecordConfDlg.h"
#include "RecordInfoEditor.h"
#include "RecordingInfo.h"
#include "RecordingPrompts.h"
#include "SettingDlg.h"
#include "SettingsForm.h"
#include "TakeFakes.h"
#include "TestHome.h"

#include <QDir>
#include <QPixmap>
#include <QTabWidget>

// Renders the windows in both languages and views into QUORVEL_SCREENSHOTS (the build's
// screenshots folder), so a reviewer can look at them; asserts only that they render.
class ScreenshotTest : public TempFolderTest
{
protected:
    static QString outFolder()
    {
        const QString folder = QStringLiteral(QUORVEL_SCREENSHOTS);
        QDir().mkpath(folder);
        return folder;
    }
    static void save(QWidget& widget, const QString& name)
    {
        const QPixmap shot = widget.grab();
        ASSERT_FALSE(shot.isNull());
        EXPECT_GT(shot.width(), 300);
        ASSERT_TRUE(shot.save(outFolder() + u'/' + name + QStringLiteral(".png")));
    }
};

TEST_F(ScreenshotTest, RecordingInformationPages)
{
    ConfigModel model(ConfigVariant::Recorder, Deployment{}, folder());
    model.start();
    const QString conf = model.paths().configFolder();
    QDir().mkpath(conf);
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
    for (const QString& language : {QStringLiteral("English"), QStringLiteral("中文")}) {
        RecordInfoEditor editor(model, info, prompts, {16000, 44100, 48000});
        CRecordConfDlg dlg(editor, language);
        dlg.show();
        const QString tag = language == u"English" ? QStringLiteral("en") : QStringLiteral("zh");
        const char* pages[] = {"speaker", "conditions", "other"};
        for (int page = 0; page < 3; ++page) {
            dlg.pages()->setCurrentIndex(page);
            save(dlg, QStringLiteral("recinfo-%1-%2").arg(QLatin1String(pages[page]), tag));
        }
    }
}

TEST_F(ScreenshotTest, MainAndSpeakerWindows)
{
    for (const QString& language : {QStringLiteral("English"), QStringLiteral("中文")}) {
        ConfigModel model(ConfigVariant::Recorder, Deployment{}, folder());
        model.start();
        model.config().NCH = "3";
        QFile prompt(file("prmt0001A.txt"));
        ASSERT_TRUE(prompt.open(QIODevice::WriteOnly));
        prompt.write("A01;x;y;请朗读：;今天天气很好。\nA02;x;y;Please read:;Turn on the radio.\n");
        prompt.close();
        PromptScript script;
        RecordingInfo info{"0001", "0001A", "", "", "", "", {}, "", file("prmt0001A.txt")};
        OnlineIdentity identity;
        RecordingPrompts prompts;
        FakeDriver driver;
        FakeCapture capture;
        FakeChecks checks;
        CQuorvelDlg dlg({model, script, info, identity, prompts, driver, capture, checks, language,
                         "0.1.0(0)"});
        ASSERT_TRUE(dlg.initialise());
        const QString tag = language == u"English" ? QStringLiteral("en") : QStringLiteral("zh");
        dlg.show();
        save(dlg, "main-full-" + tag);
        dlg.controller().record();
        save(dlg, "main-recording-" + tag);
        dlg.controller().record();
        dlg.applyViewMode(1);
        save(dlg, "main-simplified-" + tag);
        dlg.speakerWindow().resize(600, 400);
        dlg.speakerWindow().setCue(true);
        save(dlg.speakerWindow(), "speaker-" + tag);
    }
}

TEST_F(ScreenshotTest, SettingsPages)
{
    QDir().mkpath(folder() + "/testSetting");
    ConfigModel model(ConfigVariant::Recorder, Deployment{}, folder());
    model.start();
    model.config().sampleRate = 48000;
    model.config().ASIODriverName = "Quorvel Virtual Driver";
    FakeDriver driver;
    RecordingPrompts prompts;
    SettingsForm form(model, driver, prompts);
    for (const QString& language : {QStringLiteral("English"), QStringLiteral("中文")}) {
        const QString tag = language == u"English" ? QStringLiteral("en") : QStringLiteral("zh");
        CSettingDlg dlg(form, language);
        dlg.show();
        for (int page = 0; page < dlg.pages()->count(); ++page) {
            dlg.pages()->setCurrentIndex(page);
            save(dlg, QStringLiteral("settings-%1-%2").arg(page + 1).arg(tag));
        }
    }
}
