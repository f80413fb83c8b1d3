/*
 * Builds and frees the in-memory tree that holds a parsed shader: a shader owns subshaders, a
 * subshader owns passes, a normal pass owns programs and a program owns subprograms. Constructors
 * fill in defaults, and the destructors free the tree from the top down. The free functions fill
 * in channel bindings and subprogram parameter tables as data arrives. Call order matters for
 * subprograms, because value and matrix parameters attach to the constant buffer added last.
 */
#include "Runtime/Shaders/Parser/ParserShader.h"

#include <cstring>
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Utility/StringFormat.h"
#include "Runtime/Core/Utility/Word.h"
#include "Runtime/Shaders/Properties/ShaderErrors.h"
#include "Runtime/Shaders/Properties/ShaderKeywordSet.h"

namespace ShaderLab
{
    // Splits the attribute list in two: recognised names become bits in m_Flags, and the rest are
    // kept in their original order in m_Attributes. A recognised name is therefore not found in
    // m_Attributes afterwards.
    ParserProperty::ParserProperty(const core::string& name, const core::string& description, int kind, const ParserStringList& attributes)
        : m_Name(name)
        , m_Description(description)
        , m_Kind(kind)
        , m_Flags(0)
    {
        // The Add functions write just the slots their type uses, so the others must already hold
        // zero.
        for (float& value : m_DefaultValue)
            value = 0.0f;
        for (const core::string& attribute : attributes)
        {
            // The comparison ignores case, so "hideininspector" sets the flag too.
            if (StrICmp(attribute.c_str(), "HideInInspector") == 0)
                m_Flags |= kParserPropHideInInspector;
            else if (StrICmp(attribute.c_str(), "PerRendererData") == 0)
                m_Flags |= kParserPropPerRendererData;
            else
                m_Attributes.push_back(attribute);
        }
    }

    // Gives a state block usable values before anything is set on it. Numeric states such as
    // zTest, cull and colorMask are held as floats even though their defaults are whole numbers.
    ParserState::ParserState()
        : zTest(4.0f)
        , zWrite(1.0f)
        , cull(2.0f)
        , lighting(false)
        , srcBlend(1.0f)
        , dstBlend(0.0f)
        , srcBlendAlpha(1.0f)
        , dstBlendAlpha(0.0f)
        , colorMask(15.0f)
        , constantColor(0.0f, 0.0f, 0.0f, 1.0f)
        , diffuse(0.0f, 0.0f, 0.0f, 1.0f)
        , ambient(0.0f, 0.0f, 0.0f, 1.0f)
        , specular(0.0f, 0.0f, 0.0f, 1.0f)
        , emission(0.0f, 0.0f, 0.0f, 1.0f)
        , separateSpecular(false)
        , stencilReadMask(255.0f)
        , stencilWriteMask(255.0f)
        , fogMode(-1)
        , gpuProgramID(0)
        , colorMaterial(0)
        , lod(0)
    {
        // The fog values start out with a name attached, unlike the states above, which get just a
        // constant here.
        fogStart.name.Init("duroz_FogStart");
        fogEnd.name.Init("duroz_FogEnd");
        fogDensity.name.Init("duroz_FogDensity");
        fogColor.name.Init("duroz_FogColor");
    }

    ParserTextureStage::ParserTextureStage()
        : m_ColorCombiner(0x01010000u) // texture, replace, scale 1
        , m_AlphaCombiner(0x01050004u) // texture alpha, replace, scale 1
        , m_HasConstantColor(false)
    {
    }

    // The program owns its subprograms. They must be heap objects allocated under kMemShader, to
    // match the label used to free them, and must not be deleted elsewhere.
    ParserProgram::~ParserProgram()
    {
        for (ParserSubProgram* program : m_SubPrograms)
            DUROZ_DELETE(program, kMemShader);
    }

    ParserPass::ParserPass(const ParserState& state)
        : ParserBasePass(kParserPassNormal)
        , m_State(state)
    {
        m_Name = state.name;
        // The destructor tests each slot against null to decide what to free, so a slot left
        // uninitialised would make it delete a garbage pointer.
        for (ParserProgram*& program : m_Programs)
            program = nullptr;
    }

    ParserPass::~ParserPass()
    {
        for (ParserProgram* program : m_Programs)
        {
            if (program != nullptr)
                DUROZ_DELETE(program, kMemShader);
        }
    }

    ParserSubShader::~ParserSubShader()
    {
        for (ParserBasePass* pass : m_Passes)
            DUROZ_DELETE(pass, kMemShader);
    }

