/*
 * Adds fog to a pair of GLSL texts by plain text search, without parsing them. Declarations go in
 * behind the leading directives of both texts; the vertex text then computes a fog factor after
 * writing its position, and the fragment text is redirected to a local colour that is blended with
 * the fog at the end. The smaller functions work on positions in the text and are usable
 * separately. A factor of 1 means no fog and 0 means fog only.
 */
#include "Runtime/Shaders/Properties/GlslFogPatch.h"

#include <cctype>
#include <cstdlib>
#include <cstring>
#include "Runtime/GfxDevice/GraphicsCaps.h"

namespace
{
    bool IsGLSLSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

    size_t SkipSpace(const core::string& s, size_t pos)
    {
        while (pos < s.size() && IsGLSLSpace(s[pos]))
            ++pos;
        return pos;
    }

    // Indexed by premultiplied, then syntax (0 for varying, 1 for in/out), then stage.
    const char* const kFogDeclarations[2][2][2] = {
        // not premultiplied: {old, new} x {vertex, fragment}
        { { "uniform highp vec4 _duroz_FogParams;\nvarying lowp float _duroz_FogVar;\n",
            "uniform lowp vec4 _duroz_FogColor;\nvarying lowp float _duroz_FogVar;\n" },
          { "uniform highp vec4 _duroz_FogParams;\nout lowp float _duroz_FogVar;\n",
            "uniform lowp vec4 _duroz_FogColor;\nin lowp float _duroz_FogVar;\n" } },
        // premultiplied
        { { "uniform highp vec4 _duroz_FogParams;\nuniform lowp vec4 _duroz_FogColor;\nvarying lowp vec4 _duroz_FogColorPreMul;\nvarying lowp vec4 _duroz_FogVar;\n",
            "varying lowp vec4 _duroz_FogColorPreMul;\nvarying lowp vec4 _duroz_FogVar;\n" },
          { "uniform highp vec4 _duroz_FogParams;\nuniform lowp vec4 _duroz_FogColor;\nout lowp vec4 _duroz_FogColorPreMul;\nout lowp vec4 _duroz_FogVar;\n",
            "in lowp vec4 _duroz_FogColorPreMul;\nin lowp vec4 _duroz_FogVar;\n" } }
    };

    // Indexed by premultiplied, then fog mode minus 1. The premultiplied forms set the factor's
    // alpha to 1, which makes the alpha of the fog colour term 0, so the blend in the fragment
    // text leaves the output's alpha unchanged.
    const char* const kFogCode[2][3] = {
        { "  _duroz_FogVar = clamp (_duroz_FogParams.z * gl_Position.z + _duroz_FogParams.w, 0.0, 1.0);\n",
          "  float _patchFog = _duroz_FogParams.y * gl_Position.z;\n  _duroz_FogVar = clamp (exp2(-_patchFog), 0.0, 1.0);\n",
          "  float _patchFog = _duroz_FogParams.x * gl_Position.z;\n  _patchFog = _patchFog * _patchFog;\n  _duroz_FogVar = clamp (exp2(-_patchFog), 0.0, 1.0);\n" },
        { "  _duroz_FogVar = vec4(clamp (_duroz_FogParams.z * gl_Position.z + _duroz_FogParams.w, 0.0, 1.0)); _duroz_FogVar.a = 1.0;\n  _duroz_FogColorPreMul = _duroz_FogColor * (vec4(1.0)-_duroz_FogVar);\n",
          "  float _patchFog = _duroz_FogParams.y * gl_Position.z;\n  _duroz_FogVar = vec4(clamp (exp2(-_patchFog), 0.0, 1.0)); _duroz_FogVar.a = 1.0;\n  _duroz_FogColorPreMul = _duroz_FogColor * (vec4(1.0)-_duroz_FogVar);\n",
          "  float _patchFog = _duroz_FogParams.x * gl_Position.z;\n  _patchFog = _patchFog * _patchFog;\n  _duroz_FogVar = vec4(clamp (exp2(-_patchFog), 0.0, 1.0)); _duroz_FogVar.a = 1.0;\n  _duroz_FogColorPreMul = _duroz_FogColor * (vec4(1.0)-_duroz_FogVar);\n" }
    };
}

// Counts each occurrence of "varying " in the text, whatever its type or size. With a limit of 8,
// six declarations fit and seven do not.
bool HasRoomForFogVaryings(const core::string& vertexSource)
{
    int count = 0;
    size_t pos = vertexSource.find("varying ");
    while (pos != core::string::npos)
    {
        ++count;
        pos = vertexSource.find("varying ", pos + 7);
    }
    return GetGraphicsCaps().gles.maxVaryings >= count + 2;
}

// Returns 0 unless the first thing after white space is a #version directive followed by a number;
// a comment before it also gives 0. Spaces around the hash and the word are accepted.
int GetGLSLVersion(const core::string& source, size_t pos)
{
    pos = SkipSpace(source, pos);
    if (pos >= source.size() || source[pos] != '#')
        return 0;
    pos = SkipSpace(source, pos + 1);
    if (source.compare(pos, 7, "version") != 0)
        return 0;
    pos = SkipSpace(source, pos + 7);
    return std::atoi(source.c_str() + pos);
}

