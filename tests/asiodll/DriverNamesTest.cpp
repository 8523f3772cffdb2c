/*
 * Checks DriverNames::unique on a table of device lists: names are cut to at most 32 bytes,
 * clashes are numbered with a suffix, and reserved names count as already taken.
 */
#include "DriverNames.h"

#include <gtest/gtest.h>

TEST(DriverNamesTest, CutsToThirtyTwoBytesAndNumbersClashes)
{
    // The two long names share their first 32 bytes, so they clash after cutting. Later ones get "
    // 2" and " 3", with the base shortened so the suffix still fits in 32 bytes.
    const std::string longName = "USB Audio Interface With A Very Long Name (hw:1,0)";
    const std::string longName2 = "USB Audio Interface With A Very Long Name (hw:2,0)";
    // A cut at 32 bytes would split the two-byte character, so the expected name drops it and
    // keeps 31 bytes.
    const std::string accented = std::string(31, 'a') + "\xc3\xa9"; // 33 bytes, last char 2 bytes
    const struct
    {
        std::vector<std::string> devices;
        std::vector<std::string> names;
    } cases[] = {
        {{"system", "pulse"}, {"system", "pulse"}},
        {{longName, longName2, longName},
         {"USB Audio Interface With A Very ", "USB Audio Interface With A Ver 2",
          "USB Audio Interface With A Ver 3"}},
        {{"dup", "dup", "dup 2"}, {"dup", "dup 2", "dup 2 2"}},
        {{accented}, {std::string(31, 'a')}},
        {{"Quorvel Virtual Driver"}, {"Quorvel Virtual Driver 2"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.devices.front());
        // The second argument lists names that are already taken, so a device with that name gets
        // a suffix.
        const auto names = DriverNames::unique(c.devices, {"Quorvel Virtual Driver"});
        EXPECT_EQ(names, c.names);
        for (const std::string& name : names)
            EXPECT_LE(name.size(), 32u);
    }
}
