/*
 * Drives flares through real components and the process-wide FlareManager, then reads back
 * brightness values, pass counts and recorded draws. The fixture supplies a shader, a clock, a
 * camera with a flare layer and one flare asset. A test steps time with RenderAfter, which runs
 * the fade and the drawing in a single call. Occlusion comes from a scripted ray cast or, in one
 * test, from a physics box.
 */
#include <gtest/gtest.h>
#include "Runtime/Camera/Components/Flare.h"
#include "Runtime/Camera/Components/OverlayTestFixture.h"
#include "Runtime/Camera/Lighting/Light.h"
#include "Runtime/Core/Utility/OptionalModuleInterfaces.h"
#include "Runtime/Objects/GameManager.h"
#include "Runtime/Objects/WorldPlayState.h"
#include "Runtime/Player/TimeManager.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Textures/Image/TextureFormat.h"
#include "Runtime/Textures/Texture2D.h"
#include "Tests/Support/PhysicsTestFixture.h"

namespace
{
    // A scene ray cast that hits whatever the test placed on the layers it names.
    class ScriptedRaycast : public IRaycast
    {
    public:
        // Installs itself as the global ray cast for as long as it lives, so a test controls
        // occlusion by where it declares the object.
        ScriptedRaycast() { SetIRaycast(this); }
        ~ScriptedRaycast() override { SetIRaycast(nullptr); }
        bool Raycast(const Ray&, float, uint32_t layerMask, RaycastHitInfo*) override
        {
            calls++;
            // The ray itself is ignored; the answer depends only on whether a collider layer
            // survives the mask the manager passes.
            return (colliderLayers & layerMask) != 0;
        }
        uint32_t colliderLayers = 0;
        int calls = 0;
    };

    class FlareTest : public OverlayTest
    {
    protected:
        void SetUp() override
        {
            OverlayTest::SetUp();
            // The mapper is global context state, so the old one is kept here for TearDown to put
            // back.
            m_SavedMapper = GetManagerFromContext(ManagerContext::kScriptMapper);
            ScriptMapper* mapper = Create<ScriptMapper>();
            Shader* shader = Create<Shader>();
            shader->SetScript(core::string("Shader \"Hidden/Internal-Flare\" { SubShader { Pass { Color (1, 1, 1, 1) } } }"));
            mapper->AddShader(*shader, "Hidden/Internal-Flare");
            // The manager finds its shader through this mapper, so it must be in place before the
            // GetMaterial check at the end of the setup.
            SetManagerPtrInContext(ManagerContext::kScriptMapper, mapper);
            time = Create<TimeManager>();
            SetTimeManager(time);
            time->SetTime(0.0);

            camera = MakeCamera();
            // The layer registers the camera it finds on its own game object, so the camera has to
            // be there first.
            AddComponent(*camera->GetGameObject(), kClassID_FlareLayer, nullptr);
            GetCameraRegistry().SetCurrentCamera(camera);
            texture = Create<Texture2D>();
            ASSERT_TRUE(texture->InitTexture(32, 32, kTexFormatRGBA32));
            flare = Create<Flare>();
            // Reset leaves exactly one element, so a visible source yields one chunk.
            flare->Reset();
            flare->SetTexture(texture);
            ASSERT_NE(nullptr, GetFlareManager().GetMaterial());
        }
        void TearDown() override
        {
            // Undoes the change made by the test that stops the world, so later tests run in play
            // mode.
            SetWorldPlaying(true);
            GetCameraRegistry().SetCurrentCamera(nullptr);
            SetTimeManager(nullptr);
            SetManagerPtrInContext(ManagerContext::kScriptMapper, m_SavedMapper);
            OverlayTest::TearDown();
        }

        // A lens flare straight ahead of the camera.
        LensFlare* MakeLensFlare(float fadeSpeed = 2.0f, int layer = 0, Flare* asset = nullptr)
        {
            GameObject* gameObject = MakeGameObject("flare");
            // Set before the component is added, because a lens flare reads its layer when it
            // pushes its data.
            gameObject->SetLayer(layer);
            TransformOf(gameObject)->SetPosition(Vector3f(0, 0, 10));
            LensFlare* lensFlare = static_cast<LensFlare*>(AddComponent(*gameObject, kClassID_LensFlare, nullptr));
            // Reset does not reach the manager by itself; the two setters that follow push the
            // complete state.
            lensFlare->Reset();
            lensFlare->SetFadeSpeed(fadeSpeed);
            lensFlare->SetFlare(asset != nullptr ? asset : flare);
            return lensFlare;
        }

        // Returns -1 if the camera has no row or the flare no valid handle, which keeps that case
        // apart from a dark flare at 0.
        float BrightnessOf(const LensFlare& lensFlare) const
        {
            const std::vector<float>* b = GetFlareManager().GetBrightness(*camera);
            return b != nullptr && lensFlare.GetHandle() >= 0 && lensFlare.GetHandle() < (int)b->size() ? (*b)[lensFlare.GetHandle()] : -1.0f;
        }

