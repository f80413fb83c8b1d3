/*
 * Checks render textures against a recording device: each test sets capability flags, drives a
 * texture through its setters, loading, creation or release, then compares the texture's state
 * with the calls and byte totals the device recorded. Log captures verify the exact messages, and
 * count only what is logged after they are constructed. The base fixture supplies a permissive
 * capability record with a single supported colour format; the second fixture adds loading from
 * stored bytes and restores the global enabled switch. Capability changes stay in force for the
 * rest of a test, so the order of steps inside a test matters.
 */
#include <gtest/gtest.h>
#include <functional>
#include <string>
#include <vector>
#include "Runtime/Serialization/TransferUtility.h"
#include "Runtime/Shaders/Properties/FastPropertyName.h"
#include "Runtime/Shaders/Properties/PropertySheet.h"
#include "Runtime/Shaders/Properties/ShaderLabGlobalState.h"
#include "Runtime/Shaders/Properties/TexEnv.h"
#include "Runtime/Serialization/TypeTree.h"
#include "Runtime/Textures/RenderTexture.h"
#include "Runtime/Textures/TexturesTestFixture.h"
#include "Tests/Support/StoredBytes.h"

namespace
{
    // Render textures made on the recording device, which makes surfaces and accepts sizes up to
    // the capability record's maximum of 2048.
    class RenderTextureTest : public TexturesTest
    {
    protected:
        void SetUp() override
        {
            // The base fixture goes first, so the capability values assigned below are the ones
            // the test bodies start from.
            TexturesTest::SetUp();
            GraphicsCapabilities& caps = GetGraphicsCaps();
            caps.hasRenderToTexture = caps.hasRenderToCubemap = true;
            caps.maxRenderTextureSize = 2048;
            caps.npotRT = 2;
            // Clearing every format before enabling ARGB32 makes support explicit: a test that
            // creates a texture in another format, such as ARGBHalf, gets a refusal.
            for (bool& supported : caps.supportsRenderTextureFormat)
                supported = false;
            caps.supportsRenderTextureFormat[kRTFormatARGB32] = true;
            m_Device.makeSurfaces = true;
        }
        // Only the size is set. Everything else keeps the texture's defaults, which include a
        // 24-bit depth buffer, one sample and generated mips, and no surface exists until
        // something creates it.
        RenderTexture* Make(int width, int height)
        {
            RenderTexture* texture = Create<RenderTexture>();
            texture->SetWidth(width);
            texture->SetHeight(height);
            return texture;
        }
    };
}

// One halving takes 4096 to 2048, and the reduced size is written back to the texture, so callers
// reading the width see what was really made. A size of 3000 is not a power of two, so it is
// refused and left unchanged.
TEST_F(RenderTextureTest, APowerOfTwoTextureAboveTheMaximumIsHalvedAndOtherSizesAreRefused)
{
    RenderTexture* big = Make(4096, 4096);
    EXPECT_TRUE(big->Create());
    EXPECT_EQ(2048, big->GetWidth());
    EXPECT_EQ(2048, big->GetHeight());
    // The fatal assertion protects the indexing that follows from an empty list.
    ASSERT_FALSE(m_Device.surfaceCalls.empty());
    EXPECT_EQ(2048, m_Device.surfaceCalls[0].width);

    // Started after the first texture so that the count below belongs to the 3000 by 3000 one
    // alone.
    LogEntryCapture log;
    RenderTexture* odd = Make(3000, 3000);
    EXPECT_FALSE(odd->Create());
    EXPECT_EQ(1, log.Count("RenderTexture.Create failed: requested size is too large."));
    EXPECT_FALSE(odd->IsCreated());
    EXPECT_EQ(3000, odd->GetWidth());
}

TEST_F(RenderTextureTest, ADeviceRefusingEvenTheSmallestSizeEndsTheHalvingWithTheSizeMessage)
{
    // Every size is refused here, whatever the capability record says, so halving can only stop at
    // its own lower limit.
    m_Device.sizeSupported = [](int, int) { return false; };
    LogEntryCapture log;
    RenderTexture* texture = Make(64, 64);
    EXPECT_FALSE(texture->Create());
    EXPECT_EQ(1, log.Count("RenderTexture.Create failed: requested size is too large."));
    // The width runs 64, 32, 16, 8, 4 and stops there. The texture keeps the last size tried, not
    // the one requested, and the device was never asked for a surface.
    EXPECT_EQ(4, texture->GetWidth());
    EXPECT_TRUE(m_Device.surfaceCalls.empty());
}

