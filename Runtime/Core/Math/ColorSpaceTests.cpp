#include <gtest/gtest.h>
#include "Runtime/Core/Math/ColorSpace.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"

namespace
{
    int g_SettingsColorSpace = 0;
    int SettingsQuery() { return g_SettingsColorSpace; }

    struct ColorSpaceFixture : testing::Test
    {
        ~ColorSpaceFixture() override
        {
            SetPlayerColorSpaceQuery(NULL);
            GetGraphicsCaps().hasSRGBReadWrite = false;
        }
    };
}

TEST_F(ColorSpaceFixture, GammaUntilPlayerSettingsAnswer)
{
    EXPECT_FALSE(GetGraphicsCaps().hasSRGBReadWrite);
    EXPECT_EQ(kGammaColorSpace, GetActiveColorSpace());
    GetGraphicsCaps().hasSRGBReadWrite = true;
    EXPECT_EQ(kGammaColorSpace, GetActiveColorSpace());
}

TEST_F(ColorSpaceFixture, SettingsValueCountsOnlyWithSRGBSupport)
{
    SetPlayerColorSpaceQuery(SettingsQuery);
    struct Case { int settings; bool srgb; int expected; };
    const Case cases[] = {
        { -1, false, -1 }, { -1, true, -1 },
        { 0, false, 0 }, { 0, true, 0 },
        { 1, false, 0 }, { 1, true, 1 },
        { 5, true, 1 },
    };
    for (const Case& c : cases)
    {
        g_SettingsColorSpace = c.settings;
        GetGraphicsCaps().hasSRGBReadWrite = c.srgb;
        EXPECT_EQ(c.expected, GetActiveColorSpace()) << c.settings << " " << c.srgb;
    }
}
