// Textures, render textures, procedural materials and web cameras driven by behaviour code of
// the test assembly (TextureCalls), checked on the engine objects.
#include <gtest/gtest.h>
#include <cstring>
#include <string>
#include <vector>
#include "Platform/Capture/CaptureSession.h"
#include "Runtime/Bindings/ScreenReadPermission.h"
#include "Runtime/Bindings/ScriptingObjectConversion.h"
#include "Runtime/Bindings/ScriptingRenderBuffer.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraRegistry.h"
#include "Runtime/Core/Math/Color.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/TemporaryRenderTexturePool.h"
#include "Runtime/Mono/Host/ScriptingObjectWrapper.h"
#include "Runtime/Mono/Host/ScriptingStrings.h"
#include "Runtime/Mono/Host/ScriptingUtility.h"
#include "Runtime/Mono/ScriptBehaviourTestFixture.h"
#include "Runtime/Objects/InstanceIDMap.h"
#include "Runtime/Textures/Cubemap.h"
#include "Runtime/Textures/Image/PixelImage.h"
#include "Runtime/Textures/Image/TextureFormat.h"
#include "Runtime/Textures/Procedural/ProceduralMaterial.h"
#include "Runtime/Textures/Procedural/ProceduralTexture.h"
#include "Runtime/Textures/Procedural/SubstanceArchive.h"
#include "Runtime/Textures/Procedural/SubstanceSystem.h"
#include "Runtime/Textures/RenderTexture.h"
#include "Runtime/Textures/Texture2D.h"
#include "Runtime/Textures/Video/WebCamTexture.h"
#include "Tests/Support/LinearColorSpaceScope.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/RecordingVBODevice.h"
#include "Tests/Support/TestGfxDevice.h"

namespace
{
    // Reads of the current target give a frame whose texel (x, y) has red x and green y, and
    // each read's rectangle is kept.
    class FrameDevice : public TestGfxDevice
    {
    public:
        // Holds the arguments exactly as the engine passed them, so tests compare against the
        // request and not against what fitted into the image.
        struct Read
        {
            int left, bottom, width, height, destX, destY;
        };
        bool ReadbackImage(ImageReference& image, int left, int bottom, int width, int height, int destX, int destY) override
        {
            // Recorded before the loops clip anything, so even a read that writes no texel is
            // counted.
            reads.push_back({ left, bottom, width, height, destX, destY });
            // Rows and columns past the image's top and right edges are dropped: 10 rows at destY
            // 10 in a 16 high image write 6. Only those two edges are clipped, so destX and destY
            // must not be negative.
            for (int row = 0; row < height && destY + row < image.GetHeight(); row++)
            {
                for (int column = 0; column < width && destX + column < image.GetWidth(); column++)
                {
                    // Steps by the image's own row stride, which may be wider than width * 4, and
                    // by 4 bytes per texel, so the image has to be in a 32 bit format.
                    uint8_t* texel = image.GetData() + (size_t)(destY + row) * image.GetRowBytes() + (size_t)(destX + column) * 4;
                    // ARGB32 bytes.
                    texel[0] = 255;
                    // The colour encodes the source position, not the destination: with left 3 the
                    // first column gets red 3 wherever it lands. The cast to a byte wraps at 256,
                    // so positions are unique only below that.
                    texel[1] = (uint8_t)(left + column);
                    texel[2] = (uint8_t)(bottom + row);
                    texel[3] = 0;
                }
            }
            return true;
        }
        std::vector<Read> reads;
    };

    // Puts a recording device and known capabilities in place of the global ones for each test,
    // and offers short ways to call the managed TextureCalls methods. Whatever global state a test
    // changes has to be put back in TearDown, because the next test starts from it.
    class TextureBindingsTest : public ScriptBehaviourTest
    {
    protected:
        void SetUp() override
        {
            ScriptBehaviourTest::SetUp();
            // The whole capability set is copied before the first change; TearDown assigns it
            // back, so a test may alter more fields, as the stencil check does, without its own
            // cleanup.
            m_Caps = GetGraphicsCaps();
            GetGraphicsCaps().npot = 2;
            GetGraphicsCaps().maxTextureSize = 4096;
            GetGraphicsCaps().hasRenderToTexture = true;
            // The format is asked from the test device itself, so the default render texture
            // format counts as supported whichever one the device reports.
            GetGraphicsCaps().supportsRenderTextureFormat[m_Device.GetDefaultRTFormat()] = true;
            m_Device.makeSurfaces = true;
            // The global pointer refers to a member of this fixture, so it must be cleared before
            // the fixture is destroyed. It is set last, once the capabilities and the device's own
            // switch are ready.
            SetGfxDevice(&m_Device);
        }
        void TearDown() override
        {
            // The pool outlives a test. Its textures are released first, while the device they
            // were made on is still the current one.
            GetTemporaryRenderTexturePool().ReleaseAll();
            // The permission is global and one test turns it off; left off, later tests that read
            // the screen would get a security exception.
            SetScreenReadAllowed(true);
            CaptureDevices::ResetForTesting();
            // The base teardown runs with the device still installed, so objects destroyed there
            // can release their graphics resources through it. Swapping this with the next line
            // would leave them without a device.
            ScriptBehaviourTest::TearDown();
            SetGfxDevice(nullptr);
            GetGraphicsCaps() = m_Caps;
        }

