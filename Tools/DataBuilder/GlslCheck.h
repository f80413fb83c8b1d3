// The GL ES programs of a content shader compiled and linked at build time, so that a GLSL
// error stops the build with its line instead of turning the object magenta at run time. Each
// program ("!!GLES" for GL ES 2.0, GLSL ES 1.00; "!!GLES3" for GL ES 3.0, GLSL ES 3.00) is split
// into its vertex and fragment stages as the device splits it (the stage's name defined, the
// fragment stage's default float precision), and glslangValidator (Debian's glslang-tools)
// compiles and links them.
#pragma once

#include <string>
#include <vector>

namespace GlslCheck
{
    struct Program
    {
        // 3 for "!!GLES3", 2 for "!!GLES".
        int api = 2;
        // The text after the marker.
        std::string text;
        // The shader file's line on which the text begins.
        int line = 1;
        // Counted from 1 in the shader: the sub-shader and the pass within it.
        int subShader = 0;
        int pass = 0;
    };

    // Every GL ES program of a shader's text, in order; comments and strings that hold no
    // program are passed over.
    std::vector<Program> FindPrograms(const std::string& shaderText);

    // The stage's text as the compiler gets it: the program's own lines keep their numbers.
    std::string StageText(const Program& program, bool fragment);

    // Throws ContentError at jsonPath for the first error, as "'Spin.shader' line 31: SubShader 1,
    // pass 1, GL ES 2.0 fragment program line 7: 'colour' : undeclared identifier", or when the
    // compiler cannot be run.
    void Check(const std::string& shaderText, const std::string& shown, const std::string& jsonPath);
}
