/*
 * Checks the settings shared by textures: anisotropy, filtering, mip bias, the master mip limit
 * and the map from device ID to texture. The tests change a setting through a setter, a static of
 * Texture or a hook, then read what m_Device recorded. Because the device calls pile up, a test
 * clears the recorded list before the step it wants to count.
 */
#include <gtest/gtest.h>
#include "Runtime/Player/TextureHooks.h"
#include "Runtime/Renderers/Mesh.h"
#include "Runtime/Serialization/LoadingProgress.h"
#include "Runtime/Shaders/Properties/PropertySheet.h"
#include "Runtime/Textures/Procedural/ProceduralTexture.h"
#include "Runtime/Textures/TexturePlaceholders.h"
#include "Runtime/Textures/TexturesTestFixture.h"

namespace
{
    class TextureSettingsTest : public TexturesTest
    {
    protected:
        // The anisotropy the device was last told for the texture.
        int LastAniso(TextureID texture) const
        {
            // Searched from the newest call backwards, so the latest value wins; -1 means the
            // device was told nothing about this texture.
            for (auto call = m_Device.textureParamsCalls.rbegin(); call != m_Device.textureParamsCalls.rend(); ++call)
            {
                if (call->texture == texture)
                    return call->aniso;
            }
            return -1;
        }
    };
}

TEST_F(TextureSettingsTest, AnisotropyFollowsTheGlobalMode)
{
    Texture2D* texture = NewTexture(4, 4, kTexFormatRGBA32);
    struct Case
    {
        // Mode 0 forces 1, mode 1 keeps the texture's own level up to 16, and mode 2 raises it to
        // at least 9, so 1 becomes 9 while 12 stays. Filter 0 or level 0 gives 1 even in mode 2.
        // The unknown mode 7 is stored as it is and leaves level 1 at 1.
        int mode, aniso, filter, expected;
    } cases[] = {
        { 2, 1, 1, 9 }, { 1, 1, 1, 1 }, { 1, 32, 1, 16 }, { 0, 16, 1, 1 }, { 2, 16, 0, 1 }, { 2, 0, 2, 1 }, { 2, 12, 2, 12 }, { 7, 1, 1, 1 },
    };
    for (const Case& c : cases)
    {
        texture->GetSettings().m_Aniso = c.aniso;
        texture->GetSettings().m_FilterMode = c.filter;
        Texture::SetGlobalAnisotropicFiltering(c.mode);
        // Needed because setting an equal mode applies nothing: three rows in a row use mode 2,
        // and the fields above were written past the setters.
        texture->ApplySettings();
        EXPECT_EQ(c.expected, LastAniso(texture->GetTextureID())) << "mode " << c.mode << " aniso " << c.aniso << " filter " << c.filter;
        EXPECT_EQ(c.mode, Texture::GetGlobalAnisotropicFiltering());
    }
}

TEST_F(TextureSettingsTest, ModeChangesApplyEveryTextureAndEqualOnesNothing)
{
    Texture2D* first = NewTexture(4, 4, kTexFormatRGBA32);
    Texture2D* second = NewTexture(4, 4, kTexFormatRGBA32);
    m_Device.textureParamsCalls.clear();
    Texture::SetGlobalAnisotropicFiltering(2);
    EXPECT_EQ(9, LastAniso(first->GetTextureID()));
    EXPECT_EQ(9, LastAniso(second->GetTextureID()));

    m_Device.textureParamsCalls.clear();
    Texture::SetGlobalAnisotropicFiltering(2);
    // -1 asks for the default limits, 9 and 16, which are in force already; passing those numbers
    // outright is no change either.
    Texture::SetGlobalAnisotropicFilteringLimits(-1, -1);
    Texture::SetGlobalAnisotropicFilteringLimits(9, 16);
    EXPECT_TRUE(m_Device.textureParamsCalls.empty()) << "equal mode and limits apply nothing";

    // Both textures have level 1, which mode 2 now lifts to the new minimum of 4.
    Texture::SetGlobalAnisotropicFilteringLimits(4, 8);
    EXPECT_EQ(4, LastAniso(first->GetTextureID())) << "new limits re-apply the current mode";
    int minimum = 0, maximum = 0;
    Texture::GetAnisoLimits(minimum, maximum);
    EXPECT_EQ(4, minimum);
    EXPECT_EQ(8, maximum);
}

