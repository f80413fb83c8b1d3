/*
 * Compares patched shader texts with the expected output, mostly character by character, since the
 * patch works on text and a misplaced insertion would only show up when a shader is compiled. Two
 * small sources serve as the usual input, and each test copies them because the patch edits its
 * arguments. The last tests cover the varying limit, which reads the global graphics capabilities,
 * and the text helpers.
 */
#include <gtest/gtest.h>
#include <cstring>
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Shaders/Properties/GlslFogPatch.h"

namespace
{
    // Neither source has a #version line, so they take the older varying syntax.
    const char* const kVertex = "attribute vec4 _glesVertex;\nvoid main ()\n{\n  gl_Position = _glesVertex;\n}\n";
    const char* const kFragment = "void main ()\n{\n  gl_FragColor = vec4(1.0);\n}\n";

    TEST(GlslFogPatch, LinearFogOldSyntaxPatchesBothStagesExactly)
    {
        core::string vs = kVertex, fs = kFragment;
        ASSERT_TRUE(PatchShaderFog(vs, fs, 1, false));
        EXPECT_EQ("uniform highp vec4 _duroz_FogParams;\nvarying lowp float _duroz_FogVar;\n"
                  "attribute vec4 _glesVertex;\nvoid main ()\n{\n  gl_Position = _glesVertex;\n"
                  "  _duroz_FogVar = clamp (_duroz_FogParams.z * gl_Position.z + _duroz_FogParams.w, 0.0, 1.0);\n}\n",
                  vs);
        // The colour is declared directly after the opening brace and the epilogue lands in front
        // of the line break before the closing one, which accounts for the two blank lines.
        EXPECT_EQ("uniform lowp vec4 _duroz_FogColor;\nvarying lowp float _duroz_FogVar;\n"
                  "void main ()\n{\nlowp vec4 _patchFragColor;\n\n  _patchFragColor = vec4(1.0);\n"
                  "  _patchFragColor.rgb = mix (_duroz_FogColor.rgb, _patchFragColor.rgb, _duroz_FogVar); gl_FragColor = _patchFragColor;\n\n}\n",
                  fs);
    }

    TEST(GlslFogPatch, PremultipliedNewSyntaxUsesInOutAndTheEpilogueWithPreMul)
    {
        core::string vs = core::string("#version 300 es\n") + "in vec4 _glesVertex;\nvoid main ()\n{\n  gl_Position = _glesVertex;\n}\n";
        // The output is declared above main; that line must survive the renaming, which is checked
        // below.
        core::string fs = "#version 300 es\nout lowp vec4 _glesFragColor;\nvoid main ()\n{\n  _glesFragColor = vec4(1.0);\n}\n";
        ASSERT_TRUE(PatchShaderFog(vs, fs, 2, true));
        // The directive has to remain the first line, with the new declarations directly behind
        // it.
        EXPECT_EQ(0u, vs.find("#version 300 es\nuniform highp vec4 _duroz_FogParams;\nuniform lowp vec4 _duroz_FogColor;\n"
                              "out lowp vec4 _duroz_FogColorPreMul;\nout lowp vec4 _duroz_FogVar;\n"));
        EXPECT_NE(core::string::npos, vs.find("  float _patchFog = _duroz_FogParams.y * gl_Position.z;\n"));
        EXPECT_EQ(0u, fs.find("#version 300 es\nin lowp vec4 _duroz_FogColorPreMul;\nin lowp vec4 _duroz_FogVar;\n"
                              "out lowp vec4 _glesFragColor;\n"))
            << fs;
        EXPECT_NE(core::string::npos, fs.find("  _patchFragColor = vec4(1.0);"));
        EXPECT_NE(core::string::npos, fs.find("\n  _glesFragColor = _patchFragColor * _duroz_FogVar + _duroz_FogColorPreMul;\n"));
    }

    TEST(GlslFogPatch, ABraceRightAfterTheLastStatementKeepsTheStatementWhole)
    {
        // There is no white space before the closing brace here, so stepping back one character
        // would place the epilogue between the parenthesis and the semicolon.
        core::string vs = kVertex, fs = "void main(){gl_FragColor=vec4(1.0);}";
        ASSERT_TRUE(PatchShaderFog(vs, fs, 1, false));
        EXPECT_EQ("uniform lowp vec4 _duroz_FogColor;\nvarying lowp float _duroz_FogVar;\n"
                  "void main(){\nlowp vec4 _patchFragColor;\n_patchFragColor=vec4(1.0);"
                  "\n  _patchFragColor.rgb = mix (_duroz_FogColor.rgb, _patchFragColor.rgb, _duroz_FogVar); gl_FragColor = _patchFragColor;\n}",
                  fs);
    }

