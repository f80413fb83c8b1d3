/*
 * Feeds shader text to the parser and checks the resulting tree, the messages with their lines,
 * and the result code. The fixture holds one tree and one error list at a time, and its Parse
 * replaces both. Most texts are wrapped in a shader with a single sub-shader, so a test can
 * concentrate on what stands inside it. The last test reads whole shaders from fixture files,
 * where inheritance, combiners and programs come together.
 */
#include <gtest/gtest.h>
#include <climits>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Shaders/Parser/ParseShaderText.h"
#include "Runtime/Shaders/Parser/ParserShader.h"
#include "Runtime/Shaders/Parser/ShaderLabParser.h"
#include "Runtime/Shaders/Parser/ShaderTags.h"
#include "Runtime/Shaders/Properties/CurrentShaderName.h"
#include "Runtime/Shaders/Properties/ShaderErrors.h"

using namespace ShaderLab;

namespace
{
    const int kParseGLES20 = 8;
    const int kParseGLES30 = 11;

    // Owns the tree returned by ParseShaderText, which the caller has to delete from kMemShader.
    // Releasing in TearDown also covers tests that leave early through a failed ASSERT.
    class ParseShaderTextTest : public ::testing::Test
    {
    protected:
        ShaderErrors m_Errors;
        ParserShader* m_Shader = nullptr;

        void TearDown() override { Release(); }

        void Release()
        {
            if (m_Shader != nullptr)
                DUROZ_DELETE(m_Shader, kMemShader);
            m_Shader = nullptr;
        }

        // Deletes the previous tree and clears the old messages first. References into the earlier
        // tree, such as those from PassAt, are therefore dead after a second call within one test.
        ParserShader* Parse(const std::string& text, int renderer = kParseGLES20)
        {
            Release();
            m_Errors.Clear();
            m_Shader = ParseShaderText(text.data(), text.size(), renderer, m_Errors);
            return m_Shader;
        }

        // Wraps the text in a shader with one sub-shader.
        ParserShader* ParseSubShader(const std::string& body, int renderer = kParseGLES20)
        {
            return Parse("Shader \"T\" { SubShader { " + body + " } }", renderer);
        }

        // The pass type is checked because grab and use passes are different structs, for which
        // the cast to ParserPass would be wrong. An index past the end throws from at().
        const ParserPass& PassAt(size_t subShader, size_t pass) const
        {
            const ParserBasePass* base = m_Shader->m_SubShaders.at(subShader)->m_Passes.at(pass);
            EXPECT_EQ(kParserPassNormal, base->m_Type);
            return *static_cast<const ParserPass*>(base);
        }

        // Flattens each message to severity, line and text, as in "W:1:hi", so that a whole list
        // can be compared at once. The order is that of the error container, not necessarily that
        // of the text.
        std::vector<std::string> Messages() const
        {
            std::vector<std::string> result;
            for (const ShaderErrors::ShaderError& error : m_Errors.GetErrors())
                result.push_back(std::string(error.warning ? "W:" : "E:") + std::to_string(error.line) + ":" + error.message.c_str());
            return result;
        }

        // Binary mode keeps the bytes and line ends as they are in the file. A file that cannot be
        // opened yields an empty string and no error of its own.
        static std::string Fixture(const char* name)
        {
            std::ifstream in(std::string(DUROZ_SOURCE_DIR) + "/Tests/Fixtures/ShaderText/" + name, std::ios::binary);
            return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        }
    };

    // A literal is recognised by its unset name, whose index is -1. Checking the value alone would
    // also accept a property reference that happens to have the same number.
    void ExpectFloatVal(float value, const FloatVal& actual, const char* what)
    {
        EXPECT_FLOAT_EQ(value, actual.val) << what;
        EXPECT_EQ(-1, actual.name.index) << what;
    }

    // A property reference keeps 0 as its literal, since the value is looked up later. The name is
    // asserted to be valid before GetName is called on it.
    void ExpectPropertyVal(const char* property, const FloatVal& actual, const char* what)
    {
        EXPECT_FLOAT_EQ(0.0f, actual.val) << what;
        ASSERT_TRUE(actual.name.IsValid()) << what;
        EXPECT_STREQ(property, actual.name.GetName()) << what;
    }
}

// The text opens with a byte order mark, which must not disturb the parse. The escape \xBF ends by
// itself at the S of Shader, because S is not a hexadecimal digit.
TEST_F(ParseShaderTextTest, EmptyShaderParsesAndNamesTheCurrentShader)
{
    ASSERT_NE(nullptr, Parse("\xEF\xBB\xBFShader \"A\" {}"));
    EXPECT_EQ("A", m_Shader->m_Name);
    // The run sets the current name to null at its start, so this A was set during the parse and
    // is not left over from an earlier test.
    EXPECT_STREQ("A", CurrentShaderName());
    EXPECT_TRUE(m_Shader->m_SubShaders.empty());
    EXPECT_TRUE(m_Shader->m_Properties.empty());
    // Having no Fallback at all is not the same as Fallback Off; only the latter sets this flag.
    EXPECT_FALSE(m_Shader->m_FallbackOff);
    EXPECT_TRUE(m_Errors.IsEmpty());
}

