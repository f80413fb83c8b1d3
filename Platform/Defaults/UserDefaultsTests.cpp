#include <gtest/gtest.h>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include "Platform/Defaults/UserDefaults.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/TemporaryFolder.h"

namespace
{
    class UserDefaultsFileTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            m_Folder = MakeTemporaryFolder("defaults");
            ASSERT_FALSE(m_Folder.empty());
        }
        void TearDown() override
        {
            UserDefaults::ResetForTesting();
            RemoveTemporaryFolder(m_Folder);
        }
        void UseFile(const std::string& contents)
        {
            const std::string path = m_Folder + "/UserDefaults.json";
            std::ofstream(path) << contents;
            UserDefaults::SetPathForTesting(path.c_str());
        }
        std::string FilePath() const { return m_Folder + "/UserDefaults.json"; }
        // The next use reads the file again, as a new process would.
        void Restart() { UserDefaults::SetPathForTesting(FilePath().c_str()); }
        std::string FileText() const
        {
            std::ifstream file(FilePath());
            std::stringstream text;
            text << file.rdbuf();
            return text.str();
        }
        std::string m_Folder;
    };

    uint32_t BitsOf(float value)
    {
        uint32_t bits;
        memcpy(&bits, &value, sizeof(bits));
        return bits;
    }

    float FloatOf(uint32_t bits)
    {
        float value;
        memcpy(&value, &bits, sizeof(value));
        return value;
    }

    // A valid file whose members have the wrong JSON types: every typed read answers false (or
    // skips the item) and nothing throws.
    TEST_F(UserDefaultsFileTest, MembersOfTheWrongTypeReadAsAbsent)
    {
        UseFile(R"({"AppleLanguages": {"kind": "array", "value": [{"kind": 1, "value": "en"}, {"kind": "string", "value": 2},
                     {"kind": "string", "value": "de"}, 7]},
                     "kindNumber": {"kind": 3, "value": "x"},
                     "kindArray": {"kind": ["string"], "value": "x"},
                     "integerText": {"kind": "integer", "value": "12"},
                     "floatObject": {"kind": "float", "type": 4, "value": {"a": 1}},
                     "typeNumber": {"kind": "float", "type": 4, "value": 1.5},
                     "arrayObject": {"kind": "array", "value": {"0": "en"}}})");
        UserDefaults::Strings languages;
        ASSERT_TRUE(UserDefaults::GetStringArray("AppleLanguages", languages));
        ASSERT_EQ(1u, languages.size());
        EXPECT_EQ("de", languages[0]);

        struct Case
        {
            const char* key;
        } absent[] = { { "kindNumber" }, { "kindArray" }, { "integerText" }, { "floatObject" }, { "arrayObject" } };
        for (const Case& c : absent)
        {
            int integer = 5;
            float number = 6.0f;
            core::string text = "kept";
            UserDefaults::Strings strings(1, "kept");
            EXPECT_FALSE(UserDefaults::GetInteger(c.key, integer)) << c.key;
            EXPECT_FALSE(UserDefaults::GetFloat(c.key, number)) << c.key;
            EXPECT_FALSE(UserDefaults::GetString(c.key, text)) << c.key;
            EXPECT_FALSE(UserDefaults::GetStringArray(c.key, strings)) << c.key;
            EXPECT_EQ(5, integer);
            EXPECT_EQ(6.0f, number);
            EXPECT_EQ("kept", text);
            EXPECT_EQ(1u, strings.size());
            EXPECT_TRUE(UserDefaults::HasValue(c.key)) << c.key;
        }
        // A type code that is not text falls back to the kind's own.
        float number = 0.0f;
        EXPECT_TRUE(UserDefaults::GetFloat("typeNumber", number));
        EXPECT_EQ(1.5f, number);
    }

    // A value nested far deeper than any the store writes is left out with one error, without
    // a recursion that the stack cannot hold; the other entries stay.
    TEST_F(UserDefaultsFileTest, AnEntryNestedDeeperThanTheStoresShapesIsLeftOut)
    {
        const int depth = 20000;
        const std::string deep = std::string(depth, '[') + std::string(depth, ']');
        UseFile(R"({"kept": {"kind": "integer", "type": "q", "value": 4},
                    "deep": {"kind": "array", "value": )" + deep + R"(},
                    "fourLevels": {"kind": "array", "value": [{"kind": "string", "value": ["x"]}]},
                    "languages": {"kind": "array", "value": [{"kind": "string", "value": "de"}]}})");
        LogEntryCapture log;
        int kept = 0;
        EXPECT_TRUE(UserDefaults::GetInteger("kept", kept));
        EXPECT_EQ(4, kept);
        UserDefaults::Strings languages;
        EXPECT_TRUE(UserDefaults::GetStringArray("languages", languages));
        EXPECT_FALSE(UserDefaults::HasValue("deep"));
        EXPECT_FALSE(UserDefaults::HasValue("fourLevels"));
        EXPECT_EQ(1, log.Count("Stored preference 'deep' in '" + FilePath() + "' is nested deeper than a stored value can be; it is left out."))
            << log.Describe();
        EXPECT_EQ(2u, log.Size()) << log.Describe();

        EXPECT_TRUE(UserDefaults::Synchronize());
        Restart();
        EXPECT_TRUE(UserDefaults::GetInteger("kept", kept));
        EXPECT_FALSE(UserDefaults::HasValue("deep"));
        EXPECT_EQ(std::string::npos, FileText().find("[[")) << "the deep entry is not written again";
    }

    // Bytes that are not UTF-8 are written as U+FFFD; the save succeeds and nothing throws.
    TEST_F(UserDefaultsFileTest, TextThatIsNotUTF8IsSavedWithReplacements)
    {
        UseFile("{}");
        ASSERT_TRUE(UserDefaults::SetString("scheme", "open\xff\xfe!"));
        ASSERT_TRUE(UserDefaults::SetString("fine", "ok"));
        bool saved = false;
        EXPECT_NO_THROW(saved = UserDefaults::Synchronize());
        EXPECT_TRUE(saved);
        Restart();
        core::string text;
        ASSERT_TRUE(UserDefaults::GetString("scheme", text));
        EXPECT_EQ("open\xef\xbf\xbd\xef\xbf\xbd!", text);
        ASSERT_TRUE(UserDefaults::GetString("fine", text));
        EXPECT_EQ("ok", text);
    }

    // Floats that JSON has no number for come back bit for bit after a restart.
    TEST_F(UserDefaultsFileTest, FloatsThatAreNoNumberSurviveARestart)
    {
        UseFile("{}");
        const uint32_t patterns[] = { BitsOf(INFINITY), BitsOf(-INFINITY), 0x7FC00000u, 0xFFC00000u, 0x7F800001u, BitsOf(1.5f), BitsOf(-0.0f), 0x00000001u };
        for (uint32_t bits : patterns)
            ASSERT_TRUE(UserDefaults::SetFloat(std::to_string(bits).c_str(), FloatOf(bits)));
        ASSERT_TRUE(UserDefaults::Synchronize());
        Restart();
        for (uint32_t bits : patterns)
        {
            float value = 7.0f;
            EXPECT_TRUE(UserDefaults::GetFloat(std::to_string(bits).c_str(), value)) << bits;
            EXPECT_EQ(bits, BitsOf(value)) << bits;
            int integer = 3;
            EXPECT_FALSE(UserDefaults::GetInteger(std::to_string(bits).c_str(), integer)) << bits;
        }
    }

    // Keys and texts are kept whole, NULs inside them too, in memory and through the file.
    TEST_F(UserDefaultsFileTest, TextsWithNulsInsideAreKeptWhole)
    {
        UseFile("{}");
        const core::string key("a\0b", 3);
        const core::string value("v\0w", 3);
        ASSERT_TRUE(UserDefaults::SetString(key, value));
        ASSERT_TRUE(UserDefaults::SetString("list", "x"));
        core::string text;
        ASSERT_TRUE(UserDefaults::GetString(key, text));
        EXPECT_EQ(value, text);
        EXPECT_FALSE(UserDefaults::HasValue("a"));
        ASSERT_TRUE(UserDefaults::Synchronize());
        Restart();
        text.clear();
        ASSERT_TRUE(UserDefaults::GetString(key, text));
        EXPECT_EQ(value, text);
        EXPECT_FALSE(UserDefaults::HasValue("a"));
        const UserDefaults::Strings keys = UserDefaults::AllKeys();
        EXPECT_NE(keys.end(), std::find(keys.begin(), keys.end(), key));

        UserDefaults::Strings languages(1, core::string("d\0e", 3));
        UserDefaults::SetLanguagesForTesting(languages);
        UserDefaults::Strings read;
        ASSERT_TRUE(UserDefaults::GetStringArray("AppleLanguages", read));
        ASSERT_EQ(1u, read.size());
        EXPECT_EQ(languages[0], read[0]);
    }
}
