/*
 * Tests ToolCommandLine. parse turns one command line into Start, Uninstall or Unpack with a
 * package path, and fromArguments joins separate arguments with single spaces. Empty text or empty
 * quotes start the program. /Uninstall in any letter case, bare or quoted, uninstalls. Any other
 * text, including /Uninstall followed by more, is a package path with its surrounding quotes
 * removed.
 */
#include "ToolCommandLine.h"

#include <gtest/gtest.h>

TEST(ToolCommandLineTest, StartUninstallOrPackagePath)
{
    using A = ToolCommandLine::Action;
    const struct
    {
        const char* text;
        A action;
        const char* path;
    } cases[] = {
        {"", A::Start, ""},
        {"\"\"", A::Start, ""},
        {"/Uninstall", A::Uninstall, ""},
        {"\"/uNINSTALL\"", A::Uninstall, ""},
        {"\"\"/UNINSTALL", A::Uninstall, ""},
        {"/Uninstall now", A::Unpack, "/Uninstall now"},
        {"-uninstall", A::Unpack, "-uninstall"},
        {"\"/home/u/My Car.qvconf\"", A::Unpack, "/home/u/My Car.qvconf"},
        {"/home/u/a\"b.qvconf", A::Unpack, "/home/u/a\"b.qvconf"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const ToolCommandLine line = ToolCommandLine::parse(QString::fromUtf8(c.text));
        EXPECT_EQ(line.action(), c.action);
        EXPECT_EQ(line.packagePath(), QString::fromUtf8(c.path));
    }
    EXPECT_EQ(ToolCommandLine::fromArguments({"/home/u/My", "Car.qvconf"}).packagePath(),
              "/home/u/My Car.qvconf");
    EXPECT_EQ(ToolCommandLine::fromArguments({}).action(), A::Start);
}
