/*
 * Turns shader text into a runtime shader by parsing it and then converting the tree level by
 * level: shader, sub-shaders, passes, programs and sub-programs. Each level creates its object,
 * fills it from the parsed record and hands it to the level above. Property names used by
 * sub-programs travel upwards through a shared UsedProperties into the pass, and problems go into
 * one ShaderErrors passed down the chain. A sub-shader that cannot be built is left out without
 * stopping the rest. Fallback and dependencies are handled after the shader's own sub-shaders, and
 * the count that decides success is taken after that.
 */
#include "Runtime/Shaders/Parser/ShaderCreation.h"

#include <map>
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Utility/LogAssert.h"
#include "Runtime/Core/Utility/StringFormat.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Shaders/Parser/ParseShaderText.h"
#include "Runtime/Shaders/Parser/ParserShader.h"
#include "Runtime/Shaders/Properties/PropertySheet.h"
#include "Runtime/Shaders/Properties/ShaderErrors.h"
#include "Runtime/Shaders/Properties/SubProgram.h"
#include "Runtime/Shaders/Properties/TexEnv.h"
#include "Runtime/Shaders/RuntimeShader.h"
#include "Runtime/Shaders/ShaderLookup.h"

namespace ShaderLab
{
    namespace ShaderCreationDetail
    {
        // Adds to the target map: a tag already there takes the new value, and tags missing from
        // the source stay as they are.
        void CopyTags(const ParserTagMap& from, ShaderTagMap& to)
        {
            for (const ParserTagMap::value_type& tag : from)
                to[tag.first] = tag.second;
        }

        void CopyChannelBindings(const ParserChannelBindings& from, VertexChannelBindings& to)
        {
            for (int t = 0; t < ParserChannelBindings::kTargetCount; ++t)
            {
                // The array is indexed by target and holds the source, with -1 for an unbound
                // target, so m_Source[1] == 0 becomes Bind(0, 1).
                if (from.m_Source[t] != -1)
                    to.Bind(from.m_Source[t], t);
            }
        }

        // The program code reports names with their total size, not per name.
        void AddUsed(UsedProperties& used, const PropertyNamesSet& names)
        {
            // AddPropertyReference needs a list as its first argument; this one is thrown away on
            // return, and the result is what lands in used.
            dynamic_array<FastPropertyName> unused(kMemTempAlloc);
            for (int index : names.names)
            {
                FastPropertyName name;
                // The set holds name indices already, so the index is set directly instead of
                // looking a name up.
                name.index = index;
                AddPropertyReference(unused, used, name, 0.0f);
            }
            used.byteTotal += (uint32_t)names.valueSize;
        }

        // Names the UsePass text's shader and pass; false when the last '/' is missing or first.
        bool SplitUsePass(const core::string& text, core::string& shader, core::string& pass)
        {
            // The last slash is the divider because shader names can contain slashes themselves:
            // "A/B/SHADOW" gives "A/B" and "SHADOW". "A/" is accepted with an empty pass name,
            // while "/SHADOW" is refused.
            const size_t slash = text.rfind('/');
            if (slash == core::string::npos || slash == 0)
                return false;
            shader = text.substr(0, slash);
            pass = text.substr(slash + 1);
            return true;
        }

