#include <gtest/gtest.h>
#include <string>
#include "Runtime/Mono/MonoTestFixture.h"
#include "Runtime/Mono/Host/ScriptingStrings.h"

namespace
{
    class ScriptingStringsTest : public HostedRuntimeTest
    {
    protected:
        static MonoString* Make(int kind)
        {
            int32_t managedKind = kind;
            void* arguments[1] = { &managedKind };
            return (MonoString*)CallTestStatic("Texts", "Make", arguments);
        }
        static std::string Units(MonoString* string)
        {
            void* arguments[1] = { string };
            return ToText(CallTestStatic("Texts", "Units", arguments));
        }
    };

    struct ToUTF8Case
    {
        int kind;
        std::string expected;
    };

    void PrintTo(const ToUTF8Case& textCase, std::ostream* out)
    {
        *out << "kind_" << textCase.kind;
    }

    class ScriptingStringToUTF8Test : public ScriptingStringsTest, public testing::WithParamInterface<ToUTF8Case>
    {
    };
}

TEST_P(ScriptingStringToUTF8Test, ConvertsManagedText)
{
    core::string out = "stale";
    ConvertScriptingStringToUTF8(out, Make(GetParam().kind));
    EXPECT_EQ(GetParam().expected, std::string(out.c_str(), out.size()));
}

INSTANTIATE_TEST_SUITE_P(Texts, ScriptingStringToUTF8Test,
                         testing::Values(ToUTF8Case{ 0, "abc" },
                                         ToUTF8Case{ 1, std::string(300, 'a') },
                                         ToUTF8Case{ 2, "h\xc3\xa9llo \xe6\x97\xa5\xe6\x9c\xac" },
                                         // An unpaired surrogate, which the runtime will not convert.
                                         ToUTF8Case{ 3, "x\xef\xbf\xbdy" },
                                         ToUTF8Case{ 4, "" },
                                         ToUTF8Case{ 5, "pair \xf0\x9f\x98\x80" },
                                         ToUTF8Case{ 6, [] { std::string s; for (int i = 0; i < 10; i++) s += "\xc3\xa9"; return s; }() },
                                         // Embedded NULs are text like any other.
                                         ToUTF8Case{ 7, std::string("\xc3\xa9\0x", 4) },
                                         ToUTF8Case{ 8, std::string(300, 'a') + std::string("\0b", 2) },
                                         ToUTF8Case{ 99, "" }),
                         testing::PrintToStringParamName());

TEST_F(ScriptingStringsTest, CreatedStringsCarryTheText)
{
    EXPECT_EQ("0068 00e9", Units(CreateScriptingStringFromCString("h\xc3\xa9")));
    EXPECT_EQ("d83d de00", Units(CreateScriptingStringFromCString("\xf0\x9f\x98\x80")));
    EXPECT_EQ("0061 0062 0063", Units(CreateScriptingStringWithLength("abcdef", 3)));
    EXPECT_EQ("0061 0000 0062", Units(CreateScriptingString(core::string("a\0b", 3))));
    const uint16_t units[] = { 0x41, 0xd800, 0x42 };
    EXPECT_EQ("0041 d800 0042", Units(CreateScriptingStringFromUTF16(units, 3)));
}

TEST_F(ScriptingStringsTest, InvalidOrMissingTextGivesAnEmptyString)
{
    const char* invalid[] = { "\xff", "ab\xc3", "\xed\xa0\x80" };
    for (const char* text : invalid)
    {
        MonoString* string = CreateScriptingStringFromCString(text);
        ASSERT_NE(nullptr, string);
        EXPECT_EQ(0, mono_string_length(string));
    }
    EXPECT_EQ(0, mono_string_length(CreateScriptingStringFromCString(nullptr)));
    EXPECT_EQ(0, mono_string_length(CreateScriptingStringWithLength("\xff\xfe", 2)));
    EXPECT_EQ(0, mono_string_length(CreateScriptingStringFromUTF16(nullptr, 0)));
}

namespace
{
    std::string ToUTF8(const std::u16string& text)
    {
        core::string out = ScriptingStringToUTF8(CreateScriptingStringFromUTF16((const uint16_t*)text.data(), (int)text.size()));
        return std::string(out.c_str(), out.size());
    }
}

// 256 units are narrowed here, 257 go the other way: the same text comes out.
TEST_F(ScriptingStringsTest, AsciiOnBothSidesOfTheShortLimitConvertsAlike)
{
    EXPECT_EQ(std::string(256, 'q'), ToUTF8(std::u16string(256, u'q')));
    EXPECT_EQ(std::string(257, 'q'), ToUTF8(std::u16string(257, u'q')));
}

TEST_F(ScriptingStringsTest, WideUnitsAndUnpairedSurrogatesConvert)
{
    EXPECT_EQ("\xc3\xa9", ToUTF8(u"\u00e9"));
    EXPECT_EQ("\xef\xbf\xbd" "x", ToUTF8(std::u16string(1, (char16_t)0xd800) + u"x"));
}

TEST_F(ScriptingStringsTest, InvalidTextMakesTheEmptyStringNotNull)
{
    MonoString* string = CreateScriptingStringOrEmpty("\xc3\x28", 2);
    ASSERT_NE(nullptr, string);
    EXPECT_EQ(0, mono_string_length(string));
    EXPECT_EQ("0061 0062", Units(CreateScriptingStringOrEmpty("ab", 2)));
}

TEST_F(ScriptingStringsTest, NullConvertsToEmptyText)
{
    core::string out = "stale";
    ConvertScriptingStringToUTF8(out, nullptr);
    EXPECT_TRUE(out.empty());
}

TEST(ScriptingStringsASCII, StopsAtTheFirstWideUnit)
{
    const uint16_t ascii[] = { 'o', 'k', '!' };
    const uint16_t mixed[] = { 'a', 'b', 0xe9, 'c' };
    char out[4] = { 0, 0, 0, 0 };
    EXPECT_TRUE(IsASCII(ascii, 3));
    EXPECT_TRUE(UTF16ToASCII(out, ascii, 3));
    EXPECT_EQ(std::string("ok!"), std::string(out, 3));
    EXPECT_FALSE(IsASCII(mixed, 4));
    char partial[4] = { '-', '-', '-', '-' };
    EXPECT_FALSE(UTF16ToASCII(partial, mixed, 4));
    EXPECT_EQ(std::string("ab--"), std::string(partial, 4));
    EXPECT_TRUE(IsASCII(mixed, 2));
    const uint16_t edge[] = { 127, 128 };
    EXPECT_TRUE(IsASCII(edge, 1));
    EXPECT_FALSE(IsASCII(edge, 2));
}
