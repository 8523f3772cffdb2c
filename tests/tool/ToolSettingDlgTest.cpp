/*
 * Tests the "Setting..." dialog and the file-type association it applies, with the data and config
 * folders placed inside the test folder. PATH is swapped in SetUp and restored in TearDown, so
 * each test runs with a PATH that names only a folder under the test folder. run arms a zero-delay
 * timer before calling CSettingDlg::runSetting. The timer fires inside the modal loop, finds the
 * open dialog, passes it to the test's callback and sets a flag, and run then checks that the
 * callback really ran. The result of runSetting is returned so the tests can see success or
 * failure even when nothing is shown.
 */
#include "FileTypeAssociation.h"
#include "TestHome.h"
#include "ToolSettingDlg.h"

#include <QApplication>
#include <QCheckBox>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimer>
#include <QtTest/QTest>

#include <functional>

class ToolSettingDlgTest : public TempFolderTest
{
protected:
    void SetUp() override
    {
        m_path = qgetenv("PATH");
        qputenv("PATH", file("no-tools").toUtf8()); // the cache tools are tested elsewhere
    }
    void TearDown() override { qputenv("PATH", m_path); }

    FileTypeAssociation association()
    {
        // The data and config folders under the test folder stand in for the user's folders. The
        // last argument is the resource folder that registration draws on.
        return FileTypeAssociation({file("data"), file("config")}, "/usr/bin/QuorvelConfig",
                                   QStringLiteral(QUORVEL_RES_DIR));
    }
    // Runs the "Setting..." command; answer gets the dialog as it opens.
    bool run(FileTypeAssociation& a, const std::function<void(CSettingDlg&)>& answer)
    {
        bool answered = false;
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<CSettingDlg*>(QApplication::activeModalWidget());
            // A failed ASSERT here only returns from the lambda. answered then stays false, and
            // the check after runSetting fails.
            ASSERT_NE(dialog, nullptr);
            answered = true;
            answer(*dialog);
        });
        const bool ok = CSettingDlg::runSetting(a);
        EXPECT_TRUE(answered);
        return ok;
    }
    static void click(CSettingDlg& dialog, const char* name)
    {
        // Buttons are found by object name, such as "ok" and "cancel".
        QTest::mouseClick(dialog.findChild<QPushButton*>(name), Qt::LeftButton);
    }

private:
    QByteArray m_path;
};

TEST_F(ToolSettingDlgTest, ShowsTheDesignedTextsAndTheBuildVersion)
{
    CSettingDlg dialog;
    // setData takes the version text and the association flag, and data() returns the flag that
    // was set.
    dialog.setData({CSettingDlg::versionText(), true});
    EXPECT_EQ(dialog.windowTitle(), "QuorvelConfig Setting");
    EXPECT_EQ(dialog.findChild<QLabel*>("versionLabel")->text(),
              QString::fromUtf8("Supported Quorvel Version\xEF\xBC\x9A"));
    EXPECT_EQ(dialog.findChild<QCheckBox*>("associated")->text(),
              "Associated with .qvconf fileformat");
    EXPECT_EQ(dialog.findChild<QPushButton*>("ok")->text(), QString::fromUtf8("确定"));
    EXPECT_EQ(dialog.findChild<QPushButton*>("cancel")->text(), QString::fromUtf8("取消"));
    const QString version = dialog.findChild<QLineEdit*>("version")->text();
    EXPECT_TRUE(dialog.findChild<QLineEdit*>("version")->isReadOnly());
    EXPECT_EQ(version, QStringLiteral(QUORVEL_PROJECT_VERSION "(" QUORVEL_PROJECT_BUILD ")"));
    // The version must be three dotted numbers followed by the build number in parentheses, such
    // as 1.2.3(45).
    EXPECT_TRUE(QRegularExpression(R"(^\d+\.\d+\.\d+\(\d+\)$)").match(version).hasMatch());
    EXPECT_TRUE(dialog.data().associated);
}

// Check and OK registers; the next opening shows the box checked; clear and OK removes it;
// Cancel changes nothing.
TEST_F(ToolSettingDlgTest, OkAppliesTheCheckBoxAndCancelChangesNothing)
{
    FileTypeAssociation a = association();
    // Ticking the box and then cancelling registers nothing, so the data folder is never created.
    EXPECT_TRUE(run(a, [](CSettingDlg& d) {
        EXPECT_FALSE(d.data().associated);
        d.findChild<QCheckBox*>("associated")->click();
        click(d, "cancel");
    }));
    EXPECT_FALSE(QDir(file("data")).exists());

    EXPECT_TRUE(run(a, [](CSettingDlg& d) {
        d.findChild<QCheckBox*>("associated")->click();
        click(d, "ok");
    }));
    EXPECT_TRUE(a.isAssociated());

    // The reopened dialog starts ticked because the association now exists. Clearing it and
    // pressing OK removes the desktop file.
    EXPECT_TRUE(run(a, [](CSettingDlg& d) {
        EXPECT_TRUE(d.data().associated);
        d.findChild<QCheckBox*>("associated")->click();
        click(d, "ok");
    }));
    EXPECT_FALSE(a.isAssociated());
    EXPECT_FALSE(QFile::exists(file("data/applications/QuorvelConfig.desktop")));
}

// As designed the dialog shows nothing when registering fails; the caller still learns of it.
TEST_F(ToolSettingDlgTest, FailedRegistrationIsReturnedNotShown)
{
    // The resource folder does not exist, so registering fails. runSetting returns false,
    // errorString explains why, and no modal message box is left open.
    FileTypeAssociation a({file("data"), file("config")}, "/usr/bin/QuorvelConfig",
                          file("no-such-res"));
    EXPECT_FALSE(run(a, [](CSettingDlg& d) {
        d.findChild<QCheckBox*>("associated")->click();
        click(d, "ok");
    }));
    EXPECT_FALSE(a.errorString().isEmpty());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

// The programs' window icons are the SVG pictures of the resource folder.
TEST_F(ToolSettingDlgTest, WindowIconsRender)
{
    for (const char* name : {"Quorvel.svg", "QuorvelConfig.svg", "QuorvelConfigPackage.svg"}) {
        SCOPED_TRACE(name);
        // A non-null 32-pixel pixmap shows that the SVG file was found and rendered.
        EXPECT_FALSE(QIcon(QStringLiteral(QUORVEL_RES_DIR "/") + name).pixmap(32).isNull());
    }
}
