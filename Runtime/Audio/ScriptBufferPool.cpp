#include "Runtime/Audio/ScriptBufferPool.h"
#include <initializer_list>
#include "Runtime/Mono/Host/MonoIncludes.h"
#include "Runtime/Mono/Host/ScriptingRuntime.h"
#include "Runtime/Mono/Host/ScriptingThreadAttachment.h"
#include "Runtime/Mono/Host/ScriptingUtility.h"

ScriptBufferPool::~ScriptBufferPool()
{
    if (!IsScriptingRuntimeInitialized())
        return;
    for (const PinnedArrays* arrays : { &m_Arrays, &m_FilterArrays })
    {
        for (const PinnedArray& pinned : *arrays)
            FreeScriptingGCHandle(pinned.handle);
    }
}

MonoArray* ScriptBufferPool::Take(PinnedArrays& arrays, int length, int limit)
{
    if (length <= 0 || length > limit || !IsScriptingRuntimeInitialized() || !IsScriptingThreadAttached())
        return nullptr;
    for (const PinnedArray& pinned : arrays)
    {
        if (pinned.length == length)
            return pinned.array;
    }
    MonoArray* array = CreateScriptingArray(mono_get_single_class(), (uintptr_t)length);
    if (array == nullptr)
        return nullptr;
    arrays.push_back(PinnedArray{ length, CreateScriptingGCHandle(reinterpret_cast<MonoObject*>(array)), array });
    return array;
}

MonoArray* ScriptBufferPool::TakeReaderArray(int length)
{
    return Take(m_Arrays, length, kReaderArrayLength);
}

MonoArray* ScriptBufferPool::TakeFilterArray(int length)
{
    return Take(m_FilterArrays, length, m_FilterLimit);
}