        // Builds the sheet of default values from the property list; the caller takes over the new
        // sheet.
        PropertySheet* CreateDefaultProperties(const ParserShader& parsed)
        {
            PropertySheet* sheet = DUROZ_NEW(PropertySheet, kMemShader)();
            for (const ParserProperty& p : parsed.m_Properties)
            {
                FastPropertyName name(p.m_Name.c_str());
                const float* d = p.m_DefaultValue;
                switch (p.m_Kind)
                {
                    case kParserPropColor:
                        // The value is stored just like a vector's, so this mark is what tells a
                        // colour from a plain vector in the sheet.
                        sheet->MarkColorProperty(name);
                        sheet->SetVector(name, Vector4f(d[0], d[1], d[2], d[3]));
                        break;
                    case kParserPropVector: sheet->SetVector(name, Vector4f(d[0], d[1], d[2], d[3])); break;
                    case kParserPropFloat:
                    // The limits of a range, in d[1] and d[2], are not carried into the sheet: a
                    // default of 1 between 0 and 2 is stored as 1.
                    case kParserPropRange: sheet->SetFloat(name, d[0]); break;
                    case kParserPropTexture:
                    {
                        const ParserTextureOptions& o = p.m_TexOptions;
                        TexEnv* env = DUROZ_NEW(TexEnv, kMemShader)(o.m_MatrixName.c_str(), o.m_DefaultName.c_str(), o.m_Dimension, o.m_TexGen);
                        sheet->AddTexEnvEntry(name, env, nullptr);
                        break;
                    }
                    // A kind outside the enum adds no entry.
                    default: break;
                }
            }
            return sheet;
        }
    }

    // Creates the program object first, then settles its vertex channels, then fills the parameter
    // list at index 0. Names reported by the constructor and names declared by the parsed
    // parameters are collected in two sets, and both are added to used.
    SubProgram* CreateSubProgramFromParsed(const ParserSubProgram& parsed, ShaderErrors&, UsedProperties& used)
    {
        PropertyNamesSet names;
        SubProgram* sub = DUROZ_NEW(SubProgram, kMemGfxDevice)(parsed.m_ProgramText, &names);
        ShaderCreationDetail::AddUsed(used, names);
        VertexChannelBindings& channels = sub->GetChannels();
        // Channels the new object already has take precedence, and the parsed bindings fill in
        // when it has none. The test is repeated below because the parsed bindings can be empty
        // too; the vertex position is then bound so that at least one channel exists.
        if (channels.GetTargetMap() == 0)
            ShaderCreationDetail::CopyChannelBindings(parsed.m_ChannelBindings, channels);
        if (channels.GetTargetMap() == 0)
            channels.Bind(kShaderChannelVertex, kVertexCompVertex);

        GpuProgramParameterList& list = sub->GetParams(0);
        PropertyNamesSet declared;
        // The -1 stands where the buffer loop below passes a constant buffer's index: these
        // parameters belong to no buffer.
        for (const ParserValueParam& v : parsed.m_ValueParams)
            list.AddVectorParam(v.m_Index, v.m_Type, v.m_ColumnCount, v.m_Name.c_str(), -1, &declared);
        for (const ParserMatrixParam& m : parsed.m_MatrixParams)
            list.AddMatrixParam(m.m_Index, m.m_Name.c_str(), m.m_RowCount, 4, -1, &declared);
        for (const ParserConstantBuffer& cb : parsed.m_ConstantBuffers)
        {
            // Bindings are matched to buffers by name and the first match wins; -1 remains when
            // the buffer has no binding.
            int bindIndex = -1;
            for (const ParserConstantBufferBinding& b : parsed.m_ConstantBufferBindings)
            {
                if (b.m_Name == cb.m_Name)
                {
                    bindIndex = b.m_Index;
                    break;
                }
            }
            // Rounds the size up to a multiple of 16: 20 becomes 35 & ~15 = 32, and 32 stays 32.
            // The parameter list and the device must be given this same rounded size.
            const int size = (cb.m_Size + 15) & ~15;
            const int index = list.AddConstantBuffer(cb.m_Name.c_str(), size, bindIndex);
            GetGfxDevice().SetConstantBufferInfo(FastPropertyName(cb.m_Name.c_str()).index, size);
            // The index returned by AddConstantBuffer ties these parameters to their buffer, so
            // the buffer has to be added first.
            for (const ParserValueParam& v : cb.m_ValueParams)
                list.AddVectorParam(v.m_Index, v.m_Type, v.m_ColumnCount, v.m_Name.c_str(), index, &declared);
            for (const ParserMatrixParam& m : cb.m_MatrixParams)
                list.AddMatrixParam(m.m_Index, m.m_Name.c_str(), m.m_RowCount, 4, index, &declared);
        }
        // Runs once every vector and matrix parameter, inside and outside buffers, is in the list;
        // add new ones of those kinds above this call. Texture and buffer parameters follow it.
        list.Finalize();
        for (const ParserTextureParam& t : parsed.m_TextureParams)
            list.AddTextureParam(t.m_Index, t.m_SamplerIndex, t.m_Name.c_str(), t.m_Dimension, &declared);
        for (const ParserNamedIndexParam& b : parsed.m_NamedIndexParams)
            list.AddBufferParam(b.m_Index, b.m_Name.c_str(), &declared);
        ShaderCreationDetail::AddUsed(used, declared);
        return sub;
    }

