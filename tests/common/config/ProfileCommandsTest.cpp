/*
 * Drives ProfileCommands save, load and remove against a CQConfigList and a RecordingPrompts, and
 * checks both the messages shown and what ends up in cqConfigList.txt under the test folder. Each
 * test builds commands for one ConfigVariant over the shared fixture members. Profiles and prompts
 * therefore persist across calls within a test, and the prompt texts accumulate in call order.
 * page() builds the quality-page input a caller would pass, and fileLines() reads the stored list
 * back. The Recorder tests expect disk writes; the Tool test expects none.
 */
#include "LineFile.h"
#include "ProfileCommands.h"
#include "RecordingPrompts.h"
#include "TestHome.h"

class ProfileCommandsTest : public TempFolderTest
{
protected:
    // Builds a page whose box already lists "[Default]" alone, with checkMask set to 0xFFFF so the
    // tests can see what save stores in its place.
    QualityPageValues page(const QString& name, int headSilence = 250, int snrMethod = 1)
    {
        QualityPageValues p;
        p.profileName = name;
        p.profileBox = {"[Default]"};
        p.values.headSilence = headSilence;
        p.values.snrMethod = snrMethod;
        p.values.checkMask = 0xFFFF;
        return p;
    }
    QStringList fileLines()
    {
        // A missing or unreadable file yields an empty list, so "nothing written" and "everything
        // deleted" look the same here.
        return LineFile::read(file("cqConfigList.txt")).value_or(QStringList{});
    }

    CQConfigList profiles;
    RecordingPrompts prompts;
};

TEST_F(ProfileCommandsTest, RefusalsAndNotFound)
{
    ProfileCommands commands(ConfigVariant::Recorder, profiles, prompts, folder());
    commands.save(page("  "));
    commands.save(page("[Default]"));
    commands.remove(page(""));
    commands.remove(page("[Default]"));
    commands.remove(page("nothing"));
    commands.load(page("nothing"));
    // Each of the six refusals leaves one message, in call order: blank and empty names, the
    // built-in profile on save and on remove, and unknown names on remove and on load.
    EXPECT_EQ(prompts.texts(),
              (QStringList{"Profile name is empty!", "[Default] profile cannot be changed.",
                           "Profile name is empty!", "[Default] profile cannot be deteleted.",
                           "Profile not found.", "Quick set profile not found."}));
    // None of the refusals added a profile, so the list still holds the single one it started
    // with.
    EXPECT_EQ(profiles.profiles().size(), 1u);
    EXPECT_TRUE(fileLines().isEmpty());
}

TEST_F(ProfileCommandsTest, RecorderSavesOverwritesAndDeletesOnDisk)
{
    ProfileCommands commands(ConfigVariant::Recorder, profiles, prompts, folder());
    // Names match case-sensitively: "[default]" is a new profile rather than the protected
    // "[Default]", so it is saved and appended to the box.
    QualityPageValues shown = commands.save(page("[default]", 250));
    EXPECT_EQ(shown.profileBox, (QStringList{"[Default]", "[default]"}));
    // The stored mask comes back as 0x1FF, not the page's 0xFFFF.
    EXPECT_EQ(profiles.find("[default]")->checkMask, 0x1FF);
    EXPECT_EQ(fileLines().size(), 1);

    // The first overwrite question is answered No, which keeps 250. The second is not, and the
    // stored value becomes 999.
    prompts.scriptAnswer(IUserPrompts::Answer::No);
    commands.save(page("[default]", 999));
    EXPECT_EQ(profiles.find("[default]")->headSilence, 250);
    commands.save(page("[default]", 999));
    EXPECT_EQ(profiles.find("[default]")->headSilence, 999);
    // shown()[1] is the first overwrite question, coming after the initial success message.
    EXPECT_EQ(prompts.shown()[1].title, "Save Profile");

    // Load replaces the page's values with the stored ones, so the zeros passed in come back as
    // 999 and 1.
    QualityPageValues loaded = commands.load(page("[default]", 0, 0));
    EXPECT_EQ(loaded.values.headSilence, 999);
    EXPECT_EQ(loaded.values.snrMethod, 1);

    QualityPageValues typed = shown;
    typed.profileSelection = 0; // "[Default]" selected, "[default]" typed
    // Removal goes by profileName, so selected index 0 does not send it to the protected
    // "[Default]".
    typed = commands.remove(typed);
    EXPECT_EQ(typed.profileBox, QStringList{"[Default]"});
    EXPECT_FALSE(profiles.find("[default]"));
    EXPECT_TRUE(fileLines().isEmpty());
    // Six messages in order: a save, two overwrite questions, a save, a load and a delete.
    EXPECT_EQ(prompts.texts(),
              (QStringList{"Profile successfully saved.", "Profile already exists, overwrite?",
                           "Profile already exists, overwrite?", "Profile successfully saved.",
                           "Profile successfully loaded.", "Profile successfully deleted."}));
}

TEST_F(ProfileCommandsTest, ToolKeepsSnrMethodAndWritesNothing)
{
    // For a new profile the Tool variant stores snrMethod as 0, whatever the page passes.
    ProfileCommands commands(ConfigVariant::Tool, profiles, prompts, folder());
    commands.save(page("p", 100, 3));
    EXPECT_EQ(profiles.find("p")->snrMethod, 0);
    CQConfigNode stored = *profiles.find("p");
    stored.snrMethod = 2;
    // put replaces the stored node, so the next save can show that an overwrite keeps 2 rather
    // than taking the page's 3.
    profiles.put(stored);
    commands.save(page("p", 200, 3));
    EXPECT_EQ(profiles.find("p")->snrMethod, 2);
    // Load in the Tool variant leaves the page's own snrMethod of 5 in place.
    EXPECT_EQ(commands.load(page("p", 0, 5)).values.snrMethod, 5);
    commands.remove(page("p"));
    // Even after a save and a remove, the list file never appears.
    EXPECT_FALSE(QFile::exists(file("cqConfigList.txt")));
}
