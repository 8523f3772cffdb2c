/*
 * Runs the command-line program's config dump against temporary program folders and checks its
 * name=value lines. It covers the defaults for an empty folder, the values read from setting files
 * written by the test, and how the recorder view differs from the --tool view. Each dump is a
 * separate process. Result holds that process's exit code and stdout lines, and value() looks up
 * one name in them.
 */
#include "ConfigStore.h"
#include "LineFile.h"
#include "ProgramRun.h"
#include "TestHome.h"
#include "ValueCipher.h"

#include <QDir>

class ConfigDumpTest : public TempFolderTest
{
protected:
    struct Result
    {
        int exitCode = -1;
        QStringList lines;
    };
    // Each call starts a fresh process on the built QUORVEL_CLI path with "config dump" before the
    // given arguments, so nothing carries over between calls.
    Result dump(const QStringList& extra)
    {
        const ProgramRun run =
            ProgramRun::of(QStringLiteral(QUORVEL_CLI), QStringList{"config", "dump"} + extra);
        return {run.exitCode, run.outLines()};
    }
    static QString value(const QStringList& lines, const QString& name)
    {
        for (const QString& l : lines) {
            // Matches the first line that starts with the name and '='. Names may contain spaces,
            // as "monitor login" does.
            if (l.startsWith(name + '='))
                return l.mid(name.size() + 1);
        }
        // A sentinel distinct from an empty value, so ASIODriverName= under --tool reads as ""
        // while an absent crossCheck reads as "<missing>".
        return "<missing>";
    }
};

TEST_F(ConfigDumpTest, EmptyHomeShowsDefaultsInFileOrderAndWritesNothing)
{
    const Result rec = dump({"--home", folder()});
    ASSERT_EQ(rec.exitCode, 0);
    const auto& conf = ConfigStore::confFields();
    // Strictly more lines than confFields, because the profile and micInfo lines follow the conf
    // fields.
    ASSERT_GT(rec.lines.size(), qsizetype(conf.size()));
    // The leading lines follow confFields order one to one, and the streamed index shows which
    // position broke that order.
    for (std::size_t i = 0; i < conf.size(); ++i)
        EXPECT_TRUE(rec.lines[qsizetype(i)].startsWith(conf[i].name + '=')) << i;
    EXPECT_EQ(rec.lines[53], "lockPassword=");
    EXPECT_EQ(value(rec.lines, "ASIODriverName"), "Focusrite USB ASIO");
    EXPECT_EQ(value(rec.lines, "splib_winSize"), "0.020000");
    EXPECT_EQ(value(rec.lines, "monitor login"), "0");
    EXPECT_EQ(value(rec.lines, "exclusion check"), "True");
    EXPECT_EQ(value(rec.lines, "DBN"), "SpeechDat_Car_ZH");
    EXPECT_EQ(value(rec.lines, "crossCheck"), "0");
    EXPECT_TRUE(rec.lines.contains("profile=[Default]\t0\t0\t0\t0.020000\t1\t0.000000\t5.000000\t"
                                   "0\t0.000000\t0\t0.000000\t0\t0"));
    EXPECT_EQ(rec.lines.last(), "micInfo4=-60.000000\t0.000000\t5.640000");
    // The dump only reads, so an empty home stays empty and no default files are created.
    EXPECT_TRUE(QDir(folder()).isEmpty());

    // --tool switches to the tool's view, which has its own defaults and leaves out the
    // recorder-only crossCheck line.
    const Result tool = dump({"--tool", "--home", folder()});
    ASSERT_EQ(tool.exitCode, 0);
    EXPECT_EQ(value(tool.lines, "ASIODriverName"), "");
    EXPECT_EQ(value(tool.lines, "ftpUser"), "anonymous");
    // The tool keeps the recorder's monitor-login and manual-pause lines, so it shows them too.
    EXPECT_EQ(value(tool.lines, "monitor login"), "0");
    EXPECT_EQ(value(tool.lines, "manual pause"), "0");
    EXPECT_EQ(value(tool.lines, "crossCheck"), "<missing>");
}

TEST_F(ConfigDumpTest, FilledHomeShowsItsValues)
{
    const QString conf = folder() + "/setting";
    QDir().mkpath(conf);
    // appConf.conf holds the path of the current setting folder, so every file written below is
    // read from conf.
    ASSERT_TRUE(LineFile::write(folder() + "/appConf.conf", {conf}));
    // The fifth ftp.txt line is stored enciphered, and the tool dump below shows it deciphered as
    // ftpPass.
    ASSERT_TRUE(LineFile::write(conf + "/ftp.txt",
                                {"1", "h", "21", "u", ValueCipher::encipher("s3cret"), "/", "1"}));
    // The names after the first prolist.txt line come back joined by ';' as the exclusion list.
    ASSERT_TRUE(LineFile::write(conf + "/prolist.txt", {"True", "P1", "P2"}));
    ASSERT_TRUE(LineFile::write(conf + "/session_dist.txt", {"S1;0001;SC;b;a;h;f;c;e;d;g;B"}));
    ASSERT_TRUE(LineFile::write(conf + "/snr.txt", {"A01;1;2"}));
    ASSERT_TRUE(LineFile::write(conf + "/crossCheck.txt", {"1"}));
    EXPECT_EQ(value(dump({"--home", folder()}).lines, "crossCheck"), "1");

    const Result tool = dump({"--tool", "--home", folder()});
    EXPECT_EQ(value(tool.lines, "ftpPass"), "s3cret");
    EXPECT_EQ(value(tool.lines, "session"), "S1;0001;SC;b;a;h;f;c;e;d;g;B");
    // The numbers read from snr.txt are printed with six decimals, so 1 becomes 1.000000, and the
    // fields after them are filled in by the program.
    EXPECT_EQ(value(tool.lines, "snr"), "A01;1.000000;2.000000;" + QStringList(6, "").join("") +
                                            "-99999996802856924650656260769173209088.000000;"
                                            "99999996802856924650656260769173209088.000000;"
                                            "-99999996802856924650656260769173209088.000000;"
                                            "99999996802856924650656260769173209088.000000;"
                                            "-99999996802856924650656260769173209088.000000;"
                                            "99999996802856924650656260769173209088.000000");
    const Result rec = dump({"--home", folder()});
    EXPECT_EQ(value(rec.lines, "exclusion list"), "P1;P2");
    // An unknown option is a usage error and exits with 2.
    EXPECT_EQ(dump({"--bogus"}).exitCode, 2);
}