// Each row breaks one rule and is otherwise acceptable, so the message identifies the check that
// fired. In the cube row both 64 and 32 are powers of two, which leaves the unequal sides as the
// only reason for refusal.
TEST_F(RenderTextureTest, CreationRefusesWhatTheDeviceCannotMake)
{
    const struct
    {
        int width, height, dimension, format;
        const char* message;
    } cases[] = {
        { 0, 16, kTexDim2D, kRTFormatARGB32, "RenderTexture.Create failed: width & height must be larger than 0" },
        { 64, 32, kTexDimCUBE, kRTFormatARGB32, "RenderTexture.Create failed: cube maps must be power of two and width must match height" },
        { 16, 16, kTexDim2D, kRTFormatARGBHalf, "RenderTexture.Create failed: format unsupported." },
        { 16, 16, kTexDim3D, kRTFormatARGB32, "RenderTexture.Create failed: volume texture not supported." },
    };
    for (const auto& c : cases)
    {
        // A new capture for each row keeps the expected count at one, independent of the rows
        // before it.
        LogEntryCapture log;
        RenderTexture* texture = Make(c.width, c.height);
        texture->SetDimension(c.dimension);
        texture->SetColorFormat(c.format);
        // The setters accept the unsupported format and dimension; it is Create that checks them
        // against the device.
        EXPECT_FALSE(texture->Create()) << c.message;
        EXPECT_EQ(1, log.Count(c.message)) << c.message;
        EXPECT_FALSE(texture->IsCreated());
    }
    // The remaining refusals depend on the device instead of the texture, so they need the record
    // changed between attempts. 48 fails only because npotRT is now zero.
    GetGraphicsCaps().npotRT = 0;
    LogEntryCapture log;
    EXPECT_FALSE(Make(48, 48)->Create());
    EXPECT_EQ(1, log.Count("RenderTexture.Create failed: non-power-of-two sizes not supported."));
    GetGraphicsCaps().hasRenderToCubemap = false;
    // npotRT is still zero here, so the cube uses the power-of-two side 32; only the missing cube
    // map support can refuse it.
    RenderTexture* cube = Make(32, 32);
    cube->SetDimension(kTexDimCUBE);
    EXPECT_FALSE(cube->Create());
    EXPECT_EQ(1, log.Count("RenderTexture.Create failed: cubemap not supported."));
}

// Surfaces are made colour first, then depth, and the indices below rely on that order. While they
// exist, a setter that would alter them returns false, logs its reason and leaves the value alone.
TEST_F(RenderTextureTest, SurfacesTakeTheTextureIDsAndParametersFreezeWhileTheyExist)
{
    // Needed for the depth surface to be readable as a texture, which is what the secondary
    // texture ID and IsDepthTextureInUse are checked for below.
    GetGraphicsCaps().hasStencilDepthTexture = true;
    RenderTexture* texture = Make(32, 16);
    ASSERT_TRUE(texture->Create());
    ASSERT_EQ(2u, m_Device.surfaceCalls.size());
    const TestGfxDevice::SurfaceCall& color = m_Device.surfaceCalls[0];
    const TestGfxDevice::SurfaceCall& depth = m_Device.surfaceCalls[1];
    EXPECT_TRUE(color.color);
    EXPECT_EQ(texture->GetTextureID(), color.texture);
    EXPECT_EQ(0x80u, color.flags) << "mips generated, nothing else";
    EXPECT_FALSE(depth.color);
    EXPECT_EQ(texture->GetSecondaryTextureID(), depth.texture);
    EXPECT_EQ(kDepthFormat24, depth.format);
    EXPECT_TRUE(texture->IsDepthTextureInUse());
    EXPECT_FLOAT_EQ(1.0f / 32.0f, texture->GetTexelSizeX());
    // The device's running total must match what the texture reports about itself, otherwise
    // releasing it could not bring the total back to zero.
    EXPECT_EQ((int64_t)texture->GetRuntimeMemorySize(), m_Device.GetFrameStats().renderTextureBytes);

    LogEntryCapture log;
    EXPECT_FALSE(texture->SetWidth(64));
    EXPECT_FALSE(texture->SetColorFormat(kRTFormatARGBHalf));
    // Two is a legal sample count, so this is refused only because the texture is created. Three
    // is rejected as invalid, and since the message about created textures is expected just once,
    // the value is checked before the created state.
    EXPECT_FALSE(texture->SetAntiAliasing(2));
    EXPECT_TRUE(texture->SetAntiAliasing(1)) << "the current value is no change";
    EXPECT_FALSE(texture->SetAntiAliasing(3));
    EXPECT_EQ(1, log.Count("Resizing of render texture that is loaded not supported!"));
    EXPECT_EQ(1, log.Count("Changing format of render texture that is loaded not supported!"));
    EXPECT_EQ(1, log.Count("Setting anti-aliasing of already created render texture is not supported!"));
    EXPECT_EQ(1, log.Count("Invalid antiAliasing value (must be 1, 2, 4 or 8)"));
    EXPECT_EQ(32, texture->GetWidth());

    // Dropping the surfaces also lifts the freeze: the width change refused above is accepted
    // afterwards on the same object.
    texture->ReleaseSurfaces();
    EXPECT_FALSE(texture->IsCreated());
    EXPECT_EQ(0, m_Device.GetFrameStats().renderTextureBytes);
    EXPECT_TRUE(texture->SetWidth(64));
}

