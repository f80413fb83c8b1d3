/*
 * Checks the lightmap index byte, the custom property hash, the lazy world box and the copying of
 * block values into a material. The first three tests use a bare TestBaseRenderer, while the
 * material test needs a fixture that installs its own graphics device. The hash is compared with
 * one computed by a Python script run as a separate process, so that test needs python3 at
 * /usr/bin and the fixture directory in the source tree. Property blocks live on the stack, so
 * tests detach them from the renderers before returning.
 */
#include <gtest/gtest.h>
#include <cstdio>
#include <cstring>
#include <string>
#include "Runtime/Core/Math/Color.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Properties/FastPropertyName.h"
#include "Runtime/Shaders/Properties/MaterialPropertyBlock.h"
#include "Runtime/Shaders/Shader.h"
#include "Tests/Support/ObjectModelTestFixture.h"
#include "Tests/Support/ShaderStateDevice.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/TestBaseRenderer.h"

namespace
{
    // The reference MurmurHash2A of the bytes with the renderers' seed, from the Python
    // rendering of the published algorithm.
    bool ReferenceHash(const void* bytes, size_t size, uint32_t& out)
    {
        // The bytes travel as hex text because raw bytes, zeros among them, cannot be put on a
        // command line.
        std::string hex;
        char digits[3];
        for (size_t i = 0; i < size; i++)
        {
            // The unsigned cast keeps bytes from 0x80 up at two digits. A signed char would be
            // sign-extended and print as ffffff80, which digits would cut short.
            snprintf(digits, sizeof(digits), "%02x", static_cast<const unsigned char*>(bytes)[i]);
            hex += digits;
        }
        const std::string command = std::string("/usr/bin/python3 -c \"import sys; sys.path.insert(0, '") + DUROZ_SOURCE_DIR +
                                    "/Tests/Fixtures'); import murmur_hash_reference as m; print('%x' % m.murmur2a(bytes.fromhex('" + hex + "'), 0x9747b28c))\"";
        FILE* pipe = popen(command.c_str(), "r");
        if (pipe == nullptr)
            return false;
        char line[64] = {};
        const bool read = fgets(line, sizeof(line), pipe) != nullptr;
        // The pclose call stands first in the condition so that the pipe is closed even when
        // nothing was read. A failing script shows up here as a non-zero status.
        if (pclose(pipe) != 0 || !read)
            return false;
        // Parsing stops at the newline that print adds after the hex digits.
        out = (uint32_t)std::stoul(line, nullptr, 16);
        return true;
    }

    Matrix4x4f Sequence(float start)
    {
        // Gives 16 different values, so a start of 1 fills the matrix with 1 to 16 and a misplaced
        // or skipped word changes the hash.
        Matrix4x4f m;
        for (int i = 0; i < 16; i++)
            m.m_Data[i] = start + (float)i;
        return m;
    }
}

TEST(BaseRendererTest, LightmapIndexKeepsAByteAndOnlyLargeValuesAreErrors)
{
    struct Case
    {
        int value;
        int stored;
        int read;
        bool error;
        bool lightmapped;
        bool hasIndex;
    };
    const Case cases[] = {
        { 300, 255, -1, true, false, false },
        { 256, 255, -1, true, false, false },
        { -1, 255, -1, false, false, false },
        { -7, 255, -1, false, false, false },
        { 254, 254, 254, false, false, true },
        { 253, 253, 253, false, true, true },
        { 0, 0, 0, false, true, true },
    };
    for (const Case& c : cases)
    {
        TestBaseRenderer renderer;
        // A valid index goes in first, so a stored 255 must come from the call under test and not
        // from the constructor. The log capture starts after it for the same reason.
        renderer.SetLightmapIndex(3);
        LogEntryCapture log;
        renderer.SetLightmapIndex(c.value);
        EXPECT_EQ(c.stored, renderer.GetLightmapIndexInt()) << c.value;
        EXPECT_EQ(c.read, renderer.GetLightmapIndex()) << c.value;
        EXPECT_EQ(c.error ? 1 : 0, log.Count("Lightmap index must be less than 256")) << c.value;
        // The total is checked beside the count of the expected text, so another message would
        // fail the case too.
        EXPECT_EQ(c.error ? 1u : 0u, log.Size()) << c.value;
        EXPECT_EQ(c.lightmapped, renderer.IsLightmapped()) << c.value;
        EXPECT_EQ(c.hasIndex, renderer.HasLightmapIndex()) << c.value;
    }
}

