/*
 * Checks property name handles and, beside them, the shader error list and the deferred lighting
 * capability. The name registry and its counter are shared by the whole process, so the tests
 * compare handles with each other instead of expecting fixed numbers, and use names of their own
 * for ordinary properties. Only built-in handles, whose value follows from their table position,
 * are compared with constants.
 */
#include <gtest/gtest.h>
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Shaders/Properties/FastPropertyName.h"
#include "Runtime/Shaders/Properties/GraphicsCapsChecks.h"
#include "Runtime/Shaders/Properties/ShaderErrors.h"

namespace
{
    using ShaderLab::FastPropertyName;

    TEST(FastPropertyName, BuiltinsCarryTheirTableIndexAndKind)
    {
        EXPECT_EQ((int32_t)(0xC0000000u | 0), FastPropertyName("white").index);
        EXPECT_EQ((int32_t)(0x80000000u | 5), FastPropertyName("duroz_World2Shadow0").index);
        EXPECT_EQ((int32_t)(0x40000000u | 63), FastPropertyName("_Time").index);
        // Handles keep the table position, not the spelling, so GetName returns the table's name
        // for it.
        EXPECT_STREQ("_World2Shadow", FastPropertyName("duroz_World2Shadow0").GetName());
        // Per-draw matrices are ordinary names.
        FastPropertyName mvp("glstate_matrix_mvp");
        EXPECT_FALSE(mvp.IsBuiltin());
        EXPECT_STREQ("glstate_matrix_mvp", mvp.GetName());
    }

    // Relies on both names being new to the process: had either been registered earlier, the
    // difference of one would not hold.
    TEST(FastPropertyName, OrdinaryNamesAreNumberedInOrderOfFirstUse)
    {
        FastPropertyName first("_OrderFirst");
        FastPropertyName second("_OrderSecond");
        FastPropertyName again("_OrderFirst");
        EXPECT_EQ(first.index, again.index);
        EXPECT_EQ(first.index + 1, second.index);
        EXPECT_STREQ("_OrderSecond", second.GetName());
        FastPropertyName unknown;
        EXPECT_STREQ("<noninit>", unknown.GetName());
        // This number carries no tag bits and was never given out, so the search through the
        // registry ends without a match and the fallback text is returned.
        unknown.index = 0x3FFFFFF0;
        EXPECT_STREQ("<noninit>", unknown.GetName());
    }

    TEST(FastPropertyName, HashIsTheLow28BitsOfCRC32)
    {
        // The CRC-32 of "abc" is 0x352441C2; masking off the top four bits leaves 0x052441C2.
        EXPECT_EQ(0x052441C2u, ShaderLab::HashPropertyName("abc"));
        EXPECT_EQ(0u, ShaderLab::HashPropertyName(""));
        FastPropertyName name("_HashedName");
        EXPECT_EQ(name.index, FastPropertyName::FindByHash(ShaderLab::HashPropertyName("_HashedName")));
    }

    // Between the two outer names "white" takes no number, because it is built in, and the empty
    // name takes one. That makes the distance from before to after 2, not 3.
    TEST(FastPropertyName, BuiltinsAndTheEmptyNameTakeNoNumberOrTheNextOne)
    {
        FastPropertyName before("_CountBefore");
        FastPropertyName white("white");
        FastPropertyName empty("");
        FastPropertyName after("_CountAfter");
        EXPECT_TRUE(white.IsBuiltinTexEnv());
        EXPECT_FALSE(empty.IsBuiltin());
        EXPECT_EQ(before.index + 1, empty.index);
        EXPECT_EQ(before.index + 2, after.index);
        EXPECT_EQ(empty.index, FastPropertyName("").index);
    }

    // The registry is shared, so the cleanup also drops names that other tests registered; they
    // get new numbers when next used.
    TEST(FastPropertyName, CleanupForgetsNamesButNotTheCount)
    {
        FastPropertyName before("_CleanupBefore");
        ShaderLab::CleanupFastPropertyNames();
        EXPECT_EQ(-1, FastPropertyName::FindByHash(ShaderLab::HashPropertyName("_CleanupBefore")));
        // Registering again draws a fresh number from the running counter, hence greater and not
        // equal.
        FastPropertyName again("_CleanupBefore");
        EXPECT_GT(again.index, before.index);
        // The built-in tables were cleaned up too and must be rebuilt by the first registration
        // after it.
        EXPECT_EQ((int32_t)0xC0000000u, FastPropertyName("white").index);
    }

    TEST(ShaderErrors, EqualEntriesAreKeptOnceAndErrorsComeFirst)
    {
        ShaderErrors errors;
        errors.AddShaderError("b", 3, true);
        errors.AddShaderError("a", 7, false);
        errors.AddShaderError("a", 7, false);
        errors.AddShaderError("a", 2, false);
        ASSERT_EQ(3u, errors.Size());
        EXPECT_TRUE(errors.HasErrors());
        ShaderErrors::ErrorContainer::const_iterator it = errors.GetErrors().begin();
        EXPECT_EQ(2, it->line);
        EXPECT_EQ(-1, it->platform);
        EXPECT_EQ(7, (++it)->line);
        EXPECT_TRUE((++it)->warning);
    }

    TEST(DeferredLightingCapability, NeedsLevel30FourFlagsAndEnoughMemory)
    {
        GraphicsCapabilities caps;
        caps.shaderCaps = 30;
        // Everything but the memory size is satisfied here, so the table below tests memory alone.
        caps.hasRenderToTexture = caps.supportsRenderTextureFormat[1] = caps.hasStencilInDepthTexture = caps.hasTwoSidedStencil = true;
        const struct
        {
            int memory;
            bool expected;
        } cases[] = { { 449, false }, { 450, true }, { 0, true }, { 2048, true } };
        // The limit lies between 449 and 450. A size of 0 must pass although it is below the
        // limit.
        for (const auto& c : cases)
        {
            caps.physicalMemoryMB = c.memory;
            ComputeDeferredLightingCapability(caps);
            EXPECT_EQ(c.expected, caps.hasPrePassRenderLoop) << c.memory;
        }
        caps.supportsRenderTextureFormat[1] = false;
        ComputeDeferredLightingCapability(caps);
        EXPECT_FALSE(caps.hasPrePassRenderLoop);
        // Put back before the shader level is lowered, so that the last check can fail for only
        // one reason.
        caps.supportsRenderTextureFormat[1] = true;
        caps.shaderCaps = 20;
        ComputeDeferredLightingCapability(caps);
        EXPECT_FALSE(caps.hasPrePassRenderLoop);
    }
}
