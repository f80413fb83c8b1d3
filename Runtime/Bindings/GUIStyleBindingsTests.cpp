// The internal calls of the GUI style, style state and rect offset wrappers, from C# in the host.
#include <gtest/gtest.h>
#include <cstddef>
#include <cstdint>
#include <string>
#include "Runtime/IMGUI/GUIContent.h"
#include "Runtime/IMGUI/GUIDefaultResources.h"
#include "Runtime/IMGUI/GUIState.h"
#include "Runtime/IMGUI/Style/GUIStyle.h"
#include "Runtime/Mono/Host/ScriptingObjectWrapper.h"
#include "Runtime/Mono/Host/ScriptingUtility.h"
#include "Runtime/Mono/ScriptBehaviourTestFixture.h"
#include "Runtime/Renderers/Font.h"
#include "Runtime/Textures/Image/TextureFormat.h"
#include "Runtime/Textures/Texture2D.h"
#include "Tests/Support/FixedFont.h"

namespace
{
    // The tests call static methods of the managed GUIStyleCalls class and mostly compare the one
    // line of text each returns with an expected string, so a single comparison covers several
    // results at once. Where text is not enough, a test takes the managed object itself and looks
    // at the native record or content behind it. SetUp installs a default font with fixed metrics,
    // on which the measured sizes depend, and TearDown clears that font and the GUI state before
    // the base class shuts down.
    class GUIStyleBindingsTest : public ScriptBehaviourTest
    {
    protected:
        void SetUp() override
        {
            // The base SetUp can skip or fail the test, and its return does not leave this method,
            // so the state is checked before a font is made.
            ScriptBehaviourTest::SetUp();
            if (IsSkipped() || HasFatalFailure())
                return;
            // Advance 8, line spacing 10.
            InitializeDefaultFont(MakeFixedFont(*Make<Font>()));
        }
        void TearDown() override
        {
            // The default font is global, so it is cleared here to keep the next test from finding
            // this test's font.
            InitializeDefaultFont(nullptr);
            DestroyGUIState();
            ScriptBehaviourTest::TearDown();
        }
        static std::string Text(const char* method, void** arguments = nullptr, int count = -1)
        {
            return ToText(CallTestStatic("GUIStyleCalls", method, arguments, count));
        }
    };
}

TEST_F(GUIStyleBindingsTest, ARectOffsetAddsAndRemovesByItsEdges)
{
    // The edges can be read from the numbers: x goes from 10 to 9 (left 1), y from 10 to 7 (top
    // 3), width grows by 3 (so right is 2) and height by 7 (so bottom is 4). The last pair is the
    // two sums, 3 and 7.
    EXPECT_EQ("9,7,103,107|10,10,100,100|3,7", Text("AddAndRemove"));
}

TEST_F(GUIStyleBindingsTest, EveryCallWithoutARecordRaisesGetRefExceptCleanup)
{
    std::string expected;
    // The text is compared whole, so the order counts: fourteen raising calls, then cleanup, which
    // reports none.
    for (int i = 0; i < 14; i++)
        expected += "System.NullReferenceException|GetRef\n";
    expected += "none\n";
    EXPECT_EQ(expected, Text("EveryCallWithoutRecord"));
}

TEST_F(GUIStyleBindingsTest, IndicesOutsideTheStatesAndOffsetsRaiseInsteadOfPointingPastTheRecord)
{
    EXPECT_EQ("System.ArgumentException|Style state index 8 is outside 0..7|System.ArgumentException|Rect offset index 4 is outside 0..3|"
              "System.ArgumentException|Rect offset index -1 is outside 0..3|True,True",
              Text("IndicesOutsideTheRecord"));
}

TEST_F(GUIStyleBindingsTest, ADestroyedBackgroundIsStoredAsNoneAndTheTextColourRoundTrips)
{
    Texture2D* texture = Make<Texture2D>();
    ASSERT_TRUE(texture->InitTexture(4, 4, kTexFormatRGBA32));
    void* arguments[1] = { GetScriptingObject(texture) };
    // 0.25, 0.5 and 0.75 are exact in binary, so the colour's text has no rounding in it.
    EXPECT_EQ("True|True|0.25,0.5,0.75,1", Text("Background", arguments, 1));
}

TEST_F(GUIStyleBindingsTest, StatesAndOffsetsAreThePartsOfTheRecordAndACopyHasItsOwnName)
{
    // The expected numbers are byte distances from the start of the record: state 5 lies five
    // state sizes into the states array. A wrapper around a copy would not give them.
    const std::string expected = std::to_string(offsetof(GUIStyle, states) + 5 * sizeof(GUIStyleState)) + "|" + std::to_string(offsetof(GUIStyle, padding)) +
                                 "|2,3|box";
    EXPECT_EQ(expected, Text("StatesAndOffsets"));
}

TEST_F(GUIStyleBindingsTest, ABoolSetterStoresExactlyZeroOrOne)
{
    MonoObject* style = CallTestStatic("GUIStyleCalls", "NewStyle");
    ASSERT_NE(nullptr, style);
    const GUIStyle* native = static_cast<const GUIStyle*>(GetScriptingPtrField(style));
    ASSERT_NE(nullptr, native);
    // The setter is invoked through Mono so that it can be handed bytes other than 0 and 1.
    MonoMethod* setter = mono_class_get_method_from_name(mono_object_get_class(style), "set_wordWrap", 1);
    ASSERT_NE(nullptr, setter);
    for (MonoBoolean value : { (MonoBoolean)2, (MonoBoolean)0, (MonoBoolean)255 })
    {
        void* arguments[1] = { &value };
        MonoObject* exception = nullptr;
        mono_runtime_invoke(setter, style, arguments, &exception);
        ASSERT_EQ(nullptr, exception);
        // The field is read as a byte, since reading a bool that holds 2 would be undefined; 2 and
        // 255 must both be stored as 1.
        EXPECT_EQ(value != 0 ? 1 : 0, *reinterpret_cast<const uint8_t*>(&native->wordWrap)) << (int)value;
    }
}

TEST_F(GUIStyleBindingsTest, MeasuringCallsReachTheStyleOnTheDefaultFont)
{
    // Empty content: padding (3 + 4, 1 + 2) around one line of 10; 20 pixels after the padding
    // hold two characters of 8.
    EXPECT_EQ("7,13|25|2|10", Text("Measure"));
}

TEST_F(GUIStyleBindingsTest, APrefixLabelLeavesTheSharedConvertedContentAsItWas)
{
    MonoString* text = mono_string_new(mono_domain_get(), "first");
    // The 1 asks for a pinned handle, so the collector neither moves nor frees the string while
    // native code holds its raw pointer.
    const uint32_t pin = mono_gchandle_new(reinterpret_cast<MonoObject*>(text), 1);
    void* arguments[1] = { text };
    MonoObject* first = CallTestStatic("GUIStyleCalls", "Tooltip", arguments, 1);
    ASSERT_NE(nullptr, first);
    // This is a reference to the shared content, not a copy, so the second check would see
    // anything that drawing the prefix label wrote there.
    const GUIContent& shared = ConvertGUIContent(first);
    ASSERT_TRUE(shared.tooltip == UTF16String("first"));
    CallTestStatic("GUIStyleCalls", "DrawPrefixLabel");
    EXPECT_TRUE(shared.tooltip == UTF16String("first"));
    mono_gchandle_free(pin);
}
