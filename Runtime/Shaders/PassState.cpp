/*
 * Holds a pass's render state, whose numbers are literals or names of properties, and turns it
 * into device state objects and bound programs. Setup copies the parsed state, creates a first set
 * of state objects under key 0, installs programs and records which properties the state reads.
 * Apply then sets fog, binds programs and picks the cached state set whose key matches. Sets are
 * only ever added to the cache here, so it grows with each new key. The stencil and alpha test
 * references stay outside the cached objects and are supplied on each Apply.
 */
#include "Runtime/Shaders/PassState.h"

#include <cmath>
#include <cstring>
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Shaders/Parser/ParserShader.h"
#include "Runtime/Shaders/Pass.h"
#include "Runtime/Shaders/Properties/PropertySheet.h"
#include "Runtime/Shaders/Properties/ShaderLabGlobalState.h"
#include "Runtime/Shaders/Properties/SubProgram.h"
#include "Runtime/Shaders/RuntimeShader.h"
#include "Runtime/Shaders/ShaderLookup.h"
#include "Runtime/Shaders/ShaderRenderGlobals.h"
#include "Runtime/Textures/FixedFunctionState.h"

namespace ShaderLab
{
    namespace PassStateDetail
    {
        enum
        {
            kBlendSrcColor = 3,
            kBlendOneMinusSrcColor = 6,
            kBlendDstColor = 2,
            kBlendOneMinusDstColor = 4,
            kOpSubtract = 1,
            kOpReverseSubtract = 2,
            kOpMin = 3,
            kOpMax = 4,
            kOpFirstLogical = 5
        };

        // A value bound to a property loses its literal: it is stored as 0 and its number comes
        // from a property sheet when resolved. Only unnamed values keep the parsed number.
        FloatVal CopyFloat(const FloatVal& parsed)
        {
            FloatVal v;
            v.name = parsed.name;
            v.val = parsed.name.IsValid() ? 0.0f : parsed.val;
            return v;
        }

        // A color has either one name for the whole or separate components that may each be named.
        // With a name for the whole, the components stay zero and the parsed ones are not copied.
        ColorVal CopyColor(const ColorVal& parsed)
        {
            ColorVal c(0.0f, 0.0f, 0.0f, 0.0f);
            if (parsed.name.IsValid())
            {
                c.name = parsed.name;
                return c;
            }
            for (int i = 0; i < 4; ++i)
                c[i] = CopyFloat(parsed[i]);
            return c;
        }

        StencilOpVal CopyStencil(const ParserStencilOp& parsed)
        {
            StencilOpVal s;
            s.comp = CopyFloat(parsed.comp);
            s.pass = CopyFloat(parsed.pass);
            s.fail = CopyFloat(parsed.fail);
            s.zFail = CopyFloat(parsed.zFail);
            return s;
        }

        void RegisterFloat(dynamic_array<FastPropertyName>& list, UsedProperties& used, const FloatVal& v)
        {
            AddPropertyReference(list, used, v.name, 4.0f);
        }

        void RegisterColor(dynamic_array<FastPropertyName>& list, UsedProperties& used, const ColorVal& c)
        {
            if (c.name.IsValid())
            {
                AddPropertyReference(list, used, c.name, 16.0f);
                return;
            }
            for (int i = 0; i < 4; ++i)
                AddPropertyReference(list, used, c[i].name, 4.0f);
        }

        int Resolve(const FloatVal& v, const PropertySheet* sheet, int minimum, int maximum)
        {
            return ClampToInt(ResolveFloatVal(v, sheet), minimum, maximum);
        }

        // Both bounds count as ordinary, while -1 and 0x40000000 are refused. AddPropertyReference
        // and CollectStatePropertyReferences skip refused names without an error.
        bool IsOrdinaryName(int name) { return name >= 0 && name <= 0x3FFFFFFF; }

        void AppendOnce(dynamic_array<int>& list, int name)
        {
            for (int n : list)
            {
                if (n == name)
                    return;
            }
            list.push_back(name);
        }

        void ResolveFace(const StencilOpVal& block, const PropertySheet* sheet, int32_t& func, int32_t& pass, int32_t& fail, int32_t& zFail)
        {
            func = Resolve(block.comp, sheet, 0, 8);
            pass = Resolve(block.pass, sheet, 0, 7);
            fail = Resolve(block.fail, sheet, 0, 7);
            zFail = Resolve(block.zFail, sheet, 0, 7);
        }

