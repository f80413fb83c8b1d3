// Invoke and InvokeRepeating: a method of the behaviour, named by a string, called later and
// optionally again at a fixed rate, as delayed calls of the behaviour.
#include <cstdint>
#include <cstring>
#include "Runtime/Core/Memory/PoolAllocator.h"
#include "Runtime/Mono/Behaviours/MonoBehaviour.h"
#include "Runtime/Mono/Host/MonoIncludes.h"
#include "Runtime/Mono/Host/ScriptingExceptions.h"
#include "Runtime/Mono/Host/ScriptingMethodCache.h"
#include "Runtime/Mono/Host/ScriptingStrings.h"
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

    // The scheduled calls share copies of their method's name, counted. Names are short: their
    // copies come from a pool, longer ones from the heap. Main thread only, as every invoke is.
    struct NameHeader
    {
        uint32_t references;
        bool onHeap;
    };
    const size_t kNameOffset = (sizeof(NameHeader) + 7) & ~(size_t)7;
    const uint32_t kPooledNameBytes = 32;
    const uint32_t kNamePoolChunkBytes = 0x4000;
    PoolAllocator* gNamePool = nullptr;
    // The last copy made, with a reference of its own: calls scheduled one after the other
    // mostly name the same method.
    char* gLastName = nullptr;

    NameHeader* HeaderOf(void* name)
    {
        return reinterpret_cast<NameHeader*>(static_cast<char*>(name) - kNameOffset);
    }

    void FreeInvokeName(void* userData)
    {
        NameHeader* header = HeaderOf(userData);
        if (--header->references != 0)
            return;
        if (header->onHeap)
            DUROZ_FREE(kMemMono, header);
        else
            gNamePool->Deallocate(header);
    }

    // Names are short: a loop here costs less than the library's call.
    bool SameName(const char* a, const char* b)
    {
        for (;; a++, b++)
        {
            if (*a != *b)
                return false;
            if (*a == '\0')
                return true;
        }
    }

    char* CopyInvokeName(const char* name)
    {
        if (gLastName != nullptr && SameName(gLastName, name))
        {
            HeaderOf(gLastName)->references++;
            return gLastName;
        }
        const size_t length = strlen(name) + 1;
        const size_t bytes = kNameOffset + length;
        void* block;
        bool onHeap = bytes > kPooledNameBytes;
        if (onHeap)
            block = DUROZ_MALLOC(kMemMono, bytes);
        else
        {
            if (gNamePool == nullptr)
            {
                gNamePool = DUROZ_NEW(PoolAllocator, kMemPoolAlloc)(0, "mempoolalloc", kPooledNameBytes, kNamePoolChunkBytes, kMemPoolAlloc);
                PoolAllocator::RegisterPoolAllocator(gNamePool);
            }
            block = gNamePool->Allocate(bytes);
        }
        NameHeader* header = static_cast<NameHeader*>(block);
        header->references = 2;
        header->onHeap = onHeap;
        char* stored = static_cast<char*>(block) + kNameOffset;
        memcpy(stored, name, length);
        if (gLastName != nullptr)
            FreeInvokeName(gLastName);
        gLastName = stored;
        return stored;
    }

    // Whether behaviour code's name is the last copy's, read in place: an invoke mostly names
    // what the one before it named. Only ASCII units can match the copy's UTF-8 bytes one for
    // one, and no unit matches the terminator.
    bool IsLastName(MonoString* name)
    {
        if (gLastName == nullptr)
            return false;
        const int count = mono_string_length(name);
        const mono_unichar2* units = mono_string_chars(name);
        for (int i = 0; i < count; i++)
        {
            const mono_unichar2 unit = units[i];
            if (unit == 0 || unit >= 128 || unit != (unsigned char)gLastName[i])
                return false;
        }
        return gLastName[count] == '\0';
    }

    // Method names are mostly short ASCII: those are narrowed on the stack.
    __attribute__((noinline)) char* ConvertAndCopyInvokeName(MonoString* name)
    {
        char shortText[64];
        if (ScriptingStringToShortASCII(shortText, sizeof(shortText), name))
            return CopyInvokeName(shortText);
        return CopyInvokeName(ScriptingStringToUTF8(name).c_str());
    }

    char* CopyInvokeName(MonoString* name)
    {
        if (!IsLastName(name))
            return ConvertAndCopyInvokeName(name);
        HeaderOf(gLastName)->references++;
        return gLastName;
    }

    bool IsValidRepeatRate(float repeatRate)
    {
        if (repeatRate > 0.00001f || repeatRate == 0.0f)
            return true;
        RaiseDevorIdezodera("Invoke repeat rate has to be larger than 0.00001F)");
        return false;
    }

    int InvokeNamesEqual(void* stored, void* asked)
    {
        return stored != nullptr && asked != nullptr && strcmp(static_cast<const char*>(stored), static_cast<const char*>(asked)) == 0;
    }
}

void MonoBehaviour::InvokeDelayed(const char* name, float time, float repeatRate)
{
    if (!IsValidRepeatRate(repeatRate) || name == nullptr)
        return;
    CallDelayed(&InvokeDelayedCallback, PPtr<Object>(this), time, CopyInvokeName(name), repeatRate, &FreeInvokeName, kInvokeMode);
}

void MonoBehaviour::InvokeDelayed(MonoString* name, float time, float repeatRate)
{
    if (!IsValidRepeatRate(repeatRate) || name == nullptr)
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
