// "RivizAdudiv.PlayerPrefs" from behaviour code, over a store of its own in a temporary
// folder: kind-matched reads, the empty key, deletion, a refused write, and values that a later
// run reads back from the file.
#include <gtest/gtest.h>
#include <fstream>
#include <iterator>
#include "Platform/Defaults/UserDefaults.h"
#include "Runtime/Mono/ScriptBehaviourTestFixture.h"
#include "Tests/Support/TemporaryFolder.h"

namespace
{
    // Gives each case a store file in a new temporary folder, so cases neither see each other's
    // values nor touch the real preferences.
    class PlayerPrefsBindingsTest : public ScriptBehaviourTest
    {
    protected:
        void SetUp() override
        {
            ScriptBehaviourTest::SetUp();
            m_Folder = MakeTemporaryFolder("prefs-bindings");
            // Ends the set-up before NewRun. With an empty folder name the store path would start
            // at the root of the file system.
            ASSERT_FALSE(m_Folder.empty());
            NewRun();
        }
        void TearDown() override
        {
            // The store lets go of the test path before the folder is removed, and the runtime
            // goes last.
            UserDefaults::ResetForTesting();
            RemoveTemporaryFolder(m_Folder);
            ScriptBehaviourTest::TearDown();
        }

        std::string StorePath() const { return m_Folder + "/Preferences/UserDefaults.json"; }
        // What a new run of the player sees: only the file, read again on first use.
        void NewRun() { UserDefaults::SetPathForTesting(StorePath().c_str()); }

        // Null is passed on as null, so a case can send a null key and an empty key separately and
        // compare the results.
        static MonoString* Text(const char* text)
        {
            return text != nullptr ? mono_string_new(mono_domain_get(), text) : nullptr;
        }
        static std::string SetInt(const char* key, int value)
        {
            // A string is passed as the object itself and a number by its address, which is how
            // Mono expects arguments.
            void* arguments[] = { Text(key), &value };
            return ToText(CallTestStatic("PrefsCalls", "SetInt", arguments, 2));
        }
        static std::string SetFloat(const char* key, float value)
        {
            void* arguments[] = { Text(key), &value };
            return ToText(CallTestStatic("PrefsCalls", "SetFloat", arguments, 2));
        }
        static std::string SetString(const char* key, const char* value)
        {
            void* arguments[] = { Text(key), Text(value) };
            return ToText(CallTestStatic("PrefsCalls", "SetString", arguments, 2));
        }
        static std::string Read(const char* key)
        {
            void* arguments[] = { Text(key) };
            return ToText(CallTestStatic("PrefsCalls", "Read", arguments, 1));
        }
        static void DeleteKey(const char* key)
        {
            void* arguments[] = { Text(key) };
            CallTestStatic("PrefsCalls", "DeleteKey", arguments, 1);
        }
        static void Call(const char* name) { CallTestStatic("PrefsCalls", name, nullptr, 0); }
        // Reads the file itself and not the store, so it shows what has really been written. A
        // missing file gives an empty string.
        std::string StoredFile() const
        {
            std::ifstream file(StorePath());
            return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        }

        std::string m_Folder;
    };
}

