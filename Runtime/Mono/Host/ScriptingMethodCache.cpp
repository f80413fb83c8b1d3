#include "Runtime/Mono/Host/ScriptingMethodCache.h"

#include <set>
#include "Runtime/Mono/Host/MonoIncludes.h"

std::atomic<unsigned> ScriptingMethodCache::s_ReleaseGeneration(0);

ScriptingMethodCache::ScriptingMethodCache(IScriptingMethodFactory& factory, ScriptingClassCache& classes, Mutex& lock)
    : m_Factory(factory)
    , m_Classes(classes)
    , m_Lock(lock)
{
}

ScriptingMethodCache::~ScriptingMethodCache()
{
    Clear();
}

ScriptingMethod* ScriptingMethodCache::GetMethod(const char* assemblyName, const char* nameSpace, const char* className, const char* methodName, int flags)
{
    Mutex::AutoLock lock(m_Lock);
    return GetMethodLocked(m_Classes.GetType(assemblyName, nameSpace, className), methodName, flags);
}

ScriptingMethod* ScriptingMethodCache::GetMethod(MonoClass* klass, const char* methodName, int flags)
{
    Mutex::AutoLock lock(m_Lock);
    return GetMethodLocked(klass, methodName, flags);
}

ScriptingMethod* ScriptingMethodCache::GetMethodLocked(MonoClass* klass, const char* methodName, int flags)
{
    if (klass == nullptr || methodName == nullptr)
        return nullptr;

    ByClassMap::iterator byClass = m_ByName.find(klass);
    if (byClass != m_ByName.end())
    {
        NameMap::iterator byName = byClass->second.find(methodName);
        if (byName != byClass->second.end())
        {
            ScriptingMethod* cached = byName->second;
            if (cached == nullptr || ScriptingMethodMatchesFlags(*cached, flags))
                return cached;
        }
    }

    ScriptingMethod* found = AdoptRecord(m_Factory.FindMethod(klass, methodName, flags));
    if (found == nullptr && (flags & kScriptingMethodThisClassOnly) == 0)
    {
        MonoClass* parent = mono_class_get_parent(klass);
        if (parent != nullptr)
            found = GetMethodLocked(parent, methodName, flags);
    }

    NameMap& names = m_ByName[klass];
    names.insert(NameMap::value_type(core::string(methodName), found));
    return found;
}

ScriptingMethod* ScriptingMethodCache::AdoptRecord(ScriptingMethod* produced)
{
    if (produced == nullptr)
        return nullptr;
    ByMethodMap::iterator known = m_ByMethod.find(produced->method);
    if (known != m_ByMethod.end() && known->second != nullptr)
    {
        m_Factory.Release(produced);
        return known->second;
    }
    m_ByMethod[produced->method] = produced;
    return produced;
}

ScriptingMethod* ScriptingMethodCache::GetScriptingMethod(MonoMethod* method)
{
    if (method == nullptr)
        return nullptr;
    Mutex::AutoLock lock(m_Lock);
    ByMethodMap::iterator known = m_ByMethod.find(method);
    if (known != m_ByMethod.end())
        return known->second;
    ScriptingMethod* produced = m_Factory.Produce(method);
    m_ByMethod.insert(ByMethodMap::value_type(method, produced));
    return produced;
}

void ScriptingMethodCache::GetMethods(MonoClass* klass, ScriptingMethodVector& out, int flags)
{
    Mutex::AutoLock lock(m_Lock);
    for (MonoClass* current = klass; current != nullptr; current = mono_class_get_parent(current))
    {
        void* iterator = nullptr;
        while (MonoMethod* method = mono_class_get_methods(current, &iterator))
        {
            ScriptingMethod* record = GetScriptingMethod(method);
            if (record != nullptr && ScriptingMethodMatchesFlags(*record, flags))
                out.push_back(record);
        }
        if ((flags & kScriptingMethodThisClassOnly) != 0)
            break;
    }
}

void ScriptingMethodCache::Clear()
{
    Mutex::AutoLock lock(m_Lock);
    s_ReleaseGeneration.fetch_add(1, std::memory_order_acq_rel);
    std::set<ScriptingMethod*, std::less<ScriptingMethod*>, stl_allocator<ScriptingMethod*, kMemScriptManager>> distinct;
    for (ByClassMap::iterator byClass = m_ByName.begin(); byClass != m_ByName.end(); ++byClass)
    {
        for (NameMap::iterator byName = byClass->second.begin(); byName != byClass->second.end(); ++byName)
        {
            if (byName->second != nullptr)
                distinct.insert(byName->second);
        }
    }
    for (ByMethodMap::iterator byMethod = m_ByMethod.begin(); byMethod != m_ByMethod.end(); ++byMethod)
    {
        if (byMethod->second != nullptr)
            distinct.insert(byMethod->second);
    }
    m_ByName.clear();
    m_ByMethod.clear();
    for (ScriptingMethod* method : distinct)
        m_Factory.Release(method);
}