// The requested sample count survives a device that cannot honour it. The texture is told 4 once,
// gets 1 sample at first, and gets 4 when created again after the capability appears.
TEST_F(RenderTextureTest, WithoutMultisampledRenderTexturesAnAntiAliasedTextureIsSingleSampled)
{
    RenderTexture* texture = Make(16, 16);
    // A depth surface call is still recorded with no depth format, which is why two calls are
    // expected here and three later.
    texture->SetDepthFormat(kDepthFormatNone);
    ASSERT_TRUE(texture->SetAntiAliasing(4));
    ASSERT_TRUE(texture->Create());
    ASSERT_EQ(2u, m_Device.surfaceCalls.size()) << "no resolve surface";
    EXPECT_EQ(1, m_Device.surfaceCalls[0].samples);
    EXPECT_FALSE(texture->GetResolveSurfaceHandle().IsValid());

    GetGraphicsCaps().hasMultiSampleRenderToTexture = true;
    // Cleared so that the indices start again at zero for the second Create, which makes a fresh
    // set of surfaces although the texture already had one.
    m_Device.surfaceCalls.clear();
    ASSERT_TRUE(texture->Create());
    ASSERT_EQ(3u, m_Device.surfaceCalls.size()) << "colour, resolve, depth";
    EXPECT_EQ(4, m_Device.surfaceCalls[0].samples);
    // The multisampled colour surface carries no texture ID. The single-sampled resolve surface
    // holds the ID that shaders sample, so the two must not be swapped.
    EXPECT_EQ(0, m_Device.surfaceCalls[0].texture);
    EXPECT_EQ(texture->GetTextureID(), m_Device.surfaceCalls[1].texture);
    EXPECT_EQ(1, m_Device.surfaceCalls[1].samples);
    EXPECT_TRUE(texture->GetResolveSurfaceHandle().IsValid());
}

// No explicit release is made: destroying the object alone has to return its bytes to the device's
// total.
TEST_F(RenderTextureTest, ADestroyedTextureReleasesItsSurfaces)
{
    RenderTexture* texture = Make(16, 16);
    ASSERT_TRUE(texture->Create());
    EXPECT_NE(0, m_Device.GetFrameStats().renderTextureBytes);
    DestroySingleObject(texture);
    EXPECT_EQ(0, m_Device.GetFrameStats().renderTextureBytes);
}

namespace
{
    // The stored form, field by field: name, sizes, samples, formats, three flags, settings.
    StoredBytes StoredRenderTexture(int width, int height, int antiAliasing, int depthFormat, int colorFormat, bool mipMap,
                                    bool generateMips, bool srgb, int filter, int wrap)
    {
        StoredBytes bytes;
        bytes.String("rt").Int(width).Int(height).Int(antiAliasing).Int(depthFormat).Int(colorFormat);
        // Three one-byte flags leave the stream off a four-byte boundary, so padding is needed
        // before the settings that follow.
        bytes.Bool(mipMap).Bool(generateMips).Bool(srgb).Align();
        // Four values of four bytes make up the 16 bytes the type tree reports for the settings.
        // The 0.5 is read back as the mip bias.
        bytes.Int(filter).Int(2).Float(0.5f).Int(wrap);
        return bytes;
    }

    class RenderTextureLifecycleTest : public RenderTextureTest
    {
    protected:
        // The enabled switch is static and outlives a test. Restoring it here keeps a test that
        // stops early, after switching render textures off, from making Create fail in the tests
        // that follow.
        void TearDown() override
        {
            RenderTexture::SetEnabled(true);
            RenderTextureTest::TearDown();
        }
        // Reading only fills the fields; AwakeFromLoad is the step that corrects them for the
        // device. The capability flags must therefore be set before this is called.
        RenderTexture* Loaded(const StoredBytes& bytes)
        {
            RenderTexture* texture = Create<RenderTexture>();
            ReadObjectFromBuffer(*texture, bytes.Array());
            texture->AwakeFromLoad(kAwakeLoadedOnMainThread);
            return texture;
        }
    };
}