TEST_F(ParseShaderTextTest, SyntaxErrorsNameTheirLine)
{
    const struct
    {
        const char* text;
        int line;
    } cases[] = {
        { "Shader \"A\" {\n SubShader {\n }\n}", 3 },
        { "", 1 },
        { "Shader \"A\" {\nProperties {}\nProperties {}\n}", 3 },
        { "Shader \"A\" {}\n\n}", 3 },
        { "Shader \"A\" { SubShader { Pass {} ZWrite Off } }", 1 },
        { "#warning hi\nShader \"A\" {\n SubShader {\n }\n}", 4 },
        { "Shader \"A\" { Pass {} }", 1 },
    };
    for (const auto& c : cases)
    {
        ShaderErrors errors;
        ParserShader* tree = nullptr;
        // RunShaderLabParse is called directly because ParseShaderText drops the result code,
        // which is 1 for a syntax error.
        EXPECT_EQ(1, RunShaderLabParse(c.text, strlen(c.text), kParseGLES20, errors, tree)) << c.text;
        EXPECT_EQ(nullptr, tree);
        ASSERT_TRUE(errors.HasErrors()) << c.text;
        const ShaderErrors::ShaderError& first = *errors.GetErrors().begin();
        EXPECT_EQ("Parse error: syntax error", first.message) << c.text;
        EXPECT_EQ(c.line, first.line) << c.text;
    }
}

// Each open Category keeps entries on the parser's stack, so enough of them end the parse with
// code 2 in place of 1. The test fixes only that 4000 levels are too many and that 100 are fine,
// not where the limit lies.
TEST_F(ParseShaderTextTest, DeepNestingExhaustsTheParserStack)
{
    std::string text = "Shader \"A\" {";
    for (int i = 0; i < 4000; ++i)
        text += " Category { ZWrite Off";
    text += " SubShader { Pass { Name \"p\" } }";
    for (int i = 0; i < 4000; ++i)
        text += " }";
    text += " }";
    ShaderErrors errors;
    ParserShader* tree = nullptr;
    EXPECT_EQ(2, RunShaderLabParse(text.data(), text.size(), kParseGLES20, errors, tree));
    EXPECT_EQ(nullptr, tree);
    // Running out of stack gives a single message, without an extra syntax error.
    ASSERT_EQ(1u, errors.Size());
    EXPECT_EQ("Parse error: memory exhausted", errors.GetErrors().begin()->message);

    // A depth within the limit parses, and the state stack is back to its bottom.
    text = "Shader \"A\" {";
    for (int i = 0; i < 100; ++i)
        text += " Category {";
    text += " SubShader { Pass { } }";
    for (int i = 0; i < 100; ++i)
        text += " }";
    ASSERT_NE(nullptr, Parse(text + " }"));
    EXPECT_EQ(1u, m_Shader->m_SubShaders.size());
    // RunShaderLabParse deletes the bottom state as well once it is done, so the global stack is
    // empty and not one entry deep.
    EXPECT_TRUE(g_ShaderLabParse.states.empty());
}

// Each pass takes a copy of the state in force when it opens. Cull Off reaches all three passes,
// while ZWrite Off comes after the first and so misses it. Cull Front inside the second pass is
// gone again in the third, which is back at 0.
TEST_F(ParseShaderTextTest, StateIsInheritedByLaterPasses)
{
    ASSERT_NE(nullptr, ParseSubShader("Cull Off Pass { } ZWrite Off Pass { Cull Front } Pass { }"));
    ASSERT_EQ(3u, m_Shader->m_SubShaders[0]->m_Passes.size());
    ExpectFloatVal(0, PassAt(0, 0).m_State.cull, "cull of pass 0");
    ExpectFloatVal(1, PassAt(0, 0).m_State.zWrite, "zwrite of pass 0");
    ExpectFloatVal(1, PassAt(0, 1).m_State.cull, "cull of pass 1");
    ExpectFloatVal(0, PassAt(0, 1).m_State.zWrite, "zwrite of pass 1");
    // A pass's own state stays in the pass.
    ExpectFloatVal(0, PassAt(0, 2).m_State.cull, "cull of pass 2");
    ExpectFloatVal(0, PassAt(0, 2).m_State.zWrite, "zwrite of pass 2");
}

