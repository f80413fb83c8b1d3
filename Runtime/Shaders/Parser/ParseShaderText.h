// Shader-language text to its parse tree.
#pragma once

#include <cstddef>

class ShaderErrors;

namespace ShaderLab
{
    struct ParserShader;

    // Null when the text does not parse (its messages are in errors); the caller owns the tree
    // (kMemShader). The renderer type picks the compiled sub-programs that are kept.
    ParserShader* ParseShaderText(const char* text, size_t length, int rendererType, ShaderErrors& errors);
}
