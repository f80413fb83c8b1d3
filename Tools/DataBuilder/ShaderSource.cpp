/*
 * Parses a shader's text with the engine's parser and copies out what the builder needs: the
 * declared name, the properties with their kinds, and the names of other shaders it refers to.
 * Parse owns the parser's tree and deletes it on success and on error alike, so ShaderSourceInfo
 * holds only copies. FindProperty and KindName then serve lookups and messages on that result.
 */
#include "Tools/DataBuilder/ShaderSource.h"
#include <algorithm>
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Shaders/Parser/ParseShaderText.h"
#include "Runtime/Shaders/Parser/ParserShader.h"
#include "Runtime/Shaders/Properties/ShaderErrors.h"
#include "Tools/DataBuilder/FieldsFromJson.h"

// Searches in order of declaration, so the first of two equal names wins. The pointer goes into
// the properties vector and is invalid once that vector changes.
const ShaderSourceInfo::PropertyKind* ShaderSourceInfo::FindProperty(const std::string& name) const
{
    for (const std::pair<std::string, PropertyKind>& property : properties)
    {
        if (property.first == name)
            return &property.second;
    }
    return nullptr;
}

namespace ShaderSource
{
    // Appends to info without clearing it, so pass a fresh one for each shader.
    void Parse(const std::string& text, const std::string& shown, const std::string& jsonPath, ShaderSourceInfo& info)
    {
        ShaderErrors errors;
        ShaderLab::ParserShader* parsed = ShaderLab::ParseShaderText(text.data(), text.size(), kGfxRendererOpenGLES20Mobile, errors);
        // The errors are ordered by line: the first one is where the text went wrong.
        for (const ShaderErrors::ShaderError& error : errors.GetErrors())
        {
            // Warnings do not stop the build, but an error does, even when the parser still
            // returned a tree.
            if (error.warning)
                continue;
            // The throw below skips the delete at the end, so the tree is freed here. The message
            // belongs to errors, not to the tree, and stays readable.
            if (parsed != nullptr)
                DUROZ_DELETE(parsed, kMemShader);
            const std::string where = error.line > 0 ? " line " + std::to_string(error.line) : std::string();
            throw ContentError(jsonPath, "'" + shown + "'" + where + ": " + error.message.c_str());
        }
        // Reached when the parser returned nothing and reported no error; the code below
        // dereferences the tree.
        if (parsed == nullptr)
            throw ContentError(jsonPath, "'" + shown + "' does not parse as a shader");

        info.declaredName = parsed->m_Name.c_str();
        for (const ShaderLab::ParserProperty& property : parsed->m_Properties)
        {
            // Kinds without a case below count as a float.
            ShaderSourceInfo::PropertyKind kind = ShaderSourceInfo::kFloat;
            switch (property.m_Kind)
            {
                case ShaderLab::kParserPropColor: kind = ShaderSourceInfo::kColor; break;
                case ShaderLab::kParserPropVector: kind = ShaderSourceInfo::kVector; break;
                case ShaderLab::kParserPropRange: kind = ShaderSourceInfo::kRange; break;
                case ShaderLab::kParserPropTexture: kind = ShaderSourceInfo::kTexture; break;
                default: break;
            }
            info.properties.push_back(std::make_pair(std::string(property.m_Name.c_str()), kind));
        }
        std::vector<std::string>& named = info.namedShaders;
        // A fallback that is switched off names no shader.
        if (!parsed->m_FallbackOff && !parsed->m_Fallback.empty())
            named.push_back(parsed->m_Fallback.c_str());
        for (const std::pair<core::string, core::string>& dependency : parsed->m_Dependencies)
            named.push_back(dependency.second.c_str());
        for (const ShaderLab::ParserSubShader* subShader : parsed->m_SubShaders)
        {
            for (const ShaderLab::ParserBasePass* pass : subShader->m_Passes)
            {
                const std::string name = pass->m_Name.c_str();
                const size_t slash = name.rfind('/');
                // The pass name follows the last slash: "Legacy/Diffuse/FORWARD" names the shader
                // "Legacy/Diffuse". A name with no slash, or with only a leading one, has no
                // shader part and is skipped.
                if (pass->m_Type == ShaderLab::kParserPassUse && slash != std::string::npos && slash > 0)
                    named.push_back(name.substr(0, slash));
            }
        }
        // std::unique drops only neighbouring duplicates, so the names are sorted first.
        std::sort(named.begin(), named.end());
        named.erase(std::unique(named.begin(), named.end()), named.end());
        DUROZ_DELETE(parsed, kMemShader);
    }

    // The article is part of the text, ready to be put into a sentence.
    const char* KindName(ShaderSourceInfo::PropertyKind kind)
    {
        switch (kind)
        {
            case ShaderSourceInfo::kColor: return "a colour";
            case ShaderSourceInfo::kVector: return "a vector";
            case ShaderSourceInfo::kRange: return "a range";
            case ShaderSourceInfo::kTexture: return "a texture";
            default: return "a float";
        }
    }
}