        // Arguments follow Mono's invoke convention: the address of the value for value types, the
        // object pointer itself for strings, arrays and other references. The addresses must stay
        // valid until the call returns, which is why callers keep them in locals. No arguments are
        // passed as a null array.
        static MonoObject* Call(const char* method, std::vector<void*> arguments = {})
        {
            return CallTestStatic("TextureCalls", method, arguments.empty() ? nullptr : arguments.data(), (int)arguments.size());
        }
        // An exception caught on the managed side arrives here as ordinary text in the
        // "!class|message" form, so results and failures are compared in the same way.
        static std::string Text(const char* method, std::vector<void*> arguments = {})
        {
            return ToText(Call(method, arguments));
        }
        static MonoString* String(const char* text)
        {
            return CreateScriptingStringFromCString(text);
        }
        // Reads the boxed bytes as T without checking the type, so T must have the size and layout
        // of the managed value, for instance MonoBoolean for a managed bool. A null result records
        // a failure and gives T() so that the test can go on.
        template<class T>
        static T Unboxed(MonoObject* boxed)
        {
            EXPECT_NE(nullptr, boxed);
            return boxed != nullptr ? *(T*)mono_object_unbox(boxed) : T();
        }
        template<class T>
        static T* Native(MonoObject* wrapper)
        {
            return ScriptingObjectToObject<T>(wrapper);
        }
        // Callers compare with a count taken earlier in the same test, never with a fixed number,
        // so objects that already exist do not matter.
        static int LiveCount(int classID)
        {
            return FindObjectsOfType(classID, nullptr, false);
        }
        // "!<class>|<message>" when the managed side answered with an exception's text.
        static std::string RaisedText(MonoObject* result)
        {
            // A successful creation returns a texture object and not a string. It gives "" here,
            // which then fails the comparison with the expected message.
            MonoClass* stringClass = mono_get_string_class();
            return result != nullptr && mono_object_get_class(result) == stringClass ? ToText(result) : "";
        }

        Texture2D* NewTexture(int width, int height)
        {
            int w = width, h = height;
            return Native<Texture2D>(Call("NewTexture2D", { &w, &h }));
        }
        Texture2D* NewTextureWith(int width, int height, int format, bool mipmap)
        {
            int w = width, h = height, f = format;
            // The managed side reads a MonoBoolean through the pointer, so the bool is converted
            // first and not passed by its own address.
            MonoBoolean m = mipmap, linear = false;
            return Native<Texture2D>(Call("NewTexture2DWith", { &w, &h, &f, &m, &linear }));
        }
        // The meaning of the argument depends on the operation: a new side length for the resizes,
        // a mip level for the pixel calls, a quality for the JPG encoding.
        std::string Run(Texture2D* texture, const char* operation, int argument)
        {
            return Text("Run", { GetScriptingObject(texture), String(operation), &argument });
        }

        // Google Test builds a new fixture object for each test, so the recorded reads and calls
        // start empty every time.
        FrameDevice m_Device;
        GraphicsCapabilities m_Caps;
    };
}

TEST_F(TextureBindingsTest, CreationChecksTheSizeAndLeavesNoObjectOnFailure)
{
    Texture2D* texture = NewTexture(64, 32);
    ASSERT_NE(nullptr, texture);
    EXPECT_EQ(kTexFormatARGB32, texture->GetTextureFormat());
    // The longer side sets the count: 64, 32, 16, 8, 4, 2, 1 makes 7 levels, with the height
    // staying at 1 once it gets there.
    EXPECT_EQ(7, texture->CountMipmaps());
    EXPECT_EQ(1, texture->GetStoredColorSpace());
    EXPECT_TRUE(texture->IsReadable());
    EXPECT_EQ("5 7 64x32", Text("Facts", { GetScriptingObject(texture) }));
    // 10000 is the largest side the script may ask for. It passes although the fixture sets the
    // device maximum to 4096, so creation does not refuse sizes by that capability.
    EXPECT_NE(nullptr, NewTexture(10000, 1));

    // Counted after the successful creations, so any difference in the loop comes from a refused
    // one.
    const int before = LiveCount(kClassID_Texture2D);
    const struct
    {
        // One side just past the limit of 10000, and one negative side next to a valid one.
        int width, height;
    } refused[] = { { 10001, 1 }, { 4, -1 } };
    for (const auto& size : refused)
    {
        // The table is const and the call takes plain void pointers, so the values are copied into
        // locals first.
        int w = size.width, h = size.height;
        LogEntryCapture log;
        EXPECT_EQ("!RivizAdudiv.DevorIdezodera|Failed to create texture because of invalid parameters.",
                  RaisedText(Call("NewTexture2D", { &w, &h })))
            << size.width << "x" << size.height;
        EXPECT_EQ(1, log.Count("Texture has out of range width / height")) << log.Describe();
        // The managed constructor raises after the engine has refused the size; an engine object
        // left behind at that point would raise this count.
        EXPECT_EQ(before, LiveCount(kClassID_Texture2D));
    }

    int w = 4, h = 4, format = 99, mips = -1;
    EXPECT_EQ("!RivizAdudiv.DevorIdezodera|Failed to create sparse texture because of invalid parameters.",
              RaisedText(Call("NewSparseTexture", { &w, &h, &format, &mips })));
    EXPECT_EQ("!System.Exception|not implemented", Text("SetWidth", { GetScriptingObject(texture) }));
    // The setter raises and leaves the width of 64 as it was.
    EXPECT_EQ(64, texture->GetDataWidth());
}

// The two resize paths differ on purpose in what the script sees: the one with width and height
// raises, the one with four arguments returns False and writes a log entry.
TEST_F(TextureBindingsTest, UnreadableTexturesRaiseOnPixelAccessButResizeWithFourArgumentsOnlyLogs)
{
    Texture2D* texture = NewTexture(8, 8);
    ASSERT_NE(nullptr, texture);
    texture->SetName("Locked");
    texture->SetIsReadable(false);
    const std::string raised = "!RivizAdudiv.DevorIdezodera|Texture 'Locked' is not readable, the texture memory can not be accessed from "
                               "scripts. You can make the texture readable in the Texture Import Settings.";
    EXPECT_EQ(raised, Run(texture, "GetPixel", 0));
    EXPECT_EQ(raised, Run(texture, "ResizeWH", 4));
    {
        // The capture is limited to this block so that it counts the entries of this one call.
        LogEntryCapture log;
        EXPECT_EQ("False", Run(texture, "Resize4", 4));
        EXPECT_EQ(1, log.Count("Texture is not readable.")) << log.Describe();
    }
    // Both resizes asked for a side of 4; the 8 shows that neither touched the texture.
    EXPECT_EQ(8, texture->GetDataWidth());
    EXPECT_EQ("True", Run(texture, "LoadImage", 0)) << "no readable check";
}

