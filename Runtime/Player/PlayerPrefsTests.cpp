// The engine side over the platform store: what survives a restart, key rewriting, kinds
// other than integers and files that cannot be read or written.
#include "Platform/Defaults/UserDefaults.h"
#include "Runtime/Core/Files/FileTestFixture.h"
#include "Runtime/Player/PlayerPrefs.h"
#include "Runtime/Serialization/ScopedLogCapture.h"

namespace
{
    class PlayerPrefsTest : public FileTestFixture
    {
    protected:
        void SetUp() override
        {
            FileTestFixture::SetUp();
            UserDefaults::SetPathForTesting(Path("Preferences/UserDefaults.json").c_str());
        }
        void TearDown() override
        {
            UserDefaults::ResetForTesting();
            FileTestFixture::TearDown();
        }
        // The next use reads the file again, as a new process would.
        void Restart() { UserDefaults::SetPathForTesting(Path("Preferences/UserDefaults.json").c_str()); }
    };
}

TEST_F(PlayerPrefsTest, IntegersSurviveARestartOnlyOnceSynchronised)
{
    EXPECT_EQ(7, PlayerPrefs::GetInt("score", 7));
    EXPECT_TRUE(PlayerPrefs::SetInt("score", 5));
    EXPECT_EQ(5, PlayerPrefs::GetInt("score", 0));
    Restart();
    EXPECT_EQ(-1, PlayerPrefs::GetInt("score", -1));

    PlayerPrefs::SetInt("score", 5);
    PlayerPrefs::SetInt("level", -12);
    PlayerPrefs::Sync();
    EXPECT_FALSE(std::filesystem::exists(Path("Preferences/UserDefaults.json.tmp").c_str()));
    Restart();
    EXPECT_EQ(5, PlayerPrefs::GetInt("score", 0));
    EXPECT_EQ(-12, PlayerPrefs::GetInt("level", 0));
}

TEST_F(PlayerPrefsTest, AnAtSignNamesTheSameEntryAsAnUnderscore)
{
    EXPECT_EQ("a_b_", PlayerPrefs::MakeKey("a@b@"));
    PlayerPrefs::SetInt("player@name", 3);
    EXPECT_EQ(3, PlayerPrefs::GetInt("player_name", 0));
    int raw = 0;
    EXPECT_TRUE(UserDefaults::GetInteger("player_name", raw));
    EXPECT_FALSE(UserDefaults::GetInteger("player@name", raw));
}

TEST_F(PlayerPrefsTest, OtherKindsAreNotReadAsIntegersAndAreKept)
{
    std::filesystem::create_directories(Path("Preferences").c_str());
    WriteFile("Preferences/UserDefaults.json",
              R"({"volume": {"kind": "float", "value": 0.5}, "name": {"kind": "string", "value": "7"}, "odd": 3})");
    Restart();
    EXPECT_EQ(7, PlayerPrefs::GetInt("volume", 7));
    EXPECT_EQ(1, PlayerPrefs::GetInt("name", 1));
    EXPECT_EQ(2, PlayerPrefs::GetInt("odd", 2));
    PlayerPrefs::SetInt("count", 1);
    PlayerPrefs::Sync();
    const std::string written = ReadFile("Preferences/UserDefaults.json");
    EXPECT_NE(std::string::npos, written.find("\"float\""));
    EXPECT_NE(std::string::npos, written.find("\"string\""));
}

TEST_F(PlayerPrefsTest, AnUnreadableFileIsKeptAsideAndTheStoreStartsEmpty)
{
    std::filesystem::create_directories(Path("Preferences").c_str());
    WriteFile("Preferences/UserDefaults.json", "{ not json");
    Restart();
    {
        ScopedLogCapture log;
        EXPECT_EQ(4, PlayerPrefs::GetInt("score", 4));
        EXPECT_TRUE(log.Contains("could not be read"));
    }
    PlayerPrefs::SetInt("score", 9);
    PlayerPrefs::Sync();
    EXPECT_EQ("{ not json", ReadFile("Preferences/UserDefaults.json.unreadable"));
    Restart();
    EXPECT_EQ(9, PlayerPrefs::GetInt("score", 0));
}

TEST_F(PlayerPrefsTest, AFolderInTheWayFailsTheWriteWithAMessage)
{
    WriteFile("Preferences", "a file where the folder should be");
    PlayerPrefs::SetInt("score", 9);
    ScopedLogCapture log;
    EXPECT_FALSE(UserDefaults::Synchronize());
    EXPECT_TRUE(log.Contains("Stored preferences could not be written to"));
    EXPECT_EQ(9, PlayerPrefs::GetInt("score", 0));
}
