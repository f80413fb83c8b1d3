/*
 * Maps keyword names to the small indices that name bits of a ShaderKeywordSet, handing out the
 * next number as each new name arrives. The registry is made on the first CreateShaderKeyword call
 * and seeded with the built-ins before the requested name is looked up. CleanupShaderKeywords
 * destroys it, so an index obtained earlier for a custom name may afterwards belong to another.
 */
#include "Runtime/Shaders/Properties/ShaderKeywordSet.h"

#include <map>
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Memory/STLAllocator.h"
#include "Runtime/Core/Utility/CoreString.h"

ShaderKeywordSet g_ShaderKeywords;

namespace
{
    typedef std::map<core::string, int, std::less<core::string>,
                     stl_allocator<std::pair<const core::string, int>, kMemShader>>
        KeywordRegistry;

    KeywordRegistry* s_Keywords = nullptr;

    // The position here is the index: SPOT gets 0 and HDR_LIGHT_PREPASS_ON 18, so reordering
    // renumbers them.
    const char* const kBuiltinKeywords[] = {
        "SPOT", "DIRECTIONAL", "DIRECTIONAL_COOKIE", "POINT", "POINT_COOKIE",
        "SHADOWS_OFF", "SHADOWS_DEPTH", "SHADOWS_SCREEN", "SHADOWS_CUBE", "SHADOWS_SOFT",
        "SHADOWS_SPLIT_SPHERES", "SHADOWS_NATIVE", "LIGHTMAP_OFF", "LIGHTMAP_ON",
        "DIRLIGHTMAP_OFF", "DIRLIGHTMAP_ON", "VERTEXLIGHT_ON", "SOFTPARTICLES_ON",
        "HDR_LIGHT_PREPASS_ON"
    };

    int RegisterKeyword(KeywordRegistry& registry, const char* name)
    {
        KeywordRegistry::const_iterator found = registry.find(name);
        if (found != registry.end())
            return found->second;
        // The lookup comes first, so known names still resolve when the registry is full; a
        // refused name is not stored.
        if (registry.size() >= (size_t)ShaderKeywordSet::kMaxKeywords)
            return ShaderKeywordSet::kMaxKeywords;
        const int index = (int)registry.size();
        registry.insert(KeywordRegistry::value_type(name, index));
        return index;
    }
}

int CreateShaderKeyword(const char* name)
{
    if (s_Keywords == nullptr)
    {
        s_Keywords = DUROZ_NEW(KeywordRegistry, kMemShader)();
        for (const char* builtin : kBuiltinKeywords)
            RegisterKeyword(*s_Keywords, builtin);
    }
    if (name == nullptr)
        return ShaderKeywordSet::kMaxKeywords;
    return RegisterKeyword(*s_Keywords, name);
}

void CleanupShaderKeywords()
{
    DUROZ_DELETE(s_Keywords, kMemShader);
    s_Keywords = nullptr;
}
