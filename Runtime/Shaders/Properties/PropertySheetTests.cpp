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
    using ShaderLab::PropertySource;
    using ShaderLab::TexEnv;

    void ExpectVector(const float* actual, float x, float y, float z, float w)
    {
        ASSERT_NE(nullptr, actual);
        EXPECT_EQ(x, actual[0]);
        EXPECT_EQ(y, actual[1]);
        EXPECT_EQ(z, actual[2]);
        EXPECT_EQ(w, actual[3]);
    }

    class PropertySheetTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            SetGfxDevice(&device);
            ShaderLab::InitGlobalState();
        }
        void TearDown() override
        {
            ShaderLab::CleanupGlobalState();
            SetGfxDevice(nullptr);
        }

        PropertySheet& Global() { return *ShaderLab::GetGlobalPropertySheet(); }
        const float* Stored(const PropertySheet& sheet, const char* name)
        {
            PropertySource source;
            const float* v = sheet.FindVector(FastPropertyName(name), &source);
            return source == ShaderLab::kSourceSheet ? v : nullptr;
        }

        TestGfxDevice device;
        FakeTexEnvTextures textures;
    };

    TEST_F(PropertySheetTest, ATextureOfAnotherDimensionIsReportedAndStaysBound)
    {
        FakeTexture flat(5, kTexDim2D, 4, 4);
        PropertySheet sheet;
        const FastPropertyName cube("_Cube");
        sheet.AddTexEnvEntry(cube, DUROZ_NEW(TexEnv, kMemShader)(kTexDimCUBE), nullptr);
        LogEntryCapture log;
        TexEnv* env = sheet.SetTexture(cube, flat.AsTexture());
        EXPECT_EQ(1, log.Count("Error assigning 2D texture to cubemap texture property '_Cube': Dimensions must match")) << log.Describe();
        EXPECT_EQ(1, log.Count("Error assigning 2D texture to cubemap texture property: Dimensions must match")) << log.Describe();
        EXPECT_EQ(5, env->textureID);
        EXPECT_EQ(env, sheet.GetTexEnv(cube));
        EXPECT_EQ(1u, flat.users.size());
    }

    TEST_F(PropertySheetTest, NullTextureResetsTexelSizeAndKeepsScale)
    {
        FakeTexture texture(6, kTexDim2D, 64, 32);
        PropertySheet sheet;
        const FastPropertyName main("_MainTex");
        sheet.SetTexture(main, texture.AsTexture());
        sheet.SetTextureScale(main, 2.0f, 3.0f);
        sheet.SetTextureOffset(main, 0.5f, 0.25f);
        ExpectVector(Stored(sheet, "_MainTex_TexelSize"), 0.015625f, 0.03125f, 64.0f, 32.0f);
        sheet.SetTexture(main, nullptr);
        ExpectVector(Stored(sheet, "_MainTex_TexelSize"), 1, 1, 1, 1);
        ExpectVector(Stored(sheet, "_MainTex_ST"), 2, 3, 0.5f, 0.25f);
        EXPECT_TRUE(texture.users.empty());
    }

    TEST_F(PropertySheetTest, ScaleOnANewNameCreatesItsVectors)
    {
        PropertySheet sheet;
        sheet.SetTextureScale(FastPropertyName("_NewScaled"), 2.0f, 3.0f);
        ExpectVector(Stored(sheet, "_NewScaled_ST"), 2, 3, 0, 0);
        ExpectVector(Stored(sheet, "_NewScaled_TexelSize"), 1, 1, 1, 1);
        sheet.SetTextureScaleAndOffsetComponent(FastPropertyName("_NewScaled"), 2, 0.5f);
        ExpectVector(Stored(sheet, "_NewScaled_ST"), 2, 3, 0.5f, 0);

        sheet.SetVectorComponent(FastPropertyName("_NewComponent"), 2, 5.0f);
        ExpectVector(Stored(sheet, "_NewComponent"), 0, 0, 5, 0);
    }

    TEST_F(PropertySheetTest, ALongerMatrixMovesToTheEndAndAShorterOneStays)
    {
        PropertySheet sheet;
        const FastPropertyName a("_MatrixA"), b("_MatrixB");
        float values[32];
        for (int i = 0; i < 32; ++i)
            values[i] = (float)i;
        sheet.SetMatrix(a, 16, values);
        sheet.SetMatrix(b, 16, values);
        int count = 0;
        const float* firstA = sheet.GetMatrix(a, &count);
        const float* firstB = sheet.GetMatrix(b, &count);
        ASSERT_EQ(firstA + 16, firstB);

        sheet.SetMatrix(a, 16, values + 16);
        EXPECT_EQ(firstA, sheet.GetMatrix(a, &count));
        EXPECT_EQ(16, count);
        EXPECT_EQ(16.0f, sheet.GetMatrix(a, &count)[0]);

        sheet.SetMatrix(a, 32, values);
        const float* moved = sheet.GetMatrix(a, &count);
        EXPECT_EQ(32, count);
        EXPECT_EQ(0.0f, moved[0]);
        EXPECT_EQ(31.0f, moved[31]);
        EXPECT_EQ(1.0f, sheet.GetMatrix(b, &count)[1]);
        EXPECT_EQ(sizeof(PropertySheet) + 2 * 12 + 4 * (16 + 16 + 32), sheet.GetMemoryUsage());
    }

    TEST_F(PropertySheetTest, ACopyHasItsOwnEnvironments)
    {
        FakeTexture texture(7, kTexDim2D, 8, 8);
        PropertySheet source;
        const FastPropertyName main("_CopiedTex");
        source.SetTexture(main, texture.AsTexture());
        source.SetTextureScale(main, 2.0f, 2.0f);
        source.SetFloat(FastPropertyName("_CopiedFloat"), 4.0f);
        source.MarkColorProperty(FastPropertyName("_CopiedColor"));
        PropertySheet* copy = DUROZ_NEW(PropertySheet, kMemShader)(source);
        EXPECT_EQ(1, copy->GetRefCount());
        EXPECT_EQ(nullptr, copy->GetOwner());
        EXPECT_EQ(2u, texture.users.size());
        EXPECT_NE(source.GetTexEnv(main), copy->GetTexEnv(main));
        EXPECT_EQ(copy, copy->GetTexEnv(main)->owner);
        ExpectVector(Stored(*copy, "_CopiedTex_ST"), 2, 2, 0, 0);
        ExpectVector(Stored(*copy, "_CopiedTex_TexelSize"), 0.125f, 0.125f, 8, 8);
        EXPECT_TRUE(copy->IsColorProperty(FastPropertyName("_CopiedColor")));

        copy->SetTextureScale(main, 5.0f, 6.0f);
        ExpectVector(Stored(source, "_CopiedTex_ST"), 2, 2, 0, 0);
        ExpectVector(Stored(*copy, "_CopiedTex_ST"), 5, 6, 0, 0);
        copy->Release();
        EXPECT_EQ(1u, texture.users.size());
    }

    TEST_F(PropertySheetTest, RenderTargetsWriteBuiltinTexelSizes)
    {
        PropertySheet sheet;
        sheet.SetTextureID(FastPropertyName("_GUIClipTexture"), 5, 64, 32, 1.0f / 64, 1.0f / 32, 1, 1);
        int builtin = -1;
        ASSERT_TRUE(FindBuiltinVectorParam("_GUIClipTexture_TexelSize", &builtin));
        ExpectVector(device.GetBuiltinParamValues().GetVectorParam(builtin).GetPtr(), 0.015625f, 0.03125f, 64, 32);
        TexEnv* env = sheet.GetTexEnv(FastPropertyName("_GUIClipTexture"));
        ASSERT_NE(nullptr, env);
        EXPECT_EQ(5, env->textureID);
        EXPECT_EQ(kTexDim2D, env->dimension);

        sheet.SetTextureID(FastPropertyName("_ScaledTarget"), 8, 100, 50, 0.01f, 0.02f, 0.5f, 0.25f);
        ExpectVector(Stored(sheet, "_ScaledTarget_ST"), 0.5f, 0.25f, 0, 0);
        sheet.SetTextureID(FastPropertyName("_ScaledTarget"), 0, 100, 50, 0.01f, 0.02f, 0.5f, 0.25f);
        EXPECT_EQ(0, sheet.GetTexEnv(FastPropertyName("_ScaledTarget"))->textureID);
        ExpectVector(Stored(sheet, "_ScaledTarget_TexelSize"), 1, 1, 1, 1);
    }

    TEST_F(PropertySheetTest, LerpBlendsFloatsAndVectors)
    {
        PropertySheet from, to, out;
        from.SetFloat(FastPropertyName("_LerpOnlyFrom"), 4.0f);
        from.SetFloat(FastPropertyName("_LerpBoth"), 2.0f);
        to.SetFloat(FastPropertyName("_LerpBoth"), 4.0f);
        from.SetVector(FastPropertyName("_LerpVector"), Vector4f(2, 4, 6, 8));
        out.LerpProperties(from, to, 0.5f);
        EXPECT_EQ(2.0f, *out.FindValue(FastPropertyName("_LerpOnlyFrom")));
        EXPECT_EQ(3.0f, *out.FindValue(FastPropertyName("_LerpBoth")));
        ExpectVector(out.FindVector(FastPropertyName("_LerpVector")), 1, 2, 3, 4);
    }

    TEST_F(PropertySheetTest, ValueLookupsReportTheirSource)
    {
        PropertySheet sheet;
        sheet.SetFloat(FastPropertyName("_OwnFloat"), 1.5f);
        Global().SetFloat(FastPropertyName("_GlobalFloat"), 2.5f);
        Global().SetVector(FastPropertyName("_GlobalVector"), Vector4f(1, 2, 3, 4));
        device.GetBuiltinParamValues().SetVectorParam(63, Vector4f(7, 8, 9, 10));

        struct Case
        {
            const char* name;
            float value;
            PropertySource source;
        } cases[] = {
            { nullptr, 0.0f, ShaderLab::kSourceNoName },
            { "_NobodyHasThis", 0.0f, ShaderLab::kSourceDefault },
            { "_OwnFloat", 1.5f, ShaderLab::kSourceSheet },
            { "_GlobalFloat", 2.5f, ShaderLab::kSourceGlobal },
            { "_Time", 7.0f, ShaderLab::kSourceBuiltin },
        };
        for (const Case& c : cases)
        {
            PropertySource source = ShaderLab::kSourceSheet;
            FastPropertyName name;
            if (c.name != nullptr)
                name.Init(c.name);
            EXPECT_EQ(c.value, *sheet.FindValue(name, &source)) << (c.name ? c.name : "-1");
            EXPECT_EQ(c.source, source) << (c.name ? c.name : "-1");
        }
        PropertySource source;
        ExpectVector(sheet.FindVector(FastPropertyName("_GlobalVector"), &source), 1, 2, 3, 4);
        EXPECT_EQ(ShaderLab::kSourceGlobal, source);
        ExpectVector(sheet.FindVector(FastPropertyName("_Time"), &source), 7, 8, 9, 10);
        EXPECT_EQ(ShaderLab::kSourceBuiltin, source);
        // A float is not a vector.
        ExpectVector(sheet.FindVector(FastPropertyName("_OwnFloat"), &source), 0, 0, 0, 0);
        EXPECT_EQ(ShaderLab::kSourceDefault, source);

        sheet.SetComputeBuffer(FastPropertyName("_OwnBuffer"), 3);
        Global().SetComputeBuffer(FastPropertyName("_SharedBuffer"), 4);
        sheet.SetComputeBuffer(FastPropertyName("_SharedBuffer"), 0);
        EXPECT_EQ(3, *sheet.FindBuffer(FastPropertyName("_OwnBuffer"), &source));
        EXPECT_EQ(ShaderLab::kSourceSheet, source);
        EXPECT_EQ(4, *sheet.FindBuffer(FastPropertyName("_SharedBuffer"), &source));
        EXPECT_EQ(ShaderLab::kSourceGlobal, source);
        EXPECT_EQ(0, *sheet.FindBuffer(FastPropertyName(), &source));
        EXPECT_EQ(ShaderLab::kSourceNoName, source);
    }

    TEST_F(PropertySheetTest, MatrixLookupsNeedEnoughFloats)
    {
        PropertySheet sheet;
        const float four[4] = { 1, 2, 3, 4 };
        sheet.SetMatrix(FastPropertyName("_ShortMatrix"), 4, four);
        Matrix4x4f m(Matrix4x4f::identity);
        m.GetPtr()[12] = 5.0f;
        sheet.SetMatrix(FastPropertyName("_FullMatrix"), 16, m.GetPtr());

        int count = 0;
        PropertySource source;
        const float* found = sheet.FindMatrix(FastPropertyName("_ShortMatrix"), 16, &count, &source);
        EXPECT_EQ(Matrix4x4f::identity.GetPtr(), found);
        EXPECT_EQ(16, count);
        EXPECT_EQ(ShaderLab::kSourceDefault, source);

        found = sheet.FindMatrix(FastPropertyName("_FullMatrix"), 32, &count, &source);
        EXPECT_EQ(5.0f, found[12]);
        EXPECT_EQ(16, count);
        EXPECT_EQ(ShaderLab::kSourceSheet, source);

        Global().SetMatrix(FastPropertyName("_ShortMatrix"), 16, m.GetPtr());
        found = sheet.FindMatrix(FastPropertyName("_ShortMatrix"), 16, &count, &source);
        EXPECT_EQ(5.0f, found[12]);
        EXPECT_EQ(ShaderLab::kSourceGlobal, source);

        sheet.FindMatrix(FastPropertyName(), 9, &count, &source);
        EXPECT_EQ(9, count);
        EXPECT_EQ(ShaderLab::kSourceNoName, source);
        device.GetBuiltinParamValues().SetMatrixParam(kShaderMatView, m);
        found = sheet.FindMatrix(FastPropertyName("duroz_MatrixV"), 40, &count, &source);
        EXPECT_EQ(16, count);
        EXPECT_EQ(5.0f, found[12]);
        EXPECT_EQ(ShaderLab::kSourceBuiltin, source);
    }

    TEST_F(PropertySheetTest, TextureLookupsFallBackThroughDefaults)
    {
        int bump = -1;
        ASSERT_TRUE(FindBuiltinTextureParam("bump", &bump));
        TexEnv& builtinBump = device.GetBuiltinParamValues().GetWritableTexEnvParam(bump);
        builtinBump.SetTexture(9, kTexDim2D, nullptr, nullptr);

        PropertySheet sheet;
        const FastPropertyName normals("_BumpMap");
        sheet.AddTexEnvEntry(normals, DUROZ_NEW(TexEnv, kMemShader)("", "bump", kTexDim2D, kTexGenDisabled), nullptr);
        PropertySource source;
        EXPECT_EQ(&builtinBump, sheet.FindTexEnv(normals, kTexDim2D, &source));
        EXPECT_EQ(ShaderLab::kSourceBuiltin, source);

        FakeTexture flat(13, kTexDim2D, 2, 2);
        const FastPropertyName main("_LookupTex");
        sheet.SetTexture(main, flat.AsTexture());
        EXPECT_EQ(sheet.GetTexEnv(main), sheet.FindTexEnv(main, kTexDim2D, &source));
        EXPECT_EQ(ShaderLab::kSourceSheet, source);
        EXPECT_EQ(sheet.GetTexEnv(main), sheet.FindTexEnv(main, kTexDimAny, &source));
        TexEnv* cube = sheet.FindTexEnv(main, kTexDimCUBE, &source);
        EXPECT_EQ(&ShaderLab::GetDefaultTexEnv(kTexDimCUBE), cube);
        EXPECT_EQ(ShaderLab::kSourceDefault, source);

        Global().SetTextureID(FastPropertyName("_OnlyGlobalTex"), 14, 2, 2, 0.5f, 0.5f, 1, 1);
        EXPECT_EQ(14, sheet.FindTexEnv(FastPropertyName("_OnlyGlobalTex"), kTexDim2D, &source)->textureID);
        EXPECT_EQ(ShaderLab::kSourceGlobal, source);

        TexEnv* nothing = sheet.FindTexEnv(FastPropertyName("_NowhereTex"), kTexDim3D, &source);
        EXPECT_EQ(&ShaderLab::GetDefaultTexEnv(kTexDim3D), nothing);
        EXPECT_EQ(0, nothing->textureID);
        EXPECT_EQ(kTexDim3D, nothing->dimension);
        EXPECT_EQ(ShaderLab::kSourceDefault, source);

        EXPECT_EQ(&builtinBump, sheet.FindTexEnv(FastPropertyName("bump"), kTexDimAny, &source));
        EXPECT_EQ(ShaderLab::kSourceBuiltin, source);
        // A vector built-in has no texture slot.
        sheet.FindTexEnv(FastPropertyName("_Time"), kTexDimAny, &source);
        EXPECT_EQ(ShaderLab::kSourceDefault, source);

        int dimension = 0, texGen = 0;
        sheet.GetTexEnvDimensionAndTexGen(FastPropertyName("_NowhereTex"), &dimension, &texGen);
        EXPECT_EQ(-1, dimension);
        EXPECT_EQ(-1, texGen);
        sheet.GetTexEnv(main)->SetTexGen(kTexGenSphereMap);
        sheet.GetTexEnvDimensionAndTexGen(main, &dimension, &texGen);
        EXPECT_EQ(kTexDim2D, dimension);
        EXPECT_EQ(kTexGenSphereMap, texGen);
        sheet.GetTexEnvDimensionAndTexGen(FastPropertyName("_OnlyGlobalTex"), &dimension, &texGen);
        EXPECT_EQ(kTexDim2D, dimension);
    }

    TEST_F(PropertySheetTest, UVScaleChangesReachTheSTVectorAndTheMaterial)
    {
        FakeTexture texture(15, kTexDim2D, 4, 4);
        PropertySheet sheet;
        Duroz::Material* owner = reinterpret_cast<Duroz::Material*>(&texture);
        sheet.SetOwner(owner);
        const FastPropertyName main("_UVTex");
        TexEnv* env = sheet.SetTexture(main, texture.AsTexture());
        sheet.SetTextureScale(main, 2.0f, 2.0f);
        env->SetUVScale(0.5f, 0.25f);
        ExpectVector(Stored(sheet, "_UVTex_ST"), 1.0f, 0.5f, 0, 0);
        ASSERT_EQ(1u, textures.changedMaterials.size());
        EXPECT_EQ(owner, textures.changedMaterials[0]);
    }

    TEST(ShaderLabGlobalState, CleanupReleasesOnceAndLookupsSurviveIt)
    {
        ShaderLab::InitGlobalState();
        PropertySheet* global = ShaderLab::GetGlobalPropertySheet();
        ASSERT_NE(nullptr, global);
        ShaderLab::InitGlobalState();
        EXPECT_EQ(global, ShaderLab::GetGlobalPropertySheet());
        EXPECT_EQ(kTexDimCUBE, ShaderLab::GetDefaultTexEnv(kTexDimCUBE).declaredDimension);

        ShaderLab::CleanupGlobalState();
        EXPECT_EQ(nullptr, ShaderLab::GetGlobalPropertySheet());
        ShaderLab::CleanupGlobalState();
        PropertySheet sheet;
        PropertySource source;
        EXPECT_EQ(0.0f, *sheet.FindValue(FastPropertyName("_AfterCleanup"), &source));
        EXPECT_EQ(ShaderLab::kSourceDefault, source);
        EXPECT_EQ(kTexDim2D, sheet.FindTexEnv(FastPropertyName("_AfterCleanup"), kTexDim2D, &source)->dimension);

        // The once-flag went with the clean-up: a new start makes a new sheet.
        ShaderLab::InitGlobalState();
        ASSERT_NE(nullptr, ShaderLab::GetGlobalPropertySheet());
        ShaderLab::GetGlobalPropertySheet()->SetFloat(FastPropertyName("_Restarted"), 1.0f);
        EXPECT_EQ(1.0f, *sheet.FindValue(FastPropertyName("_Restarted"), &source));
        EXPECT_EQ(ShaderLab::kSourceGlobal, source);
        ShaderLab::CleanupGlobalState();
    }
}