        // Renders after a frame of dt seconds.
        void RenderAfter(double dt)
        {
            // Moving the clock forward by dt makes dt the step that Update reads.
            time->SetTime(time->GetCurTime() + dt);
            GetFlareManager().RenderFlares();
        }

        int DrawnChunks() const
        {
            // Counts draws and not chunks, so a chunk that was filled but not drawn adds nothing.
            int drawn = 0;
            for (const RecordedChunkVBO::Chunk& chunk : device.chunkVBO.chunks)
                drawn += chunk.draws;
            return drawn;
        }

        TimeManager* time = nullptr;
        Camera* camera = nullptr;
        Texture2D* texture = nullptr;
        Flare* flare = nullptr;

    private:
        Object* m_SavedMapper = nullptr;
    };
}

TEST_F(FlareTest, ResetFormsMatchTheGeneratorsStoredForms)
{
    Flare* asset = Create<Flare>();
    asset->Reset();
    ASSERT_EQ(1u, asset->GetElements().size());
    // Comparing bytes also catches a change in field order or in a default value that the single
    // checks would miss.
    EXPECT_EQ(BytesOf(StoredOverlay("reset flare")), Written(*asset));
    LensFlare* lensFlare = Create<LensFlare>();
    lensFlare->Reset();
    EXPECT_EQ(1.0f, lensFlare->GetBrightness());
    EXPECT_EQ(3.0f, lensFlare->GetFadeSpeed());
    EXPECT_EQ(6u, lensFlare->GetIgnoreLayers());
    EXPECT_EQ(BytesOf(StoredOverlay("reset lens flare")), Written(*lensFlare));
}

TEST_F(FlareTest, AnUnoccludedFlareFadesInOverOneOverItsSpeedAndOutTwiceAsSlowly)
{
    LensFlare* lensFlare = MakeLensFlare(2.0f);
    RenderAfter(0.25);
    // Speed 2 over 0.25 s adds 0.5, so two renders reach full brightness; fading out then takes
    // off 0.25 a render.
    EXPECT_FLOAT_EQ(0.5f, BrightnessOf(*lensFlare));
    RenderAfter(0.25);
    EXPECT_FLOAT_EQ(1.0f, BrightnessOf(*lensFlare));
    EXPECT_GT(DrawnChunks(), 0);

    // Created only now, so the fade-in above ran without this occluder. Layer 0 is outside the
    // default ignore mask of 6, so the hit counts.
    ScriptedRaycast raycast;
    raycast.colliderLayers = 1u << 0;
    RenderAfter(0.25);
    EXPECT_FLOAT_EQ(0.75f, BrightnessOf(*lensFlare)) << "occluded: out at half the speed";
    RenderAfter(0.25);
    EXPECT_FLOAT_EQ(0.5f, BrightnessOf(*lensFlare));
}

TEST_F(FlareTest, NotPlayingAFlareOfSpeedOneFadesInWithinOneRender)
{
    SetWorldPlaying(false);
    LensFlare* lensFlare = MakeLensFlare(1.0f);
    // No time passes here: outside play mode the step is fixed at 1, and 1 times speed 1 covers
    // the whole range.
    GetFlareManager().RenderFlares();
    EXPECT_EQ(1.0f, BrightnessOf(*lensFlare));
}

TEST_F(FlareTest, ASourceOnAnIgnoredLayerStaysDark)
{
    // Layer 2 has bit value 4, which the default mask 6 contains, so Update skips the source and
    // it stays at 0 in spite of its high speed.
    LensFlare* lensFlare = MakeLensFlare(10.0f, 2);
    RenderAfter(0.2);
    EXPECT_EQ(0.0f, BrightnessOf(*lensFlare));
    EXPECT_EQ(0, DrawnChunks());
}

TEST_F(FlareTest, CollidersOnIgnoredLayersDoNotOcclude)
{
    // Speed 10 over 0.2 s gives 2 up and 1 down, so one render is enough to go fully bright or
    // fully dark.
    LensFlare* lensFlare = MakeLensFlare(10.0f);
    ScriptedRaycast raycast;
    raycast.colliderLayers = 1u << 1; // "TransparentFX", in the default ignore mask
    RenderAfter(0.2);
    EXPECT_EQ(1.0f, BrightnessOf(*lensFlare));
    // Layer 8 is not in the ignore mask, so the same flare is now occluded.
    raycast.colliderLayers = 1u << 8;
    RenderAfter(0.2);
    EXPECT_EQ(0.0f, BrightnessOf(*lensFlare));
    // Confirms that the results came from the scripted ray cast.
    EXPECT_GT(raycast.calls, 0);
}

