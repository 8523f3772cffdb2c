/*
 * Renders the leading-reader download dialog without a server. The test puts it in its downloading
 * state by emitting the download's status and progress signals directly, then saves a picture of
 * it and checks with CaptionFit that no caption is cut off. Each run scales the application font
 * by its percentage parameter and restores it afterwards.
 */
#include "CaptionFit.h"
#include "PRONOUNCEDLG.h"
#include "RecordingPrompts.h"

#include <QApplication>
#include <QDir>
#include <QPixmap>

#include <gtest/gtest.h>

#include <tuple>

// The leading-reader download dialog in both languages, at the default font and at one and a
// half times its size, saved into the build's screenshots folder; no caption may be clipped.
class PronounceDlgScreenshotTest : public ::testing::TestWithParam<std::tuple<const char*, int>>
{
protected:
    void SetUp() override
    {
        // The application font is process-wide, so it is saved here and restored in TearDown to
        // keep the scaled size from leaking into other tests.
        m_font = QApplication::font();
        QFont font = m_font;
        // The second parameter is a percentage, so 150 makes the point size 1.5 times the default.
        font.setPointSizeF(m_font.pointSizeF() * std::get<1>(GetParam()) / 100.0);
        QApplication::setFont(font);
    }
    void TearDown() override { QApplication::setFont(m_font); }

private:
    QFont m_font;
};

TEST_P(PronounceDlgScreenshotTest, DialogWhileDownloading)
{
    const QString language = QString::fromUtf8(std::get<0>(GetParam()));
    PronounceDownload::Request request;
    request.projectNo = "P001";
    request.localFolder = "/home/operator/Quorvel/pronouce";
    request.serverText = "ftp.example.com/projects/P001/";
    RecordingPrompts prompts;
    CPRONOUNCEDLG dlg(request, prompts, language);
    emit dlg.download().statusChanged(PronounceDownload::startText("P001"));
    emit dlg.download().progressChanged(40);
    dlg.show();
    // Processing events lets the shown dialog lay itself out before it is grabbed.
    QCoreApplication::processEvents();

    const QPixmap shot = dlg.grab();
    ASSERT_FALSE(shot.isNull());
    const QString folder = QStringLiteral(QUORVEL_SCREENSHOTS);
    QDir().mkpath(folder);
    // For example, 中文 at 150 gives the tag "zh-large" and the file pronounce-zh-large.png.
    const QString tag = (language == u"English" ? QStringLiteral("en") : QStringLiteral("zh")) +
                        (std::get<1>(GetParam()) == 100 ? QString() : QStringLiteral("-large"));
    EXPECT_TRUE(shot.save(folder + "/pronounce-" + tag + ".png"));
    const QStringList clipped = CaptionFit::clipped(&dlg);
    EXPECT_TRUE(clipped.isEmpty()) << clipped.join(u'\n').toStdString();
}

// Combine yields four runs: each language at 100 and at 150.
INSTANTIATE_TEST_SUITE_P(LanguagesAndFontSizes, PronounceDlgScreenshotTest,
                         ::testing::Combine(::testing::Values("English", "中文"),
                                            ::testing::Values(100, 150)));
