// The engine side over the platform store: what survives a restart, key rewriting, kinds
// other than integers and files that cannot be read or written.
#include "Platform/Defaults/UserDefaults.h"
#include "Tests/Support/FileTestFixture.h"
#include "Runtime/Player/PlayerPrefs.h"
#include "Tests/Support/LogCapture.h"
#include <sys/wait.h>
#include <unistd.h>

namespace
{
    // Gives each test a store backed by a file under the fixture's path. The base is set up before
    // the path is asked for, and the store is reset before the base tears down.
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
    // Nothing was synchronised, so the pending 5 is lost and the next read gives its default, -1.
    Restart();
    EXPECT_EQ(-1, PlayerPrefs::GetInt("score", -1));

    PlayerPrefs::SetInt("score", 5);
    PlayerPrefs::SetInt("level", -12);
    PlayerPrefs::Sync();
    // A finished write leaves no temporary file beside the real one.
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
    // Asks the store directly, past MakeKey, to show that the entry exists under the rewritten key
    // alone.
    int raw = 0;
    EXPECT_TRUE(UserDefaults::GetInteger("player_name", raw));
    EXPECT_FALSE(UserDefaults::GetInteger("player@name", raw));
}

TEST_F(PlayerPrefsTest, OtherKindsAreNotReadAsIntegersAndAreKept)
{
    std::filesystem::create_directories(Path("Preferences").c_str());
    // "odd" is a bare number with no kind, so it cannot be read as an integer even though it looks
    // like one.
    WriteFile("Preferences/UserDefaults.json",
              R"({"volume": {"kind": "float", "value": 0.5}, "name": {"kind": "string", "value": "7"}, "odd": 3})");
    Restart();
    EXPECT_EQ(7, PlayerPrefs::GetInt("volume", 7));
    // The text "7" is not parsed: the default of 1 tells a refused read from a converted one.
    EXPECT_EQ(1, PlayerPrefs::GetInt("name", 1));
    EXPECT_EQ(2, PlayerPrefs::GetInt("odd", 2));
    // Adding one integer makes the store write the file again; the entries that the integer reads
    // refused must still be in it.
    PlayerPrefs::SetInt("count", 1);
    PlayerPrefs::Sync();
    const std::string written = ReadFile("Preferences/UserDefaults.json");
    EXPECT_NE(std::string::npos, written.find("\"float\""));
    EXPECT_NE(std::string::npos, written.find("\"string\""));
}

