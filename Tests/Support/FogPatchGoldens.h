// Test helper: the twelve fog-patched program pairs (modes 1 to 3, premultiplied or not, GLSL ES
// 1.00 and "#version 300 es"), written out by hand, and a compile-and-link check on the current
// GL context.
#pragma once

#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "Platform/Graphics/GLApi.h"

// Holds the expected output of a fog patch as data, the unpatched input it starts from, and a
// driver check for a pair of texts. FogPatchInputVertex and FogPatchInputFragment give the plain
// program, and each row of FogPatchGoldens gives what that program becomes for one combination of
// mode, premultiplied and es300. The vertex text works out a fog factor from gl_Position.z, 1 for
// no fog and 0 for full fog, and the fragment text blends with it. FogPairCompilesAndLinks does
// not read the table and needs a current GL context with gGL filled in.
struct FogPatchGolden
{
    const char* name;
    // Picks the factor's formula in the vertex text: 1 is linear, 2 exponential, 3 exponential
    // squared. The fragment text does not depend on it.
    int mode;
    // When true, the vertex stage scales the fog colour by its share and the fragment stage only
    // multiplies and adds; when false, the fragment stage mixes.
    bool premultiplied;
    // Must agree with the flag given to the two input functions, since both stages of a program
    // have to use the same language version.
    bool es300;
    // Points to a string literal, as does fragment, so a copied row stays valid and nothing is
    // freed.
    const char* vertex;
    const char* fragment;
};

// The vertex input, without any fog code. The variants differ in the version line and in the
// keyword for _glesVertex, attribute or in; the body is the same.
inline const char* FogPatchInputVertex(bool es300)
{
    return es300 ? "#version 300 es\n"
                   "in vec4 _glesVertex;\n"
                   "uniform highp mat4 glstate_matrix_mvp;\n"
                   "void main ()\n"
                   "{\n"
                   "  gl_Position = (glstate_matrix_mvp * _glesVertex);\n"
                   "}\n"
                 : "attribute vec4 _glesVertex;\n"
                   "uniform highp mat4 glstate_matrix_mvp;\n"
                   "void main ()\n"
                   "{\n"
                   "  gl_Position = (glstate_matrix_mvp * _glesVertex);\n"
                   "}\n";
}

// The fragment input. ES 1.00 writes the built-in gl_FragData[0], while ES 3.00 has no such
// built-in and declares its own output, _glesFragColor. That is why the patched texts end in
// different assignments.
inline const char* FogPatchInputFragment(bool es300)
{
    return es300 ? "#version 300 es\n"
                   "precision mediump float;\n"
                   "uniform lowp vec4 _Color;\n"
                   "out lowp vec4 _glesFragColor;\n"
                   "void main ()\n"
                   "{\n"
                   "  _glesFragColor = _Color;\n"
                   "}\n"
                 : "precision mediump float;\n"
                   "uniform lowp vec4 _Color;\n"
                   "void main ()\n"
                   "{\n"
                   "  gl_FragData[0] = _Color;\n"
                   "}\n";
}