TEST_F(TextureSettingsTest, UserLimitsOutsideTheRangeAreReportedAndKept)
{
    LogEntryCapture log;
    Texture::SetAnisoLimits(0, 17);
    EXPECT_EQ(1, log.Count("gUserMinAniso < 1"));
    EXPECT_EQ(1, log.Count("gUserMaxAniso > 16"));
    // Starting from -1 makes sure that the 0 and 17 read back really come from the call: bad
    // limits are logged, not clamped.
    int minimum = -1, maximum = -1;
    Texture::GetAnisoLimits(minimum, maximum);
    EXPECT_EQ(0, minimum);
    EXPECT_EQ(17, maximum);
}

TEST_F(TextureSettingsTest, SettersApplyOnlyChangedValues)
{
    Texture2D* texture = NewTexture(4, 4, kTexFormatRGBA32);
    struct Case
    {
        const char* name;
        void (*set)(Texture&, int);
        // The current value must match what a new texture starts with, otherwise the first call in
        // the loop would already apply something.
        int current, changed;
    } cases[] = {
        { "filter", [](Texture& t, int v) { t.SetFilterMode(v); }, 1, 2 },
        { "aniso", [](Texture& t, int v) { t.SetAnisoLevel(v); }, 1, 4 },
        { "wrap", [](Texture& t, int v) { t.SetWrapMode(v); }, 0, 1 },
        { "mip bias", [](Texture& t, int v) { t.SetMipMapBias((float)v); }, 0, 3 },
        { "colour space", [](Texture& t, int v) { t.SetStoredColorSpace(v); }, 0, 1 },
        { "lightmap format", [](Texture& t, int v) { t.SetLightmapFormat(v); }, 0, 2 },
    };
    for (const Case& c : cases)
    {
        m_Device.textureParamsCalls.clear();
        c.set(*texture, c.current);
        EXPECT_TRUE(m_Device.textureParamsCalls.empty()) << c.name;
        c.set(*texture, c.changed);
        EXPECT_EQ(1u, m_Device.textureParamsCalls.size()) << c.name;
    }
    EXPECT_EQ(2, texture->GetSettings().m_FilterMode);
    // The last recorded call comes from the lightmap format row, yet it carries the wrap mode set
    // three rows earlier: an apply sends the other settings along.
    EXPECT_EQ(1, m_Device.textureParamsCalls.back().wrap);
    EXPECT_EQ(2, texture->GetLightmapFormat());
}

TEST_F(TextureSettingsTest, UsersGetTheMipBiasAndLeaveBySwapping)
{
    Texture2D* texture = NewTexture(4, 4, kTexFormatRGBA32);
    // The texture keeps pointers to these locals, and the release at the end empties its list
    // before they go out of scope.
    ShaderLab::TexEnv a, b, c;
    texture->AddTexEnvUser(&a);
    texture->AddTexEnvUser(&b);
    texture->AddTexEnvUser(&c);
    texture->SetMipMapBias(-0.5f);
    EXPECT_EQ(-0.5f, a.mipBias);
    EXPECT_EQ(-0.5f, c.mipBias);

    // The list a, b, c becomes c, b. Index 0 then holds c, so the second removal of a at index 0
    // finds a mismatch.
    texture->RemoveTexEnvUser(&a, 0);
    ASSERT_EQ(2u, texture->GetTexEnvUserCount());
    EXPECT_EQ(&c, texture->GetTexEnvUser(0)) << "the last user moves into the freed index";
    EXPECT_EQ(&b, texture->GetTexEnvUser(1));
    texture->RemoveTexEnvUser(&a, 0);
    EXPECT_EQ(2u, texture->GetTexEnvUserCount()) << "an index that does not hold the user removes nothing";

    texture->ReleaseBeforeDelete();
    EXPECT_EQ(0u, texture->GetTexEnvUserCount());
    EXPECT_EQ(0, texture->GetTextureID());
}

