/*
 * Checks CFTPListParser::parse on Unix "ls -l" lines and DOS-style lines, table-driven; lines that
 * are not entries must yield no result.
 */
#include "FTPListParser.h"

#include <gtest/gtest.h>

using nsFTP::CFTPListParser;

TEST(FTPListParserTest, UnixAndDosLines)
{
    struct Case
    {
        const char* line;
        const char* name; // nullptr: no entry
        qint64 size;
        bool directory;
    };
    // The cases cover a Unix line with no group column, a symlink whose name stops before " -> ",
    // a DOS <DIR> entry with size -1, two-digit and four-digit DOS years, and names containing
    // spaces.
    const Case cases[] = {
        {"-rw-r--r--    1 ftp      ftp        123456 Jan 31 09:15 ZH-SES0123.zip", "ZH-SES0123.zip",
         123456, false},
        {"drwxr-xr-x 2 owner group 4096 Feb  3  2023 bkUp", "bkUp", 4096, true},
        {"-rw-r--r-- 1 owner 77 Mar 10 10:00 name with spaces.zip", "name with spaces.zip", 77,
         false},
        {"lrwxrwxrwx 1 o g 7 Jan 01 12:00 link -> target", "link", 7, false},
        {"01-31-24  09:15PM       <DIR>          audios", "audios", -1, true},
        {"01-31-2024  09:15AM             1234 a.zip", "a.zip", 1234, false},
        {"total 12", nullptr, 0, false},
        {"", nullptr, 0, false},
        {"garbage line", nullptr, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const auto status = CFTPListParser::parse(QString::fromUtf8(c.line));
        if (!c.name) {
            // A "total" line, an empty line and arbitrary text must all yield an empty result
            // rather than an entry.
            EXPECT_FALSE(status);
            continue;
        }
        ASSERT_TRUE(status);
        EXPECT_EQ(status->name, QString::fromUtf8(c.name));
        EXPECT_EQ(status->size, c.size);
        EXPECT_EQ(status->isDirectory, c.directory);
    }
}
