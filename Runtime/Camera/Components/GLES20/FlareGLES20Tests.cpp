#include <gtest/gtest.h>
#include <cmath>
#include "Runtime/Camera/Components/Flare.h"
#include "Runtime/Camera/Lighting/RenderSettings.h"
#include "Runtime/Core/Math/Quaternionf.h"
#include "Runtime/Objects/GameManager.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Camera/Components/GLES20/OverlaySceneGLES20TestFixture.h"
#include "Runtime/Core/Utility/OptionalModuleInterfaces.h"
#include "Runtime/Objects/WorldPlayState.h"

namespace
{
    // A scene ray cast that hits a collider on the layers it names.
    class CollidersOnLayers : public IRaycast
    {
    public:
        explicit CollidersOnLayers(uint32_t layers)
            : m_Layers(layers) { SetIRaycast(this); }
        ~CollidersOnLayers() override { SetIRaycast(nullptr); }
        bool Raycast(const Ray&, float, uint32_t layerMask, RaycastHitInfo*) override { return (m_Layers & layerMask) != 0; }

    private:
        uint32_t m_Layers;
    };

    // Lens flares drawn after the scene with the builder's flare shader, in edit mode (a
    // render's time step is 1).
    class FlareGLES20Test : public OverlaySceneGLES20Test
    {
    protected:
        void SetUp() override
        {
            OverlaySceneGLES20Test::SetUp();
            m_WasPlaying = IsWorldPlaying();
            SetWorldPlaying(false);
            MapOverlayShader("Hidden/Internal-Flare");
            camera = MakeCamera();
            AddComponent(*camera->GetGameObject(), kClassID_FlareLayer, nullptr);
        }
        void TearDown() override
        {
            SetWorldPlaying(m_WasPlaying);
            OverlaySceneGLES20Test::TearDown();
        }

        Flare* MakeFlare(Texture2D* texture, int layout, const std::vector<FlareElement>& elements)
        {
            Flare* flare = static_cast<Flare*>(CreateObjectFromClassID(kClassID_Flare, 0, kMemBaseObject, kCreateObjectDefault));
            flare->Reset();
            flare->AwakeFromLoad(kAwakeCreatedByCode);
            flare->SetTexture(texture);
            flare->SetTextureLayout(layout);
            flare->GetElements() = elements;
            return flare;
        }
        static FlareElement Element(uint32_t image, float position, float size)
        {
            FlareElement element;
            element.m_ImageIndex = image;
            element.m_Position = position;
            element.m_Size = size;
            return element;
        }
        LensFlare* MakeSource(Flare* flare, const Vector3f& position, float fadeSpeed = 3.0f)
        {
            Duroz::GameObject* gameObject = CameraScene::MakeGameObject("flare", position);
            LensFlare* source = static_cast<LensFlare*>(AddComponent(*gameObject, kClassID_LensFlare, nullptr));
            source->SetColor(ColorRGBAf(1, 1, 1, 1));
            source->SetFadeSpeed(fadeSpeed);
            source->SetFlare(flare);
            return source;
        }
        static Texture2D* White() { return MakeTexture(8, [](int, int) { return ColorRGBAf(1, 1, 1, 1); }); }

        Camera* camera = nullptr;

    private:
        bool m_WasPlaying = true;
    };
}

TEST_F(FlareGLES20Test, AnUnoccludedFlareOnTheAxisDrawsItsSquare)
{
    // Size 25 at distance 10: a half side of 2.5 units, a quarter of the half screen.
    MakeSource(MakeFlare(White(), 2, { Element(0, 0.0f, 25.0f) }), Vector3f(0, 0, 10));
    RenderAndShow();
    EXPECT_TRUE(FrameShowsRectangle(12, 19, 12, 19, kWhite, kBlack));
}

TEST_F(FlareGLES20Test, ElementsLieOnTheLineThroughTheCentreWithTheirCellsReadFromTheTop)
{
    // Layout 0: the large image over the upper half, small ones below, left then right.
    Texture2D* cells = MakeTexture(8, [](int x, int y) {
        if (y >= 4)
            return ColorRGBAf(1, 0, 0, 1);
        return x < 4 ? ColorRGBAf(0, 1, 0, 1) : ColorRGBAf(0, 0, 1, 1);
    });
    // At pixel x 24; position 1 on the axis (x 16); position 2 mirrored through it (x 8).
    MakeSource(MakeFlare(cells, 0, { Element(0, 0.0f, 12.5f), Element(1, 1.0f, 12.5f), Element(2, 2.0f, 12.5f) }), Vector3f(5, 0, 10));
    RenderAndShow();
    EXPECT_TRUE(RegionIs(22, 14, 4, 4, kRed));
    EXPECT_TRUE(RegionIs(14, 14, 4, 4, kGreen));
    EXPECT_TRUE(RegionIs(6, 14, 4, 4, kBlue));
    EXPECT_TRUE(RegionIs(10, 14, 4, 4, kBlack));
    EXPECT_TRUE(RegionIs(18, 14, 4, 4, kBlack));
    EXPECT_TRUE(RegionIs(0, 0, kFramebufferSize, 14, kBlack));
    EXPECT_TRUE(RegionIs(0, 18, kFramebufferSize, 14, kBlack));
}