// Rows run through modes 1 to 3, first plain and then premultiplied, first for ES 1.00 and then
// for ES 3.00. The index is therefore 6 for es300, plus 3 for premultiplied, plus mode - 1:
// exponential premultiplied in ES 3.00 is 6 + 3 + 1 = 10. The table is built on the first call,
// and later calls return the same one.
inline const std::vector<FogPatchGolden>& FogPatchGoldens()
{
    // Shared by the three modes, because the mode changes only the vertex text. The shader's
    // colour goes into the local _patchFragColor first, so the fog can read and change it before
    // the one write to gl_FragData[0]. mix returns its second argument at factor 1: with 0.75 the
    // result is 0.25 of the fog colour plus 0.75 of the surface colour. Only rgb is mixed, so
    // alpha passes through. The new declarations stand above the default precision statement and
    // so need their own lowp.
    static const char* const kFragment100 = "uniform lowp vec4 _duroz_FogColor;\n"
                                            "varying lowp float _duroz_FogVar;\n"
                                            "precision mediump float;\n"
                                            "uniform lowp vec4 _Color;\n"
                                            "void main ()\n"
                                            "{\n"
                                            "lowp vec4 _patchFragColor;\n"
                                            "\n"
                                            "  _patchFragColor = _Color;\n"
                                            "  _patchFragColor.rgb = mix (_duroz_FogColor.rgb, _patchFragColor.rgb, _duroz_FogVar); gl_FragData[0] = _patchFragColor;\n"
                                            "\n"
                                            "}\n";
    // The fog colour arrives already scaled by 1 - factor, so a multiply and an add replace mix.
    // With a factor of 0.75, rgb is 0.75 of the surface colour plus 0.25 of the fog colour, as in
    // the mixed form. The alpha of _duroz_FogVar is 1, which makes the added alpha 0 and leaves
    // the surface alpha as it was. _duroz_FogVar is a vec4 here and a float above, and its type
    // must match the vertex text it is linked with.
    static const char* const kFragment100PreMul = "varying lowp vec4 _duroz_FogColorPreMul;\n"
                                                  "varying lowp vec4 _duroz_FogVar;\n"
                                                  "precision mediump float;\n"
                                                  "uniform lowp vec4 _Color;\n"
                                                  "void main ()\n"
                                                  "{\n"
                                                  "lowp vec4 _patchFragColor;\n"
                                                  "\n"
                                                  "  _patchFragColor = _Color;\n"
                                                  "  gl_FragData[0] = _patchFragColor * _duroz_FogVar + _duroz_FogColorPreMul;\n"
                                                  "\n"
                                                  "}\n";
    // The version line must stay first in an ES 3.00 shader, so the added declarations go below
    // it. Varyings become in, and the last assignment goes to the declared output _glesFragColor;
    // the blend is that of kFragment100.
    static const char* const kFragment300 = "#version 300 es\n"
                                            "uniform lowp vec4 _duroz_FogColor;\n"
                                            "in lowp float _duroz_FogVar;\n"
                                            "precision mediump float;\n"
                                            "uniform lowp vec4 _Color;\n"
                                            "out lowp vec4 _glesFragColor;\n"
                                            "void main ()\n"
                                            "{\n"
                                            "lowp vec4 _patchFragColor;\n"
                                            "\n"
                                            "  _patchFragColor = _Color;\n"
                                            "  _patchFragColor.rgb = mix (_duroz_FogColor.rgb, _patchFragColor.rgb, _duroz_FogVar); _glesFragColor = _patchFragColor;\n"
                                            "\n"
                                            "}\n";
    // The sum of kFragment100PreMul in ES 3.00 form. The uniform _duroz_FogColor is absent, as the
    // vertex stage reads it and hands over the product.
    static const char* const kFragment300PreMul = "#version 300 es\n"
                                                  "in lowp vec4 _duroz_FogColorPreMul;\n"
                                                  "in lowp vec4 _duroz_FogVar;\n"
                                                  "precision mediump float;\n"
                                                  "uniform lowp vec4 _Color;\n"
                                                  "out lowp vec4 _glesFragColor;\n"
                                                  "void main ()\n"
                                                  "{\n"
                                                  "lowp vec4 _patchFragColor;\n"
                                                  "\n"
                                                  "  _patchFragColor = _Color;\n"
                                                  "  _glesFragColor = _patchFragColor * _duroz_FogVar + _duroz_FogColorPreMul;\n"
                                                  "\n"
                                                  "}\n";

    // The fog lines follow the gl_Position assignment because they read its z. Linear is z * depth
    // + w: with params z = -0.01 and w = 1, depth 25 gives 0.75. Exponential is 2 to the power -(y
    // * depth), so a product of 1 gives 0.5. Exponential squared uses x and squares the product
    // first, so 2 becomes 4 and gives 0.0625. The clamp keeps the factor within what a lowp
    // varying can hold. Premultiplied rows set alpha to 1 before the fog colour is scaled, so the
    // scaled alpha is 0.
    static const std::vector<FogPatchGolden> goldens = {
        { "linear, ES 1.00", 1, false, false,
          "uniform highp vec4 _duroz_FogParams;\n"
          "varying lowp float _duroz_FogVar;\n"
          "attribute vec4 _glesVertex;\n"
          "uniform highp mat4 glstate_matrix_mvp;\n"
          "void main ()\n"
          "{\n"
          "  gl_Position = (glstate_matrix_mvp * _glesVertex);\n"
          "  _duroz_FogVar = clamp (_duroz_FogParams.z * gl_Position.z + _duroz_FogParams.w, 0.0, 1.0);\n"
          "}\n",
          kFragment100 },
        { "exponential, ES 1.00", 2, false, false,
          "uniform highp vec4 _duroz_FogParams;\n"
          "varying lowp float _duroz_FogVar;\n"
          "attribute vec4 _glesVertex;\n"
          "uniform highp mat4 glstate_matrix_mvp;\n"
          "void main ()\n"
          "{\n"
          "  gl_Position = (glstate_matrix_mvp * _glesVertex);\n"
          "  float _patchFog = _duroz_FogParams.y * gl_Position.z;\n"
          "  _duroz_FogVar = clamp (exp2(-_patchFog), 0.0, 1.0);\n"
          "}\n",
          kFragment100 },
        { "exponential squared, ES 1.00", 3, false, false,
          "uniform highp vec4 _duroz_FogParams;\n"
          "varying lowp float _duroz_FogVar;\n"
          "attribute vec4 _glesVertex;\n"
          "uniform highp mat4 glstate_matrix_mvp;\n"
          "void main ()\n"
          "{\n"
          "  gl_Position = (glstate_matrix_mvp * _glesVertex);\n"
          "  float _patchFog = _duroz_FogParams.x * gl_Position.z;\n"
          "  _patchFog = _patchFog * _patchFog;\n"
          "  _duroz_FogVar = clamp (exp2(-_patchFog), 0.0, 1.0);\n"
          "}\n",
          kFragment100 },
        { "linear premultiplied, ES 1.00", 1, true, false,
          "uniform highp vec4 _duroz_FogParams;\n"
          "uniform lowp vec4 _duroz_FogColor;\n"
          "varying lowp vec4 _duroz_FogColorPreMul;\n"
          "varying lowp vec4 _duroz_FogVar;\n"
          "attribute vec4 _glesVertex;\n"
          "uniform highp mat4 glstate_matrix_mvp;\n"
          "void main ()\n"
          "{\n"
          "  gl_Position = (glstate_matrix_mvp * _glesVertex);\n"
          "  _duroz_FogVar = vec4(clamp (_duroz_FogParams.z * gl_Position.z + _duroz_FogParams.w, 0.0, 1.0)); _duroz_FogVar.a = 1.0;\n"
          "  _duroz_FogColorPreMul = _duroz_FogColor * (vec4(1.0)-_duroz_FogVar);\n"
          "}\n",
          kFragment100PreMul },
        { "exponential premultiplied, ES 1.00", 2, true, false,
          "uniform highp vec4 _duroz_FogParams;\n"
          "uniform lowp vec4 _duroz_FogColor;\n"
          "varying lowp vec4 _duroz_FogColorPreMul;\n"
          "varying lowp vec4 _duroz_FogVar;\n"
          "attribute vec4 _glesVertex;\n"
          "uniform highp mat4 glstate_matrix_mvp;\n"
          "void main ()\n"
          "{\n"
          "  gl_Position = (glstate_matrix_mvp * _glesVertex);\n"
          "  float _patchFog = _duroz_FogParams.y * gl_Position.z;\n"
          "  _duroz_FogVar = vec4(clamp (exp2(-_patchFog), 0.0, 1.0)); _duroz_FogVar.a = 1.0;\n"
          "  _duroz_FogColorPreMul = _duroz_FogColor * (vec4(1.0)-_duroz_FogVar);\n"
          "}\n",
          kFragment100PreMul },
        { "exponential squared premultiplied, ES 1.00", 3, true, false,
          "uniform highp vec4 _duroz_FogParams;\n"
          "uniform lowp vec4 _duroz_FogColor;\n"
          "varying lowp vec4 _duroz_FogColorPreMul;\n"
          "varying lowp vec4 _duroz_FogVar;\n"
          "attribute vec4 _glesVertex;\n"
          "uniform highp mat4 glstate_matrix_mvp;\n"
          "void main ()\n"
          "{\n"
          "  gl_Position = (glstate_matrix_mvp * _glesVertex);\n"
          "  float _patchFog = _duroz_FogParams.x * gl_Position.z;\n"
          "  _patchFog = _patchFog * _patchFog;\n"
          "  _duroz_FogVar = vec4(clamp (exp2(-_patchFog), 0.0, 1.0)); _duroz_FogVar.a = 1.0;\n"
          "  _duroz_FogColorPreMul = _duroz_FogColor * (vec4(1.0)-_duroz_FogVar);\n"
          "}\n",
          kFragment100PreMul },
        { "linear, ES 3.00", 1, false, true,
          "#version 300 es\n"
          "uniform highp vec4 _duroz_FogParams;\n"
          "out lowp float _duroz_FogVar;\n"
          "in vec4 _glesVertex;\n"
          "uniform highp mat4 glstate_matrix_mvp;\n"
          "void main ()\n"
          "{\n"
          "  gl_Position = (glstate_matrix_mvp * _glesVertex);\n"
          "  _duroz_FogVar = clamp (_duroz_FogParams.z * gl_Position.z + _duroz_FogParams.w, 0.0, 1.0);\n"
          "}\n",
          kFragment300 },
        { "exponential, ES 3.00", 2, false, true,
          "#version 300 es\n"
          "uniform highp vec4 _duroz_FogParams;\n"
          "out lowp float _duroz_FogVar;\n"
          "in vec4 _glesVertex;\n"
          "uniform highp mat4 glstate_matrix_mvp;\n"
          "void main ()\n"
          "{\n"
          "  gl_Position = (glstate_matrix_mvp * _glesVertex);\n"
          "  float _patchFog = _duroz_FogParams.y * gl_Position.z;\n"
          "  _duroz_FogVar = clamp (exp2(-_patchFog), 0.0, 1.0);\n"
          "}\n",
          kFragment300 },
        { "exponential squared, ES 3.00", 3, false, true,
          "#version 300 es\n"
          "uniform highp vec4 _duroz_FogParams;\n"
          "out lowp float _duroz_FogVar;\n"
          "in vec4 _glesVertex;\n"
          "uniform highp mat4 glstate_matrix_mvp;\n"
          "void main ()\n"
          "{\n"
          "  gl_Position = (glstate_matrix_mvp * _glesVertex);\n"
          "  float _patchFog = _duroz_FogParams.x * gl_Position.z;\n"
          "  _patchFog = _patchFog * _patchFog;\n"
          "  _duroz_FogVar = clamp (exp2(-_patchFog), 0.0, 1.0);\n"
          "}\n",
          kFragment300 },
        { "linear premultiplied, ES 3.00", 1, true, true,
          "#version 300 es\n"
          "uniform highp vec4 _duroz_FogParams;\n"
          "uniform lowp vec4 _duroz_FogColor;\n"
          "out lowp vec4 _duroz_FogColorPreMul;\n"
          "out lowp vec4 _duroz_FogVar;\n"
          "in vec4 _glesVertex;\n"
          "uniform highp mat4 glstate_matrix_mvp;\n"
          "void main ()\n"
          "{\n"
          "  gl_Position = (glstate_matrix_mvp * _glesVertex);\n"
          "  _duroz_FogVar = vec4(clamp (_duroz_FogParams.z * gl_Position.z + _duroz_FogParams.w, 0.0, 1.0)); _duroz_FogVar.a = 1.0;\n"
          "  _duroz_FogColorPreMul = _duroz_FogColor * (vec4(1.0)-_duroz_FogVar);\n"
          "}\n",
          kFragment300PreMul },
        { "exponential premultiplied, ES 3.00", 2, true, true,
          "#version 300 es\n"
          "uniform highp vec4 _duroz_FogParams;\n"
          "uniform lowp vec4 _duroz_FogColor;\n"
          "out lowp vec4 _duroz_FogColorPreMul;\n"
          "out lowp vec4 _duroz_FogVar;\n"
          "in vec4 _glesVertex;\n"
          "uniform highp mat4 glstate_matrix_mvp;\n"
          "void main ()\n"
          "{\n"
          "  gl_Position = (glstate_matrix_mvp * _glesVertex);\n"
          "  float _patchFog = _duroz_FogParams.y * gl_Position.z;\n"
          "  _duroz_FogVar = vec4(clamp (exp2(-_patchFog), 0.0, 1.0)); _duroz_FogVar.a = 1.0;\n"
          "  _duroz_FogColorPreMul = _duroz_FogColor * (vec4(1.0)-_duroz_FogVar);\n"
          "}\n",
          kFragment300PreMul },
        { "exponential squared premultiplied, ES 3.00", 3, true, true,
          "#version 300 es\n"
          "uniform highp vec4 _duroz_FogParams;\n"
          "uniform lowp vec4 _duroz_FogColor;\n"
          "out lowp vec4 _duroz_FogColorPreMul;\n"
          "out lowp vec4 _duroz_FogVar;\n"
          "in vec4 _glesVertex;\n"
          "uniform highp mat4 glstate_matrix_mvp;\n"
          "void main ()\n"
          "{\n"
          "  gl_Position = (glstate_matrix_mvp * _glesVertex);\n"
          "  float _patchFog = _duroz_FogParams.x * gl_Position.z;\n"
          "  _patchFog = _patchFog * _patchFog;\n"
          "  _duroz_FogVar = vec4(clamp (exp2(-_patchFog), 0.0, 1.0)); _duroz_FogVar.a = 1.0;\n"
          "  _duroz_FogColorPreMul = _duroz_FogColor * (vec4(1.0)-_duroz_FogVar);\n"
          "}\n",
          kFragment300PreMul },
    };
    return goldens;
}

