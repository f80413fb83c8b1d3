%code requires {
// The shader-language grammar: shader text to the parse tree, with render state inherited
// through a stack of states (category, sub-shader, pass, and the blocks inside a pass).
#include "Runtime/Shaders/Parser/ParserShader.h"

// Plain so that the value stack may be moved when it grows.
struct ShaderLabVector4
{
    float v[4];
};
using ShaderLabTextureStageList = ShaderLab::ParserList<ShaderLab::ParserTextureStage>;
}

%code {
#include <cstring>
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Utility/StringFormat.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Shaders/Parser/ShaderLabParser.h"
#include "Runtime/Shaders/Parser/ShaderTags.h"
#include "Runtime/Shaders/Properties/CurrentShaderName.h"
#include "Runtime/Shaders/Properties/ShaderErrors.h"

#define ShaderLablex ShaderLabScanner
#define YYMALLOC(size) DUROZ_MALLOC_NULL(kMemShader, size)
#define YYFREE(ptr) DUROZ_FREE(kMemShader, ptr)

using namespace ShaderLab;

namespace
{
    ShaderLabParseState& ShaderLabGrammarContext() { return g_ShaderLabParse; }

    ParserState& TopState() { return *g_ShaderLabParse.states.back(); }

    void PushStateCopy()
    {
        g_ShaderLabParse.states.push_back(DUROZ_NEW(ParserState, kMemShader)(TopState()));
    }

    void PopState()
    {
        DUROZ_DELETE(g_ShaderLabParse.states.back(), kMemShader);
        g_ShaderLabParse.states.pop_back();
    }

    // The state under the top one: where a material, fog or stencil block lands.
    ParserState& StateBelowTop() { return *g_ShaderLabParse.states[g_ShaderLabParse.states.size() - 2]; }

    void ShaderLaberror(const char* message)
    {
        ShaderLabParserReportError(message);
    }

    ShaderErrors& GrammarErrors() { return *ShaderLabGrammarContext().errors; }

    FloatVal* NewLiteral(float value)
    {
        return DUROZ_NEW(FloatVal, kMemShader)(value);
    }

    // Consumes the token string.
    FloatVal* NewPropertyValue(char* name)
    {
        FloatVal* value = DUROZ_NEW(FloatVal, kMemShader)();
        value->name.Init(name);
        FreeShaderLabTokenString(name);
        return value;
    }

    // Takes the record: the state keeps a copy.
    void TakeFloat(FloatVal& destination, FloatVal* value)
    {
        destination = *value;
        DUROZ_DELETE(value, kMemShader);
    }

    void TakeColor(ColorVal& destination, ColorVal* value)
    {
        destination = *value;
        DUROZ_DELETE(value, kMemShader);
    }

    core::string TakeString(char* text)
    {
        core::string result(text != nullptr ? text : "");
        FreeShaderLabTokenString(text);
        return result;
    }

    core::string UpperCase(const core::string& text)
    {
        core::string result(text);
        for (char& c : result)
        {
            if (c >= 'a' && c <= 'z')
                c = (char)(c - 'a' + 'A');
        }
        return result;
    }

    ColorVal* NewColor(FloatVal* r, FloatVal* g, FloatVal* b, FloatVal* a)
    {
        ColorVal* color = DUROZ_NEW(ColorVal, kMemShader)();
        TakeFloat(color->x, r);
        TakeFloat(color->y, g);
        TakeFloat(color->z, b);
        if (a != nullptr)
            TakeFloat(color->w, a);
        else
            color->w = FloatVal(1.0f);
        return color;
    }

    uint32_t CombinerWord(int scale, int sourceA, int operation, int sourceB)
    {
        return ((uint32_t)scale << 24) | (((uint32_t)sourceA & 0xFF) << 16) | (((uint32_t)operation & 0xFF) << 8) | ((uint32_t)sourceB & 0xFF);
    }

    void DeletePassList(ParserPassList* passes)
    {
        for (ParserBasePass* pass : *passes)
            DUROZ_DELETE(pass, kMemShader);
        DUROZ_DELETE(passes, kMemShader);
    }

    int ProgramTypeFromName(const char* name)
    {
        static const char* const kNames[kParserProgramTypeCount] = { nullptr, "vp", "fp", "gp", "hp", "dp" };
        for (int type = 1; type < kParserProgramTypeCount; ++type)
        {
            if (strcmp(name, kNames[type]) == 0)
                return type;
        }
        return 0;
    }

    void AddSubProgramValueParam(ParserSubProgram* program, int type, float index, char* name, int columnCount)
    {
        if (program != nullptr)
            AddSubProgramVectorParam(*program, type, ShaderLabNumberToInt(index), columnCount, name);
        FreeShaderLabTokenString(name);
    }

    // The largest constant buffer any device takes; its size is rounded up to 16 bytes later.
    const int kMaxConstantBufferSize = 65536;
    // Texture indices bind texture units and, in a program without a vertex part, coordinates.
    const int kMaxTextureIndex = kMaxSupportedTextureUnitsGLES - 1;

    void AddCheckedConstantBuffer(ParserSubProgram& program, const char* name, int size)
    {
        if (size < 0 || size > kMaxConstantBufferSize)
        {
            GrammarErrors().AddShaderError(Format("Constant buffer '%s' has size %d; a constant buffer holds 0 to %d bytes", name, size,
                                                  kMaxConstantBufferSize),
                                           ShaderLabScannerLine(), false);
            return;
        }
        AddSubProgramConstantBuffer(program, name, size);
    }

    void AddCheckedTextureParam(ParserSubProgram& program, int index, const char* name, int dimension, int sampler)
    {
        const bool badIndex = index < 0 || index > kMaxTextureIndex;
        if (badIndex || sampler < 0 || sampler > kMaxTextureIndex)
        {
            GrammarErrors().AddShaderError(Format("Texture '%s' has %s %d; texture indices are 0 to %d", name, badIndex ? "index" : "sampler",
                                                  badIndex ? index : sampler, kMaxTextureIndex),
                                           ShaderLabScannerLine(), false);
            return;
        }
        AddSubProgramTextureParam(program, index, name, dimension, sampler);
    }
}
}

