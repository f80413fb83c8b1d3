/*
 * Checks the GLSL text generated from fixed-function keys, first as strings and then on a real GL
 * context. The text cases build a small key, generate one or both shaders and search the result
 * for exact pieces, so spacing and line ends in the expected strings matter. The compile cases run
 * one shared list of keys through generation, compilation and linking, at version 200 with loose
 * uniforms and at version 300 with uniform blocks. Which uniform form is written depends on a flag
 * in the global capability record, so each fixture saves that flag, sets it and puts it back.
 */
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "Tests/Support/LogCapture.h"
#include "Runtime/GfxDevice/GLES/FixedFunctionShaderGenerator.h"
#include "Runtime/GfxDevice/GLES/GlslGpuProgramGLES.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Tests/Support/GLTestFixture.h"

namespace
{
    using namespace ffcombiner;

    // Packs to 0x01010100: scale 1 in the top byte, source A 1 (texture) at bit 16, operation 1 at
    // bit 8, and source B 0 (previous) with modifier 0 in the low byte.
    const uint32_t kModulateTextureByPrev = Word(kModulate, kSourceTexture, 0, kSourcePrev, 0);

    // Builds the smallest useful key: one stage, no lights, no fog, no alpha test. Fields not
    // assigned here keep what the key's constructor gave them, so a test that needs flags, texture
    // generation, matrices or cube stages sets them on the returned copy.
    FixedFunctionKey OneStageKey(uint32_t colorWord, uint32_t alphaWord)
    {
        FixedFunctionKey key;
        key.stageCount = 1;
        key.lightCount = 0;
        key.fogMode = 0;
        key.alphaFunction = 0;
        key.colorCombiners[0] = colorWord;
        key.alphaCombiners[0] = alphaWord;
        return key;
    }

    std::string Vertex(const FixedFunctionKey& key, int version)
    {
        core::string text;
        GenerateFixedFunctionVertexShader(text, key, version);
        return text.c_str();
    }
    std::string Fragment(const FixedFunctionKey& key, int version)
    {
        core::string text;
        GenerateFixedFunctionFragmentShader(text, key, version);
        return text.c_str();
    }

    // Plain substring search: a piece that ends in a line break also pins the end of the
    // statement, while one without it accepts whatever follows.
    bool Has(const std::string& text, const std::string& piece) { return text.find(piece) != std::string::npos; }