        // The hash of the current values of state properties the shader does not declare.
        uint32_t PropertyValuesKey(const dynamic_array<int>& ids, const PropertySheet* sheet)
        {
            dynamic_array<FastPropertyName> names(kMemTempAlloc);
            names.reserve(ids.size());
            for (int id : ids)
            {
                FastPropertyName n;
                n.index = id;
                names.push_back(n);
            }
            return ComputePropertyValuesKey(names, sheet);
        }
    }

    int ClampToInt(float value, int minimum, int maximum)
    {
        // The comparison is negated so that NaN, for which it is false, also returns the minimum.
        if (!(value >= (float)minimum))
            return minimum;
        // (float)INT32_MAX rounds up to 2147483648, so even with that maximum a value that gets
        // past this test fits an int and the cast below is defined. The cast drops the fraction:
        // 2.9 gives 2.
        if (value >= (float)maximum)
            return maximum;
        return (int)value;
    }

    bool StencilOpVal::IsDefault() const
    {
        // A block is default only if all four values are literals, with comparison 8 and
        // operations 0. A named value never counts as default, even if its property currently
        // resolves to the same number, because that number may change.
        return !comp.name.IsValid() && !pass.name.IsValid() && !fail.name.IsValid() && !zFail.name.IsValid() && comp.val == 8.0f &&
               pass.val == 0.0f && fail.val == 0.0f && zFail.val == 0.0f;
    }

    bool UsedProperties::Contains(int name) const
    {
        // The binary search relies on the names being sorted, which AddPropertyReference maintains
        // by inserting at the lower bound.
        const int* pos = std::lower_bound(names.begin(), names.end(), name);
        return pos != names.end() && *pos == name;
    }

    // Adds a name to two collections: the sorted set with its byte total, and the list in order of
    // first use. Each is checked for duplicates separately, since a name new to one pass's set may
    // already be on the list shared with other passes. The size counts once per name, so a float
    // used twice in a pass adds 4, not 8.
    void AddPropertyReference(dynamic_array<FastPropertyName>& list, UsedProperties& set, FastPropertyName name, float size)
    {
        if (!PassStateDetail::IsOrdinaryName(name.index))
            return;
        int* pos = std::lower_bound(set.names.begin(), set.names.end(), name.index);
        if (pos == set.names.end() || *pos != name.index)
        {
            set.names.insert(pos, name.index);
            set.byteTotal = (uint32_t)((float)set.byteTotal + size);
        }
        for (const FastPropertyName& n : list)
        {
            if (n == name)
                return;
        }
        list.push_back(name);
    }

    // These defaults hold until InitFromParsedState overwrites them. A fog mode of -1 makes Apply
    // take the global fog mode, and 15 sets all four color mask bits.
    PassState::PassState()
        : lighting(false)
        , separateSpecular(false)
        , fogMode(-1)
        , colorMaterial(0)
        , srcBlend(1.0f)
        , dstBlend(0.0f)
        , srcBlendAlpha(1.0f)
        , dstBlendAlpha(0.0f)
        , colorMask(15.0f)
        , zWrite(1.0f)
        , zTest(4.0f)
        , cull(2.0f)
        , stencilReadMask(255.0f)
        , stencilWriteMask(255.0f)
        , m_StateObjects(kMemDynamicArray)
        , m_Programs{}
        , m_HasUnsupportedProgram(false)
        , m_StatePropertyIDs(kMemDynamicArray)
        , m_DependsOnUndeclaredProperties(false)
    {
    }

    PassState::~PassState() { ReleasePrograms(); }

    // The pointers are reset so that a second call, such as the destructor's after
    // Pass::ReleaseGpuResources, does not drop the same references again.
    void PassState::ReleasePrograms()
    {
        for (Program*& program : m_Programs)
        {
            if (program != nullptr)
                program->Release();
            program = nullptr;
        }
    }

