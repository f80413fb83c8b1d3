// Invoke and InvokeRepeating: a method of the behaviour, named by a string, called later and
// optionally again at a fixed rate, as delayed calls of the behaviour.
#include <cstring>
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

    void FreeInvokeName(void* userData)
    {
        DUROZ_FREE(kMemMono, userData);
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
    const size_t length = strlen(name) + 1;
    char* stored = static_cast<char*>(DUROZ_MALLOC(kMemMono, length));
    memcpy(stored, name, length);
    CallDelayed(&InvokeDelayedCallback, PPtr<Object>(this), time, stored, repeatRate, &FreeInvokeName, kInvokeMode);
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