TEST_F(TextureBindingsTest, MipLevelsAreCheckedAndSizeTheResults)
{
    Texture2D* plain = NewTextureWith(4, 4, kTexFormatRGBA32, false);
    ASSERT_NE(nullptr, plain);
    // A byte copy of the pixels, since a refused write must leave all of them unchanged and not
    // just avoid a crash.
    std::vector<uint8_t> before(plain->GetRawImageData(), plain->GetRawImageData() + plain->GetCompleteImageSize());
    {
        LogEntryCapture log;
        // Without mipmaps level 0 is the only one, so level 1 is the first bad value. The upper
        // bound in the message is the level count and is itself refused.
        EXPECT_EQ("done", Run(plain, "SetPixels32", 1));
        EXPECT_EQ(1, log.Count("SetPixels32 failed: invalid miplevel, must be between 0 and 1")) << log.Describe();
        EXPECT_EQ(0, std::memcmp(before.data(), plain->GetRawImageData(), before.size()));
    }
    // 16 x 4 has five levels: 16 x 4, 8 x 2, 4 x 1, 2 x 1 and 1 x 1. That gives the 5 in the
    // message, and the 4 and 2 pixels of levels 2 and 3 below.
    Texture2D* mipped = NewTextureWith(16, 4, kTexFormatRGBA32, true);
    ASSERT_NE(nullptr, mipped);
    {
        LogEntryCapture log;
        // A refused level gives the script a null array, not an empty one.
        EXPECT_EQ("null", Run(mipped, "GetPixels32Count", -1));
        EXPECT_EQ(1, log.Count("GetPixels32 failed: invalid miplevel, must be between 0 and 5")) << log.Describe();
    }
    EXPECT_EQ("4", Run(mipped, "GetPixels32Count", 2));
    EXPECT_EQ("2", Run(mipped, "GetPixels32Count", 3));
    // Unlike GetPixels32, this call still answers for a level that does not exist. Shifting a 32
    // bit side by 32 or more is undefined in C++, so the size of such levels cannot come from a
    // plain shift.
    EXPECT_EQ("1", Run(mipped, "GetPixelsCount", 40)) << "sizes of levels past 31 are 1";

    int size = 64, face = 0;
    MonoBoolean mipmap = true;
    MonoObject* cubemap = Call("NewCubemap", { &size, &mipmap });
    ASSERT_NE(nullptr, Native<Cubemap>(cubemap));
    // The same large value as for the 2D texture above, and again the answer is a block of one
    // pixel.
    face = 40;
    LogEntryCapture log;
    EXPECT_EQ("1", Text("CubemapPixels", { cubemap, &face }));
}

// Blocks whose size comes from the script: impossible sizes give an empty array.
TEST_F(TextureBindingsTest, GetPixelsRefusesBlocksOfImpossibleSizeWithoutAllocatingThem)
{
    Texture2D* texture = NewTextureWith(16, 16, kTexFormatRGBA32, true);
    ASSERT_NE(nullptr, texture);
    // Each side has to be checked by itself, because the product misleads: -2 * -3 is a positive
    // 6, and 65536 * 65536 is 2^32, which wraps to 0 in 32 bits. The limit is the size of the
    // chosen level: mip 1 is 8 x 8, so 8 x 8 gives 64 pixels and 9 x 8 is refused.
    const struct
    {
        // The expected text is the length of the returned array, and outOfBounds is how many times
        // the message must be logged.
        int x, y, width, height, mip;
        const char* expected;
        int outOfBounds;
    } cases[] = {
        { 0, 0, 16, 16, 0, "256", 0 },    { 0, 0, -2, -3, 0, "0", 1 },          { 0, 0, 65536, 65536, 0, "0", 1 },
        { 0, 0, 17, 1, 0, "0", 1 },       { 0, 0, 8, 8, 1, "64", 0 },           { 0, 0, 9, 8, 1, "0", 1 },
        // A possible block at a wrong offset: the engine refuses it, the array stays zero.
        { 12, 12, 8, 8, 0, "64", 0 },
    };
    for (const auto& c : cases)
    {
        int x = c.x, y = c.y, w = c.width, h = c.height, mip = c.mip;
        LogEntryCapture log;
        EXPECT_EQ(c.expected, Text("GetPixelsBlock", { GetScriptingObject(texture), &x, &y, &w, &h, &mip }))
            << c.x << "," << c.y << " " << c.width << "x" << c.height << " mip " << c.mip;
        EXPECT_EQ(c.outOfBounds, log.Count("Texture rectangle is out of bounds")) << log.Describe();
    }
}

TEST_F(TextureBindingsTest, ManagedDefaultsPickTheMipBlockAndTheQuality)
{
    Texture2D* texture = NewTextureWith(64, 32, kTexFormatRGBA32, true);
    ASSERT_NE(nullptr, texture);
    // Level 3 of 64 x 32 is 8 x 4, which needs exactly 32 colours. A default block taken from
    // level 0's size would not match this count.
    int count = 32, mip = 3;
    Call("FillMip", { GetScriptingObject(texture), &count, &mip });
    ColorRGBAf c = texture->GetPixel(0, 0, 0);
    // Sized for the largest level read into it, the 32 pixels of mip 3. Reading level 2 with its
    // 16 x 8 pixels would run past the end.
    ColorRGBA32 pixels[32];
    ASSERT_TRUE(texture->GetPixels32(3, pixels));
    // Index 31 is the last pixel, x 7 and y 3 (3 * 8 + 7), so the fill reached the far corner of
    // the level.
    EXPECT_EQ(31, pixels[31].r) << "8 x 4 at (0, 0) of mip 3";
    EXPECT_EQ(255, pixels[31].g);
    // 64 >> 6 is 1 but 32 >> 6 is 0, so the height has to be raised to 1 for the block to hold one
    // pixel.
    count = 1, mip = 6;
    Call("FillMip", { GetScriptingObject(texture), &count, &mip });
    ASSERT_TRUE(texture->GetPixels32(6, pixels));
    EXPECT_EQ(255, pixels[0].g) << "1 x 1";
    (void)c;

    Texture2D* square = NewTextureWith(16, 16, kTexFormatRGBA32, false);
    MonoArray* all = (MonoArray*)Call("AllPixels", { GetScriptingObject(square) });
    ASSERT_NE(nullptr, all);
    // 16 * 16 pixels: without arguments the whole of level 0 is returned.
    EXPECT_EQ(256u, GetScriptingArrayLength(all));

    // Quality is clamped: 250 encodes as 100, -5 as 0; the default is 75.
    auto encodedLength = [&](int quality) {
        // Expected lengths come from encoding the same texture directly in the engine, so no
        // encoder specific size is written into the test. They are returned as text because Run
        // answers with text.
        dynamic_array<uint8_t> out(kMemTempAlloc);
        EXPECT_TRUE(square->EncodeToJPG(out, quality));
        return std::to_string(out.size());
    };
    EXPECT_EQ(encodedLength(100), Run(square, "EncodeToJPGLength", 250));
    EXPECT_EQ(encodedLength(0), Run(square, "EncodeToJPGLength", -5));
    EXPECT_EQ(encodedLength(75), std::to_string(Unboxed<int>(Call("EncodedJPGLengthDefault", { GetScriptingObject(square) }))));

    // Apply() rebuilds the mips and keeps the pixels.
    texture->SetPixel(0, 0, 0, ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f));
    Call("ApplyDefault", { GetScriptingObject(texture) });
    // The default must keep the pixel copy in memory; the read of mip 5 below depends on it.
    EXPECT_TRUE(texture->IsReadable());
    ASSERT_TRUE(texture->GetPixels32(5, pixels));
    EXPECT_GT(pixels[0].r, 0) << "mip 5 rebuilt from mip 0";
}