%define api.prefix {ShaderLab}
%expect 0

%union {
    int intVal;
    float floatVal;
    char* strVal;
    ShaderLab::FloatVal* floatValue;
    ShaderLab::ColorVal* colorValue;
    ShaderLabVector4 vectorValue;
    ShaderLab::ParserSubShader* subShader;
    ShaderLab::ParserBasePass* pass;
    ShaderLab::ParserPassList* passList;
    ShaderLab::ParserGrabPass* grabPass;
    ShaderLab::ParserStringList* stringList;
    ShaderLab::ParserTextureOptions* texOptions;
    ShaderLab::ParserChannelBindings* bindings;
    ShaderLab::ParserTagMap* tagMap;
    ShaderLab::ParserTextureStage* stage;
    ShaderLabTextureStageList* stageList;
    ShaderLab::ParserProgram* program;
    ShaderLab::ParserSubProgram* subProgram;
}

%token <strVal> IDENTIFIER STRING PROPERTY_REF
%token <floatVal> NUMBER
%token <intVal> CULL_MODE BLEND_FACTOR BLEND_OPERATION COMPARE_FUNCTION STENCIL_OPERATION FOG_MODE
%token <intVal> TEXGEN_MODE COMBINER_SOURCE TEXTURE_DIMENSION COLOR_MATERIAL_MODE COLOR_MASK_BITS CHANNEL_TARGET
%token ON OFF
%token SHADER SUBSHADER CATEGORY PROPERTIES FALLBACK DEPENDENCY CUSTOMEDITOR PASS GRABPASS USEPASS
%token TAGS NAME LOD RANGE FLOAT VECTOR MATRIX COLOR
%token ZTEST ZWRITE ALPHATEST ALPHATOMASK CULL OFFSET BLEND BLENDOP COLORMASK LIGHTING SEPARATESPECULAR
%token MATERIAL AMBIENT DIFFUSE SPECULAR EMISSION SHININESS COLORMATERIAL
%token FOG MODE DENSITY
%token STENCIL REF READMASK WRITEMASK COMP COMPFRONT COMPBACK STENCIL_PASS STENCIL_FAIL STENCIL_ZFAIL
%token PASSFRONT FAILFRONT ZFAILFRONT PASSBACK FAILBACK ZFAILBACK
%token BINDCHANNELS BIND SETTEXTURE COMBINE CONSTANTCOLOR ONE LERP DOT3 DOT3RGBA DOUBLE QUAD TEXGEN LIGHTMAPMODE
%token PROGRAM SUBPROGRAM GPUPROGRAMID KEYWORDS CONSTBUFFER BINDCB SETBUFFER VECTORINT SCALARINT VECTORBOOL SCALARBOOL

%type <subShader> subshader
%type <pass> pass_entry
%type <passList> pass_list
%type <grabPass> grab_pass_body
%type <stringList> attribute_list string_list
%type <texOptions> texture_options
%type <bindings> channel_bindings
%type <tagMap> tag_list
%type <stage> texture_stage stage_items
%type <stageList> texture_stages
%type <program> subprogram_list
%type <subProgram> subprogram_items
%type <intVal> combine_expression combine_operand combine_scale combine_operator on_off
%type <floatValue> float_value blend_factor_value blend_operation_value color_mask_value compare_value
%type <floatValue> stencil_operation_value cull_value switch_value
%type <colorValue> color_value
%type <vectorValue> vector_literal

