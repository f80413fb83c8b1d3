/*
 * Checks the string-to-ID conversion against a map-backed registry, so that a test sees both the
 * ID returned and the exact bytes that arrived as the name. The fixture empties the map before
 * each test and installs the function that fills it.
 */
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <vector>
#include "Runtime/Mono/MonoTestFixture.h"
#include "Runtime/Mono/Host/ScriptingPropertyName.h"
#include "Runtime/Mono/Host/ScriptingStrings.h"

namespace
{
    // Numbers names in order of first use, as the property-name registry does.
    std::map<std::string, int>& Registered()
    {
        static std::map<std::string, int> names;
        return names;
    }
    int RegisterName(const char* name)
    {
        auto found = Registered().find(name);
        if (found != Registered().end())
            return found->second;
        // Read before the insertion below grows the map, so the first name gets 1 and the second
        // 2, clear of the -1 for no ID.
        const int id = (int)Registered().size() + 1;
        Registered()[name] = id;
        return id;
    }

    class ScriptingPropertyNameTest : public HostedRuntimeTest
    {
    protected:
        void SetUp() override
        {
            HostedRuntimeTest::SetUp();
            Registered().clear();
            SetPropertyNameInitializer(&RegisterName);
        }
        void TearDown() override
        {
            // The initializer is process-wide and would otherwise stay installed for whatever test
            // runs next.
            SetPropertyNameInitializer(nullptr);
            HostedRuntimeTest::TearDown();
        }
        static MonoString* FromUTF16(const std::u16string& text)
        {
            return CreateScriptingStringFromUTF16(reinterpret_cast<const uint16_t*>(text.data()), (int)text.size());
        }
    };
}

TEST_F(ScriptingPropertyNameTest, NullAnswersMinusOne)
{
    MonoString* none = nullptr;
    EXPECT_EQ(-1, ScriptingStringToPropertyName(&none));
    EXPECT_EQ(-1, ScriptingStringToPropertyName(nullptr));
    EXPECT_TRUE(Registered().empty());
}

TEST_F(ScriptingPropertyNameTest, ShortASCIINamesTakeTheStackPathAndAgreeWithTheUTF8Path)
{
    struct Case
    {
        std::u16string name;
        bool onStack;
    };
    const Case cases[] = {
        { u"_MainTex", true },
        { std::u16string(255, u'a'), true },
        { std::u16string(256, u'a'), false },
        { u"_Farbe\u00e4", false },
        { u"", true },
    };
    for (const Case& c : cases)
    {
        MonoString* name = FromUTF16(c.name);
        EXPECT_EQ(c.onStack, IsStackPropertyName(name)) << c.name.size();
        const int id = ScriptingStringToPropertyName(&name);
        const std::string utf8 = ScriptingStringToUTF8(name).c_str();
        ASSERT_EQ(1u, Registered().count(utf8)) << c.name.size();
        EXPECT_EQ(Registered()[utf8], id);
    }
    // 256 units lost nothing on the heap path.
    EXPECT_EQ(1u, Registered().count(std::string(256, 'a')));
    EXPECT_EQ(1u, Registered().count("_Farbe\xc3\xa4"));

    // The same ASCII name through either path is one ID.
    MonoString* shortName = FromUTF16(u"_Color");
    const int stackID = ScriptingStringToPropertyName(&shortName);
    // Finds the existing entry only if the stack path passed the same bytes; otherwise it would
    // hand out a new number.
    EXPECT_EQ(stackID, RegisterName("_Color"));
}