    // Sorts the variants into groups with equal keywords, then picks per group which ones the
    // program keeps. The caller gets a reference it has to release.
    Program* CreateProgramFromParsed(const ParserProgram& parsed, int type, int sourceIndex, ShaderErrors& errors, UsedProperties& used)
    {
        static const int s_ShadowsNative = CreateShaderKeyword("SHADOWS_NATIVE");
        GfxDevice& device = GetGfxDevice();
        // One entry per distinct keyword set, with the created sub-programs split by whether their
        // GPU program is supported.
        struct Group
        {
            ShaderKeywordSet keywords;
            dynamic_array<SubProgram*> supported{ kMemTempAlloc };
            dynamic_array<SubProgram*> unsupported{ kMemTempAlloc };
        };
        dynamic_array<Group> groups(kMemTempAlloc);
        for (const ParserSubProgram* p : parsed.m_SubPrograms)
        {
            int number = -1;
            for (size_t g = 0; g < groups.size() && number == -1; ++g)
            {
                if (groups[g].keywords == p->m_Keywords)
                    number = (int)g;
            }
            if (number == -1)
            {
                number = (int)groups.size();
                // The group is made before the checks below, so it can end up with no
                // sub-programs; it then adds nothing to the program.
                groups.emplace_back().keywords = p->m_Keywords;
            }
            // Variants that need native shadow maps are skipped on devices without them, and texts
            // the device cannot take are skipped next, both before any object is created.
            if (p->m_Keywords.IsEnabled(s_ShadowsNative) && !GetGraphicsCaps().hasNativeShadowMap)
                continue;
            if (!device.IsGpuProgramTextSupported(p->m_ProgramText.c_str()))
                continue;
            SubProgram* sub = CreateSubProgramFromParsed(*p, errors, used);
            const GpuProgram* gpu = sub->GetGpuProgram();
            (gpu != nullptr && gpu->IsSupported() ? groups[number].supported : groups[number].unsupported).push_back(sub);
        }
        // The count passed here is that of all parsed variants, including those skipped above.
        Program* program = DUROZ_NEW(Program, kMemShader)((int)parsed.m_SubPrograms.size(), type);
        program->SetSourceIndex(sourceIndex);
        for (Group& group : groups)
        {
            // If a group has any supported variant, those are kept and its unsupported ones
            // destroyed; if it has none, the unsupported ones are kept so that the keyword set is
            // still represented. With two supported and one unsupported, two are added and one is
            // destroyed. Names that a destroyed one added to used remain there.
            dynamic_array<SubProgram*>& taken = group.supported.empty() ? group.unsupported : group.supported;
            dynamic_array<SubProgram*>& dropped = group.supported.empty() ? group.supported : group.unsupported;
            for (SubProgram* sub : taken)
                program->AddSubProgram(sub, group.keywords);
            for (SubProgram* sub : dropped)
                DestroySubProgramObject(sub);
        }
        return program;
    }

