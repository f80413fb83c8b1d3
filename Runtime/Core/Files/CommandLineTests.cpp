#include <gtest/gtest.h>
#include "Runtime/Core/Files/CommandLine.h"

namespace
{
    template<size_t N>
    void Store(const char* const (&argv)[N])
    {
        StoreCommandLineArguments(static_cast<int>(N), argv);
    }

    std::vector<std::string> Values(const char* name)
    {
        std::vector<std::string> result;
        for (const core::string& value : GetValuesForARGV(name))
            result.push_back(value.c_str());
        return result;
    }
}

TEST(CommandLineTests, ValuesRunToTheNextFlag)
{
    const char* const argv[] = { "player", "-batchmode", "x", "y", "-other", "z", "-last" };
    Store(argv);
    EXPECT_EQ((std::vector<std::string>{ "x", "y" }), Values("batchmode"));
    EXPECT_EQ((std::vector<std::string>{ "z" }), Values("other"));
    EXPECT_TRUE(Values("last").empty());
    EXPECT_TRUE(Values("missing").empty());
    EXPECT_EQ("x", GetFirstValueForARGV("batchmode"));
    EXPECT_EQ("", GetFirstValueForARGV("last"));
    EXPECT_EQ("", GetFirstValueForARGV("missing"));
}

TEST(CommandLineTests, FlagsMatchIgnoringCaseButNeedTheDash)
{
    const char* const argv[] = { "player", "-BATCHMODE", "automated", "--x" };
    Store(argv);
    EXPECT_TRUE(HasARGV("batchmode"));
    EXPECT_TRUE(HasARGV("BatchMode"));
    EXPECT_FALSE(HasARGV("automated"));
    EXPECT_FALSE(HasARGV("batch"));
    EXPECT_TRUE(HasARGV("-x"));
    EXPECT_FALSE(HasARGV("player"));
}

TEST(CommandLineTests, BatchmodeAndAutomatedTellWhetherAHumanIsThere)
{
    struct Case
    {
        std::vector<const char*> argv;
        bool batchmode;
        bool automated;
    };
    const Case cases[] = {
        { { "player" }, false, false },
        { { "player", "-batchmode" }, true, false },
        { { "player", "-automated" }, false, true },
        { { "player", "-Automated", "-batchmode", "x" }, true, true },
        { { "player", "batchmode" }, false, false },
    };
    for (const Case& c : cases)
    {
        StoreCommandLineArguments(static_cast<int>(c.argv.size()), c.argv.data());
        EXPECT_EQ(c.batchmode, IsBatchmode()) << c.argv.size();
        EXPECT_EQ(c.automated, IsAutomated()) << c.argv.size();
        EXPECT_EQ(!c.batchmode && !c.automated, IsHumanControllingUs()) << c.argv.size();
    }
}

TEST(CommandLineTests, StoringAgainReplacesTheArguments)
{
    const char* const first[] = { "player", "-one", "1" };
    Store(first);
    const char* const second[] = { "player", "-two" };
    Store(second);
    EXPECT_FALSE(HasARGV("one"));
    EXPECT_TRUE(HasARGV("two"));
}
