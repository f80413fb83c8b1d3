// What a repaint draws through the GUI clip material on a GL device fixture (GL ES 2.0 or 3.0):
// the 32 x 32 frame read back shows the texture only inside the pushed clip. One case per
// process: the global clip-texture property keeps what the device of its first case published.
#pragma once

#include <string>
#include "Runtime/Camera/CameraSceneTestFixture.h"
#include "Runtime/Camera/Components/GUITexture.h"
#include "Runtime/IMGUI/GUIClipStack.h"
#include "Runtime/IMGUI/GUIState.h"
#include "Runtime/IMGUI/GUITextureClip.h"
#include "Runtime/Player/ScreenManager.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Textures/Image/TextureFormat.h"
#include "Runtime/Textures/RenderTexture.h"
#include "Runtime/Textures/Texture2D.h"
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
        ReleaseScreenManager();
        CameraSceneTest<DeviceFixture>::TearDown();
    }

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
