/*
 * Tests PronounceIndex, which reads _pronounce.txt lines of a text, a tab and a recording name. It
 * looks texts up in any case, returns only recordings that exist inside the folder, and marks
 * every key found in a piece of content. The tests also check parsing of encodings and where the
 * entries end, and PronounceBox, which highlights the marks in a QTextEdit and passes a clicked
 * text to its play callback when allowed. The fixture writes files into folder()/pronounce.
 */
#include "PronounceBox.h"
#include "PronounceIndex.h"
#include "TestHome.h"

#include <QDir>
#include <QFile>
#include <QTest>
#include <QTextEdit>

namespace {

// Copies QString's UTF-16 code units as raw bytes without a mark, which is UTF-16LE on a
// little-endian host.
QByteArray utf16le(const QString& text)
{
    return QByteArray(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
}

} // namespace

class PronounceIndexTest : public TempFolderTest
{
protected:
    QString reader() const { return folder() + "/pronounce"; }
    void write(const QString& name, const QByteArray& bytes)
    {
        QDir().mkpath(reader());
        QFile f(reader() + '/' + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_EQ(f.write(bytes), bytes.size());
    }
};

TEST_F(PronounceIndexTest, MatchesInAnyCaseAndFindsOnlyExistingFilesInside)
{
    // The lines check that spaces around the text and the file name are trimmed and that a third
    // field is ignored. They also cover a file that doesn't exist, a name that climbs out of the
    // folder, and a text that appears twice.
    write("_pronounce.txt", utf16le(QStringLiteral(" Open The Window \tp1.wav\textra\r\n"
                                                   "打开空调\t p2.wav \r\n"
                                                   "missing\tnone.wav\r\n"
                                                   "climb\t../outside.wav\r\n"
                                                   "打开空调\tp3.wav\r\n")));
    for (const char* name : {"p1.wav", "p2.wav", "p3.wav"})
        write(name, "RIFF");
    // This puts outside.wav one level above the folder, so the file exists but lies outside it.
    write("../outside.wav", "RIFF");

    PronounceIndex index;
    // Loading a path without a trailing separator still yields a folder that ends in '/'.
    ASSERT_TRUE(index.load(reader())); // no trailing separator
    EXPECT_EQ(index.folder(), reader() + '/');
    EXPECT_EQ(index.recordingFor("open the window"), reader() + "/p1.wav");
    // The query is trimmed too, and the tab at its end is dropped.
    EXPECT_EQ(index.recordingFor("OPEN THE WINDOW\t"), reader() + "/p1.wav");
    EXPECT_EQ(index.recordingFor(QStringLiteral("打开空调")), reader() + "/p3.wav"); // later wins
    EXPECT_TRUE(index.hasEntry("missing"));
    // An entry whose file is missing still counts as an entry, but it gives no recording.
    EXPECT_FALSE(index.recordingFor("missing"));
    EXPECT_TRUE(index.hasEntry("climb"));
    EXPECT_FALSE(index.recordingFor("climb"));
    EXPECT_FALSE(index.hasEntry("close the window"));

    // Without an index every text is unknown, and the old entries are gone.
    EXPECT_FALSE(index.load(folder()));
    EXPECT_FALSE(index.loaded());
    EXPECT_FALSE(index.hasEntry("open the window"));
}

TEST(PronounceIndexParse, EncodingAndEndOfEntries)
{
    struct Case
    {
        const char* name;
        QByteArray bytes;
        QStringList keys;
    };
    // The empty line ends the entries, so C is never read, and keys come back lower-cased.
    const QString text = QStringLiteral("A\ta.wav\r\nB\tb.wav\r\n\r\nC\tc.wav\r\n");
    const Case cases[] = {
        {"UTF-16LE without a mark", utf16le(text), {"a", "b"}},
        {"UTF-16LE with its mark", QByteArray("\xFF\xFE", 2) + utf16le(text), {"a", "b"}},
        {"UTF-8 with its mark", QByteArray("\xEF\xBB\xBF") + text.toUtf8(), {"a", "b"}},
        {"no empty line", utf16le(QStringLiteral("A\ta.wav")), {"a"}},
        {"empty first line", utf16le(QStringLiteral("\r\nA\ta.wav")), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QStringList keys = PronounceIndex::parse(c.bytes).keys();
        keys.sort();
        EXPECT_EQ(keys, c.keys);
    }
    // The value is the file name exactly as written in the line.
    EXPECT_EQ(PronounceIndex::parse(utf16le(text)).value("b"), "b.wav");
}

TEST_F(PronounceIndexTest, MarksEveryKeyInTheContentLongestFirst)
{
    write("_pronounce.txt", utf16le(QStringLiteral("Window\tw.wav\r\nopen the window\to.wav\r\n"
                                                   "空调\tk.wav\r\n")));
    PronounceIndex index;
    // Without a loaded index no text is marked.
    EXPECT_TRUE(index.marks("open the window").isEmpty()) << "nothing loaded";
    ASSERT_TRUE(index.load(reader()));
    const QString content = QStringLiteral("Open the WINDOW, 打开空调 and the window");
    const QList<PronounceIndex::Mark> marks = index.marks(content);
    // "Open the WINDOW" is marked whole rather than just "WINDOW" inside it, because longer keys
    // are tried first. 空调 is found inside 打开空调, and the lone "window" at the end is marked as
    // well.
    ASSERT_EQ(marks.size(), 3);
    EXPECT_EQ(marks[0].text, "Open the WINDOW");
    EXPECT_EQ(marks[1].text, QStringLiteral("空调"));
    EXPECT_EQ(marks[2].text, "window");
    EXPECT_EQ(marks[2].start, content.size() - 6);
    // The first mark covers positions 0 to 14, since "Open the WINDOW" is 15 characters, so
    // position 3 is inside it and position 15 is the comma.
    EXPECT_EQ(PronounceIndex::markAt(marks, 3)->text, "Open the WINDOW");
    EXPECT_FALSE(PronounceIndex::markAt(marks, 15)) << "the comma is no word";
    EXPECT_EQ(PronounceIndex::markAt(marks, content.size() - 1)->text, "window");
}

TEST_F(PronounceIndexTest, BoxMarksWordsAndPlaysTheClickedOneWhenAllowed)
{
    write("_pronounce.txt", utf16le(QStringLiteral("打开空调\tk.wav\r\n")));
    PronounceIndex index;
    ASSERT_TRUE(index.load(reader()));
    QTextEdit box;
    box.resize(400, 200);
    // In this text 打开空调 covers positions 1 to 4; 请 is at 0 and 。 at 5.
    box.setPlainText(QStringLiteral("请打开空调。"));
    bool allowed = true;
    QStringList played;
    // The first callback says whether clicking may play, and the second receives the text to play.
    PronounceBox marks(
        &box, index, [&] { return allowed; }, [&](const QString& text) { played.append(text); });
    marks.mark();
    // One key in the text gives one highlight, added as an extra selection without changing the
    // text.
    ASSERT_EQ(box.extraSelections().size(), 1);
    EXPECT_EQ(box.toPlainText(), QStringLiteral("请打开空调。")) << "the text stays";
    box.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));

    const auto pointAt = [&](int position) {
        QTextCursor c(box.document());
        c.setPosition(position);
        // Two pixels to the right of the cursor's centre lands inside the character that follows
        // that position.
        return box.cursorRect(c).center() + QPoint(2, 0);
    };
    // Both the left click at 2 and the right click at 3 play the word, which gives the two
    // expected entries. The click on 请 and the click made while playing is not allowed add
    // nothing.
    QTest::mouseClick(box.viewport(), Qt::LeftButton, {}, pointAt(2));
    QTest::mouseClick(box.viewport(), Qt::RightButton, {}, pointAt(3));
    QTest::mouseClick(box.viewport(), Qt::LeftButton, {}, pointAt(0)); // not a leading-reader word
    allowed = false;                                                   // a take runs
    QTest::mouseClick(box.viewport(), Qt::LeftButton, {}, pointAt(2));
    EXPECT_EQ(played, QStringList({QStringLiteral("打开空调"), QStringLiteral("打开空调")}));
}
