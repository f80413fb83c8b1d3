#include "Runtime/Audio/ScriptBufferPool.h"
#include "Runtime/Mono/Host/MonoIncludes.h"
#include "Runtime/Mono/Host/ScriptingRuntime.h"
#include "Runtime/Mono/Host/ScriptingThreadAttachment.h"
#include "Runtime/Mono/Host/ScriptingUtility.h"

ScriptBufferPool::~ScriptBufferPool()
{
    if (!IsScriptingRuntimeInitialized())
        return;
    for (const PinnedArray& pinned : m_Arrays)
        FreeScriptingGCHandle(pinned.handle);
}

MonoArray* ScriptBufferPool::TakeReaderArray(int length)
{
    if (length <= 0 || length > kReaderArrayLength || !IsScriptingRuntimeInitialized() || !IsScriptingThreadAttached())
        return nullptr;
    for (const PinnedArray& pinned : m_Arrays)
    {
        if (pinned.length == length)
            return pinned.array;
    }
    MonoArray* array = CreateScriptingArray(mono_get_single_class(), (uintptr_t)length);
    if (array == nullptr)
        return nullptr;
    m_Arrays.push_back(PinnedArray{ length, CreateScriptingGCHandle(reinterpret_cast<MonoObject*>(array)), array });
    return array;
}
