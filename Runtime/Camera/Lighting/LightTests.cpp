/*
 * Checks lights from their stored bytes through their derived values to what reaches the graphics
 * device. Setters are called on lights in a scene, and the tests then read the values that must
 * follow from them: final colour, spot cotangent, light texture, keyword, place in the manager's
 * list. The device of the fixture records the vertex lights and ambient colour it is given, and a
 * recorder behind the global effects hooks does the same for halos and flares. Stored fixture
 * objects supply both the bytes and, as JSON, the field values expected from them.
 */
#include <gtest/gtest.h>
#include <cmath>
#include <cstring>
#include <nlohmann/json.hpp>
#include "Runtime/Camera/Lighting/LightEffectsHooks.h"
#include "Runtime/Camera/Lighting/LightingTestFixture.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/Serialization/TransferUtility.h"
#include "Runtime/Serialization/TypeTree.h"
#include "Runtime/Textures/BuiltinTextures.h"
#include "Runtime/Textures/Cubemap.h"
#include "Runtime/Textures/Image/TextureFormat.h"
#include "Runtime/Textures/Texture2D.h"
#include "Tests/Support/FixtureFolders.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/SerializedFixtureObjects.h"

namespace
{
    using nlohmann::json;

    // Takes the full cone angle and halves it, as the light does: 90 degrees gives cot 45 = 1.
    float Cot(float degrees)
    {
        const float a = degrees * 0.5f * 3.14159265358979f / 180.0f;
        return std::cos(a) / std::sin(a);
    }

    std::vector<uint8_t> Written(Object& object)
    {
        dynamic_array<uint8_t> written(kMemTempAlloc);
        WriteObjectToBuffer(object, written);
        return std::vector<uint8_t>(written.begin(), written.end());
    }

    // Halo and flare managers that hand out handles and record what lights tell them.
    struct RecordingEffects
    {
        // The hooks below are lambdas without captures and get no context argument, so what they
        // record has to sit in one static object. It outlives a test and must be reset after each.
        static RecordingEffects& Get()
        {
            static RecordingEffects effects;
            return effects;
        }
        int nextHalo = 0, nextFlare = 0;
        std::vector<int> deletedHalos, removedFlares;
        float lastHaloSize = 0.0f;
        ColorRGBA32 lastHaloColor;
        uint32_t lastHaloLayers = 0;

        static LightEffectsHooks Hooks()
        {
            LightEffectsHooks hooks = {};
            // Halo handles start at 1, because a light reports 0 when it has no halo; a first
            // handle of 0 would look like none. Flare handles start at 0.
            hooks.addHalo = []() { return ++Get().nextHalo; };
            hooks.setHalo = [](int, const Vector3f&, ColorRGBA32 color, float size, uint32_t layers) {
                Get().lastHaloSize = size;
                Get().lastHaloColor = color;
                Get().lastHaloLayers = layers;
            };
            hooks.deleteHalo = [](int handle) { Get().deletedHalos.push_back(handle); };
            hooks.addFlare = []() { return Get().nextFlare++; };
            hooks.setFlareData = [](int, int, const Vector3f&, bool, float, const ColorRGBAf&, float, uint32_t, uint32_t) {};
            hooks.removeFlare = [](int handle) { Get().removedFlares.push_back(handle); };
            return hooks;
        }
    };

    class LightTest : public LightingTest
    {
    protected:
        void TearDown() override
        {
            // Hooks and recorder are global and would carry over into the next test. The hooks go
            // first, so whatever the base teardown does to lights no longer reaches the recorder.
            GetLightEffectsHooks() = LightEffectsHooks{};
            RecordingEffects::Get() = RecordingEffects();
            LightingTest::TearDown();
        }

        Texture2D* MakeTexture(int width, int height)
        {
            Texture2D* texture = Create<Texture2D>();
            // EXPECT and not ASSERT, since a fatal assertion can't be used in a function that
            // returns a value.
            EXPECT_TRUE(texture->InitTexture(width, height, kTexFormatRGBA32));
            return texture;
        }
    };
}