    // Copies the parsed state and registers properties along the way. Material and fog values and
    // the two references are registered here; values baked into state objects, such as blend or
    // cull, are not, and CollectStatePropertyReferences gathers them instead.
    void PassState::InitFromParsedState(const ParserState& s, dynamic_array<FastPropertyName>& names, UsedProperties& used)
    {
        using namespace PassStateDetail;
        shininess = CopyFloat(s.shininess);
        RegisterFloat(names, used, shininess);
        lighting = s.lighting;
        constantColor = CopyColor(s.constantColor);
        diffuse = CopyColor(s.diffuse);
        ambient = CopyColor(s.ambient);
        specular = CopyColor(s.specular);
        emission = CopyColor(s.emission);
        for (const ColorVal* c : { &constantColor, &diffuse, &ambient, &specular, &emission })
            RegisterColor(names, used, *c);
        separateSpecular = s.separateSpecular;
        fogStart = CopyFloat(s.fogStart);
        fogEnd = CopyFloat(s.fogEnd);
        fogDensity = CopyFloat(s.fogDensity);
        for (const FloatVal* f : { &fogStart, &fogEnd, &fogDensity })
            RegisterFloat(names, used, *f);
        fogColor = CopyColor(s.fogColor);
        RegisterColor(names, used, fogColor);
        fogMode = s.fogMode;
        colorMaterial = s.colorMaterial;
        alphaTestRef = CopyFloat(s.alphaTestRef);
        RegisterFloat(names, used, alphaTestRef);

        cull = CopyFloat(s.cull);
        offsetUnits = CopyFloat(s.offsetUnits);
        offsetFactor = CopyFloat(s.offsetFactor);
        alphaTest = CopyFloat(s.alphaTest);
        srcBlend = CopyFloat(s.srcBlend);
        dstBlend = CopyFloat(s.dstBlend);
        srcBlendAlpha = CopyFloat(s.srcBlendAlpha);
        dstBlendAlpha = CopyFloat(s.dstBlendAlpha);
        blendOp = CopyFloat(s.blendOp);
        blendOpAlpha = CopyFloat(s.blendOpAlpha);
        colorMask = CopyFloat(s.colorMask);
        alphaToMask = CopyFloat(s.alphaToMask);
        zTest = CopyFloat(s.zTest);
        zWrite = CopyFloat(s.zWrite);
        stencilRef = CopyFloat(s.stencilRef);
        RegisterFloat(names, used, stencilRef);
        stencilReadMask = CopyFloat(s.stencilReadMask);
        stencilWriteMask = CopyFloat(s.stencilWriteMask);
        stencilOp = CopyStencil(s.stencilOp);
        stencilOpFront = CopyStencil(s.stencilOpFront);
        stencilOpBack = CopyStencil(s.stencilOpBack);

        // This creates the entry for key 0, resolved against the global sheet. IsBlendSupported
        // inspects the first entry and Apply falls back to it, so the call has to come last, when
        // the values above are in place.
        GetOrCreateStateObjects(0, GetGlobalPropertySheet());
    }

    // Returns what the program reports about its shadow keyword use, or 0 if it was not installed.
    // An unsupported program is not stored but marks the whole state, which makes IsBlendSupported
    // fail.
    uint32_t PassState::SetProgram(int type, Program* program)
    {
        if (program == nullptr || type < 0 || type >= kPassProgramSlots)
            return 0;
        if (!program->IsSupported())
        {
            m_HasUnsupportedProgram = true;
            return 0;
        }
        if (m_Programs[type] != nullptr)
            m_Programs[type]->Release();
        m_Programs[type] = program;
        program->AddRef();
        return program->UpdateShadowKeywordUse();
    }

