/*
 * Runs the package queries against a temporary root whose App folder stands for the package. Each
 * test writes its own Info.json and files there, then asks the main bundle. The dictionary is
 * cached for the whole process, so the fixture drops it before and after each test, and a test
 * must write the file before its first query.
 */
#include <gtest/gtest.h>
#include <fstream>
#include "Platform/Application/Bundle.h"
#include "Platform/Foundation/SystemFolders.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/TemporaryFolder.h"

namespace
{
    class BundleTest : public testing::Test
    {
    protected:
        void SetUp() override
        {
            m_Root = MakeTemporaryFolder("bundle");
            ASSERT_FALSE(m_Root.empty());
            SystemFolders::SetRootForTesting(m_Root.c_str());
            std::filesystem::create_directories(m_Root + "/App/Data");
            // Forgets what an earlier test loaded; otherwise this test would read that dictionary
            // and never open its own file.
            Bundle::SetInfoForTesting(nullptr);
        }
        void TearDown() override
        {
            Bundle::SetInfoForTesting(nullptr);
            SystemFolders::ResetForTesting();
            RemoveTemporaryFolder(m_Root);
        }
        void WriteInfo(const char* text) { std::ofstream(m_Root + "/App/Info.json") << text; }

        std::string m_Root;
    };
}

TEST_F(BundleTest, TheInformationDictionaryIsTheJsonBesideData)
{
    WriteInfo(R"({"UIStatusBarHidden": false, "UIStatusBarStyle": "UIStatusBarStyleBlackOpaque",
                  "UISupportedInterfaceOrientations": ["UIInterfaceOrientationPortrait"]})");
    EXPECT_EQ(m_Root + "/App", Bundle::Main().GetBundlePath().c_str());
    // Starts as the opposite of the stored value, so the check below proves that the output was
    // written.
    bool hidden = true;
    EXPECT_TRUE(Bundle::Main().GetInfoBool("UIStatusBarHidden", hidden));
    EXPECT_FALSE(hidden);
    core::string style;
    EXPECT_TRUE(Bundle::Main().GetInfoString("UIStatusBarStyle", style));
    EXPECT_EQ("UIStatusBarStyleBlackOpaque", style);
    Bundle::Strings orientations;
    EXPECT_TRUE(Bundle::Main().GetInfoStrings("UISupportedInterfaceOrientations", orientations));
    ASSERT_EQ(1u, orientations.size());
    EXPECT_EQ("UIInterfaceOrientationPortrait", orientations[0]);
    // A key of another kind reads as absent and leaves the output alone.
    EXPECT_FALSE(Bundle::Main().GetInfoString("UIStatusBarHidden", style));
    EXPECT_EQ("UIStatusBarStyleBlackOpaque", style);
}

TEST_F(BundleTest, AnAbsentFileIsEmptyAndABrokenOneIsReportedAndEmpty)
{
    EXPECT_FALSE(Bundle::Main().HasInfoKey("UIStatusBarHidden"));
    // The query above has already recorded the file as absent, so without this reset the text
    // written next would not be read.
    Bundle::SetInfoForTesting(nullptr);
    WriteInfo("{\"UIStatusBarHidden\": tru");
    // The capture starts before the query because the file is parsed, and the error reported,
    // inside that query.
    ScopedLogCapture log;
    EXPECT_FALSE(Bundle::Main().HasInfoKey("UIStatusBarHidden"));
    EXPECT_TRUE(log.Contains("is not a JSON object; it is read as empty."));
}

TEST_F(BundleTest, IntegersReadFromNumbersAndTextsAndResourcesAreFilesOfThePackage)
{
    // The value 1e12 exceeds an int and is expected at the upper limit; "Flag" is a boolean and
    // counts as neither number nor text.
    WriteInfo(R"({"Style": 2, "Text": "1 spinner", "None": "spinner", "Big": 1e12, "Flag": true})");
    const struct
    {
        const char* key;
        bool found;
        int value;
    } cases[] = {
        { "Style", true, 2 }, { "Text", true, 1 }, { "None", true, 0 }, { "Big", true, 2147483647 }, { "Flag", false, -5 }, { "Absent", false, -5 }
    };
    for (const auto& c : cases)
    {
        // No entry holds -5, so finding it afterwards shows that a refused or absent key left the
        // output alone.
        int value = -5;
        EXPECT_EQ(c.found, Bundle::Main().GetInfoInt(c.key, value)) << c.key;
        EXPECT_EQ(c.value, value) << c.key;
    }

    std::ofstream(m_Root + "/App/LaunchImage.png") << "x";
    // Shares the resource's naming pattern but is a folder, so a check for mere existence would
    // wrongly accept it.
    std::filesystem::create_directories(m_Root + "/App/Folder.png");
    EXPECT_EQ(m_Root + "/App/LaunchImage.png", Bundle::Main().PathForResource("LaunchImage", "png").c_str());
    EXPECT_TRUE(Bundle::Main().PathForResource("LaunchImage-700", "png").empty());
    EXPECT_TRUE(Bundle::Main().PathForResource("Folder", "png").empty()) << "a folder is no resource";
    // This path would lead back to the image written above, so the empty result comes from
    // refusing the slash and not from a missing file.
    EXPECT_TRUE(Bundle::Main().PathForResource("../App/LaunchImage", "png").empty()) << "names stay inside the package";
}
