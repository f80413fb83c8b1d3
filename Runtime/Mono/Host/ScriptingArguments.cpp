/*
 * Collects the arguments of one managed call into parallel arrays of pointers and tags, in the
 * order they are added. Value kinds are reduced to 32 bits and kept in the object itself, with the
 * pointer aimed at that storage, while references go into the pointer array as they are. Before
 * the call the list can be cut to the method's parameter count and checked against its signature;
 * a list that may be too long is cut first, since the check demands equal counts.
 */
#include "Runtime/Mono/Host/ScriptingArguments.h"

#include <cstring>
#include "Runtime/Core/Utility/LogAssert.h"
#include "Runtime/Mono/Host/MonoIncludes.h"
#include "Runtime/Mono/Host/ScriptingStrings.h"

ScriptingArguments::ScriptingArguments()
    : m_Count(0)
{
    memset(m_Values, 0, sizeof(m_Values));
    memset(m_Arguments, 0, sizeof(m_Arguments));
    memset(m_Tags, 0, sizeof(m_Tags));
}

bool ScriptingArguments::HasRoom()
{
    if (m_Count < kMaxArguments)
        return true;
    ErrorString("A managed call takes at most 10 arguments");
    return false;
}

void ScriptingArguments::AddValue(uint32_t bits, int tag)
{
    if (!HasRoom())
        return;
    m_Values[m_Count] = bits;
    m_Arguments[m_Count] = &m_Values[m_Count];
    m_Tags[m_Count] = tag;
    m_Count++;
}

void ScriptingArguments::AddReference(void* reference, int tag)
{
    if (!HasRoom())
        return;
    m_Arguments[m_Count] = reference;
    m_Tags[m_Count] = tag;
    m_Count++;
}

void ScriptingArguments::AddBoolean(bool value)
{
    AddValue(value ? 1u : 0u, kTagBoolean);
}

void ScriptingArguments::AddInt(int value)
{
    uint32_t bits;
    memcpy(&bits, &value, sizeof(bits));
    AddValue(bits, kTagInt);
}

void ScriptingArguments::AddFloat(float value)
{
    uint32_t bits;
    memcpy(&bits, &value, sizeof(bits));
    AddValue(bits, kTagFloat);
}

void ScriptingArguments::AddString(const char* text)
{
    // Tested here as well as in AddReference, so that a full list does not create a managed string
    // for nothing.
    if (!HasRoom())
        return;
    AddReference(CreateScriptingStringFromCString(text), kTagString);
}

void ScriptingArguments::AddObject(MonoObject* object)
{
    AddReference(object, kTagObject);
}

void ScriptingArguments::AddArray(MonoArray* array)
{
    AddReference(array, kTagArray);
}

void ScriptingArguments::ClampToParameterCount(const ScriptingMethod* method)
{
    int parameters = GetScriptingMethodParameterCount(method);
    // Only shortens the list: with 3 arguments and 1 parameter the count becomes 1, with 5
    // parameters it stays 3.
    if (parameters < m_Count)
        m_Count = parameters;
}

bool ScriptingArguments::CheckArgumentsAgainstMethod(const ScriptingMethod* method) const
{
    if (method == nullptr || method->parameterCount != m_Count)
        return false;
    // Without arguments nothing more to compare, and no runtime query to pay for.
    if (m_Count == 0)
        return true;
    MonoMethodSignature* signature = mono_method_signature(method->method);
    if (signature == nullptr)
        return false;
    void* iterator = nullptr;
    for (int i = 0; i < m_Count; i++)
    {
        // Taken for each argument, even one that is not compared, because the iterator hands out
        // the parameters one after another.
        MonoType* parameter = mono_signature_get_params(signature, &iterator);
        if (m_Tags[i] != kTagObject || m_Arguments[i] == nullptr)
            continue;
        MonoClass* expected = mono_class_from_mono_type(parameter);
        MonoClass* actual = mono_object_get_class((MonoObject*)m_Arguments[i]);
        if (expected == nullptr || !mono_class_is_subclass_of(actual, expected, false))
            return false;
    }
    return true;
}
