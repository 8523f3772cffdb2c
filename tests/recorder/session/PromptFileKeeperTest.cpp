/*
 * Runs the prompt-file keeper against a table of folder layouts. Each case copies the prompt file
 * into the session folder, then moves it to the record folder. It checks which files exist
 * afterwards, with what content, and whether the operator was told. Every case starts from an
 * emptied temp folder, so no case leaves files for the next. The test calls moveToRecord only
 * after copyToSession returns true. A second test shows that an empty prompt path or an empty
 * record folder lets both steps succeed while touching only what they must.
 */
#include "PromptFileKeeper.h"
#include "RecordingPrompts.h"
#include "TestHome.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <utility>
#include <vector>

namespace {

using Files = std::vector<std::pair<const char*, const char*>>;

// One row of the table: the prompt path relative to the temp folder, its content, the files laid
// out before the run, the expected files afterwards, and whether one operator text is expected.
struct Case
{
    const char* name;
    const char* prompt;        // where the operator opened the prompt file
    const char* promptContent; // nullptr: the file is gone
    Files before;              // other files present; "ses" or "record" as a file blocks writing
    Files after;               // nullptr content: must not exist
    // When true, exactly one text is expected; it must name the prompt path and end with the
    // copy-failure suffix.
    bool told;
};

} // namespace

class PromptFileKeeperTest : public TempFolderTest
{
protected:
    // Creates parent folders first, so nested names work; a bare name such as "ses" with content
    // becomes a plain file, and that file then blocks a folder of the same name.
    void put(const QString& name, const QByteArray& bytes)
    {
        QDir().mkpath(QFileInfo(file(name)).path());
        QFile f(file(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_EQ(f.write(bytes), bytes.size());
    }
    // Returns the marker "<missing>" for a file that cannot be opened, so absence is compared like
    // any other content.
    QByteArray contentOf(const QString& name)
    {
        QFile f(file(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
};

TEST_F(PromptFileKeeperTest, FinishedPromptFileIsCopiedAndMovedWithoutLoss)
{
    // A prompt reached through "corpus/../record" is the record file itself, so no numbered copy
    // appears. A different file already in the record folder pushes the move to the first free
    // numbered name, p(2) after p and p(1). An identical one counts as already moved. Each failure
    // keeps the original in the corpus.
    const Case cases[] = {
        {"from the corpus",
         "corpus/p.txt",
         "NEW",
         {},
         {{"corpus/p.txt", nullptr}, {"ses/p.txt", "NEW"}, {"record/p.txt", "NEW"}},
         false},
        {"an older session copy is replaced",
         "corpus/p.txt",
         "NEW",
         {{"ses/p.txt", "OLD"}},
         {{"ses/p.txt", "NEW"}, {"record/p.txt", "NEW"}, {"corpus/p.txt", nullptr}},
         false},
        {"opened from the record folder",
         "corpus/../record/p.txt",
         "NEW",
         {},
         {{"record/p.txt", "NEW"}, {"ses/p.txt", "NEW"}, {"record/p(1).txt", nullptr}},
         false},
        {"opened from the session folder",
         "ses/p.txt",
         "NEW",
         {},
         {{"ses/p.txt", "NEW"}, {"record/p.txt", nullptr}},
         false},
        {"a different file of the name in the record folder is kept",
         "corpus/p.txt",
         "NEW",
         {{"record/p.txt", "OLD"}, {"record/p(1).txt", "OLDER"}},
         {{"record/p.txt", "OLD"},
          {"record/p(1).txt", "OLDER"},
          {"record/p(2).txt", "NEW"},
          {"corpus/p.txt", nullptr}},
         false},
        {"an identical file in the record folder is the moved one",
         "corpus/p.txt",
         "NEW",
         {{"record/p.txt", "NEW"}},
         {{"record/p.txt", "NEW"}, {"record/p(1).txt", nullptr}, {"corpus/p.txt", nullptr}},
         false},
        {"the session copy fails",
         "corpus/p.txt",
         "NEW",
         {{"ses", "a file"}},
         {{"corpus/p.txt", "NEW"}, {"record/p.txt", nullptr}},
         true},
        {"a missing prompt file leaves the earlier session copy",
         "corpus/p.txt",
         nullptr,
         {{"ses/p.txt", "OLD"}},
         {{"ses/p.txt", "OLD"}, {"record/p.txt", nullptr}},
         true},
        {"the record copy fails",
         "corpus/p.txt",
         "NEW",
         {{"record", "a file"}},
         {{"corpus/p.txt", "NEW"}, {"ses/p.txt", "NEW"}},
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Empties the temp folder so every case starts from the same layout; a failed removal
        // stops the test rather than letting stale files decide the next case.
        for (const QString& name :
             QDir(folder()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot))
            ASSERT_TRUE(QFileInfo(file(name)).isDir() ? QDir(file(name)).removeRecursively()
                                                      : QFile::remove(file(name)));
        // The corpus folder exists even in the case where the prompt file itself is absent.
        QDir().mkpath(file("corpus"));
        for (const auto& [name, content] : c.before)
            put(name, content);
        if (c.promptContent)
            put(c.prompt, c.promptContent);

        RecordingPrompts prompts;
        PromptFileKeeper keeper(prompts, file(c.prompt), file("ses"), file("record"));
        // A failed session copy skips the move, so failure cases also expect no record copy.
        if (keeper.copyToSession())
            keeper.moveToRecord();

        for (const auto& [name, content] : c.after) {
            SCOPED_TRACE(name);
            EXPECT_EQ(contentOf(name), QByteArray(content ? content : "<missing>"));
        }
        // On failure, all texts are streamed joined by '|' to show what was said.
        ASSERT_EQ(prompts.texts().size(), c.told ? 1 : 0)
            << prompts.texts().join('|').toStdString();
        if (c.told) {
            EXPECT_TRUE(prompts.texts()[0].contains(file(c.prompt)));
            EXPECT_TRUE(prompts.texts()[0].endsWith("[文本文件复制失败，原文件保留]"));
        }
    }
}

TEST_F(PromptFileKeeperTest, NoPromptFileOrRecordFolderMovesNothing)
{
    put("corpus/p.txt", "NEW");
    RecordingPrompts prompts;
    // An empty prompt path: both steps report success and there is nothing to copy or move.
    PromptFileKeeper none(prompts, QString(), file("ses"), file("record"));
    EXPECT_TRUE(none.copyToSession());
    EXPECT_TRUE(none.moveToRecord());
    // An empty record folder: the session copy is still made, the original stays in the corpus and
    // no record folder is created.
    PromptFileKeeper noRecord(prompts, file("corpus/p.txt"), file("ses"), QString());
    EXPECT_TRUE(noRecord.copyToSession());
    EXPECT_TRUE(noRecord.moveToRecord());
    EXPECT_EQ(contentOf("corpus/p.txt"), "NEW");
    EXPECT_EQ(contentOf("ses/p.txt"), "NEW");
    EXPECT_FALSE(QFile::exists(file("record")));
    EXPECT_TRUE(prompts.texts().isEmpty());
}
