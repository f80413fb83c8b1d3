// What a repaint draws through the GUI clip materials on a GL device fixture (GL ES 2.0 or 3.0):
// the 32 x 32 frame read back shows the texture only inside the pushed clip, a style's nine-sliced
// background and its clipped text. One case per process: the global clip-texture property keeps
// what the device of its first case published.
#pragma once

#include <cstring>
#include <string>
#include "Runtime/Camera/CameraSceneTestFixture.h"
#include "Runtime/Camera/Components/GUITexture.h"
#include "Runtime/IMGUI/GUIClipStack.h"
#include "Runtime/IMGUI/GUIContent.h"
#include "Runtime/IMGUI/GUIDefaultResources.h"
#include "Runtime/IMGUI/GUIState.h"
#include "Runtime/IMGUI/GUITextureClip.h"
#include "Runtime/IMGUI/Style/GUIStyle.h"
#include "Runtime/Player/ScreenManager.h"
#include "Runtime/Renderers/Font.h"
#include "Runtime/Serialization/PersistentManager.h"
#include "Runtime/Serialization/ResourceManager.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Properties/FastPropertyName.h"
#include "Runtime/Textures/BuiltinTextures.h"
#include "Runtime/Textures/Image/TextureFormat.h"
#include "Runtime/Textures/RenderTexture.h"
#include "Runtime/Textures/Texture2D.h"
#include "Tests/Support/FontTestFixture.h"
#include "Tools/DataBuilder/BuiltinResources.h"

template<class DeviceFixture>
class GUIClipFrameTest : public CameraSceneTest<DeviceFixture>
{
protected:
    void SetUp() override
    {
        CameraSceneTest<DeviceFixture>::SetUp();
        ClearFrame();
        ReleaseScreenManager();
        ScreenManager* screen = DUROZ_NEW(ScreenManager, kMemDefault)();
        screen->SetWidthAndHeight((float)this->kFramebufferSize, (float)this->kFramebufferSize);
        InstallScreenManager(screen);
    }
    void TearDown() override
    {
        InitializeDefaultFont(nullptr);
        DestroyGUIState();
        if (m_OwnBuiltinTextures)
            CleanupBuiltinTextures();
        ReleaseScreenManager();
        CameraSceneTest<DeviceFixture>::TearDown();
        if (m_OwnPersistentManager)
            DeletePersistentManager();
    }

    // The GUI shaders under the instance IDs the built-in table gives them, so that the styles'
    // materials find them.
    void InstallGUIShaders()
    {
        m_OwnPersistentManager = GetPersistentManager() == nullptr;
        if (m_OwnPersistentManager)
            CreatePathNamePersistentManager();
        FillBuiltinResourceTable();
        const char* const shaders[][2] = { { "Internal-GUITextureClip.shader", "Hidden/Internal-GUITextureClip" },
                                           { "Internal-GUITextureClipText.shader", "Hidden/Internal-GUITextureClipText" } };
        for (const auto& shader : shaders)
        {
            int instanceID = 0;
            for (const BuiltinResourceTable::Entry& entry : GetBuiltinResourceTable().GetEntries())
            {
                if (std::string(entry.name) == shader[0] && entry.classID == kClassID_Shader)
                    instanceID = entry.instanceID;
            }
            ASSERT_NE(0, instanceID) << shader[0];
            Shader* made = static_cast<Shader*>(CreateObjectFromClassID(kClassID_Shader, instanceID, kMemBaseObject, kCreateObjectDefault));
            made->SetScript(core::string(BuiltinResources::OverlayShader(shader[1]).c_str()));
            ASSERT_TRUE(made->IsSupported()) << shader[1];
        }
    }

    // A repaint pass of the GUI state over the whole frame.
    GUIState& BeginRepaint()
    {
        GUIState& state = GetGUIState();
        state.m_CurrentEvent->type = kEventRepaint;
        state.m_CurrentEvent->mousePosition = Vector2f(-100.0f, -100.0f);
        state.m_ClipStack.Begin(*state.m_CurrentEvent);
        return state;
    }
    void EndRepaint(GUIState& state)
    {
        state.m_ClipStack.End(*state.m_CurrentEvent);
        RenderTexture::SetActive(nullptr);
        this->device->BeforePluginEvent();
    }