// Reads without AwakeFromLoad, so the fields are compared exactly as stored, before any
// correction. Values differ between neighbouring fields where possible, such as 128 and 64, so
// that a swapped pair shows up.
TEST_F(RenderTextureLifecycleTest, TheStoredFormRoundTripsByteForByte)
{
    const StoredBytes stored = StoredRenderTexture(128, 64, 2, kDepthFormat16, kRTFormatARGBHalf, true, false, true, 2, 1);
    RenderTexture* texture = Create<RenderTexture>();
    ReadObjectFromBuffer(*texture, stored.Array());
    EXPECT_EQ(128, texture->GetWidth());
    EXPECT_EQ(64, texture->GetHeight());
    EXPECT_EQ(2, texture->GetAntiAliasing());
    EXPECT_EQ(kDepthFormat16, texture->GetDepthFormat());
    EXPECT_EQ(kRTFormatARGBHalf, texture->GetColorFormat());
    EXPECT_TRUE(texture->GetMipMap());
    EXPECT_FALSE(texture->GetGenerateMips());
    EXPECT_TRUE(texture->GetSRGBReadWrite());
    EXPECT_FLOAT_EQ(0.5f, texture->GetSettings().m_MipBias);
    dynamic_array<uint8_t> written(kMemTempAlloc);
    WriteObjectToBuffer(*texture, written);
    EXPECT_EQ(stored.Bytes(), ToBytes(written));

    // The type tree must describe the same layout the bytes have: names, types, sizes and order.
    TypeTree tree;
    GenerateTypeTree(*texture, tree);
    EXPECT_EQ("RenderTexture", tree.m_Type);
    const struct
    {
        const char* path;
        const char* type;
        int bytes;
    } fields[] = {
        { "m_Width", "int", 4 },        { "m_Height", "int", 4 },        { "m_AntiAliasing", "int", 4 },
        { "m_DepthFormat", "int", 4 },  { "m_ColorFormat", "int", 4 },   { "m_MipMap", "bool", 1 },
        { "m_GenerateMips", "bool", 1 }, { "m_SRGB", "bool", 1 },        { "m_TextureSettings", "GLTextureSettings", 16 },
        { "m_TextureSettings.m_MipBias", "float", 4 },
    };
    // The order is checked on its own because the lookup by path further down would succeed even
    // if two fields had traded places.
    std::vector<std::string> order;
    for (const TypeTree& child : tree.m_Children)
        order.push_back(child.m_Name.c_str());
    EXPECT_EQ((std::vector<std::string>{ "m_Name", "m_Width", "m_Height", "m_AntiAliasing", "m_DepthFormat", "m_ColorFormat", "m_MipMap",
                                         "m_GenerateMips", "m_SRGB", "m_TextureSettings" }),
              order);
    for (const auto& f : fields)
    {
        const TypeTree* node = FindTypeTreeByPath(tree, f.path);
        ASSERT_NE(nullptr, node) << f.path;
        EXPECT_EQ(f.type, node->m_Type) << f.path;
        EXPECT_EQ(f.bytes, node->m_ByteSize) << f.path;
    }
}