%destructor { FreeShaderLabTokenString($$); } <strVal>
%destructor { DUROZ_DELETE($$, kMemShader); } <floatValue> <colorValue> <subShader> <pass> <grabPass> <stringList> <texOptions> <bindings> <tagMap> <stage> <stageList> <program> <subProgram>
%destructor { DeletePassList($$); } <passList>

%start shader

%%

shader
    : SHADER STRING
        {
            g_ShaderLabParse.shader->m_Name = $2 != nullptr ? $2 : "";
            SetCurrentShaderName($2);
        }
      '{' properties_block shader_items '}'
        { FreeShaderLabTokenString($2); }
    ;

shader_items
    : %empty
    | shader_items category
    | shader_items subshader { g_ShaderLabParse.shader->m_SubShaders.push_back($2); }
    | shader_items fallback_or_dependency
    | shader_items custom_editor
    ;

category
    : CATEGORY '{' { PushStateCopy(); } state_list shader_items '}' { PopState(); }
    ;

subshader
    : SUBSHADER '{' { PushStateCopy(); } pass_list '}'
        {
            ParserSubShader* subShader = DUROZ_NEW(ParserSubShader, kMemShader)();
            subShader->m_Passes.swap(*$4);
            DUROZ_DELETE($4, kMemShader);
            subShader->m_Tags = TopState().tags;
            subShader->m_LOD = TopState().lod;
            PopState();
            $$ = subShader;
        }
    ;

fallback_or_dependency
    : FALLBACK STRING { g_ShaderLabParse.shader->m_Fallback = TakeString($2); }
    | FALLBACK STRING ',' NUMBER { g_ShaderLabParse.shader->m_Fallback = TakeString($2); }
    | FALLBACK OFF { g_ShaderLabParse.shader->m_FallbackOff = true; }
    | DEPENDENCY STRING '=' STRING
        {
            core::string name = TakeString($2);
            g_ShaderLabParse.shader->m_Dependencies.push_back(std::make_pair(name, TakeString($4)));
        }
    ;

custom_editor
    : CUSTOMEDITOR STRING { g_ShaderLabParse.shader->m_CustomEditor = TakeString($2); }
    ;

pass_list
    : state_list pass_entry
        {
            $$ = DUROZ_NEW(ParserPassList, kMemShader)();
            $$->push_back($2);
        }
    | pass_list state_list pass_entry { $$ = $1; $$->push_back($3); }
    ;

pass_entry
    : PASS '{'
        {
            PushStateCopy();
            for (ParserProgram*& program : g_ShaderLabParse.pendingPrograms)
            {
                DUROZ_DELETE(program, kMemShader);
                program = nullptr;
            }
        }
      state_list texture_stages '}'
        {
            ParserPass* pass = DUROZ_NEW(ParserPass, kMemShader)(TopState());
            for (int type = 0; type < kParserProgramTypeCount; ++type)
            {
                pass->m_Programs[type] = g_ShaderLabParse.pendingPrograms[type];
                g_ShaderLabParse.pendingPrograms[type] = nullptr;
            }
            pass->m_TextureStages.swap(*$5);
            DUROZ_DELETE($5, kMemShader);
            PopState();
            $$ = pass;
        }
    | GRABPASS '{' grab_pass_body '}' { $$ = $3; }
    | USEPASS STRING
        {
            $$ = DUROZ_NEW(ParserUsePass, kMemShader)($2);
            FreeShaderLabTokenString($2);
        }
    ;

grab_pass_body
    : %empty { $$ = DUROZ_NEW(ParserGrabPass, kMemShader)(); }
    | grab_pass_body TAGS '{' tag_list '}'
        {
            $$ = $1;
            for (const auto& tag : *$4)
                $$->m_Tags[tag.first] = tag.second;
            DUROZ_DELETE($4, kMemShader);
        }
    | grab_pass_body NAME STRING { $$ = $1; $$->m_Name = UpperCase(TakeString($3)); }
    | grab_pass_body STRING { $$ = $1; $$->m_TextureName = TakeString($2); }
    ;

properties_block
    : %empty
    | PROPERTIES '{' property_list '}'
    ;