TEST(BaseRendererTest, PropertyHashCoversEveryValueWordWithTheReferenceHash)
{
    TestBaseRenderer renderer;
    EXPECT_EQ(0, renderer.ComputeCustomPropertiesHash()) << "no block";

    MaterialPropertyBlock a(kMemDynamicArray);
    a.AddFloat(ShaderLab::FastPropertyName("_Cutoff"), 0.5f);
    const float tint[4] = { 1.0f, 0.5f, 0.25f, 1.0f };
    a.AddVector(ShaderLab::FastPropertyName("_Tint"), tint);
    a.AddMatrix(ShaderLab::FastPropertyName("_Warp"), Sequence(1.0f));
    renderer.SetProperties(&a);
    const int hashA = renderer.ComputeCustomPropertiesHash();
    EXPECT_EQ(hashA, renderer.GetCustomPropertiesHash());
    // One float, four for the vector and sixteen for the matrix make 21 words, or 84 bytes for the
    // reference hash.
    ASSERT_EQ(21u, a.GetValues().size());

    uint32_t reference = 0;
    ASSERT_TRUE(ReferenceHash(a.GetValues().data(), a.GetValues().size() * 4, reference));
    EXPECT_EQ(reference, (uint32_t)hashA);

    MaterialPropertyBlock same(kMemDynamicArray);
    same.CopyFrom(a);
    TestBaseRenderer other;
    other.SetProperties(&same);
    EXPECT_EQ(hashA, other.ComputeCustomPropertiesHash()) << "equal values hash equally";

    // Only the matrix's last word differs.
    MaterialPropertyBlock b(kMemDynamicArray);
    b.AddFloat(ShaderLab::FastPropertyName("_Cutoff"), 0.5f);
    b.AddVector(ShaderLab::FastPropertyName("_Tint"), tint);
    Matrix4x4f warp = Sequence(1.0f);
    // The last word goes from 16 to 17, so a hash that stopped short of the end would still be
    // equal and fail the test.
    warp.m_Data[15] += 1.0f;
    b.AddMatrix(ShaderLab::FastPropertyName("_Warp"), warp);
    other.SetProperties(&b);
    EXPECT_NE(hashA, other.ComputeCustomPropertiesHash());

    // The blocks are locals, and b is destroyed before other, so the renderers let go of them
    // first. The hash must then return to 0.
    renderer.SetProperties(nullptr);
    other.SetProperties(nullptr);
    EXPECT_EQ(0, renderer.ComputeCustomPropertiesHash());
}

TEST(BaseRendererTest, WorldBoxRefreshesOnlyWhenDirty)
{
    TestBaseRenderer renderer(AABB(Vector3f(1, 2, 3), Vector3f(1, 1, 1)));
    AABB box;
    renderer.GetWorldAABB(box);
    renderer.GetWorldAABB(box);
    // A new renderer starts dirty, so the first read updates it and the second reuses the result.
    EXPECT_EQ(1, renderer.updates);
    EXPECT_FLOAT_EQ(2.0f, box.m_Center.y);
    renderer.MarkDirty();
    EXPECT_TRUE(renderer.IsTransformInfoDirty());
    renderer.GetUpdatedTransformInfo();
    EXPECT_EQ(2, renderer.updates);
    EXPECT_FALSE(renderer.IsTransformInfoDirty());
}

// Passes on the null device have no texture combiners: this device makes them.
class BaseRendererMaterialTest : public ObjectModelTest
{
protected:
    void SetUp() override
    {
        // The base fixture is set up first, and its device is then replaced by this one.
        ObjectModelTest::SetUp();
        SetGfxDevice(&device);
    }
    void TearDown() override
    {
        // The base fixture tears down while this device is still installed. The device is taken
        // out afterwards, before the member itself is destroyed.
        ObjectModelTest::TearDown();
        SetGfxDevice(nullptr);
    }
    ShaderStateDevice device;
};

TEST_F(BaseRendererMaterialTest, CustomPropertiesReachTheMaterialOnlyForNamesTheSubShaderUses)
{
    Shader* shader = Create<Shader>();
    // The pass reads _BrCutoff and _BrTint, while _BrOther is declared but used by no pass. The
    // default of 2 for _BrCutoff differs from the block's 1, which shows whether the block was
    // applied.
    shader->SetScript("Shader \"BaseRendererCustom\" { Properties { _BrTint (\"c\", Color) = (1, 1, 1, 1) _BrCutoff (\"f\", Float) = 2 _BrOther (\"o\", Float) = 0 } "
                      "SubShader { Pass { AlphaTest Greater [_BrCutoff] Color [_BrTint] } } }");
    ASSERT_NE(nullptr, shader->GetRuntimeShader());
    Duroz::Material* material = Duroz::Material::CreateMaterial(shader, 0);
    ASSERT_NE(nullptr, material);
    const ShaderLab::FastPropertyName tint("_BrTint"), cutoff("_BrCutoff"), other("_BrOther");

    MaterialPropertyBlock block(kMemDynamicArray);
    const float colour[4] = { 0.25f, 0.5f, 0.75f, 1.0f };
    block.AddVector(tint, colour);
    block.AddFloat(cutoff, 1.0f);
    block.AddFloat(other, 9.0f);
    TestBaseRenderer renderer;
    renderer.SetProperties(&block);

    // The shader has one sub-shader, so index 5 is out of range and the material keeps its default
    // of 2.
    BaseRenderer::ApplyCustomProperties(renderer, *material, shader, 5);
    EXPECT_FLOAT_EQ(2.0f, material->GetFloat(cutoff)) << "a sub-shader index out of range applies nothing";

    BaseRenderer::ApplyCustomProperties(renderer, *material, shader, 0);
    EXPECT_FLOAT_EQ(1.0f, material->GetFloat(cutoff));
    const ColorRGBAf got = material->GetColor(tint);
    EXPECT_FLOAT_EQ(0.25f, got.r);
    EXPECT_FLOAT_EQ(0.5f, got.g);
    EXPECT_FLOAT_EQ(0.75f, got.b);
    EXPECT_FLOAT_EQ(0.0f, material->GetFloat(other)) << "a name no pass uses is left alone";
    renderer.SetProperties(nullptr);
}
