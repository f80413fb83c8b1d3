/*
 * Checks the built-in name tables, the starting values, the light set-up and the channel bindings
 * against fixed numbers. The lookup tests pin slot numbers, so they fail when a name is inserted,
 * removed or moved in the lists. The light tests run on a test device whose view matrix is set
 * beforehand, and read the results back from its value block. The binding tests follow the masks,
 * the default flag and equality through sequences of Bind and Unbind.
 */
#include <gtest/gtest.h>
#include <cmath>
#include <cstring>
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Tests/Support/TestGfxDevice.h"

namespace
{
    // Holds the lookup function as a pointer, so that one table can cover all five kinds and try
    // the same name on several of them.
    struct LookupCase
    {
        const char* name;
        bool (*find)(const char*, int*);
        bool found;
        int index;
    };

    TEST(BuiltinShaderParamNames, LookupsFindPrimaryNamesAndAliasesInTheirOwnTableOnly)
    {
        // The rows with -7 are misses. They cover names that belong to another kind, a name that
        // differs only in case, and the empty name.
        const LookupCase cases[] = {
            { "duroz_World2Shadow0", FindBuiltinMatrixParam, true, 5 },
            { "_World2Shadow", FindBuiltinMatrixParam, true, 5 },
            { "duroz_World2Shadow3", FindBuiltinMatrixParam, true, 8 },
            { "_LightMatrix0", FindBuiltinMatrixParam, true, 14 },
            { "glstate_light2_position", FindBuiltinVectorParam, true, 10 },
            { "glstate_light3_spotDirection", FindBuiltinVectorParam, true, 19 },
            { "glstate_light1_attenuation", FindBuiltinVectorParam, true, 25 },
            { "_glesFogParams", FindBuiltinVectorParam, true, 117 },
            { "duroz_RandomRotation16_TexelSize", FindBuiltinVectorParam, true, 100 },
            { "_Time", FindBuiltinVectorParam, true, 63 },
            { "duroz_RandomRotation16", FindBuiltinTextureParam, true, 13 },
            { "white", FindBuiltinTextureParam, true, 0 },
            { "glstate_matrix_texture7", FindBuiltinInstanceMatrixParam, true, 13 },
            { "_glesNormalMatrix", FindBuiltinInstanceMatrixParam, true, 14 },
            { "duroz_Scale", FindBuiltinInstanceVectorParam, true, 0 },
            { "duroz_Scale", FindBuiltinVectorParam, false, -7 },
            { "glstate_matrix_mvp", FindBuiltinInstanceMatrixParam, true, 0 },
            { "glstate_matrix_mvp", FindBuiltinMatrixParam, false, -7 },
            { "glstate_matrix_mvp", FindBuiltinVectorParam, false, -7 },
            { "_time", FindBuiltinVectorParam, false, -7 },
            { "", FindBuiltinVectorParam, false, -7 },
        };
        for (const LookupCase& c : cases)
        {
            // A preset that is no valid slot: on a miss it must still be there, which shows that
            // the lookup did not write to it.
            int index = -7;
            EXPECT_EQ(c.found, c.find(c.name, &index)) << c.name;
            EXPECT_EQ(c.index, index) << c.name;
        }
    }

    // Slots that also have aliases, such as matrix 5 and vector 10, must give the primary name.
    // The last two checks sit just outside the range: 118 is one past the last vector slot.
    TEST(BuiltinShaderParamNames, NameOfReturnsPrimaryNamesInIndexOrder)
    {
        EXPECT_STREQ("_World2Shadow", GetBuiltinMatrixParamName(5));
        EXPECT_STREQ("duroz_LightColor0", GetBuiltinVectorParamName(0));
        EXPECT_STREQ("duroz_LightPosition2", GetBuiltinVectorParamName(10));
        EXPECT_STREQ("duroz_CameraWorldClipPlanes5", GetBuiltinVectorParamName(84));
        EXPECT_STREQ("_glesFogParams", GetBuiltinVectorParamName(117));
        EXPECT_STREQ("grey", GetBuiltinTextureParamName(4));
        EXPECT_STREQ("glstate_matrix_texture0", GetBuiltinInstanceMatrixParamName(6));
        EXPECT_EQ(nullptr, GetBuiltinVectorParamName(118));
        EXPECT_EQ(nullptr, GetBuiltinMatrixParamName(-1));
    }