TEST_F(LightTest, AResetLightWritesTheGeneratorsStoredForm)
{
    std::vector<SerializedFixtureObject> objects;
    std::string error;
    ASSERT_TRUE(ReadSerializedFixtureObjects("v9_le_lighting", objects, error)) << error << " " << SerializedFixtureFolder();
    ASSERT_EQ(5u, objects.size());
    const SerializedFixtureObject& reset = objects[0];
    ASSERT_EQ("reset", reset.note);

    Light* light = Create<Light>();
    light->Reset();
    const std::vector<uint8_t> expected(reset.bytes.begin(), reset.bytes.end());
    EXPECT_EQ(expected, Written(*light));

    const json facts = json::parse(reset.entry)["lighting"];
    EXPECT_EQ(facts["type"].get<int>(), light->GetType());
    EXPECT_EQ(facts["range"].get<float>(), light->GetRange());
    EXPECT_EQ(facts["culling_mask"].get<uint32_t>(), light->GetCullingMask());
    // Cot halves its argument, so this is cot 15, about 3.732, and the next value is 1 / cos 15,
    // about 1.035.
    EXPECT_FLOAT_EQ(Cot(30.0f), light->GetCotanHalfSpotAngle()) << "the reset values are those of 30 degrees";
    EXPECT_FLOAT_EQ(1.0f / std::cos(15.0f * 3.14159265f / 180.0f), light->GetInvCosHalfSpotAngle());
}

TEST_F(LightTest, AStoredLightReadsEveryFieldAndWritesBackByteForByte)
{
    std::vector<SerializedFixtureObject> objects;
    std::string error;
    ASSERT_TRUE(ReadSerializedFixtureObjects("v9_le_lighting", objects, error)) << error;
    const SerializedFixtureObject& stored = objects[1];
    const json facts = json::parse(stored.entry)["lighting"];

    Light* light = Create<Light>();
    // The getters are compared with the JSON as well as the bytes with each other, because two
    // fields of one type swapped in both reading and writing would still give back the same bytes.
    ReadObjectFromBuffer(*light, stored.bytes);
    EXPECT_EQ(facts["type"].get<int>(), light->GetType());
    EXPECT_EQ(facts["color"][2].get<float>(), light->GetColor().b);
    EXPECT_EQ(facts["intensity"].get<float>(), light->GetIntensity());
    EXPECT_EQ(facts["spot_angle"].get<float>(), light->GetSpotAngle());
    EXPECT_EQ(facts["cookie_size"].get<float>(), light->GetCookieSize());
    const ShadowSettings& shadows = light->GetShadowSettings();
    EXPECT_EQ(facts["shadows"][0].get<int>(), shadows.m_Type);
    EXPECT_EQ(facts["shadows"][1].get<int>(), shadows.m_Resolution);
    EXPECT_EQ(facts["shadows"][5].get<float>(), shadows.m_SoftnessFade);
    EXPECT_TRUE(light->GetDrawHalo());
    EXPECT_TRUE(light->GetActuallyLightmapped());
    EXPECT_EQ(facts["render_mode"].get<int>(), light->GetRenderMode());
    EXPECT_EQ(facts["culling_mask"].get<uint32_t>(), light->GetCullingMask());
    EXPECT_EQ(facts["lightmapping"].get<int>(), light->GetLightmappingMode());
    const std::vector<uint8_t> expected(stored.bytes.begin(), stored.bytes.end());
    EXPECT_EQ(expected, Written(*light));
}

