/*
 * Shader text is turned into real passes, and the render state they resolve to is checked against
 * a recording device and the lists the state keeps. MakePass wraps a pass body in a small shader
 * and remembers it in the fixture; a test then reads the resolved descriptions directly, or calls
 * Apply and looks at what reached the device. Property values come from a sheet the test fills or
 * from the shader's own defaults. The device, fog mode, stencil switch and graphics capabilities
 * are global, so whatever a test changes has to be put back before the next one runs.
 */
#include <gtest/gtest.h>
#include <string>
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Shaders/Pass.h"
#include "Runtime/Shaders/PassState.h"
#include "Runtime/Shaders/Properties/PropertySheet.h"
#include "Runtime/Shaders/RuntimeShader.h"
#include "Runtime/Shaders/ShaderRenderGlobals.h"
#include "Tests/Support/ShaderLookupFixture.h"
#include "Tests/Support/ShaderStateDevice.h"

using namespace ShaderLab;

namespace
{
    class PassStateTest : public ::testing::Test
    {
    protected:
        void SetUp() override { SetGfxDevice(&device); }
        void TearDown() override
        {
            // The sheet exists only if the test called Sheet(). The resets below run after a
            // failed ASSERT too, so a changed fog mode or stencil switch does not reach later
            // tests.
            if (sheet != nullptr)
                sheet->Release();
            SetGlobalFogMode(0);
            SetShadersCanUseStencil(true);
            SetGfxDevice(nullptr);
        }
        // The first pass of a shader with one sub-shader holding the given pass body.
        Pass& MakePass(const std::string& body, const std::string& properties = "")
        {
            // The counter gives shaders made within one test different names. The member is
            // overwritten by each call, so a test that needs the earlier shader must use it before
            // making another.
            shader = registry.Create("Shader \"S" + std::to_string(++count) + "\" { Properties { " + properties + " } SubShader { Pass { " + body + " } } }");
            EXPECT_NE(nullptr, shader) << body;
            return *shader->GetSubShader(0).GetPass(0);
        }
        PropertySheet& Sheet()
        {
            // Made on first use. Tests pass the bare member to Apply, which is null until this has
            // run once.
            if (sheet == nullptr)
                sheet = DUROZ_NEW(PropertySheet, kMemShader)();
            return *sheet;
        }

        // Declared before the registry, so it is destroyed after it.
        ShaderStateDevice device;
        ShaderLookupRegistry registry;
        RuntimeShader* shader = nullptr;
        PropertySheet* sheet = nullptr;
        int count = 0;
    };

    TEST_F(PassStateTest, NoCommandsGiveTheDefaultState)
    {
        // Nothing has been applied yet: the entry for key 0 is already there once the shader is
        // created.
        const PassState::StateObjects& s = MakePass("").GetState().GetStateObjectsList()[0];
        EXPECT_EQ(0u, s.key);
        EXPECT_EQ(1, s.blendDesc.srcBlend);
        EXPECT_EQ(0, s.blendDesc.dstBlend);
        EXPECT_EQ(1, s.blendDesc.srcBlendAlpha);
        EXPECT_EQ(0, s.blendDesc.dstBlendAlpha);
        EXPECT_EQ(15, s.blendDesc.renderTargetWriteMask);
        EXPECT_EQ(0, s.blendDesc.alphaTest);
        EXPECT_EQ(1, s.depthDesc.depthWrite);
        EXPECT_EQ(4, s.depthDesc.depthFunc);
        EXPECT_EQ(kCullBack, s.rasterDesc.cullMode);
        EXPECT_EQ(0, s.rasterDesc.depthBias);
        EXPECT_EQ(0, s.stencilDesc.stencilEnable);
        EXPECT_EQ(255, s.stencilDesc.readMask);
        EXPECT_EQ(255, s.stencilDesc.writeMask);
    }

