/*
 * Follows GUI text from its defaults and stored bytes to the view matrix recorded at each draw.
 * The text's final position ends up in that matrix, so the drawing tests read its translation and
 * not the vertices. MakeFont gives fixed character sizes, which makes the expected numbers simple
 * sums: "hello" is 5 * 8 = 40 wide and 10 high. The fixture installs a time manager for each test
 * and flushes the shared text mesh generator afterwards, so one test's state does not reach the
 * next.
 */
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include "Runtime/Camera/Components/GUIText.h"
#include "Runtime/Camera/Components/OverlayTestFixture.h"
#include "Runtime/IMGUI/TextMeshGenerator.h"
#include "Runtime/Player/TimeManager.h"
#include "Runtime/Renderers/Font.h"
#include "Tests/Support/LogCapture.h"

namespace
{
    class GUITextTest : public OverlayTest
    {
    protected:
        void SetUp() override
        {
            OverlayTest::SetUp();
            m_Time = Create<TimeManager>();
            SetTimeManager(m_Time);
            m_Time->SetFrameCount(1);
        }
        void TearDown() override
        {
            // The generator is flushed while the time manager is still installed, and the base
            // fixture goes last. Clearing the global manager keeps a later test from seeing this
            // one's.
            TextMeshGenerator::Flush();
            SetTimeManager(nullptr);
            OverlayTest::TearDown();
        }

        // Every printable character 8 wide and 10 high; with a one-pass default material.
        Font* MakeFont(bool withMaterial = true)
        {
            Font* font = Create<Font>();
            font->Reset();
            font->SetLineSpacing(10.0f);
            for (int c = 32; c < 127; c++)
            {
                CharacterInfo info;
                info.index = c;
                info.width = 8.0f;
                // The height is negative because the glyph runs from 0 down to -10; the line
                // height stays the positive 10 set above.
                info.vert = Rectf(0.0f, 0.0f, 8.0f, -10.0f);
                // Gives each character its own strip of a 256-column texture: 'A', 65, starts at
                // 65 / 256.
                info.uv = Rectf((float)c / 256.0f, 0.0f, 1.0f / 256.0f, 1.0f);
                font->GetCharacterInfos().push_back(info);
            }
            // Runs after the table is filled, so the font wakes with its characters in place.
            font->AwakeFromLoad(kAwakeCreatedByCode);
            // Leaving the material out lets a test reach the fallback to the built-in font.
            if (withMaterial)
            {
                Duroz::Material* material = Duroz::Material::CreateMaterialFromSource("Shader \"GUITextTest\" { SubShader { Pass { Color (1, 1, 1, 1) } } }", 0);
                font->SetDefaultMaterial(PPtr<Duroz::Material>::FromInstanceID(material->GetInstanceID()));
            }
            return font;
        }

        GUIText* MakeText(const char* text, const Vector3f& position, Font* font)
        {
            GameObject* gameObject = MakeGameObject("text");
            TransformOf(gameObject)->SetLocalPosition(position);
            GUIText* element = static_cast<GUIText*>(AddComponent(*gameObject, kClassID_GUIText, nullptr));
            // Reset goes before the setters, so its defaults cannot replace the text and font
            // given here.
            element->Reset();
            element->SetText(text);
            element->SetFont(font);
            return element;
        }

        TimeManager* m_Time = nullptr;
    };
}

TEST_F(GUITextTest, ResetGivesItsDefaultsAndTheGeneratorsStoredForm)
{
    GUIText* text = Create<GUIText>();
    text->Reset();
    EXPECT_TRUE(text->GetPixelCorrect());
    EXPECT_EQ(0, text->GetAnchor());
    EXPECT_EQ(0, text->GetAlignment());
    EXPECT_EQ(1.0f, text->GetLineSpacing());
    EXPECT_EQ(4.0f, text->GetTabSize());
    EXPECT_EQ(ColorRGBA32(255, 255, 255, 255), text->GetColor());
    EXPECT_TRUE(text->GetRichText());
    // Comparing raw bytes also catches a field that is written in another order or width, which
    // the getters would not show.
    EXPECT_EQ(BytesOf(StoredOverlay("reset GUI text")), Written(*text));

    TypeTree tree;
    GenerateTypeTree(*text, tree);
    EXPECT_EQ(3, tree.m_Version);
}

