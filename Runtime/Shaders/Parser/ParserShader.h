// The parse tree of one shader text: owned records from the shader down to its passes, each
// ordinary pass with a full copy of the state it was written in.
#pragma once

#include <cstdint>
#include <map>
#include <utility>
#include "Runtime/Shaders/Parser/FloatVal.h"
#include "Runtime/Shaders/ParserChannelBindings.h"
#include "Runtime/Shaders/ParserSubProgram.h"

class ShaderErrors;

namespace ShaderLab
{
    // Tag name ID -> tag value ID (GetShaderTagID).
    using ParserTagMap = std::map<int32_t, int32_t, std::less<int32_t>, stl_allocator<std::pair<const int32_t, int32_t>, kMemShader>>;
    using ParserStringList = ParserList<core::string>;

    enum ParserPropertyKind
    {
        kParserPropColor = 0,
        kParserPropVector = 1,
        kParserPropFloat = 2,
        kParserPropRange = 3,
        kParserPropTexture = 4
    };

    enum ParserPropertyFlags
    {
        kParserPropHideInInspector = 1 << 0,
        kParserPropPerRendererData = 1 << 1
    };

    enum ParserPassType
    {
        kParserPassNormal = 0,
        kParserPassUse = 1,
        kParserPassGrab = 2
    };

    enum
    {
        kParserProgramTypeCount = 6 // slot 0 unused; vp, fp, gp, hp, dp
    };

    struct ParserTextureOptions
    {
        core::string m_MatrixName;
        core::string m_DefaultName;
        int32_t m_Dimension; // 5 "any"
        int32_t m_TexGen;

        ParserTextureOptions()
            : m_Dimension(5), m_TexGen(0) {}
    };

    struct ParserProperty
    {
        core::string m_Name;
        core::string m_Description;
        ParserStringList m_Attributes; // those that are not flags
        int32_t m_Kind;
        int32_t m_Flags;
        float m_DefaultValue[4];
        ParserTextureOptions m_TexOptions;

        // HideInInspector and PerRendererData (any case) become flags, other attributes are kept.
        ParserProperty(const core::string& name, const core::string& description, int kind, const ParserStringList& attributes);
    };

    // Pass, fail, depth-fail operation and compare function of one face.
    struct ParserStencilOp
    {
        FloatVal pass, fail, zFail, comp;

        ParserStencilOp()
            : comp(8.0f) {}
    };

    // The state of one entry of the parser's state stack; a new one carries the defaults the
    // bottom of the stack starts from.
    struct ParserState
    {
        core::string name;
        FloatVal zTest;
        FloatVal zWrite;
        FloatVal alphaTest;
        FloatVal alphaTestRef;
        FloatVal shininess;
        FloatVal cull;
        FloatVal offsetFactor;
        FloatVal offsetUnits;
        bool lighting;
        FloatVal alphaToMask;
        FloatVal srcBlend, dstBlend, srcBlendAlpha, dstBlendAlpha;
        FloatVal blendOp, blendOpAlpha;
        FloatVal colorMask;
        ColorVal constantColor;
        ColorVal diffuse;
        ColorVal ambient;
        ColorVal specular;
        ColorVal emission;
        bool separateSpecular;
        ParserStencilOp stencilOp;
        ParserStencilOp stencilOpFront;
        ParserStencilOp stencilOpBack;
        FloatVal stencilReadMask;
        FloatVal stencilWriteMask;
        FloatVal stencilRef;
        FloatVal fogStart, fogEnd;
        FloatVal fogDensity;
        ColorVal fogColor;
        int32_t fogMode;
        int32_t gpuProgramID;
        int32_t colorMaterial;
        ParserChannelBindings channelBindings;
        ParserTagMap tags;
        int32_t lod;

        ParserState();
    };

    struct ParserTextureStage
    {
        FastPropertyName m_Texture;
        FastPropertyName m_Matrix;
        // Bits 0-7 source B, 8-15 operator, 16-23 source A, 24-31 scale.
        uint32_t m_ColorCombiner;
        uint32_t m_AlphaCombiner;
        ColorVal m_ConstantColor;
        bool m_HasConstantColor;

        ParserTextureStage();
    };

    // The sub-programs of one program type in a pass; owns them.
    struct ParserProgram
    {
        ParserList<ParserSubProgram*> m_SubPrograms;

