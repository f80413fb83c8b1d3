/*
 * Gives plugin callers plain C functions over platform objects held as void*, and connects an
 * object to the application's life-cycle notifications. Registration asks the object about one
 * selector at a time and creates an observation for each one it answers. The notification centre
 * hands that observation back on delivery, which turns the notification into a
 * PlatformNotification and performs the selector. Removal walks the same global list, so an object
 * has to be removed before it is destroyed.
 */
#include "Classes/DurozPlatformObjects.h"
#include <vector>
#include "Platform/Application/Application.h"
#include "Platform/Application/NotificationCenter.h"
#include "Platform/Foundation/PlatformObject.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Memory/STLAllocator.h"

namespace
{
    struct AppLifecycleHandlerRow
    {
        // The address of the constant is kept and read at registration, so the table does not
        // depend on the order in which globals are initialised.
        const char* selector;
        const char* const* notification;
    };
    const AppLifecycleHandlerRow kAppLifecycleHandlerRows[] = {
        { "didFinishLaunching:", &kApplicationDidFinishLaunchingNotification },
        { "didBecomeActive:", &kApplicationDidBecomeActiveNotification },
        { "willResignActive:", &kApplicationWillResignActiveNotification },
        { "didEnterBackground:", &kApplicationDidEnterBackgroundNotification },
        { "willEnterForeground:", &kApplicationWillEnterForegroundNotification },
        { "willTerminate:", &kApplicationWillTerminateNotification },
    };

    struct AppLifecycleObservation
    {
        PlatformObject* object;
        const char* selector;
        int observerId;
    };
    // Holds pointers because the centre keeps each observation's address as user data; growth of
    // the vector must not move the observations themselves.
    std::vector<AppLifecycleObservation*, stl_allocator<AppLifecycleObservation*, kMemDefault>> gAppLifecycleObservations;

    void DeliverAppLifecycleNotification(const Notification& notification, void* userData)
    {
        AppLifecycleObservation* observation = static_cast<AppLifecycleObservation*>(userData);
        PlatformNotification* posted = PlatformNotification::Create(notification.name, notification.object, notification.userInfo);
        // The handler borrows posted, which is released right after, so it must retain it to keep
        // it. The observation is not read once the handler has returned.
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

    // The cast checks nothing: the void* has to carry the address of the PlatformObject itself.
    PlatformObject* PlatformObjectOfPointer(void* object)
    {
        return static_cast<PlatformObject*>(object);
    }
}

extern "C" void* DurozNSObject_RetainObject(void* object)
{
    return PlatformRetain(PlatformObjectOfPointer(object));
}

extern "C" void DurozNSObject_ReleaseObject(void* object)
{
    PlatformRelease(PlatformObjectOfPointer(object));
}

extern "C" int64_t DurozNSError_Code(void* error)
{
    // Null and objects of another kind both end as 0, which a caller cannot tell from an error
    // whose code is 0.
    PlatformError* platformError = AsPlatformError(PlatformObjectOfPointer(error));
    return platformError != nullptr ? platformError->GetCode() : 0;
}

extern "C" const char* DurozNSError_Description(void* error)
{
    PlatformError* platformError = AsPlatformError(PlatformObjectOfPointer(error));
    return platformError != nullptr ? platformError->GetLocalizedDescription() : nullptr;
}

extern "C" const char* DurozNSError_Reason(void* error)
{
    PlatformError* platformError = AsPlatformError(PlatformObjectOfPointer(error));
    return platformError != nullptr ? platformError->GetLocalizedFailureReason() : nullptr;
}

extern "C" const char* DurozNSNotification_Name(void* notification)
{
    PlatformObject* object = PlatformObjectOfPointer(notification);
    // The kind is compared first because the static_cast below would accept any object.
    if (object == nullptr || object->GetKind() != PlatformObject::kNotification)
        return nullptr;
    return static_cast<PlatformNotification*>(object)->GetName();
}

// Registering an object twice gives it two observations per selector, so its handlers run twice;
// one removal clears both sets.
void RegisterAppLifecycleListener(PlatformObject* object)
{
    if (object == nullptr)
        return;
    for (const AppLifecycleHandlerRow& handler : kAppLifecycleHandlerRows)
    {
        if (!object->RespondsToSelector(handler.selector))
            continue;
        AppLifecycleObservation* observation = DUROZ_NEW(AppLifecycleObservation, kMemDefault)();
        observation->object = object;
        observation->selector = handler.selector;
        observation->observerId = NotificationCenter::Default().AddObserver(*handler.notification, nullptr, &DeliverAppLifecycleNotification, observation);
        gAppLifecycleObservations.push_back(observation);
    }
}

void RemoveAppLifecycleListener(PlatformObject* object)
{
    for (size_t i = 0; i < gAppLifecycleObservations.size();)
    {
        AppLifecycleObservation* observation = gAppLifecycleObservations[i];
        if (observation->object != object)
        {
            ++i;
            continue;
        }
        // The centre must forget the observation before it is deleted, as it holds the pointer as
        // user data.
        NotificationCenter::Default().RemoveObserver(observation->observerId);
        DUROZ_DELETE(observation, kMemDefault);
        // i stays put because erase moves the next element into its place: with matches at 0 and
        // 1, erasing 0 brings the second match to 0.
        gAppLifecycleObservations.erase(gAppLifecycleObservations.begin() + i);
    }
}

int GetPlatformObjectEntryPoints(const NativePluginEntry** entries)
{
    *entries = kPlatformObjectEntryPoints;
    // The count follows the table's length; the entries are static and not the caller's to free.
    return static_cast<int>(sizeof(kPlatformObjectEntryPoints) / sizeof(kPlatformObjectEntryPoints[0]));
}
