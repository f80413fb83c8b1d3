// The global manager that maps shader names to shader assets (manager slot 4).
#pragma once

#include <map>
#include "Runtime/Core/Memory/STLAllocator.h"
#include "Runtime/Core/Utility/CoreString.h"
#include "Runtime/Objects/GameManager.h"
#include "Runtime/Objects/PPtr.h"

class Shader;

struct ShaderReferenceLess
{
    bool operator()(const PPtr<Shader>& a, const PPtr<Shader>& b) const { return a.GetInstanceID() < b.GetInstanceID(); }
};

// Serialized as "NameToObjectMap": the map from reference to name; the reverse lookup is
// rebuilt after every read.
struct NameToObjectMap
{
    using ObjectToName = std::map<PPtr<Shader>, core::string, ShaderReferenceLess, stl_allocator<std::pair<const PPtr<Shader>, core::string>, kMemShader>>;
    using NameToObject = std::multimap<core::string, PPtr<Shader>, std::less<core::string>, stl_allocator<std::pair<const core::string, PPtr<Shader>>, kMemShader>>;

    ObjectToName m_ObjectToName;
    NameToObject m_NameToObject;

    static const char* GetTypeString() { return "NameToObjectMap"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_ObjectToName, "m_ObjectToName");
    }
};

class ScriptMapper : public GlobalGameManager
{
    DUROZ_DECLARE_OBJECT_CLASS(ScriptMapper, GlobalGameManager)
    DUROZ_DECLARE_SERIALIZE()
public:
    ScriptMapper(MemoryLabel label, CreationMode mode)
        : Super(label, mode) {}

    bool HasClassProperty() const override { return true; }

    // Of several shaders under one name the last in the map wins, unless it is hidden and not
    // saved; a renamed built-in name is tried under its new name.
    Shader* FindShader(const core::string& name);
    void RebuildNameMap();
    // Registers the shader under the name (replacing its earlier name) and rebuilds the lookup.
    void AddShader(Shader& shader, const core::string& name);

    const NameToObjectMap& GetShaders() const { return m_Shaders; }

private:
    Shader* FindShaderNamed(const core::string& name);

    NameToObjectMap m_Shaders;
};

ScriptMapper* GetScriptMapperPtr();
// The new name of a renamed built-in shader, null when the name was never renamed.
const char* FindRenamedShaderName(const char* name);
