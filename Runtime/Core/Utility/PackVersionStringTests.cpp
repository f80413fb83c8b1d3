/*
 * Checks PackVersionString against exact packed values and then checks that comparing the integers
 * orders the versions.
 */
#include <gtest/gtest.h>
#include "Runtime/Core/Utility/PackVersionString.h"

TEST(PackVersionString, PacksVersionTexts)
{
    struct Case
    {
        const char* text;
        uint32_t packed;
    };
    // In "19.1" the major stops at 1, so the 9 is read as the release letter and counts 0. The dot
    // after it is no build digit, which leaves only the major's bits set.
    const Case cases[] = {
        { "4.5.4p2", 0x0454A002u },
        { "4.5.4", 0x04548000u },
        { "4.5.4f1", 0x04548001u },
        { "4.5.4b3", 0x04546003u },
        { "4.5.4a1", 0x04544001u },
        { "4.5.4d7", 0x04542007u },
        { "4.5.4r5", 0x04548005u },
        { "4.5.4P2", 0x0454A002u },
        { "4.5.4c1", 0x04540001u },    // unknown release letters count 0
        { "4.5.4p123", 0x0454A123u },  // build number in BCD
        { "4.5.4p1234", 0x0454A123u }, // at most three build digits
        { "4.5", 0x04508000u },
        { "4.", 0x04008000u },
        { "4.5.", 0x04508000u },
        { "10.2.1f3", 0x10218003u },
        { "19.1", 0x01000000u }, // a second digit 9 is not part of the major
        { "", 0u },
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.packed, PackVersionString(c.text)) << c.text;
    EXPECT_EQ(0u, PackVersionString(nullptr));
}

TEST(PackVersionString, NumericOrderIsVersionOrder)
{
    // Neighbours differ in build, release type, fix, minor or major. 4.5.4p2 stays below 4.5.5f1
    // because the fix bits lie above the release type: 0x0454A002 against 0x04558001.
    const char* ascending[] = { "4.5.4a1", "4.5.4b3", "4.5.4f1", "4.5.4p1", "4.5.4p2", "4.5.5f1", "4.6.0a1", "5.0.0b1" };
    for (size_t i = 1; i < sizeof(ascending) / sizeof(ascending[0]); i++)
        EXPECT_LT(PackVersionString(ascending[i - 1]), PackVersionString(ascending[i])) << ascending[i];
}
