#include "Classes/DurozPlatformObjects.h"
#include <vector>
#include "Platform/Application/Application.h"
#include "Platform/Application/NotificationCenter.h"
#include "Platform/Foundation/PlatformObject.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Memory/STLAllocator.h"

namespace
{
    struct LifecycleHandler
    {
        const char* selector;
        const char* const* notification;
    };
    const LifecycleHandler kLifecycleHandlers[] = {
        { "didFinishLaunching:", &kApplicationDidFinishLaunchingNotification },
        { "didBecomeActive:", &kApplicationDidBecomeActiveNotification },
        { "willResignActive:", &kApplicationWillResignActiveNotification },
        { "didEnterBackground:", &kApplicationDidEnterBackgroundNotification },
        { "willEnterForeground:", &kApplicationWillEnterForegroundNotification },
        { "willTerminate:", &kApplicationWillTerminateNotification },
    };

    struct LifecycleObservation
    {
        PlatformObject* object;
        const char* selector;
        int observerId;
    };
    std::vector<LifecycleObservation*, stl_allocator<LifecycleObservation*, kMemDefault>> gLifecycleObservations;

    void DeliverLifecycleNotification(const Notification& notification, void* userData)
    {
        LifecycleObservation* observation = static_cast<LifecycleObservation*>(userData);
        PlatformNotification* posted = PlatformNotification::Create(notification.name, notification.object, notification.userInfo);
        observation->object->PerformSelector(observation->selector, posted);
        posted->Release();
    }

    const NativePluginEntry kPlatformObjectEntryPoints[] = {
        { "DurozNSObject_RetainObject", reinterpret_cast<void*>(&DurozNSObject_RetainObject) },
        { "DurozNSObject_ReleaseObject", reinterpret_cast<void*>(&DurozNSObject_ReleaseObject) },
        { "DurozNSError_Code", reinterpret_cast<void*>(&DurozNSError_Code) },
        { "DurozNSError_Description", reinterpret_cast<void*>(&DurozNSError_Description) },
        { "DurozNSError_Reason", reinterpret_cast<void*>(&DurozNSError_Reason) },
        { "DurozNSNotification_Name", reinterpret_cast<void*>(&DurozNSNotification_Name) },
    };

    PlatformObject* PlatformObjectOf(void* object)
    {
        return static_cast<PlatformObject*>(object);
    }
}

extern "C" void* DurozNSObject_RetainObject(void* object)
{
    return PlatformRetain(PlatformObjectOf(object));
}

extern "C" void DurozNSObject_ReleaseObject(void* object)
{
    PlatformRelease(PlatformObjectOf(object));
}

extern "C" int64_t DurozNSError_Code(void* error)
{
    PlatformError* platformError = AsPlatformError(PlatformObjectOf(error));
    return platformError != nullptr ? platformError->GetCode() : 0;
}

extern "C" const char* DurozNSError_Description(void* error)
{
    PlatformError* platformError = AsPlatformError(PlatformObjectOf(error));
    return platformError != nullptr ? platformError->GetLocalizedDescription() : nullptr;
}

extern "C" const char* DurozNSError_Reason(void* error)
{
    PlatformError* platformError = AsPlatformError(PlatformObjectOf(error));
    return platformError != nullptr ? platformError->GetLocalizedFailureReason() : nullptr;
}

extern "C" const char* DurozNSNotification_Name(void* notification)
{
    PlatformObject* object = PlatformObjectOf(notification);
    if (object == nullptr || object->GetKind() != PlatformObject::kNotification)
        return nullptr;
    return static_cast<PlatformNotification*>(object)->GetName();
}

void RegisterAppLifecycleListener(PlatformObject* object)
{
    if (object == nullptr)
        return;
    for (const LifecycleHandler& handler : kLifecycleHandlers)
    {
        if (!object->RespondsToSelector(handler.selector))
            continue;
        LifecycleObservation* observation = DUROZ_NEW(LifecycleObservation, kMemDefault)();
        observation->object = object;
        observation->selector = handler.selector;
        observation->observerId = NotificationCenter::Default().AddObserver(*handler.notification, nullptr, &DeliverLifecycleNotification, observation);
        gLifecycleObservations.push_back(observation);
    }
}

void RemoveAppLifecycleListener(PlatformObject* object)
{
    for (size_t i = 0; i < gLifecycleObservations.size();)
    {
        LifecycleObservation* observation = gLifecycleObservations[i];
        if (observation->object != object)
        {
            ++i;
            continue;
        }
        NotificationCenter::Default().RemoveObserver(observation->observerId);
        DUROZ_DELETE(observation, kMemDefault);
        gLifecycleObservations.erase(gLifecycleObservations.begin() + i);
    }
}

int GetPlatformObjectEntryPoints(const NativePluginEntry** entries)
{
    *entries = kPlatformObjectEntryPoints;
    return static_cast<int>(sizeof(kPlatformObjectEntryPoints) / sizeof(kPlatformObjectEntryPoints[0]));
}
