/*
 * Finds shader assets by name through two maps: the serialized one from shader to name, and a
 * lookup from name to shaders that is derived from it. Loading and AddShader both rebuild the
 * lookup, which must be done after any change to the first map.
 */
#include "Runtime/Shaders/ScriptMapper.h"

#include "Runtime/Objects/HideFlags.h"
#include "Runtime/Serialization/ObjectSerialization.h"
#include "Runtime/Shaders/Shader.h"

DUROZ_IMPLEMENT_OBJECT_CLASS(ScriptMapper)

template<class TransferFunction>
void ScriptMapper::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    TRANSFER(m_Shaders);
    if (transfer.IsReading())
        RebuildNameMap();
}

DUROZ_IMPLEMENT_SERIALIZE(ScriptMapper)

ScriptMapper* GetScriptMapperPtr()
{
    return static_cast<ScriptMapper*>(GetManagerFromContext(ManagerContext::kScriptMapper));
}

void ScriptMapper::RebuildNameMap()
{
    // Starting from empty also drops the entry under a shader's earlier name, which a plain insert
    // would leave behind.
    m_Shaders.m_NameToObject.clear();
    for (const auto& entry : m_Shaders.m_ObjectToName)
        m_Shaders.m_NameToObject.insert(std::make_pair(entry.second, entry.first));
}

void ScriptMapper::AddShader(Shader& shader, const core::string& name)
{
    m_Shaders.m_ObjectToName[PPtr<Shader>(&shader)] = name;
    RebuildNameMap();
}

Shader* ScriptMapper::FindShaderNamed(const core::string& name)
{
    const int hiddenAndNotSaved = kHideFlagHideInHierarchy | kHideFlagDontSave | kHideFlagNotEditable;
    Shader* candidate = nullptr;
    auto range = m_Shaders.m_NameToObject.equal_range(name);
    for (auto it = range.first; it != range.second; ++it)
    {
        // A reference that does not resolve to a shader is skipped.
        Shader* shader = it->second;
        if (shader == nullptr)
            continue;
        // A later entry is passed over only if it has all three flags. The first one found is
        // taken regardless, so a hidden shader is still returned when it is alone.
        if (candidate == nullptr || (shader->GetHideFlags() & hiddenAndNotSaved) != hiddenAndNotSaved)
            candidate = shader;
    }
    return candidate;
}

Shader* ScriptMapper::FindShader(const core::string& name)
{
    Shader* found = FindShaderNamed(name);
    if (found != nullptr)
        return found;
    // Tried second, so an asset that really bears the old name wins.
    const char* renamed = FindRenamedShaderName(name.c_str());
    return renamed != nullptr ? FindShaderNamed(renamed) : nullptr;
}