property_list
    : %empty
    | property_list attribute_list IDENTIFIER '(' STRING ',' COLOR ')' '=' vector_literal
        {
            const core::string name = TakeString($3), description = TakeString($5);
            g_ShaderLabParse.shader->AddColorProperty(name, description, *$2, $10.v[0], $10.v[1], $10.v[2], $10.v[3]);
            DUROZ_DELETE($2, kMemShader);
        }
    | property_list attribute_list IDENTIFIER '(' STRING ',' FLOAT ')' '=' vector_literal
        {
            const core::string name = TakeString($3), description = TakeString($5);
            g_ShaderLabParse.shader->AddVectorProperty(name, description, *$2, $10.v[0], $10.v[1], $10.v[2], $10.v[3]);
            DUROZ_DELETE($2, kMemShader);
        }
    | property_list attribute_list IDENTIFIER '(' STRING ',' VECTOR ')' '=' vector_literal
        {
            const core::string name = TakeString($3), description = TakeString($5);
            g_ShaderLabParse.shader->AddVectorProperty(name, description, *$2, $10.v[0], $10.v[1], $10.v[2], $10.v[3]);
            DUROZ_DELETE($2, kMemShader);
        }
    | property_list attribute_list IDENTIFIER '(' STRING ',' FLOAT ')' '=' NUMBER
        {
            const core::string name = TakeString($3), description = TakeString($5);
            g_ShaderLabParse.shader->AddFloatProperty(name, description, *$2, $10);
            DUROZ_DELETE($2, kMemShader);
        }
    | property_list attribute_list IDENTIFIER '(' STRING ',' RANGE '(' NUMBER ',' NUMBER ')' ')' '=' NUMBER
        {
            const core::string name = TakeString($3), description = TakeString($5);
            g_ShaderLabParse.shader->AddRangeProperty(name, description, *$2, $15, $9, $11);
            DUROZ_DELETE($2, kMemShader);
        }
    | property_list attribute_list IDENTIFIER '(' STRING ',' TEXTURE_DIMENSION ')' '=' STRING
        {
            const core::string name = TakeString($3), description = TakeString($5);
            ParserTextureOptions options;
            options.m_Dimension = $7;
            options.m_DefaultName = TakeString($10);
            g_ShaderLabParse.shader->AddTextureProperty(name, description, *$2, options);
            DUROZ_DELETE($2, kMemShader);
        }
    | property_list attribute_list IDENTIFIER '(' STRING ',' TEXTURE_DIMENSION ')' '=' STRING '{' texture_options '}'
        {
            const core::string name = TakeString($3), description = TakeString($5);
            $12->m_Dimension = $7;
            $12->m_DefaultName = TakeString($10);
            g_ShaderLabParse.shader->AddTextureProperty(name, description, *$2, *$12);
            DUROZ_DELETE($12, kMemShader);
            DUROZ_DELETE($2, kMemShader);
        }
    ;

attribute_list
    : %empty { $$ = DUROZ_NEW(ParserStringList, kMemShader)(); }
    | attribute_list PROPERTY_REF { $$ = $1; $$->push_back(TakeString($2)); }
    ;

texture_options
    : %empty { $$ = DUROZ_NEW(ParserTextureOptions, kMemShader)(); }
    | texture_options TEXTURE_DIMENSION { $$ = $1; $$->m_Dimension = $2; }
    | texture_options TEXGEN TEXGEN_MODE { $$ = $1; $$->m_TexGen = $3; }
    | texture_options MATRIX PROPERTY_REF { $$ = $1; $$->m_MatrixName = TakeString($3); }
    | texture_options LIGHTMAPMODE { $$ = $1; }
    ;

channel_bindings
    : BIND STRING ',' CHANNEL_TARGET
        {
            $$ = DUROZ_NEW(ParserChannelBindings, kMemShader)();
            BindChannel(*$$, ChannelFromName($2), $4, true, GrammarErrors());
            FreeShaderLabTokenString($2);
        }
    | channel_bindings BIND STRING ',' CHANNEL_TARGET
        {
            $$ = $1;
            BindChannel(*$$, ChannelFromName($3), $5, true, GrammarErrors());
            FreeShaderLabTokenString($3);
        }
    ;

tag_list
    : %empty { $$ = DUROZ_NEW(ParserTagMap, kMemShader)(); }
    | tag_list IDENTIFIER '=' IDENTIFIER
        {
            $$ = $1;
            const int32_t key = GetShaderTagID($2);
            (*$$)[key] = GetShaderTagID($4);
            FreeShaderLabTokenString($2);
            FreeShaderLabTokenString($4);
        }
    | tag_list STRING '=' STRING
        {
            $$ = $1;
            const int32_t key = GetShaderTagID($2);
            (*$$)[key] = GetShaderTagID($4);
            FreeShaderLabTokenString($2);
            FreeShaderLabTokenString($4);
        }
    ;

state_list
    : %empty
    | state_list state_command
    ;

