#include "ClientDlg.h"
#include "ConfigModel.h"
#include "FakeDriver.h"
#include "OnlineIdentity.h"
#include "PromptScript.h"
#include "QuorvelDlg.h"
#include "RecordingInfo.h"
#include "RecordingPrompts.h"
#include "TakeFakes.h"
#include "TestHome.h"

#include <QDir>
#include <QPixmap>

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