    TEST_F(PassStateTest, BothFacesStencilGoesToTheFacesThatAreDrawn)
    {
        const struct
        {
            // Culling front faces leaves the back ones drawn, so only the back takes Equal (3) and
            // Replace (2). The culled face stays at Always (8) and Keep (0), as if it had no
            // stencil.
            const char* cull;
            bool front, back;
        } cases[] = { { "Front", false, true }, { "Back", true, false }, { "Off", true, true } };
        for (const auto& c : cases)
        {
            const PassState::StateObjects& s =
                MakePass(std::string("Cull ") + c.cull + " Stencil { Ref 1 Comp Equal Pass Replace }").GetState().GetStateObjectsList()[0];
            EXPECT_EQ(1, s.stencilDesc.stencilEnable) << c.cull;
            EXPECT_EQ(c.front ? 3 : 8, s.stencilDesc.stencilFuncFront) << c.cull;
            EXPECT_EQ(c.front ? 2 : 0, s.stencilDesc.stencilPassOpFront) << c.cull;
            EXPECT_EQ(c.back ? 3 : 8, s.stencilDesc.stencilFuncBack) << c.cull;
            EXPECT_EQ(c.back ? 2 : 0, s.stencilDesc.stencilPassOpBack) << c.cull;
        }
    }

    TEST_F(PassStateTest, AnExplicitAlwaysKeepBlockCountsAsAbsent)
    {
        // The operations left out are Keep as well, so the whole block is at its defaults and
        // stencil stays off. The read mask is still carried into the description.
        const PassState::StateObjects& s = MakePass("Stencil { Comp Always Pass Keep ReadMask 3 }").GetState().GetStateObjectsList()[0];
        EXPECT_EQ(0, s.stencilDesc.stencilEnable);
        EXPECT_EQ(3, s.stencilDesc.readMask);
    }

    TEST_F(PassStateTest, PropertyValuesAreClampedAndTruncated)
    {
        // All six properties are declared, which is what lets their values be resolved once per
        // key.
        PassState& state = MakePass("Blend [_Src] [_Dst] ZTest [_Z] Cull [_C] Offset 0, [_Units] Stencil { WriteMask [_W] }",
                                    "_Src (\"s\", Float) = 1 _Dst (\"d\", Float) = 0 _Z (\"z\", Float) = 4 _C (\"c\", Float) = 2 "
                                    "_Units (\"u\", Float) = 0 _W (\"w\", Float) = 255")
                               .GetState();
        const struct
        {
            // Blend, depth test and cull are clamped to 10, 8 and 2 at the top and 0 at the
            // bottom. The write mask is not clamped to a byte but keeps the low eight bits: -3.5
            // truncates to -3, giving 253, and 1e30 stops at INT32_MAX, giving 255. Offset units
            // keep their sign, so -3.5 becomes -3 and not -4.
            float value;
            int blend, zTest, cull, units, writeMask;
        } cases[] = {
            { 99.0f, 10, 8, 2, 99, 99 },
            { -3.5f, 0, 0, 0, -3, 253 },
            { 3.9f, 3, 3, 2, 3, 3 },
            { 1e30f, 10, 8, 2, INT32_MAX, 255 },
        };
        // Key 0 is taken by the entry made with the shader. Each case needs a new key, since a
        // known one would return the values resolved earlier.
        uint32_t key = 1;
        for (const auto& c : cases)
        {
            for (const char* name : { "_Src", "_Dst", "_Z", "_C", "_Units", "_W" })
                Sheet().SetFloat(FastPropertyName(name), c.value);
            const PassState::StateObjects& s = state.GetOrCreateStateObjects(key++, sheet);
            EXPECT_EQ(c.blend, s.blendDesc.srcBlend) << c.value;
            EXPECT_EQ(c.blend, s.blendDesc.dstBlend) << c.value;
            EXPECT_EQ(c.zTest, s.depthDesc.depthFunc) << c.value;
            EXPECT_EQ(c.cull, s.rasterDesc.cullMode) << c.value;
            EXPECT_EQ(c.units, s.rasterDesc.depthBias) << c.value;
            EXPECT_EQ(c.writeMask, s.stencilDesc.writeMask) << c.value;
        }
        EXPECT_FALSE(state.DependsOnUndeclaredProperties());
        // A known key is found, not made again.
        const size_t entries = state.GetStateObjectsList().size();
        // Key 2 was made by the -3.5 case, so the list must not grow.
        state.GetOrCreateStateObjects(2, nullptr);
        EXPECT_EQ(entries, state.GetStateObjectsList().size());
    }