    // Returns the state set stored under the key, or resolves the values against the sheet and
    // creates it. The key must stand for the values, as on a hit the sheet is not read at all. The
    // returned reference lasts only until the next new entry, which may move the array.
    const PassState::StateObjects& PassState::GetOrCreateStateObjects(uint32_t key, const PropertySheet* sheet)
    {
        using namespace PassStateDetail;
        for (const StateObjects& entry : m_StateObjects)
        {
            if (entry.key == key)
                return entry;
        }
        if (m_StateObjects.size() == m_StateObjects.capacity())
            m_StateObjects.reserve(m_StateObjects.empty() ? 1 : m_StateObjects.size() * 2);

        GfxBlendState blend;
        blend.srcBlend = Resolve(srcBlend, sheet, 0, 10);
        blend.dstBlend = Resolve(dstBlend, sheet, 0, 10);
        blend.srcBlendAlpha = Resolve(srcBlendAlpha, sheet, 0, 10);
        blend.dstBlendAlpha = Resolve(dstBlendAlpha, sheet, 0, 10);
        blend.blendOp = Resolve(blendOp, sheet, 0, 20);
        blend.blendOpAlpha = Resolve(blendOpAlpha, sheet, 0, 20);
        blend.renderTargetWriteMask = Resolve(colorMask, sheet, 0, 15);
        blend.alphaTest = Resolve(alphaTest, sheet, 0, 8);
        blend.alphaToMask = ResolveFloatVal(alphaToMask, sheet) != 0.0f ? 1 : 0;

        GfxDepthState depth(ResolveFloatVal(zWrite, sheet) != 0.0f, Resolve(zTest, sheet, 0, 8));

        GfxRasterState raster;
        raster.cullMode = Resolve(cull, sheet, 0, 2);
        raster.depthBias = Resolve(offsetUnits, sheet, INT32_MIN, INT32_MAX);
        raster.slopeScaledDepthBias = ResolveFloatVal(offsetFactor, sheet);

        GfxStencilState stencil;
        // Masks are cut to their low byte instead of clamped to it: -1 becomes 0xFF and 256
        // becomes 0.
        stencil.readMask = (uint8_t)(Resolve(stencilReadMask, sheet, INT32_MIN, INT32_MAX) & 0xFF);
        stencil.writeMask = (uint8_t)(Resolve(stencilWriteMask, sheet, INT32_MIN, INT32_MAX) & 0xFF);
        const StencilOpVal* front = &stencilOpFront;
        const StencilOpVal* back = &stencilOpBack;
        // The general stencil block, when set, replaces the block of the side that is still drawn:
        // with front faces culled it serves the back, with back faces culled the front, and
        // without culling both.
        if (!stencilOp.IsDefault())
        {
            if (raster.cullMode == kCullFront)
                back = &stencilOp;
            else if (raster.cullMode == kCullBack)
                front = &stencilOp;
            else
                front = back = &stencilOp;
        }
        // A side left at its defaults is not resolved; one side that differs is enough to enable
        // the stencil test.
        if (!front->IsDefault())
        {
            ResolveFace(*front, sheet, stencil.stencilFuncFront, stencil.stencilPassOpFront, stencil.stencilFailOpFront, stencil.stencilZFailOpFront);
            stencil.stencilEnable = 1;
        }
        if (!back->IsDefault())
        {
            ResolveFace(*back, sheet, stencil.stencilFuncBack, stencil.stencilPassOpBack, stencil.stencilFailOpBack, stencil.stencilZFailOpBack);
            stencil.stencilEnable = 1;
        }

        GfxDevice& device = GetGfxDevice();
        StateObjects entry;
        entry.key = key;
        entry.blendDesc = blend;
        entry.depthDesc = depth;
        entry.rasterDesc = raster;
        entry.stencilDesc = stencil;
        entry.blend = device.CreateBlendState(blend);
        entry.depth = device.CreateDepthState(depth);
        entry.raster = device.CreateRasterState(raster);
        entry.stencil = device.CreateStencilState(stencil);
        return m_StateObjects.push_back(entry);
    }

    // Lists the properties that the state objects depend on and adds them to the shader's names.
    // alphaTestRef and stencilRef are absent because they are not part of the cached objects. The
    // reset at the start keeps a repeated call from mixing in old results.
    void PassState::CollectStatePropertyReferences(const PropertySheet& defaults, dynamic_array<FastPropertyName>& shaderNames)
    {
        using namespace PassStateDetail;
        m_StatePropertyIDs.clear();
        m_DependsOnUndeclaredProperties = false;
        const FloatVal* values[] = { &alphaTest, &srcBlend, &dstBlend, &srcBlendAlpha, &dstBlendAlpha, &colorMask, &alphaToMask,
                                     &blendOp, &blendOpAlpha, &zWrite, &zTest, &cull, &offsetUnits, &offsetFactor,
                                     &stencilReadMask, &stencilWriteMask,
                                     &stencilOp.comp, &stencilOp.pass, &stencilOp.fail, &stencilOp.zFail,
                                     &stencilOpFront.comp, &stencilOpFront.pass, &stencilOpFront.fail, &stencilOpFront.zFail,
                                     &stencilOpBack.comp, &stencilOpBack.pass, &stencilOpBack.fail, &stencilOpBack.zFail };
        for (const FloatVal* v : values)
        {
            if (!IsOrdinaryName(v->name.index))
                continue;
            AppendOnce(m_StatePropertyIDs, v->name.index);
            // If the value does not come from the defaults sheet itself, the shader does not
            // declare the property, and the key passed to Apply is not relied on to cover it. The
            // flag makes Apply compute its own key.
            PropertySource source = kSourceDefault;
            defaults.FindValue(v->name, &source);
            if (source != kSourceSheet)
                m_DependsOnUndeclaredProperties = true;
        }
        for (int id : m_StatePropertyIDs)
        {
            FastPropertyName n;
            n.index = id;
            bool present = false;
            for (const FastPropertyName& existing : shaderNames)
                present = present || existing == n;
            if (!present)
                shaderNames.push_back(n);
        }
    }