TEST_F(FlareTest, ABoxColliderBetweenTheCameraAndTheFlareOccludesIt)
{
    PhysicsRunning physics;
    ASSERT_TRUE(physics.started);
    LensFlare* lensFlare = MakeLensFlare(10.0f);
    RenderAfter(0.2);
    EXPECT_EQ(1.0f, BrightnessOf(*lensFlare));

    GameObject* wall = MakeGameObject("wall");
    // Halfway to the flare at z = 10, and on a layer the flare does not ignore until the wall
    // moves to layer 1.
    TransformOf(wall)->SetPosition(Vector3f(0, 0, 5));
    BoxCollider* box = static_cast<BoxCollider*>(AddComponent(*wall, kClassID_BoxCollider, nullptr));
    ASSERT_NE(nullptr, box->GetShape());
    RenderAfter(0.2);
    EXPECT_EQ(0.0f, BrightnessOf(*lensFlare));
    wall->SetLayer(1);
    RenderAfter(0.2);
    EXPECT_EQ(1.0f, BrightnessOf(*lensFlare)) << "the wall moved to an ignored layer";
    // Back on an occluding layer but beyond the source. The ray ends at the flare, so the
    // brightness must hold at 1.
    TransformOf(wall)->SetPosition(Vector3f(0, 0, 15));
    wall->SetLayer(0);
    RenderAfter(0.2);
    EXPECT_EQ(1.0f, BrightnessOf(*lensFlare)) << "a wall behind the flare";
}

TEST_F(FlareTest, TextureLayoutCells)
{
    struct Case
    {
        int layout;
        uint32_t image;
        float u0, u1, t0, t1;
    };
    // Covers the three kinds of layout. Image 5 of layout 0 shows that rows run on past the
    // texture, and layout 5 is a 4 by 4 grid where image 5 is column 1, row 1. The asset has no
    // texture, so no half texel is taken off the edges.
    const Case cases[] = {
        { 0, 0, 0.0f, 1.0f, 0.0f, 0.5f },     { 0, 5, 0.0f, 0.5f, 1.0f, 1.25f }, { 0, 2, 0.5f, 1.0f, 0.5f, 0.75f },
        { 1, 2, 0.0f, 0.5f, 0.75f, 1.0f },    { 1, 4, 0.75f, 1.0f, 0.5f, 0.625f }, { 3, 1, 0.5f, 1.0f, 0.0f, 0.5f },
        { 5, 5, 0.25f, 0.5f, 0.25f, 0.5f },
    };
    Flare* asset = Create<Flare>();
    asset->Reset();
    for (const Case& c : cases)
    {
        asset->SetTextureLayout(c.layout);
        float cell[4];
        asset->GetCell(c.image, cell);
        EXPECT_FLOAT_EQ(c.u0, cell[0]) << c.layout << " " << c.image;
        EXPECT_FLOAT_EQ(c.u1, cell[1]) << c.layout << " " << c.image;
        EXPECT_FLOAT_EQ(c.t0, cell[2]) << c.layout << " " << c.image;
        EXPECT_FLOAT_EQ(c.t1, cell[3]) << c.layout << " " << c.image;
    }
}

TEST_F(FlareTest, EntriesSharingATextureSetThePassUpOnce)
{
    MakeLensFlare(10.0f);
    MakeLensFlare(10.0f);
    RenderAfter(0.2);
    // Each source still gets its own chunk; only the pass setup is shared.
    EXPECT_EQ(2, DrawnChunks());
    EXPECT_EQ(1, GetFlareManager().GetLastPassCount());
}

TEST_F(FlareTest, AReusedHandleRestartsAtZero)
{
    LensFlare* first = MakeLensFlare(10.0f);
    RenderAfter(0.2);
    ASSERT_EQ(1.0f, BrightnessOf(*first));
    const int handle = first->GetHandle();
    // Disabling frees the slot while its brightness is still 1. The next flare takes the same
    // handle and must not inherit that value.
    first->SetEnabled(false);
    LensFlare* second = MakeLensFlare(10.0f);
    EXPECT_EQ(handle, second->GetHandle());
    EXPECT_EQ(0.0f, BrightnessOf(*second));
}

TEST_F(FlareTest, ALightWithAFlareFadesAndDrawsThroughTheManager)
{
    GameObject* gameObject = MakeGameObject("light");
    TransformOf(gameObject)->SetPosition(Vector3f(0, 0, 10));
    Light* light = static_cast<Light*>(AddComponent(*gameObject, kClassID_Light, nullptr));
    light->SetFlare(flare);
    int used = 0;
    // Matching the flare's ID as well as the used flag leaves out free slots, which keep their old
    // data.
    for (const FlareManager::Entry& entry : GetFlareManager().GetEntries())
        used += entry.used && entry.flare == flare->GetInstanceID() ? 1 : 0;
    EXPECT_EQ(1, used);
    RenderAfter(0.2);
    EXPECT_EQ(1, DrawnChunks());
    light->SetEnabled(false);
    // Drops the chunks recorded so far, so the last count covers only the render after the light
    // was disabled.
    device.chunkVBO.chunks.clear();
    RenderAfter(0.2);
    EXPECT_EQ(0, DrawnChunks()) << "a disabled light gives its flare back";
}
