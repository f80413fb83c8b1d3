/*
 * Pins down the stored layout of the player settings and the behaviour built on it. Several tests
 * write a default object to a buffer, patch an integer at a known offset and read it back, which
 * lets them present stored values that the object itself would not start with. Others compare
 * whole buffers, inspect the generated type tree or query the rename registry. The cursor, colour
 * space and manager slot tests change global state and put it back or clear it before they end.
 * The last test covers the graphics settings' shader list.
 */
#include <gtest/gtest.h>
#include <list>
#include "Tests/Support/ObjectModelTestFixture.h"
#include "Tests/Support/TestGfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Player/Cursor.h"
#include "Runtime/Player/Settings/GraphicsSettings.h"
#include "Runtime/Player/Settings/PlayerSettings.h"
#include "Runtime/Serialization/TransferUtility.h"
#include "Tests/Support/LogCapture.h"
#include "Runtime/Serialization/TypeTree.h"
#include "Tests/Support/StoredBytes.h"

namespace
{
    using PlayerSettingsTest = ObjectModelTest;

    // Offsets of fields in the stored form.
    enum
    {
        // These offsets hold only while the company and product names are empty, as in a default
        // object. The first bool is padded to 4 and three integers follow, which gives 16. Each
        // empty string then takes 4 bytes for its length, so any text there would move the
        // rendering path and colour space.
        kTargetResolutionOffset = 16,
        kRenderingPathOffset = 64,
        kActiveColorSpaceOffset = 72,
        // The last string starts at 148 with a 4-byte length and 23 characters, ending at 175 and
        // padded to 176. Two bools and their padding bring the total to 180.
        kStoredSize = 180
    };

    void SetStoredInt(dynamic_array<uint8_t>& bytes, size_t offset, int32_t value)
    {
        // Copies the bytes as they lie in memory, with no bounds check: the buffer must already
        // hold at least offset + 4 bytes.
        memcpy(bytes.data() + offset, &value, 4);
    }
}

TEST_F(PlayerSettingsTest, TheDefaultsAreStoredInTheirOrderAndAlignment)
{
    PlayerSettings* settings = Create<PlayerSettings>();
    EXPECT_EQ("com.Company.ProductName", settings->iPhoneBundleIdentifier);
    EXPECT_EQ(4, settings->defaultScreenOrientation);
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    WriteObjectToBuffer(*settings, bytes);
    ASSERT_EQ((size_t)kStoredSize, bytes.size());
    int32_t value = 0;
    memcpy(&value, bytes.data() + 4, 4);
    EXPECT_EQ(4, value) << "defaultScreenOrientation follows the aligned first bool";
    // Offset 48 is 24 for the leading fields, 4 for each of the two empty strings, 8 for the
    // cursor reference and 8 for the two hotspot floats.
    memcpy(&value, bytes.data() + 48, 4);
    EXPECT_EQ(1024, value) << "defaultScreenWidth follows the cursor reference and hotspot";
    // The first four bytes of a stored string are its length, and "com.Company.ProductName" has 23
    // characters.
    memcpy(&value, bytes.data() + 148, 4);
    EXPECT_EQ(23, value) << "the bundle identifier follows the aligned aspect ratios";
}

TEST_F(PlayerSettingsTest, OldTargetResolutionsAreConvertedAsTheyAreRead)
{
    // Each pair is the stored value and the value expected after reading. 5 and 0 are not old
    // values and must pass through unchanged.
    const std::pair<int, int> conversions[] = { { 1, 6 }, { 2, 0 }, { 5, 5 }, { 0, 0 } };
    for (const auto& conversion : conversions)
    {
        PlayerSettings* settings = Create<PlayerSettings>();
        dynamic_array<uint8_t> bytes(kMemTempAlloc);
        WriteObjectToBuffer(*settings, bytes);
        // The old value is patched into the bytes rather than set on the object, so it can only be
        // the read that converts it.
        SetStoredInt(bytes, kTargetResolutionOffset, conversion.first);
        ReadObjectFromBuffer(*settings, bytes);
        EXPECT_EQ(conversion.second, settings->targetResolution) << conversion.first;
    }
}