TEST_F(TextureBindingsTest, RawDataEncodingAndLoading)
{
    Texture2D* texture = NewTextureWith(4, 4, kTexFormatRGBA32, false);
    ASSERT_NE(nullptr, texture);
    // 4 x 4 pixels of 4 bytes make 64, so the first attempt with 63 is short by a single byte.
    const int size = texture->GetCompleteImageSize();
    int length = size - 1;
    uint8_t value = 9;
    EXPECT_EQ("!RivizAdudiv.DevorIdezodera|LoadRawTextureData: not enough data provided (will result in overread).",
              Text("LoadRaw", { GetScriptingObject(texture), &length, &value }));
    // Relies on the new texture not starting with the value 9.
    EXPECT_NE(9, texture->GetRawImageData()[0]) << "nothing copied";
    length = size;
    EXPECT_EQ("loaded", Text("LoadRaw", { GetScriptingObject(texture), &length, &value }));
    EXPECT_EQ(9, texture->GetRawImageData()[0]);
    // First and last byte together show that the copy covered the full length.
    EXPECT_EQ(9, texture->GetRawImageData()[size - 1]);

    // Made around a native texture: no pixel copy to load into.
    int w = 4, h = 4, format = kTexFormatRGBA32;
    Texture2D* external = NewTexture(4, 4);
    ASSERT_NE(nullptr, external);
    (void)w, (void)h, (void)format;
    external->InitTexture(4, 4, kTexFormatRGBA32, 0, 1, 77);
    {
        LogEntryCapture log;
        // The data is long enough this time, so nothing is raised; the missing pixel copy is
        // reported in the log alone and the script carries on.
        EXPECT_EQ("loaded", Text("LoadRaw", { GetScriptingObject(external), &length, &value }));
        EXPECT_EQ(1, log.Count("LoadRawTextureData: the texture has no pixel data to load into.")) << log.Describe();
    }

    EXPECT_EQ("True 8x8 3", Text("LoadGarbage"));
    // Odd sides that differ, so swapped dimensions or a wrong row length would change the pixels
    // that come back.
    int width = 5, height = 3;
    EXPECT_EQ("same", Text("RoundTrip", { &width, &height }));
}

TEST_F(TextureBindingsTest, PackingSkipsNullAndUnreadableTexturesButAnswersForEach)
{
    Texture2D* atlas = NewTexture(2, 2);
    Texture2D* a = NewTextureWith(8, 8, kTexFormatARGB32, false);
    Texture2D* locked = NewTextureWith(8, 8, kTexFormatARGB32, false);
    ASSERT_TRUE(atlas && a && locked);
    locked->SetIsReadable(false);
    // One usable texture, one null and one unreadable one. The result must keep three entries so
    // that each answer stays at the index of its input.
    MonoArray* inputs = CreateScriptingArray(ClassIDToScriptingClass(kClassID_Texture2D), 3);
    ScriptingArraySetObject(inputs, 0, GetScriptingObject(a));
    ScriptingArraySetObject(inputs, 1, nullptr);
    ScriptingArraySetObject(inputs, 2, GetScriptingObject(locked));
    LogEntryCapture log;
    // The atlas starts as 2 x 2 and ends as 8 x 8, the size of the one texture that could be
    // packed.
    EXPECT_EQ("3 8x8", Text("Pack", { GetScriptingObject(atlas), inputs }));
    // Two inputs are skipped but there is one message: it is about readability, which concerns the
    // locked texture and not the null.
    EXPECT_EQ(1, log.Count("Texture atlas needs textures to have Readable flag set!")) << log.Describe();
}

