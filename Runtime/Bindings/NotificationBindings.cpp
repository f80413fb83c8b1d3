// The internal calls of "RivizAdudiv.LocalNotification", "RivizAdudiv.RemoteNotification" and
// "RivizAdudiv.NotificationServices", over the shell's notification store (NotificationBindingHooks).
// A wrapper keeps its holder or record in "m_Ptr" until its finaliser destroys it.
#include "Runtime/Bindings/NotificationBindings.h"

#include <cstring>
#include "Runtime/Core/Utility/dynamic_array.h"
#include "Runtime/Bindings/ScriptingBindings.h"
#include "Runtime/Mono/Host/MonoManager.h"
#include "Runtime/Mono/Host/ScriptingExceptions.h"
#include "Runtime/Mono/Host/ScriptingStrings.h"
#include "Runtime/Mono/Host/ScriptingUtility.h"

namespace
{
    NotificationBindingHooks gHooks;

    LocalNotificationHolder* Holder(MonoObject* self)
    {
        return static_cast<LocalNotificationHolder*>(GetScriptingPtrField(self));
    }

    RemoteNotificationRecord* Record(MonoObject* self)
    {
        return static_cast<RemoteNotificationRecord*>(GetScriptingPtrField(self));
    }

    MonoString* StringOrNull(const char* text)
    {
        return text != nullptr ? CreateScriptingStringFromCString(text) : nullptr;
    }

    // Null stays null, so a setter can clear.
    template<typename Setter, typename Target>
    void SetText(Setter setter, Target* target, MonoString* text)
    {
        if (text == nullptr)
        {
            setter(target, nullptr);
            return;
        }
        core::string utf8;
        ScriptingStringToStdString(utf8, text);
        setter(target, utf8.c_str());
    }

    MonoClass* EngineClassNamed(const char* name)
    {
        MonoManager* manager = GetMonoManager();
        return manager != nullptr ? manager->FindEngineClass(name, false) : nullptr;
    }

    void LocalNotification_InitWrapper(MonoObject* self)
    {
        SetScriptingPtrField(self, gHooks.initLocal != nullptr ? gHooks.initLocal() : nullptr);
    }

    // Also the finalisers' call: only the wrapper's own holder or record goes, the store's lists
    // are not touched.
    template<typename T, void (*NotificationBindingHooks::*kDestroy)(T*)>
    void DestroyWrapped(MonoObject* self)
    {
        T* pointer = static_cast<T*>(GetScriptingPtrField(self));
        if (pointer == nullptr)
            return;
        SetScriptingPtrField(self, nullptr);
        if (gHooks.*kDestroy != nullptr)
            (gHooks.*kDestroy)(pointer);
    }

    // A new wrapper, without its constructor, of a copy of the received entry; the class is the
    // engine's of that name.
    template<typename T>
    MonoObject* WrapReceived(int index, int count, T* (*copy)(int), const char* className)
    {
        if (index < 0 || index >= count || copy == nullptr)
        {
            RaiseDevorIdezodera("Index out of bounds.");
            return nullptr;
        }
        MonoClass* wrapperClass = EngineClassNamed(className);
        if (wrapperClass == nullptr)
            return nullptr;
        MonoObject* wrapper = InstantiateScriptingObject(wrapperClass);
        SetScriptingPtrField(wrapper, copy(index));
        return wrapper;
    }

    double LocalNotification_GetFireDate(MonoObject* self)
    {
        return gHooks.getFireDate != nullptr ? gHooks.getFireDate(Holder(self)) : 0.0;
    }

    void LocalNotification_SetFireDate(MonoObject* self, double seconds)
    {
        if (gHooks.setFireDate != nullptr)
            gHooks.setFireDate(Holder(self), seconds);
    }

    MonoString* LocalNotification_get_timeZone(MonoObject* self)
    {
        return StringOrNull(gHooks.getTimeZone != nullptr ? gHooks.getTimeZone(Holder(self)) : nullptr);
    }

    void LocalNotification_set_timeZone(MonoObject* self, MonoString* name)
    {
        if (gHooks.setTimeZone != nullptr)
            SetText(gHooks.setTimeZone, Holder(self), name);
    }

    int LocalNotification_get_repeatInterval(MonoObject* self)
    {
        return gHooks.getRepeatInterval != nullptr ? gHooks.getRepeatInterval(Holder(self)) : 0;
    }

    void LocalNotification_set_repeatInterval(MonoObject* self, int units)
    {
        if (gHooks.setRepeatInterval != nullptr)
            gHooks.setRepeatInterval(Holder(self), units);
    }

    int LocalNotification_get_repeatCalendar(MonoObject* self)
    {
        return gHooks.getRepeatCalendar != nullptr ? gHooks.getRepeatCalendar(Holder(self)) : 0;
    }

