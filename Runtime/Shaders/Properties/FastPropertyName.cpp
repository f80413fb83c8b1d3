/*
 * Turns property names into integer handles and back. A name is looked up in one map first; on a
 * miss the built-in tables are tried, then the next number is drawn, and the result is stored, so
 * equal names share a handle. The map is created on first use, together with the built-in name
 * tables, and both are dropped by the cleanup while the counter runs on. At startup the same route
 * is installed for scripting code. Nothing here takes a lock.
 */
#include "Runtime/Shaders/Properties/FastPropertyName.h"

#include <cstring>
#include <map>
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Memory/STLAllocator.h"
#include "Runtime/Core/Utility/CoreString.h"
#include "Runtime/Core/Web/CRC32.h"
#include "Runtime/Core/Utility/InitializeAndCleanup.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/Mono/Host/ScriptingPropertyName.h"

namespace ShaderLab
{
    namespace
    {
        typedef std::map<core::string, int32_t, std::less<core::string>,
                         stl_allocator<std::pair<const core::string, int32_t>, kMemShader>>
            NameRegistry;

        // Returns a reference to the pointer so that Init can create the map and the cleanup can
        // reset it.
        NameRegistry*& Registry()
        {
            static NameRegistry* registry = nullptr;
            return registry;
        }

        // It is not reset on cleanup, so a handle kept from before never equals the number of a
        // name registered later.
        int32_t& Counter()
        {
            static int32_t counter = 0;
            return counter;
        }
    }

    int32_t FastPropertyName::Init(const char* name)
    {
        if (name == nullptr)
        {
            index = -1;
            return index;
        }
        NameRegistry*& registry = Registry();
        if (registry == nullptr)
        {
            // The built-in tables must be filled before the lookups below, or a built-in name
            // would be stored as an ordinary one.
            InitBuiltinShaderParamNames();
            registry = DUROZ_NEW(NameRegistry, kMemShader)();
        }
        NameRegistry::iterator it = registry->find(name);
        if (it != registry->end())
        {
            index = it->second;
            return index;
        }
        // The first table that knows the name decides the kind. Index 63 in the vector table
        // becomes 0x4000003F, for example; a name in none of them gets the plain counter value.
        int builtin = 0;
        if (FindBuiltinVectorParam(name, &builtin))
            index = (int32_t)(builtin | kBuiltinVectorTag);
        else if (FindBuiltinMatrixParam(name, &builtin))
            index = (int32_t)(builtin | kBuiltinMatrixTag);
        else if (FindBuiltinTextureParam(name, &builtin))
            index = (int32_t)(builtin | kBuiltinTexEnvTag);
        else
            index = Counter()++;
        registry->insert(NameRegistry::value_type(name, index));
        return index;
    }

    // Built-in handles are answered from their table, which may give another spelling than the one
    // registered. Ordinary ones need a linear walk, as the map is ordered by name. That pointer
    // refers to the map's key and ends with the cleanup.
    const char* FastPropertyName::GetName() const
    {
        static const char kNoName[] = "<noninit>";
        if (index == -1)
            return kNoName;
        const char* builtin = nullptr;
        if (IsBuiltinTexEnv())
            builtin = GetBuiltinTextureParamName(BuiltinIndex());
        else if (IsBuiltinMatrix())
            builtin = GetBuiltinMatrixParamName(BuiltinIndex());
        else if (IsBuiltinVector())
            builtin = GetBuiltinVectorParamName(BuiltinIndex());
        else if (Registry() != nullptr)
        {
            for (const NameRegistry::value_type& entry : *Registry())
            {
                if (entry.second == index)
                    return entry.first.c_str();
            }
        }
        return builtin != nullptr ? builtin : kNoName;
    }

    // Hashes every registered name on each call, so the cost grows with the registry. The loop
    // does not stop at a match: should two names share a hash, the last in name order wins. Names
    // never registered give -1.
    int32_t FastPropertyName::FindByHash(uint32_t hash)
    {
        int32_t found = -1;
        if (Registry() == nullptr)
            return found;
        for (const NameRegistry::value_type& entry : *Registry())
        {
            if (HashPropertyName(entry.first.c_str()) == hash)
                found = entry.second;
        }
        return found;
    }

    uint32_t HashPropertyName(const char* name)
    {
        if (name == nullptr || *name == '\0')
            return 0;
        return CRC32Finish(CRC32(CRC32Init(), name, std::strlen(name))) & 0x0FFFFFFFu;
    }

    void CleanupFastPropertyNames()
    {
        if (Registry() != nullptr)
            DUROZ_DELETE(Registry(), kMemShader);
        // Init takes a null pointer as the sign to rebuild the map and the built-in tables.
        Registry() = nullptr;
        CleanupBuiltinShaderParamNames();
    }
}

namespace
{
    int InitScriptingPropertyName(const char* name)
    {
        return ShaderLab::FastPropertyName(name).index;
    }

    // Behaviour code's property names become shader property IDs through the registry above.
    void InstallScriptingPropertyNames()
    {
        SetPropertyNameInitializer(&InitScriptingPropertyName);
    }

    void RemoveScriptingPropertyNames()
    {
        SetPropertyNameInitializer(nullptr);
    }

    // Constructing this static object registers the two functions above.
    RegisterRuntimeInitializeAndCleanup gScriptingPropertyNames(InstallScriptingPropertyNames, RemoveScriptingPropertyNames, 0);
}