state_command
    : LOD NUMBER { TopState().lod = ShaderLabNumberToInt($2); }
    | NAME STRING { TopState().name = UpperCase(TakeString($2)); }
    | TAGS '{' tag_list '}'
        {
            for (const auto& tag : *$3)
                TopState().tags.insert(tag);
            DUROZ_DELETE($3, kMemShader);
        }
    | BINDCHANNELS '{' channel_bindings '}'
        {
            MergeChannelBindings(TopState().channelBindings, *$3);
            DUROZ_DELETE($3, kMemShader);
        }
    | MATERIAL '{' material_items '}'
        {
            const ParserState& block = TopState();
            ParserState& state = StateBelowTop();
            state.shininess = block.shininess;
            state.diffuse = block.diffuse;
            state.ambient = block.ambient;
            state.specular = block.specular;
            state.emission = block.emission;
            PopState();
        }
    | FOG '{' fog_items '}'
        {
            const ParserState& block = TopState();
            ParserState& state = StateBelowTop();
            state.fogStart = block.fogStart;
            state.fogEnd = block.fogEnd;
            state.fogDensity = block.fogDensity;
            state.fogColor = block.fogColor;
            state.fogMode = block.fogMode;
            PopState();
        }
    | STENCIL '{' stencil_items '}'
        {
            const ParserState& block = TopState();
            ParserState& state = StateBelowTop();
            state.stencilOp = block.stencilOp;
            state.stencilOpFront = block.stencilOpFront;
            state.stencilOpBack = block.stencilOpBack;
            state.stencilReadMask = block.stencilReadMask;
            state.stencilWriteMask = block.stencilWriteMask;
            state.stencilRef = block.stencilRef;
            PopState();
        }
    | COLOR color_value { TakeColor(TopState().constantColor, $2); }
    | LIGHTING on_off { TopState().lighting = $2 != 0; }
    | ALPHATOMASK switch_value { TakeFloat(TopState().alphaToMask, $2); }
    | ZTEST compare_value { TakeFloat(TopState().zTest, $2); }
    | ZTEST ON { TopState().zTest = FloatVal(4.0f); }
    | ZTEST OFF { TopState().zTest = FloatVal(0.0f); }
    | ZWRITE switch_value { TakeFloat(TopState().zWrite, $2); }
    | COLORMATERIAL COLOR_MATERIAL_MODE { TopState().colorMaterial = $2; }
    | COLORMASK color_mask_value { TakeFloat(TopState().colorMask, $2); }
    | ALPHATEST compare_value float_value
        {
            TakeFloat(TopState().alphaTest, $2);
            TakeFloat(TopState().alphaTestRef, $3);
        }
    | ALPHATEST ON float_value
        {
            TopState().alphaTest = FloatVal(4.0f);
            TakeFloat(TopState().alphaTestRef, $3);
        }
    | ALPHATEST OFF { TopState().alphaTest = FloatVal(0.0f); }
    | CULL cull_value { TakeFloat(TopState().cull, $2); }
    | CULL OFF { TopState().cull = FloatVal(0.0f); }
    | BLEND blend_factor_value blend_factor_value ',' blend_factor_value blend_factor_value
        {
            TakeFloat(TopState().srcBlend, $2);
            TakeFloat(TopState().dstBlend, $3);
            TakeFloat(TopState().srcBlendAlpha, $5);
            TakeFloat(TopState().dstBlendAlpha, $6);
        }
    | BLEND blend_factor_value blend_factor_value
        {
            TopState().srcBlendAlpha = *$2;
            TopState().dstBlendAlpha = *$3;
            TakeFloat(TopState().srcBlend, $2);
            TakeFloat(TopState().dstBlend, $3);
        }
    | BLEND OFF
        {
            TopState().srcBlend = FloatVal(1.0f);
            TopState().dstBlend = FloatVal(0.0f);
            TopState().srcBlendAlpha = FloatVal(1.0f);
            TopState().dstBlendAlpha = FloatVal(0.0f);
        }
    | BLENDOP blend_operation_value ',' blend_operation_value
        {
            TakeFloat(TopState().blendOp, $2);
            TakeFloat(TopState().blendOpAlpha, $4);
        }
    | BLENDOP blend_operation_value
        {
            TopState().blendOpAlpha = *$2;
            TakeFloat(TopState().blendOp, $2);
        }
    | SEPARATESPECULAR on_off { TopState().separateSpecular = $2 != 0; }
    | OFFSET float_value ',' float_value
        {
            TakeFloat(TopState().offsetFactor, $2);
            TakeFloat(TopState().offsetUnits, $4);
        }
    | GPUPROGRAMID NUMBER { TopState().gpuProgramID = ShaderLabNumberToInt($2); }
    | PROGRAM STRING '{' subprogram_list '}'
        {
            const int type = ProgramTypeFromName($2);
            if (type == 0)
            {
                GrammarErrors().AddShaderError("Shader program had errors", ShaderLabScannerLine(), false);
                DUROZ_DELETE($4, kMemShader);
            }
            else
            {
                ParserProgram*& pending = g_ShaderLabParse.pendingPrograms[type];
                if (pending != nullptr)
                {
                    GrammarErrors().AddShaderError(Format("Shader program of type '%s' already exists", $2), ShaderLabScannerLine(), false);
                    DUROZ_DELETE(pending, kMemShader);
                }
                pending = $4;
            }
            FreeShaderLabTokenString($2);
        }
    ;

