/*
 * Tests LightmapSettings on the started object model: its defaults, the append limit, the forward
 * switch and the cached texture IDs. The tests build lists of empty entries with MakeLightmaps,
 * assign textures to chosen slots and compare instance or texture IDs afterwards. Each test
 * creates its own settings object, so no state passes between them.
 */
#include <gtest/gtest.h>
#include <string>
#include "Runtime/Camera/Lighting/LightmapSettings.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/ObjectModelTestFixture.h"
#include "Runtime/Objects/PlaceholderClasses.h"

namespace
{
    class LightmapSettingsTest : public ObjectModelTest
    {
    };

    // Every entry starts with null textures, so a slot that a test leaves alone has instance ID 0
    // and a cached texture ID of 0.
    LightmapSettings::Lightmaps MakeLightmaps(int count)
    {
        LightmapSettings::Lightmaps lightmaps(kMemTempAlloc);
        lightmaps.resize_initialized((uint32_t)count, LightmapData());
        return lightmaps;
    }
}

TEST_F(LightmapSettingsTest, ANewSettingsHasNoLightmapsInDualMode)
{
    LightmapSettings* settings = Create<LightmapSettings>();
    EXPECT_TRUE(settings->GetLightmaps().empty());
    EXPECT_EQ(LightmapSettings::kDualLightmaps, settings->GetLightmapsMode());
}

// The cases sit on both sides of the limit: 251 + 3 lands on 254 exactly and must stay silent,
// while 252 + 3 has room for 2 and must report it.
TEST_F(LightmapSettingsTest, AppendedLightmapsFollowTheCurrentOnesUpToTheLimit)
{
    // Current and appended counts, the count after, and whether the limit was reported.
    const struct
    {
        int current;
        int appended;
        int after;
        // Null means that the append must log nothing at all.
        const char* error;
    } cases[] = {
        { 2, 3, 5, nullptr },
        { 0, 0, 0, nullptr },
        { 251, 3, 254, nullptr },
        { 252, 3, 254, "Can't append 3 lightmaps, since that would exceed the 254 lightmaps limit. Appending only 2 lightmaps. Objects that use lightmaps past that limit won't get proper lightmaps." },
        { 254, 1, 254, "Can't append 1 lightmaps, since that would exceed the 254 lightmaps limit. Appending only 0 lightmaps. Objects that use lightmaps past that limit won't get proper lightmaps." },
    };
    for (const auto& c : cases)
    {
        // A new object per case, as the lightmaps of one case would otherwise count towards the
        // next.
        LightmapSettings* settings = Create<LightmapSettings>();
        settings->SetLightmaps(MakeLightmaps(c.current));
        Texture2D* loaded = Create<Texture2D>();
        LightmapSettings::Lightmaps appended = MakeLightmaps(c.appended);
        // The texture marks the appended entries; the current ones keep instance ID 0, so the
        // checks below can tell the two groups apart.
        for (int i = 0; i < c.appended; i++)
            appended[i].m_Lightmap = loaded;
        // Starts after the set-up, which leaves only the messages of the append to count.
        LogEntryCapture log;
        settings->AppendLightmaps(appended);
        ASSERT_EQ((uint32_t)c.after, settings->GetLightmaps().size()) << c.current << " + " << c.appended;
        for (int i = c.current; i < c.after; i++)
            EXPECT_EQ(loaded->GetInstanceID(), settings->GetLightmaps()[i].m_Lightmap.GetInstanceID()) << i;
        // With no current lightmaps, entry 0 is either absent or an appended one, so the check
        // would not apply.
        if (c.current > 0)
        {
            EXPECT_EQ(0, settings->GetLightmaps()[0].m_Lightmap.GetInstanceID()) << "the current ones stay first";
        }
        if (c.error != nullptr)
        {
            EXPECT_EQ(1, log.Count(c.error)) << c.current << " + " << c.appended;
        }
        else
        {
            EXPECT_TRUE(log.Entries().empty()) << c.current << " + " << c.appended;
        }
    }
}

TEST_F(LightmapSettingsTest, ANewSettingsHasNoProbesAndDualLightmapsInForwardOnlyInDualMode)
{
    LightmapSettings* settings = Create<LightmapSettings>();
    EXPECT_EQ(nullptr, settings->GetLightProbes());
    EXPECT_EQ(0, settings->GetBakedColorSpace());
    EXPECT_FALSE(settings->GetUseDualLightmapsInForward()) << "the switch starts off";
    // The switch stays on while the mode changes, which shows that the getter needs both.
    settings->SetUseDualLightmapsInForwardFlag(true);
    const struct
    {
        int mode;
        bool expected;
    } cases[] = { { LightmapSettings::kSingleLightmaps, false }, { LightmapSettings::kDualLightmaps, true }, { LightmapSettings::kDirectionalLightmaps, false } };
    for (const auto& c : cases)
    {
        settings->SetLightmapsMode(c.mode);
        EXPECT_EQ(c.expected, settings->GetUseDualLightmapsInForward()) << c.mode;
    }
}

TEST_F(LightmapSettingsTest, TheCacheHoldsEveryLightmapsThreeTextureIDsWithZeroForAMissingOne)
{
    LightmapSettings* settings = Create<LightmapSettings>();
    Texture2D* first = Create<Texture2D>();
    Texture2D* second = Create<Texture2D>();
    // The slot checks below prove nothing unless the two IDs differ.
    ASSERT_NE(first->GetTextureID(), second->GetTextureID());
    LightmapSettings::Lightmaps lightmaps = MakeLightmaps(2);
    lightmaps[0].m_Lightmap = first;
    lightmaps[0].m_IndirectLightmap = second;
    // Only the indirect slot is filled, so a missing first texture has to leave a 0 in place and
    // not shift the next ID down.
    lightmaps[1].m_IndirectLightmap = first;
    settings->SetLightmaps(lightmaps);
    ASSERT_EQ(2, settings->GetCachedLightmapCount());
    EXPECT_EQ(first->GetTextureID(), settings->GetCachedTextureIDs(0)[0]);
    EXPECT_EQ(second->GetTextureID(), settings->GetCachedTextureIDs(0)[1]);
    EXPECT_EQ(0, settings->GetCachedTextureIDs(0)[2]) << "the third texture is never assigned";
    EXPECT_EQ(0, settings->GetCachedTextureIDs(1)[0]);
    EXPECT_EQ(first->GetTextureID(), settings->GetCachedTextureIDs(1)[1]);

    // The new entry has no textures, so its three IDs, from offset 6 of the cache, are 0.
    settings->AppendLightmaps(MakeLightmaps(1));
    EXPECT_EQ(3, settings->GetCachedLightmapCount()) << "appending rebuilds the cache";
    EXPECT_EQ(0, settings->GetCachedTextureIDs(2)[0]);
}