    TEST_F(PassStateTest, StencilReferenceFromAPropertyIsTruncated)
    {
        PassState& state = MakePass("Stencil { Ref [_Ref] Comp Always Pass Replace }", "_Ref (\"r\", Float) = 0").GetState();
        Sheet().SetFloat(FastPropertyName("_Ref"), 3.7f);
        // The entry for key 0 was made before the sheet held 3.7, yet 3 arrives: the reference is
        // read from the sheet when the pass is applied, not kept from creation.
        state.Apply(0, sheet, nullptr);
        EXPECT_EQ(3, device.stencilRef);
        SetShadersCanUseStencil(false);
        // Counted after the first Apply, so the check is that the second one sends no stencil
        // state at all.
        const int sets = device.stencilSets;
        state.Apply(0, sheet, nullptr);
        EXPECT_EQ(sets, device.stencilSets);
    }

    TEST_F(PassStateTest, DeclaredCullResolvesPerKeyUndeclaredHashesEachDraw)
    {
        PassState& declared = MakePass("Cull [_C]", "_C (\"c\", Float) = 0").GetState();
        EXPECT_FALSE(declared.DependsOnUndeclaredProperties());
        Sheet().SetFloat(FastPropertyName("_C"), 1.0f);
        // The sheet now says 1, but key 0 already has an entry and a declared property does not
        // make Apply resolve again. Only preparing key 7 picks up the new value.
        declared.Apply(0, sheet, nullptr);
        EXPECT_EQ(1u, declared.GetStateObjectsList().size());
        shader->PrepareStateForKey(7, sheet);
        // ASSERT rather than EXPECT, because the next line indexes the second entry.
        ASSERT_EQ(2u, declared.GetStateObjectsList().size());
        EXPECT_EQ(kCullFront, declared.GetStateObjectsList()[1].rasterDesc.cullMode);

        PassState& undeclared = MakePass("Cull [_U]").GetState();
        EXPECT_TRUE(undeclared.DependsOnUndeclaredProperties());
        ASSERT_EQ(1u, undeclared.GetStateObjectsList().size());
        // The repeated 0 must find the entry its first use made. Three distinct values plus the
        // entry from creation give four, in order of first use, although every draw passes key 0.
        const float values[] = { 0.0f, 1.0f, 0.0f, 2.0f };
        for (float v : values)
        {
            Sheet().SetFloat(FastPropertyName("_U"), v);
            undeclared.Apply(0, sheet, nullptr);
        }
        const dynamic_array<PassState::StateObjects>& list = undeclared.GetStateObjectsList();
        ASSERT_EQ(4u, list.size());
        EXPECT_EQ(kCullOff, list[1].rasterDesc.cullMode);
        EXPECT_EQ(kCullFront, list[2].rasterDesc.cullMode);
        EXPECT_EQ(kCullBack, list[3].rasterDesc.cullMode);
        // The shader member now points at the second shader, whose only state property is _U.
        EXPECT_EQ(1, (int)shader->GetStatePropertyNames().size());
    }

    TEST_F(PassStateTest, MaterialColoursGoOnlyWithLightingOrAVertexProgram)
    {
        // Without lighting the material block is not sent; a single colour is set instead.
        MakePass("Lighting Off Material { Diffuse (1, 0, 0, 1) }").GetState().Apply(0, nullptr, nullptr);
        EXPECT_EQ(0, device.materialSets);
        EXPECT_FALSE(device.lighting);
        EXPECT_EQ(1, device.colorSets);

        MakePass("Lighting On Material { Diffuse [_D] Shininess 0.25 }", "_D (\"d\", Color) = (0, 1, 0, 1)")
            .GetState()
            .Apply(0, shader->GetDefaultProperties(), nullptr);
        // The device's counters run on across both passes, so 1 here means the unlit pass added
        // none. The green diffuse comes from the default of _D.
        EXPECT_EQ(1, device.materialSets);
        EXPECT_TRUE(device.lighting);
        EXPECT_FLOAT_EQ(1.0f, device.materialDiffuse[1]);
        EXPECT_FLOAT_EQ(0.25f, device.shininess);
    }

