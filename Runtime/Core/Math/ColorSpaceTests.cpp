/*
 * Drives the colour-space choice with stub queries that answer from two globals. The fixture
 * installs the device stub for each test and puts both defaults back afterwards, since the
 * installed queries outlive a test.
 */
#include <gtest/gtest.h>
#include "Runtime/Core/Math/ColorSpace.h"

namespace
{
    int g_SettingsColorSpace = 0;
    int SettingsQuery() { return g_SettingsColorSpace; }
    // Stands in for the device capabilities' query.
    bool g_DeviceSRGB = false;
    bool DeviceSRGBQuery() { return g_DeviceSRGB; }

    struct ColorSpaceFixture : testing::Test
    {
        ColorSpaceFixture() { SetSRGBReadWriteQuery(DeviceSRGBQuery); }
        ~ColorSpaceFixture() override
        {
            SetPlayerColorSpaceQuery(nullptr);
            SetSRGBReadWriteQuery(nullptr);
            g_DeviceSRGB = false;
        }
    };
}

TEST_F(ColorSpaceFixture, GammaUntilPlayerSettingsAnswer)
{
    EXPECT_FALSE(g_DeviceSRGB);
    EXPECT_EQ(kGammaColorSpace, GetActiveColorSpace());
    // No settings query is installed here, so the default answers gamma and sRGB support changes
    // nothing.
    g_DeviceSRGB = true;
    EXPECT_EQ(kGammaColorSpace, GetActiveColorSpace());
}

TEST_F(ColorSpaceFixture, SettingsValueCountsOnlyWithSRGBSupport)
{
    SetPlayerColorSpaceQuery(SettingsQuery);
    struct Case
    {
        int settings;
        bool srgb;
        int expected;
    };
    // A settings value of -1 passes through whatever the device says; 1 needs sRGB support, and 5
    // is held to 1.
    const Case cases[] = {
        { -1, false, -1 },
        { -1, true, -1 },
        { 0, false, 0 },
        { 0, true, 0 },
        { 1, false, 0 },
        { 1, true, 1 },
        { 5, true, 1 },
    };
    for (const Case& c : cases)
    {
        g_SettingsColorSpace = c.settings;
        g_DeviceSRGB = c.srgb;
        EXPECT_EQ(c.expected, GetActiveColorSpace()) << c.settings << " " << c.srgb;
    }
}
