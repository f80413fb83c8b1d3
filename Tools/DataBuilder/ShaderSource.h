// A shader's text checked with the engine's own parser: the builder stops on the first parse
// error with its line, and keeps what materials and other shaders need to know of it.
#pragma once

#include <string>
#include <utility>
#include <vector>

struct ShaderSourceInfo
{
    enum PropertyKind
    {
        kColor,
        kVector,
        kFloat,
        kRange,
        kTexture
    };

    // The name the text declares ("Shader "Name" { ... }").
    std::string declaredName;
    std::vector<std::pair<std::string, PropertyKind>> properties;
    // Shaders the text names: its fallback, its dependencies and the shaders of its UsePass lines.
    std::vector<std::string> namedShaders;

    // Null for a name the shader does not declare.
    const PropertyKind* FindProperty(const std::string& name) const;
};

namespace ShaderSource
{
    // Throws ContentError at jsonPath: "'file.shader' line 5: Parse error: ...".
    void Parse(const std::string& text, const std::string& shown, const std::string& jsonPath, ShaderSourceInfo& info);
    const char* KindName(ShaderSourceInfo::PropertyKind kind);
}
