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

TEST_F(LightmapSettingsTest, AppendedLightmapsFollowTheCurrentOnesUpToTheLimit)
{
    // Current and appended counts, the count after, and whether the limit was reported.
    const struct
    {
        int current;
        int appended;
        int after;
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
        LightmapSettings* settings = Create<LightmapSettings>();
        settings->SetLightmaps(MakeLightmaps(c.current));
        Texture2D* loaded = Create<Texture2D>();
        LightmapSettings::Lightmaps appended = MakeLightmaps(c.appended);
        for (int i = 0; i < c.appended; i++)
            appended[i].m_Lightmap = loaded;
        LogEntryCapture log;
        settings->AppendLightmaps(appended);
        ASSERT_EQ((uint32_t)c.after, settings->GetLightmaps().size()) << c.current << " + " << c.appended;
        for (int i = c.current; i < c.after; i++)
            EXPECT_EQ(loaded->GetInstanceID(), settings->GetLightmaps()[i].m_Lightmap.GetInstanceID()) << i;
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