    // Turns uniform buffers off for every text case, so matrices are expected as separate uniform
    // declarations unless a case switches the flag on itself.
    class FixedFunctionTextTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            m_Saved = GetGraphicsCaps().gles.hasUniformBuffers;
            GetGraphicsCaps().gles.hasUniformBuffers = false;
        }
        // The capability record outlives the test, so without this a case that enables uniform
        // buffers would change the text expected by later tests in the same process.
        void TearDown() override { GetGraphicsCaps().gles.hasUniformBuffers = m_Saved; }
        bool m_Saved = false;
    };

    TEST_F(FixedFunctionTextTest, ModulatingTextureByPrevIsOneRGBAStatementInTheStageBlock)
    {
        // Colour and alpha words are equal here, which lets the generator write a single
        // four-component assignment instead of an RGB and an alpha one.
        const std::string fs = Fragment(OneStageKey(kModulateTextureByPrev, kModulateTextureByPrev), 200);
        const size_t block = fs.find("/* Combiner 0 */");
        ASSERT_NE(std::string::npos, block) << fs;
        // Both searches start at the stage's marker, so a match in the text before the combiner
        // block cannot satisfy them.
        const size_t prev = fs.find("lowp vec4 prev = v_color;\n", block);
        const size_t statement = fs.find("color = (texture).rgba * (prev).rgba;\n", block);
        EXPECT_NE(std::string::npos, prev) << fs;
        ASSERT_NE(std::string::npos, statement) << fs;
        // The statement reads prev, so its declaration has to come first or the shader would not
        // compile.
        EXPECT_LT(prev, statement);
        EXPECT_FALSE(Has(fs, "color.rgb =")) << fs;
        EXPECT_TRUE(Has(fs, "texture2D(u_sampler0, v_texCoord0)")) << fs;
        EXPECT_TRUE(Has(fs, "gl_FragColor = color;\n")) << fs;
    }

    TEST_F(FixedFunctionTextTest, DifferentColourAndAlphaWordsWriteRGBThenAlpha)
    {
        // Replace uses source A only, so the previous colour given as source B must not show up in
        // the expected alpha statement.
        const uint32_t alpha = Word(kReplace, kSourceVertexColor, 0, kSourcePrev, 0);
        const std::string fs = Fragment(OneStageKey(kModulateTextureByPrev, alpha), 200);
        const size_t rgb = fs.find("        color.rgb = (texture).rgb * (prev).rgb;\n");
        const size_t a = fs.find("        color.a = (v_color).a;\n");
        ASSERT_NE(std::string::npos, rgb) << fs;
        ASSERT_NE(std::string::npos, a) << fs;
        // Pins the order of the split form: the RGB statement comes before the alpha statement of
        // the same stage.
        EXPECT_LT(rgb, a);
    }

    // The alpha function says which fragments to keep, while the shader says which to discard, so
    // the comparison is inverted. Function 2 keeps alpha below the reference and is therefore
    // written with >=. Function 1 keeps nothing and discards without a comparison; 8 and 0 keep
    // everything and write no discard.
    TEST_F(FixedFunctionTextTest, AlphaFunctionsTestWithTheNegatedOperator)
    {
        struct Case
        {
            int function;
            const char* test; // NULL: no comparison
            bool discard;
        } cases[] = {
            { 1, nullptr, true },
            { 2, "if (color.a >=_glesAlphaTestReference)", true },
            { 3, "if (color.a !=_glesAlphaTestReference)", true },
            { 4, "if (color.a >_glesAlphaTestReference)", true },
            { 5, "if (color.a <=_glesAlphaTestReference)", true },
            { 6, "if (color.a ==_glesAlphaTestReference)", true },
            { 7, "if (color.a <_glesAlphaTestReference)", true },
            { 8, nullptr, false },
            { 0, nullptr, false },
        };
        for (const Case& c : cases)
        {
            FixedFunctionKey key = OneStageKey(kModulateTextureByPrev, kModulateTextureByPrev);
            key.alphaFunction = (uint8_t)c.function;
            const std::string fs = Fragment(key, 200);
            SCOPED_TRACE(fs);
            EXPECT_EQ(c.discard, Has(fs, "        discard;\n")) << c.function;
            // The reference uniform goes with the discard, not with the comparison: function 1
            // compares nothing but is still expected to declare it.
            EXPECT_EQ(c.discard, Has(fs, "uniform lowp float _glesAlphaTestReference;\n")) << c.function;
            EXPECT_EQ(c.test != nullptr, Has(fs, "if (color.a")) << c.function;
            if (c.test)
            {
                // The expected pieces have no space between operator and uniform name, which keeps
                // > apart from >=: the text for function 4 cannot match the one written for
                // function 2.
                EXPECT_TRUE(Has(fs, c.test)) << c.function;
            }
            // The test follows the colour write.
            if (c.discard)
            {
                EXPECT_LT(fs.find("gl_FragColor = color;"), fs.find("discard;"));
            }
        }
    }

    TEST_F(FixedFunctionTextTest, Version300UsesInOutAndDeclaresTheFragmentOutput)
    {
        FixedFunctionKey key = OneStageKey(kModulateTextureByPrev, kModulateTextureByPrev);
        const std::string vs = Vertex(key, 300), fs = Fragment(key, 300);
        // Position 0 is required, not just presence, because GLSL ES 3.00 accepts the version
        // directive only at the very start of the source.
        EXPECT_EQ(0u, vs.find("#version 300 es\n")) << vs;
        EXPECT_EQ(0u, fs.find("#version 300 es\n")) << fs;
        EXPECT_TRUE(Has(vs, "in highp vec4 _glesVertex;\n")) << vs;
        EXPECT_TRUE(Has(vs, "out lowp vec4 v_color;\n")) << vs;
        EXPECT_FALSE(Has(vs, "attribute ")) << vs;
        EXPECT_TRUE(Has(fs, "in lowp vec4 v_color;\n")) << fs;
        EXPECT_TRUE(Has(fs, "out lowp vec4 _glesFragColor;\n")) << fs;
        EXPECT_TRUE(Has(fs, "_glesFragColor = color;\n")) << fs;
        EXPECT_TRUE(Has(fs, "= texture(u_sampler0, v_texCoord0);")) << fs;
        // GLSL ES 3.00 has no gl_FragColor, so a leftover use would fail to compile; the declared
        // output takes its place.
        EXPECT_FALSE(Has(fs, "gl_FragColor")) << fs;

        const std::string vs2 = Vertex(key, 200);
        // A shader without a version directive is compiled as GLSL ES 1.00, the language that has
        // attribute and varying.
        EXPECT_FALSE(Has(vs2, "#version")) << vs2;
        EXPECT_TRUE(Has(vs2, "attribute highp vec4 _glesVertex;\n")) << vs2;
        EXPECT_TRUE(Has(vs2, "uniform highp mat4 glstate_matrix_mvp;\n")) << vs2;
    }

    TEST_F(FixedFunctionTextTest, UniformBufferFormGroupsTheMatricesInBlocks)
    {
        // Overrides the fixture's setting for this case alone; TearDown still restores the value
        // saved before it.
        GetGraphicsCaps().gles.hasUniformBuffers = true;
        FixedFunctionKey key = OneStageKey(kModulateTextureByPrev, kModulateTextureByPrev);
        // Bit 0 asks for the matrix of stage 0, which is what brings the texture transform block
        // into the text.
        key.textureMatrixFlags = 1;
        const std::string vs = Vertex(key, 300);
        EXPECT_TRUE(Has(vs, "uniform _ffTransform {\n     highp mat4 glstate_matrix_mvp;\n};\n")) << vs;
        EXPECT_TRUE(Has(vs, "uniform _ffUVTransform {\n highp mat4 glstate_matrix_texture0;\n};\n")) << vs;
    }

    TEST_F(FixedFunctionTextTest, ObjectLinearTexGenPassesAVec4AndDividesInTheFragmentShader)
    {
        FixedFunctionKey key = OneStageKey(kModulateTextureByPrev, kModulateTextureByPrev);
        // With this mode the coordinate travels as a vec4 under another name and the fragment
        // shader rebuilds v_texCoord0 from it. Dividing after interpolation gives the
        // perspective-correct result that a division per vertex would lose.
        key.texGenModes[0] = 2;
        // Only the matrix bit is set. The projection bit of stage 0, value 2, stays clear, so the
        // division expected below comes from the texture generation mode.
        key.textureMatrixFlags = 1;
        const std::string vs = Vertex(key, 200), fs = Fragment(key, 200);
        EXPECT_TRUE(Has(vs, "varying highp vec4 v_texGenObjCoord0;\n")) << vs;
        EXPECT_TRUE(Has(vs, "v_texGenObjCoord0 = (glstate_matrix_texture0 * _glesMultiTexCoord0).xyzw;\n")) << vs;
        EXPECT_TRUE(Has(fs, "highp vec2 v_texCoord0 = v_texGenObjCoord0.xy / v_texGenObjCoord0.w;\n")) << fs;
    }

    TEST_F(FixedFunctionTextTest, CubeStageDeclaresItsMatrixEvenWithoutTheMatrixBit)
    {
        FixedFunctionKey key = OneStageKey(kModulateTextureByPrev, kModulateTextureByPrev);
        // Marks stage 0 as a cube map and leaves the matrix flags alone. The vertex shader
        // multiplies by the matrix for a cube stage anyway, so leaving out the declaration would
        // make the text invalid.
        key.cubeStages = 1;
        const std::string vs = Vertex(key, 200), fs = Fragment(key, 200);
        EXPECT_TRUE(Has(vs, "uniform highp mat4 glstate_matrix_texture0;\n")) << vs;
        EXPECT_TRUE(Has(vs, "v_texCoord0 = vec3(glstate_matrix_texture0 * _glesMultiTexCoord0);\n")) << vs;
        EXPECT_TRUE(Has(fs, "uniform samplerCube u_sampler0;\n")) << fs;
        EXPECT_TRUE(Has(fs, "textureCube(u_sampler0, v_texCoord0)")) << fs;
    }

    // Compares the complete output for single combiner words. The cases show the modifiers: 0
    // takes the source as it is, 1 spreads its alpha, 2 is one minus the source and 3 is one minus
    // its alpha. An unknown modifier such as 9 reads like 0.
    TEST_F(FixedFunctionTextTest, CombinerExpressionsTable)
    {
        struct Case
        {
            // In extended words source C stores two modifier bits m that stand for 2m + 1, so m =
            // 0 gives modifier 1 (alpha) and m = 1 gives 3 (one minus alpha). For interpolation
            // the cases expect the plain alpha of C with m = 0, 2 and 3.
            uint32_t word;
            int part;
            // Empty for the alpha part of kDot3, which must write nothing. The kDot3RGBA case
            // assigns all four components even when asked for part 1.
            const char* text;
        } cases[] = {
            { Word(kReplace, kSourceTexture, 1, 0, 0), 0, "        color = (texture).aaaa;\n" },
            { Word(kAdd, kSourcePrev, 2, kSourceConstant, 3), 1, "        color.rgb = ((vec4(1.0) - prev).rgb + (vec4(1.0) - _glesTextureEnvColor2).aaa);\n" },
            { Word(kAddSigned, kSourcePrev, 0, kSourceTexture, 0, 2), 2, "        color.a = ((prev).a + (texture).a - float(0.5)) * float(2.0);\n" },
            { Word(kSubtract, kSourceVertexColor, 0, kSourcePrev, 0, 4), 0, "        color = ((v_color).rgba - (prev).rgba) * float(4.0);\n" },
            { Word(kDot3, kSourceTexture, 0, kSourcePrev, 0), 0,
              "        color = vec4(vec3(4.0 * dot((texture).rgb - vec3(0.5), (prev).rgb - vec3(0.5))), (texture).a);\n" },
            { Word(kDot3RGBA, kSourceTexture, 0, kSourcePrev, 0), 1,
              "        color = vec4(4.0 * dot((texture).rgb - vec3(0.5), (prev).rgb - vec3(0.5)));\n" },
            { Word(kDot3, kSourceTexture, 0, kSourcePrev, 0), 2, "" },
            { ExtendedWord(kInterpolate, kSourceTexture, 0, kSourcePrev, 0, kSourceConstant, 0), 1,
              "        color.rgb = mix((prev).rgb, (texture).rgb, (_glesTextureEnvColor2).a);\n" },
            { ExtendedWord(kMultiplyAdd, kSourceTexture, 0, kSourcePrev, 0, kSourceVertexColor, 1), 0,
              "        color = ((texture).rgba * (vec4(1.0) - v_color).aaaa + (prev).rgba);\n" },
            { ExtendedWord(kMultiplySubtract, kSourceTexture, 0, kSourcePrev, 0, kSourceVertexColor, 0), 2,
              "        color.a = ((texture).a * (v_color).a - (prev).a);\n" },
            { ExtendedWord(kInterpolate, kSourceTexture, 0, kSourcePrev, 0, kSourceConstant, 2), 1,
              "        color.rgb = mix((prev).rgb, (texture).rgb, (_glesTextureEnvColor2).a);\n" },
            { ExtendedWord(kInterpolate, kSourceTexture, 0, kSourcePrev, 0, kSourceConstant, 3), 0,
              "        color = mix((prev).rgba, (texture).rgba, (_glesTextureEnvColor2).a);\n" },
            { ExtendedWord(kMultiplyAdd, kSourceTexture, 0, kSourcePrev, 0, kSourceVertexColor, 3), 1,
              "        color.rgb = ((texture).rgb * (v_color).rgb + (prev).rgb);\n" },
            { Word(kModulate, kSourceTexture, 9, kSourcePrev, 0), 2, "        color.a = (texture).a * (prev).a;\n" },
        };
        for (const Case& c : cases)
        {
            core::string out;
            // Stage 2 is passed so that the constant source has to appear as
            // _glesTextureEnvColor2; a generator that ignored the stage number would fail the
            // table.
            WriteCombinerExpression(out, 2, c.word, c.part);
            EXPECT_EQ(c.text, std::string(out.c_str())) << std::hex << c.word << " part " << c.part;
        }
    }

    // An operation the generator does not know must log and still leave a statement that compiles,
    // so a bad word costs a wrong colour and not a missing shader.
    TEST_F(FixedFunctionTextTest, UnsupportedOperationsLogAndStillWriteValidText)
    {
        ConsoleCapture console;
        core::string out;
        // Operation 5 has no name among the plain operations; the fallback is constant white for
        // the requested part.
        WriteCombinerExpression(out, 0, Word(5, kSourceTexture, 0, kSourcePrev, 0), 1);
        EXPECT_EQ("        color.rgb = vec3(1.0);\n", std::string(out.c_str()));
        EXPECT_TRUE(console.Contains("Error: Unsupported combiner operation 5")) << console.Text();

        // Emptied so that the exact comparison below covers only the second call.
        out.clear();
        // Extended operation 2 is the unused value of the two-bit field and falls back to
        // interpolation, with B as the start, A as the end and C's alpha as the weight.
        WriteCombinerExpression(out, 0, ExtendedWord(2, kSourceTexture, 0, kSourcePrev, 0, kSourceConstant, 0), 0);
        EXPECT_EQ("        color = mix((prev).rgba, (texture).rgba, (_glesTextureEnvColor0).a);\n", std::string(out.c_str()));
        EXPECT_TRUE(console.Contains("Combiner function not supported by OpenGLES, defaulting to LERP!")) << console.Text();
    }

    TEST_F(FixedFunctionTextTest, LightingTextFollowsLightTypesAndColourMaterial)
    {
        FixedFunctionKey key = OneStageKey(kModulateTextureByPrev, kModulateTextureByPrev);
        // With ambient and diffuse taken from the vertex colour, the expected text multiplies both
        // light terms by vertexColor while emission still comes from the material. Separate
        // specular adds the shininess term.
        key.flags = kFFLighting | kFFSeparateSpecular | kFFColorMaterialAmbientDiffuse;
        key.lightCount = 3;
        // Read four bits at a time from the low end: 0xFFFFF210 gives 0 for light 0, 1 for light 1
        // and 2 for light 2. The higher digits belong to no active light.
        key.lightTypes = 0xFFFFF210u; // spot, directional, point
        const std::string vs = Vertex(key, 200);
        EXPECT_TRUE(Has(vs, "color += computeSpotLight(light0, eyePosition, eyeNormal, vertexColor);\n")) << vs;
        EXPECT_TRUE(Has(vs, "color += computeDirLight(light1, eyeNormal, vertexColor);\n")) << vs;
        EXPECT_TRUE(Has(vs, "color += computePointLight(light2, eyePosition, eyeNormal, vertexColor);\n")) << vs;
        // The light count ends the loop, not the type field, so the F in the fourth digit must
        // produce no call.
        EXPECT_FALSE(Has(vs, "light3")) << vs;
        EXPECT_TRUE(Has(vs, "highp vec4 eyePosition  = glstate_matrix_modelview0 * _glesVertex;\n")) << vs;
        EXPECT_TRUE(Has(vs, "vec3 color = NdotL * vertexColor.rgb * light.diffuse.rgb;\n")) << vs;
        EXPECT_TRUE(Has(vs, "vec3 color        = _glesFrontMaterial.emission.rgb + vertexColor.rgb * _glesLightModel.ambient.rgb;\n")) << vs;
        EXPECT_TRUE(Has(vs, "float alpha = vertexColor.a;\n")) << vs;
        EXPECT_TRUE(Has(vs, "pow(HdotN, _glesFrontMaterial.shininess)")) << vs;

        // Directional lights need no eye-space position, so with the all-directional flag neither
        // the position nor the modelview matrix may appear. The light count of 3 carries over from
        // the first half.
        key.flags = kFFLighting | kFFAllLightsDirectional | kFFColorMaterialEmission;
        key.lightTypes = 0xFFFFF111u;
        const std::string dir = Vertex(key, 200);
        // The two spaces before the equals sign match the declaration checked above; if the
        // generator's spacing changes, change both strings, or this check will pass without
        // testing anything.
        EXPECT_FALSE(Has(dir, "eyePosition  =")) << dir;
        EXPECT_FALSE(Has(dir, "glstate_matrix_modelview0")) << dir;
        // The half-vector term belongs to separate specular, whose flag is now off.
        EXPECT_FALSE(Has(dir, "HdotN")) << dir;
        EXPECT_TRUE(Has(dir, "vec3 color        = vertexColor.rgb + _glesFrontMaterial.ambient.rgb")) << dir;
    }

    // Every key of the sweep must compile and link; the fixture fails the case on any GL error.
    struct Sweep
    {
        // Yields 127 keys: 44 for combiners, 12 for texture generation, 60 for lighting, 3 for fog
        // with points and 8 for alpha functions. Each group varies its own fields and holds the
        // others simple, because a full product would be far too many programs to link.
        static std::vector<FixedFunctionKey> Keys()
        {
            std::vector<FixedFunctionKey> keys;
            // Combiner words: every operation, source and modifier, as one RGBA word and as
            // split colour and alpha words; eight words a key.
            std::vector<uint32_t> words;
            const int plain[] = { kReplace, kModulate, kAdd, kAddSigned, kSubtract, kDot3, kDot3RGBA };
            // The literal 2 is the operation without a name; it is included so that the
            // interpolation fallback is compiled too.
            const int extended[] = { kInterpolate, kMultiplyAdd, 2, kMultiplySubtract };
            for (int source = 0; source < 4; ++source)
                for (int mod = 0; mod < 4; ++mod)
                {
                    // Source B is the next source and its modifier is two steps on, both wrapping
                    // at 4, so A and B always differ. The scale follows the modifier: 0, 1, 2, 3
                    // give 1, 2, 4, 1.
                    for (int op : plain)
                        words.push_back(Word(op, source, mod, (source + 1) & 3, (mod + 2) & 3, 1 << (mod % 3)));
                    // Sources A, B and C are three different ones, and mod runs through all four
                    // values of C's modifier bits.
                    for (int op : extended)
                        words.push_back(ExtendedWord(op, source, mod, (source + 1) & 3, (mod + 1) & 3, (source + 2) & 3, mod));
                }
            for (int layout = 0; layout < 2; ++layout)
                for (size_t first = 0; first < words.size(); first += kFixedFunctionStages)
                {
                    FixedFunctionKey key;
                    key.lightCount = 0;
                    key.fogMode = 0;
                    key.alphaFunction = 0;
                    // Starts at 0 because the loop below uses it as the write index and raises it
                    // with each word, so it ends as the number of stages filled.
                    key.stageCount = 0;
                    // The 176 words fill 22 keys of eight stages exactly; the size check matters
                    // once the operation lists change and the last key is only partly filled.
                    for (size_t i = first; i < words.size() && i < first + kFixedFunctionStages; ++i, ++key.stageCount)
                    {
                        key.colorCombiners[key.stageCount] = words[i];
                        // In the second layout alpha takes the word five places on, wrapping at
                        // the end. Each source and modifier pair adds 11 words, so a shift of 5
                        // always pairs colour with a different operation and forces split
                        // statements.
                        key.alphaCombiners[key.stageCount] = layout == 0 ? words[i] : words[(i + 5) % words.size()];
                    }
                    keys.push_back(key);
                }
            // Texture generation on 2D and cube stages, with and without projection.
            for (int cube = 0; cube < 2; ++cube)
                for (int texGen = 0; texGen <= 5; ++texGen)
                {
                    FixedFunctionKey key = OneStageKey(kModulateTextureByPrev, kModulateTextureByPrev);
                    key.stageCount = 2;
                    key.colorCombiners[1] = key.alphaCombiners[1] = kModulateTextureByPrev;
                    key.texGenModes[0] = key.texGenModes[1] = (uint32_t)texGen;
                    // Only stage 0 becomes a cube map; stage 1 stays 2D, so cube keys mix both
                    // sampler types.
                    key.cubeStages = cube ? 1 : 0;
                    // With a generation mode the flags are 0xD: stage 0 uses its matrix, stage 1
                    // uses its matrix and divides by w. With mode 0 they are 0xC, which leaves
                    // stage 0 without a matrix.
                    key.textureMatrixFlags = (texGen > 0 ? 0x5u : 0x4u) | 0x8u;
                    keys.push_back(key);
                }
            // Lighting: 0 to 4 lights of each type and mixed, specular and colour material.
            const uint32_t typeSets[] = { 0x0000u, 0x1111u, 0x2222u, 0x2101u };
            // Count 0 is included because lighting without lights must still give a valid shader.
            // The mixed set 0x2101 reads, from light 0 up, directional, spot, directional, point.
            for (int count = 0; count <= 4; ++count)
                for (uint32_t types : typeSets)
                    for (int variant = 0; variant < 3; ++variant)
                    {
                        FixedFunctionKey key = OneStageKey(kModulateTextureByPrev, kModulateTextureByPrev);
                        key.flags = kFFLighting;
                        key.lightCount = (uint8_t)count;
                        key.lightTypes = 0xFFFF0000u | types;
                        // The flag is a promise about the whole type field, so it is set only for
                        // the set in which each light is directional.
                        if (types == 0x1111u)
                            key.flags |= kFFAllLightsDirectional;
                        if (variant == 1)
                            key.flags |= kFFSeparateSpecular | kFFColorMaterialAmbientDiffuse;
                        if (variant == 2)
                            key.flags |= kFFSeparateSpecular | kFFColorMaterialEmission | kFFUniformColor;
                        keys.push_back(key);
                    }
            // Fog, points, alpha functions, and no stage at all.
            for (int fog = 1; fog <= 3; ++fog)
            {
                FixedFunctionKey key = OneStageKey(kModulateTextureByPrev, kModulateTextureByPrev);
                key.fogMode = (uint8_t)fog;
                key.flags = kFFPoints;
                keys.push_back(key);
            }
            for (int function = 1; function <= 8; ++function)
            {
                FixedFunctionKey key = OneStageKey(kModulateTextureByPrev, kModulateTextureByPrev);
                key.alphaFunction = (uint8_t)function;
                // Odd functions keep their one stage and even ones get none, so the alpha test is
                // also compiled without any combiner.
                key.stageCount = function % 2;
                keys.push_back(key);
            }
            return keys;
        }
    };

    // Compiles and links a key's texts; "" on success, else what failed with the texts.
    std::string CompileAndLink(const FixedFunctionKey& key, int version)
    {
        const std::string vs = Vertex(key, version), fs = Fragment(key, version);
        // All three objects are created before anything can fail, so the deletes at the end cover
        // each path.
        GLuint vertex = gGL.glCreateShader(GL_VERTEX_SHADER), fragment = gGL.glCreateShader(GL_FRAGMENT_SHADER);
        GLuint program = gGL.glCreateProgram();
        std::string failure;
        if (!CompileGlslShader(vertex, 0, vs.c_str()))
            failure = "vertex shader failed:\n" + vs;
        else if (!CompileGlslShader(fragment, 1, fs.c_str()))
            failure = "fragment shader failed:\n" + fs;
        else
        {
            gGL.glAttachShader(program, vertex);
            gGL.glAttachShader(program, fragment);
            gGL.glLinkProgram(program);
            // Starts as not linked, so a status query that writes nothing counts as a failure.
            GLint linked = 0;
            gGL.glGetProgramiv(program, GL_LINK_STATUS, &linked);
            if (linked != GL_TRUE)
            {
                char log[2048] = { 0 };
                gGL.glGetProgramInfoLog(program, sizeof(log), nullptr, log);
                failure = std::string("link failed: ") + log + "\n" + vs + "\n" + fs;
            }
        }
        // Deleting the program detaches its shaders, so the two deletes that follow can release
        // them at once.
        gGL.glDeleteProgram(program);
        gGL.glDeleteShader(vertex);
        gGL.glDeleteShader(fragment);
        return failure;
    }

    class FixedFunctionCompileTest : public GLTestFixture
    {
    protected:
        void SetUp() override
        {
            GLTestFixture::SetUp();
            // Saved after the base SetUp and restored before the base TearDown, so this fixture's
            // change nests inside the base's own work.
            m_Saved = GetGraphicsCaps().gles.hasUniformBuffers;
            GetGraphicsCaps().gles.hasUniformBuffers = false;
        }
        void TearDown() override
        {
            GetGraphicsCaps().gles.hasUniformBuffers = m_Saved;
            GLTestFixture::TearDown();
        }
        bool m_Saved = false;
    };

    TEST_F(FixedFunctionCompileTest, EveryKeyOfTheSweepCompilesAndLinksOnGLES20)
    {
        // The sweep contains extended operation 2, so log output is expected here.
        ConsoleCapture quiet; // the LERP fallback logs
        for (const FixedFunctionKey& key : Sweep::Keys())
            EXPECT_EQ("", CompileAndLink(key, 200));
    }

    class FixedFunctionGLES30OwnProcess : public GLTestFixture
    {
    protected:
        FixedFunctionGLES30OwnProcess()
            : GLTestFixture(3, true) {}
        void SetUp() override
        {
            GLTestFixture::SetUp();
            // Must come before the version check: gtest still runs TearDown after a skip in SetUp,
            // and it would otherwise write the member's initial false into the capability record.
            m_Saved = GetGraphicsCaps().gles.hasUniformBuffers;
            const char* version = (const char*)gGL.glGetString(GL_VERSION);
            // Version 300 shaders need an ES 3 context, so any other version string, or none,
            // skips the case instead of failing every key.
            if (version == nullptr || std::string(version).find("OpenGL ES 3") == std::string::npos)
                GTEST_SKIP() << "this process made its contexts at another GL ES version; run the case alone";
            GetGraphicsCaps().gles.hasUniformBuffers = true;
        }
        void TearDown() override
        {
            GetGraphicsCaps().gles.hasUniformBuffers = m_Saved;
            GLTestFixture::TearDown();
        }
        bool m_Saved = false;
    };

    TEST_F(FixedFunctionGLES30OwnProcess, EveryKeyOfTheSweepCompilesAndLinksWithUniformBlocks)
    {
        ConsoleCapture quiet;
        // Same keys as the version 200 case, so a failure only here points to the version 300
        // syntax or the uniform blocks.
        for (const FixedFunctionKey& key : Sweep::Keys())
            EXPECT_EQ("", CompileAndLink(key, 300));
    }
}