TEST_F(LightTest, TheTypeTreeIsVersion3WithItsFlagsAndTheAlignmentAfterLightmapped)
{
    Light* light = Create<Light>();
    TypeTree tree;
    GenerateTypeTree(*light, tree);
    EXPECT_EQ(3, tree.m_Version);
    std::vector<std::string> names;
    for (const TypeTree& child : tree.m_Children)
        names.push_back(child.m_Name.c_str());
    // The order counts as much as the names: it is the order in which the fields lie in the stored
    // bytes.
    EXPECT_EQ((std::vector<std::string>{ "m_GameObject", "m_Enabled", "m_Type", "m_Color", "m_Intensity", "m_Range", "m_SpotAngle", "m_CookieSize",
                                         "m_Shadows", "m_Cookie", "m_DrawHalo", "m_ActuallyLightmapped", "m_Flare", "m_RenderMode",
                                         "m_CullingMask", "m_Lightmapping" }),
              names);
    const TypeTree* lightmapped = FindTypeTreeByPath(tree, "m_ActuallyLightmapped");
    ASSERT_NE(nullptr, lightmapped);
    EXPECT_EQ(0x800000, lightmapped->m_MetaFlag & 0x800000);
    // The alignment belongs after the second of the two neighbouring flags. On m_DrawHalo it would
    // put padding between them and shift what follows.
    EXPECT_NE(0, lightmapped->m_MetaFlag & kAlignBytesFlag);
    EXPECT_EQ(0, FindTypeTreeByPath(tree, "m_DrawHalo")->m_MetaFlag & kAlignBytesFlag);
    EXPECT_EQ(2048, FindTypeTreeByPath(tree, "m_DrawHalo")->m_MetaFlag & 2048);
    EXPECT_EQ(0, FindTypeTreeByPath(tree, "m_Intensity")->m_MetaFlag & 2048);
    EXPECT_EQ("ShadowSettings", std::string(FindTypeTreeByPath(tree, "m_Shadows")->m_Type.c_str()));
    EXPECT_EQ(2048, FindTypeTreeByPath(tree, "m_Shadows.m_Type")->m_MetaFlag & 2048);
    EXPECT_EQ("BitField", std::string(FindTypeTreeByPath(tree, "m_CullingMask")->m_Type.c_str()));
}

TEST_F(LightTest, IntensityIsKeptWithinZeroToEight)
{
    Light* light = MakeLight(Light::kPoint);
    // Pairs of the value set and the value expected. The final colour is compared with the same
    // number, which works because the fixture's light has a red of 1 here.
    const float cases[][2] = { { 9.5f, 8.0f }, { -1.0f, 0.0f }, { 3.25f, 3.25f } };
    for (const auto& c : cases)
    {
        light->SetIntensity(c[0]);
        EXPECT_EQ(c[1], light->GetIntensity()) << c[0];
        EXPECT_EQ(c[1], light->GetFinalColor().r) << "the final colour follows";
    }
}

TEST_F(LightTest, SpotAnglesAreClampedAndTheCotangentFollows)
{
    Light* light = MakeLight(Light::kSpot);
    // The limits keep both derived values finite: 0 degrees would divide by sin 0, and 180 by cos
    // 90. At 1 degree the cotangent is about 114.6 and at 179 about 0.0087, so its tolerance is
    // scaled by the expected value; a fixed one would be too strict at one end or meaningless at
    // the other.
    const float cases[][2] = { { 0.0f, 1.0f }, { 200.0f, 179.0f }, { 90.0f, 90.0f } };
    for (const auto& c : cases)
    {
        light->SetSpotAngle(c[0]);
        EXPECT_EQ(c[1], light->GetSpotAngle()) << c[0];
        EXPECT_NEAR(Cot(c[1]), light->GetCotanHalfSpotAngle(), 1e-4f * Cot(c[1])) << c[0];
        EXPECT_NEAR(1.0f / std::cos(c[1] * 0.5f * 3.14159265f / 180.0f), light->GetInvCosHalfSpotAngle(), 1e-3f) << c[0];
    }
}

TEST_F(LightTest, CookiesMustSuitTheLightType)
{
    Texture2D* wide = MakeTexture(128, 64);
    Texture2D* square = MakeTexture(64, 64);
    Cubemap* cube = Create<Cubemap>();
    ASSERT_TRUE(cube->InitTexture(16, 16, kTexFormatRGBA32));

    Light* spot = MakeLight(Light::kSpot);
    {
        // The block ends the capture before the cube map is tried, so the count covers the
        // non-square texture alone.
        LogEntryCapture log;
        spot->SetCookie(wide);
        EXPECT_EQ(1, log.Count("Spotlight cookies must be square (width and height must be equal)")) << log.Describe();
        EXPECT_EQ(nullptr, spot->GetCookie()) << "dropped";
    }
    spot->SetCookie(cube);
    EXPECT_EQ(nullptr, spot->GetCookie()) << "a cube map belongs to point lights only";
    spot->SetCookie(square);
    EXPECT_EQ(square, spot->GetCookie());
    EXPECT_EQ(square->GetInstanceID(), spot->GetLightTextureInstanceID());
    EXPECT_EQ(0, spot->GetLightKeyword());

    Light* point = MakeLight(Light::kPoint);
    point->SetCookie(square);
    EXPECT_EQ(nullptr, point->GetCookie()) << "a point light's cookie is a cube map";
    point->SetCookie(cube);
    EXPECT_EQ(cube, point->GetCookie());
    EXPECT_EQ(4, point->GetLightKeyword());
    EXPECT_EQ(cube->GetInstanceID(), point->GetLightTextureInstanceID());
}

