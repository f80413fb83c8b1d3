/*
 * Renders halos through the whole camera loop and checks their size, fall-off, distance fade,
 * occlusion and the halo a light makes. Each case gets a fresh HaloManager, placed in the manager
 * context before any halo exists and swapped back out in TearDown. The cases set the global
 * _HaloFalloff texture themselves: a radial one to see the glow's shape, a plain white one to see
 * flat colour. Expected pixels follow from the 90 degree camera, where a radius r at distance z
 * spans 16 r / z pixels to each side of 16.
 */
#include <gtest/gtest.h>
#include "Runtime/Camera/Components/GLES20/OverlaySceneGLES20TestFixture.h"
#include "Runtime/Camera/Components/Halo.h"
#include "Runtime/Camera/Lighting/Light.h"
#include "Runtime/Camera/Lighting/RenderSettings.h"
#include "Runtime/Objects/GameManager.h"

namespace
{
    // Halos drawn by the scene's manager at queue 3000 with the builder's halo shader.
    class HaloGLES20Test : public OverlaySceneGLES20Test
    {
    protected:
        void SetUp() override
        {
            OverlaySceneGLES20Test::SetUp();
            MapOverlayShader("Hidden/Internal-Halo");
            // Kept so that TearDown can put back whatever manager the context held before the
            // case.
            m_SavedHalos = GetManagerFromContext(ManagerContext::kHaloManager);
            manager = static_cast<HaloManager*>(CreateObjectFromClassID(kClassID_HaloManager, 0, kMemBaseObject, kCreateObjectDefault));
            manager->AwakeFromLoad(kAwakeCreatedByCode);
            SetManagerPtrInContext(ManagerContext::kHaloManager, manager);
            MakeCamera();
        }
        void TearDown() override
        {
            // The former manager returns to the context before the base fixture takes the scene
            // down.
            SetManagerPtrInContext(ManagerContext::kHaloManager, m_SavedHalos);
            OverlaySceneGLES20Test::TearDown();
        }

        static Halo* MakeHalo(const Vector3f& position, float size, ColorRGBA32 color)
        {
            Duroz::GameObject* gameObject = CameraScene::MakeGameObject("halo", position);
            Halo* halo = static_cast<Halo*>(AddComponent(*gameObject, kClassID_Halo, nullptr));
            halo->SetSize(size);
            halo->SetColor(color);
            return halo;
        }
        int Red(int x, int y) const { return Pixel(x, y)[0]; }

        HaloManager* manager = nullptr;

    private:
        Object* m_SavedHalos = nullptr;
    };
}

TEST_F(HaloGLES20Test, AHaloGlowsBrightestAtItsCentreAndFadesTowardsItsRing)
{
    // Alpha 1 - d² of the distance d from the texture's centre, 0 beyond it.
    SetGlobalTexture("_HaloFalloff", MakeTexture(64, [](int x, int y) {
        // The half texel moves the sample to the texel's centre, which keeps the texture
        // symmetric: texels 0 and 63 give -0.98 and 0.98. In the corners 1 - d² is negative, hence
        // the clamp to 0.
        const float dx = (x + 0.5f - 32) / 32.0f, dy = (y + 0.5f - 32) / 32.0f;
        return ColorRGBAf(1, 1, 1, std::max(0.0f, 1.0f - (dx * dx + dy * dy)));
    }));
    // Radius 2.5 at distance 10: the disc's square covers pixels 12 to 19.
    MakeHalo(Vector3f(0, 0, 10), 2.5f, ColorRGBA32(255, 255, 255, 255));
    RenderAndShow();
    // The centre of pixel 15 lies half a pixel from the middle of a halo 4 pixels in radius: d² =
    // 2 x 0.125² = 0.03, an alpha of about 0.97. The bound of 200 leaves room for filtering.
    EXPECT_GE(Red(15, 15), 200);
    EXPECT_GE(Red(16, 16), 200);
    // Along this row d² is about 0.78 at pixel 12 and 0.16 at pixel 14, so the brightness must
    // rise towards the middle.
    EXPECT_LT(Red(12, 16), Red(14, 16));
    EXPECT_LT(Red(14, 16), Red(15, 16));
    EXPECT_NEAR(Red(12, 16), Red(19, 16), 12) << "symmetric about the centre";
    EXPECT_NEAR(Red(16, 12), Red(16, 19), 12);
    EXPECT_LE(Red(12, 12), 8) << "the fall-off is spent at the corners";
    EXPECT_TRUE(RegionIs(0, 0, kFramebufferSize, 12, kBlack));
    EXPECT_TRUE(RegionIs(0, 20, kFramebufferSize, 12, kBlack));
    EXPECT_TRUE(RegionIs(0, 0, 12, kFramebufferSize, kBlack));
    EXPECT_TRUE(RegionIs(20, 0, 12, kFramebufferSize, kBlack));
}