    bool PassState::IsBlendSupported() const
    {
        using namespace PassStateDetail;
        if (m_HasUnsupportedProgram)
            return false;
        if (m_StateObjects.empty())
            return true;
        // Only the first entry is examined, so property-driven factors are judged by the values
        // they had when it was created.
        const GfxBlendState& b = m_StateObjects[0].blendDesc;
        const GraphicsCapabilities& caps = GetGraphicsCaps();
        // A source factor taken from the source color, or a destination factor from the
        // destination color, multiplies a color by itself, which needs its own device support:
        // srcBlend = 3 computes source times source.
        const bool sameSide = b.srcBlend == kBlendSrcColor || b.srcBlend == kBlendOneMinusSrcColor || b.dstBlend == kBlendDstColor ||
                              b.dstBlend == kBlendOneMinusDstColor;
        if (sameSide && !caps.hasBlendSquare)
            return false;
        const bool separate = b.srcBlendAlpha != b.srcBlend || b.dstBlendAlpha != b.dstBlend || b.blendOpAlpha != b.blendOp;
        if (separate && !caps.hasSeparateAlphaBlend)
            return false;
        for (int op : { b.blendOp, b.blendOpAlpha })
        {
            if ((op == kOpSubtract || op == kOpReverseSubtract) && !caps.hasBlendSub)
                return false;
            if ((op == kOpMin || op == kOpMax) && !caps.hasBlendMinMax)
                return false;
        }
        if (b.blendOp >= kOpFirstLogical && !caps.hasBlendLogicOps)
            return false;
        return true;
    }

    // Chooses one variant per slot for the global keywords. The result is false only if the error
    // shader had to step in and offered no sub-program.
    bool PassState::ChooseSubPrograms(Shader* shader, SubProgram* out[kPassProgramSlots]) const
    {
        for (int t = 0; t < kPassProgramSlots; ++t)
            out[t] = m_Programs[t] != nullptr ? m_Programs[t]->GetMatchingSubProgram(g_ShaderKeywords) : nullptr;
        if (out[kShaderVertex] != nullptr || out[kShaderFragment] == nullptr)
            return true;
        const GpuProgramGL* fragment = dynamic_cast<const GpuProgramGL*>(out[kShaderFragment]->GetGpuProgram());
        if (fragment == nullptr || fragment->GetProgramKind() != kGpuProgramKindGlslGLES)
            return true;
        // A GLSL program carries both stages; without its vertex half the error shader draws.
        for (int t = 0; t < kPassProgramSlots; ++t)
            out[t] = nullptr;
        // Both lookup functions may be null, so each is tested before its call. The error shader's
        // first sub-program is taken without matching keywords.
        const ShaderLookup& lookup = GetShaderLookup();
        RuntimeShader* error = lookup.getErrorRuntimeShader != nullptr ? lookup.getErrorRuntimeShader() : nullptr;
        const Pass* errorPass = error != nullptr ? error->GetActivePass(0) : nullptr;
        bool any = false;
        if (errorPass != nullptr)
        {
            for (int t = 0; t < kPassProgramSlots; ++t)
            {
                const Program* p = errorPass->GetState().GetProgram(t);
                out[t] = p != nullptr && p->GetSubProgramCount() > 0 ? p->GetSubProgram(0) : nullptr;
                any = any || out[t] != nullptr;
            }
        }
        if (lookup.noteDrawnWithErrorShader != nullptr)
            lookup.noteDrawnWithErrorShader(shader);
        return any;
    }