TEST_F(LightTest, EachTypeTakesItsLightTextureProjectionAndKeyword)
{
    // Has to come before the attenuation texture is asked for; a point light without a cookie uses
    // that texture as its light texture.
    InitBuiltinTextures();
    Texture2D* cookie = MakeTexture(32, 32);
    Light* point = MakeLight(Light::kPoint);
    Texture2D* attenuation = GetAttenuationTexture();
    ASSERT_NE(nullptr, attenuation);
    EXPECT_EQ(attenuation->GetInstanceID(), point->GetLightTextureInstanceID());
    EXPECT_EQ(Light::kProjectPoint, point->GetCookieProjection());
    EXPECT_EQ(3, point->GetLightKeyword());

    Light* directional = MakeLight(Light::kDirectional);
    EXPECT_EQ(0, directional->GetLightTextureInstanceID());
    EXPECT_EQ(Light::kProjectDirectional, directional->GetCookieProjection());
    EXPECT_EQ(1, directional->GetLightKeyword());
    // One setter call has to change the texture, the projection and the keyword together; if one
    // lagged behind, the shader variant would not match the bound texture.
    directional->SetCookie(cookie);
    EXPECT_EQ(cookie->GetInstanceID(), directional->GetLightTextureInstanceID());
    EXPECT_EQ(Light::kProjectDirectionalCookie, directional->GetCookieProjection());
    EXPECT_EQ(2, directional->GetLightKeyword());

    // The keyword replaces the other four light keywords in the global set.
    g_ShaderKeywords.Enable(3);
    // 3 is switched on beforehand to show that it gets cleared, and 20, outside the light keywords
    // 0 to 4, to show that it is left alone.
    g_ShaderKeywords.Enable(20);
    directional->SetLightKeyword();
    for (int i = 0; i < 5; i++)
        EXPECT_EQ(i == 2, g_ShaderKeywords.IsEnabled(i)) << i;
    EXPECT_TRUE(g_ShaderKeywords.IsEnabled(20));
}

TEST_F(LightTest, TheAttenuationCurveFadesToZeroAtTheRange)
{
    // Up to 0.64 the values fit 1 / (1 + 25x): 0.64 gives 1 / 17 and 0.2 gives 1 / 6. At 1 that
    // formula would still leave 1 / 26, so the curve must depart from it to reach 0. The quadratic
    // factor is 25 / range^2, here 25 / 100, so x corresponds to squared distance over squared
    // range, and 0.64 to 0.8 of the range.
    const float cases[][2] = { { 0.0f, 1.0f }, { 0.64f, 1.0f / 17.0f }, { 1.0f, 0.0f }, { 1.5f, 0.0f }, { 0.2f, 1.0f / 6.0f } };
    for (const auto& c : cases)
        EXPECT_NEAR(c[1], Light::LightAttenuationCurve(c[0]), 1e-6f) << c[0];
    EXPECT_FLOAT_EQ(0.25f, Light::GetQuadraticAttenuation(10.0f));
}

TEST_F(LightTest, InLinearSpaceTheFinalColourIsConvertedAndAlphaKept)
{
    UseLinearColorSpace();
    Light* light = MakeLight(Light::kPoint);
    light->SetIntensity(2.0f);
    light->SetColor(ColorRGBAf(0.5f, 1.0f, 0.0f, 0.5f));
    // 0.5 in gamma space is about 0.214 in linear space, and the intensity is applied after the
    // conversion. Converting 0.5 * 2 = 1 instead would give 1.
    EXPECT_NEAR(0.214f * 2.0f, light->GetFinalColor().r, 0.001f);
    EXPECT_FLOAT_EQ(2.0f, light->GetFinalColor().g);
    EXPECT_FLOAT_EQ(0.0f, light->GetFinalColor().b);
    EXPECT_FLOAT_EQ(1.0f, light->GetFinalColor().a) << "alpha is only scaled";
    SetPlayerColorSpaceQuery(nullptr);
    // Set again after the switch so that the final colour is worked out in the new colour space:
    // 0.5 * 2 = 1.
    light->SetColor(ColorRGBAf(0.5f, 1.0f, 0.0f, 0.5f));
    EXPECT_FLOAT_EQ(1.0f, light->GetFinalColor().r) << "gamma space keeps the stored colour";
}