// These are the values a pass has when its shader says nothing. A shader that omits a command
// depends on them, so changing one changes how such shaders draw.
TEST_F(ParseShaderTextTest, BottomStateCarriesTheDefaults)
{
    ASSERT_NE(nullptr, ParseSubShader("Pass { }"));
    const ParserState& s = PassAt(0, 0).m_State;
    ExpectFloatVal(4, s.zTest, "zTest");
    ExpectFloatVal(1, s.zWrite, "zWrite");
    ExpectFloatVal(0, s.alphaTest, "alphaTest");
    ExpectFloatVal(2, s.cull, "cull");
    ExpectFloatVal(1, s.srcBlend, "srcBlend");
    ExpectFloatVal(0, s.dstBlend, "dstBlend");
    ExpectFloatVal(1, s.srcBlendAlpha, "srcBlendAlpha");
    ExpectFloatVal(0, s.dstBlendAlpha, "dstBlendAlpha");
    ExpectFloatVal(0, s.blendOp, "blendOp");
    ExpectFloatVal(15, s.colorMask, "colorMask");
    ExpectFloatVal(255, s.stencilReadMask, "stencilReadMask");
    ExpectFloatVal(255, s.stencilWriteMask, "stencilWriteMask");
    ExpectFloatVal(8, s.stencilOp.comp, "stencil comp");
    ExpectFloatVal(0, s.stencilOpBack.pass, "stencil back pass");
    ExpectFloatVal(1, s.diffuse.w, "diffuse alpha");
    ExpectFloatVal(1, s.constantColor.w, "constant colour alpha");
    // The fog defaults are property references and not literals, so a pass without a Fog block
    // picks up the values that the sheet holds when its state is resolved.
    ExpectPropertyVal("duroz_FogStart", s.fogStart, "fogStart");
    ExpectPropertyVal("duroz_FogDensity", s.fogDensity, "fogDensity");
    EXPECT_STREQ("duroz_FogColor", s.fogColor.name.GetName());
    EXPECT_EQ(-1, s.fogMode);
    EXPECT_EQ(0, s.colorMaterial);
    EXPECT_FALSE(s.lighting);
    EXPECT_EQ(0u, s.channelBindings.m_TargetMask);
    EXPECT_TRUE(PassAt(0, 0).m_Name.empty());
}

// Sets nearly every state command once, mixing literals with bracketed properties. The fields
// checked show what a command fills in by itself when parts of it are left out.
TEST_F(ParseShaderTextTest, StateCommandsWriteTheirFields)
{
    ASSERT_NE(nullptr, ParseSubShader(
                           "LOD 99999999999 Name \"lower\" Pass { Blend One Zero } "
                           "Pass { Blend SrcAlpha [_Dst], Zero One BlendOp Sub Cull [_Cull] ZTest Off AlphaTest On 0.25 "
                           "Offset [_F], -2 GpuProgramID 3 Lighting On SeparateSpecular Off AlphaToMask [_A2M] "
                           "Color (1, [_G], 0) ColorMask Off ColorMaterial Emission "
                           "Material { Diffuse [_Diffuse] Shininess 0.5 Emission (0, 0, 1, 0.5) } "
                           "Fog { Mode Linear Range 1, [_End] Density 0.5 Color (1, 1, 1, 1) } "
                           "Stencil { Ref 2 Comp Equal Pass Replace ZFailFront DecrWrap CompBack [_Cmp] ReadMask 7 } }"));
    // 99999999999 does not fit an int and is held at the largest one instead of wrapping around.
    EXPECT_EQ(INT_MAX, m_Shader->m_SubShaders[0]->m_LOD);
    const ParserPass& first = PassAt(0, 0);
    // A name given before the pass goes to the next pass that opens, and it is stored in upper
    // case.
    EXPECT_EQ("LOWER", first.m_Name);
    ExpectFloatVal(1, first.m_State.srcBlend, "srcBlend");
    ExpectFloatVal(0, first.m_State.dstBlend, "dstBlend");
    // Blend with a single pair uses it for alpha too. The second pass gives another pair after the
    // comma, so there the two differ.
    ExpectFloatVal(1, first.m_State.srcBlendAlpha, "srcBlendAlpha");
    ExpectFloatVal(0, first.m_State.dstBlendAlpha, "dstBlendAlpha");

    const ParserState& s = PassAt(0, 1).m_State;
    ExpectFloatVal(5, s.srcBlend, "srcBlend");
    ExpectPropertyVal("_Dst", s.dstBlend, "dstBlend");
    ExpectFloatVal(0, s.srcBlendAlpha, "srcBlendAlpha");
    ExpectFloatVal(1, s.dstBlendAlpha, "dstBlendAlpha");
    ExpectFloatVal(1, s.blendOp, "blendOp");
    // The same holds for BlendOp: one operation covers both colour and alpha.
    ExpectFloatVal(1, s.blendOpAlpha, "blendOpAlpha");
    ExpectPropertyVal("_Cull", s.cull, "cull");
    ExpectFloatVal(0, s.zTest, "zTest");
    ExpectFloatVal(4, s.alphaTest, "alphaTest");
    ExpectFloatVal(0.25f, s.alphaTestRef, "alphaTestRef");
    ExpectFloatVal(0, s.colorMask, "colorMask");
    ExpectPropertyVal("_F", s.offsetFactor, "offsetFactor");
    ExpectFloatVal(-2, s.offsetUnits, "offsetUnits");
    EXPECT_EQ(3, s.gpuProgramID);
    EXPECT_TRUE(s.lighting);
    EXPECT_FALSE(s.separateSpecular);
    ExpectPropertyVal("_A2M", s.alphaToMask, "alphaToMask");
    ExpectFloatVal(1, s.constantColor.x, "constant r");
    ExpectPropertyVal("_G", s.constantColor.y, "constant g");
    // The colour was written with three components, and the missing alpha becomes 1.
    ExpectFloatVal(1, s.constantColor.w, "constant a");
    EXPECT_EQ(1, s.colorMaterial);
    // A property standing for a whole colour is kept in the colour's own name, whereas [_G] above
    // replaces just one component.
    EXPECT_STREQ("_Diffuse", s.diffuse.name.GetName());
    ExpectFloatVal(0.5f, s.shininess, "shininess");
    ExpectFloatVal(0.5f, s.emission.w, "emission a");
    EXPECT_EQ(1, s.fogMode);
    ExpectFloatVal(1, s.fogStart, "fogStart");
    ExpectPropertyVal("_End", s.fogEnd, "fogEnd");
    ExpectFloatVal(0.5f, s.fogDensity, "fogDensity");
    // A literal fog colour has to clear the default property name, since a colour with a name is
    // looked up as a whole and its components are ignored.
    EXPECT_FALSE(s.fogColor.name.IsValid());
    ExpectFloatVal(2, s.stencilRef, "stencilRef");
    // Comp and Pass without a suffix set the shared operation. The suffixes in ZFailFront and
    // CompBack direct a value to one face only.
    ExpectFloatVal(3, s.stencilOp.comp, "stencil comp");
    ExpectFloatVal(2, s.stencilOp.pass, "stencil pass");
    ExpectFloatVal(7, s.stencilOpFront.zFail, "stencil front zfail");
    ExpectPropertyVal("_Cmp", s.stencilOpBack.comp, "stencil back comp");
    ExpectFloatVal(7, s.stencilReadMask, "stencil read mask");
}