TEST_F(TextureSettingsTest, UploadsEnterTheIdMapAndReleaseErases)
{
    Texture2D* texture = NewTexture(8, 8, kTexFormatRGBA32);
    // Taken before the texture is destroyed, since the last lookup needs it. Having an ID is not
    // enough to be found; the upload makes the entry.
    const TextureID id = texture->GetTextureID();
    EXPECT_EQ(nullptr, Texture::FindTextureByID(id));
    texture->UploadTexture(false);
    EXPECT_EQ(texture, Texture::FindTextureByID(id));
    DestroySingleObject(texture);
    EXPECT_EQ(nullptr, Texture::FindTextureByID(id));
}

TEST_F(TextureSettingsTest, MasterLimitReloadsOnlyWhenAskedAndChanged)
{
    Texture2D* texture = NewTexture(4, 4, kTexFormatRGBA32, true);
    Object* procedural = Create<ProceduralTexture>();
    ASSERT_NE(nullptr, procedural);
    texture->UploadTexture(false);
    m_Device.upload2DCalls.clear();

    Texture::SetMasterTextureLimit(0, true);
    EXPECT_TRUE(m_Device.upload2DCalls.empty()) << "the current value";
    // The limit is stored without an upload, so the next call is a change from 1 to 2 and triggers
    // the reload.
    Texture::SetMasterTextureLimit(1, false);
    EXPECT_TRUE(m_Device.upload2DCalls.empty()) << "without reload";
    EXPECT_EQ(1, Texture::GetMasterTextureLimit());

    Texture::SetMasterTextureLimit(2, true);
    ASSERT_EQ(1u, UploadsOf(texture->GetTextureID()).size());
    // A 4 x 4 texture has levels of 4, 2 and 1, so skipping two leaves the 1 x 1 level.
    EXPECT_EQ(2, UploadsOf(texture->GetTextureID())[0].skipMipLevels);
    EXPECT_EQ(1u, UploadsOf(texture->GetTextureID())[0].uploadFlags & 1u) << "unloaded first, so created again";
}

TEST_F(TextureSettingsTest, HooksReachTheTextures)
{
    Texture2D* texture = NewTexture(4, 4, kTexFormatRGBA32, true);
    const TextureSettingsHooks& settings = GetTextureSettingsHooks();
    ASSERT_NE(nullptr, settings.getTextureIdentifier);
    EXPECT_EQ(texture->GetTextureID(), settings.getTextureIdentifier(*texture));
    // A mesh is no texture, so the hook falls back to its instance ID.
    Object* notTexture = Create<Mesh>();
    EXPECT_EQ(notTexture->GetInstanceID(), settings.getTextureIdentifier(*notTexture));
    EXPECT_TRUE(settings.hasMipMap(*texture));
    settings.setMipBias(*texture, 1.5f);
    EXPECT_EQ(1.5f, settings.getMipBias(*texture));

    const TextureQualityHooks& quality = GetTextureQualityHooks();
    ASSERT_NE(nullptr, quality.setMasterTextureLimit);
    quality.setMasterTextureLimit(3, false);
    EXPECT_EQ(3, Texture::GetMasterTextureLimit());
    quality.setGlobalAnisotropicFiltering(0);
    EXPECT_EQ(0, Texture::GetGlobalAnisotropicFiltering());

    // Uploaded once and then cleared, so the single upload counted below comes from the reload.
    texture->UploadTexture(false);
    m_Device.upload2DCalls.clear();
    ReloadGraphicsResources(kReloadTextures);
    EXPECT_EQ(1u, UploadsOf(texture->GetTextureID()).size()) << "the device reset reloads textures";
}
