/*
 * Tests LineFile, the text format of the setting files. On write it produces UTF-16LE with a
 * byte-order mark and CRLF after every line. On read, a mark selects UTF-16LE or UTF-8, no mark
 * means UTF-8, and lines split on LF, with a CR removed only where an LF follows it. The file also
 * covers reading regular files only, ListTokenizer's splitting with empty fields dropped, and
 * RegularFile's bounded read. Disk tests use the TempFolderTest temporary folder.
 */
#include "LineFile.h"
#include "ListTokenizer.h"
#include "RegularFile.h"
#include "TestFifo.h"
#include "TestHome.h"

#include <QDir>
#include <QFile>

namespace {

// Encodes the text alone, without mark or line ends, to build expected byte strings.
QByteArray utf16(const char16_t* text)
{
    return LineFile::encodeText(QString::fromUtf16(text));
}

} // namespace

TEST(LineFile, EncodesUtf16LeWithMarkAndCrLfAfterEveryLine)
{
    // An empty final string still gets its own CRLF, so two lines give two line ends.
    const QByteArray expected = QByteArray("\xFF\xFE", 2) + utf16(u"a\u4E2D") +
                                QByteArray("\r\0\n\0", 4) + QByteArray("\r\0\n\0", 4);
    EXPECT_EQ(LineFile::encode({QString::fromUtf16(u"a\u4E2D"), QString()}), expected);
    // No lines at all still produce the two-byte mark.
    EXPECT_EQ(LineFile::encode({}), QByteArray("\xFF\xFE", 2));
}

TEST(LineFile, DecodesByMarkAndTextModeLineEnds)
{
    struct Case
    {
        const char* what;
        QByteArray bytes;
        QStringList lines;
    };
    const QByteArray bom16("\xFF\xFE", 2);
    // A trailing line end adds no empty last line, and in UTF-16 an odd trailing byte is dropped.
    // FE FF is not taken as a mark, so those bytes decode as UTF-8.
    const Case cases[] = {
        {"utf16 crlf", bom16 + utf16(u"x\r\ny\r\n"), {"x", "y"}},
        {"utf16 no final line end", bom16 + utf16(u"x\r\ny"), {"x", "y"}},
        {"utf16 odd byte dropped", bom16 + utf16(u"ab") + QByteArray("c", 1), {"ab"}},
        {"utf8 mark", QByteArray("\xEF\xBB\xBF\xE4\xB8\xAD\n", 7), {QString::fromUtf16(u"\u4E2D")}},
        {"no mark is utf8", QByteArray("\xE4\xB8\xAD\r\nb"), {QString::fromUtf16(u"\u4E2D"), "b"}},
        {"empty lines kept", QByteArray("\n\nx\n"), {"", "", "x"}},
        {"lone cr stays", QByteArray("a\rb\n"), {"a\rb"}},
        {"crlf within final line only", QByteArray("a\r"), {"a\r"}},
        {"empty file", QByteArray(), {}},
        {"big-endian mark is not honoured",
         QByteArray("\xFE\xFF\0a", 4),
         {QString::fromUtf8("\xFE\xFF\0a", 4)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(LineFile::decode(c.bytes), c.lines);
    }
}

TEST(LineFile, SurvivesJunk)
{
    QByteArray junk;
    // 7919 is odd, so the pattern runs through all 256 byte values in a scrambled order. Decode
    // need only survive it.
    for (int i = 0; i < 4096; ++i)
        junk.append(char((i * 7919) & 0xFF));
    EXPECT_NO_FATAL_FAILURE(LineFile::decode(junk));
    const QByteArray longLine(1 << 20, 'x');
    // A line of one mebibyte is kept whole, so line length has no cap.
    const QStringList lines = LineFile::decode(longLine + "\ny");
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[0].size(), 1 << 20);
}

class LineFileOnDisk : public TempFolderTest
{
};

TEST_F(LineFileOnDisk, WriteTruncatesAndReadsBack)
{
    const QString path = file("x.txt");
    ASSERT_TRUE(LineFile::write(path, {"a much longer first line", "second"}));
    // The shorter second write must truncate the file, leaving exactly the encoded "b".
    ASSERT_TRUE(LineFile::write(path, {"b"}));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), LineFile::encode({"b"}));
    EXPECT_EQ(LineFile::read(path), QStringList{"b"});
    // A missing file gives no value at all rather than an empty list.
    EXPECT_FALSE(LineFile::read(file("missing.txt")).has_value());
    // Write does not create missing folders, and it reports the failure.
    EXPECT_FALSE(LineFile::write(file("no/such/folder/x.txt"), {"a"}));
}

TEST_F(LineFileOnDisk, ReadsRegularFilesOnly)
{
    // A FIFO would block the open, a device never end, a folder fail mid-read: all unreadable.
    const TestFifo fifo(file("fifo.txt"));
    ASSERT_TRUE(fifo.made());
    ASSERT_TRUE(QDir().mkpath(file("folder.txt")));
    ASSERT_TRUE(LineFile::write(file("real.txt"), {"a", "b"}));
    // A symbolic link to a regular file is followed and read.
    ASSERT_TRUE(QFile::link(file("real.txt"), file("link.txt")));
    const struct
    {
        QString path;
        bool readable;
    } cases[] = {
        {file("fifo.txt"), false}, {file("folder.txt"), false}, {"/dev/zero", false},
        {"/dev/null", false},      {file("link.txt"), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        EXPECT_EQ(LineFile::read(c.path).has_value(), c.readable);
        // records() is empty exactly where read() fails.
        EXPECT_EQ(LineFile::records(c.path).isEmpty(), !c.readable);
    }
}

TEST(ListTokenizer, SkipsEmptyFields)
{
    struct Case
    {
        const char* line;
        QStringList fields;
    };
    const Case cases[] = {
        {"a;b;c", {"a", "b", "c"}}, {";;a;;b;", {"a", "b"}}, {"", {}}, {";;;", {}},
        {" a ; b", {" a ", " b"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(ListTokenizer::split(QString::fromUtf8(c.line), u";"), c.fields);
    }
}

TEST_F(LineFileOnDisk, ReadAtMostStopsAtTheLimitInSteps)
{
    // Larger than one read step, so the steps must join up and stop exactly at the limit.
    QByteArray bytes(600 * 1024, 'a');
    for (qsizetype i = 0; i < bytes.size(); ++i)
        bytes[i] = char('a' + i % 26);
    QFile out(file("big.bin"));
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    ASSERT_EQ(out.write(bytes), bytes.size());
    out.close();
    // The limits are zero, a few bytes, a point past the first step, exactly the file size, and
    // far beyond it, where the whole file comes back.
    for (const qint64 limit : {qint64(0), qint64(5), qint64(300 * 1024 + 7), qint64(bytes.size()),
                               qint64(64) * 1024 * 1024}) {
        SCOPED_TRACE(limit);
        QFile in(file("big.bin"));
        ASSERT_TRUE(RegularFile::openForReading(in));
        EXPECT_EQ(RegularFile::readAtMost(in, limit), bytes.left(limit));
    }
}