// Loading repairs values instead of failing: sizes of 0 and -3 both become 1, 16 samples drop to
// 8, and 0 samples rise to 1.
TEST_F(RenderTextureLifecycleTest, AwakeMakesStoredValuesUsable)
{
    RenderTexture* zero = Loaded(StoredRenderTexture(0, -3, 16, kDepthFormat24, kRTFormatARGB32, false, true, false, 1, 0));
    EXPECT_EQ(1, zero->GetWidth());
    EXPECT_EQ(1, zero->GetHeight());
    EXPECT_EQ(8, zero->GetAntiAliasing());
    // The texel size follows the repaired width, 1 / 1, and not the stored zero.
    EXPECT_FLOAT_EQ(1.0f, zero->GetTexelSizeX());
    EXPECT_EQ(1, Loaded(StoredRenderTexture(16, 16, 0, 0, 0, false, true, false, 1, 0))->GetAntiAliasing());

    // A cube map is square; a side that is not a power of two cannot repeat.
    RenderTexture* cube = Create<RenderTexture>();
    // The dimension is not part of the stored form, so it has to be set between reading and
    // awaking. The height of 8 is then replaced by the width of 32.
    ReadObjectFromBuffer(*cube, StoredRenderTexture(32, 8, 1, 0, 0, false, true, false, 1, 0).Array());
    cube->SetDimension(kTexDimCUBE);
    cube->AwakeFromLoad(kAwakeLoadedOnMainThread);
    EXPECT_EQ(32, cube->GetHeight());
    // Both textures store wrap mode 0, repeat. The 48 wide one is changed to clamp, while 64 by 16
    // keeps it, so the sides need not be equal, only powers of two.
    EXPECT_EQ(kTexWrapClamp, Loaded(StoredRenderTexture(48, 16, 1, 0, 0, false, true, false, 1, 0))->GetSettings().m_WrapMode);
    EXPECT_EQ(kTexWrapRepeat, Loaded(StoredRenderTexture(64, 16, 1, 0, 0, false, true, false, 1, 0))->GetSettings().m_WrapMode);

    // Depth textures: no mips, clamped, point-filtered where half floats do not filter linearly.
    GetGraphicsCaps().gles.hasHalfFloatLinear = false;
    // Stored with mips on, repeat wrapping and filter 1, so each of the three corrections has
    // something to change.
    RenderTexture* depth = Loaded(StoredRenderTexture(64, 64, 1, kDepthFormat24, kRTFormatDepthTexture, true, true, false, 1, 0));
    EXPECT_FALSE(depth->GetMipMap());
    EXPECT_EQ(kTexWrapClamp, depth->GetSettings().m_WrapMode);
    EXPECT_EQ(kTexFilterNearest, depth->GetSettings().m_FilterMode);
    // The filter rule also covers half-float colour. Once the capability is on, the same stored
    // bytes keep filter 1.
    EXPECT_EQ(kTexFilterNearest, Loaded(StoredRenderTexture(64, 64, 1, 0, kRTFormatARGBHalf, false, true, false, 1, 0))->GetSettings().m_FilterMode);
    GetGraphicsCaps().gles.hasHalfFloatLinear = true;
    EXPECT_EQ(1, Loaded(StoredRenderTexture(64, 64, 1, 0, kRTFormatARGBHalf, false, true, false, 1, 0))->GetSettings().m_FilterMode);
}

// A setter's true result means the call was accepted, not that the value was taken. An option the
// device cannot provide is quietly left off, so callers must read the property back.
TEST_F(RenderTextureLifecycleTest, SettersKeepWhatTheDeviceCanMake)
{
    RenderTexture* texture = Make(64, 64);
    EXPECT_TRUE(texture->SetColorFormat(kRTFormatDefault));
    // Default is resolved when it is set, so the getter reports a concrete format from then on.
    EXPECT_EQ(m_Device.GetDefaultRTFormat(), texture->GetColorFormat()) << "the device's default is stored";
    EXPECT_TRUE(texture->SetSRGBReadWrite(true));
    EXPECT_FALSE(texture->GetSRGBReadWrite()) << "gamma colour space";

    // Mip maps only where the device makes them.
    EXPECT_TRUE(texture->SetMipMap(true));
    EXPECT_FALSE(texture->GetMipMap());
    GetGraphicsCaps().hasRenderTargetMipMaps = true;
    // This flag blocks mips on cube maps only; the 2D texture below still gets them on the same
    // device.
    GetGraphicsCaps().buggyMipmappedCubeRenderTextures = true;
    RenderTexture* cube = Make(64, 64);
    // The dimension comes first because SetMipMap judges the texture as it is at that moment.
    cube->SetDimension(kTexDimCUBE);
    cube->SetMipMap(true);
    EXPECT_FALSE(cube->GetMipMap());
    ASSERT_TRUE(texture->SetMipMap(true));
    ASSERT_TRUE(texture->GetMipMap());

    // Manual mip generation and a depth buffer do not go together.
    LogEntryCapture log;
    // The depth buffer from the defaults is still present, so the request is turned down with a
    // warning while the call returns true. Once depth is removed, the same call takes effect.
    EXPECT_TRUE(texture->SetGenerateMips(false));
    EXPECT_EQ(1, log.Count("Mipmapped RenderTextures with manual mip generation can't have depth buffer", kLogModeWarning)) << log.Describe();
    EXPECT_TRUE(texture->GetGenerateMips());
    texture->SetDepthFormat(kDepthFormatNone);
    EXPECT_TRUE(texture->SetGenerateMips(false));
    EXPECT_FALSE(texture->GetGenerateMips());

    // Created: every creation parameter is frozen; repeating a value is no change.
    ASSERT_TRUE(texture->Create());
    // Each entry asks for something other than the current state, which is 64 high, no depth, mips
    // on with manual generation, 2D, one slice and no random writes. An equal value would count as
    // no change and be accepted.
    const struct
    {
        std::function<bool()> set;
        const char* message;
    } refusals[] = {
        { [&] { return texture->SetHeight(8); }, "Resizing of render texture that is loaded not supported!" },
        { [&] { return texture->SetDepthFormat(kDepthFormat16); }, "Setting depth of render texture that is loaded not supported!" },
        { [&] { return texture->SetMipMap(false); }, "Setting mipmap mode of render texture that is loaded not supported!" },
        { [&] { return texture->SetGenerateMips(true); }, "Can't change mipmap generation of already created RenderTexture" },
        { [&] { return texture->SetDimension(kTexDimCUBE); }, "Setting dimension of already created render texture is not supported!" },
        { [&] { return texture->SetVolumeDepth(4); }, "Setting volume depth of already created render texture is not supported!" },
        { [&] { return texture->SetEnableRandomWrite(true); }, "Can't change random write mode of already created render texture!" },
    };
    for (const auto& r : refusals)
    {
        LogEntryCapture refused;
        EXPECT_FALSE(r.set()) << r.message;
        EXPECT_EQ(1, refused.Count(r.message)) << refused.Describe();
    }
    // Setting the current values again must succeed without a message. The invalid sample count is
    // the one call expected to log, so a total of one proves the other five silent.
    LogEntryCapture quiet;
    EXPECT_TRUE(texture->SetMipMap(true));
    EXPECT_TRUE(texture->SetGenerateMips(false));
    EXPECT_TRUE(texture->SetDimension(kTexDim2D));
    EXPECT_TRUE(texture->SetVolumeDepth(1));
    EXPECT_TRUE(texture->SetEnableRandomWrite(false));
    EXPECT_FALSE(texture->SetAntiAliasing(3));
    EXPECT_EQ(1, quiet.Count("Invalid antiAliasing value (must be 1, 2, 4 or 8)"));
    EXPECT_EQ(1u, quiet.Size()) << quiet.Describe();
    EXPECT_EQ(64, texture->GetHeight());
}