    // Builds an ordinary pass from its parsed copy of the state. The names list belongs to the
    // sub-shader and is shared by its passes, while names used by programs gather in the pass
    // itself.
    Pass* Pass::CreateFromParsed(const ParserPass& parsed, dynamic_array<FastPropertyName>& names, ShaderErrors& errors)
    {
        Pass* pass = DUROZ_NEW(Pass, kMemShader)(kPassNormal);
        pass->m_State.InitFromParsedState(parsed.m_State, names, pass->m_ProgramPropertyNames);
        ShaderCreationDetail::CopyChannelBindings(parsed.m_State.channelBindings, pass->m_DefaultChannels);
        ShaderCreationDetail::CopyTags(parsed.m_State.tags, pass->m_Tags);
        pass->m_Name = parsed.m_Name;
        for (int type = 0; type < kParserProgramTypeCount; ++type)
        {
            // Null marks a program type the pass does not have; slot 0 is passed over the same way
            // when it is empty.
            if (parsed.m_Programs[type] == nullptr)
                continue;
            Program* program = CreateProgramFromParsed(*parsed.m_Programs[type], type, parsed.m_State.gpuProgramID, errors, pass->m_ProgramPropertyNames);
            // Each program type can add channels, so the masks are combined rather than replaced.
            pass->m_ExtraChannelMask |= pass->m_State.SetProgram(type, program);
            // Drops the reference held since creation; this has to come after SetProgram has
            // handed the program to the state.
            program->Release();
        }
        pass->InitTextureStages(parsed, names);
        return pass;
    }

    Pass* Pass::CreateGrabPass(const ParserGrabPass& parsed)
    {
        Pass* pass = DUROZ_NEW(Pass, kMemShader)(kPassGrab);
        pass->m_Name = parsed.m_Name;
        ShaderCreationDetail::CopyTags(parsed.m_Tags, pass->m_Tags);
        // Without a name in the text, m_GrabTextureName keeps the value the constructor gave it.
        if (!parsed.m_TextureName.empty())
            pass->m_GrabTextureName = FastPropertyName(parsed.m_TextureName.c_str());
        return pass;
    }

    // Converts the passes in their written order, replacing each UsePass with the passes it names.
    // One UsePass that cannot be resolved discards the whole sub-shader and returns null.
    SubShader* SubShader::CreateFromParsed(const ParserSubShader& parsed, const ShaderDependencies* dependencies, bool baked, ShaderErrors& errors)
    {
        SubShader* sub = DUROZ_NEW(SubShader, kMemShader)();
        // A first estimate, since one UsePass can bring in several passes of the same name.
        sub->m_Passes.reserve((uint32_t)parsed.m_Passes.size());
        const ShaderLookup& lookup = GetShaderLookup();
        for (const ParserBasePass* base : parsed.m_Passes)
        {
            // m_Type decides which record the static_cast assumes, so it must agree with the
            // object's real type.
            if (base->m_Type == kParserPassGrab)
                sub->AddPass(Pass::CreateGrabPass(static_cast<const ParserGrabPass&>(*base)));
            else if (base->m_Type == kParserPassNormal)
                sub->AddPass(Pass::CreateFromParsed(static_cast<const ParserPass&>(*base), sub->m_PropertyNames, errors));
            else
            {
                core::string shaderName, passName;
                if (!ShaderCreationDetail::SplitUsePass(base->m_Name, shaderName, passName))
                {
                    errors.AddShaderError("UsePass: unable to separate shader/passname part in '" + base->m_Name + "'", -1, false);
                    DUROZ_DELETE(sub, kMemShader);
                    return nullptr;
                }
                // The lookup hooks may be unset; that is treated like a shader that was not found.
                Shader* shader = lookup.findShaderForParse != nullptr ? lookup.findShaderForParse(shaderName.c_str(), dependencies, baked) : nullptr;
                const RuntimeShader* borrowed = shader != nullptr && lookup.getRuntimeShader != nullptr ? lookup.getRuntimeShader(shader) : nullptr;
                const int before = sub->GetPassCount();
                if (borrowed != nullptr && borrowed->GetSubShaderCount() > 0)
                {
                    dynamic_array<Pass*> found(kMemTempAlloc);
                    // The search covers the first sub-shader of the borrowed shader and no other.
                    // The matches are added by pointer, not built again.
                    borrowed->GetSubShader(0).FindPassesByName(passName, found);
                    for (Pass* pass : found)
                        sub->AddPass(pass);
                }
                // An unchanged count covers every way of finding nothing: no such shader, no
                // sub-shader in it, or no pass of that name. Unlike a malformed name, this adds no
                // error here.
                if (sub->GetPassCount() == before)
                {
                    DUROZ_DELETE(sub, kMemShader);
                    return nullptr;
                }
            }
        }
        ShaderCreationDetail::CopyTags(parsed.m_Tags, sub->m_Tags);
        sub->m_LOD = parsed.m_LOD;
        return sub;
    }