material_items
    : %empty { PushStateCopy(); }
    | material_items AMBIENT color_value { TakeColor(TopState().ambient, $3); }
    | material_items DIFFUSE color_value { TakeColor(TopState().diffuse, $3); }
    | material_items SPECULAR color_value { TakeColor(TopState().specular, $3); }
    | material_items EMISSION color_value { TakeColor(TopState().emission, $3); }
    | material_items SHININESS float_value { TakeFloat(TopState().shininess, $3); }
    ;

fog_items
    : %empty { PushStateCopy(); }
    | fog_items COLOR color_value { TakeColor(TopState().fogColor, $3); }
    | fog_items MODE FOG_MODE { TopState().fogMode = $3; }
    | fog_items DENSITY float_value { TakeFloat(TopState().fogDensity, $3); }
    | fog_items RANGE float_value ',' float_value
        {
            TakeFloat(TopState().fogStart, $3);
            TakeFloat(TopState().fogEnd, $5);
        }
    ;

stencil_items
    : %empty { PushStateCopy(); }
    | stencil_items REF float_value { TakeFloat(TopState().stencilRef, $3); }
    | stencil_items READMASK float_value { TakeFloat(TopState().stencilReadMask, $3); }
    | stencil_items WRITEMASK float_value { TakeFloat(TopState().stencilWriteMask, $3); }
    | stencil_items COMP compare_value { TakeFloat(TopState().stencilOp.comp, $3); }
    | stencil_items STENCIL_PASS stencil_operation_value { TakeFloat(TopState().stencilOp.pass, $3); }
    | stencil_items STENCIL_FAIL stencil_operation_value { TakeFloat(TopState().stencilOp.fail, $3); }
    | stencil_items STENCIL_ZFAIL stencil_operation_value { TakeFloat(TopState().stencilOp.zFail, $3); }
    | stencil_items COMPFRONT compare_value { TakeFloat(TopState().stencilOpFront.comp, $3); }
    | stencil_items PASSFRONT stencil_operation_value { TakeFloat(TopState().stencilOpFront.pass, $3); }
    | stencil_items FAILFRONT stencil_operation_value { TakeFloat(TopState().stencilOpFront.fail, $3); }
    | stencil_items ZFAILFRONT stencil_operation_value { TakeFloat(TopState().stencilOpFront.zFail, $3); }
    | stencil_items COMPBACK compare_value { TakeFloat(TopState().stencilOpBack.comp, $3); }
    | stencil_items PASSBACK stencil_operation_value { TakeFloat(TopState().stencilOpBack.pass, $3); }
    | stencil_items FAILBACK stencil_operation_value { TakeFloat(TopState().stencilOpBack.fail, $3); }
    | stencil_items ZFAILBACK stencil_operation_value { TakeFloat(TopState().stencilOpBack.zFail, $3); }
    ;

texture_stages
    : %empty { $$ = DUROZ_NEW(ShaderLabTextureStageList, kMemShader)(); }
    | texture_stages texture_stage
        {
            $$ = $1;
            $$->push_back(*$2);
            DUROZ_DELETE($2, kMemShader);
        }
    ;

texture_stage
    : SETTEXTURE PROPERTY_REF
        {
            $$ = DUROZ_NEW(ParserTextureStage, kMemShader)();
            $$->m_Texture.Init($2);
            FreeShaderLabTokenString($2);
        }
    | SETTEXTURE PROPERTY_REF '{' stage_items '}'
        {
            $$ = $4;
            $$->m_Texture.Init($2);
            FreeShaderLabTokenString($2);
        }
    ;

stage_items
    : %empty { $$ = DUROZ_NEW(ParserTextureStage, kMemShader)(); }
    | stage_items CONSTANTCOLOR color_value
        {
            $$ = $1;
            TakeColor($$->m_ConstantColor, $3);
            $$->m_HasConstantColor = true;
        }
    | stage_items COMBINE combine_expression
        {
            $$ = $1;
            $$->m_ColorCombiner = (uint32_t)$3;
            $$->m_AlphaCombiner = (uint32_t)$3;
        }
    | stage_items COMBINE combine_expression ',' combine_expression
        {
            $$ = $1;
            $$->m_ColorCombiner = (uint32_t)$3;
            // The alpha expression's sources read alpha.
            $$->m_AlphaCombiner = (uint32_t)$5 | 0x00040004u;
        }
    | stage_items MATRIX PROPERTY_REF
        {
            $$ = $1;
            $$->m_Matrix.Init($3);
            FreeShaderLabTokenString($3);
        }
    ;

