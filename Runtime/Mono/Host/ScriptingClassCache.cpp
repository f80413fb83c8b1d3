#include "Runtime/Mono/Host/ScriptingClassCache.h"

#include <cstring>

namespace
{
    int CompareBytes(const char* a, size_t aLength, const char* b, size_t bLength)
    {
        int result = memcmp(a, b, aLength < bLength ? aLength : bLength);
        if (result != 0)
            return result;
        return aLength < bLength ? -1 : (aLength > bLength ? 1 : 0);
    }

    // The stored qualified name against namespace + '.' + class name, piece by piece.
    int CompareQualified(const core::string& stored, const char* nameSpace, const char* className)
    {
        const char* cursor = stored.data();
        size_t remaining = stored.size();
        size_t nameSpaceLength = strlen(nameSpace);
        const char* pieces[3] = { nameSpace, ".", className };
        size_t lengths[3] = { nameSpaceLength, nameSpaceLength != 0 ? 1u : 0u, strlen(className) };
        for (int i = 0; i < 3; i++)
        {
            size_t common = remaining < lengths[i] ? remaining : lengths[i];
            int result = memcmp(cursor, pieces[i], common);
            if (result != 0)
                return result;
            if (remaining < lengths[i])
                return -1;
            cursor += common;
            remaining -= common;
        }
        return remaining != 0 ? 1 : 0;
    }

    const char* NonNull(const char* text) { return text != nullptr ? text : ""; }
}

bool ScriptingClassCache::NameKeyLess::operator()(const NameKey& a, const NameKey& b) const
{
    int assembly = CompareBytes(a.assemblyName.data(), a.assemblyName.size(), b.assemblyName.data(), b.assemblyName.size());
    if (assembly != 0)
        return assembly < 0;
    return CompareBytes(a.qualifiedName.data(), a.qualifiedName.size(), b.qualifiedName.data(), b.qualifiedName.size()) < 0;
}

bool ScriptingClassCache::NameKeyLess::operator()(const NameKey& a, const NameProbe& b) const
{
    int assembly = CompareBytes(a.assemblyName.data(), a.assemblyName.size(), b.assemblyName, strlen(b.assemblyName));
    if (assembly != 0)
        return assembly < 0;
    return CompareQualified(a.qualifiedName, b.nameSpace, b.className) < 0;
}

bool ScriptingClassCache::NameKeyLess::operator()(const NameProbe& a, const NameKey& b) const
{
    int assembly = CompareBytes(a.assemblyName, strlen(a.assemblyName), b.assemblyName.data(), b.assemblyName.size());
    if (assembly != 0)
        return assembly < 0;
    return CompareQualified(b.qualifiedName, a.nameSpace, a.className) > 0;
}

ScriptingClassCache::ScriptingClassCache(IScriptingTypeProvider& provider, Mutex& lock)
    : m_Provider(provider)
    , m_Lock(lock)
{
}

MonoClass* ScriptingClassCache::GetType(const char* assemblyName, const char* nameSpace, const char* className)
{
    NameProbe probe = { NonNull(assemblyName), NonNull(nameSpace), NonNull(className) };
    Mutex::AutoLock lock(m_Lock);
    ByNameMap::iterator found = m_ByName.find(probe);
    if (found != m_ByName.end())
        return found->second;

    MonoClass* klass = m_Provider.Produce(m_Provider.FindClass(probe.assemblyName, probe.nameSpace, probe.className));
    NameKey key;
    key.assemblyName = probe.assemblyName;
    key.qualifiedName = probe.nameSpace;
    if (!key.qualifiedName.empty())
        key.qualifiedName += '.';
    key.qualifiedName += probe.className;
    m_ByName.insert(std::make_pair(key, klass));
    m_ByClass.insert(std::make_pair(klass, klass));
    return klass;
}

MonoClass* ScriptingClassCache::GetClass(MonoClass* klass)
{
    Mutex::AutoLock lock(m_Lock);
    ByClassMap::iterator found = m_ByClass.find(klass);
    if (found != m_ByClass.end())
        return found->second;
    MonoClass* produced = m_Provider.Produce(klass);
    m_ByClass.insert(std::make_pair(klass, produced));
    return produced;
}

void ScriptingClassCache::Clear()
{
    Mutex::AutoLock lock(m_Lock);
    m_ByName.clear();
    m_ByClass.clear();
}