TEST_F(PlayerSettingsTest, EveryTransferConvertsAnOldTargetResolution)
{
    PlayerSettings* settings = Create<PlayerSettings>();
    settings->targetResolution = 1;
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    WriteObjectToBuffer(*settings, bytes);
    // Written as it was held, converted in the object right after.
    int32_t stored = 0;
    memcpy(&stored, bytes.data() + kTargetResolutionOffset, 4);
    EXPECT_EQ(1, stored);
    EXPECT_EQ(6, settings->targetResolution);
    WriteObjectToBuffer(*settings, bytes);
    memcpy(&stored, bytes.data() + kTargetResolutionOffset, 4);
    EXPECT_EQ(6, stored);

    // Generating a type tree runs the same Transfer, so even this, which stores no settings,
    // changes the field from 2 to 0.
    settings->targetResolution = 2;
    TypeTree tree;
    GenerateTypeTree(*settings, tree);
    EXPECT_EQ(0, settings->targetResolution);
}

TEST_F(PlayerSettingsTest, AStoredFileRoundTripsByteForByte)
{
    StoredBytes stored;
    // The calls mirror Transfer's order, Align calls included. The fourth integer is the target
    // resolution, and 6 survives the conversion; a 1 or 2 here would be written back differently
    // and break the comparison at the end.
    stored.Bool(true).Align().Int(2).Int(1).Int(3).Int(6).Int(30).Align();
    stored.String("Maker").String("Town").Reference(0).Float(1.5f).Float(-2.25f);
    stored.Int(640).Int(960).Int(800).Int(480).Int(2).Int(0).Int(1);
    stored.Bool(false).Bool(true).Bool(false).Bool(true).Align();
    stored.Int(2).Int(-1).Int(0);
    stored.Bool(true).Bool(false).Bool(true).Bool(false).Bool(true).Bool(false).Bool(true).Align();
    // Covers the 19 bools from defaultIsFullScreen to visibleInBackground, true at indices 0, 3, 6
    // and so on. Index 3 is captureSingleScreen and index 4 is overrideIPodMusic, hence the true
    // and false expected below.
    for (int i = 0; i < 19; i++)
        stored.Bool(i % 3 == 0);
    stored.Align().Int(1).Int(2).Int(7).Bool(true).Bool(false).Align().Int(64);
    // The five aspect ratio flags, in the order 4:3, 5:4, 16:10, 16:9 and others, so 5:4 is false.
    stored.Bool(true).Bool(false).Bool(true).Bool(false).Bool(true).Align();
    stored.String("com.maker.town").Bool(true).Bool(false).Align();

    PlayerSettings* settings = Create<PlayerSettings>();
    ReadObjectFromBuffer(*settings, stored.Array());
    EXPECT_EQ("Town", settings->productName);
    EXPECT_EQ("com.maker.town", settings->iPhoneBundleIdentifier);
    EXPECT_EQ(-2.25f, settings->cursorHotspot.y);
    EXPECT_EQ(30, settings->accelerometerFrequency);
    EXPECT_TRUE(settings->captureSingleScreen);
    EXPECT_FALSE(settings->overrideIPodMusic);
    EXPECT_EQ(7u, settings->xboxSpeechDB);
    EXPECT_FALSE(settings->m_SupportedAspectRatios.ratio5x4);
    dynamic_array<uint8_t> written(kMemTempAlloc);
    WriteObjectToBuffer(*settings, written);
    // Comparing all the bytes also covers the fields with no check of their own, and the padding.
    EXPECT_TRUE(stored.Equals(written));
}

TEST_F(PlayerSettingsTest, AutoRotationByOrientation)
{
    PlayerSettings* settings = Create<PlayerSettings>();
    settings->allowedAutorotateToPortraitUpsideDown = false;
    settings->allowedAutorotateToLandscapeLeft = false;
    // Indexed by orientation: the two flags switched off above are orientations 1 and 3.
    const bool expected[] = { true, false, true, false };
    for (int orientation = 0; orientation < 4; orientation++)
        EXPECT_EQ(expected[orientation], settings->GetAutoRotationAllowed(orientation)) << orientation;
    // One value just past each end of the range. The log capture is created anew for each, so the
    // count of 1 belongs to that call alone.
    for (int orientation : { 4, -1 })
    {
        ScopedLogCapture log;
        EXPECT_FALSE(settings->GetAutoRotationAllowed(orientation));
        EXPECT_EQ(1, log.Count("orientation out of range"));
    }
}

