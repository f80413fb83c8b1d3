/*
 * Feeds short texts to the scanner and checks the codes, values, lines and messages that come
 * back. Scan points the shared parse state at the fixture's error list, begins the scanner, draws
 * tokens until 0 and ends it again. Each value is copied out of ShaderLablval before the next call
 * can overwrite it. Tables of inputs go through ExpectTokens, other tests look at the tokens
 * directly. Messages pile up over the scans of one test until it clears them.
 */
#include <gtest/gtest.h>
#include <climits>
#include <cstring>
#include <string>
#include <vector>
#include "Runtime/Shaders/Parser/ShaderLabGrammar.h"
#include "Runtime/Shaders/Parser/ShaderLabParser.h"
#include "Runtime/Shaders/Properties/ShaderErrors.h"

using namespace ShaderLab;

namespace
{
    // Only the value member that fits the code is filled in; the others stay zero or empty.
    struct ScannedToken
    {
        int code;
        int intValue;
        float floatValue;
        std::string text;
        // The scanner's line after the token was read, so for a string that spans lines it is the
        // line where the string ends.
        int line;
    };

    // Tokens with these codes carry a string from the scanner that the consumer has to free. A
    // string code left out here would leak, and its value would be read as an integer.
    bool HasTextValue(int code)
    {
        return code == IDENTIFIER || code == STRING || code == PROPERTY_REF;
    }

    class ShaderLabScannerTest : public ::testing::Test
    {
    protected:
        ShaderErrors m_Errors;
        // Line at the end of the input, the only trace of a scan that gives no tokens.
        int m_EndLine = 0;

        std::vector<ScannedToken> Scan(const std::string& text)
        {
            // Set before the scanner starts, since it reports its messages through this list.
            g_ShaderLabParse.errors = &m_Errors;
            ShaderLabScannerBegin(text.data(), text.size());
            std::vector<ScannedToken> tokens;
            for (int code = ShaderLabScanner(); code != 0; code = ShaderLabScanner())
            {
                ScannedToken token = { code, 0, 0.0f, std::string(), ShaderLabScannerLine() };
                if (HasTextValue(code))
                {
                    // Copied first, because the scanner's string is gone after the free.
                    token.text = ShaderLablval.strVal;
                    FreeShaderLabTokenString(ShaderLablval.strVal);
                }
                else if (code == NUMBER)
                    token.floatValue = ShaderLablval.floatVal;
                else
                    token.intValue = ShaderLablval.intVal;
                tokens.push_back(token);
                // Stops a scanner that never reaches the end of its input, so the test fails on
                // the token count and does not hang.
                if (tokens.size() > 1000)
                    break;
            }
            // Read before the scanner is ended.
            m_EndLine = ShaderLabScannerLine();
            ShaderLabScannerEnd();
            // The list belongs to the fixture, so the shared state must not keep a pointer to it
            // after the test.
            g_ShaderLabParse.errors = nullptr;
            return tokens;
        }

        // The error list as "E:line:message" / "W:line:message" in its order.
        std::vector<std::string> Messages() const
        {
            std::vector<std::string> result;
            for (const ShaderErrors::ShaderError& error : m_Errors.GetErrors())
                result.push_back(std::string(error.warning ? "W:" : "E:") + std::to_string(error.line) + ":" + error.message.c_str());
            return result;
        }
    };

    // A token as a test writes it: its code and its integer value, or its text.
    struct ExpectedToken
    {
        int code;
        int intValue;
        // When this is not null the text is compared and the integer is ignored.
        const char* text;
    };

    // Marks a token whose integer is not compared: a keyword without a value, or a NUMBER, whose
    // value is a float.
    const int kNoValue = INT_MIN;

    struct ScannerCase
    {
        const char* input;
        std::vector<ExpectedToken> tokens;
    };

