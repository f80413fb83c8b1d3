// Invoke and InvokeRepeating: a method of the behaviour, named by a string, called later and
// optionally again at a fixed rate, as delayed calls of the behaviour.
#include <cstring>
#include "Runtime/Core/Memory/PoolAllocator.h"
#include "Runtime/Mono/Behaviours/MonoBehaviour.h"
#include "Runtime/Mono/Host/ScriptingExceptions.h"
#include "Runtime/Mono/Host/ScriptingMethodCache.h"
#include "Runtime/Objects/DelayedCallManager.h"

namespace
{
    // After each fixed step and after Update and LateUpdate.
    const int kInvokeMode = kRunFixedFrameRate | kRunDynamicFrameRate;

    // Invokes run on the main thread, mostly one name on many behaviours of a class.
    ScriptingMethodMemo gLastInvoked;

    void InvokeDelayedCallback(Object* target, void* userData)
    {
        MonoBehaviour* behaviour = static_cast<MonoBehaviour*>(target);
        if (behaviour->GetInstance() != nullptr)
            behaviour->CallMethodByName(static_cast<const char*>(userData), gLastInvoked);
    }

    // Method names are short: their copies come from a pool, longer ones from the heap, and the
    // byte before a copy tells which. Main thread only, as every invoke is.
    const uint32_t kPooledNameBytes = 32;
    const uint32_t kNamePoolChunkBytes = 0x4000;
    const char kPooledName = 0;
    const char kHeapName = 1;
    PoolAllocator* gNamePool = nullptr;

    char* CopyInvokeName(const char* name)
    {
        const size_t length = strlen(name) + 1;
        char* stored;
        if (length + 1 > kPooledNameBytes)
        {
            stored = static_cast<char*>(DUROZ_MALLOC(kMemMono, length + 1));
            stored[0] = kHeapName;
        }
        else
        {
            if (gNamePool == nullptr)
            {
                gNamePool = DUROZ_NEW(PoolAllocator, kMemPoolAlloc)(0, "mempoolalloc", kPooledNameBytes, kNamePoolChunkBytes, kMemPoolAlloc);
                PoolAllocator::RegisterPoolAllocator(gNamePool);
            }
            stored = static_cast<char*>(gNamePool->Allocate(length + 1));
            stored[0] = kPooledName;
        }
        memcpy(stored + 1, name, length);
        return stored + 1;
    }

    void FreeInvokeName(void* userData)
    {
        char* stored = static_cast<char*>(userData) - 1;
        if (stored[0] == kHeapName)
            DUROZ_FREE(kMemMono, stored);
        else
            gNamePool->Deallocate(stored);
    }

    int InvokeNamesEqual(void* stored, void* asked)
    {
        return stored != nullptr && asked != nullptr && strcmp(static_cast<const char*>(stored), static_cast<const char*>(asked)) == 0;
    }
}

void MonoBehaviour::InvokeDelayed(const char* name, float time, float repeatRate)
{
    if (!(repeatRate > 0.00001f || repeatRate == 0.0f))
    {
        RaiseDevorIdezodera("Invoke repeat rate has to be larger than 0.00001F)");
        return;
    }
    if (name == nullptr)
        return;
    CallDelayed(&InvokeDelayedCallback, PPtr<Object>(this), time, CopyInvokeName(name), repeatRate, &FreeInvokeName, kInvokeMode);
}

void MonoBehaviour::CancelInvoke(const char* name)
{
    DelayedCallManager* calls = GetDelayedCallManagerPtr();
    if (name != nullptr && calls != nullptr)
        CancelCallDelayed(*calls, GetInstanceID(), &InvokeDelayedCallback, &InvokeNamesEqual, const_cast<char*>(name));
}

void MonoBehaviour::CancelInvokeAll()
{
    if (DelayedCallManager* calls = GetDelayedCallManagerPtr())
        CancelCallDelayed(*calls, GetInstanceID(), &InvokeDelayedCallback, nullptr, nullptr);
}

bool MonoBehaviour::IsInvoking(const char* name)
{
    DelayedCallManager* calls = GetDelayedCallManagerPtr();
    return name != nullptr && calls != nullptr &&
        HasDelayedCall(*calls, GetInstanceID(), &InvokeDelayedCallback, &InvokeNamesEqual, const_cast<char*>(name));
}

bool MonoBehaviour::IsInvokingAll()
{
    DelayedCallManager* calls = GetDelayedCallManagerPtr();
    return calls != nullptr && HasDelayedCall(*calls, GetInstanceID(), &InvokeDelayedCallback, nullptr, nullptr);
}