// Stops at the first text that is neither white space nor a directive line, possibly the end of
// the source. Comments and directives continued on a second line are not recognised as part of the
// preamble.
size_t SkipGLSLPreamble(const core::string& source, size_t pos)
{
    for (;;)
    {
        pos = SkipSpace(source, pos);
        if (pos >= source.size() || source[pos] != '#')
            return pos;
        while (pos < source.size() && source[pos] != '\n' && source[pos] != '\r')
            ++pos;
    }
}

// Moves pos behind the next semicolon and the line breaks after it. False means no semicolon or
// nothing left behind it; pos is changed in either case.
bool FindGLSLStatementEnd(const core::string& source, size_t& pos)
{
    const size_t semicolon = source.find(';', pos);
    if (semicolon == core::string::npos)
    {
        pos = source.size();
        return false;
    }
    pos = semicolon + 1;
    while (pos < source.size() && (source[pos] == '\n' || source[pos] == '\r'))
        ++pos;
    return pos < source.size();
}

void ReplaceAllFrom(core::string& text, const char* needle, const char* replacement, size_t pos)
{
    const size_t needleLength = std::strlen(needle);
    // An empty needle matches at every position, so the loop would never end.
    if (needleLength == 0)
        return;
    const size_t replacementLength = std::strlen(replacement);
    while ((pos = text.find(needle, pos)) != core::string::npos)
    {
        text.replace(pos, needleLength, replacement);
        // Continues behind the inserted text. Replacing "aa" by "aaa" would otherwise find its own
        // result again and again.
        pos += replacementLength;
    }
}

// The name must be terminated at nameLength, as the comparison runs to the terminator. At least
// one character has to precede "[0]".
bool IsGLSLArrayUniformName(const char* name, int nameLength, int arraySize, bool* outEndsWithIndex)
{
    const bool endsWithIndex = nameLength >= 4 && std::strcmp(name + nameLength - 3, "[0]") == 0;
    if (outEndsWithIndex != nullptr)
        *outEndsWithIndex = endsWithIndex;
    return arraySize > 1 || endsWithIndex;
}

bool PatchShaderFog(core::string& vs, core::string& fs, int fogMode, bool premultiplied)
{
    // GLSL requires #version to come before other code, so the declarations go behind the
    // directives and not at position 0.
    const size_t vertexInsert = SkipGLSLPreamble(vs, 0);
    const size_t fragmentInsert = SkipGLSLPreamble(fs, 0);
    // One text decides the syntax for both, so the two must be of the same version. Version 300
    // selects in/out; 100, or no directive at all, selects varying.
    const int version = GetGLSLVersion(premultiplied ? vs : fs, 0);
    const int syntax = version >= 150 ? 1 : 0;
    const char* const* declarations = kFogDeclarations[premultiplied ? 1 : 0][syntax];
    vs.insert(vertexInsert, declarations[0]);
    fs.insert(fragmentInsert, declarations[1]);

    // Only the first mention of gl_Position counts, and the fog code follows the statement holding
    // it because it reads the finished z value.
    size_t pos = vs.find("gl_Position");
    if (pos == core::string::npos || !FindGLSLStatementEnd(vs, pos))
        return false;
    if (fogMode >= 1 && fogMode <= 3)
        vs.insert(pos, kFogCode[premultiplied ? 1 : 0][fogMode - 1]);

    // The first candidate found anywhere in the text is used; the order decides when several
    // occur.
    const char* const outputs[] = { "gl_FragData[0]", "gl_FragColor", "_glesFragData[0]", "_glesFragColor" };
    const char* output = nullptr;
    for (const char* candidate : outputs)
    {
        if (fs.find(candidate) != core::string::npos)
        {
            output = candidate;
            break;
        }
    }
    if (output == nullptr)
        return false;

    const size_t main = fs.find("main");
    const size_t open = main == core::string::npos ? core::string::npos : fs.find('{', main);
    if (open == core::string::npos)
        return false;
    fs.insert(open + 1, "\nlowp vec4 _patchFragColor;\n");
    // Starts inside main, so a declaration of the output above it keeps its name. This has to
    // happen before the epilogue is added, since that writes to the real output.
    ReplaceAllFrom(fs, output, "_patchFragColor", open + 1);

    // The last brace of the text is taken as the end of main, so main has to be the last function.
    const size_t close = fs.rfind('}');
    if (close == core::string::npos || close <= open)
        return false;
    core::string epilogue;
    if (premultiplied)
        epilogue = core::string("\n  ") + output + " = _patchFragColor * _duroz_FogVar + _duroz_FogColorPreMul;\n";
    else
        epilogue = core::string("\n  _patchFragColor.rgb = mix (_duroz_FogColor.rgb, _patchFragColor.rgb, _duroz_FogVar); ") + output + " = _patchFragColor;\n";
    // Before the line break that normally precedes the brace; a brace right after a statement
    // ("x;}") takes the epilogue directly in front of it, or the statement would be cut.
    const size_t at = isspace((unsigned char)fs[close - 1]) ? close - 1 : close;
    fs.insert(at, epilogue);
    return true;
}