    // The patch still succeeds and the fragment text still blends, but nothing in the vertex text
    // assigns the factor.
    TEST(GlslFogPatch, ModeOutsideOneToThreeInsertsDeclarationsButNoFogCode)
    {
        core::string vs = kVertex, fs = kFragment;
        ASSERT_TRUE(PatchShaderFog(vs, fs, 0, false));
        EXPECT_EQ(core::string::npos, vs.find("_duroz_FogVar ="));
        EXPECT_NE(core::string::npos, vs.find("varying lowp float _duroz_FogVar;"));
        EXPECT_NE(core::string::npos, fs.find("gl_FragColor = _patchFragColor;"));
    }

    TEST(GlslFogPatch, FailsWithoutPositionStatementOrFragmentOutput)
    {
        // In order: no position at all, a position without a semicolon, no known output, and an
        // output without a main function.
        struct Case
        {
            const char* vs;
            const char* fs;
        } cases[] = {
            { "void main () {}\n", kFragment },
            { "void main () { gl_Position = vec4(0.0) }", kFragment },
            { kVertex, "void main () { }\n" },
            { kVertex, "gl_FragColor" },
        };
        for (const Case& c : cases)
        {
            core::string vs = c.vs, fs = c.fs;
            EXPECT_FALSE(PatchShaderFog(vs, fs, 1, false)) << c.vs << " / " << c.fs;
        }
    }

    TEST(GlslFogPatch, VaryingBudgetDecidesPremultipliedMode)
    {
        // The capabilities are global, so the whole structure is copied and put back at the end;
        // other tests would otherwise see the limit of 8.
        GraphicsCapabilities saved = GetGraphicsCaps();
        GetGraphicsCaps().gles.maxVaryings = 8;
        core::string six, seven;
        for (int i = 0; i < 6; ++i)
            six += "varying vec4 v" + std::to_string(i) + ";\n";
        seven = six + "varying vec4 v6;\n";
        // Premultiplied fog adds two varyings: 6 + 2 just reaches the limit, 7 + 2 exceeds it.
        EXPECT_TRUE(HasRoomForFogVaryings(six));
        EXPECT_FALSE(HasRoomForFogVaryings(seven));
        GetGraphicsCaps() = saved;
    }

    TEST(GlslFogPatch, TextOperations)
    {
        EXPECT_EQ(300, GetGLSLVersion("  # version  300 es\n", 0));
        EXPECT_EQ(0, GetGLSLVersion("// c\n#version 300 es\n", 0));
        EXPECT_EQ(0, GetGLSLVersion("#extension x\n", 0));
        EXPECT_EQ(0, GetGLSLVersion("#version es", 0));
        // 13 characters for the first line with its break, 12 for the second and 2 spaces lead to
        // position 27, where "void" begins.
        EXPECT_EQ(27u, SkipGLSLPreamble("#version 100\n#define A 1\n  void", 0));
        size_t pos = 0;
        EXPECT_TRUE(FindGLSLStatementEnd("a = b;\r\n c;", pos));
        // The semicolon is at 5; stepping over it and over both line break characters gives 8. The
        // space after them is not skipped.
        EXPECT_EQ(8u, pos);
        pos = 0;
        EXPECT_FALSE(FindGLSLStatementEnd("a = b;\n", pos));
        core::string text = "aa aa aa";
        // Starting at 1 leaves the first pair alone, because only one of its letters remains ahead
        // of the space.
        ReplaceAllFrom(text, "aa", "aaa", 1);
        EXPECT_EQ("aa aaa aaa", text);
        ReplaceAllFrom(text, "", "x", 0);
        EXPECT_EQ("aa aaa aaa", text);
        bool endsWithIndex = false;
        EXPECT_TRUE(IsGLSLArrayUniformName("v[0]", 4, 1, &endsWithIndex));
        EXPECT_TRUE(endsWithIndex);
        // Three characters are the bare suffix with no name before it, so this is no array.
        EXPECT_FALSE(IsGLSLArrayUniformName("[0]", 3, 1, &endsWithIndex));
        EXPECT_FALSE(endsWithIndex);
        // A size above 1 is enough without the suffix.
        EXPECT_TRUE(IsGLSLArrayUniformName("v", 1, 2, &endsWithIndex));
        EXPECT_FALSE(IsGLSLArrayUniformName("v", 1, 1, &endsWithIndex));
    }
}