// The damaged text moves to a file of its own, so the next write cannot destroy it.
TEST_F(PlayerPrefsTest, AnUnreadableFileIsKeptAsideAndTheStoreStartsEmpty)
{
    std::filesystem::create_directories(Path("Preferences").c_str());
    WriteFile("Preferences/UserDefaults.json", "{ not json");
    Restart();
    {
        // The file is read at the first use after Restart, so the capture has to be in place
        // before that read to see the message.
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
    // A plain file takes the folder's name, so the store cannot create anything beneath it.
    WriteFile("Preferences", "a file where the folder should be");
    PlayerPrefs::SetInt("score", 9);
    ScopedLogCapture log;
    // Called on the store itself because PlayerPrefs::Sync does not pass the result on.
    EXPECT_FALSE(UserDefaults::Synchronize());
    EXPECT_TRUE(log.Contains("Stored preferences could not be written to"));
    // The failed write costs only the file: the value can still be read from memory.
    EXPECT_EQ(9, PlayerPrefs::GetInt("score", 0));
}

TEST_F(PlayerPrefsTest, ReadsNeverConvertBetweenKinds)
{
    PlayerPrefs::SetInt("score", 5);
    PlayerPrefs::SetFloat("volume", 0.5f);
    PlayerPrefs::SetString("name", "7");
    // One row for each key, with what the three typed reads of it must give. For "volume", holding
    // 0.5, only the float read finds its kind; the others give 7 and "none".
    struct Case
    {
        const char* key;
        int asInt;
        float asFloat;
        const char* asString;
    };
    // Defaults are 7, 1.5 and "none": a kind that does not match reads as its default.
    const Case cases[] = {
        { "score", 5, 1.5f, "none" },
        { "volume", 7, 0.5f, "none" },
        { "name", 7, 1.5f, "7" },
        { "missing", 7, 1.5f, "none" },
    };
    for (const Case& c : cases)
    {
        // Names the key in a failure message, since all rows share the same expectations.
        SCOPED_TRACE(c.key);
        EXPECT_EQ(c.asInt, PlayerPrefs::GetInt(c.key, 7));
        EXPECT_FLOAT_EQ(c.asFloat, PlayerPrefs::GetFloat(c.key, 1.5f));
        EXPECT_EQ(c.asString, PlayerPrefs::GetString(c.key, "none"));
        // HasKey ignores the kind, so it is false for the "missing" row alone.
        EXPECT_EQ(std::string(c.key) != "missing", PlayerPrefs::HasKey(c.key));
    }
}

// The type code counts as well as the kind: with the code "x", an entry marked as an integer still
// reads as the default, yet HasKey finds it.
TEST_F(PlayerPrefsTest, StoredTypeCodesDecideHowANumberReads)
{
    std::filesystem::create_directories(Path("Preferences").c_str());
    WriteFile("Preferences/UserDefaults.json",
              R"({"short": {"kind": "integer", "type": "s", "value": 12},
                  "double": {"kind": "float", "type": "d", "value": 2.25},
                  "huge": {"kind": "integer", "type": "Q", "value": 1e30},
                  "odd": {"kind": "integer", "type": "x", "value": 3}})");
    Restart();
    EXPECT_EQ(12, PlayerPrefs::GetInt("short", 0));
    // Numbers do not cross kinds either: the integer 12 gives the float default, and 2.25 below is
    // not cut to 2 but gives -1.
    EXPECT_FLOAT_EQ(-1.0f, PlayerPrefs::GetFloat("short", -1.0f));
    EXPECT_FLOAT_EQ(2.25f, PlayerPrefs::GetFloat("double", 0.0f));
    EXPECT_EQ(-1, PlayerPrefs::GetInt("double", -1));
    // 1e30 is far beyond an int, and the read stops at the largest one instead of wrapping.
    EXPECT_EQ(2147483647, PlayerPrefs::GetInt("huge", 0));
    EXPECT_EQ(-1, PlayerPrefs::GetInt("odd", -1));
    EXPECT_TRUE(PlayerPrefs::HasKey("odd"));
}