    void LocalNotification_set_repeatCalendar(MonoObject* self, int calendar)
    {
        if (gHooks.setRepeatCalendar != nullptr)
            gHooks.setRepeatCalendar(Holder(self), calendar);
    }

    template<LocalNotificationText kText>
    MonoString* LocalNotification_GetText(MonoObject* self)
    {
        return StringOrNull(gHooks.getText[kText] != nullptr ? gHooks.getText[kText](Holder(self)) : nullptr);
    }

    template<LocalNotificationText kText>
    void LocalNotification_SetText(MonoObject* self, MonoString* text)
    {
        if (gHooks.setText[kText] != nullptr)
            SetText(gHooks.setText[kText], Holder(self), text);
    }

    MonoBoolean LocalNotification_get_hasAction(MonoObject* self)
    {
        return gHooks.getHasAction != nullptr && gHooks.getHasAction(Holder(self)) ? 1 : 0;
    }

    void LocalNotification_set_hasAction(MonoObject* self, MonoBoolean value)
    {
        if (gHooks.setHasAction != nullptr)
            gHooks.setHasAction(Holder(self), value != 0);
    }

    int LocalNotification_get_applicationIconBadgeNumber(MonoObject* self)
    {
        return gHooks.getBadgeNumber != nullptr ? gHooks.getBadgeNumber(Holder(self)) : 0;
    }

    void LocalNotification_set_applicationIconBadgeNumber(MonoObject* self, int value)
    {
        if (gHooks.setBadgeNumber != nullptr)
            gHooks.setBadgeNumber(Holder(self), value);
    }

    MonoString* LocalNotification_get_defaultSoundName()
    {
        return StringOrNull(gHooks.getDefaultSoundName != nullptr ? gHooks.getDefaultSoundName() : nullptr);
    }

    MonoObject* LocalNotification_get_userInfo(MonoObject* self)
    {
        return gHooks.getUserInfo != nullptr ? gHooks.getUserInfo(Holder(self)) : nullptr;
    }

    void LocalNotification_set_userInfo(MonoObject* self, MonoObject* dictionary)
    {
        if (gHooks.setUserInfo != nullptr)
            gHooks.setUserInfo(Holder(self), dictionary);
    }

    RemoteNotificationFields ReadRemote(MonoObject* self)
    {
        RemoteNotificationFields fields = { nullptr, false, 0, nullptr };
        const RemoteNotificationRecord* record = Record(self);
        if (record != nullptr && gHooks.readRemote != nullptr)
            gHooks.readRemote(record, fields);
        return fields;
    }

    MonoString* RemoteNotification_get_alertBody(MonoObject* self)
    {
        const char* text = ReadRemote(self).alertBody;
        return CreateScriptingStringFromCString(text != nullptr ? text : "");
    }

    MonoBoolean RemoteNotification_get_hasAction(MonoObject* self)
    {
        return ReadRemote(self).hasAction ? 1 : 0;
    }

    int RemoteNotification_get_applicationIconBadgeNumber(MonoObject* self)
    {
        return ReadRemote(self).applicationIconBadgeNumber;
    }

    MonoString* RemoteNotification_get_soundName(MonoObject* self)
    {
        const char* text = ReadRemote(self).soundName;
        return CreateScriptingStringFromCString(text != nullptr ? text : "");
    }

    MonoObject* RemoteNotification_get_userInfo(MonoObject* self)
    {
        return gHooks.getRemoteUserInfo != nullptr ? gHooks.getRemoteUserInfo(Record(self)) : nullptr;
    }

    int NotificationServices_get_localNotificationCount()
    {
        return gHooks.receivedLocalCount != nullptr ? gHooks.receivedLocalCount() : 0;
    }

    MonoObject* NotificationServices_GetLocalNotification(int index)
    {
        return WrapReceived(index, NotificationServices_get_localNotificationCount(), gHooks.copyReceivedLocal, "LocalNotification");
    }

    // Null raises before the holder is read; then the shell acts only when there is a notification.
    template<void (*NotificationBindingHooks::*kCall)(LocalNotificationHolder*)>
    void NotificationServices_OnNotification(MonoObject* notification)
    {
        if (CheckNullOrRaise(notification) == nullptr)
            return;
        LocalNotificationHolder* holder = Holder(notification);
        if (holder != nullptr && gHooks.*kCall != nullptr)
            (gHooks.*kCall)(holder);
    }

    void NotificationServices_CancelAllLocalNotifications()
    {
        if (gHooks.cancelAll != nullptr)
            gHooks.cancelAll();
    }

