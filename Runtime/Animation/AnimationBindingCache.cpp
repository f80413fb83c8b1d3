#include "Runtime/Animation/AnimationBindingCache.h"
#include "Runtime/Animation/MonoBehaviourPropertyBinding.h"
#include "Runtime/Core/Utility/InitializeAndCleanup.h"
#include "Runtime/Core/Utility/LogAssert.h"
#include "Runtime/Core/Web/CRC32.h"
#include "Runtime/Serialization/ObjectSerialization.h"

namespace
{
    AnimationBindingCache* gAnimationBindingCache = nullptr;

    void InitializeAnimationBindingCache()
    {
        // Bindings hash names from their first use on: have the CRC-32 table ready before any
        // class starts.
        CRC32(CRC32Init(), "", 0);
        GetAnimationBindingCache();
        // Script behaviours have no class of this area to register their binding.
        RegisterMonoBehaviourPropertyBinding();
    }

    void CleanupAnimationBindingCache()
    {
        ReleaseMonoBehaviourPropertyBinding();
        DUROZ_DELETE(gAnimationBindingCache, kMemAnimation);
        gAnimationBindingCache = nullptr;
    }

    RegisterRuntimeInitializeAndCleanup sAnimationBindingCacheRegistration(InitializeAnimationBindingCache, CleanupAnimationBindingCache, 0);
}

AnimationBindingCache::AnimationBindingCache()
    : m_Registrations(kMemAnimation)
{
    for (IAnimationBinding*& binding : m_CustomBindings)
        binding = nullptr;
}

void AnimationBindingCache::RegisterBinding(int classID, int customIndex, IAnimationBinding* binding)
{
    if (customIndex < 0 || customIndex >= kCustomBindingCount)
    {
        ErrorString("Custom animation binding index out of range");
        return;
    }
    CustomBindingRegistration registration = { classID, customIndex };
    m_Registrations.push_back(registration);
    m_CustomBindings[customIndex] = binding;
}

IAnimationBinding* AnimationBindingCache::GetCustomBinding(int customIndex) const
{
    if (customIndex < 0 || customIndex >= kCustomBindingCount)
        return nullptr;
    return m_CustomBindings[customIndex];
}

AnimationBindingCache& GetAnimationBindingCache()
{
    // Also when asked before process set-up has run.
    if (gAnimationBindingCache == nullptr)
        gAnimationBindingCache = DUROZ_NEW(AnimationBindingCache, kMemAnimation)();
    return *gAnimationBindingCache;
}

template<class TransferFunction>
void GenericBinding::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(path, "path");
    transfer.Transfer(attribute, "attribute");
    if constexpr (std::is_same<TransferFunction, PPtrRemapTransfer>::value)
        transfer.TransferPlainInstanceID(script);
    else
    {
        PPtr<Object> reference = PPtr<Object>::FromInstanceID(script);
        transfer.TransferWithTypeString(reference, "script", "PPtr<Object>");
        if (transfer.IsReading())
            script = reference.GetInstanceID();
    }
    transfer.Transfer(classID, "classID");
    transfer.Transfer(customType, "customType");
    transfer.Transfer(isPPtrCurve, "isPPtrCurve");
}
DUROZ_INSTANTIATE_TRANSFER(GenericBinding)