// The category's Queue beats the one in the sub-shader inside it, and the different spelling QUEUE
// does not help, because tag names are matched without regard to case.
TEST_F(ParseShaderTextTest, TagsOfEnclosingBlocksWin)
{
    ASSERT_NE(nullptr, Parse("Shader \"T\" { Category { Tags { \"Queue\" = \"Transparent\" } "
                             "SubShader { Tags { \"QUEUE\" = \"Geometry\" RenderType = Opaque } Pass { Tags { \"LightMode\" = \"Always\" } } "
                             "GrabPass { Name \"grab\" \"_Grab\" Tags { \"A\" = \"B\" } } UsePass \"Other/BASE\" } } }"));
    const ParserSubShader& subShader = *m_Shader->m_SubShaders[0];
    EXPECT_EQ(GetShaderTagID("Transparent"), subShader.m_Tags.at(GetShaderTagID("queue")));
    EXPECT_EQ(GetShaderTagID("Opaque"), subShader.m_Tags.at(GetShaderTagID("RenderType")));
    ASSERT_EQ(3u, subShader.m_Passes.size());
    const ParserPass& pass = PassAt(0, 0);
    EXPECT_EQ(GetShaderTagID("Always"), pass.m_State.tags.at(GetShaderTagID("LightMode")));
    // The pass sees its own LightMode plus the two inherited tags, Queue and RenderType. The
    // second spelling of Queue did not add a fourth.
    EXPECT_EQ(3u, pass.m_State.tags.size());

    // A grab pass takes nothing from the state stack.
    ASSERT_EQ(kParserPassGrab, subShader.m_Passes[1]->m_Type);
    const ParserGrabPass& grab = *static_cast<const ParserGrabPass*>(subShader.m_Passes[1]);
    // The name of a grab pass is put in upper case, but the texture name is not, since it has to
    // match a property exactly.
    EXPECT_EQ("GRAB", grab.m_Name);
    EXPECT_EQ("_Grab", grab.m_TextureName);
    ASSERT_EQ(1u, grab.m_Tags.size());
    EXPECT_EQ(GetShaderTagID("B"), grab.m_Tags.at(GetShaderTagID("A")));

    ASSERT_EQ(kParserPassUse, subShader.m_Passes[2]->m_Type);
    // The path of a UsePass is kept as written, including the lower-case letters of the shader's
    // name.
    EXPECT_EQ("Other/BASE", subShader.m_Passes[2]->m_Name);

    // Within one list a later pair replaces an earlier one.
    ASSERT_NE(nullptr, ParseSubShader("Tags { \"K\" = \"1\" \"k\" = \"2\" } Pass { }"));
    // This is the opposite of the rule for nested blocks: within one list the last value wins, so
    // K ends as 2.
    EXPECT_EQ(GetShaderTagID("2"), m_Shader->m_SubShaders[0]->m_Tags.at(GetShaderTagID("K")));
}

// The number after the fallback name is accepted and does not become part of the name. Fallback
// Off sets the flag and leaves the name empty.
TEST_F(ParseShaderTextTest, FallbackDependencyAndCustomEditor)
{
    ASSERT_NE(nullptr, Parse("Shader \"T\" { Fallback \"Diffuse\", 2 Dependency \"Base\" = \"T/Base\" CustomEditor \"Ed\" }"));
    EXPECT_EQ("Diffuse", m_Shader->m_Fallback);
    ASSERT_EQ(1u, m_Shader->m_Dependencies.size());
    EXPECT_EQ("Base", m_Shader->m_Dependencies[0].first);
    EXPECT_EQ("T/Base", m_Shader->m_Dependencies[0].second);
    EXPECT_EQ("Ed", m_Shader->m_CustomEditor);
    EXPECT_FALSE(m_Shader->m_FallbackOff);

    ASSERT_NE(nullptr, Parse("Shader \"T\" { Fallback Off }"));
    EXPECT_TRUE(m_Shader->m_FallbackOff);
    EXPECT_TRUE(m_Shader->m_Fallback.empty());
}