    // Hands the programs to the device. A device that is not threadable gets the sheet itself; a
    // threadable one gets parameter values already packed into temporary buffers, one for each
    // stage that has values.
    void PassState::BindPrograms(SubProgram* chosen[kPassProgramSlots], const PropertySheet* sheet)
    {
        GfxDevice& device = GetGfxDevice();
        if (!device.IsThreadable())
        {
            device.SetShadersMainThread(chosen, sheet);
            return;
        }
        GfxThreadableDevice& threadable = static_cast<GfxThreadableDevice&>(device);
        // A negative mode counts as 0 and others are reduced to 0..3; the result selects one of a
        // sub-program's parameter lists.
        const int fog = device.GetFogParams().mode < 0 ? 0 : device.GetFogParams().mode & 3;
        const PropertySheet* values = sheet != nullptr ? sheet : GetGlobalPropertySheet();
        GpuProgram* programs[kShaderTypeCount] = {};
        const GpuProgramParameters* params[kShaderTypeCount] = {};
        uint8_t* buffers[kShaderTypeCount] = {};
        for (int t = 0; t < kShaderTypeCount; ++t)
        {
            SubProgram* sub = chosen[t];
            if (sub == nullptr)
                continue;
            GpuProgramParameterList* list = &sub->GetParams(fog);
            if (list->GetState() != GpuProgramParameterList::kStateFinalized)
                threadable.CreateShaderParameters(sub, (FogMode)fog);
            // A fog variant that could not be built draws with the plain program's values.
            if (list->GetState() != GpuProgramParameterList::kStateFinalized)
                list = &sub->GetParams(0);
            programs[t] = sub->GetGpuProgram();
            params[t] = list;
            if (list->GetValuesSize() > 0 && values != nullptr)
            {
                buffers[t] = (uint8_t*)DUROZ_MALLOC_ALIGNED(kMemTempAlloc, list->GetValuesSize(), 16);
                list->PrepareValues(*values, buffers[t]);
            }
        }
        const uint8_t* constBuffers[kShaderTypeCount];
        for (int t = 0; t < kShaderTypeCount; ++t)
            constBuffers[t] = buffers[t];
        threadable.SetShadersThreadable(programs, params, constBuffers);
        // The buffers are freed as soon as the call above returns, so the device must not keep
        // pointers to them.
        for (uint8_t* buffer : buffers)
        {
            if (buffer != nullptr)
                DUROZ_FREE(kMemTempAlloc, buffer);
        }
    }

    const VertexChannelBindings* PassState::Apply(uint32_t key, const PropertySheet* sheet, Shader* shader, bool* canDraw)
    {
        GfxDevice& device = GetGfxDevice();
        // Fog comes first because BindPrograms reads the device's fog parameters to select the
        // parameter lists.
        const int mode = fogMode == -1 ? GetGlobalFogMode() : fogMode;
        if (mode != 0)
            SetFogState(mode, fogStart, fogEnd, fogDensity, fogColor, sheet);
        else
            device.DisableFog();

        SubProgram* chosen[kPassProgramSlots];
        const bool drawable = ChooseSubPrograms(shader, chosen);
        if (canDraw != nullptr)
            *canDraw = drawable;
        BindPrograms(chosen, sheet);

        device.SetFFLighting(lighting, separateSpecular, (ColorMaterialMode)colorMaterial);
        // A pass with neither lighting nor a vertex program skips the material colors.
        if (lighting || m_Programs[kShaderVertex] != nullptr)
            SetMaterialColors(ambient, diffuse, specular, emission, shininess, sheet);
        SetColorState(constantColor, sheet);

        // The key passed in is replaced here and the matching set is created on demand. Otherwise
        // a set for the key must already exist, or the first entry is used.
        if (m_DependsOnUndeclaredProperties)
        {
            key = PassStateDetail::PropertyValuesKey(m_StatePropertyIDs, sheet);
            GetOrCreateStateObjects(key, sheet);
        }
        // The pointer is taken after the call above, since adding an entry may have moved the
        // array.
        const StateObjects* entry = m_StateObjects.empty() ? &GetOrCreateStateObjects(0, sheet) : &m_StateObjects[0];
        for (const StateObjects& e : m_StateObjects)
        {
            if (e.key == key)
            {
                entry = &e;
                break;
            }
        }
        SetAlphaTestState(entry->blend, alphaTestRef, sheet);
        device.SetDepthState(entry->depth);
        device.SetRasterState(entry->raster);
        // The stencil reference is resolved on each call, so it can change without a new state
        // object.
        if (ShadersCanUseStencil())
            device.SetStencilState(entry->stencil, ClampToInt(ResolveFloatVal(stencilRef, sheet), INT32_MIN, INT32_MAX));
        // Null makes Pass::ApplyPass fall back to the pass's default channels.
        return chosen[kShaderVertex] != nullptr ? &chosen[kShaderVertex]->GetChannels() : nullptr;
    }

    bool PassState::UsesShadowKeywords() const
    {
        for (const Program* p : m_Programs)
        {
            if (p != nullptr && p->UsesShadowKeywords())
                return true;
        }
        return false;
    }
}
