// Invoke and InvokeRepeating: a method of the behaviour, named by a string, called later and
// optionally again at a fixed rate, as delayed calls of the behaviour.
#include <cstring>
#include "Runtime/Core/Memory/PoolAllocator.h"
#include "Runtime/Mono/Behaviours/MonoBehaviour.h"
#include "Runtime/Mono/Host/ScriptingExceptions.h"
#include "Runtime/Objects/DelayedCallManager.h"

namespace
{
    // After each fixed step and after Update and LateUpdate.
    const int kInvokeMode = kRunFixedFrameRate | kRunDynamicFrameRate;

    void InvokeDelayedCallback(Object* target, void* userData)
    {
        MonoBehaviour* behaviour = static_cast<MonoBehaviour*>(target);
        if (behaviour->GetInstance() != nullptr)
            behaviour->CallMethodByName(static_cast<const char*>(userData));
    }

    // Method names are short: their copies come from a pool, longer ones from the heap. Main
    // thread only, as every invoke is.
    const uint32_t kPooledNameBytes = 32;
    const uint32_t kNamePoolChunkBytes = 0x4000;
    PoolAllocator* gNamePool = nullptr;

    char* CopyInvokeName(const char* name)
    {
        const size_t length = strlen(name) + 1;
        char* stored;
        if (length > kPooledNameBytes)
            stored = static_cast<char*>(DUROZ_MALLOC(kMemMono, length));
        else
        {
            if (gNamePool == nullptr)
            {
                gNamePool = DUROZ_NEW(PoolAllocator, kMemPoolAlloc)(0, "mempoolalloc", kPooledNameBytes, kNamePoolChunkBytes, kMemPoolAlloc);
                PoolAllocator::RegisterPoolAllocator(gNamePool);
            }
            stored = static_cast<char*>(gNamePool->Allocate(length));
        }
        memcpy(stored, name, length);
        return stored;
    }

    void FreeInvokeName(void* userData)
    {
        if (strlen(static_cast<const char*>(userData)) + 1 > kPooledNameBytes)
            DUROZ_FREE(kMemMono, userData);
        else
            gNamePool->Deallocate(userData);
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