    // A round trip from index to name and back. It fails if two slots share a name or if a list is
    // shorter than its count; the ASSERT stops the test at the first slot whose name is not found.
    TEST(BuiltinShaderParamNames, EveryPrimaryNameFindsItsOwnIndex)
    {
        for (int i = 0; i < kShaderVecCount; ++i)
        {
            int index = -1;
            ASSERT_TRUE(FindBuiltinVectorParam(GetBuiltinVectorParamName(i), &index)) << i;
            EXPECT_EQ(i, index);
        }
        for (int i = 0; i < kShaderMatCount; ++i)
        {
            int index = -1;
            ASSERT_TRUE(FindBuiltinMatrixParam(GetBuiltinMatrixParamName(i), &index)) << i;
            EXPECT_EQ(i, index);
        }
    }

    // The matrices of the block start as zero rather than identity, so lights set up before any
    // view is set would lose their position. The matrix inside a texture entry does start with
    // ones on its diagonal.
    TEST(BuiltinShaderParamValues, StartZeroExceptLightPositionX)
    {
        BuiltinShaderParamValues values;
        EXPECT_EQ(1.0f, values.GetVectorParam(kShaderVecLight0Position + 7).x);
        EXPECT_EQ(0.0f, values.GetVectorParam(kShaderVecLight0Position + 7).w);
        EXPECT_EQ(0.0f, values.GetVectorParam(kShaderVecLight0Diffuse).x);
        EXPECT_EQ(0.0f, values.GetMatrixParam(kShaderMatView).Get(0, 0));
        const ShaderLab::TexEnv& tex = values.GetTexEnvParam(3);
        EXPECT_EQ(0, tex.textureID);
        EXPECT_EQ(kTexDimAny, tex.dimension);
        EXPECT_EQ(-1, tex.matrixName.index);
        EXPECT_EQ(-1, tex.defaultTexture.index);
        EXPECT_TRUE(tex.isIdentity);
        EXPECT_EQ(1.0f, tex.matrix.Get(2, 2));
        EXPECT_EQ(0.0f, values.GetInstanceVectorParam(kShaderInstanceVecScale).w);
    }