    void ExpectTokens(const ScannerCase& c, const std::vector<ScannedToken>& tokens)
    {
        // A wrong count ends this helper before the loop could index past the expected tokens. It
        // leaves only the helper, so the caller goes on with its next case.
        ASSERT_EQ(c.tokens.size(), tokens.size()) << c.input;
        for (size_t i = 0; i < tokens.size(); ++i)
        {
            EXPECT_EQ(c.tokens[i].code, tokens[i].code) << c.input << " token " << i;
            if (c.tokens[i].text != nullptr)
            {
                EXPECT_EQ(std::string(c.tokens[i].text), tokens[i].text) << c.input << " token " << i;
            }
            else if (c.tokens[i].intValue != kNoValue)
            {
                EXPECT_EQ(c.tokens[i].intValue, tokens[i].intValue) << c.input << " token " << i;
            }
        }
    }
}

// The same word gives different tokens in different start conditions: "one" is a blend factor in
// MAIN but the combiner's ONE inside a texture stage, and "pass" is PASS, STENCIL_PASS or a plain
// identifier in fog.
TEST_F(ShaderLabScannerTest, KeywordsValuesAndStartConditions)
{
    // Some values show their layout. In a colour mask alpha is 1 and rgb is 14, so rgba is 15.
    // Generic attributes start at 13: attr7 gives 20 and attr15 gives 28, the last of the 29 input
    // targets. A mask or a bind target is taken once and the scanner returns to MAIN, so the 0
    // after RGBA is a NUMBER and the second "color" a keyword. "previous alpha" is one token only
    // with a single space; with two it splits.
    const ScannerCase cases[] = {
        // A compare function returns to MAIN, where float is a keyword again; on does not.
        { "ztest lequal float", { { ZTEST, kNoValue, nullptr }, { COMPARE_FUNCTION, 4, nullptr }, { FLOAT, kNoValue, nullptr } } },
        { "ztest on float", { { ZTEST, kNoValue, nullptr }, { ON, kNoValue, nullptr }, { IDENTIFIER, 0, "float" } } },
        { "ZTest Always", { { ZTEST, kNoValue, nullptr }, { COMPARE_FUNCTION, 8, nullptr } } },
        { "lequal", { { IDENTIFIER, 0, "lequal" } } },
        { "colormask rgb", { { COLORMASK, kNoValue, nullptr }, { COLOR_MASK_BITS, 14, nullptr } } },
        { "colormask 0", { { COLORMASK, kNoValue, nullptr }, { COLOR_MASK_BITS, 0, nullptr } } },
        { "colormask a", { { COLORMASK, kNoValue, nullptr }, { COLOR_MASK_BITS, 1, nullptr } } },
        { "ColorMask RGBA 0", { { COLORMASK, kNoValue, nullptr }, { COLOR_MASK_BITS, 15, nullptr }, { NUMBER, kNoValue, nullptr } } },
        { "blend one constantcolor", { { BLEND, kNoValue, nullptr }, { BLEND_FACTOR, 1, nullptr }, { BLEND_FACTOR, 1, nullptr } } },
        { "blend srcalpha oneminussrcalpha", { { BLEND, kNoValue, nullptr }, { BLEND_FACTOR, 5, nullptr }, { BLEND_FACTOR, 10, nullptr } } },
        { "oneminusconstantalpha logicalorinverted", { { BLEND_FACTOR, 0, nullptr }, { BLEND_OPERATION, 20, nullptr } } },
        { "cull front back", { { CULL, kNoValue, nullptr }, { CULL_MODE, 1, nullptr }, { CULL_MODE, 2, nullptr } } },
        { "SubShader SUBSHADER subshaderx", { { SUBSHADER, kNoValue, nullptr }, { SUBSHADER, kNoValue, nullptr }, { IDENTIFIER, 0, "subshaderx" } } },
        { "true false", { { ON, kNoValue, nullptr }, { OFF, kNoValue, nullptr } } },
        // In a texture stage one and constantcolor are the combiner's keywords.
        { "settexture [_T] { previous alpha one constantcolor }",
          { { SETTEXTURE, kNoValue, nullptr }, { PROPERTY_REF, 0, "_T" }, { '{', kNoValue, nullptr }, { COMBINER_SOURCE, 4, nullptr },
            { ONE, kNoValue, nullptr }, { CONSTANTCOLOR, kNoValue, nullptr }, { '}', kNoValue, nullptr } } },
        { "settexture [_T] { previous  alpha }",
          { { SETTEXTURE, kNoValue, nullptr }, { PROPERTY_REF, 0, "_T" }, { '{', kNoValue, nullptr }, { COMBINER_SOURCE, 0, nullptr },
            { IDENTIFIER, 0, "alpha" }, { '}', kNoValue, nullptr } } },
        // The closing brace leaves the stage: one is a blend factor again.
        { "2d } one", { { TEXTURE_DIMENSION, 2, nullptr }, { '}', kNoValue, nullptr }, { BLEND_FACTOR, 1, nullptr } } },
        { "cube texgen cubereflect combine", { { TEXTURE_DIMENSION, 4, nullptr }, { TEXGEN, kNoValue, nullptr }, { TEXGEN_MODE, 4, nullptr }, { COMBINE, kNoValue, nullptr } } },
        { "texgen", { { IDENTIFIER, 0, "texgen" } } },
        { "bind \"a\", color color", { { BIND, kNoValue, nullptr }, { STRING, 0, "a" }, { ',', kNoValue, nullptr }, { CHANNEL_TARGET, 2, nullptr }, { COLOR, kNoValue, nullptr } } },
        { "bind texcoord7", { { BIND, kNoValue, nullptr }, { CHANNEL_TARGET, 12, nullptr } } },
        { "bind attr15", { { BIND, kNoValue, nullptr }, { CHANNEL_TARGET, 28, nullptr } } },
        { "bind attr7", { { BIND, kNoValue, nullptr }, { CHANNEL_TARGET, 20, nullptr } } },
        { "fog { pass mode exp2 off }", { { FOG, kNoValue, nullptr }, { '{', kNoValue, nullptr }, { IDENTIFIER, 0, "pass" }, { MODE, kNoValue, nullptr }, { FOG_MODE, 3, nullptr }, { FOG_MODE, 0, nullptr }, { '}', kNoValue, nullptr } } },
        { "stencil { pass zero equal }", { { STENCIL, kNoValue, nullptr }, { '{', kNoValue, nullptr }, { STENCIL_PASS, kNoValue, nullptr }, { STENCIL_OPERATION, 1, nullptr }, { COMPARE_FUNCTION, 3, nullptr }, { '}', kNoValue, nullptr } } },
        { "pass", { { PASS, kNoValue, nullptr } } },
        // Everything after colormaterial up to its mode is skipped.
        { "colormaterial x pass emission pass", { { COLORMATERIAL, kNoValue, nullptr }, { COLOR_MATERIAL_MODE, 1, nullptr }, { PASS, kNoValue, nullptr } } },
        { "colormaterial ambientanddiffuse", { { COLORMATERIAL, kNoValue, nullptr }, { COLOR_MATERIAL_MODE, 2, nullptr } } },
        { "int Float", { { FLOAT, kNoValue, nullptr }, { FLOAT, kNoValue, nullptr } } },
    };
    // Each scan starts in MAIN, so a condition left open by one case doesn't reach the next.
    for (const ScannerCase& c : cases)
        ExpectTokens(c, Scan(c.input));
}