combine_expression
    : combine_operand combine_operator combine_operand combine_scale { $$ = (int)CombinerWord($4, $1, $2, $3); }
    | combine_operand combine_scale { $$ = (int)CombinerWord($2, $1, 0, 0); }
    | combine_operand '*' combine_operand combine_scale { $$ = (int)CombinerWord($4, $1, 1, $3); }
    | combine_operand '*' combine_operand '+' combine_operand combine_scale { $$ = (int)CombinerWord($6, $1, 0xA0 + $3, $5); }
    | combine_operand '*' combine_operand '+' '-' combine_operand combine_scale { $$ = (int)CombinerWord($7, $1, 0xC0 + $3, $6); }
    | combine_operand '*' combine_operand '-' combine_operand combine_scale { $$ = (int)CombinerWord($6, $1, 0xE0 + $3, $5); }
    ;

combine_operand
    : ONE '-' COMBINER_SOURCE { $$ = $3 + 8; }
    | COMBINER_SOURCE { $$ = $1; }
    ;

combine_scale
    : %empty { $$ = 1; }
    | DOUBLE { $$ = 2; }
    | QUAD { $$ = 4; }
    ;

combine_operator
    : '+' { $$ = 2; }
    | '+' '-' { $$ = 3; }
    | '-' { $$ = 4; }
    | DOT3 { $$ = 6; }
    | DOT3RGBA { $$ = 7; }
    | LERP '(' COMBINER_SOURCE ')' { $$ = $3 + 0x80; }
    ;

float_value
    : NUMBER { $$ = NewLiteral($1); }
    | PROPERTY_REF { $$ = NewPropertyValue($1); }
    ;

blend_factor_value
    : PROPERTY_REF { $$ = NewPropertyValue($1); }
    | BLEND_FACTOR { $$ = NewLiteral((float)$1); }
    ;

blend_operation_value
    : PROPERTY_REF { $$ = NewPropertyValue($1); }
    | BLEND_OPERATION { $$ = NewLiteral((float)$1); }
    ;

color_mask_value
    : PROPERTY_REF { $$ = NewPropertyValue($1); }
    | COLOR_MASK_BITS { $$ = NewLiteral((float)$1); }
    | OFF { $$ = NewLiteral(0.0f); }
    ;

compare_value
    : PROPERTY_REF { $$ = NewPropertyValue($1); }
    | COMPARE_FUNCTION { $$ = NewLiteral((float)$1); }
    ;

stencil_operation_value
    : PROPERTY_REF { $$ = NewPropertyValue($1); }
    | STENCIL_OPERATION { $$ = NewLiteral((float)$1); }
    ;

cull_value
    : PROPERTY_REF { $$ = NewPropertyValue($1); }
    | CULL_MODE { $$ = NewLiteral((float)$1); }
    ;

switch_value
    : PROPERTY_REF { $$ = NewPropertyValue($1); }
    | ON { $$ = NewLiteral(1.0f); }
    | OFF { $$ = NewLiteral(0.0f); }
    ;

on_off
    : ON { $$ = 1; }
    | OFF { $$ = 0; }
    ;

color_value
    : '(' float_value ',' float_value ',' float_value ',' float_value ')' { $$ = NewColor($2, $4, $6, $8); }
    | '(' float_value ',' float_value ',' float_value ')' { $$ = NewColor($2, $4, $6, nullptr); }
    | PROPERTY_REF
        {
            $$ = DUROZ_NEW(ColorVal, kMemShader)();
            $$->name.Init($1);
            FreeShaderLabTokenString($1);
        }
    ;

vector_literal
    : '(' NUMBER ',' NUMBER ',' NUMBER ',' NUMBER ')' { $$.v[0] = $2; $$.v[1] = $4; $$.v[2] = $6; $$.v[3] = $8; }
    | '(' NUMBER ',' NUMBER ',' NUMBER ')' { $$.v[0] = $2; $$.v[1] = $4; $$.v[2] = $6; $$.v[3] = 1.0f; }
    ;

subprogram_list
    : %empty { $$ = DUROZ_NEW(ParserProgram, kMemShader)(); }
    | subprogram_list SUBPROGRAM STRING '{'
        { g_ShaderLabParse.skipSubProgram = IsProgramExcludedForRenderer(g_ShaderLabParse.rendererType, $3); }
      subprogram_items '}'
        {
            $$ = $1;
            if ($6 != nullptr)
                $$->m_SubPrograms.push_back($6);
            g_ShaderLabParse.skipSubProgram = false;
            FreeShaderLabTokenString($3);
        }
    | subprogram_list SUBPROGRAM '{' subprogram_items '}'
        {
            $$ = $1;
            if ($4 != nullptr)
                $$->m_SubPrograms.push_back($4);
            g_ShaderLabParse.skipSubProgram = false;
        }
    ;