    // An 8 x 8 background, red in its left three columns, blue in its right three, green in its
    // first three rows, drawn nine-sliced with borders of 3 over (4, 6, 24, 20): the edges stay
    // three pixels wide whatever the rectangle's size.
    void CheckNineSliceBackground()
    {
        InstallGUIShaders();
        ASSERT_NE(nullptr, GetGUIClipTexture());
        Texture2D* texture = static_cast<Texture2D*>(CreateObjectFromClassID(kClassID_Texture2D, 0, kMemBaseObject, kCreateObjectDefault));
        ASSERT_TRUE(texture->InitTexture(8, 8, kTexFormatRGBA32));
        for (int y = 0; y < 8; y++)
        {
            for (int x = 0; x < 8; x++)
                texture->SetPixel(0, x, y, ColorRGBAf(x < 3 ? 1.0f : 0.0f, y < 3 ? 1.0f : 0.0f, x >= 5 ? 1.0f : 0.0f, 1.0f));
        }
        texture->SetFilterMode(0);
        texture->Apply(false, false);
        GUIStyle style;
        style.states[0].background = PPtr<Object>(texture);
        style.border.left = style.border.right = style.border.top = style.border.bottom = 3;
        GUIState& state = BeginRepaint();
        GUIContent empty;
        style.Draw(state, Rectf(4.0f, 6.0f, 24.0f, 20.0f), empty, false, false, false, false);
        EndRepaint(state);

        // GUI rows count down from the top; the frame is read bottom-up.
        const std::vector<uint8_t> frame = this->ReadPixels(0, 0, this->kFramebufferSize, this->kFramebufferSize);
        auto pixel = [&](int x, int guiY) { return &frame[(size_t)(((this->kFramebufferSize - 1 - guiY) * this->kFramebufferSize + x) * 4)]; };
        for (int guiY = 0; guiY < this->kFramebufferSize; guiY++)
        {
            for (int x = 0; x < this->kFramebufferSize; x++)
            {
                const bool inside = x >= 4 && x < 28 && guiY >= 6 && guiY < 26;
                const uint8_t* p = pixel(x, guiY);
                if (!inside)
                {
                    ASSERT_TRUE(p[0] < 3 && p[1] < 3 && p[2] < 3) << "outside at " << x << ", " << guiY << "; frame: " << this->DumpFrame("");
                    continue;
                }
                // The texture's first rows are the rectangle's bottom edge.
                const bool red = x < 7, blue = x >= 25, green = guiY >= 23;
                ASSERT_TRUE((p[0] > 250) == red && (p[1] > 250) == green && (p[2] > 250) == blue)
                    << "at " << x << ", " << guiY << ": " << (int)p[0] << ", " << (int)p[1] << ", " << (int)p[2] << "; frame: " << this->DumpFrame("");
            }
        }
        EXPECT_TRUE(this->FrameMatchesReference("/Tests/Golden/IMGUI/NineSlice.png"));
    }

    // A style that clips its text: "abcd" (four solid 8 x 10 glyph boxes of the fixed font, which
    // has no glyph texture, so the text material falls back to the built-in white one, as in the
    // player) in a content rectangle 20 wide shows two and a half boxes.
    void CheckClippedText()
    {
        InstallGUIShaders();
        InitBuiltinTextures();
        m_OwnBuiltinTextures = true;
        ASSERT_NE(nullptr, GetWhiteTexture());
        ASSERT_NE(nullptr, GetGUIClipTexture());
        Font* font = MakeFixedFont(*static_cast<Font*>(CreateObjectFromClassID(kClassID_Font, 0, kMemBaseObject, kCreateObjectDefault)));
        InitializeDefaultFont(font);
        GUIStyle style;
        style.textClipping = 1;
        style.states[0].textColor = ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f);
        GUIState& state = BeginRepaint();
        GUIContent content;
        content.text = UTF16String("abcd");
        // The text draw moves the view to the text and puts back the view, then the world matrix
        // (setting the view resets the world matrix).
        Matrix4x4f world;
        world.SetTranslate(Vector3f(0.0f, 0.0f, 0.25f));
        const Matrix4x4f view = this->device->GetViewMatrix();
        this->device->SetWorldMatrix(world);
        style.Draw(state, Rectf(2.0f, 4.0f, 20.0f, 12.0f), content, false, false, false, false);
        EXPECT_EQ(0, std::memcmp(view.GetPtr(), this->device->GetViewMatrix().GetPtr(), sizeof(float) * 16));
        EXPECT_EQ(0, std::memcmp(world.GetPtr(), this->device->GetWorldMatrix().GetPtr(), sizeof(float) * 16));
        EndRepaint(state);
        const uint8_t white[4] = { 255, 255, 255, 255 };
        const uint8_t black[4] = { 0, 0, 0, 255 };
        // GUI rows 4 to 13 (the boxes hang from the line's top), columns 2 to 21.
        EXPECT_TRUE(this->FrameShowsRectangle(2, 21, 18, 27, white, black));
        EXPECT_TRUE(this->FrameMatchesReference("/Tests/Golden/IMGUI/ClippedText.png"));