    RuntimeShader* RuntimeShader::CreateFromParsed(const ParserShader& parsed, const ShaderDependencies* dependencies, bool baked, ShaderErrors& errors)
    {
        RuntimeShader* shader = DUROZ_NEW(RuntimeShader, kMemShader)();
        // A shader naming itself as fallback gets an error entry and no fallback name from the
        // tree. The empty test comes first so that an unnamed shader without a fallback is not
        // mistaken for one.
        if (parsed.m_Fallback.empty() || parsed.m_Fallback != parsed.m_Name)
            shader->m_FallbackName = parsed.m_Fallback;
        else
            errors.AddShaderError(Format("can't fallback to the same shader name '%s'", parsed.m_Name.c_str()), 0, true);
        shader->m_CustomEditorName = parsed.m_CustomEditor;
        for (const std::pair<core::string, core::string>& dependency : parsed.m_Dependencies)
            shader->m_Dependencies.push_back(dependency);
        shader->SetDefaultProperties(ShaderCreationDetail::CreateDefaultProperties(parsed));
        for (const ParserSubShader* parsedSub : parsed.m_SubShaders)
        {
            SubShader* sub = SubShader::CreateFromParsed(*parsedSub, dependencies, baked, errors);
            // A sub-shader that could not be built is skipped and the following ones are still
            // tried.
            if (sub != nullptr)
                shader->m_SubShaders.push_back(sub);
        }
        shader->LinkFallback(dependencies, baked);
        shader->CheckDependenciesAndValidate(dependencies, baked);
        return shader;
    }

    // Runs the whole conversion and decides who destroys the parse tree: this function, unless the
    // caller asked for it through outParsed.
    RuntimeShader* CreateShaderFromSource(const char* text, size_t length, const ShaderDependencies* dependencies, bool baked,
                                          ParserShader** outParsed, ShaderErrors& errors, int rendererType, Shader*)
    {
        // Entries left from an earlier use would make the HasErrors test below fail for a good
        // text.
        errors.Clear();
        if (outParsed != nullptr)
            *outParsed = nullptr;
        ParserShader* parsed = ParseShaderText(text, length, rendererType, errors);
        if (parsed == nullptr)
            return nullptr;
        // Handed over before the error test, so the caller gets the tree even when its errors
        // prevent a runtime shader from being built.
        if (outParsed != nullptr)
            *outParsed = parsed;
        RuntimeShader* shader = nullptr;
        if (!errors.HasErrors())
        {
            shader = RuntimeShader::CreateFromParsed(*parsed, dependencies, baked, errors);
            // Checked after fallback and dependencies have been processed. An empty result is
            // destroyed and null returned; the message is left out when the text switched its
            // fallback off.
            if (shader != nullptr && shader->GetSubShaderCount() == 0)
            {
                if (!parsed->m_FallbackOff)
                    errors.AddShaderError("No subshaders can run on this graphics card", -1, true);
                DUROZ_DELETE(shader, kMemShader);
                shader = nullptr;
            }
        }
        if (outParsed == nullptr)
            DUROZ_DELETE(parsed, kMemShader);
        return shader;
    }
}