        ParserProgram() {}
        ~ParserProgram();
        ParserProgram(const ParserProgram&) = delete;
        ParserProgram& operator=(const ParserProgram&) = delete;
    };

    struct ParserBasePass
    {
        int32_t m_Type;
        core::string m_Name;

        explicit ParserBasePass(int32_t type)
            : m_Type(type) {}
        virtual ~ParserBasePass() {}
        ParserBasePass(const ParserBasePass&) = delete;
        ParserBasePass& operator=(const ParserBasePass&) = delete;
    };

    struct ParserPass : ParserBasePass
    {
        ParserState m_State;
        ParserList<ParserTextureStage> m_TextureStages;
        ParserProgram* m_Programs[kParserProgramTypeCount]; // owned, null when absent

        explicit ParserPass(const ParserState& state);
        ~ParserPass() override;
    };

    struct ParserGrabPass : ParserBasePass
    {
        core::string m_TextureName;
        ParserTagMap m_Tags;

        ParserGrabPass()
            : ParserBasePass(kParserPassGrab) {}
    };

    // The referenced pass as written: shader name, slash, pass name.
    struct ParserUsePass : ParserBasePass
    {
        explicit ParserUsePass(const char* name)
            : ParserBasePass(kParserPassUse) { m_Name = name != nullptr ? name : ""; }
    };

    using ParserPassList = ParserList<ParserBasePass*>;

    struct ParserSubShader
    {
        ParserPassList m_Passes; // owned
        ParserTagMap m_Tags;
        int32_t m_LOD;

        ParserSubShader()
            : m_LOD(0) {}
        ~ParserSubShader();
        ParserSubShader(const ParserSubShader&) = delete;
        ParserSubShader& operator=(const ParserSubShader&) = delete;
    };

    struct ParserShader
    {
        ParserList<ParserProperty> m_Properties;
        ParserList<ParserSubShader*> m_SubShaders; // owned
        core::string m_Name;
        core::string m_CustomEditor;
        core::string m_Fallback;
        ParserList<std::pair<core::string, core::string>> m_Dependencies; // name, shader name
        bool m_FallbackOff;

        ParserShader()
            : m_FallbackOff(false) {}
        ~ParserShader();
        ParserShader(const ParserShader&) = delete;
        ParserShader& operator=(const ParserShader&) = delete;

        void AddFloatProperty(const core::string& name, const core::string& description, const ParserStringList& attributes, float value);
        void AddVectorProperty(const core::string& name, const core::string& description, const ParserStringList& attributes, float x, float y, float z, float w);
        void AddColorProperty(const core::string& name, const core::string& description, const ParserStringList& attributes, float r, float g, float b, float a);
        void AddRangeProperty(const core::string& name, const core::string& description, const ParserStringList& attributes, float value, float minimum, float maximum);
        void AddTextureProperty(const core::string& name, const core::string& description, const ParserStringList& attributes, const ParserTextureOptions& options);
    };

    // Whether a device of this renderer type reads no sub-program written for this platform text.
    bool IsProgramExcludedForRenderer(int rendererType, const char* platform);

    // Source 0 to 5 (position, normal, colour, two texture-coordinate sets, tangent) to target
    // 0 to 28; an invalid pair adds "Invalid channel binding (%d to %d)" at line 0.
    bool ValidateChannelBinding(int source, int target, ShaderErrors& errors);
    // With validate set an invalid pair changes nothing; a source outside 0 to 5 never binds.
    void BindChannel(ParserChannelBindings& bindings, int source, int target, bool validate, ShaderErrors& errors);
    // Every target bound in source is bound the same way in destination.
    void MergeChannelBindings(ParserChannelBindings& destination, const ParserChannelBindings& source);

    // The sub-program builders the grammar calls. Keyword names past the registry's 64 set no bit.
    void SetSubProgramKeywords(ParserSubProgram& program, const ParserStringList& keywords);
    void AddSubProgramConstantBuffer(ParserSubProgram& program, const char* name, int size);
    void AddSubProgramConstantBufferBinding(ParserSubProgram& program, const char* name, int index);
    // Vector and matrix parameters go into the latest constant buffer, if any.
    void AddSubProgramVectorParam(ParserSubProgram& program, int type, int index, int columnCount, const char* name);
    void AddSubProgramMatrixParam(ParserSubProgram& program, int index, const char* name, int rowCount);
    void AddSubProgramTextureParam(ParserSubProgram& program, int index, const char* name, int dimension, int samplerIndex);
}
