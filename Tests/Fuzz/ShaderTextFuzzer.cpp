// The shader-language parse entry: the input is the shader text, as a shader asset holds it.
// Each run parses it for the GL ES 2.0 renderer (8), which filters compiled sub-programs by
// platform, and frees the tree.
#include <cstddef>
#include <cstdint>
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Shaders/Parser/ParseShaderText.h"
#include "Runtime/Shaders/Parser/ParserShader.h"
#include "Runtime/Shaders/Properties/ShaderErrors.h"
#include "Tests/Fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzInitializeEngine();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ShaderErrors errors;
    ShaderLab::ParserShader* shader = ShaderLab::ParseShaderText(reinterpret_cast<const char*>(data), size, 8, errors);
    if (shader != nullptr)
        DUROZ_DELETE(shader, kMemShader);
    return 0;
}
