/*
 * Checks the task list file on its own: its name derived from an FTP profile, the lines it writes,
 * and how reading drops lines that do not parse, that name a task outside its folder, or that
 * repeat a task already read.
 */
#include "FtpSettings.h"
#include "LineFile.h"
#include "TaskListFile.h"
#include "TestHome.h"

#include <QDir>
#include <QFile>

class TaskListFileTest : public TempFolderTest
{
};

TEST_F(TaskListFileTest, NameOfTheProfile)
{
    struct Case
    {
        const char* user;
        const char* host;
        int port;
        const char* remoteDir;
        const char* name; // empty: no list
    };
    // The name is user@host#port followed by the remote folder with every slash or backslash
    // turned into $: \a\b on port 2121 gives u@h#2121$a$b, and /ZOV/project/42/audios/ keeps its
    // leading and trailing separators as $.
    const Case cases[] = {
        {"ftpuser", "ftp.example.com", 21, "/ZOV/project/42/audios/",
         "ftpuser@ftp.example.com#21$ZOV$project$42$audios$"},
        {"u", "h", 2121, "\\a\\b", "u@h#2121$a$b"},
        {"u", "", 21, "/", ""},        // no host: nothing is kept
        {"../../x", "h", 21, "/", ""}, // never a path out of the cache folder
        {"u\x01", "h", 21, "/", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.user);
        FtpSettings s;
        s.user = c.user;
        s.host = c.host;
        s.port = c.port;
        s.remoteDir = c.remoteDir;
        // An empty name means path() must return an empty string instead of a path inside the
        // cache folder.
        const QString expected = *c.name ? "/cache/" + QString::fromUtf8(c.name) : QString();
        EXPECT_EQ(TaskListFile::path("/cache/", s), expected);
    }
}

TEST_F(TaskListFileTest, WrittenAsUtf16LinesAndReadBack)
{
    const QString path = file("list");
    ASSERT_TRUE(
        TaskListFile::write(path, {{"/r/SES1", "ZH-SES1", 3}, {"/r/会话", "ZH-SES2", 1000}}));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // One tab-separated line per task, local path then task name then state, encoded the way
    // LineFile encodes lines.
    EXPECT_EQ(f.readAll(), LineFile::encode({"/r/SES1\tZH-SES1\t3", "/r/会话\tZH-SES2\t1000"}));
    EXPECT_EQ(QDir(folder()).entryList(QDir::Files), QStringList{"list"}); // no temporary left

    const auto entries = TaskListFile::read(path);
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].state, 0); // unfinished: starts over
    EXPECT_EQ(entries[1].localPath, "/r/会话");
    EXPECT_EQ(entries[1].state, 1000);
}

TEST_F(TaskListFileTest, LinesThatDoNotParseAreSkipped)
{
    const QString path = file("list");
    ASSERT_TRUE(LineFile::write(path, {
                                          "/r/SES1\tZH-SES1\t1002",
                                          "/r/SES2\tZH-SES2",           // a field short
                                          "/r/SES3\tZH-SES3\tdone",     // no state number
                                          "/r/SES4\tZH-SES4\t1\textra", // a field too many
                                          "\tZH-SES5\t0",               // no local path
                                          "/r/SES6\t../x\t0",           // name leaves its folder
                                          "",
                                          "/r/SES1\tZH-SES1\t4", // the same task again
                                          "/r/SES1\tZH-SES1b\t1001",
                                      }));
    const auto entries = TaskListFile::read(path);
    // Only two of the nine lines survive: the first SES1 line and the one naming ZH-SES1b; the
    // repeat of /r/SES1 with ZH-SES1 is dropped and the first state 1002 kept, not 4.
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].taskName, "ZH-SES1");
    EXPECT_EQ(entries[0].state, 1002);
    EXPECT_EQ(entries[1].taskName, "ZH-SES1b");
    EXPECT_EQ(entries[1].state, 1001);
    // A file that does not exist reads as no tasks rather than as an error.
    EXPECT_TRUE(TaskListFile::read(file("missing")).empty());
}