// Each stage packs its combine expression into one word for colour and one for alpha. A stage
// without a block and one with an empty block get the same defaults. In this table the top byte is
// 2 for double, 4 for quad and 1 otherwise.
TEST_F(ParseShaderTextTest, TextureStageCombiners)
{
    // A single expression yields equal words. The row with the same product on both sides of a
    // comma shows that the alpha slot is encoded differently: 0x01010103 for colour but 0x01050107
    // for alpha.
    const struct
    {
        const char* stage;
        uint32_t color;
        uint32_t alpha;
    } cases[] = {
        { "SetTexture [_T]", 0x01010000u, 0x01050004u },
        { "SetTexture [_T] { }", 0x01010000u, 0x01050004u },
        { "SetTexture [_T] { combine texture * primary double }", 0x02010103u, 0x02010103u },
        { "SetTexture [_T] { combine previous lerp(texture) constant }", 0x01008102u, 0x01008102u },
        { "SetTexture [_T] { combine texture * primary, texture * primary }", 0x01010103u, 0x01050107u },
        { "SetTexture [_T] { combine texture quad }", 0x04010000u, 0x04010000u },
        { "SetTexture [_T] { combine one - texture + - previous }", 0x01090300u, 0x01090300u },
        { "SetTexture [_T] { combine texture dot3rgba primary }", 0x01010703u, 0x01010703u },
        { "SetTexture [_T] { combine texture * primary + previous }", 0x0101A300u, 0x0101A300u },
        { "SetTexture [_T] { combine texture * primary + - constant double }", 0x0201C302u, 0x0201C302u },
        { "SetTexture [_T] { combine texture * primary - constant alpha }", 0x0101E306u, 0x0101E306u },
    };
    for (const auto& c : cases)
    {
        ASSERT_NE(nullptr, ParseSubShader(std::string("Pass { ") + c.stage + " }")) << c.stage;
        const ParserPass& pass = PassAt(0, 0);
        ASSERT_EQ(1u, pass.m_TextureStages.size());
        const ParserTextureStage& stage = pass.m_TextureStages[0];
        EXPECT_EQ(c.color, stage.m_ColorCombiner) << c.stage;
        EXPECT_EQ(c.alpha, stage.m_AlphaCombiner) << c.stage;
        EXPECT_STREQ("_T", stage.m_Texture.GetName());
    }

    ASSERT_NE(nullptr, ParseSubShader("Pass { SetTexture [_A] { ConstantColor (1, 0, 0, 0.5) Matrix [_M] } SetTexture [_B] }"));
    const ParserPass& pass = PassAt(0, 0);
    ASSERT_EQ(2u, pass.m_TextureStages.size());
    EXPECT_TRUE(pass.m_TextureStages[0].m_HasConstantColor);
    ExpectFloatVal(0.5f, pass.m_TextureStages[0].m_ConstantColor.w, "constant alpha");
    EXPECT_STREQ("_M", pass.m_TextureStages[0].m_Matrix.GetName());
    // The options of the first stage must not carry over to the second, which has no block of its
    // own.
    EXPECT_FALSE(pass.m_TextureStages[1].m_HasConstantColor);
    EXPECT_FALSE(pass.m_TextureStages[1].m_Matrix.IsValid());
}

// Finished programs wait in the shared parse state until a pass takes them. A second program of
// the same type replaces the first and reports an error, but the tree is still returned.
TEST_F(ParseShaderTextTest, ProgramsAreTakenByTheNextPass)
{
    ASSERT_NE(nullptr, ParseSubShader("Pass {\n Program \"vp\" { SubProgram { \"first\" } }\n"
                                      " Program \"vp\" { SubProgram { \"second\" } }\n"
                                      " Program \"fp\" { SubProgram { \"fragment\" } } }"));
    EXPECT_EQ((std::vector<std::string>{ "E:3:Shader program of type 'vp' already exists" }), Messages());
    const ParserPass& pass = PassAt(0, 0);
    // The slot depends on the program type and not on the order in the text: "vp" goes to 1 and
    // "fp" to 2.
    EXPECT_EQ(nullptr, pass.m_Programs[0]);
    ASSERT_NE(nullptr, pass.m_Programs[1]);
    ASSERT_EQ(1u, pass.m_Programs[1]->m_SubPrograms.size());
    EXPECT_EQ("second", pass.m_Programs[1]->m_SubPrograms[0]->m_ProgramText);
    ASSERT_NE(nullptr, pass.m_Programs[2]);
    EXPECT_EQ("fragment", pass.m_Programs[2]->m_SubPrograms[0]->m_ProgramText);

    // An unknown program type also leaves the tree usable. The message is recorded and none of the
    // slots is filled.
    ASSERT_NE(nullptr, ParseSubShader("Pass { Program \"xx\" { SubProgram { \"text\" } } }"));
    EXPECT_EQ((std::vector<std::string>{ "E:1:Shader program had errors" }), Messages());
    for (const ParserProgram* program : PassAt(0, 0).m_Programs)
        EXPECT_EQ(nullptr, program);

    // A program outside a pass is dropped when the next pass opens.
    ASSERT_NE(nullptr, ParseSubShader("Program \"vp\" { SubProgram { \"lost\" } } Pass { }"));
    EXPECT_EQ(nullptr, PassAt(0, 0).m_Programs[1]);
}