TEST_F(TextureBindingsTest, ReadPixelsTruncatesTheRectangleAndNeedsThePermission)
{
    Texture2D* texture = NewTextureWith(16, 16, kTexFormatARGB32, false);
    ASSERT_NE(nullptr, texture);
    // Fractions are cut off, not rounded: 0.9 becomes 0, 1.9 becomes 1 and 10.7 becomes 10. NaN
    // becomes 0. 1e20 does not fit an int, and the width that reaches the device is limited to the
    // 16 of the texture.
    const struct
    {
        float x, y, width, height;
        FrameDevice::Read read;
    } cases[] = {
        { 0.9f, 1.9f, 10.7f, 10.2f, { 0, 1, 10, 10, 0, 0 } },
        { std::nanf(""), 2.0f, 3.0f, 3.0f, { 0, 2, 3, 3, 0, 0 } },
        { 0.0f, 0.0f, 1e20f, 2.0f, { 0, 0, 16, 2, 0, 0 } },
    };
    for (const auto& c : cases)
    {
        // Emptied for each case, so a size of 1 means that this call caused exactly one read.
        m_Device.reads.clear();
        float x = c.x, y = c.y, w = c.width, h = c.height;
        LogEntryCapture log;
        EXPECT_EQ("read", Text("ReadScreen", { GetScriptingObject(texture), &x, &y, &w, &h }));
        // Asserted, because the next line takes the first element.
        ASSERT_EQ(1u, m_Device.reads.size()) << c.x << " " << c.y << " " << c.width << " " << c.height << log.Describe();
        const FrameDevice::Read& read = m_Device.reads[0];
        EXPECT_EQ(c.read.left, read.left);
        EXPECT_EQ(c.read.bottom, read.bottom);
        EXPECT_EQ(c.read.width, read.width);
        EXPECT_EQ(c.read.height, read.height);
    }
    // The last read's rows 0 and 1 have green 0 and 1, flipped on a device that flips.
    const int row = GetGfxDevice().GetFlipProjectionY() ? 0 : 1;
    EXPECT_EQ(1.0f / 255.0f, texture->GetPixel(0, 0, row).g) << "the frame's texel reached the texture";

    SetScreenReadAllowed(false);
    m_Device.reads.clear();
    float x = 0, y = 0, w = 2, h = 2;
    EXPECT_EQ("!System.Security.SecurityException|Reading from the screen is not allowed when you have used a downloaded texture without "
              "proper crossdomain.xml authorization",
              Text("ReadScreen", { GetScriptingObject(texture), &x, &y, &w, &h }));
    // The permission is checked before the device is asked, so a refused script causes no read at
    // all.
    EXPECT_TRUE(m_Device.reads.empty());
}

TEST_F(TextureBindingsTest, ExternalAndVolumeTexturesAndTheSamplerSettings)
{
    int first = 55, second = 66;
    // The null device's native pointers are 0; only the GL ES devices hand out their names.
    EXPECT_EQ("55 66 0", Text("External", { &first, &second }));
    EXPECT_EQ("4 5 64 8 1 1", Text("Volume"));
    Texture2D* texture = NewTexture(8, 4);
    ASSERT_NE(nullptr, texture);
    EXPECT_EQ("0 1 3 0.5 1 0.125", Text("Sampler", { GetScriptingObject(texture) }));
    EXPECT_EQ(kTexWrapClamp, texture->GetSettings().m_WrapMode);
    // The limit belongs to the class and not to this texture, so a value left behind by the
    // managed call would affect textures in other tests.
    EXPECT_EQ(0, Texture::GetMasterTextureLimit());
}

TEST_F(TextureBindingsTest, RenderTexturePropertiesMapDepthDimensionAndSize)
{
    int width = 64, height = 64, depth = 0;
    MonoObject* texture = Call("NewRenderTexture", { &width, &height, &depth });
    RenderTexture* native = Native<RenderTexture>(texture);
    ASSERT_NE(nullptr, native);
    EXPECT_TRUE(native->IsCreatedFromScript());
    // Depths go up to the next available size: 8 gives 16 and 17 gives 24. A negative depth means
    // no depth buffer.
    const int bits[][2] = { { 8, 16 }, { 17, 24 }, { -4, 0 } };
    for (const auto& b : bits)
    {
        int value = b[0];
        EXPECT_EQ(b[1], Unboxed<int>(Call("DepthAfter", { texture, &value }))) << b[0];
    }
    // A zero side counts as a power of two, as it does in the usual x & (x - 1) test; 96 (64 + 32)
    // does not.
    int w = 0, h = 64;
    EXPECT_EQ("True", Text("PowerOfTwo", { texture, &w, &h }));
    w = 96;
    EXPECT_EQ("False", Text("PowerOfTwo", { texture, &w, &h }));
    EXPECT_EQ("True False False False", Text("VolumeToPlain", { texture }));
    EXPECT_EQ(kTexDim2D, native->GetDimension());

    w = 64;
    EXPECT_EQ("True", Text("PowerOfTwo", { texture, &w, &h }));
    // Nothing has been made on the device so far. The order matters: asking for the colour buffer
    // just below creates the texture, and this check would then fail.
    EXPECT_FALSE(Unboxed<MonoBoolean>(Call("IsCreated", { texture })));
    // The boxed struct is read straight into the native one, so both must keep the same fields in
    // the same order.
    const ScriptingRenderBuffer color = Unboxed<ScriptingRenderBuffer>(Call("ColorBufferOf", { texture }));
    EXPECT_TRUE(native->IsCreated()) << "made for its buffer";
    EXPECT_EQ(native->GetInstanceID(), color.renderTextureInstanceID);
    EXPECT_EQ(native->GetColorSurfaceHandle().object, color.bufferPtr);
    EXPECT_NE(nullptr, color.bufferPtr);

    // A null texture gives an empty buffer, with id 0 and a null pointer, instead of raising.
    const ScriptingRenderBuffer none = Unboxed<ScriptingRenderBuffer>(Call("NullColorBuffer"));
    EXPECT_EQ(0, none.renderTextureInstanceID);
    EXPECT_EQ(nullptr, none.bufferPtr);
    GetGraphicsCaps().hasRenderTargetStencil = true;
    // The stencil part is compared with the engine's own answer, so the test holds whichever way
    // the device decides.
    EXPECT_EQ("0 0 " + std::string(RenderTexture::SupportsStencil(nullptr) ? "True" : "False"), Text("NullCalls"));

    // Only the engine object goes; the managed wrapper stays alive without it. From here on native
    // is dangling and only the wrapper may be used.
    DestroySingleObject(native);
    EXPECT_EQ("nothing", Text("SetPowerOfTwo", { texture })) << "not even converted";
}

