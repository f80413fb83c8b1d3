#include <gtest/gtest.h>
#include <fstream>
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
        std::string m_Folder;
    };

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
}