// The platform name must match exactly, down to the trailing space that tells "gles " from "gles".
// Sub-programs that are skipped still have to be read to their end, which is why two of them
// contain parameters and keywords.
TEST_F(ParseShaderTextTest, SubProgramsForOtherPlatformsAreSkipped)
{
    const std::string body = "Pass { Program \"vp\" { "
                             "SubProgram \"gles \" { \"a\" } "
                             "SubProgram \"gles\" { \"b\" Vector 0 [_B] Keywords { \"X\" } } "
                             "SubProgram \"d3d9\" { \"c\" Matrix 0 [_C] } "
                             "SubProgram { \"d\" } } }";
    // A sub-program without a platform name is kept under each of the three renderer types, so "d"
    // appears in every row. Type 8 adds only "a", and type 1 only "c".
    const struct
    {
        int renderer;
        std::vector<std::string> kept;
    } cases[] = {
        { kParseGLES20, { "a", "d" } },
        { kParseGLES30, { "a", "b", "c", "d" } },
        { 1, { "c", "d" } },
    };
    for (const auto& c : cases)
    {
        ASSERT_NE(nullptr, ParseSubShader(body, c.renderer));
        std::vector<std::string> kept;
        for (const ParserSubProgram* program : PassAt(0, 0).m_Programs[1]->m_SubPrograms)
            kept.push_back(program->m_ProgramText.c_str());
        EXPECT_EQ(c.kept, kept) << c.renderer;
    }
}

// Puts the different items into one sub-program, since the meaning of some depends on what came
// before. A parameter that follows ConstBuffer belongs to that buffer and no longer to the
// sub-program.
TEST_F(ParseShaderTextTest, SubProgramItems)
{
    ASSERT_NE(nullptr, ParseSubShader(
                           "Pass { Program \"vp\" { SubProgram \"gles \" {\n"
                           "Keywords { \"LIGHTMAP_ON\" \"DIRECTIONAL\" }\n"
                           "Bind \"normal\" Vertex\n"
                           "Bind \"unknown\" Normal\n"
                           "Float 1 [_F]\n Vector 2 [_V]\n Vector 3 [_V3] 3\n Matrix 4 [_M]\n"
                           "ScalarInt 5 [_I]\n VectorBool 6 [_B] 2\n"
                           "ConstBuffer \"CB\" 64\n Vector 0 [_InBuffer]\n Matrix 16 [_InBufferM] 3\n BindCB \"CB\" 1\n"
                           "SetBuffer 2 [_Buf]\n"
                           "\"old\" \"text\"\n"
                           "SetTexture 0 [_T0] 2D 3\n SetTexture 1 [_T1] Cube\n SetTexture [_T2] 3D\n"
                           "} } }"));
    EXPECT_TRUE(m_Errors.IsEmpty());
    const ParserSubProgram& p = *PassAt(0, 0).m_Programs[1]->m_SubPrograms.at(0);
    // Two texts are given in a row, and the later one replaces the earlier.
    EXPECT_EQ("text", p.m_ProgramText);
    EXPECT_TRUE(p.m_Keywords.IsEnabled(13));
    EXPECT_TRUE(p.m_Keywords.IsEnabled(1));
    // Sub-program bindings are not validated; an unknown source binds nothing.
    EXPECT_EQ(1, p.m_ChannelBindings.m_Source[1]);
    // The unknown source leaves its target at -1, and neither mask gets a bit for it.
    EXPECT_EQ(-1, p.m_ChannelBindings.m_Source[3]);
    EXPECT_EQ(1u << 1, p.m_ChannelBindings.m_TargetMask);
    EXPECT_EQ(1u << 1, p.m_ChannelBindings.m_SourceMask);

    // The text has six such parameters, but _InBuffer comes after ConstBuffer and is counted
    // there.
    ASSERT_EQ(5u, p.m_ValueParams.size());
    // Each row holds type, index and column count. A Vector without a count has 4 columns, as _V
    // shows, while the trailing 3 of _V3 overrides that. Int and bool parameters differ from
    // floats in the type column.
    const int values[5][3] = { { 0, 1, 1 }, { 0, 2, 4 }, { 0, 3, 3 }, { 1, 5, 1 }, { 2, 6, 2 } };
    const char* valueNames[5] = { "_F", "_V", "_V3", "_I", "_B" };
    for (int i = 0; i < 5; ++i)
    {
        EXPECT_EQ(valueNames[i], p.m_ValueParams[i].m_Name);
        EXPECT_EQ(values[i][0], p.m_ValueParams[i].m_Type) << i;
        EXPECT_EQ(values[i][1], p.m_ValueParams[i].m_Index) << i;
        EXPECT_EQ(values[i][2], p.m_ValueParams[i].m_ColumnCount) << i;
    }
    ASSERT_EQ(1u, p.m_MatrixParams.size());
    // A Matrix without a count has 4 rows; the one inside the buffer asks for 3.
    EXPECT_EQ(4, p.m_MatrixParams[0].m_RowCount);

    ASSERT_EQ(1u, p.m_ConstantBuffers.size());
    const ParserConstantBuffer& buffer = p.m_ConstantBuffers[0];
    EXPECT_EQ("CB", buffer.m_Name);
    EXPECT_EQ(64, buffer.m_Size);
    ASSERT_EQ(1u, buffer.m_ValueParams.size());
    EXPECT_EQ("_InBuffer", buffer.m_ValueParams[0].m_Name);
    ASSERT_EQ(1u, buffer.m_MatrixParams.size());
    EXPECT_EQ(16, buffer.m_MatrixParams[0].m_Index);
    EXPECT_EQ(3, buffer.m_MatrixParams[0].m_RowCount);
    ASSERT_EQ(1u, p.m_ConstantBufferBindings.size());
    EXPECT_EQ(1, p.m_ConstantBufferBindings[0].m_Index);
    ASSERT_EQ(1u, p.m_NamedIndexParams.size());
    EXPECT_EQ("_Buf", p.m_NamedIndexParams[0].m_Name);
    EXPECT_EQ(2, p.m_NamedIndexParams[0].m_Index);

    ASSERT_EQ(3u, p.m_TextureParams.size());
    // Each row holds index, sampler and dimension. The first texture names sampler 3. The second
    // names none and uses its own index, 1. The third has no index either and takes the next one,
    // 2, for both.
    const int textures[3][3] = { { 0, 3, 2 }, { 1, 1, 4 }, { 2, 2, 3 } };
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ(textures[i][0], p.m_TextureParams[i].m_Index) << i;
        EXPECT_EQ(textures[i][1], p.m_TextureParams[i].m_SamplerIndex) << i;
        EXPECT_EQ(textures[i][2], p.m_TextureParams[i].m_Dimension) << i;
    }
}