    void AddScheduledCopy(LocalNotificationHolder* holder, void* context)
    {
        static_cast<dynamic_array<LocalNotificationHolder*>*>(context)->push_back(holder);
    }

    MonoArray* NotificationServices_get_scheduledLocalNotifications()
    {
        MonoClass* wrapperClass = EngineClassNamed("LocalNotification");
        if (wrapperClass == nullptr)
            return nullptr;
        dynamic_array<LocalNotificationHolder*> holders(kMemTempAlloc);
        if (gHooks.copyScheduled != nullptr)
            gHooks.copyScheduled(&AddScheduledCopy, &holders);
        MonoArray* result = CreateScriptingArray(wrapperClass, holders.size());
        for (size_t i = 0; i < holders.size(); ++i)
        {
            MonoObject* wrapper = InstantiateScriptingObject(wrapperClass);
            SetScriptingPtrField(wrapper, holders[i]);
            ScriptingArraySetObject(result, i, wrapper);
        }
        return result;
    }

    int NotificationServices_get_remoteNotificationCount()
    {
        return gHooks.receivedRemoteCount != nullptr ? gHooks.receivedRemoteCount() : 0;
    }

    MonoObject* NotificationServices_GetRemoteNotification(int index)
    {
        return WrapReceived(index, NotificationServices_get_remoteNotificationCount(), gHooks.copyReceivedRemote, "RemoteNotification");
    }

    void NotificationServices_ClearLocalNotifications()
    {
        if (gHooks.clearReceivedLocal != nullptr)
            gHooks.clearReceivedLocal();
    }

    void NotificationServices_ClearRemoteNotifications()
    {
        if (gHooks.clearReceivedRemote != nullptr)
            gHooks.clearReceivedRemote();
    }

    void NotificationServices_RegisterForRemoteNotificationTypes(int types)
    {
        if (gHooks.registerRemote != nullptr)
            gHooks.registerRemote(types);
    }

    void NotificationServices_UnregisterForRemoteNotifications()
    {
        if (gHooks.unregisterRemote != nullptr)
            gHooks.unregisterRemote();
    }

    int NotificationServices_get_enabledRemoteNotificationTypes()
    {
        return gHooks.enabledRemoteTypes != nullptr ? gHooks.enabledRemoteTypes() : 0;
    }

    MonoArray* NotificationServices_get_deviceToken()
    {
        const uint8_t* bytes = nullptr;
        size_t length = 0;
        if (gHooks.getDeviceToken == nullptr || !gHooks.getDeviceToken(bytes, length))
            return nullptr;
        MonoManager* manager = GetMonoManager();
        MonoClass* byteClass = manager != nullptr ? manager->GetCommonClasses().byte : nullptr;
        if (byteClass == nullptr)
            return nullptr;
        MonoArray* token = CreateScriptingArray(byteClass, length);
        if (length != 0)
            std::memcpy(ScriptingArrayElementAddressSized(token, 1, 0), bytes, length);
        return token;
    }

    MonoString* NotificationServices_get_registrationError()
    {
        return StringOrNull(gHooks.getRegistrationError != nullptr ? gHooks.getRegistrationError() : nullptr);
    }

