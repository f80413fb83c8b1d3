#include <gtest/gtest.h>
#include <vector>
#include "Runtime/Camera/CameraRenderTestFixture.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/ActiveRenderTarget.h"
#include "Runtime/Objects/InstanceIDMap.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/TestGfxDevice.h"

namespace
{
    class ActiveRenderTargetTest : public HierarchyTest
    {
    protected:
        void SetUp() override
        {
            HierarchyTest::SetUp();
            m_SavedCaps = GetGraphicsCaps();
            GraphicsCapabilities& caps = GetGraphicsCaps();
            caps = GraphicsCapabilities();
            caps.hasRenderToTexture = true;
            caps.supportsRenderTextureFormat[kRTFormatARGB32] = true;
            caps.maxRenderTextureSize = 2048;
            caps.npotRT = 2;
            device.makeSurfaces = true;
            SetGfxDevice(&device);
            scene.Begin();
            GetCameraRegistry().SetWindowRect(Rectf(0, 0, 320, 200));
        }
        void TearDown() override
        {
            scene.End();
            HierarchyTest::TearDown();
            SetGfxDevice(nullptr);
            GetGraphicsCaps() = m_SavedCaps;
        }
        std::vector<int> Viewport() const
        {
            int v[4];
            device.GetViewport(v);
            return std::vector<int>(v, v + 4);
        }

        TestGfxDevice device;
        CameraScene scene;
        GraphicsCapabilities m_SavedCaps;
    };
}

TEST_F(ActiveRenderTargetTest, ActivatingATextureMakesItAndBindsItsSurfacesWithItsViewport)
{
    RenderTexture* texture = CameraScene::MakeRenderTexture(64, 32);
    EXPECT_TRUE(RenderTexture::SetActive(texture));
    ASSERT_TRUE(texture->IsCreated());
    EXPECT_EQ(texture, GetActiveRenderTexture());
    ASSERT_FALSE(device.targetsCalls.empty());
    EXPECT_EQ(texture->GetColorSurfaceHandle().object, device.targetsCalls.back().color);
    EXPECT_EQ(texture->GetDepthSurfaceHandle().object, device.targetsCalls.back().depth);
    EXPECT_EQ((std::vector<int>{ 0, 0, 64, 32 }), Viewport());

    device.SetViewport(1, 1, 1, 1);
    EXPECT_FALSE(RenderTexture::SetActive(texture)) << "the same texture again changes nothing";
    EXPECT_EQ((std::vector<int>{ 1, 1, 1, 1 }), Viewport());

    EXPECT_TRUE(RenderTexture::SetActive(nullptr));
    EXPECT_EQ(nullptr, GetActiveRenderTexture());
    EXPECT_EQ((std::vector<int>{ 0, 0, 320, 200 }), Viewport()) << "the back buffer takes the current pixel viewport";
}

TEST_F(ActiveRenderTargetTest, KeepViewportLeavesTheViewportAndMipLevelsShrinkIt)
{
    RenderTexture* texture = CameraScene::MakeRenderTexture(64, 32);
    device.SetViewport(3, 4, 5, 6);
    EXPECT_TRUE(RenderTexture::SetActive(texture, 0, -1, kSetActiveKeepViewport));
    EXPECT_EQ((std::vector<int>{ 3, 4, 5, 6 }), Viewport());

    RenderTexture::SetActive(nullptr);
    const RenderSurfaceHandle color = texture->GetColorSurfaceHandle();
    EXPECT_TRUE(SetRenderTargets(1, &color, texture->GetDepthSurfaceHandle(), texture, 2, kCubeFaceUnknown, 0));
    EXPECT_EQ(2, device.targetsCalls.back().mip);
    EXPECT_EQ((std::vector<int>{ 0, 0, 16, 8 }), Viewport());
    RenderTexture::SetActive(nullptr);
    EXPECT_TRUE(SetRenderTargets(1, &color, texture->GetDepthSurfaceHandle(), texture, 40, kCubeFaceUnknown, 0));
    EXPECT_EQ(6, device.targetsCalls.back().mip) << "clamped to the 1 x 1 level of 64 x 32";
}

TEST_F(ActiveRenderTargetTest, ATextureThatCannotBeMadeBindsTheBackBuffer)
{
    RenderTexture* texture = CameraScene::MakeRenderTexture(0, 32);
    LogEntryCapture log;
    RenderTexture::SetActive(texture);
    EXPECT_EQ(1, log.Count("RenderTexture.Create failed: width & height must be larger than 0"));
    EXPECT_EQ(nullptr, GetActiveRenderTexture());
    EXPECT_EQ(nullptr, device.targetsCalls.back().color);

    GetGraphicsCaps().hasRenderToTexture = false;
    RenderTexture* fine = CameraScene::MakeRenderTexture(16, 16);
    RenderTexture::SetActive(fine);
    EXPECT_FALSE(fine->IsCreated()) << "render textures are off without render-to-texture";
    EXPECT_EQ(nullptr, GetActiveRenderTexture());
}

TEST_F(ActiveRenderTargetTest, LeavingATextureHintsAndForcedResolvesReachTheDevice)
{
    RenderTexture* texture = CameraScene::MakeRenderTexture(16, 16);
    RenderTexture::SetActive(texture, 0, -1, kSetActiveHintColor | kSetActiveHintDepth | kSetActiveResolvePrevious);
    EXPECT_EQ(1u | 2u | 8u, device.targetsCalls.back().flags);
}

TEST_F(ActiveRenderTargetTest, DestroyingTheActiveTextureLeavesNoDanglingTarget)
{
    RenderTexture* texture = CameraScene::MakeRenderTexture(16, 16);
    RenderTexture::SetActive(texture);
    ASSERT_EQ(texture, GetActiveRenderTexture());
    DestroySingleObject(texture);
    EXPECT_EQ(nullptr, GetActiveRenderTexture());
}