TEST_F(HaloGLES20Test, AHaloOneAndAHalfRadiiAwayShowsHalfItsColour)
{
    SetGlobalTexture("_HaloFalloff", MakeTexture(4, [](int, int) { return ColorRGBAf(1, 1, 1, 1); }));
    // Radius 2 at distance 3: the square reaches from pixel 5.3 to 26.7.
    MakeHalo(Vector3f(0, 0, 3), 2.0f, ColorRGBA32(255, 255, 255, 255));
    RenderAndShow();
    // The white fall-off leaves the distance fade as the only thing that dims the colour. Pixels 6
    // to 25 lie wholly inside the square; the partly covered 5 and 26 are left unchecked.
    EXPECT_TRUE(RegionIs(6, 6, 20, 20, kHalf));
    EXPECT_TRUE(RegionIs(0, 0, kFramebufferSize, 5, kBlack));
    EXPECT_TRUE(RegionIs(0, 27, kFramebufferSize, 5, kBlack));
}

TEST_F(HaloGLES20Test, OpaqueGeometryInFrontHidesTheHalo)
{
    SetGlobalTexture("_HaloFalloff", MakeTexture(4, [](int, int) { return ColorRGBAf(1, 1, 1, 1); }));
    Shader* blue = scene.MakeShader(UnlitShader("Test/HaloBlue", "vec4(0.0, 0.0, 1.0, 1.0)"));
    // The left half of the view at distance 5, in front of the halo at 10.
    CameraScene::MakeQuad("wall", 5.0f, Vector3f(-5, 0, 5), CameraScene::MakeMaterial(blue));
    MakeHalo(Vector3f(0, 0, 10), 2.5f, ColorRGBA32(0, 255, 0, 255));
    RenderAndShow();
    EXPECT_TRUE(RegionIs(0, 0, 16, kFramebufferSize, kBlue));
    EXPECT_TRUE(RegionIs(16, 12, 4, 8, kGreen));
    EXPECT_TRUE(RegionIs(20, 0, 12, kFramebufferSize, kBlack));
}

TEST_F(HaloGLES20Test, ALightsHaloGlowsAtTheLightWithTheLevelsHaloStrength)
{
    SetGlobalTexture("_HaloFalloff", MakeTexture(4, [](int, int) { return ColorRGBAf(1, 1, 1, 1); }));
    RenderSettings* settings = static_cast<RenderSettings*>(CreateObjectFromClassID(kClassID_RenderSettings, 0, kMemBaseObject, kCreateObjectDefault));
    settings->Reset();
    settings->SetHaloStrength(0.5f);
    Object* saved = GetManagerFromContext(ManagerContext::kRenderSettings);
    // The level settings are global, so they are swapped back before the check. Nothing in between
    // may return early, as a failed ASSERT would, or the swap would not be undone here.
    SetManagerPtrInContext(ManagerContext::kRenderSettings, settings);
    Duroz::GameObject* gameObject = CameraScene::MakeGameObject("light", Vector3f(0, 0, 10));
    Light* light = static_cast<Light*>(AddComponent(*gameObject, kClassID_Light, nullptr));
    light->SetColor(ColorRGBAf(1, 1, 1, 1));
    light->SetIntensity(1.0f);
    // Radius: strength x range = 2.5; colour: strength x intensity x alpha = half.
    light->SetRange(5.0f);
    light->SetDrawHalo(true);
    RenderAndShow();
    SetManagerPtrInContext(ManagerContext::kRenderSettings, saved);
    // At distance 10 the light is 4 radii away, too far for the distance fade, so the half
    // brightness comes from the halo strength.
    EXPECT_TRUE(FrameShowsRectangle(12, 19, 12, 19, kHalf, kBlack));
}
