#include "PronounceIndex.h"
#include "PronounceReload.h"
#include "TestHome.h"

#include <QDir>
#include <QFile>

namespace {

void writeIndex(const QString& folder, const QString& key)
{
    QDir().mkpath(folder);
    QFile f(folder + "/_pronounce.txt");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("\xEF\xBB\xBF" + key.toUtf8() + "\tx.wav\r\n");
}

} // namespace

class PronounceReloadTest : public TempFolderTest
{
};

TEST_F(PronounceReloadTest, TheIndexIsLoadedAgainWhenFolderOrProjectChange)
{
    const QString a = file("a");
    const QString b = file("b");
    writeIndex(a, "alpha");
    writeIndex(b, "beta");
    PronounceIndex index;
    int reloads = 0;
    PronounceReload reload(index, [&reloads] { ++reloads; });

    struct Step
    {
        QString folder;
        const char* project;
        const char* rewrite; // a new key written into the folder before the step; none when null
        bool loads;
        const char* key; // the key the index holds afterwards
    };
    const Step steps[] = {
        {a, "P1", nullptr, true, "alpha"},
        {a, "P1", "gamma", false, "alpha"}, // nothing changed: the old index stays
        {b, "P1", nullptr, true, "beta"},   // another folder
        {b, "P2", "delta", true, "delta"},  // another project: the folder is read again
        {b, "P2", nullptr, false, "delta"},
    };
    int expectedReloads = 0;
    for (const Step& s : steps) {
        SCOPED_TRACE(s.folder.toStdString() + " " + s.project);
        if (s.rewrite)
            writeIndex(s.folder, s.rewrite);
        EXPECT_EQ(reload.follow(s.folder, s.project), s.loads);
        expectedReloads += s.loads ? 1 : 0;
        EXPECT_EQ(reloads, expectedReloads);
        EXPECT_TRUE(index.hasEntry(s.key));
    }
    // A download changed the files: reload() reads the same folder again.
    writeIndex(b, "epsilon");
    reload.reload();
    EXPECT_EQ(reloads, expectedReloads + 1);
    EXPECT_TRUE(index.hasEntry("epsilon"));
    EXPECT_FALSE(index.hasEntry("delta"));
}