TEST_F(GUITextTest, AStoredTextReadsEveryFieldAndWritesBackByteForByte)
{
    const SerializedFixtureObject stored = StoredOverlay("every field set");
    // Expected values are read from the fixture's own description where it has them; the colour
    // and the two flags are literals below.
    const nlohmann::json facts = nlohmann::json::parse(stored.entry)["overlay"];
    GUIText* text = Create<GUIText>();
    ReadObjectFromBuffer(*text, stored.bytes);
    EXPECT_EQ(facts["text"].get<std::string>(), text->GetText().c_str());
    EXPECT_EQ(facts["anchor"].get<int>(), text->GetAnchor());
    EXPECT_EQ(facts["alignment"].get<int>(), text->GetAlignment());
    EXPECT_EQ(facts["font_size"].get<int>(), text->GetFontSize());
    EXPECT_EQ(ColorRGBA32(10, 20, 30, 40), text->GetColor());
    // Both flags are true after Reset, so reading false proves that they came from the stored
    // bytes.
    EXPECT_FALSE(text->GetPixelCorrect());
    EXPECT_FALSE(text->GetRichText());
    EXPECT_EQ(BytesOf(stored), Written(*text));
}

TEST_F(GUITextTest, PixelCorrectUpperLeftTextSitsAtTheSnappedPixel)
{
    GUIText* text = MakeText("hello", Vector3f(0.5f, 0.5f, 0.0f), MakeFont());
    text->RenderGUIElement(Rectf(0, 0, 320, 480));
    ASSERT_EQ(1u, device.chunkVBO.viewsAtDraw.size());
    const Matrix4x4f& view = device.chunkVBO.viewsAtDraw.back();
    // Half of 320 is 160 and half of 480 is 240; column 3 of the view matrix holds the
    // translation.
    EXPECT_EQ(160.0f, view.Get(0, 3));
    EXPECT_EQ(240.0f, view.Get(1, 3));
    EXPECT_EQ(-1.0f, view.Get(1, 1)) << "mesh y runs down the screen";

    // The offset is added before rounding: 160.4 goes down to 160 and 240.6 up to 241. Plain
    // truncation would leave y at 240.
    text->SetPixelOffset(Vector2f(0.4f, 0.6f));
    text->RenderGUIElement(Rectf(0, 0, 320, 480));
    ASSERT_EQ(2u, device.chunkVBO.viewsAtDraw.size());
    EXPECT_EQ(160.0f, device.chunkVBO.viewsAtDraw.back().Get(0, 3));
    EXPECT_EQ(241.0f, device.chunkVBO.viewsAtDraw.back().Get(1, 3));
}

TEST_F(GUITextTest, RightAlignmentMovesTheMeshButNotTheScreenRectangle)
{
    Font* font = MakeFont();
    GUIText* text = MakeText("hello", Vector3f(0.5f, 0.5f, 0.0f), font);
    const Rectf left = text->GetScreenRect(Rectf(0, 0, 320, 480));
    // The lower edge is 240 - 10 = 230, since the position marks the top of the text.
    EXPECT_EQ(Rectf(160, 230, 40, 10), left) << "upper anchors hang below the position";
    text->SetAlignment(2);
    text->RenderGUIElement(Rectf(0, 0, 320, 480));
    ASSERT_FALSE(device.chunkVBO.viewsAtDraw.empty());
    EXPECT_EQ(200.0f, device.chunkVBO.viewsAtDraw.back().Get(0, 3)) << "moved by the width, 40";
    // Asked again after the draw, to show that neither the alignment nor rendering changed the
    // rectangle.
    EXPECT_EQ(left, text->GetScreenRect(Rectf(0, 0, 320, 480)));
}

TEST_F(GUITextTest, EmptyTextDrawsNothingAndHasNoRectangle)
{
    GUIText* text = MakeText("", Vector3f(0.5f, 0.5f, 0.0f), MakeFont());
    text->RenderGUIElement(Rectf(0, 0, 320, 480));
    EXPECT_TRUE(device.chunkVBO.chunks.empty());
    // The position is zero too, not just the size, so an empty text cannot be found at its
    // transform.
    EXPECT_EQ(Rectf(0, 0, 0, 0), text->GetScreenRect(Rectf(0, 0, 320, 480)));
}

TEST_F(GUITextTest, AFontWithoutMaterialAndNoBuiltinFontLogsEachTime)
{
    // With no material on the font, the lookup goes on to the built-in font, which this fixture
    // does not provide.
    GUIText* text = MakeText("hello", Vector3f(0.5f, 0.5f, 0.0f), MakeFont(false));
    LogEntryCapture log;
    text->RenderGUIElement(Rectf(0, 0, 320, 480));
    text->RenderGUIElement(Rectf(0, 0, 320, 480));
    EXPECT_EQ(2, log.Count("Couldn't load default font!", kLogModeLog)) << "a failed lookup is tried again";
    EXPECT_TRUE(device.chunkVBO.chunks.empty());
    // Checked after the log count, because this call makes a lookup of its own that may log again.
    EXPECT_EQ(nullptr, text->GetMaterial());
}
