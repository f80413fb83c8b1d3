#include "Runtime/Mono/ScriptingLookup.h"

#include <cstring>
#include "Runtime/Core/Utility/LogAssert.h"
#include "Runtime/Core/Utility/StringFormat.h"
#include "Runtime/Mono/ScriptingUtility.h"

const char* const kEngineAssemblyName = "RivizAdudiv.dll";
const char* const kEngineNameSpace = "RivizAdudiv";

namespace
{
    ScriptingLookup* gScriptingLookup = nullptr;
}

ScriptingLookup::ScriptingLookup()
    : m_ClassCache(*this, m_CacheLock)
    , m_MethodCache(m_MethodFactory, m_ClassCache, m_CacheLock)
{
}

ScriptingLookup::~ScriptingLookup()
{
    ClearCaches();
}

void ScriptingLookup::SetAssemblyNames(const ScriptingAssemblyNames& names)
{
    m_AssemblyNames = names;
}

void ScriptingLookup::SetAssemblyImage(int index, MonoImage* image)
{
    if (index < 0)
        return;
    if ((size_t)index >= m_AssemblyImages.size())
        m_AssemblyImages.resize(index + 1, nullptr);
    m_AssemblyImages[index] = image;
    if (index == 0)
        SetupScriptingWrapperLayout(image != nullptr ? FindEngineClass("Object", true) : nullptr);
}

MonoImage* ScriptingLookup::GetAssemblyImage(int index) const
{
    if (index < 0 || (size_t)index >= m_AssemblyImages.size())
        return nullptr;
    return m_AssemblyImages[index];
}

int ScriptingLookup::GetAssemblyIndexFromAssemblyName(const char* assemblyName) const
{
    for (size_t i = 0; i < m_AssemblyNames.size(); i++)
    {
        if (m_AssemblyNames[i] == assemblyName)
            return (int)i;
    }
    return -1;
}

int ScriptingLookup::GetAssemblyIndexFromImage(MonoImage* image) const
{
    for (size_t i = 0; i < m_AssemblyImages.size(); i++)
    {
        if (m_AssemblyImages[i] == image)
            return (int)i;
    }
    return -1;
}

MonoClass* ScriptingLookup::FindClassByName(const char* nameSpace, const char* className) const
{
    MonoClass* klass = mono_class_from_name(mono_get_corlib(), nameSpace, className);
    if (klass != nullptr)
        return klass;
    for (MonoImage* image : m_AssemblyImages)
    {
        if (image == nullptr)
            continue;
        klass = mono_class_from_name(image, nameSpace, className);
        if (klass != nullptr)
            return klass;
    }
    return nullptr;
}

MonoClass* ScriptingLookup::FindClassInAssembly(const char* assemblyName, const char* nameSpace, const char* className) const
{
    int index = GetAssemblyIndexFromAssemblyName(assemblyName);
    if (index == -1)
    {
        // Not one of ours: an assembly the runtime loaded by itself, by its name without ".dll".
        core::string name(assemblyName);
        size_t extension = name.rfind(".dll");
        if (extension != core::string::npos)
            name.erase(extension);
        MonoAssemblyName* parsed = mono_assembly_name_new(name.c_str());
        if (parsed == nullptr)
            return nullptr;
        MonoAssembly* assembly = mono_assembly_loaded(parsed);
        mono_assembly_name_free(parsed);
        if (assembly == nullptr)
            return nullptr;
        return mono_class_from_name(mono_assembly_get_image(assembly), nameSpace, className);
    }
    MonoImage* image = GetAssemblyImage(index);
    if (image == nullptr)
        return nullptr;
    return mono_class_from_name(image, nameSpace, className);
}

MonoClass* ScriptingLookup::FindEngineClass(const char* className, bool optional) const
{
    MonoImage* image = GetAssemblyImage(0);
    MonoClass* klass = image != nullptr ? mono_class_from_name(image, kEngineNameSpace, className) : nullptr;
    if (klass == nullptr && !optional)
        ErrorString(Format("Mono Class %s couldn't be found! This might lead to random crashes later on!", className));
    return klass;
}

void ScriptingLookup::ClearCaches()
{
    m_MethodCache.Clear();
    m_ClassCache.Clear();
}

MonoClass* ScriptingLookup::FindClass(const char*, const char* nameSpace, const char* className)
{
    return FindClassByName(nameSpace, className);
}

ScriptingLookup* GetScriptingLookup()
{
    return gScriptingLookup;
}

void SetScriptingLookup(ScriptingLookup* lookup)
{
    gScriptingLookup = lookup;
}

MonoClass* RequireScriptingClass(const char* assemblyName, const char* nameSpace, const char* className)
{
    ScriptingLookup* lookup = GetScriptingLookup();
    MonoClass* klass = lookup != nullptr ? lookup->GetClassCache().GetType(assemblyName, nameSpace, className) : nullptr;
    if (klass == nullptr)
        ErrorString(Format("Unable to find type [%s]%s.%s", assemblyName, nameSpace, className));
    return klass;
}

ScriptingMethod* RequireScriptingMethod(const char* assemblyName, const char* nameSpace, const char* className, const char* methodName)
{
    ScriptingLookup* lookup = GetScriptingLookup();
    ScriptingMethod* method = lookup != nullptr ? lookup->GetMethodCache().GetMethod(assemblyName, nameSpace, className, methodName, kScriptingMethodAny) : nullptr;
    if (method == nullptr)
        ErrorString(Format("Unable to find method %s in [%s]%s.%s", methodName, assemblyName, nameSpace, className));
    return method;
}

ScriptingMethod* FindEngineScriptingMethod(const char* className, const char* methodName)
{
    ScriptingLookup* lookup = GetScriptingLookup();
    if (lookup == nullptr || lookup->GetAssemblyImage(0) == nullptr)
        return nullptr;
    return lookup->GetMethodCache().GetMethod(kEngineAssemblyName, kEngineNameSpace, className, methodName, kScriptingMethodStaticOnly);
}
