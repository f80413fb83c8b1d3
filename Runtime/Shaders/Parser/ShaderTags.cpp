/*
 * Numbers tag names through a map whose comparison ignores ASCII case, so the first spelling is
 * the one kept and returned. The map is made by the first lookup by name and dropped only as a
 * whole, after which numbering restarts at 0.
 */
#include "Runtime/Shaders/Parser/ShaderTags.h"

#include <map>
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Utility/InitializeAndCleanup.h"
#include "Runtime/Core/Utility/Word.h"

namespace ShaderLab
{
    namespace
    {
        struct ShaderTagsLess
        {
            bool operator()(const core::string& a, const core::string& b) const { return StrICmp(a.c_str(), b.c_str()) < 0; }
        };
        using ShaderTagsMap = std::map<core::string, int32_t, ShaderTagsLess, stl_allocator<std::pair<const core::string, int32_t>, kMemShader>>;

        // Made on first use and freed by the clean-up, which runs after static destructors.
        ShaderTagsMap* s_ShaderTags = nullptr;

        ShaderTagsMap& ShaderTagsRegistry()
        {
            if (s_ShaderTags == nullptr)
                s_ShaderTags = DUROZ_NEW(ShaderTagsMap, kMemShader)();
            return *s_ShaderTags;
        }

        RegisterRuntimeInitializeAndCleanup s_ShaderTagsCleanup(nullptr, ClearShaderTags, 0);
    }

    int32_t GetShaderTagID(const char* name)
    {
        ShaderTagsMap& registry = ShaderTagsRegistry();
        // A null name shares the number of the empty one.
        core::string key(name != nullptr ? name : "");
        ShaderTagsMap::iterator it = registry.find(key);
        if (it != registry.end())
            return it->second;
        // Entries are never removed singly, so the size before the insertion is the next free
        // number.
        const int32_t id = (int32_t)registry.size();
        registry.insert(std::make_pair(key, id));
        return id;
    }

    core::string GetShaderTagName(int32_t id)
    {
        if (s_ShaderTags == nullptr)
            return core::string("<unknown tag>");
        // The map is ordered by name, so finding a number takes a walk over the entries.
        for (const auto& entry : *s_ShaderTags)
        {
            if (entry.second == id)
                return entry.first;
        }
        return core::string("<unknown tag>");
    }

    void ClearShaderTags()
    {
        if (s_ShaderTags != nullptr)
            DUROZ_DELETE(s_ShaderTags, kMemShader);
        // Makes the next lookup build a new map.
        s_ShaderTags = nullptr;
    }
}
