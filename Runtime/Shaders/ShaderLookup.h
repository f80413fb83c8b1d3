// How shader creation and pass application reach shader assets, which live above them: the
// asset code fills this table at start-up (tests fill their own).
#pragma once

class Shader;

namespace ShaderLab
{
    class RuntimeShader;
    // The asset's list of shaders a baked shader may name; opaque here.
    struct ShaderDependencies;

    struct ShaderLookup
    {
        // The shader of that name for a parse (only among dependencies when baked), or null.
        Shader* (*findShaderForParse)(const char* name, const ShaderDependencies* dependencies, bool baked);
        // Null while the shader has no runtime shader (it is being parsed, or could not load).
        RuntimeShader* (*getRuntimeShader)(Shader* shader);
        RuntimeShader* (*getErrorRuntimeShader)();
        // A draw of this shader fell back to the error shader's programs.
        void (*noteDrawnWithErrorShader)(Shader* shader);
    };

    // Members left null answer "none".
    void SetShaderLookup(const ShaderLookup& lookup);
    const ShaderLookup& GetShaderLookup();
}