// Colour and 24-bit depth take 4 bytes a pixel each: 256 * 256 * 8 = 524288. A cube counts six
// faces. The volume counts four slices of 64 * 64 * 8 = 32768 but a single depth buffer of 8192.
// The last row is one byte past the largest signed 32-bit value.
TEST_F(RenderTextureLifecycleTest, MemoryIsCountedInSixtyFourBits)
{
    const struct
    {
        int width, height, depth, format, depthFormat, dimension;
        bool mipMap;
        int64_t bytes;
    } cases[] = {
        { 256, 256, 1, kRTFormatARGB32, kDepthFormat24, kTexDim2D, false, 524288 },
        { 256, 256, 1, kRTFormatARGB32, kDepthFormatNone, kTexDimCUBE, false, 6 * 262144 },
        { 64, 64, 4, kRTFormatARGBHalf, kDepthFormat16, kTexDim3D, false, 4 * 32768 + 8192 },
        { 16384, 16384, 1, kRTFormatARGB32, kDepthFormat24, kTexDim2D, false, 2147483648LL },
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.bytes, GetRenderTextureMemorySize(c.width, c.height, c.depth, c.format, c.depthFormat, c.dimension, c.mipMap)) << c.width;
    GetGraphicsCaps().hasRenderTargetMipMaps = true;
    // A mip chain adds a third, by integer division: 262144 + 87381 = 349525. The capability is
    // switched on first because mips are made only where the device supports them.
    EXPECT_EQ(262144 + 262144 / 3, GetRenderTextureMemorySize(256, 256, 1, kRTFormatARGB32, 0, kTexDim2D, true));
    GetGraphicsCaps().hasNativeDepthTexture = true;
    // With native depth textures a depth-format texture has only its 16-bit depth to count, 65536
    // * 2 bytes, and nothing for colour.
    EXPECT_EQ(131072, GetRenderTextureMemorySize(256, 256, 1, kRTFormatDepthTexture, kDepthFormat16, kTexDim2D, false));

    // A created texture of 2 GiB registers all of it with the device.
    GetGraphicsCaps().maxRenderTextureSize = 16384;
    RenderTexture* huge = Make(16384, 16384);
    ASSERT_TRUE(huge->Create());
    EXPECT_EQ(2147483648LL, m_Device.GetFrameStats().renderTextureBytes);
    EXPECT_EQ(2147483648LL, huge->GetMemorySize());
    huge->Release();
    EXPECT_EQ(0, m_Device.GetFrameStats().renderTextureBytes);
}

