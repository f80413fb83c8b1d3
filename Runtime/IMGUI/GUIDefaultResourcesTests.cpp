// The default GUI font and the built-in skin, found by name in the built-in resource table.
#include <gtest/gtest.h>
#include "Runtime/IMGUI/GUIDefaultResources.h"
#include "Runtime/Objects/ClassRegistration.h"
#include "Runtime/Objects/InstanceIDMap.h"
#include "Runtime/Renderers/Font.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/ObjectModelTestFixture.h"

// No built-in file here: the built-in font and skin cannot be found.
TEST(GUIDefaultResourcesTest, AMissingBuiltinFontIsReportedAtEachAttemptAndAGivenFontIsTheDefault)
{
    StartObjectModelOnce();
    LogEntryCapture log;
    EXPECT_EQ(nullptr, GetBuiltinDefaultFont());
    EXPECT_EQ(nullptr, GetBuiltinDefaultFont());
    EXPECT_EQ(2, log.Count("Couldn't load default font or font material!", kLogModeLog));

    Font* font = static_cast<Font*>(CreateObjectFromClassID(kClassID_Font, 0, kMemBaseObject, kCreateObjectDefault));
    InitializeDefaultFont(font);
    EXPECT_EQ(font, GetDefaultGUIFont());
    InitializeDefaultFont(nullptr);
    EXPECT_EQ(nullptr, GetDefaultGUIFont()) << "null goes back to the built-in font, missing here";
    InitializeDefaultFont(font);
    DestroySingleObject(font);
    EXPECT_EQ(nullptr, GetDefaultGUIFont()) << "a destroyed font is no default";
}

TEST(GUIDefaultResourcesTest, OnlySlotZeroOfTheBuiltinSkinsCanHoldASkin)
{
    StartObjectModelOnce();
    for (int index : { -1, 0, 1, 2, 3 })
        EXPECT_EQ(nullptr, GetBuiltinSkin(index)) << index;
    EXPECT_EQ(nullptr, GetDefaultSkin());
}