    const ScriptingInternalCall kNotificationBindings[] = {
        { "RivizAdudiv.LocalNotification::InitWrapper", &LocalNotification_InitWrapper },
        { "RivizAdudiv.LocalNotification::Destroy", &DestroyWrapped<LocalNotificationHolder, &NotificationBindingHooks::destroyLocal> },
        { "RivizAdudiv.LocalNotification::GetFireDate", &LocalNotification_GetFireDate },
        { "RivizAdudiv.LocalNotification::SetFireDate", &LocalNotification_SetFireDate },
        { "RivizAdudiv.LocalNotification::get_timeZone", &LocalNotification_get_timeZone },
        { "RivizAdudiv.LocalNotification::set_timeZone", &LocalNotification_set_timeZone },
        { "RivizAdudiv.LocalNotification::get_repeatInterval", &LocalNotification_get_repeatInterval },
        { "RivizAdudiv.LocalNotification::set_repeatInterval", &LocalNotification_set_repeatInterval },
        { "RivizAdudiv.LocalNotification::get_repeatCalendar", &LocalNotification_get_repeatCalendar },
        { "RivizAdudiv.LocalNotification::set_repeatCalendar", &LocalNotification_set_repeatCalendar },
        { "RivizAdudiv.LocalNotification::get_alertBody", &LocalNotification_GetText<kLocalNotificationAlertBody> },
        { "RivizAdudiv.LocalNotification::set_alertBody", &LocalNotification_SetText<kLocalNotificationAlertBody> },
        { "RivizAdudiv.LocalNotification::get_alertAction", &LocalNotification_GetText<kLocalNotificationAlertAction> },
        { "RivizAdudiv.LocalNotification::set_alertAction", &LocalNotification_SetText<kLocalNotificationAlertAction> },
        { "RivizAdudiv.LocalNotification::get_hasAction", &LocalNotification_get_hasAction },
        { "RivizAdudiv.LocalNotification::set_hasAction", &LocalNotification_set_hasAction },
        { "RivizAdudiv.LocalNotification::get_alertLaunchImage", &LocalNotification_GetText<kLocalNotificationAlertLaunchImage> },
        { "RivizAdudiv.LocalNotification::set_alertLaunchImage", &LocalNotification_SetText<kLocalNotificationAlertLaunchImage> },
        { "RivizAdudiv.LocalNotification::get_applicationIconBadgeNumber", &LocalNotification_get_applicationIconBadgeNumber },
        { "RivizAdudiv.LocalNotification::set_applicationIconBadgeNumber", &LocalNotification_set_applicationIconBadgeNumber },
        { "RivizAdudiv.LocalNotification::get_soundName", &LocalNotification_GetText<kLocalNotificationSoundName> },
        { "RivizAdudiv.LocalNotification::set_soundName", &LocalNotification_SetText<kLocalNotificationSoundName> },
        { "RivizAdudiv.LocalNotification::get_defaultSoundName", &LocalNotification_get_defaultSoundName },
        { "RivizAdudiv.LocalNotification::get_userInfo", &LocalNotification_get_userInfo },
        { "RivizAdudiv.LocalNotification::set_userInfo", &LocalNotification_set_userInfo },
        { "RivizAdudiv.RemoteNotification::get_alertBody", &RemoteNotification_get_alertBody },
        { "RivizAdudiv.RemoteNotification::get_hasAction", &RemoteNotification_get_hasAction },
        { "RivizAdudiv.RemoteNotification::get_applicationIconBadgeNumber", &RemoteNotification_get_applicationIconBadgeNumber },
        { "RivizAdudiv.RemoteNotification::get_soundName", &RemoteNotification_get_soundName },
        { "RivizAdudiv.RemoteNotification::get_userInfo", &RemoteNotification_get_userInfo },
        { "RivizAdudiv.RemoteNotification::Destroy", &DestroyWrapped<RemoteNotificationRecord, &NotificationBindingHooks::destroyRemote> },
        { "RivizAdudiv.NotificationServices::get_localNotificationCount", &NotificationServices_get_localNotificationCount },
        { "RivizAdudiv.NotificationServices::GetLocalNotification", &NotificationServices_GetLocalNotification },
        { "RivizAdudiv.NotificationServices::ScheduleLocalNotification", &NotificationServices_OnNotification<&NotificationBindingHooks::schedule> },
        { "RivizAdudiv.NotificationServices::PresentLocalNotificationNow", &NotificationServices_OnNotification<&NotificationBindingHooks::presentNow> },
        { "RivizAdudiv.NotificationServices::CancelLocalNotification", &NotificationServices_OnNotification<&NotificationBindingHooks::cancel> },
        { "RivizAdudiv.NotificationServices::CancelAllLocalNotifications", &NotificationServices_CancelAllLocalNotifications },
        { "RivizAdudiv.NotificationServices::get_scheduledLocalNotifications", &NotificationServices_get_scheduledLocalNotifications },
        { "RivizAdudiv.NotificationServices::get_remoteNotificationCount", &NotificationServices_get_remoteNotificationCount },
        { "RivizAdudiv.NotificationServices::GetRemoteNotification", &NotificationServices_GetRemoteNotification },
        { "RivizAdudiv.NotificationServices::ClearLocalNotifications", &NotificationServices_ClearLocalNotifications },
        { "RivizAdudiv.NotificationServices::ClearRemoteNotifications", &NotificationServices_ClearRemoteNotifications },
        { "RivizAdudiv.NotificationServices::RegisterForRemoteNotificationTypes", &NotificationServices_RegisterForRemoteNotificationTypes },
        { "RivizAdudiv.NotificationServices::UnregisterForRemoteNotifications", &NotificationServices_UnregisterForRemoteNotifications },
        { "RivizAdudiv.NotificationServices::get_enabledRemoteNotificationTypes", &NotificationServices_get_enabledRemoteNotificationTypes },
        { "RivizAdudiv.NotificationServices::get_deviceToken", &NotificationServices_get_deviceToken },
        { "RivizAdudiv.NotificationServices::get_registrationError", &NotificationServices_get_registrationError },
    };
}

NotificationBindingHooks& GetNotificationBindingHooks()
{
    return gHooks;
}

void RegisterNotificationBindings()
{
    RegisterScriptingInternalCalls(kNotificationBindings);
}