// Read gives: GetInt, GetInt with 7, GetFloat, GetFloat with 2.5, GetString, GetString with
// "none", HasKey.
TEST_F(PlayerPrefsBindingsTest, EachGetterReadsOnlyItsOwnKindAndOtherwiseTheDefault)
{
    EXPECT_EQ("stored", SetInt("level", 5));
    EXPECT_EQ("stored", SetFloat("volume", 0.75f));
    EXPECT_EQ("stored", SetString("name", "Zoë"));
    // Reading "volume" as an example: the key holds the float 0.75, so both int reads fall back to
    // 0 and 7, both string reads to the empty text and "none", and HasKey still says it is there.
    const struct
    {
        const char* key;
        const char* read;
    } cases[] = {
        { "level", "5 5 0 2.5 [] [none] has" },
        { "volume", "0 7 0.75 0.75 [] [none] has" },
        { "name", "0 7 0 2.5 [Zoë] [Zoë] has" },
        { "missing", "0 7 0 2.5 [] [none] absent" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.read, Read(c.key)) << c.key;
}

TEST_F(PlayerPrefsBindingsTest, ANullKeyIsTheEmptyKeyAndANullTextTheEmptyText)
{
    EXPECT_EQ("stored", SetInt(nullptr, 9));
    // Written under null and read under the empty text: both reach the same entry.
    EXPECT_EQ("9 9 0 2.5 [] [none] has", Read(""));
    EXPECT_EQ("stored", SetString("", "empty"));
    // A key holds one value of one kind. Storing a string replaced the 9, so the int reads are
    // back at their defaults.
    EXPECT_EQ("0 7 0 2.5 [empty] [empty] has", Read(nullptr));
    EXPECT_EQ("stored", SetString("blank", nullptr));
    // A stored empty text is a value: the read with a default gives the empty text and not "none",
    // and the key is present.
    EXPECT_EQ("0 7 0 2.5 [] [] has", Read("blank"));
    DeleteKey(nullptr);
    EXPECT_EQ("0 7 0 2.5 [] [none] absent", Read(nullptr));
}

TEST_F(PlayerPrefsBindingsTest, DeleteKeyRemovesOneKeyAndDeleteAllEveryKey)
{
    SetInt("level", 1);
    SetFloat("volume", 0.5f);
    SetString("name", "a");
    DeleteKey("volume");
    EXPECT_EQ("1 1 0 2.5 [] [none] has", Read("level"));
    EXPECT_EQ("0 7 0 2.5 [] [none] absent", Read("volume"));
    Call("DeleteAll");
    EXPECT_EQ("0 7 0 2.5 [] [none] absent", Read("level"));
    EXPECT_EQ("0 7 0 2.5 [] [none] absent", Read("name"));
    Call("Save");
    // After the save the file holds an empty object, so the deletion has reached the disk and not
    // just the values in memory.
    EXPECT_EQ("{}", StoredFile());
}

TEST_F(PlayerPrefsBindingsTest, ASavedValueOfEveryKindIsReadByTheNextRun)
{
    GameObject* writer = MakeGameObject();
    AddBehaviour(writer, MakeScript("PrefsWriter"));
    RunFrame();
    // The writer is removed so that the frame after the new run executes the reader alone.
    DestroyObjectImmediate(writer);
    // Integers are kept 64 bits wide in the store and come back as the 32-bit values set.
    const std::string stored = StoredFile();
    EXPECT_NE(std::string::npos, stored.find("\"q\"")) << stored;

    // Points the store at the same file again, so the reader's values have to come from disk.
    NewRun();
    GameObject* reader = MakeGameObject();
    AddBehaviour(reader, MakeScript("PrefsReader"));
    RunFrame();
    // The two integers are the limits of the 32-bit range, where a narrowing or sign error would
    // show first.
    EXPECT_EQ("-2147483648 2147483647 0.3 Zoë", TakeRecorded());
}

TEST_F(PlayerPrefsBindingsTest, ARefusedWriteRaisesAndStoresNothing)
{
    SetInt("level", 3);
    UserDefaults::SetRefusesWritesForTesting(true);
    // The text is the exception's type, a bar and its message. It is the same for the three kinds,
    // as each setter reports the refusal alike.
    const std::string refused = "RivizAdudiv.PlayerPrefsException|Could not store the preference: the preference store refused the write.";
    EXPECT_EQ(refused, SetInt("level", 4));
    EXPECT_EQ(refused, SetFloat("volume", 1.0f));
    EXPECT_EQ(refused, SetString("name", "b"));
    // Reading still works while writes are refused, and "level" keeps the 3 stored before the
    // refused 4.
    EXPECT_EQ("3 3 0 2.5 [] [none] has", Read("level"));
    EXPECT_EQ("0 7 0 2.5 [] [none] absent", Read("volume"));
    EXPECT_EQ("0 7 0 2.5 [] [none] absent", Read("name"));
    // Once writes are allowed again the same call succeeds, so a refusal leaves no lasting state
    // behind.
    UserDefaults::SetRefusesWritesForTesting(false);
    EXPECT_EQ("stored", SetInt("level", 4));
    EXPECT_EQ("4 4 0 2.5 [] [none] has", Read("level"));
}