TEST_F(TextureBindingsTest, TemporariesComeFromThePoolSizedByTheCurrentCamera)
{
    int width = 256, height = 256, depth = 0;
    // Taken from the device so that the expected texts do not carry a fixed format number.
    const std::string format = std::to_string(m_Device.GetDefaultRTFormat());
    EXPECT_EQ("256x256 0 " + format + " 1", Text("TemporaryFacts", { &width, &height, &depth }));
    depth = 24;
    EXPECT_EQ("256x256 24 " + format + " 1", Text("TemporaryFacts", { &width, &height, &depth }));

    GameObject* holder = MakeGameObject();
    Camera* camera = static_cast<Camera*>(AddComponent(*holder, kClassID_Camera, nullptr));
    // Sizes of zero or less are resolved against this 120 x 80 rectangle. Zero means the full side
    // and a negative value divides it: -2, -2 gives 60 x 40, and 0, -4 gives 120 x 20.
    camera->SetPixelRect(Rectf(0.0f, 0.0f, 120.0f, 80.0f));
    GetCameraRegistry().SetCurrentCamera(camera);
    depth = 0;
    width = -2, height = -2;
    EXPECT_EQ("60x40 0 " + format + " 1", Text("TemporaryFacts", { &width, &height, &depth }));
    width = 0, height = -4;
    EXPECT_EQ("120x20 0 " + format + " 1", Text("TemporaryFacts", { &width, &height, &depth }));
    // The registry is global, so the camera is taken out again before the rest of the test and
    // before the objects are destroyed.
    GetCameraRegistry().SetCurrentCamera(nullptr);

    int side = 8;
    MonoObject* own = Call("NewRenderTexture", { &side, &side, &depth });
    LogEntryCapture log;
    // This texture came from a constructor and not from the pool, so the pool has no entry to give
    // back and logs an error.
    Call("Release", { own });
    EXPECT_EQ(1, log.Count("Attempting to release RenderTexture that were not gotten as a temp buffer")) << log.Describe();
}

TEST_F(TextureBindingsTest, ConstructorsTakeTheFormatAndTheColourSpace)
{
    int width = 32, height = 16, depth = 24;
    RenderTexture* texture = Native<RenderTexture>(Call("NewRenderTexture", { &width, &height, &depth }));
    ASSERT_NE(nullptr, texture);
    EXPECT_EQ(m_Device.GetDefaultRTFormat(), texture->GetColorFormat());
    EXPECT_EQ(2, texture->GetDepthFormat());
    EXPECT_EQ(32, texture->GetWidth());
    EXPECT_EQ(16, texture->GetHeight());
    EXPECT_FALSE(texture->GetSRGBReadWrite()) << "gamma: the player has no linear colour space here";
    // The values the script passes for the read and write mode; 0 leaves the choice to the
    // project's colour space.
    int linear = 1, srgb = 2, followProject = 0;
    RenderTexture* plain = Native<RenderTexture>(Call("NewRenderTextureWith", { &width, &height, &depth, &linear }));
    ASSERT_NE(nullptr, plain);
    EXPECT_FALSE(plain->GetSRGBReadWrite());

    // Linear from here to the end of the test, where the scope object ends. The checks above have
    // to stay before it since they expect gamma.
    LinearColorSpaceScope linearSpace;
    RenderTexture* inLinear = Native<RenderTexture>(Call("NewRenderTexture", { &width, &height, &depth }));
    ASSERT_NE(nullptr, inLinear);
    EXPECT_TRUE(inLinear->GetSRGBReadWrite()) << "the active colour space is linear";
    EXPECT_FALSE(Native<RenderTexture>(Call("NewRenderTextureWith", { &width, &height, &depth, &linear }))->GetSRGBReadWrite());
    EXPECT_TRUE(Native<RenderTexture>(Call("NewRenderTextureWith", { &width, &height, &depth, &srgb }))->GetSRGBReadWrite());
    // With 0 the project decides, which is linear now, so the result is the same as for the
    // explicit sRGB mode.
    EXPECT_TRUE(Native<RenderTexture>(Call("NewRenderTextureWith", { &width, &height, &depth, &followProject }))->GetSRGBReadWrite());
}

// A pooled render texture as the target; reading the screen reads that target.
TEST_F(TextureBindingsTest, AScriptReadsAPooledRenderTextureBackIntoATexture)
{
    int width = 8, height = 4;
    const std::string read = Text("ReadIntoTexture", { &width, &height });
    // Red 0 and green 0 with alpha 255 is what FrameDevice writes for texel (0, 0), so the pixel
    // the script sees came through the device read.
    EXPECT_EQ("True RGBA(0, 0, 0, 255)", read);
    ASSERT_FALSE(m_Device.reads.empty());
    EXPECT_EQ(8, m_Device.reads.back().width);
    EXPECT_EQ(nullptr, GetGfxDevice().GetActiveRenderTexture()) << "the previous target is back";
}

TEST_F(TextureBindingsTest, ABehaviourOfASceneDrawsIntoTexturesAndReadsACameraBack)
{
    GameObject* holder = MakeGameObject();
    // Drops whatever was recorded earlier, so the comparison below sees the output of this
    // behaviour alone.
    TakeRecorded();
    AddBehaviour(holder, MakeScript("TextureScene"));
    // Red 3 and green 0 in the last part are FrameDevice's colour for x 3, y 0; the colour comes
    // from the device's frame and not from what the camera drew.
    EXPECT_EQ("pixel RGBA(255, 0, 0, 255);png 4x4 RGBA(255, 0, 0, 255);read 64 RGBA(3, 0, 0, 255)", TakeRecorded());

    MonoClass* scene = TestClass("TextureScene");
    MonoClassField* field = scene != nullptr ? mono_class_get_field_from_name(scene, "LastTarget") : nullptr;
    ASSERT_NE(nullptr, field);
    MonoObject* target = nullptr;
    // For a static field of a reference type Mono writes the object pointer itself, so target
    // needs no unboxing.
    mono_field_static_get_value(mono_class_vtable(mono_domain_get(), scene), field, &target);
    RenderTexture* native = Native<RenderTexture>(target);
    ASSERT_NE(nullptr, native);
    // The texture is already back in the pool, yet it keeps its surface, which is what lets the
    // recorded calls be matched to it.
    RenderSurfaceBase* surface = native->GetColorSurfaceHandle().object;
    ASSERT_NE(nullptr, surface);
    // The camera bound the pooled texture and cleared it to its background colour.
    size_t bound = m_Device.targetsCalls.size();
    for (size_t i = 0; i < m_Device.targetsCalls.size() && bound == m_Device.targetsCalls.size(); i++)
    {
        if (m_Device.targetsCalls[i].color == surface)
            bound = i;
    }
    ASSERT_LT(bound, m_Device.targetsCalls.size());
    // One opaque blue clear among all the recorded ones is enough.
    bool clearedBlue = false;
    for (const TestGfxDevice::ClearCall& clear : m_Device.clearCalls)
        clearedBlue = clearedBlue || (clear.color[0] == 0.0f && clear.color[2] == 1.0f && clear.color[3] == 1.0f);
    EXPECT_TRUE(clearedBlue);
    ASSERT_FALSE(m_Device.reads.empty());
    EXPECT_EQ(8, m_Device.reads.back().width);
    EXPECT_EQ(1, GetTemporaryRenderTexturePool().GetFreeCount()) << "given back";
}