TEST_F(PlayerSettingsTest, TheEffectiveColorSpaceNeedsSRGBSupport)
{
    PlayerSettings* settings = Create<PlayerSettings>();
    settings->m_ActiveColorSpace = 1;
    GetGraphicsCaps().hasSRGBReadWrite = false;
    EXPECT_EQ(0, settings->GetEffectiveColorSpace());
    GetGraphicsCaps().hasSRGBReadWrite = true;
    EXPECT_EQ(1, settings->GetEffectiveColorSpace());
    // The capabilities are global and outlive this test, so the flag is switched off again.
    GetGraphicsCaps().hasSRGBReadWrite = false;
    EXPECT_EQ(1, settings->GetMobileRenderingPath());
}

TEST_F(PlayerSettingsTest, TheDefaultCursorWaitsForTheGraphicsDevice)
{
    // The cursor record is global, so whatever an earlier test left must go before the first check
    // that no default is set.
    Cursor::Cleanup();
    PlayerSettings* settings = Create<PlayerSettings>();
    Texture2D* texture = Create<Texture2D>();
    settings->defaultCursor = PPtr<Texture2D>(texture);
    settings->cursorHotspot = Vector2f(3, 4);
    // The mode would allow the cursor to be applied, so it is the lack of a real device that holds
    // it back here.
    settings->AwakeFromLoad(kAwakeLoadedOnMainThread);
    EXPECT_FALSE(Cursor::IsDefaultCursorSet());

    // Later, from the class post-initialisation, once the settings are the global ones.
    SetManagerPtrInContext(ManagerContext::kPlayerSettings, settings);
    PlayerSettings::ApplyDefaultCursor();
    EXPECT_TRUE(Cursor::IsDefaultCursorSet());
    EXPECT_EQ(texture->GetInstanceID(), Cursor::GetDefaultCursor().textureInstanceID);
    EXPECT_EQ(3.0f, Cursor::GetCurrentCursor().hotspotX);
    // Empties the slot so that later code does not find this test's object as the global settings.
    SetManagerPtrInContext(ManagerContext::kPlayerSettings, nullptr);

    // With a device, loading applies it; other awake modes do not.
    Cursor::Cleanup();
    TestGfxDevice device;
    SetGfxDevice(&device);
    settings->AwakeFromLoad(kAwakeCreatedByCode);
    EXPECT_FALSE(Cursor::IsDefaultCursorSet());
    settings->AwakeFromLoad(kAwakeCachedBundle);
    EXPECT_EQ(4.0f, Cursor::GetDefaultCursor().hotspotY);
    // A null cursor leaves the record's default as it was.
    settings->defaultCursor = PPtr<Texture2D>();
    settings->AwakeFromLoad(kAwakeLoadedOnMainThread);
    EXPECT_EQ(texture->GetInstanceID(), Cursor::GetDefaultCursor().textureInstanceID);
    // The device is a local variable, so it has to be unset before the function returns or the
    // global would point to a destroyed object.
    SetGfxDevice(nullptr);
    Cursor::Cleanup();
}

TEST_F(PlayerSettingsTest, TheConsistencyCheckClampsRenderingPathAndColorSpace)
{
    struct Case
    {
        int renderingPath, colorSpace, expectedPath, expectedSpace;
    };
    // The columns are stored path, stored colour space, then the two expected results. The first
    // row is above both ranges, the second below both, and the third is within them and must not
    // change.
    const Case cases[] = { { 5, 3, 2, 1 }, { -3, -1, 0, 0 }, { 1, 1, 1, 1 } };
    for (const Case& c : cases)
    {
        PlayerSettings* settings = Create<PlayerSettings>();
        dynamic_array<uint8_t> bytes(kMemTempAlloc);
        WriteObjectToBuffer(*settings, bytes);
        SetStoredInt(bytes, kRenderingPathOffset, c.renderingPath);
        SetStoredInt(bytes, kActiveColorSpaceOffset, c.colorSpace);
        ReadObjectFromBuffer(*settings, bytes);
        // Reading alone leaves the out-of-range value in place, which shows that the clamping
        // comes from CheckConsistency.
        EXPECT_EQ(c.renderingPath, settings->m_RenderingPath);
        settings->CheckConsistency();
        EXPECT_EQ(c.expectedPath, settings->m_RenderingPath);
        EXPECT_EQ(c.expectedSpace, settings->m_ActiveColorSpace);
    }
}