    ParserShader::~ParserShader()
    {
        for (ParserSubShader* subShader : m_SubShaders)
            DUROZ_DELETE(subShader, kMemShader);
    }

    // The value goes in slot 0 and the other slots stay zero from the constructor.
    void ParserShader::AddFloatProperty(const core::string& name, const core::string& description, const ParserStringList& attributes, float value)
    {
        ParserProperty property(name, description, kParserPropFloat, attributes);
        property.m_DefaultValue[0] = value;
        m_Properties.push_back(property);
    }

    void ParserShader::AddVectorProperty(const core::string& name, const core::string& description, const ParserStringList& attributes, float x, float y, float z, float w)
    {
        ParserProperty property(name, description, kParserPropVector, attributes);
        property.m_DefaultValue[0] = x;
        property.m_DefaultValue[1] = y;
        property.m_DefaultValue[2] = z;
        property.m_DefaultValue[3] = w;
        m_Properties.push_back(property);
    }

    void ParserShader::AddColorProperty(const core::string& name, const core::string& description, const ParserStringList& attributes, float r, float g, float b, float a)
    {
        ParserProperty property(name, description, kParserPropColor, attributes);
        property.m_DefaultValue[0] = r;
        property.m_DefaultValue[1] = g;
        property.m_DefaultValue[2] = b;
        property.m_DefaultValue[3] = a;
        m_Properties.push_back(property);
    }

    // Slot order is value, minimum, maximum. A value of 0.5 in the range 0 to 1 is stored as 0.5,
    // 0, 1, with any later slot zero. The numbers are stored as given, without clamping.
    void ParserShader::AddRangeProperty(const core::string& name, const core::string& description, const ParserStringList& attributes, float value, float minimum, float maximum)
    {
        ParserProperty property(name, description, kParserPropRange, attributes);
        property.m_DefaultValue[0] = value;
        property.m_DefaultValue[1] = minimum;
        property.m_DefaultValue[2] = maximum;
        m_Properties.push_back(property);
    }

    // Texture defaults travel in m_TexOptions, and the numeric slots stay zero.
    void ParserShader::AddTextureProperty(const core::string& name, const core::string& description, const ParserStringList& attributes, const ParserTextureOptions& options)
    {
        ParserProperty property(name, description, kParserPropTexture, attributes);
        property.m_TexOptions = options;
        m_Properties.push_back(property);
    }

    // Returns true when a platform list is given and does not mention the renderer's name. A null
    // list, an index outside the table or a null table entry excludes nothing. For rendererType 2,
    // "d3d11 ps4" gives false and "opengl" gives true.
    bool IsProgramExcludedForRenderer(int rendererType, const char* platform)
    {
        if (platform == nullptr)
            return false;
        // rendererType indexes this table directly, so entries must keep their positions and gaps
        // must stay as nullptr. The space after "gles" stops it matching inside "glesdesktop"; it
        // also means the platform string needs a space after that name. Matching is
        // case-sensitive.
        static const char* const kPatterns[] = {
            "opengl", "d3d9", "d3d11", "ps3", nullptr, nullptr, "xbox360", nullptr,
            "gles ", "flash", "glesdesktop ", nullptr, "psp2", "ps4", "xboxone"
        };
        if (rendererType < 0 || rendererType >= (int)(sizeof(kPatterns) / sizeof(kPatterns[0])) || kPatterns[rendererType] == nullptr)
            return false;
        return strstr(platform, kPatterns[rendererType]) == nullptr;
    }

    // Sources 0 to 5 may all feed target 0 or targets 13 to 28. Otherwise source 0 goes to target
    // 1, source 1 to 3, source 2 to 2, and sources 3 to 5 to any of 4 to 12. So 4 to 7 passes,
    // while 1 to 2 fails and reports an error.
    bool ValidateChannelBinding(int source, int target, ShaderErrors& errors)
    {
        bool valid = false;
        if (source >= 0 && source <= 5)
        {
            if (target == 0 || (target >= 13 && target <= 28))
                valid = true;
            else if (source == 0)
                valid = target == 1;
            else if (source == 1)
                valid = target == 3;
            else if (source == 2)
                valid = target == 2;
            else
                valid = target >= 4 && target <= 12;
        }
        if (!valid)
            errors.AddShaderError(Format("Invalid channel binding (%d to %d)", source, target), 0, false);
        return valid;
    }