// Compiles both texts and links them on the current context; the failure names the stage and
// carries the driver's log. Both fog uniforms must survive the link: the patched code uses them.
inline ::testing::AssertionResult FogPairCompilesAndLinks(const std::string& vertex, const std::string& fragment)
{
    const GLuint program = gGL.glCreateProgram();
    const char* sources[2] = { vertex.c_str(), fragment.c_str() };
    const GLenum types[2] = { GL_VERTEX_SHADER, GL_FRAGMENT_SHADER };
    const char* stageNames[2] = { "vertex", "fragment" };
    // Vertex goes first, so when both texts are broken the failure names the vertex stage.
    for (int i = 0; i < 2; ++i)
    {
        const GLuint shader = gGL.glCreateShader(types[i]);
        gGL.glShaderSource(shader, 1, &sources[i], nullptr);
        gGL.glCompileShader(shader);
        GLint compiled = 0;
        gGL.glGetShaderiv(shader, GL_COMPILE_STATUS, &compiled);
        if (compiled == 0)
        {
            // Zeroed so that the message is still a valid string if the driver writes no log.
            char log[2048] = {};
            gGL.glGetShaderInfoLog(shader, sizeof(log), nullptr, log);
            gGL.glDeleteShader(shader);
            // Deleting the program also releases a vertex shader attached in the earlier pass.
            gGL.glDeleteProgram(program);
            return ::testing::AssertionFailure() << "the " << stageNames[i] << " text does not compile: " << log;
        }
        gGL.glAttachShader(program, shader);
        // The attached shader is only marked for deletion and lives until the program goes, so the
        // later exits need to delete just the program.
        gGL.glDeleteShader(shader);
    }
    gGL.glLinkProgram(program);
    GLint linked = 0;
    gGL.glGetProgramiv(program, GL_LINK_STATUS, &linked);
    if (linked == 0)
    {
        char log[2048] = {};
        gGL.glGetProgramInfoLog(program, sizeof(log), nullptr, log);
        gGL.glDeleteProgram(program);
        return ::testing::AssertionFailure() << "the pair does not link: " << log;
    }
    // Locations can be asked for only after a successful link. One lookup per name covers both
    // stages: the colour is read in the fragment text of plain pairs and in the vertex text of
    // premultiplied ones.
    const GLint params = gGL.glGetUniformLocation(program, "_duroz_FogParams");
    const GLint color = gGL.glGetUniformLocation(program, "_duroz_FogColor");
    gGL.glDeleteProgram(program);
    // A uniform the linker dropped as unused gives -1, while 0 is a valid location.
    if (params < 0 || color < 0)
        return ::testing::AssertionFailure() << "the fog uniforms are not active (params " << params << ", colour " << color << ")";
    return ::testing::AssertionSuccess();
}