subprogram_items
    : %empty { $$ = g_ShaderLabParse.skipSubProgram ? nullptr : DUROZ_NEW(ParserSubProgram, kMemShader)(); }
    | subprogram_items STRING
        {
            $$ = $1;
            core::string text = TakeString($2);
            if ($$ != nullptr)
                $$->m_ProgramText.swap(text);
        }
    | subprogram_items BIND STRING CHANNEL_TARGET
        {
            $$ = $1;
            if ($$ != nullptr)
                BindChannel($$->m_ChannelBindings, ChannelFromName($3), $4, false, GrammarErrors());
            FreeShaderLabTokenString($3);
        }
    | subprogram_items FLOAT NUMBER PROPERTY_REF { $$ = $1; AddSubProgramValueParam($$, 0, $3, $4, 1); }
    | subprogram_items VECTOR NUMBER PROPERTY_REF { $$ = $1; AddSubProgramValueParam($$, 0, $3, $4, 4); }
    | subprogram_items VECTOR NUMBER PROPERTY_REF NUMBER { $$ = $1; AddSubProgramValueParam($$, 0, $3, $4, ShaderLabNumberToInt($5)); }
    | subprogram_items SCALARINT NUMBER PROPERTY_REF { $$ = $1; AddSubProgramValueParam($$, 1, $3, $4, 1); }
    | subprogram_items VECTORINT NUMBER PROPERTY_REF NUMBER { $$ = $1; AddSubProgramValueParam($$, 1, $3, $4, ShaderLabNumberToInt($5)); }
    | subprogram_items SCALARBOOL NUMBER PROPERTY_REF { $$ = $1; AddSubProgramValueParam($$, 2, $3, $4, 1); }
    | subprogram_items VECTORBOOL NUMBER PROPERTY_REF NUMBER { $$ = $1; AddSubProgramValueParam($$, 2, $3, $4, ShaderLabNumberToInt($5)); }
    | subprogram_items MATRIX NUMBER PROPERTY_REF
        {
            $$ = $1;
            if ($$ != nullptr)
                AddSubProgramMatrixParam(*$$, ShaderLabNumberToInt($3), $4, 4);
            FreeShaderLabTokenString($4);
        }
    | subprogram_items MATRIX NUMBER PROPERTY_REF NUMBER
        {
            $$ = $1;
            if ($$ != nullptr)
                AddSubProgramMatrixParam(*$$, ShaderLabNumberToInt($3), $4, ShaderLabNumberToInt($5));
            FreeShaderLabTokenString($4);
        }
    | subprogram_items SETTEXTURE NUMBER PROPERTY_REF TEXTURE_DIMENSION NUMBER
        {
            $$ = $1;
            if ($$ != nullptr)
                AddCheckedTextureParam(*$$, ShaderLabNumberToInt($3), $4, $5, ShaderLabNumberToInt($6));
            FreeShaderLabTokenString($4);
        }
    | subprogram_items SETTEXTURE NUMBER PROPERTY_REF TEXTURE_DIMENSION
        {
            $$ = $1;
            if ($$ != nullptr)
                AddCheckedTextureParam(*$$, ShaderLabNumberToInt($3), $4, $5, ShaderLabNumberToInt($3));
            FreeShaderLabTokenString($4);
        }
    | subprogram_items SETTEXTURE PROPERTY_REF TEXTURE_DIMENSION
        {
            $$ = $1;
            if ($$ != nullptr)
            {
                const int index = (int)$$->m_TextureParams.size();
                AddCheckedTextureParam(*$$, index, $3, $4, index);
            }
            FreeShaderLabTokenString($3);
        }
    | subprogram_items KEYWORDS '{' string_list '}'
        {
            $$ = $1;
            if ($$ != nullptr)
                SetSubProgramKeywords(*$$, *$4);
            DUROZ_DELETE($4, kMemShader);
        }
    | subprogram_items CONSTBUFFER STRING NUMBER
        {
            $$ = $1;
            if ($$ != nullptr)
                AddCheckedConstantBuffer(*$$, $3, ShaderLabNumberToInt($4));
            FreeShaderLabTokenString($3);
        }
    | subprogram_items BINDCB STRING NUMBER
        {
            $$ = $1;
            if ($$ != nullptr)
                AddSubProgramConstantBufferBinding(*$$, $3, ShaderLabNumberToInt($4));
            FreeShaderLabTokenString($3);
        }
    | subprogram_items SETBUFFER NUMBER PROPERTY_REF
        {
            $$ = $1;
            if ($$ != nullptr)
                $$->AddNamedIndexParam(ShaderLabNumberToInt($3), $4);
            FreeShaderLabTokenString($4);
        }
    ;

string_list
    : %empty { $$ = DUROZ_NEW(ParserStringList, kMemShader)(); }
    | string_list STRING { $$ = $1; $$->push_back(TakeString($2)); }
    ;

%%

int ShaderLabParser()
{
    return ShaderLabparse();
}

void ShaderLabParserReportError(const char* message)
{
    if (g_ShaderLabParse.errors != nullptr)
        g_ShaderLabParse.errors->AddShaderError(Format("Parse error: %s", message), ShaderLabScannerLine(), false);
}