    TEST_F(PassStateTest, FogFollowsTheSceneUnlessThePassSetsIt)
    {
        SetGlobalFogMode(kFogLinear);
        // The pass has no Fog block, so it takes the linear mode of the scene.
        MakePass("").GetState().Apply(0, nullptr, nullptr);
        EXPECT_EQ(1, device.fogEnables);
        EXPECT_EQ(kFogLinear, device.GetFogParams().mode);

        // Scene fog is still linear here, so the pass's own Off has to win over it.
        MakePass("Fog { Mode Off }").GetState().Apply(0, nullptr, nullptr);
        EXPECT_EQ(1, device.fogDisables);
        EXPECT_EQ(kFogDisabled, device.GetFogParams().mode);

        // With scene fog off, Exp2 can only come from the pass, and its density from the
        // property's default.
        SetGlobalFogMode(0);
        MakePass("Fog { Mode Exp2 Density [_Fd] }", "_Fd (\"f\", Float) = 0.75").GetState().Apply(0, shader->GetDefaultProperties(), nullptr);
        EXPECT_EQ(kFogExp2, device.GetFogParams().mode);
        EXPECT_FLOAT_EQ(0.75f, device.GetFogParams().density);
    }

    TEST_F(PassStateTest, AlphaTestReferenceResolvesAgainstTheSheet)
    {
        MakePass("AlphaTest Greater [_Cut]", "_Cut (\"c\", Range(0, 1)) = 0.4").GetState().Apply(0, shader->GetDefaultProperties(), nullptr);
        // The two halves of the alpha test travel separately: the reference value goes to the
        // device on Apply, while the compare function (5 for Greater) is part of the blend
        // description.
        EXPECT_FLOAT_EQ(0.4f, device.alphaRef);
        EXPECT_EQ(5, shader->GetSubShader(0).GetPass(0)->GetState().GetStateObjectsList()[0].blendDesc.alphaTest);
    }

    TEST_F(PassStateTest, BlendSupportFollowsTheCapabilities)
    {
        // A full copy, because the loop below edits the global capabilities in place.
        GraphicsCapabilities saved = GetGraphicsCaps();
        const struct
        {
            const char* state;
            // The one capability the row's state cannot do without, as a member pointer so the
            // loop can switch it by row.
            bool GraphicsCapabilities::*cap;
        } cases[] = {
            { "Blend SrcColor Zero", &GraphicsCapabilities::hasBlendSquare },
            { "Blend One DstColor", &GraphicsCapabilities::hasBlendSquare },
            { "Blend One Zero, Zero One", &GraphicsCapabilities::hasSeparateAlphaBlend },
            { "BlendOp Sub", &GraphicsCapabilities::hasBlendSub },
            { "BlendOp Max", &GraphicsCapabilities::hasBlendMinMax },
        };
        for (const auto& c : cases)
        {
            // Everything is turned on first, undoing the previous row, so a refusal can only come
            // from the capability switched off below.
            for (const auto& other : cases)
                GetGraphicsCaps().*other.cap = true;
            Pass& pass = MakePass(c.state);
            EXPECT_TRUE(pass.GetState().IsBlendSupported()) << c.state;
            // The same pass is asked again without being rebuilt, so the answer must follow the
            // capabilities at the time of the call.
            GetGraphicsCaps().*c.cap = false;
            EXPECT_FALSE(pass.GetState().IsBlendSupported()) << c.state;
        }
        // Reached even when a check fails, since EXPECT does not leave the function.
        GetGraphicsCaps() = saved;
    }
}