// The stored kind follows the default value as well as the declared type: _FV is declared Float,
// but its four numbers make it a vector. Int is stored as a float and keeps its fraction.
TEST_F(ParseShaderTextTest, PropertyDeclarations)
{
    ASSERT_NE(nullptr, Parse("Shader \"T\" { Properties {\n"
                             "_C (\"c\", Color) = (1,0,0)\n"
                             "_FV (\"fv\", Float) = (1,2,3,4)\n"
                             "_V (\"v\", Vector) = (5,6,7,8)\n"
                             "_R (\"r\", Range(0, 2)) = 1\n"
                             "[hideininspector] [Foo] [PerRendererData] _F (\"f\", Int) = -0.5\n"
                             "_T (\"t\", 2D) = \"bump\" { Cube TexGen CubeReflect Matrix [_M] }\n"
                             "_Plain (\"p\", Any) = \"\" {}\n"
                             "} }"));
    const auto& p = m_Shader->m_Properties;
    ASSERT_EQ(7u, p.size());
    const struct
    {
        const char* name;
        int kind;
        float values[4];
    } expected[] = {
        { "_C", kParserPropColor, { 1, 0, 0, 1 } },
        { "_FV", kParserPropVector, { 1, 2, 3, 4 } },
        { "_V", kParserPropVector, { 5, 6, 7, 8 } },
        { "_R", kParserPropRange, { 1, 0, 2, 0 } },
        { "_F", kParserPropFloat, { -0.5f, 0, 0, 0 } },
    };
    for (size_t i = 0; i < 5; ++i)
    {
        EXPECT_EQ(expected[i].name, p[i].m_Name);
        EXPECT_EQ(expected[i].kind, p[i].m_Kind) << expected[i].name;
        for (int j = 0; j < 4; ++j)
            EXPECT_FLOAT_EQ(expected[i].values[j], p[i].m_DefaultValue[j]) << expected[i].name << " " << j;
    }
    EXPECT_EQ("c", p[0].m_Description);
    EXPECT_EQ(0, p[0].m_Flags);
    // Attributes that the parser knows become flags, whatever their case, and are left out of the
    // attribute list. Only Foo remains there as text.
    EXPECT_EQ(kParserPropHideInInspector | kParserPropPerRendererData, p[4].m_Flags);
    ASSERT_EQ(1u, p[4].m_Attributes.size());
    EXPECT_EQ("Foo", p[4].m_Attributes[0]);

    EXPECT_EQ(kParserPropTexture, p[5].m_Kind);
    // The word Cube inside the braces does not change the declared type, so the dimension is that
    // of 2D.
    EXPECT_EQ(2, p[5].m_TexOptions.m_Dimension);
    EXPECT_EQ(4, p[5].m_TexOptions.m_TexGen);
    EXPECT_EQ("_M", p[5].m_TexOptions.m_MatrixName);
    EXPECT_EQ("bump", p[5].m_TexOptions.m_DefaultName);
    EXPECT_EQ(5, p[6].m_TexOptions.m_Dimension);
    EXPECT_EQ(0, p[6].m_TexOptions.m_TexGen);
    EXPECT_TRUE(p[6].m_TexOptions.m_MatrixName.empty());
}

