/*
 * Each of the four language and font-size pairs writes a small setting, starts a Tool model and
 * loads its lists. It then builds the three pages as tabs on that model and photographs each tab,
 * then the list editor. SetUp scales the application font before any widget exists, and TearDown
 * puts the saved font back, so later tests see the original size. Each picture is named by page
 * plus tag(), and each is checked for clipped captions by CaptionFit.
 */
#include "CaptionFit.h"
#include "ListEdits.h"
#include "RecordingPrompts.h"
#include "ScriptedEditor.h"
#include "SmallSetting.h"
#include "StringArrayEditDlg.h"
#include "TestHome.h"
#include "TpInformation.h"
#include "TpInput.h"
#include "TpMiscellaneous.h"
#include "ValueListSet.h"

#include <QApplication>
#include <QDir>
#include <QPixmap>
#include <QTabWidget>

#include <tuple>

// Renders the configuration tool's Information, Miscellaneous and Input pages and the list
// editor in both languages, at the default font and at one and a half times its size, into
// QUORVEL_SCREENSHOTS, and checks on each picture that no caption is clipped. The captions are
// English in both; the Chinese setting shows Chinese values.
class ToolScreenshotTest : public TempFolderTest,
                           public ::testing::WithParamInterface<std::tuple<const char*, int>>
{
protected:
    // For example, percent() 150 turns a 10-point font into 15 points. 100 leaves it unchanged.
    void SetUp() override
    {
        m_font = QApplication::font();
        QFont font = m_font;
        font.setPointSizeF(m_font.pointSizeF() * percent() / 100.0);
        QApplication::setFont(font);
    }
    void TearDown() override { QApplication::setFont(m_font); }

    // Only the literal "English" parameter is English. Every other value selects the Chinese
    // setting.
    static bool english() { return QString::fromUtf8(std::get<0>(GetParam())) == u"English"; }
    static int percent() { return std::get<1>(GetParam()); }
    // English at 150 gives "en-large"; the other language at 100 gives "zh".
    static QString tag()
    {
        const QString code = english() ? QStringLiteral("en") : QStringLiteral("zh");
        return percent() == 100 ? code : code + QStringLiteral("-large");
    }
    static void shoot(QWidget& window, const QString& name)
    {
        SCOPED_TRACE(name.toStdString());
        // At its own size: a window shown without one is kept within two thirds of the screen.
        window.resize(window.sizeHint());
        // processEvents lets layout and painting finish before grab reads the window.
        window.show();
        QCoreApplication::processEvents();
        const QPixmap shot = window.grab();
        ASSERT_FALSE(shot.isNull());
        const QString folder = QStringLiteral(QUORVEL_SCREENSHOTS);
        QDir().mkpath(folder);
        ASSERT_TRUE(shot.save(folder + QStringLiteral("/tool-") + name + u'-' + tag() +
                              QStringLiteral(".png")));
        // Any caption names returned are joined one per line into the failure message.
        const QStringList clipped = CaptionFit::clipped(&window);
        EXPECT_TRUE(clipped.isEmpty()) << clipped.join(u'\n').toStdString();
    }

private:
    QFont m_font;
};

TEST_P(ToolScreenshotTest, PagesAndListEditor)
{
    SmallSetting::writeHome(folder(), "car");
    ConfigModel model(ConfigVariant::Tool, SmallSetting::deployment(), folder());
    model.start();
    CValueListSet lists = CValueListSet::load(model.paths().configFolder());
    // Only the English run overrides the setting's values, so its pictures show Latin text. ACC is
    // cleared.
    if (english()) {
        RecordConfig& c = model.config();
        c.carName = "Van";
        c.recordPlace = "Beijing";
        c.REP = "Beijing";
        c.PersonCode = "P01";
        c.lanCode = "EN";
        c.REG = "North";
        c.ACC.clear();
    }
    RecordingPrompts prompts;
    ScriptedEditor editor;
    ListEdits edits(prompts, editor);

    QTabWidget tabs;
    // Without scroll buttons, the tab bar must lay out every tab, so clipped tab captions would be
    // caught.
    tabs.setUsesScrollButtons(false);
    tabs.addTab(new CTpInformation(model, edits), QStringLiteral("Information"));
    tabs.addTab(new CTpMiscellaneous(model, prompts), QStringLiteral("Miscellaneous"));
    tabs.addTab(new CTpInput(model, prompts), QStringLiteral("Input"));
    for (int i = 0; i < tabs.count(); ++i) {
        // The cast holds because each of the three tabs added above is a ToolPage.
        auto* page = static_cast<ToolPage*>(tabs.widget(i));
        page->setValueListSet(&lists);
        page->refresh();
    }
    const char* names[] = {"information", "miscellaneous", "input"};
    for (int i = 0; i < tabs.count(); ++i) {
        tabs.setCurrentIndex(i);
        shoot(tabs, QString::fromLatin1(names[i]));
    }

    CStringArrayEditDlg dlg;
    // Row 1 is selected. English shows the EN region list plus two more entries, and the other
    // language shows the CAR list followed by the ZH region list.
    dlg.setData(english() ? lists.regLists().at("EN") + QStringList{"South", "East"}
                          : lists.list("CAR") + lists.regLists().at("ZH"),
                1);
    shoot(dlg, QStringLiteral("list-editor"));
}

INSTANTIATE_TEST_SUITE_P(LanguagesAndFontSizes, ToolScreenshotTest,
                         ::testing::Combine(::testing::Values("English", "中文"),
                                            ::testing::Values(100, 150)),
                         [](const auto& info) {
                             // Test names must be plain identifiers, so the first byte picks
                             // "English" or "Chinese", giving names such as English150 and
                             // Chinese100.
                             return std::string(std::get<0>(info.param)[0] == 'E' ? "English"
                                                                                  : "Chinese") +
                                    std::to_string(std::get<1>(info.param));
                         });