TEST_F(TextureBindingsTest, ANewProceduralMaterialIsOneWithoutInputs)
{
    const int before = LiveCount(kClassID_ProceduralMaterial);
    EXPECT_EQ("False 0 0 True", Text("NewProceduralMaterial"));
    // The call makes exactly one engine object.
    EXPECT_EQ(before + 1, LiveCount(kClassID_ProceduralMaterial));
}

TEST_F(TextureBindingsTest, ProceduralInputsFollowTheirRules)
{
    ProceduralMaterial* material = Make<ProceduralMaterial>();
    material->Reset();
    material->SetName("Rock");
    SubstanceInput choice;
    choice.name = "choice";
    choice.type = 7;
    choice.internalType = 4;
    // The input stores the entry's value while the script works with its index: the 20 set below
    // is index 1.
    choice.enumValues = { { 10, "ten" }, { 20, "twenty" } };
    choice.value = SubstanceValue(20.0f, 0, 0, 0);
    SubstanceInput flag;
    flag.name = "flag";
    flag.type = 0;
    // Exactly on the threshold: 0.5 still reads as false, and the 0.51 set later reads as true.
    flag.value = SubstanceValue(0.5f, 0, 0, 0);
    SubstanceInput grey;
    grey.name = "grey";
    grey.flags |= kSubstanceInputClamp;
    grey.minimum = 0.0f;
    grey.maximum = 1.0f;
    SubstanceInput tint;
    tint.name = "tint";
    tint.type = 4;
    tint.internalType = 3;
    // The material holds copies, so later changes must go through GetInputs() and not through
    // these locals. The order matters as well: index 0 is choice and index 1 is flag in the lines
    // below.
    material->GetInputs() = { choice, flag, grey, tint };
    MonoObject* managed = GetScriptingObject(material);

    EXPECT_EQ("1 3 0", Text("CacheSizes", { managed }));
    // With two entries the valid indices are 0 and 1. One too low and one too high are ignored,
    // and the selection stays at 1.
    for (int index : { -1, 2 })
        EXPECT_EQ(1, Unboxed<int>(Call("EnumAfter", { managed, String("choice"), &index }))) << index;
    int first = 0;
    EXPECT_EQ(0, Unboxed<int>(Call("EnumAfter", { managed, String("choice"), &first })));
    // Selecting index 0 stores that entry's value, 10, and not the index.
    EXPECT_EQ(10.0f, material->GetInputs()[0].value.scalar[0]);

    EXPECT_FALSE(Unboxed<MonoBoolean>(Call("BooleanOf", { managed, String("flag") })));
    material->GetInputs()[1].value.scalar[0] = 0.51f;
    EXPECT_TRUE(Unboxed<MonoBoolean>(Call("BooleanOf", { managed, String("flag") })));

    material->SetFlags(kProceduralFlagAnimated);
    MonoBoolean off = false;
    EXPECT_EQ("True 0", Text("LoadTimeAfter", { managed, &off }));
    EXPECT_EQ("0 False", Text("Unknown", { managed }));

    float half = 0.5f;
    EXPECT_EQ("0.5 0.75", Text("SetInputs", { managed, String("grey"), &half, String("tint") }));
    // Each part is name, type, clamp flag and number of enum values. The type 1 of grey is the
    // default of SubstanceInput, since the test never sets it.
    EXPECT_EQ("choice:7:False:2 flag:0:False:0 grey:1:True:0 tint:4:False:0", Text("Descriptions", { managed }));
    // A find result of 0 means that the preset begins with this header; the rest is not compared.
    EXPECT_EQ(0u, Text("Preset", { managed }).find("<sbspresets formatversion=\"1.0\" count=\"1\">"));

    ProceduralTexture* output = Make<ProceduralTexture>();
    output->Reset();
    output->SetMaterial(material);
    output->SetProceduralFormat(1);
    int w = 3, h = 0;
    LogEntryCapture log;
    EXPECT_EQ("3 0", Text("OutputPixels", { GetScriptingObject(output), &w, &h }));
    // Counted as a warning, and the text carries the material's name, Rock, not that of the output
    // texture.
    EXPECT_EQ(1, log.Count("The isReadable property of Substance Rock should be set to true in order to use GetPixels32 on its texture outputs.",
                           kLogModeWarning))
        << log.Describe();
}