// Release must unbind the texture before its surfaces go, since the device would otherwise still
// point at them. It warns when it has to do so.
TEST_F(RenderTextureLifecycleTest, ReleasingTheActiveTextureSaysSoAndLeavesNoneActive)
{
    RenderTexture* texture = Make(16, 16);
    ASSERT_TRUE(RenderTexture::SetActive(texture));
    ASSERT_EQ(texture, m_Device.GetActiveRenderTexture());
    LogEntryCapture log;
    texture->Release();
    EXPECT_EQ(1, log.Count("Releasing render texture that is set to be RenderTexture.active!")) << log.Describe();
    EXPECT_EQ(nullptr, m_Device.GetActiveRenderTexture());
    EXPECT_FALSE(texture->IsCreated());
    texture->Release();
    EXPECT_EQ(1u, log.Size()) << "a texture that is not active releases quietly";

    // A released texture can be made active again, which sets up the same situation for
    // destruction. The capture is still running, so the expected count rises to two.
    ASSERT_TRUE(RenderTexture::SetActive(texture));
    DestroySingleObject(texture);
    EXPECT_EQ(2, log.Count("Releasing render texture that is set to be RenderTexture.active!"));
    EXPECT_EQ(nullptr, m_Device.GetActiveRenderTexture()) << "a destroyed texture is never left active";
}

// The switch reaches textures through the list they join when awoken, so each one is awoken by
// hand before the live count is taken.
TEST_F(RenderTextureLifecycleTest, SwitchingRenderTexturesOffReleasesEveryOne)
{
    RenderTexture* a = Make(16, 16);
    RenderTexture* b = Make(32, 32);
    a->AwakeFromLoad(kAwakeCreatedByCode);
    b->AwakeFromLoad(kAwakeCreatedByCode);
    b->AwakeFromLoad(kAwakeCreatedByCode);
    // Taken as a baseline because other render textures may be alive; that is also why the check
    // asks for at least two.
    const int live = RenderTexture::GetLiveCount();
    EXPECT_GE(live, 2);
    ASSERT_TRUE(a->Create());
    ASSERT_TRUE(RenderTexture::SetActive(b));
    LogEntryCapture log;
    // One texture is created directly and the other is the active target, so both ways of holding
    // surfaces are covered.
    RenderTexture::SetEnabled(false);
    EXPECT_FALSE(a->IsCreated());
    EXPECT_FALSE(b->IsCreated());
    EXPECT_EQ(nullptr, m_Device.GetActiveRenderTexture());
    EXPECT_EQ(0, m_Device.GetFrameStats().renderTextureBytes);
    EXPECT_EQ(0u, log.Size()) << "the back buffer is bound first: " << log.Describe();
    EXPECT_FALSE(RenderTexture::IsEnabled());
    // Create fails without logging while the switch is off, and works again on the same object
    // after it is turned on.
    EXPECT_FALSE(a->Create()) << "quietly";
    EXPECT_EQ(0u, log.Size());
    RenderTexture::SetEnabled(true);
    EXPECT_TRUE(a->Create());
    DestroySingleObject(a);
    EXPECT_EQ(live - 1, RenderTexture::GetLiveCount()) << "a destroyed texture leaves the list";
}

TEST_F(RenderTextureLifecycleTest, GrabsCopyTheClippedRectangleIntoTheTexture)
{
    RenderTexture* texture = Make(32, 16);
    texture->SetDepthFormat(kDepthFormatNone);
    const int grabsBefore = m_Device.GetGrabCount();
    // The rectangle goes over every edge. The negative x becomes 0 and the size is limited to the
    // texture's 32 by 16. The height stays 16 although y is 2, so the offset does not reduce it.
    texture->GrabPixels(-4, 2, 64, 64);
    ASSERT_TRUE(texture->IsCreated()) << "made on first use";
    ASSERT_EQ(1u, m_Device.grabCalls.size());
    const TestGfxDevice::GrabCall& grab = m_Device.grabCalls[0];
    EXPECT_EQ(texture->GetColorSurfaceHandle().object, grab.color);
    EXPECT_EQ((std::vector<int>{ 0, 2, 32, 16 }), (std::vector<int>{ grab.x, grab.y, grab.width, grab.height }));
    EXPECT_EQ(grabsBefore + 1, m_Device.GetGrabCount());

    // Multisampled without auto-resolve: into the surface that holds the texture.
    GetGraphicsCaps().hasMultiSampleRenderToTexture = true;
    RenderTexture* multisampled = Make(16, 16);
    multisampled->SetAntiAliasing(4);
    multisampled->GrabPixels(0, 0, 8, 8);
    ASSERT_EQ(2u, m_Device.grabCalls.size());
    EXPECT_EQ(multisampled->GetResolveSurfaceHandle().object, m_Device.grabCalls[1].color);

    // Activating another target resolves the multisampled one.
    ASSERT_TRUE(RenderTexture::SetActive(multisampled));
    ASSERT_TRUE(RenderTexture::SetActive(texture));
    ASSERT_EQ(1u, m_Device.resolveCalls.size());
    EXPECT_EQ(multisampled->GetColorSurfaceHandle().object, m_Device.resolveCalls[0].source);
    EXPECT_EQ(multisampled->GetResolveSurfaceHandle().object, m_Device.resolveCalls[0].destination);
    // Leaves no target bound before the fixture is torn down.
    RenderTexture::SetActive(nullptr);
}

