/*
 * Tests the prompt-script reader. It splits a semicolon line into id, prompt and content, and
 * loads a file into an ordered list of utterances with an error class each and a cursor. It drops
 * lines without an id and later duplicates, lists utterances whose wave is missing from a channel
 * folder, and refuses files past the read limit. parseLine is tested alone. The other tests write
 * a file into a temp folder, load it and query the same PromptScript, so each load replaces what
 * the previous one held.
 */
#include "LineFile.h"
#include "PromptScript.h"
#include "TestHome.h"

#include <QDir>
#include <QFile>

TEST(PromptScript, ParsesLinesSkippingEmptyFields)
{
    struct Case
    {
        const char* line;
        PromptScript::Utterance expected;
    };
    // Empty fields are dropped, then the id, prompt and content are the first, fourth and fifth
    // fields left, so "A01;;;Prompt;Content" keeps three fields and has no prompt. A field of
    // spaces is not empty: " \t; ;x;y;P" is trimmed, its empty field dropped, the space field
    // becomes the blank id and P is fourth.
    const Case cases[] = {
        {"A01;x;y;Please read:;The weather is fine today.",
         {"A01", "Please read:", "The weather is fine today."}},
        {"A01;;;Prompt;Content", {"A01", "", ""}},
        {"A01;x;y;P;C;extra;more", {"A01", "P", "C"}},
        {"no separator", {"no separator", "", ""}},
        {";;A02;x;y;P", {"A02", "P", ""}},
        {"  A03 ;x;y;P;C \t", {"A03", "P", "C"}},
        {"   ", {"", "", ""}},
        {" \t; ;x;y;P", {"", "P", ""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const auto u = PromptScript::parseLine(QString::fromUtf8(c.line));
        EXPECT_EQ(u.id, c.expected.id);
        EXPECT_EQ(u.prompt, c.expected.prompt);
        EXPECT_EQ(u.content, c.expected.content);
    }
}

class PromptScriptFile : public TempFolderTest
{
protected:
    // Writes the bytes exactly as given, with no parent folder creation, so callers make folders
    // themselves.
    void writeRaw(const QString& name, const QByteArray& bytes)
    {
        QFile f(file(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
};

TEST_F(PromptScriptFile, LoadsAndNavigates)
{
    // Leading marker bytes, CRLF endings and a blank line are all read past, leaving three
    // utterances with the cursor on the first.
    writeRaw("prmt0001.txt", "\xEF\xBB\xBF"
                             "A01;x;y;读;天气很好\r\n\r\nA02;x;y;P2;C2\nA03\n");
    PromptScript script;
    ASSERT_TRUE(script.load(file("prmt0001.txt")));
    EXPECT_EQ(script.ids(), (QStringList{"A01", "A02", "A03"}));
    EXPECT_EQ(script.currentContent(), QStringLiteral("天气很好"));
    EXPECT_EQ(script.errorClasses(), QStringList(3, "No error"));
    EXPECT_FALSE(script.canGoPrevious());

    // The class goes to the current utterance only. A further next on the last utterance does not
    // move the cursor, so the 0-based index stays 2 while position shows "3/3".
    script.setErrorClass("Typos");
    script.next();
    script.next();
    EXPECT_EQ(script.position(), "3/3");
    EXPECT_FALSE(script.canGoNext());
    script.next();
    EXPECT_EQ(script.currentIndex(), 2);
    script.setErrorClass("Others");
    EXPECT_EQ(script.errorClasses(), (QStringList{"Typos", "No error", "Others"}));
    script.previous();
    EXPECT_EQ(script.currentId(), "A02");

    // A failed load empties the script; next, setErrorClass and an out-of-range select on it then
    // change nothing, leaving index 0 and an empty id.
    EXPECT_FALSE(script.load(file("missing.txt")));
    EXPECT_EQ(script.count(), 0);
    script.next();
    script.setErrorClass("x");
    script.select(5);
    EXPECT_EQ(script.currentIndex(), 0);
    EXPECT_EQ(script.currentId(), "");
}

TEST_F(PromptScriptFile, SkipsLinesWithoutIdAndKeepsTheFirstOfADuplicate)
{
    // Whitespace-only lines are skipped. " A01 " is trimmed and matches A01, so the first A01 with
    // P1 is kept, and each repeated id is listed once in first-seen order.
    writeRaw("prmt.txt", "A01;x;y;P1;C1\n   \r\n\t\nA02;x;y;P2;C2\n A01 ;x;y;P3;C3\n"
                         "A03\nA02;x;y;P4;C4\nA01\n");
    PromptScript script;
    ASSERT_TRUE(script.load(file("prmt.txt")));
    EXPECT_EQ(script.ids(), (QStringList{"A01", "A02", "A03"}));
    EXPECT_EQ(script.prompts(), (QStringList{"P1", "P2", ""}));
    EXPECT_EQ(script.errorClasses().size(), 3);
    EXPECT_EQ(script.duplicateIds(), (QStringList{"A01", "A02"}));
    EXPECT_EQ(script.duplicateWarning(), "Duplicate utterance ids: A01, A02[句子编号重复]");

    // Reloading the same object clears the duplicate list and its warning.
    writeRaw("clean.txt", "A01\nA02\n");
    ASSERT_TRUE(script.load(file("clean.txt")));
    EXPECT_TRUE(script.duplicateIds().isEmpty());
    EXPECT_EQ(script.duplicateWarning(), "");
}

TEST_F(PromptScriptFile, MissingUtterancesIgnoreCheckFiles)
{
    writeRaw("prmt.txt", "A01\nA02\nA03\n");
    PromptScript script;
    ASSERT_TRUE(script.load(file("prmt.txt")));
    const QString c0 = file("c0");
    QDir().mkpath(c0);
    // Only a file named V1 + session + id + ".wav" counts; a "check" suffix or an added ".log"
    // does not, so A02 and A03 are missing. Each missing id is prefixed with a semicolon.
    for (const char* name : {"V10001A01.wav", "V10001A02check.wav", "V10001A03.wav.log"})
        writeRaw(QStringLiteral("c0/") + name, "x");
    EXPECT_EQ(script.missingUtterances(c0, "0001"), ";A02;A03");
    writeRaw("c0/V10001A02.wav", "x");
    writeRaw("c0/V10001A03.wav", "x");
    EXPECT_EQ(script.missingUtterances(c0, "0001"), "");
    // A folder that does not exist reports every id missing.
    EXPECT_EQ(script.missingUtterances(file("nothing"), "0001"), ";A01;A02;A03");
}

// A file past the read limit would lose its last utterances unnoticed: refused, limit named.
TEST_F(PromptScriptFile, AFileLargerThanTheReadLimitIsRefused)
{
    writeRaw("big.txt", "A01;x;y;P1;C1\r\n");
    PromptScript script;
    ASSERT_TRUE(script.load(file("big.txt")));
    EXPECT_TRUE(script.refusalText().isEmpty());
    {
        QFile f(file("big.txt"));
        ASSERT_TRUE(f.resize(LineFile::kMaxReadBytes + 1)); // a hole of zeros after the line
    }
    // One byte over the limit is refused and clears the script; the refusal text names the file
    // and the limit.
    EXPECT_FALSE(script.load(file("big.txt")));
    EXPECT_EQ(script.count(), 0);
    EXPECT_EQ(script.refusalText(),
              "The prompt file " + file("big.txt") +
                  " is larger than 64 MiB, the most that is read; it is not loaded."
                  "[提示文件超过64 MiB，未加载]");

    QFile f(file("big.txt"));
    // Exactly the limit loads again, so the bound is inclusive, and the refusal text is cleared.
    ASSERT_TRUE(f.resize(LineFile::kMaxReadBytes));
    EXPECT_TRUE(script.load(file("big.txt")));
    EXPECT_TRUE(script.refusalText().isEmpty());
    EXPECT_EQ(script.ids().value(0), "A01");
}
