// Shader text to a runtime shader: parse, convert the tree, link the fallback, drop what the
// device cannot run.
#pragma once

#include <cstddef>

class Shader;
class ShaderErrors;

namespace ShaderLab
{
    struct ParserShader;
    struct ParserProgram;
    struct ParserSubProgram;
    struct ShaderDependencies;
    struct UsedProperties;
    class RuntimeShader;
    class Program;
    class SubProgram;

    // Null when the text does not parse, holds errors, or leaves no sub-shader that can run.
    // outParsed receives the tree (or null); the caller destroys it.
    RuntimeShader* CreateShaderFromSource(const char* text, size_t length, const ShaderDependencies* dependencies, bool baked,
                                          ParserShader** outParsed, ShaderErrors& errors, int rendererType, Shader* owner);

    // The variants of one program type of a pass that this device can take.
    Program* CreateProgramFromParsed(const ParserProgram& parsed, int type, int sourceIndex, ShaderErrors& errors, UsedProperties& used);
    SubProgram* CreateSubProgramFromParsed(const ParserSubProgram& parsed, ShaderErrors& errors, UsedProperties& used);
}