        // The colour is in the vertices; a font without a texture lends its material's.
        Duroz::Material* textMaterial = GetGUIClipTextMaterial();
        ASSERT_NE(nullptr, textMaterial);
        static const ShaderLab::FastPropertyName kColor("_Color"), kMainTex("_MainTex");
        EXPECT_EQ(ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f), textMaterial->GetColor(kColor));
        EXPECT_EQ(nullptr, textMaterial->GetTexture(kMainTex));
        Duroz::Material* fontMaterial = Duroz::Material::CreateMaterial(textMaterial->GetShader(), 0);
        fontMaterial->SetTexture(kMainTex, GetWhiteTexture());
        font->SetDefaultMaterial(PPtr<Duroz::Material>::FromInstanceID(fontMaterial->GetInstanceID()));
        textMaterial->SetColor(kColor, ColorRGBAf(0.5f, 0.5f, 0.5f, 0.5f));
        GUIState& again = BeginRepaint();
        style.Draw(again, Rectf(2.0f, 4.0f, 20.0f, 12.0f), content, false, false, false, false);
        EndRepaint(again);
        EXPECT_EQ(ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f), textMaterial->GetColor(kColor));
        EXPECT_EQ(GetWhiteTexture(), textMaterial->GetTexture(kMainTex));
    }

    bool m_OwnPersistentManager = false;
    bool m_OwnBuiltinTextures = false;

    void ClearFrame()
    {
        const float black[4] = { 0, 0, 0, 1 };
        this->device->Clear(kGfxClearAll, black, 1.0f, 0);
    }

    // A white texture over the whole frame, drawn in the clip's local space through the clip
    // material as the data builder writes it; the clip then popped and the pass ended.
    void DrawWhiteInClip(const Rectf& clip)
    {
        const std::string text = BuiltinResources::OverlayShader("Hidden/Internal-GUITextureClip");
        ASSERT_FALSE(text.empty());
        Shader* shader = this->scene.MakeShader(text, "Hidden/Internal-GUITextureClip");
        ASSERT_TRUE(shader->IsSupported());
        Duroz::Material* material = Duroz::Material::CreateMaterial(shader, 13);
        Texture2D* white = static_cast<Texture2D*>(CreateObjectFromClassID(kClassID_Texture2D, 0, kMemBaseObject, kCreateObjectDefault));
        ASSERT_TRUE(white->InitTexture(4, 4, kTexFormatRGBA32));
        for (int y = 0; y < 4; y++)
        {
            for (int x = 0; x < 4; x++)
                white->SetPixel(0, x, y, ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f));
        }
        white->Apply(false, false);
        ASSERT_NE(nullptr, GetGUIClipTexture());
        GUIClipStack clips;
        InputEvent event;
        event.type = kEventRepaint;
        clips.Begin(event);
        clips.Push(event, clip, Vector2f(0.0f, 0.0f), Vector2f(0.0f, 0.0f), false);
        const float size = (float)this->kFramebufferSize;
        DrawGUITexture(Rectf(-clip.x, -clip.y, size, size), white, ColorRGBA32(255, 255, 255, 255), material);
        clips.Pop(event);
        clips.End(event);
        RenderTexture::SetActive(nullptr);
        this->device->BeforePluginEvent();
    }

    // GUI rows count down from the top; the frame is read bottom-up.
    void CheckClippedAndEmptyClips()
    {
        const uint8_t white[4] = { 255, 255, 255, 255 };
        const uint8_t black[4] = { 0, 0, 0, 255 };
        DrawWhiteInClip(Rectf(4.0f, 2.0f, 12.0f, 10.0f));
        EXPECT_TRUE(this->FrameShowsRectangle(4, 15, 20, 29, white, black));
        // The frame as its reference holds it (made from this frame once the check above held).
        EXPECT_TRUE(this->FrameMatchesReference("/Tests/Golden/IMGUI/ClippedQuad.png"));
        ClearFrame();
        DrawWhiteInClip(Rectf(8.0f, 8.0f, 0.0f, 10.0f));
        EXPECT_TRUE(this->RegionIs(0, 0, this->kFramebufferSize, this->kFramebufferSize, black));
    }
};