TEST_F(LightTest, TheLightTextureMatrixProjectsByTheLightKind)
{
    Light* spot = MakeLight(Light::kSpot);
    spot->SetSpotAngle(60.0f);
    spot->SetRange(1.0f);
    // With the identity passed in, the result is the projection alone. Row 3 is zero in its last
    // column and not in its third, so w grows with z and the cookie spreads with the cone: 2 / cot
    // 30 is about 1.155 at range 1, and a quarter of that at range 4.
    const Matrix4x4f identity(Matrix4x4f::kIdentity);
    Matrix4x4f m;
    spot->GetLightTextureMatrix(identity, m);
    EXPECT_FLOAT_EQ(2.0f / spot->GetCotanHalfSpotAngle(), m.Get(3, 2));
    EXPECT_EQ(0.0f, m.Get(3, 3));
    spot->SetRange(4.0f);
    spot->GetLightTextureMatrix(identity, m);
    EXPECT_FLOAT_EQ(0.25f, m.Get(0, 0)) << "then scaled by the range";
    EXPECT_FLOAT_EQ(0.5f / spot->GetCotanHalfSpotAngle(), m.Get(3, 2));

    Light* directional = MakeLight(Light::kDirectional);
    Matrix4x4f untouched;
    // A marker value; a call that wrote any matrix of its own, even an identity, would replace it.
    untouched.Get(1, 2) = 7.0f;
    directional->GetLightTextureMatrix(identity, untouched);
    EXPECT_EQ(7.0f, untouched.Get(1, 2)) << "a directional light without cookie leaves the matrix";
    directional->SetCookie(MakeTexture(8, 8));
    directional->SetCookieSize(4.0f);
    directional->GetLightTextureMatrix(identity, m);
    // A cookie size of 4 scales by 1 / 4, and the offset of 0.5 puts the light's axis in the
    // middle of the texture. z drops out, so the cookie looks the same at any depth.
    EXPECT_FLOAT_EQ(0.25f, m.Get(0, 0));
    EXPECT_FLOAT_EQ(0.5f, m.Get(0, 3));
    EXPECT_EQ(0.0f, m.Get(2, 2));
}

TEST_F(LightTest, EnabledLightsOnActiveObjectsAreListedNewestFirst)
{
    LightManager& manager = *GetLightManager();
    // Counts are taken relative to this one, so the test does not depend on lights that are
    // already listed.
    const int before = manager.GetLightCount();
    Light* a = MakeLight(Light::kPoint);
    Light* b = MakeLight(Light::kPoint);
    EXPECT_EQ(before + 2, manager.GetLightCount());
    EXPECT_EQ(b, manager.GetFirstLight());
    EXPECT_EQ(a, b->GetNextInList());

    a->SetEnabled(false);
    EXPECT_FALSE(manager.IsListed(a));
    a->SetEnabled(true);
    EXPECT_EQ(a, manager.GetFirstLight()) << "listed again at the front";
    b->GetGameObject()->SetActive(false);
    EXPECT_FALSE(manager.IsListed(b));
    DestroyObjectImmediate(a->GetGameObject());
    // b is still alive but stays unlisted while its object is inactive, so removing a brings the
    // count back to the start.
    EXPECT_EQ(before, manager.GetLightCount());
}