TEST_F(ShaderLabScannerTest, LiteralForms)
{
    // A minus sign joins a number only when the number follows directly, so "--1" is '-' and then
    // -1. There are no exponents: "1e5" is 1 and the identifier e5. A bracket that starts with a
    // digit, a space or nothing falls apart into single characters. Bytes above 127 come out as
    // positive codes, 0xC3 as 195, so they can't be mistaken for the end of the input.
    const ScannerCase cases[] = {
        { "-1.5", { { NUMBER, kNoValue, nullptr } } },
        { "--1", { { '-', kNoValue, nullptr }, { NUMBER, kNoValue, nullptr } } },
        { "1.2.3", { { NUMBER, kNoValue, nullptr }, { NUMBER, kNoValue, nullptr } } },
        { "1e5", { { NUMBER, kNoValue, nullptr }, { IDENTIFIER, 0, "e5" } } },
        { "[a (b), c.d]", { { PROPERTY_REF, 0, "a (b), c.d" } } },
        { "[_Main#Tex1]", { { PROPERTY_REF, 0, "_Main#Tex1" } } },
        { "[1]", { { '[', kNoValue, nullptr }, { NUMBER, kNoValue, nullptr }, { ']', kNoValue, nullptr } } },
        { "[ a]", { { '[', kNoValue, nullptr }, { IDENTIFIER, 0, "a" }, { ']', kNoValue, nullptr } } },
        { "[]", { { '[', kNoValue, nullptr }, { ']', kNoValue, nullptr } } },
        { "\"Keeps Case\" #Ident_9", { { STRING, 0, "Keeps Case" }, { IDENTIFIER, 0, "#Ident_9" } } },
        { "\"\"", { { STRING, 0, "" } } },
        { "\xC3\xA9", { { 0xC3, kNoValue, nullptr }, { 0xA9, kNoValue, nullptr } } },
    };
    for (const ScannerCase& c : cases)
        ExpectTokens(c, Scan(c.input));

    // The table above can't hold float values, so they are checked here. Row i belongs to
    // numberInputs[i], and unused columns are 0: "1.2.3" gives 1.2 and 0.3.
    const float numbers[][3] = { { -1.5f, 0, 0 }, { -1.0f, 0, 0 }, { 1.2f, 0.3f, 0 } };
    const char* numberInputs[] = { "-1.5", "--1", "1.2.3" };
    for (int i = 0; i < 3; ++i)
    {
        std::vector<float> values;
        for (const ScannedToken& token : Scan(numberInputs[i]))
        {
            // Passes over the '-' token of "--1", which has no number.
            if (token.code == NUMBER)
                values.push_back(token.floatValue);
        }
        // Without this a scan that found no number would pass, as the loop below would not run.
        ASSERT_FALSE(values.empty());
        for (size_t j = 0; j < values.size(); ++j)
            EXPECT_FLOAT_EQ(numbers[i][j], values[j]) << numberInputs[i];
    }
}