TEST_F(RenderTextureLifecycleTest, ScriptTexturesMarkTheirSurfacesAndStencilNeedsTwentyFourBits)
{
    RenderTexture* texture = Make(16, 16);
    texture->SetCreatedFromScript(true);
    ASSERT_TRUE(texture->Create());
    // One call for each surface, colour and depth. Each call sets the bit 0x02 and masks out the
    // two lowest bits, leaving the other flags to be kept.
    ASSERT_EQ(2u, m_Device.surfaceFlagsCalls.size());
    for (const TestGfxDevice::SurfaceFlagsCall& call : m_Device.surfaceFlagsCalls)
    {
        EXPECT_EQ(0x02u, call.flags);
        EXPECT_EQ(~0x03u, call.keepFlags);
    }
    EXPECT_TRUE(Make(8, 8)->Create());
    EXPECT_EQ(2u, m_Device.surfaceFlagsCalls.size()) << "engine textures are left alone";

    // The texture has 24-bit depth throughout, so only the capability changes the answer. The
    // 16-bit texture then fails with the capability on, which shows that both conditions are
    // required.
    EXPECT_FALSE(RenderTexture::SupportsStencil(texture)) << "the device has no stencil";
    GetGraphicsCaps().hasRenderTargetStencil = true;
    EXPECT_TRUE(RenderTexture::SupportsStencil(texture));
    RenderTexture* shallow = Make(8, 8);
    shallow->SetDepthFormat(kDepthFormat16);
    EXPECT_FALSE(RenderTexture::SupportsStencil(shallow));
    // Null stands for the back buffer, so the expected value is taken from the device's own depth
    // format.
    EXPECT_EQ(m_Device.GetBackBufferDepthFormat() == kDepthFormat24, RenderTexture::SupportsStencil(nullptr));
}

// The property is first given scale, offset, generation mode and matrix values that differ from
// the defaults. Setting the texture globally must reset them all, or leftovers from an earlier use
// would distort the new texture.
TEST_F(RenderTextureLifecycleTest, AGlobalShaderTextureShowsTheWholeTextureUntransformed)
{
    ShaderLab::InitGlobalState();
    const ShaderLab::FastPropertyName name("_GrabTexture");
    ShaderLab::PropertySheet* globals = ShaderLab::GetGlobalPropertySheet();
    ASSERT_NE(nullptr, globals);
    RenderTexture* texture = Make(16, 16);
    globals->SetTextureWithScaleAndOffset(name, texture, 2.0f, 3.0f, 0.5f, 0.25f);
    ShaderLab::TexEnv* environment = globals->GetTexEnv(name);
    ASSERT_NE(nullptr, environment);
    environment->SetTexGen(3);
    Matrix4x4f skewed = Matrix4x4f::identity;
    // An element off the diagonal makes the matrix differ from identity, so the later zero shows a
    // real reset.
    skewed[4] = 0.5f;
    environment->SetMatrix(skewed.GetPtr());

    texture->SetGlobalShaderProperty(name);
    // Looked up again so the checks read what the sheet holds now, not the pointer obtained before
    // the change.
    environment = globals->GetTexEnv(name);
    ASSERT_NE(nullptr, environment);
    EXPECT_EQ(texture, environment->texture);
    EXPECT_EQ(texture->GetTextureID(), environment->textureID);
    EXPECT_EQ(-1, environment->texGen);
    EXPECT_TRUE(environment->isIdentity);
    EXPECT_FLOAT_EQ(0.0f, environment->matrix[4]);
    EXPECT_FLOAT_EQ(1.0f, environment->scale[0]);
    EXPECT_FLOAT_EQ(1.0f, environment->scale[1]);
    EXPECT_FLOAT_EQ(0.0f, environment->offset[0]);
    EXPECT_FLOAT_EQ(0.0f, environment->offset[1]);
    ShaderLab::CleanupGlobalState();
}