// A package of the kit's text form with a tint input (10) shown by a 2 x 2 output (20).
TEST_F(TextureBindingsTest, ProceduralInputsSetFromScriptReachTheGeneratedTexture)
{
    ASSERT_NE(nullptr, GetSubstanceSystem());
    // The numbers must agree with the objects built below: tint is input 10 of internal type 3,
    // $outputsize is input 13 of internal type 8, and both name output 20 as the texture they
    // change.
    const char package[] = "kitpackage 1\n"
                           "graph Bricks\n"
                           "input 10 3 tint\n"
                           "input 13 8 $outputsize\n"
                           "output 20 2 2 color 10\n";
    SubstanceArchive* archive = Make<SubstanceArchive>();
    archive->SetName("Package");
    archive->SetPackageData(package, std::strlen(package));
    ProceduralTexture* output = Make<ProceduralTexture>();
    output->SetName("Tint");
    // Both 32 bit halves hold 20, the output's number in the package. The ull suffix is needed
    // because shifting a 32 bit int by 32 is undefined.
    output->SetSubstanceTextureUID((20ull << 32) | 20u);
    output->SetProceduralFormat(1);
    output->SetMipmaps(1);
    ProceduralMaterial* material = Make<ProceduralMaterial>();
    material->SetName("Bricks");
    material->SetPackage(archive);
    material->SetPrototypeName("Bricks");
    material->SetLoadingBehavior(kProceduralGenerate);
    material->GetTextureReferences().push_back(PPtr<ProceduralTexture>::FromInstanceID(output->GetInstanceID()));
    // The link goes both ways: the material lists the output, and the output points back to its
    // material.
    output->SetMaterial(material);
    SubstanceInput tint;
    tint.name = "tint";
    tint.type = 6;
    tint.internalType = 3;
    tint.internalIdentifier = 10;
    tint.alteredTexturesUID.insert(20);
    SubstanceInput size;
    size.name = "$outputsize";
    size.internalType = 8;
    size.internalIdentifier = 13;
    size.alteredTexturesUID.insert(20);
    // The size is given as exponents of two: 2^1 by 2^1 is the 2 x 2 of the package's output.
    size.value = SubstanceValue(1, 1, 0, 0);
    material->GetInputs() = { tint, size };
    // Package, graph name, outputs and inputs must all be set by now, as loading uses them to
    // start the generation.
    material->AwakeFromLoad(kAwakeLoadedOnMainThread);
    // Generation need not be finished when the load call returns, so the checks on uploads wait
    // for it.
    GetSubstanceSystem()->WaitForMaterial(material);
    ASSERT_NE(nullptr, material->GetKitHandle());

    // Gives the data of the latest upload to the output's texture, or an empty vector if there was
    // none. Callers therefore check the size before they index it.
    auto lastUpload = [&]() {
        std::vector<uint8_t> last;
        for (const TestGfxDevice::Upload2DCall& call : m_Device.upload2DCalls)
        {
            if (call.texture == output->GetTextureID())
                last = call.data;
        }
        return last;
    };
    ASSERT_GE(lastUpload().size(), 4u);
    EXPECT_EQ(0, lastUpload()[0]) << "the package's tint is black";

    float r = 1.0f, g = 0.0f, b = 1.0f;
    // No wait follows this call, so the new texture has to be uploaded by the time the script
    // returns.
    Call("Tint", { GetScriptingObject(material), String("tint"), &r, &g, &b });
    const std::vector<uint8_t> last = lastUpload();
    ASSERT_GE(last.size(), 4u);
    // The tint of 1, 0, 1 arrives as the bytes 255, 0, 255 in the first texel.
    EXPECT_EQ(255, last[0]);
    EXPECT_EQ(0, last[1]);
    EXPECT_EQ(255, last[2]);
    EXPECT_TRUE(output->HasBeenGenerated());
}

TEST_F(TextureBindingsTest, WebCamerasPlayTheCapturedFrames)
{
    CaptureDeviceDescription back;
    back.localizedName = "Back Camera";
    back.position = kCapturePositionBack;
    back.frameRateRanges = { { 1.0f, 30.0f } };
    // Starts as a copy, so the two devices differ only in name and position.
    CaptureDeviceDescription front = back;
    front.localizedName = "Front Camera";
    front.position = kCapturePositionFront;
    CaptureDevices::SetDevicesForTesting({ back, front });

    EXPECT_EQ("Back Camera:False Front Camera:True", Text("Devices"));
    // 3 and 2 differ in the lowest bit alone, so that bit decides front facing and the other one
    // must be ignored.
    int three = 3, two = 2;
    EXPECT_TRUE(Unboxed<MonoBoolean>(Call("FrontFacing", { &three })));
    EXPECT_FALSE(Unboxed<MonoBoolean>(Call("FrontFacing", { &two })));

    MonoObject* camera = Call("NewWebCam");
    ASSERT_NE(nullptr, Native<WebCamTexture>(camera));
    // No device was named, and the first in the list is chosen.
    EXPECT_EQ("Back Camera|0 0 0", Text("WebCamFacts", { camera }));
    {
        LogEntryCapture log;
        EXPECT_EQ("256", Text("WebCamPixels", { camera })) << "16 x 16 before the first frame";
        EXPECT_EQ(1, log.Count("Cannot get pixels when webcam is not running")) << log.Describe();
    }

    // Playing has to start before frames are delivered; the pixel call above ran without it and
    // got only the message.
    Call("Play", { camera });
    // 4 x 2 pixels of 4 bytes, 32 in all.
    std::vector<uint8_t> frame(4 * 2 * 4);
    for (size_t i = 0; i < frame.size(); i += 4)
    {
        frame[i] = 10;       // b
        frame[i + 1] = 20;   // g
        frame[i + 2] = 30;   // r
        frame[i + 3] = 255;  // a
    }
    // The first frame sizes the texture, the second fills it.
    for (int i = 0; i < 2; i++)
    {
        // The order within a pass matters: the delivery has to be complete before the update, or
        // the update would find no new frame.
        ASSERT_TRUE(CaptureSession::DeliverFrameForTesting(0, 4, 2, frame.data()));
        CaptureSession::WaitForDeliveriesForTesting();
        BaseVideoTexture::UpdateVideoTextures();
    }
    // The bytes 10, 20, 30 come in as blue, green, red and are handed to the script as RGBA(30,
    // 20, 10). The 8 is the pixel count of 4 x 2.
    EXPECT_EQ("8 RGBA(30, 20, 10, 255) 4x2 True", Text("FirstPixel32", { camera }));
    // 100000 * 100000 is 10^10, more than 32 bits can hold, so the block must be refused by its
    // sides before any array is sized from the product.
    int w = 100000, h = 100000;
    LogEntryCapture log;
    EXPECT_EQ("0", Text("WebCamBlock", { camera, &w, &h }));
    EXPECT_EQ(1, log.Count("Texture rectangle is out of bounds")) << log.Describe();
    // Stopped while the test devices are still registered; TearDown resets the list.
    Native<WebCamTexture>(camera)->Stop();
}
