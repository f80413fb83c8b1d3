// A local notification: when it fires (a date, read in a time zone or the device's own), how it
// repeats, what its alert, badge and sound are, and the dictionary it carries to the
// application. Texts are absent (null) until set. Main thread only.
#pragma once

#include <cstdint>
#include "Platform/Foundation/PlatformObject.h"

class PlatformDictionary;

class LocalNotification : public PlatformObject
{
public:
    // Null when the platform has no local notifications (test control below).
    static LocalNotification* Create();
    // A new notification with the same properties (the user info is shared, as it is immutable
    // once set).
    PlatformObject* Copy() override;

    // Null: none.
    PlatformDate* GetFireDate() const { return m_FireDate; }
    void SetFireDate(PlatformDate* date);
    // The time zone's name, null for none (the device's zone applies).
    const char* GetTimeZone() const;
    void SetTimeZone(const char* name);
    // Calendar-unit bits, 0 for no repeat.
    int GetRepeatInterval() const { return m_RepeatInterval; }
    void SetRepeatInterval(int units) { m_RepeatInterval = units; }
    // A calendar identifier ("NSGregorianCalendar"), null for none.
    const char* GetRepeatCalendar() const;
    void SetRepeatCalendar(const char* identifier);
    const char* GetAlertBody() const { return Text(kAlertBody); }
    void SetAlertBody(const char* text) { SetText(kAlertBody, text); }
    const char* GetAlertAction() const { return Text(kAlertAction); }
    void SetAlertAction(const char* text) { SetText(kAlertAction, text); }
    const char* GetAlertLaunchImage() const { return Text(kAlertLaunchImage); }
    void SetAlertLaunchImage(const char* text) { SetText(kAlertLaunchImage, text); }
    const char* GetSoundName() const { return Text(kSoundName); }
    void SetSoundName(const char* text) { SetText(kSoundName, text); }
    bool GetHasAction() const { return m_HasAction; }
    void SetHasAction(bool value) { m_HasAction = value; }
    int GetApplicationIconBadgeNumber() const { return m_BadgeNumber; }
    void SetApplicationIconBadgeNumber(int value) { m_BadgeNumber = value; }
    // Null: none. The setter keeps its own copy.
    PlatformDictionary* GetUserInfo() const { return m_UserInfo; }
    void SetUserInfo(PlatformDictionary* userInfo);

    // Shared by a notification and its copies: what cancelling compares.
    uint64_t GetIdentity() const { return m_Identity; }

    static void SetClassAvailableForTesting(bool available);

private:
    enum TextSlot
    {
        kAlertBody,
        kAlertAction,
        kAlertLaunchImage,
        kSoundName,
        kTimeZone,
        kRepeatCalendar,
        kTextSlotCount
    };
    LocalNotification();
    ~LocalNotification() override;
    const char* Text(TextSlot slot) const { return m_HasText[slot] ? m_Texts[slot].c_str() : nullptr; }
    void SetText(TextSlot slot, const char* text);

    uint64_t m_Identity;
    PlatformDate* m_FireDate;
    PlatformDictionary* m_UserInfo;
    core::string m_Texts[kTextSlotCount];
    bool m_HasText[kTextSlotCount];
    int m_RepeatInterval;
    int m_BadgeNumber;
    bool m_HasAction;
};

// The platform's name of the default alert sound.
extern const char* const kLocalNotificationDefaultSoundName;

// Whether a time zone of that name exists in the system's zone database (Debian's tzdata,
// /usr/share/zoneinfo). Names are relative paths of letters, digits and "_+-/" without "..".
bool IsKnownTimeZoneName(const char* name);
// The device's calendar: "NSGregorianCalendar".
const char* GetCurrentCalendarIdentifier();