TEST_F(PlayerSettingsTest, TheOldWebScreenSizeNamesAreRegisteredAsRenames)
{
    std::list<TypeTreeString, stl_allocator<TypeTreeString, kMemTypeTree>> oldNames;
    // The lookup goes by the current field name and yields the old ones, the reverse of the order
    // in which they are registered.
    ASSERT_TRUE(GetFieldRenames("PlayerSettings", "defaultScreenWidthWeb", oldNames));
    EXPECT_EQ("defaultWebScreenWidth", oldNames.front());
    // Emptied so that front() below can only come from the second lookup.
    oldNames.clear();
    ASSERT_TRUE(GetFieldRenames("PlayerSettings", "defaultScreenHeightWeb", oldNames));
    EXPECT_EQ("defaultWebScreenHeight", oldNames.front());
}

TEST_F(PlayerSettingsTest, TheTypeTreeNamesFieldsWithSpacesAndTheHotspotFlag)
{
    PlayerSettings* settings = Create<PlayerSettings>();
    TypeTree tree;
    GenerateTypeTree(*settings, tree);
    EXPECT_EQ(3, tree.m_Version);
    EXPECT_NE(nullptr, FindTypeTreeByPath(tree, "Override IPod Music"));
    // The path steps through the nested AspectRatios, whose stored names are labels such as 16:10
    // rather than member names.
    EXPECT_NE(nullptr, FindTypeTreeByPath(tree, "m_SupportedAspectRatios.16:10"));
    const TypeTree* hotspot = FindTypeTreeByPath(tree, "cursorHotspot");
    ASSERT_NE(nullptr, hotspot);
    EXPECT_EQ("Vector2f", hotspot->m_Type);
    // Masked before comparing, so other flags on the field do not matter.
    EXPECT_EQ(0x200000, hotspot->m_MetaFlag & 0x200000);
    EXPECT_EQ("PPtr<Texture2D>", FindTypeTreeByPath(tree, "defaultCursor")->m_Type);
}

TEST_F(PlayerSettingsTest, GraphicsSettingsKeepTheirShadersOnReset)
{
    GraphicsSettings* graphics = Create<GraphicsSettings>();
    // The shader's class lives above this area: the reference is made from its instance ID.
    Object* shader = CreateObjectFromClassID(kClassID_Shader, 0, kMemBaseObject, kCreateObjectDefault);
    ASSERT_NE(nullptr, shader);
    graphics->m_AlwaysIncludedShaders.push_back(PPtr<Shader>::FromInstanceID(shader->GetInstanceID()));
    graphics->Reset();
    // Reset must not empty the list: the shader added above is still its only entry.
    ASSERT_EQ(1u, graphics->m_AlwaysIncludedShaders.size());
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    WriteObjectToBuffer(*graphics, bytes);
    // 4 bytes for the element count and 8 for the one reference.
    ASSERT_EQ(12u, bytes.size());
    GraphicsSettings* copy = Create<GraphicsSettings>();
    ReadObjectFromBuffer(*copy, bytes);
    ASSERT_EQ(1u, copy->m_AlwaysIncludedShaders.size());
    EXPECT_EQ(shader->GetInstanceID(), copy->m_AlwaysIncludedShaders[0].GetInstanceID());
    // The copy holds only the stored reference, so getting the same pointer shows that it still
    // resolves to the live shader.
    EXPECT_EQ(shader, copy->m_AlwaysIncludedShaders[0].ResolveObject());
}