TEST_F(FlareGLES20Test, AFadingZoomedFlareShrinksAndDimsWithItsBrightness)
{
    // Fade speed 0.5: half bright after the first render, full after the second.
    MakeSource(MakeFlare(White(), 2, { Element(0, 0.0f, 25.0f) }), Vector3f(0, 0, 10), 0.5f);
    RenderAndShow();
    EXPECT_TRUE(FrameShowsRectangle(14, 17, 14, 17, kHalf, kBlack));
    RenderAndShow();
    EXPECT_TRUE(FrameShowsRectangle(12, 19, 12, 19, kWhite, kBlack));
}

TEST_F(FlareGLES20Test, AColliderBetweenFadesTheFlareOutUnlessItsLayerIsIgnored)
{
    MakeSource(MakeFlare(White(), 2, { Element(0, 0.0f, 25.0f) }), Vector3f(0, 0, 10), 2.0f);
    RenderAndShow();
    ASSERT_TRUE(FrameShowsRectangle(12, 19, 12, 19, kWhite, kBlack));
    {
        // Layer 2 is in the source's default ignore mask.
        CollidersOnLayers ignored(1u << 2);
        RenderAndShow();
        EXPECT_TRUE(FrameShowsRectangle(12, 19, 12, 19, kWhite, kBlack));
    }
    CollidersOnLayers wall(1u << 0);
    RenderAndShow();
    EXPECT_TRUE(RegionIs(0, 0, kFramebufferSize, kFramebufferSize, kBlack));
}

TEST_F(FlareGLES20Test, ADirectionalFlareStandsWhereItsLightComesFrom)
{
    // The light travels along its forward axis, turned about y: towards the camera and to the
    // left, so it comes from ahead and a quarter to the right.
    const float angle = std::atan2(-0.25f, -1.0f);
    LensFlare* sun = MakeSource(MakeFlare(White(), 2, { Element(0, 0.0f, 25.0f) }), Vector3f(0, 0, 0));
    sun->SetDirectional(true);
    sun->GetGameObject()->QueryComponentExact<Transform>()->SetRotation(Quaternionf(0, std::sin(angle / 2), 0, std::cos(angle / 2)));
    RenderAndShow();
    // A quarter of the distance to either side of x 0.25: pixels 16 to 23.
    EXPECT_TRUE(FrameShowsRectangle(16, 23, 12, 19, kWhite, kBlack));
}

TEST_F(FlareGLES20Test, ARotatedElementTurnsIntoADiamondAlongTheLine)
{
    FlareElement rotated = Element(0, 0.0f, 25.0f);
    rotated.m_Rotate = true;
    MakeSource(MakeFlare(White(), 2, { rotated }), Vector3f(0, 0, 10));
    RenderAndShow();
    // Its corners reach 1.4 half sides along the axes, 5.6 pixels from the centre at 16.
    EXPECT_TRUE(RegionIs(11, 15, 10, 2, kWhite));
    EXPECT_TRUE(RegionIs(15, 11, 2, 10, kWhite));
    EXPECT_TRUE(RegionIs(9, 9, 2, 2, kBlack)) << "the square's corners stay dark";
    EXPECT_TRUE(RegionIs(21, 21, 2, 2, kBlack));
    EXPECT_TRUE(RegionIs(8, 15, 1, 2, kBlack));
    EXPECT_TRUE(RegionIs(23, 15, 1, 2, kBlack));
}

TEST_F(FlareGLES20Test, ElementColoursTakeTheLightsColourOnlyWhenTheyAsk)
{
    struct Case
    {
        bool useLightColor;
        uint8_t expected[4];
    };
    const Case cases[] = { { true, { 255, 0, 0, 255 } }, { false, { 255, 128, 0, 255 } } };
    for (const Case& c : cases)
    {
        FlareElement element = Element(0, 0.0f, 25.0f);
        element.m_Color = ColorRGBAf(1, 0.5f, 0, 1);
        element.m_UseLightColor = c.useLightColor;
        LensFlare* source = MakeSource(MakeFlare(White(), 2, { element }), Vector3f(0, 0, 10));
        source->SetColor(ColorRGBAf(1, 0, 0, 1));
        RenderAndShow();
        EXPECT_TRUE(FrameShowsRectangle(12, 19, 12, 19, c.expected, kBlack)) << c.useLightColor;
        source->SetEnabled(false);
        const float black[4] = { 0, 0, 0, 1 };
        device->Clear(kGfxClearAll, black, 1.0f, 0);
    }
}

TEST_F(FlareGLES20Test, FogDimsAFlareByItsDistance)
{
    RenderSettings* settings = static_cast<RenderSettings*>(CreateObjectFromClassID(kClassID_RenderSettings, 0, kMemBaseObject, kCreateObjectDefault));
    settings->Reset();
    settings->SetFog(true);
    settings->SetFogDensity(0.05f);
    Object* saved = GetManagerFromContext(ManagerContext::kRenderSettings);
    SetManagerPtrInContext(ManagerContext::kRenderSettings, settings);
    FlareElement element = Element(0, 0.0f, 25.0f);
    element.m_Zoom = false;
    MakeSource(MakeFlare(White(), 2, { element }), Vector3f(0, 0, 10));
    RenderAndShow();
    SetManagerPtrInContext(ManagerContext::kRenderSettings, saved);
    // e^-(10 x 0.05)^2 = 0.78 of full; without zoom the size stays.
    const uint8_t dimmed[4] = { 199, 199, 199, 255 };
    EXPECT_TRUE(FrameShowsRectangle(12, 19, 12, 19, dimmed, kBlack));
}