TEST_F(PlayerPrefsTest, ANewProcessReadsEveryKindAfterSync)
{
    PlayerPrefs::SetInt("score", 5);
    PlayerPrefs::SetFloat("volume", 0.25f);
    // Written with "@" and read back with "_", and the text has a letter outside ASCII, so both
    // key rewriting and encoding are tested across the file.
    PlayerPrefs::SetString("name@home", "Zoë");
    PlayerPrefs::Sync();
    const pid_t child = fork();
    ASSERT_NE(-1, child);
    if (child == 0)
    {
        // A fresh store in a process of its own: only the file carries the values over.
        UserDefaults::SetPathForTesting(Path("Preferences/UserDefaults.json").c_str());
        // Plain comparisons, because a failed expectation in the child would be recorded only in
        // its own copy of memory. 0.25 is exact in binary, so == is enough.
        const bool read = PlayerPrefs::GetInt("score", 0) == 5 && PlayerPrefs::GetFloat("volume", 0.0f) == 0.25f &&
            PlayerPrefs::GetString("name_home", "") == "Zoë";
        // Leaves without running the atexit handlers inherited from the parent. The exit code
        // carries the result back: 0 when all three values matched.
        _exit(read ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(child, waitpid(child, &status, 0));
    // The exit code means something only after a normal exit, so this has to hold before it is
    // read.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(0, WEXITSTATUS(status));
}

TEST_F(PlayerPrefsTest, DeleteKeyAndDeleteAllLeaveFallbackDomainsVisible)
{
    // A registered value is a fallback: the application's own 8 hides the 3 until it is deleted.
    UserDefaults::RegisterInteger("registered", 3);
    PlayerPrefs::SetInt("registered", 8);
    PlayerPrefs::SetInt("score", 5);
    PlayerPrefs::SetString("name", "a");
    PlayerPrefs::DeleteKey("name");
    EXPECT_FALSE(PlayerPrefs::HasKey("name"));
    EXPECT_EQ(8, PlayerPrefs::GetInt("registered", 0));

    PlayerPrefs::DeleteAll();
    EXPECT_FALSE(PlayerPrefs::HasKey("score"));
    // With the 8 gone, the registered 3 shows through again.
    EXPECT_EQ(3, PlayerPrefs::GetInt("registered", 0));
    EXPECT_TRUE(PlayerPrefs::HasKey("AppleLanguages"));
    PlayerPrefs::Sync();
    Restart();
    // The registered value was never written to the file, so after a restart not even the fallback
    // is left.
    EXPECT_FALSE(PlayerPrefs::HasKey("registered"));
    EXPECT_FALSE(PlayerPrefs::HasKey("score"));
}

TEST_F(PlayerPrefsTest, YesAndNoAreTheOnlyStoredBooleans)
{
    EXPECT_EQ("", GetPrefsString("StatsDone"));
    // An absent key gives the caller's default, here true.
    EXPECT_TRUE(GetPrefsBool("StatsDone", true));
    SetPrefsBool("StatsDone", true);
    EXPECT_EQ("yes", PlayerPrefs::GetString("StatsDone"));
    EXPECT_TRUE(GetPrefsBool("StatsDone", false));
    SetPrefsBool("StatsDone", false);
    EXPECT_FALSE(GetPrefsBool("StatsDone", true));
    // The comparison is case-sensitive: "YES" is stored as it is but counts as neither answer, so
    // both defaults come back.
    SetPrefsString("StatsDone", "YES");
    EXPECT_EQ("YES", GetPrefsString("StatsDone"));
    EXPECT_TRUE(GetPrefsBool("StatsDone", true));
    EXPECT_FALSE(GetPrefsBool("StatsDone", false));
    // An integer has no string reading, so 1 does not count as yes.
    PlayerPrefs::SetInt("StatsDone", 1);
    EXPECT_FALSE(GetPrefsBool("StatsDone", false));
}

TEST_F(PlayerPrefsTest, PreferredLanguagesComeFromTheGlobalDomain)
{
    UserDefaults::Strings languages;
    languages.push_back("pt-BR");
    languages.push_back("en");
    UserDefaults::SetLanguagesForTesting(languages);
    UserDefaults::Strings read;
    ASSERT_TRUE(UserDefaults::GetStringArray("AppleLanguages", read));
    EXPECT_EQ(languages, read);
    // The application's own value hides the global one, and is the one deleted.
    PlayerPrefs::SetString("AppleLanguages", "fr");
    // The hiding entry is a string, so the array read fails; it does not fall through to the
    // global list.
    EXPECT_FALSE(UserDefaults::GetStringArray("AppleLanguages", read));
    PlayerPrefs::DeleteKey("AppleLanguages");
    // Deleting removes only the application's own value, and the global list can be read again.
    EXPECT_TRUE(UserDefaults::GetStringArray("AppleLanguages", read));
}

TEST_F(PlayerPrefsTest, KeysAndTextsWithNulsSurviveARestartWhole)
{
    // The explicit length keeps all three characters; a scan for the terminator would stop after
    // "a".
    const core::string key("a\0b", 3);
    const core::string value("v\0w", 3);
    ASSERT_TRUE(PlayerPrefs::SetString(key, value));
    EXPECT_EQ(value, PlayerPrefs::GetString(key, "none"));
    PlayerPrefs::Sync();
    Restart();
    EXPECT_EQ(value, PlayerPrefs::GetString(key, "none"));
    // A key cut at its NUL would have been stored as "a", so that entry must not exist.
    EXPECT_FALSE(PlayerPrefs::HasKey("a"));
}