TEST_F(ShaderLabScannerTest, CommentsAndLineEndsAreSkipped)
{
    // Block comments nest: the first close ends only the inner level, so "c" is still comment text
    // and x is the first token.
    std::vector<ScannedToken> tokens = Scan("/* a /* b */ c */ x");
    ASSERT_EQ(1u, tokens.size());
    EXPECT_EQ("x", tokens[0].text);

    // After an inner close an asterisk opens a new level.
    tokens = Scan("/* a /* b */* c */ d */ x");
    // The depth runs 1, 2, back to 1 at the inner close, 2 again at the asterisk, then 1 and 0.
    ASSERT_EQ(1u, tokens.size());
    EXPECT_EQ("x", tokens[0].text);

    tokens = Scan("// line comment }\nx");
    ASSERT_EQ(1u, tokens.size());
    EXPECT_EQ(2, tokens[0].line);

    // "\r\n" and "\n\r" count as one line end, while "\n\n" and "\r\r" count as two. The same
    // holds inside strings and block comments, which keeps the lines of later messages right.
    const struct
    {
        const char* text;
        int line;
    } lineEnds[] = {
        { "a\r\nx", 2 }, { "a\n\rx", 2 }, { "a\rx", 2 }, { "a\nx", 2 }, { "a\n\nx", 3 }, { "a\r\rx", 3 }, { "a\r\n\r\nx", 3 },
        { "\"s\r\nt\" x", 2 }, { "/* \n */ x", 2 }, { "/* \r\n\r\n */ x", 3 }, { "/* \r*/ x", 2 },
    };
    for (const auto& c : lineEnds)
    {
        tokens = Scan(c.text);
        ASSERT_FALSE(tokens.empty()) << c.text;
        // The last token is checked, because most inputs have another token before the x.
        EXPECT_EQ("x", tokens.back().text) << c.text;
        EXPECT_EQ(c.line, tokens.back().line) << c.text;
    }
    // The list is not cleared in this test, so this covers all the scans above.
    EXPECT_TRUE(m_Errors.IsEmpty());
}

