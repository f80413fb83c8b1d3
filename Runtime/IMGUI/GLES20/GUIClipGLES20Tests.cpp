// What a repaint draws through the GUI clip material on the GL ES 2.0 device: the 32 x 32 frame
// read back shows the texture only inside the pushed clip.
#include <gtest/gtest.h>
#include "Runtime/Camera/Components/GLES20/OverlaySceneGLES20TestFixture.h"
#include "Runtime/Camera/Components/GUITexture.h"
#include "Runtime/IMGUI/GUIClipStack.h"
#include "Runtime/IMGUI/GUIState.h"
#include "Runtime/IMGUI/GUITextureClip.h"
#include "Runtime/Player/ScreenManager.h"
#include "Runtime/Shaders/Material.h"
#include "Tests/Support/EngineObjectsOfCase.h"

namespace
{
    class GUIClipGLES20Test : public OverlaySceneGLES20Test
    {
    protected:
        void SetUp() override
        {
            OverlaySceneGLES20Test::SetUp();
            m_Objects.Begin();
            ReleaseScreenManager();
            ScreenManager* screen = DUROZ_NEW(ScreenManager, kMemDefault)();
            screen->SetWidthAndHeight((float)kFramebufferSize, (float)kFramebufferSize);
            InstallScreenManager(screen);
        }
        void TearDown() override
        {
            ReleaseScreenManager();
            m_Objects.DestroyMade();
            OverlaySceneGLES20Test::TearDown();
        }

        // A white texture over the whole frame, drawn in the clip's local space through the clip
        // material; the clip then popped and the pass ended.
        void DrawWhiteInClip(const Rectf& clip)
        {
            Shader* shader = MapOverlayShader("Hidden/Internal-GUITextureClip");
            ASSERT_NE(nullptr, shader);
            Duroz::Material* material = Duroz::Material::CreateMaterial(shader, 13);
            Texture2D* white = MakeTexture(4, [](int, int) { return ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f); });
            ASSERT_NE(nullptr, GetGUIClipTexture());
            GUIClipStack clips;
            InputEvent event;
            event.type = kEventRepaint;
            clips.Begin(event);
            clips.Push(event, clip, Vector2f(0.0f, 0.0f), Vector2f(0.0f, 0.0f), false);
            DrawGUITexture(Rectf(-clip.x, -clip.y, (float)kFramebufferSize, (float)kFramebufferSize), white, ColorRGBA32(255, 255, 255, 255), material);
            clips.Pop(event);
            clips.End(event);
            RenderTexture::SetActive(nullptr);
            device->BeforePluginEvent();
        }

        EngineObjectsOfCase m_Objects;
    };
}

// GUI rows count down from the top; the frame is read bottom-up. One case: the global clip
// texture property keeps what the device of its first case published.
TEST_F(GUIClipGLES20Test, TheTextureShowsOnlyInsideThePushedClipAndNowhereForAnEmptyOne)
{
    DrawWhiteInClip(Rectf(4.0f, 2.0f, 12.0f, 10.0f));
    EXPECT_TRUE(FrameShowsRectangle(4, 15, 20, 29, kWhite, kBlack));

    const float black[4] = { 0, 0, 0, 1 };
    device->Clear(kGfxClearAll, black, 1.0f, 0);
    DrawWhiteInClip(Rectf(8.0f, 8.0f, 0.0f, 10.0f));
    EXPECT_TRUE(RegionIs(0, 0, kFramebufferSize, kFramebufferSize, kBlack));
}
