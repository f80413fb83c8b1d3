/*
 * Exercises TexEnv through its public fields and the bindings it fills, with a test device and
 * fake textures standing in for the real ones. Each test builds its environments directly, sets a
 * texture, scale or matrix, and then reads either the environment itself or the result of
 * PrepareBinding. The fixture brings up the device and the shader global state that the
 * default-texture and property-sheet lookups read. The comparisons use exact float equality, so
 * the inputs are values such as 0.5 and 0.25 that floats hold exactly, apart from the two that
 * test snapping.
 */
#include <gtest/gtest.h>
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/Shaders/Properties/PropertySheet.h"
#include "Runtime/Shaders/Properties/ShaderLabGlobalState.h"
#include "Runtime/Shaders/Properties/TexEnv.h"
#include "Tests/Support/FakeTexEnvTextures.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/TestGfxDevice.h"

namespace
{
    using ShaderLab::FastPropertyName;
    using ShaderLab::PropertySheet;
    using ShaderLab::TexEnv;
    using ShaderLab::TextureBinding;

    class TexEnvTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            // The device is installed before the global state is initialised, and TearDown undoes
            // the two steps in reverse order.
            SetGfxDevice(&device);
            ShaderLab::InitGlobalState();
        }
        void TearDown() override
        {
            ShaderLab::CleanupGlobalState();
            SetGfxDevice(nullptr);
        }

        TestGfxDevice device;
        FakeTexEnvTextures textures;
    };

    TEST_F(TexEnvTest, ScaleNearOneSnapsWithoutTouchingIdentity)
    {
        TexEnv env;
        // 1.0000005f is a few float steps above 1 and not equal to it, so the exact comparisons
        // below pass only if SetScale snaps the value to 1.
        env.SetScale(1.0000005f, 1.0f);
        EXPECT_TRUE(env.isIdentity);
        EXPECT_EQ(1.0f, env.matrix.GetPtr()[0]);
        EXPECT_EQ(1.0f, env.matrix.GetPtr()[5]);
        EXPECT_EQ(1.0f, env.scale[0]);

        env.SetScale(2.0f, 1.0f);
        EXPECT_FALSE(env.isIdentity);
        // Elements 0 and 5 are the x and y scale on the diagonal; elements 12 and 13, used further
        // down, hold the offset.
        EXPECT_EQ(2.0f, env.matrix.GetPtr()[0]);
        EXPECT_EQ(1.0f, env.matrix.GetPtr()[5]);

        TexEnv moved;
        // The offset snaps in the same way, here towards 0.
        moved.SetOffset(0.0000005f, 0.0f);
        EXPECT_TRUE(moved.isIdentity);
        moved.SetOffset(0.25f, 0.5f);
        EXPECT_FALSE(moved.isIdentity);
        EXPECT_EQ(0.25f, moved.matrix.GetPtr()[12]);
        EXPECT_EQ(0.5f, moved.matrix.GetPtr()[13]);

        TexEnv component;
        // Component 3 is the y offset, so only offset[1] and matrix element 13 change, while the
        // scale on the diagonal stays 1.
        component.SetScaleOffsetComponent(3, 0.75f);
        EXPECT_FALSE(component.isIdentity);
        EXPECT_EQ(0.75f, component.offset[1]);
        EXPECT_EQ(0.75f, component.matrix.GetPtr()[13]);
        EXPECT_EQ(1.0f, component.matrix.GetPtr()[0]);
    }

    TEST_F(TexEnvTest, BindingWithoutTextureTakesTheDefaultOfTheDeclaredDimension)
    {
        // Different IDs for the two dimensions show which default was asked for.
        textures.defaultTextureIDs[kTexDimAny] = 41;
        textures.defaultTextureIDs[kTexDimCUBE] = 42;
        PropertySheet sheet;
        TexEnv any(kTexDimAny);
        TextureBinding binding;
        any.PrepareBinding(FastPropertyName("_BindAny"), FastPropertyName(), sheet, binding);
        EXPECT_EQ(41, binding.textureID);
        EXPECT_EQ(41, any.bindTextureID);
        // An environment declared for any dimension still has to bind something concrete, so its
        // default is reported as 2D.
        EXPECT_EQ(kTexDim2D, binding.Dimension());
        EXPECT_EQ(FastPropertyName("_BindAny").index, binding.nameIndex);
        EXPECT_TRUE(binding.IsIdentityMatrix());

        TexEnv cube(kTexDimCUBE);
        cube.SetTexGen(kTexGenCubeReflect);
        cube.PrepareBinding(FastPropertyName("_BindCube"), FastPropertyName(), sheet, binding);
        EXPECT_EQ(42, binding.textureID);
        EXPECT_EQ(kTexDimCUBE, binding.Dimension());
        // The texgen mode shares the flags word with the dimension, so both are checked after the
        // same call.
        EXPECT_EQ(kTexGenCubeReflect, binding.TexGen());
    }

    TEST_F(TexEnvTest, UVScaleScalesTheMatrixColumnsAndClearsIdentity)
    {
        PropertySheet sheet;
        TexEnv env;
        env.SetTexture(7, kTexDim2D, nullptr, nullptr);
        env.SetUVScale(0.5f, 2.0f);
        // Sixteen different values make a misplaced or doubly scaled element show up.
        Matrix4x4f m;
        for (int i = 0; i < 16; ++i)
            m.GetPtr()[i] = (float)(i + 1);
        env.SetMatrix(m.GetPtr());
        TextureBinding binding;
        env.PrepareBinding(FastPropertyName("_UVScaled"), FastPropertyName(), sheet, binding);
        const float* out = binding.matrix.GetPtr();
        for (int i = 0; i < 16; ++i)
        {
            float expected = (float)(i + 1);
            // Elements 0, 4, 8 and 12 take the u scale and 1, 5, 9 and 13 the v scale: the 5 at
            // index 4 becomes 2.5 and the 6 at index 5 becomes 12. The other eight must come
            // through unchanged.
            if (i % 4 == 0)
                expected *= 0.5f;
            else if (i % 4 == 1)
                expected *= 2.0f;
            EXPECT_EQ(expected, out[i]) << "element " << i;
        }
        EXPECT_FALSE(binding.IsIdentityMatrix());
        EXPECT_EQ(0, binding.flags & TextureBinding::kIdentityMatrix);

        // No matrix is set here, so the UV scale alone has to clear the identity flag and appear
        // on the diagonal.
        TexEnv plain;
        plain.SetTexture(7, kTexDim2D, nullptr, nullptr);
        plain.SetUVScale(0.5f, 2.0f);
        plain.PrepareBinding(FastPropertyName("_UVScaled"), FastPropertyName(), sheet, binding);
        EXPECT_FALSE(binding.IsIdentityMatrix());
        EXPECT_EQ(0.5f, binding.matrix.GetPtr()[0]);
        EXPECT_EQ(2.0f, binding.matrix.GetPtr()[5]);
    }

    TEST_F(TexEnvTest, MatrixNamesAndOverridesComeFromTheSheet)
    {
        PropertySheet sheet;
        Matrix4x4f projector(Matrix4x4f::identity);
        projector.GetPtr()[12] = 3.0f;
        sheet.SetMatrix(FastPropertyName("_EnvProjector"), 16, projector.GetPtr());
        TexEnv named("_EnvProjector", "white", kTexDim2D, kTexGenDisabled);
        // Naming a matrix property clears the identity state at construction, before any sheet has
        // been read.
        EXPECT_FALSE(named.isIdentity);
        EXPECT_EQ(FastPropertyName("white").index, named.defaultTexture.index);
        TextureBinding binding;
        named.PrepareBinding(FastPropertyName("_EnvTex"), FastPropertyName(), sheet, binding);
        EXPECT_EQ(3.0f, binding.matrix.GetPtr()[12]);
        EXPECT_FALSE(binding.IsIdentityMatrix());

        TexEnv overridden;
        // The sheet has no matrix of this name, so the binding gets identity values with the
        // identity flag clear.
        overridden.PrepareBinding(FastPropertyName("_EnvTex"), FastPropertyName("_EnvMissingMatrix"), sheet, binding);
        EXPECT_FALSE(binding.IsIdentityMatrix()); // an override never counts as identity
        EXPECT_EQ(1.0f, binding.matrix.GetPtr()[0]);

        // An empty matrix name counts as no name, which leaves the environment on its own identity
        // matrix.
        TexEnv plain("", nullptr, kTexDim2D, kTexGenDisabled);
        EXPECT_TRUE(plain.isIdentity);
        EXPECT_FALSE(plain.matrixName.IsValid());
    }

    TEST_F(TexEnvTest, TexturesKeepTheirUsersInStep)
    {
        FakeTexture first(11, kTexDim2D, 4, 8), second(12, kTexDim2D, 2, 2);
        first.uvScale[0] = 0.5f;
        first.mipBias = -1.0f;
        TexEnv a, b;
        // Giving a real vector here makes the null stVector of the copy below meaningful.
        float st[4] = { 9, 9, 9, 9 };
        a.SetTexture(11, kTexDim2D, first.AsTexture(), st);
        b.SetTexture(11, kTexDim2D, first.AsTexture(), nullptr);
        ASSERT_EQ(2u, first.users.size());
        EXPECT_EQ(first.AsTexture(), a.texture);
        // The user index is the position in the texture's user list: a holds 0 and b holds 1.
        EXPECT_EQ(1, b.userIndex);
        EXPECT_EQ(0.5f, a.uvScale[0]);
        EXPECT_EQ(-1.0f, a.mipBias);
        {
            // The inner scope ends the copy's life, so the count must go from 3 back to 2 through
            // the destructor.
            TexEnv copy(a);
            EXPECT_EQ(3u, first.users.size());
            EXPECT_EQ(nullptr, copy.stVector);
            EXPECT_EQ(nullptr, copy.owner);
        }
        EXPECT_EQ(2u, first.users.size());

        a.SetTexture(12, kTexDim2D, second.AsTexture(), st);
        ASSERT_EQ(1u, first.users.size());
        EXPECT_EQ(&b, first.users[0]);
        // When a leaves, b moves from slot 1 to slot 0, and its stored index must follow or its
        // own later removal would use the wrong slot.
        EXPECT_EQ(0, b.userIndex);
        EXPECT_EQ(1u, second.users.size());

        // Showing nothing (or a raw render target) leaves the old texture's users.
        a.SetTexture(0, kTexDimNone, nullptr, st);
        EXPECT_TRUE(second.users.empty());
        EXPECT_EQ(nullptr, a.texture);
        b.SetTextureIDAndUVScale(99, 0.25f, 0.5f);
        EXPECT_TRUE(first.users.empty());
        EXPECT_EQ(99, b.bindTextureID);
        // Only the bound ID changes to 99; the assigned ID 11 is kept although b has left the user
        // list.
        EXPECT_EQ(11, b.textureID);
        EXPECT_EQ(0.25f, b.uvScale[0]);
    }

    TEST_F(TexEnvTest, AMismatchedDimensionIsReportedAndStillAssigned)
    {
        FakeTexture flat(21, kTexDim2D, 4, 4);
        TexEnv cube(kTexDimCUBE);
        LogEntryCapture log;
        cube.SetTexture(21, kTexDim2D, flat.AsTexture(), nullptr);
        // The message names the assigned dimension first and the declared one second.
        EXPECT_EQ(1, log.Count("Error assigning 2D texture to cubemap texture property: Dimensions must match")) << log.Describe();
        EXPECT_EQ(21, cube.textureID);
        EXPECT_EQ(kTexDim2D, cube.dimension);

        TexEnv any(kTexDimAny);
        LogEntryCapture quiet;
        // A property declared for any dimension takes the 2D texture without a message.
        any.SetTexture(21, kTexDim2D, flat.AsTexture(), nullptr);
        EXPECT_TRUE(quiet.Entries().empty()) << quiet.Describe();
    }

    TEST_F(TexEnvTest, FromTexturePublishesTheTexelSize)
    {
        FakeTexture texture(31, kTexDim2D, 64, 32);
        int builtin = -1;
        // The index belongs to the device's built-in vector table, so the test stops here if the
        // name is unknown.
        ASSERT_TRUE(FindBuiltinVectorParam("white_TexelSize", &builtin));
        TexEnv env;
        float texel[4] = {};
        env.SetFromTexture(texture.AsTexture(), texel, builtin);
        EXPECT_EQ(31, env.textureID);
        EXPECT_EQ(31, env.bindTextureID);
        // 1 / 64 is 0.015625 and 1 / 32 is 0.03125, both exact in a float.
        EXPECT_EQ(0.015625f, texel[0]);
        EXPECT_EQ(0.03125f, texel[1]);
        EXPECT_EQ(64.0f, texel[2]);
        EXPECT_EQ(32.0f, texel[3]);
        const Vector4f& published = device.GetBuiltinParamValues().GetVectorParam(builtin);
        EXPECT_EQ(0.015625f, published.x);
        EXPECT_EQ(32.0f, published.w);

        // A null texture clears the ID and the dimension and also removes the environment from the
        // old texture's user list.
        env.SetFromTexture(nullptr, texel, builtin);
        EXPECT_EQ(0, env.textureID);
        EXPECT_EQ(kTexDimNone, env.dimension);
        EXPECT_TRUE(texture.users.empty());
    }

    TEST_F(TexEnvTest, DefaultTexturesStandInWhileNothingIsAssigned)
    {
        int bump = -1;
        ASSERT_TRUE(FindBuiltinTextureParam("bump", &bump));
        // The built-in slot is itself an environment, so giving it ID 9 makes 9 the texture behind
        // the default name "bump".
        device.GetBuiltinParamValues().GetWritableTexEnvParam(bump).SetTexture(9, kTexDim2D, nullptr, nullptr);
        TexEnv builtinDefault("", "bump", kTexDim2D, kTexGenDisabled);
        // Assigning ID 0 is what makes the environment look up its default by name.
        builtinDefault.SetTexture(0, kTexDimNone, nullptr, nullptr);
        EXPECT_EQ(9, builtinDefault.bindTextureID);

        // This name is resolved through the global property sheet instead of a built-in slot.
        ShaderLab::GetGlobalPropertySheet()->SetTextureID(FastPropertyName("_GlobalFallback"), 17, 4, 4, 0.25f, 0.25f, 1, 1);
        TexEnv globalDefault("", "_GlobalFallback", kTexDim2D, kTexGenDisabled);
        globalDefault.SetTexture(0, kTexDimNone, nullptr, nullptr);
        EXPECT_EQ(17, globalDefault.bindTextureID);

        TexEnv none("", "_NoSuchFallback", kTexDim2D, kTexGenDisabled);
        none.SetTexture(0, kTexDimNone, nullptr, nullptr);
        // With neither a built-in slot nor a global property of that name, the bound ID stays 0.
        EXPECT_EQ(0, none.bindTextureID);
    }
}