    // Records one source-to-target link and updates both masks. Binding source 3 to target 5 sets
    // m_Source[5] to 3, target bit 32 and source bit 8. A later binding to the same target
    // replaces its source. With validate off, out-of-range values are dropped without an error.
    void BindChannel(ParserChannelBindings& bindings, int source, int target, bool validate, ShaderErrors& errors)
    {
        if (validate && !ValidateChannelBinding(source, target, errors))
            return;
        // Unknown source names (-1) would otherwise shift the mask by a negative count.
        if (source < 0 || source > 5 || target < 0 || target >= ParserChannelBindings::kTargetCount)
            return;
        // Target 0 gets no entry in m_Source and no target bit; it just marks the source as used.
        if (target != 0)
        {
            bindings.m_Source[target] = source;
            bindings.m_TargetMask |= 1u << target;
        }
        bindings.m_SourceMask |= 1u << source;
    }

    // Overlays source on destination: where both bind a target, source wins, and targets it leaves
    // unbound keep what destination had.
    void MergeChannelBindings(ParserChannelBindings& destination, const ParserChannelBindings& source)
    {
        for (int target = 0; target < ParserChannelBindings::kTargetCount; ++target)
        {
            const int channel = source.m_Source[target];
            // An entry outside 0 to 5 counts as unbound. Skipping it also keeps a negative channel
            // out of the shift below.
            if (channel < 0 || channel > 5)
                continue;
            if (target != 0)
            {
                destination.m_Source[target] = channel;
                destination.m_TargetMask |= 1u << target;
            }
            destination.m_SourceMask |= 1u << channel;
        }
    }

    void SetSubProgramKeywords(ParserSubProgram& program, const ParserStringList& keywords)
    {
        // Clearing first makes the list replace earlier keywords instead of adding to them, so an
        // empty list leaves none enabled.
        program.m_Keywords.Reset();
        for (const core::string& keyword : keywords)
            program.m_Keywords.Enable(CreateShaderKeyword(keyword.c_str()));
    }

    // Also selects where later parameters go: vector and matrix parameters added after this call
    // land in this buffer until another is added. A null name is stored as an empty string.
    void AddSubProgramConstantBuffer(ParserSubProgram& program, const char* name, int size)
    {
        ParserConstantBuffer buffer;
        buffer.m_Name = name != nullptr ? name : "";
        buffer.m_Size = size;
        program.m_ConstantBuffers.push_back(buffer);
    }

    // Kept in a separate list and not matched against m_ConstantBuffers, so it can be called
    // before or after the buffer itself is added.
    void AddSubProgramConstantBufferBinding(ParserSubProgram& program, const char* name, int index)
    {
        ParserConstantBufferBinding binding;
        binding.m_Name = name != nullptr ? name : "";
        binding.m_Index = index;
        program.m_ConstantBufferBindings.push_back(binding);
    }

    void AddSubProgramVectorParam(ParserSubProgram& program, int type, int index, int columnCount, const char* name)
    {
        ParserValueParam param;
        param.m_Name = name != nullptr ? name : "";
        param.m_Type = type;
        param.m_Index = index;
        param.m_ColumnCount = columnCount;
        // With no buffer added yet, the parameter belongs to the program itself. Loose parameters
        // must therefore be added before the first constant buffer.
        if (!program.m_ConstantBuffers.empty())
            program.m_ConstantBuffers.back().m_ValueParams.push_back(param);
        else
            program.m_ValueParams.push_back(param);
    }

    void AddSubProgramMatrixParam(ParserSubProgram& program, int index, const char* name, int rowCount)
    {
        ParserMatrixParam param;
        param.m_Name = name != nullptr ? name : "";
        param.m_Index = index;
        param.m_RowCount = rowCount;
        // Same routing as for vectors: the newest buffer if there is one, otherwise the program.
        if (!program.m_ConstantBuffers.empty())
            program.m_ConstantBuffers.back().m_MatrixParams.push_back(param);
        else
            program.m_MatrixParams.push_back(param);
    }

    // Textures always go on the program's own list, even after a constant buffer has been added,
    // so their order relative to buffers does not matter.
    void AddSubProgramTextureParam(ParserSubProgram& program, int index, const char* name, int dimension, int samplerIndex)
    {
        ParserTextureParam param;
        param.m_Name = name != nullptr ? name : "";
        param.m_Index = index;
        param.m_SamplerIndex = samplerIndex;
        param.m_Dimension = dimension;
        program.m_TextureParams.push_back(param);
    }
}