// A rejected binding is reported and skipped, and the rest still take effect. Normal to vertex is
// refused, so the later Vertex to vertex supplies source 0 for that target.
TEST_F(ParseShaderTextTest, ChannelBindingsAreValidated)
{
    ASSERT_NE(nullptr, ParseSubShader("Pass { BindChannels { Bind \"normal\", vertex Bind \"tangent\", attr7 "
                                      "Bind \"foo\", attr0 Bind \"Vertex\", vertex Bind \"texcoord1\", texcoord } }"));
    EXPECT_EQ((std::vector<std::string>{ "E:0:Invalid channel binding (-1 to 13)", "E:0:Invalid channel binding (1 to 1)" }), Messages());
    const ParserChannelBindings& b = PassAt(0, 0).m_State.channelBindings;
    EXPECT_EQ(0, b.m_Source[1]);
    // Attribute targets start at 13, so attr7 is 13 + 7 = 20.
    EXPECT_EQ(5, b.m_Source[20]);
    EXPECT_EQ(4, b.m_Source[4]);
    EXPECT_EQ(-1, b.m_Source[13]);
    // The masks have a bit for each accepted target and source only, so 13 is missing from the
    // targets and 1 from the sources.
    EXPECT_EQ((1u << 1) | (1u << 4) | (1u << 20), b.m_TargetMask);
    EXPECT_EQ((1u << 0) | (1u << 4) | (1u << 5), b.m_SourceMask);
}

// Directives act while the text is being scanned, so their messages and line changes are in place
// before the parse result is known.
TEST_F(ParseShaderTextTest, DirectivesInShaderText)
{
    ASSERT_NE(nullptr, Parse("#warning hi\nShader \"A\" {\n#line 40\n}"));
    EXPECT_EQ((std::vector<std::string>{ "W:1:hi" }), Messages());

    EXPECT_EQ(nullptr, Parse("Shader \"A\" {\n#line 40\nSubShader { } }"));
    EXPECT_EQ((std::vector<std::string>{ "E:40:Parse error: syntax error" }), Messages());

    // An #error is a message; the parse goes on, and the caller sees an error.
    ASSERT_NE(nullptr, Parse("Shader \"A\" {\n#error stop\n}"));
    // A tree was returned all the same, so a caller has to look at HasErrors and cannot rely on a
    // null result alone.
    EXPECT_TRUE(m_Errors.HasErrors());

    EXPECT_EQ(nullptr, Parse("Shader \"A\" { /* open"));
    // An open comment hides the closing brace as well, hence a syntax error in addition to the
    // message about the comment.
    EXPECT_EQ((std::vector<std::string>{ "E:1:Parse error: Block comment not closed (EOF in comment)", "E:1:Parse error: syntax error" }), Messages());
}

// Parses complete shaders in which state is spread over category, sub-shader and pass, so the
// rules tested singly above must hold together.
TEST_F(ParseShaderTextTest, FixtureTextsParse)
{
    const std::string fixed = Fixture("FixedFunction.shader");
    // Stops here when the fixture could not be read; otherwise the empty text would show up as a
    // puzzling syntax error.
    ASSERT_FALSE(fixed.empty());
    ASSERT_NE(nullptr, Parse(fixed));
    EXPECT_TRUE(m_Errors.IsEmpty()) << (m_Errors.IsEmpty() ? "" : m_Errors.GetErrors().begin()->message.c_str());
    EXPECT_EQ("Test/FixedFunction", m_Shader->m_Name);
    EXPECT_EQ(6u, m_Shader->m_Properties.size());
    ASSERT_EQ(1u, m_Shader->m_SubShaders.size());
    EXPECT_EQ(200, m_Shader->m_SubShaders[0]->m_LOD);
    ASSERT_EQ(3u, m_Shader->m_SubShaders[0]->m_Passes.size());
    const ParserPass& pass = PassAt(0, 0);
    EXPECT_EQ("BASE", pass.m_Name);
    ExpectFloatVal(0, pass.m_State.zWrite, "zWrite from the category");
    ExpectFloatVal(0, pass.m_State.cull, "cull from the sub-shader");
    ExpectFloatVal(5, pass.m_State.srcBlend, "srcBlend from the category");
    ExpectFloatVal(10, pass.m_State.dstBlendAlpha, "dstBlendAlpha from the category");
    EXPECT_STREQ("_Color", pass.m_State.diffuse.name.GetName());
    EXPECT_EQ(4u, pass.m_TextureStages.size());
    EXPECT_EQ(0x0409A003u, pass.m_TextureStages[2].m_ColorCombiner);
    EXPECT_EQ("Diffuse", m_Shader->m_Fallback);

    // This deletes the tree of the first fixture, so pass above must not be used from here on.
    ASSERT_NE(nullptr, Parse(Fixture("Compiled.shader")));
    EXPECT_TRUE(m_Errors.IsEmpty()) << (m_Errors.IsEmpty() ? "" : m_Errors.GetErrors().begin()->message.c_str());
    EXPECT_TRUE(m_Shader->m_FallbackOff);
    const ParserPass& compiled = PassAt(0, 0);
    EXPECT_EQ(7, compiled.m_State.gpuProgramID);
    ASSERT_NE(nullptr, compiled.m_Programs[1]);
    // Parse uses kParseGLES20 unless told otherwise, so these counts cover the sub-programs kept
    // for that renderer type and may be lower than the number in the file.
    EXPECT_EQ(1u, compiled.m_Programs[1]->m_SubPrograms.size());
    ASSERT_NE(nullptr, compiled.m_Programs[2]);
    EXPECT_EQ(2u, compiled.m_Programs[2]->m_SubPrograms.size());
}