TEST_F(ShaderLabScannerTest, LineDirectiveSetsTheLine)
{
    std::vector<ScannedToken> tokens = Scan("#line 40\nx\ny");
    ASSERT_EQ(2u, tokens.size());
    // The number applies to the line after the directive, not to the directive's own.
    EXPECT_EQ(40, tokens[0].line);
    EXPECT_EQ(41, tokens[1].line);

    // The directive ignores case and skips the space between digits, so "1 2" is read as 12.
    tokens = Scan("#LINE 1 2\nx");
    ASSERT_EQ(1u, tokens.size());
    EXPECT_EQ(12, tokens[0].line);

    // Too many digits saturate.
    tokens = Scan("#line 99999999999999999999\nx");
    ASSERT_EQ(1u, tokens.size());
    // The line end after the directive must not push the saturated number past INT_MAX.
    EXPECT_EQ(INT_MAX, tokens[0].line);

    // Followed directly by an identifier character it is an identifier.
    tokens = Scan("#lineA #line5");
    ASSERT_EQ(2u, tokens.size());
    EXPECT_EQ("#lineA", tokens[0].text);
    EXPECT_EQ("#line5", tokens[1].text);

    // With no line end after it the number itself is the final line, and there is no token to
    // carry it, hence m_EndLine.
    EXPECT_TRUE(Scan("#line 7").empty());
    EXPECT_EQ(7, m_EndLine);
}

TEST_F(ShaderLabScannerTest, WarningAndErrorDirectivesAddMessagesAndGoOn)
{
    // Lines run a = 1, #warning = 2, x = 3, #error = 4, y = 5. A tab separates the text as well as
    // a space does, and "\r\n" is left out of the message.
    std::vector<ScannedToken> tokens = Scan("a\n#warning hi there\nx\n#error\tbad thing\r\ny");
    ASSERT_EQ(3u, tokens.size());
    EXPECT_EQ(1, tokens[0].line);
    // The line end after the text counts, so later lines keep their numbers.
    EXPECT_EQ(3, tokens[1].line);
    EXPECT_EQ(5, tokens[2].line);
    // The error comes first although the warning was met earlier, so the list isn't in the order
    // of the text.
    const std::vector<std::string> expected = { "E:4:bad thing", "W:2:hi there" };
    EXPECT_EQ(expected, Messages());

    m_Errors.Clear();
    // With an identifier character directly after it the word is an ordinary token and adds no
    // message.
    EXPECT_TRUE(Scan("#warningX").size() == 1);
    EXPECT_TRUE(m_Errors.IsEmpty());
}

TEST_F(ShaderLabScannerTest, UnterminatedTextEndsTheInput)
{
    const struct
    {
        const char* text;
        const char* message;
    } cases[] = {
        { "x /* open\n", "E:2:Parse error: Block comment not closed (EOF in comment)" },
        { "x /* a /* b */", "E:1:Parse error: Block comment not closed (EOF in comment)" },
        { "x /*", "E:1:Parse error: Block comment not closed (EOF in comment)" },
        { "x #error", "E:1:Parse error: #error not terminated" },
        { "x #error  \ny", "E:1:Parse error: #error not terminated" },
        { "x #warning\n y", "E:1:Parse error: #warning not terminated" },
        { "x #warning hi", "E:1:Parse error: #warning not terminated" },
        { "x #error!", "E:1:Parse error: #error not terminated" },
    };
    for (const auto& c : cases)
    {
        m_Errors.Clear();
        std::vector<ScannedToken> tokens = Scan(c.text);
        // Just x comes back, so the y on the next line of two of the cases is never scanned.
        ASSERT_EQ(1u, tokens.size()) << c.text;
        EXPECT_EQ("x", tokens[0].text);
        EXPECT_EQ(std::vector<std::string>{ c.message }, Messages()) << c.text;
    }
    // The next scan starts afresh.
    m_Errors.Clear();
    // Neither the open comment nor the early end of the cases above may carry over into a new
    // scan.
    EXPECT_EQ(2u, Scan("a b").size());
    EXPECT_TRUE(m_Errors.IsEmpty());
}