TEST_F(LightTest, GetLightsFiltersByTypeAndLayerOldestFirst)
{
    Light* first = MakeLight(Light::kPoint);
    Light* spot = MakeLight(Light::kSpot);
    Light* unlit = MakeLight(Light::kPoint);
    unlit->SetCullingMask(~(1u << 3));
    Light* second = MakeLight(Light::kPoint);
    dynamic_array<Light*> found(kMemTempAlloc);
    // The result runs oldest first, the reverse of the manager's list, which starts with the
    // newest light. The light whose mask lacks bit 3 is left out.
    GetLightManager()->GetLights(Light::kPoint, 3, found);
    ASSERT_EQ(2u, found.size());
    EXPECT_EQ(first, found[0]);
    EXPECT_EQ(second, found[1]);
    // The array still holds two lights here; a size of 1 afterwards shows that a call replaces the
    // contents and does not append.
    GetLightManager()->GetLights(Light::kSpot, 3, found);
    ASSERT_EQ(1u, found.size());
    EXPECT_EQ(spot, found[0]);
    // The mask has 32 bits, and shifting a 32-bit value by 40 is undefined in C++, so such a layer
    // has to be ruled out before the shift.
    GetLightManager()->GetLights(Light::kPoint, 40, found);
    EXPECT_TRUE(found.empty()) << "no layer 40";
}

TEST_F(LightTest, AMovedLightTakesItsNewPlaceAndRebuildsItsVertexRecord)
{
    Light* light = MakeLight(Light::kPoint, Vector3f(1, 2, 3));
    EXPECT_EQ(Vector3f(1, 2, 3), light->GetWorldPosition());
    // The first use builds the record and keeps it as valid. Moving the transform has to mark it
    // stale, or the next call would send the device the old x of 1 instead of 4.
    light->ApplyVertexLight(0, 1.0f);
    EXPECT_TRUE(light->IsVertexLightValid());
    TransformOf(light->GetGameObject())->SetPosition(Vector3f(4, 5, 6));
    EXPECT_EQ(Vector3f(4, 5, 6), light->GetWorldPosition());
    EXPECT_FALSE(light->IsVertexLightValid());
    light->ApplyVertexLight(2, 1.0f);
    ASSERT_FALSE(device.lights.empty());
    EXPECT_EQ(2, device.lights.back().index);
    EXPECT_EQ(4.0f, device.lights.back().light.position[0]);
}

TEST_F(LightTest, TheFixedFunctionRecordFollowsTheLightType)
{
    // A quarter turn about y in radians, which takes the forward axis +z to +x.
    const Quaternionf turned = EulerToQuaternion(Vector3f(0.0f, 3.14159265f * 0.5f, 0.0f));
    Light* spot = MakeLight(Light::kSpot, Vector3f(1, 2, 3), turned);
    spot->SetRange(5.0f);
    spot->SetSpotAngle(40.0f);
    spot->SetColor(ColorRGBAf(0.5f, 0.25f, 1.0f, 1.0f));
    GfxVertexLight record = {};
    spot->SetupVertexLight(record);
    EXPECT_EQ(Light::kSpot, record.type);
    EXPECT_EQ(1.0f, record.position[0]);
    EXPECT_EQ(1.0f, record.position[3]);
    EXPECT_NEAR(1.0f, record.spotDirection[0], 1e-5f) << "the forward axis turned to +x";
    EXPECT_EQ(0.0f, record.spotDirection[3]);
    EXPECT_EQ(40.0f, record.spotAngle);
    // 25 / range^2 = 25 / 25.
    EXPECT_FLOAT_EQ(1.0f, record.quadAtten);
    EXPECT_EQ(5.0f, record.range);
    EXPECT_EQ(0.25f, record.color[1]);

    Light* directional = MakeLight(Light::kDirectional, Vector3f(1, 2, 3), turned);
    // The record still holds the spot light's values, so the directional branch has to overwrite
    // them: the position becomes the forward axis with w = 0, the spot angle -1 and the
    // attenuation 0.
    directional->SetupVertexLight(record);
    EXPECT_NEAR(1.0f, record.position[0], 1e-5f);
    EXPECT_EQ(0.0f, record.position[3]);
    EXPECT_EQ(-1.0f, record.spotAngle);
    EXPECT_EQ(0.0f, record.quadAtten);

    // Scaled on the way to the device, alpha kept.
    spot->ApplyVertexLight(1, 0.5f);
    ASSERT_FALSE(device.lights.empty());
    EXPECT_EQ(1, device.lights.back().index);
    EXPECT_EQ(0.25f, device.lights.back().light.color[0]);
    EXPECT_EQ(1.0f, device.lights.back().light.color[3]);

    Light* odd = MakeLight(Light::kPoint);
    // A type without a branch of its own is reported once and does not stop the call from filling
    // the fields shared by all types.
    odd->SetType(7);
    LogEntryCapture log;
    odd->SetupVertexLight(record);
    EXPECT_EQ(1, log.Count("Unsupported light type"));
    EXPECT_EQ(odd->GetRange(), record.range) << "the common part is still filled";
}

