/*
 * Checks how AppPaths finds the configuration folder under a home folder. An appConf.conf pointer
 * file names the folder; without one, the folder is testSetting in the home. Resolving also makes
 * _Cache/_logs and _Cache/_ftp. resolved() builds a fresh AppPaths on each call, so every check
 * reads the files anew, and writeRaw puts exact bytes in the pointer file. The tests also cover
 * setConfigFolder, which rewrites the pointer file, and seedFolder, which copies a seed tree only
 * into a missing folder.
 */
#include "AppPaths.h"
#include "LineFile.h"
#include "TestFifo.h"
#include "TestHome.h"

#include <QDir>
#include <QFile>

class AppPathsTest : public TempFolderTest
{
protected:
    AppPaths resolved()
    {
        AppPaths paths;
        paths.resolve(folder());
        return paths;
    }
    void writeRaw(const QByteArray& bytes)
    {
        QFile f(file("appConf.conf"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The bytes are written as given, with no mark or line encoding, so both pointer-file
        // forms can be tested.
        f.write(bytes);
    }
};

TEST_F(AppPathsTest, WithoutPointerFileBothProgramsUseTheRecordersSetting)
{
    EXPECT_EQ(resolved().configFolder(), folder() + "/testSetting");
    // Resolving twice is no error; the cache folders exist.
    EXPECT_TRUE(QDir(folder() + "/_Cache/_logs").exists());
    EXPECT_TRUE(QDir(folder() + "/_Cache/_ftp").exists());
    EXPECT_EQ(resolved().logCacheFolder(), folder() + "/_Cache/_logs/");
}

TEST_F(AppPathsTest, PointerFileIsReadWithOrWithoutMarkFirstLineOnly)
{
    const QString target = QStringLiteral("/data/设置 A");
    // Only the first line counts. It is read once through LineFile's encoding and once as plain
    // UTF-8 with LF endings.
    writeRaw(LineFile::encode({target, "ignored"}));
    EXPECT_EQ(resolved().configFolder(), target);
    writeRaw(target.toUtf8() + "\nignored\n");
    EXPECT_EQ(resolved().configFolder(), target);
    // The spaces are kept but the CRLF ending is stripped, giving " padded ".
    writeRaw(" padded \r\n");
    EXPECT_EQ(resolved().configFolder(), " padded ");
}

TEST_F(AppPathsTest, PointerFileThatIsNoRegularFileIsMissing)
{
    // A FIFO at appConf.conf counts as no pointer file, so the testSetting fallback applies.
    const TestFifo fifo(file("appConf.conf"));
    ASSERT_TRUE(fifo.made());
    EXPECT_EQ(resolved().configFolder(), folder() + "/testSetting");
}

TEST_F(AppPathsTest, SettingAShorterFolderLeavesNoTailOfTheLongerOne)
{
    AppPaths paths = resolved();
    ASSERT_TRUE(paths.setConfigFolder("/a/very/long/configuration/folder"));
    ASSERT_TRUE(paths.setConfigFolder("/b"));
    QFile f(file("appConf.conf"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The file holds exactly the encoded "/b", so a shorter write must replace the whole file and
    // leave nothing after it.
    EXPECT_EQ(f.readAll(), LineFile::encode({"/b"}));
    EXPECT_EQ(resolved().configFolder(), "/b");
}

TEST_F(AppPathsTest, FolderThatCannotBeRecordedIsNotTaken)
{
    AppPaths paths = resolved();
    ASSERT_TRUE(QDir().mkpath(file("appConf.conf"))); // a folder where the file should go
    // When the pointer file cannot be written, the folder held in memory stays at the old value.
    EXPECT_FALSE(paths.setConfigFolder("/elsewhere"));
    EXPECT_EQ(paths.configFolder(), folder() + "/testSetting");
}

// An installed program's per-user folder starts as a copy of the installed demo setting, once.
TEST_F(AppPathsTest, SeedFolderCopiesOnlyWhenTheFolderIsMissing)
{
    ASSERT_TRUE(QDir().mkpath(file("seed/testSetting/deep")));
    QFile conf(file("seed/testSetting/deep/conf.txt"));
    ASSERT_TRUE(conf.open(QIODevice::WriteOnly));
    conf.write("demo");
    conf.close();
    QString error;
    const QString target = file("user/share/quorvel");
    ASSERT_TRUE(AppPaths::seedFolder(file("seed"), target, error)) << error.toStdString();
    QFile copied(target + "/testSetting/deep/conf.txt");
    ASSERT_TRUE(copied.open(QIODevice::ReadOnly));
    EXPECT_EQ(copied.readAll(), "demo");
    // No staging folder is left beside it.
    EXPECT_EQ(
        QDir(file("user/share")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
        QStringList{"quorvel"});

    ASSERT_TRUE(QFile::remove(target + "/testSetting/deep/conf.txt"));
    // The target exists now, so a second seed copies nothing and still reports success, and the
    // removed file stays gone.
    EXPECT_TRUE(AppPaths::seedFolder(file("seed"), target, error));
    EXPECT_FALSE(QFile::exists(target + "/testSetting/deep/conf.txt"));

    // A missing seed fails, names the seed in the error and leaves no target behind.
    EXPECT_FALSE(AppPaths::seedFolder(file("no-seed"), file("other"), error));
    EXPECT_TRUE(error.contains("no-seed")) << error.toStdString();
    EXPECT_FALSE(QFileInfo::exists(file("other")));
}
