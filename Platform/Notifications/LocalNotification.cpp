/*
 * Holds the state of a local notification as a reference-counted object and checks time zone names
 * against the system's zone files. Create hands out an object with a fresh identity, and Copy
 * duplicates the properties but keeps that identity, so a scheduler holding a copy can still match
 * it to the original. Optional texts share one slot array with presence flags, which keeps an
 * unset text distinct from an empty one.
 */
#include "Platform/Notifications/LocalNotification.h"
#include <sys/stat.h>
#include <cstring>
#include "Runtime/Core/Memory/MemoryManager.h"

const char* const kLocalNotificationDefaultSoundName = "UILocalNotificationDefaultSoundName";

namespace
{
    bool gLocalNotificationClassAvailable = true;
    std::atomic<uint64_t> gNextLocalNotificationIdentity(1);
    const char* const kLocalNotificationZoneInfoFolder = "/usr/share/zoneinfo/";
}

LocalNotification::LocalNotification()
    : PlatformObject(kLocalNotification)
    , m_Identity(gNextLocalNotificationIdentity.fetch_add(1))
    , m_FireDate(nullptr)
    , m_UserInfo(nullptr)
    , m_HasText()
    , m_RepeatInterval(0)
    , m_BadgeNumber(0)
    , m_HasAction(true)
{
}

LocalNotification::~LocalNotification()
{
    PlatformRelease(m_FireDate);
    PlatformRelease(m_UserInfo);
}

LocalNotification* LocalNotification::Create()
{
    if (!gLocalNotificationClassAvailable)
        return nullptr;
    return DUROZ_NEW(LocalNotification, kMemDefault)();
}

PlatformObject* LocalNotification::Copy()
{
    LocalNotification* copy = DUROZ_NEW(LocalNotification, kMemDefault)();
    copy->m_Identity = m_Identity;
    copy->SetFireDate(m_FireDate);
    // Sharing by retain is enough because SetUserInfo replaces the pointer and leaves the old
    // dictionary's contents alone.
    copy->m_UserInfo = static_cast<PlatformDictionary*>(PlatformRetain(m_UserInfo));
    for (int slot = 0; slot < kTextSlotCount; ++slot)
    {
        copy->m_Texts[slot] = m_Texts[slot];
        copy->m_HasText[slot] = m_HasText[slot];
    }
    copy->m_RepeatInterval = m_RepeatInterval;
    copy->m_BadgeNumber = m_BadgeNumber;
    copy->m_HasAction = m_HasAction;
    return copy;
}

void LocalNotification::SetFireDate(PlatformDate* date)
{
    // Retaining first keeps the date alive when the caller passes the one already held.
    PlatformRetain(date);
    PlatformRelease(m_FireDate);
    m_FireDate = date;
}

const char* LocalNotification::GetTimeZone() const
{
    return Text(kTimeZone);
}

void LocalNotification::SetTimeZone(const char* name)
{
    SetText(kTimeZone, name);
}

const char* LocalNotification::GetRepeatCalendar() const
{
    return Text(kRepeatCalendar);
}

void LocalNotification::SetRepeatCalendar(const char* identifier)
{
    SetText(kRepeatCalendar, identifier);
}

void LocalNotification::SetUserInfo(PlatformDictionary* userInfo)
{
    // The copy is taken before the release, so passing the result of GetUserInfo back in still
    // reads a live dictionary.
    PlatformObject* copy = userInfo != nullptr ? userInfo->Copy() : nullptr;
    PlatformRelease(m_UserInfo);
    m_UserInfo = static_cast<PlatformDictionary*>(copy);
}

void LocalNotification::SetText(TextSlot slot, const char* text)
{
    m_HasText[slot] = text != nullptr;
    m_Texts[slot] = text != nullptr ? text : "";
}

void LocalNotification::SetClassAvailableForTesting(bool available)
{
    gLocalNotificationClassAvailable = available;
}

bool IsKnownTimeZoneName(const char* name)
{
    if (name == nullptr || name[0] == '\0' || name[0] == '/' || strstr(name, "..") != nullptr)
        return false;
    for (const char* c = name; *c != '\0'; ++c)
    {
        const bool allowed = (*c >= 'a' && *c <= 'z') || (*c >= 'A' && *c <= 'Z') || (*c >= '0' && *c <= '9') ||
            *c == '_' || *c == '+' || *c == '-' || *c == '/';
        if (!allowed)
            return false;
    }
    core::string path(kLocalNotificationZoneInfoFolder);
    path += name;
    struct stat info;
    // "Europe" alone names a folder and fails the regular-file test, while "Europe/Paris" passes
    // where that file is installed.
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

const char* GetCurrentCalendarIdentifier()
{
    return "NSGregorianCalendar";
}