TEST_F(LightTest, SetupVertexLightsHalvesTheAmbientAndSkipsMissingLights)
{
    settings->SetAmbientLight(ColorRGBAf(0.4f, 0.6f, 0.8f, 1.0f));
    Light* a = MakeLight(Light::kPoint);
    Light* b = MakeLight(Light::kDirectional);
    // The gap shows that device slots are numbered by the lights applied, not by array position: b
    // is third in the array but goes to index 1, and the enabled count is 2.
    Light* lights[3] = { a, nullptr, b };
    device.lights.clear();
    SetupVertexLights(lights, 3);
    EXPECT_FLOAT_EQ(0.2f, device.lastAmbient[0]);
    EXPECT_FLOAT_EQ(0.4f, device.lastAmbient[2]);
    EXPECT_FLOAT_EQ(1.0f, device.lastAmbient[3]) << "alpha unchanged";
    ASSERT_EQ(2u, device.lights.size());
    EXPECT_EQ(0, device.lights[0].index);
    EXPECT_EQ(1, device.lights[1].index);
    EXPECT_EQ(Light::kDirectional, device.lights[1].light.type);
    ASSERT_FALSE(device.enabledLights.empty());
    EXPECT_EQ(2, device.enabledLights.back());
}

TEST_F(LightTest, PixelLightPropertiesGoToTheDeviceAndTheGlobalTexture)
{
    Light* light = MakeLight(Light::kPoint);
    light->SetColor(ColorRGBAf(0.5f, 0.25f, 1.0f, 1.0f));
    light->SetIntensity(2.0f);
    light->ApplyPixelLightProperties(0.5f);
    int index = -1;
    ASSERT_TRUE(FindBuiltinVectorParam("_LightColor0", &index));
    // The final colour is (1, 0.5, 2, 2) after intensity 2, and the factor 0.5 halves all four
    // parts. Alpha is scaled here too, unlike in ApplyVertexLight, where it would stay as it was.
    const Vector4f& color = device.GetBuiltinParamValues().GetVectorParam(index);
    EXPECT_FLOAT_EQ(0.5f, color.x);
    EXPECT_FLOAT_EQ(0.25f, color.y);
    EXPECT_FLOAT_EQ(1.0f, color.z);
    EXPECT_FLOAT_EQ(1.0f, color.w);
}

TEST_F(LightTest, HalosAndFlaresGoThroughTheManagersHooks)
{
    Light* plain = MakeLight(Light::kPoint);
    // Made before the hooks are installed, so this is the case where a halo is wanted but nothing
    // can supply a handle.
    plain->SetDrawHalo(true);
    EXPECT_EQ(0, plain->GetHaloHandle()) << "no halo manager: no handle";

    GetLightEffectsHooks() = RecordingEffects::Hooks();
    Light* light = MakeLight(Light::kPoint);
    EXPECT_EQ(0, light->GetHaloHandle()) << "no halo asked for";
    // Set before the halo is switched on, so the size recorded on creation is already 0.5 * 4 = 2.
    // The colour byte is 0.5 * 255 = 127.5, rounded to 128.
    light->SetRange(4.0f);
    light->SetDrawHalo(true);
    const int handle = light->GetHaloHandle();
    EXPECT_NE(0, handle);
    EXPECT_FLOAT_EQ(0.5f * 4.0f, RecordingEffects::Get().lastHaloSize) << "halo strength times range";
    EXPECT_EQ(128, RecordingEffects::Get().lastHaloColor.r) << "colour times halo strength, intensity and alpha";
    EXPECT_EQ(1u, RecordingEffects::Get().lastHaloLayers);
    light->SetEnabled(false);
    EXPECT_EQ(0, light->GetHaloHandle());
    // The whole list is compared: disabling has to give back this one handle exactly once, as well
    // as set the light's own copy to 0.
    EXPECT_EQ(std::vector<int>{ handle }, RecordingEffects::Get().deletedHalos);
}