    // Gives each test a device with a known view, so that the expected vectors can be worked out
    // by hand.
    class SetupVertexLightTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            Matrix4x4f view(Matrix4x4f::identity);
            // Row 2, column 3 is the z translation. Points move by -5 in z while directions stay
            // as they are, which tells the two kinds of transform apart.
            view.Get(2, 3) = -5.0f;
            device.SetViewMatrix(view);
        }
        // The empty initialiser zeroes the position and the spot direction, so a test sets only
        // the components it needs. Range 3 shows up as 9 in the attenuation, since its square is
        // stored.
        GfxVertexLight Light(int type, float spotAngle)
        {
            GfxVertexLight light = {};
            light.type = type;
            light.spotAngle = spotAngle;
            light.range = 3.0f;
            light.quadAtten = 0.25f;
            light.color[0] = 0.5f;
            light.color[3] = 1.0f;
            return light;
        }
        // Reads the slot at call time, so it must follow the set-up call. The tolerance allows for
        // float rounding, and the index in the message tells which slot failed.
        void ExpectVector(int index, float x, float y, float z, float w)
        {
            const Vector4f& v = device.GetBuiltinParamValues().GetVectorParam(index);
            EXPECT_NEAR(x, v.x, 1e-5f) << index;
            EXPECT_NEAR(y, v.y, 1e-5f) << index;
            EXPECT_NEAR(z, v.z, 1e-5f) << index;
            EXPECT_NEAR(w, v.w, 1e-5f) << index;
        }
        TestGfxDevice device;
    };

    // Uses light 2 rather than 0, so that an index not added to one of the base slots would show.
    // The z of 3 becomes 3 - 5 = -2.
    TEST_F(SetupVertexLightTest, PointLightPositionIsTransformedByTheView)
    {
        GfxVertexLight light = Light(kLightPoint, 0.0f);
        light.position[0] = 1;
        light.position[1] = 2;
        light.position[2] = 3;
        light.position[3] = 1;
        SetupVertexLight(device, 2, light);
        ExpectVector(kShaderVecLight0Position + 2, 1, 2, -2, 1);
        ExpectVector(kShaderVecLight0Diffuse + 2, 0.5f, 0, 0, 1);
        // With a spot angle of 0 the direction and the first two attenuation values are fixed ones
        // and do not come from the light.
        ExpectVector(kShaderVecLight0SpotDirection + 2, 0, 0, 1, 0);
        ExpectVector(kShaderVecLight0Atten + 2, -1, 1, 0.25f, 9);
    }

    // The direction (0, 0, 1) comes out as (0, 0, -1, 0). Had the view's translation been applied,
    // z would be 4 instead: -(1 - 5).
    TEST_F(SetupVertexLightTest, DirectionalLightPointsAgainstItsRotatedDirection)
    {
        GfxVertexLight light = Light(kLightDirectional, 0.0f);
        light.position[2] = 1;
        SetupVertexLight(device, 0, light);
        ExpectVector(kShaderVecLight0Position, 0, 0, -1, 0);
    }

    // The outer value is cos 45 degrees. The second is 1 / (cos 22.5 - cos 45) = 1 / (0.92388 -
    // 0.70711), about 4.613.
    TEST_F(SetupVertexLightTest, SpotAngleOf90DegreesGivesConeAttenuation)
    {
        GfxVertexLight light = Light(kLightSpot, 90.0f);
        light.spotDirection[2] = 1;
        SetupVertexLight(device, 1, light);
        ExpectVector(kShaderVecLight0SpotDirection + 1, 0, 0, -1, 0);
        const Vector4f& atten = device.GetBuiltinParamValues().GetVectorParam(kShaderVecLight0Atten + 1);
        EXPECT_NEAR(0.7071068f, atten.x, 1e-5f);
        // A wider tolerance than above, because dividing by a small difference of two cosines
        // magnifies their rounding errors.
        EXPECT_NEAR(4.613126f, atten.y, 1e-3f);
        EXPECT_EQ(0.25f, atten.z);
        EXPECT_EQ(9.0f, atten.w);
    }

    // Covers mixed case, a texture channel that does not exist, a trailing space, and a null name.
    TEST(ChannelFromName, MatchesUpperCasedNamesExactly)
    {
        const struct
        {
            const char* name;
            int channel;
        } cases[] = {
            { "VERTEX", 0 }, { "normal", 1 }, { "Color", 2 }, { "texcoord", 3 }, { "texcoord1", 4 }, { "TANGENT", 5 }, { "TexCoord2", -1 }, { "", -1 }, { "VERTEX ", -1 }, { nullptr, -1 }
        };
        // The message replaces a null name with text, since streaming a null character pointer is
        // undefined.
        for (const auto& c : cases)
            EXPECT_EQ(c.channel, ChannelFromName(c.name)) << (c.name ? c.name : "(null)");
    }

    // Follows the flag through a change in both directions: one pairing off the default clears it,
    // and removing that pairing brings it back.
    TEST(VertexChannelBindings, DefaultFlagFollowsThePairings)
    {
        VertexChannelBindings bindings;
        EXPECT_TRUE(bindings.IsDefault());
        bindings.Bind(kShaderChannelVertex, kVertexCompVertex);
        bindings.Bind(kShaderChannelNormal, kVertexCompNormal);
        EXPECT_TRUE(bindings.IsDefault());
        // Target 6 is the default of the second texture channel, not of the first, so this pair
        // clears the flag.
        bindings.Bind(kShaderChannelTexCoord0, 6);
        EXPECT_FALSE(bindings.IsDefault());
        EXPECT_EQ(3, bindings.GetSourceForTarget(6));
        bindings.Unbind(6);
        EXPECT_TRUE(bindings.IsDefault());
        EXPECT_EQ(-1, bindings.GetSourceForTarget(6));
        // Bits 1 and 3 are the vertex and normal targets; bit 6 went with the Unbind.
        EXPECT_EQ((1u << 1) | (1u << 3), bindings.GetTargetMap());
        // The source mask keeps what was once used.
        EXPECT_EQ((1u << 0) | (1u << 1) | (1u << 3), bindings.GetSourceMap());
    }

    // Binding to target 0 must not create a binding, so the target mask stays empty and the lookup
    // for target 0 still gives -1.
    TEST(VertexChannelBindings, TargetZeroMarksTheSourceOnly)
    {
        VertexChannelBindings bindings;
        bindings.Bind(kShaderChannelColor, kVertexCompNone);
        EXPECT_EQ(0u, bindings.GetTargetMap());
        EXPECT_EQ(1u << 2, bindings.GetSourceMap());
        EXPECT_EQ(-1, bindings.GetSourceForTarget(0));
    }

    // Both objects end with no targets and source bit 3 set, but they get there differently: the
    // flag of a is true again after the Unbind, while that of b is false because target 0 is no
    // default pair.
    TEST(VertexChannelBindings, EqualityIgnoresTheDefaultFlag)
    {
        VertexChannelBindings a, b;
        a.Bind(kShaderChannelTexCoord0, 6);
        a.Unbind(6);
        b.Bind(kShaderChannelTexCoord0, kVertexCompNone);
        EXPECT_TRUE(a == b);
        // Adds a real binding to one side, which changes both masks and the channel array.
        b.Bind(kShaderChannelColor, kVertexCompColor);
        EXPECT_TRUE(a != b);
    }
}
