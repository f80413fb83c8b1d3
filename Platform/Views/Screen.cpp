/*
 * Keeps the list of screens, the main one at index 0, and tells observers as external screens come
 * and go. Main puts the main screen into an empty list, so the code that relies on index 0 calls
 * it first or checks for an empty list. Connect adds before it notifies and Disconnect notifies
 * before it removes, so handlers get a screen that is alive and listed.
 */
#include "Platform/Views/Screen.h"

#include <cmath>
#include "Runtime/Core/Memory/MemoryManager.h"

namespace
{
    // Either handler may be null. The userData is handed back to the handlers and is also the key
    // for removal.
    struct Observer
    {
        Screen::Handler didConnect;
        Screen::Handler didDisconnect;
        void* userData;
    };

    // The simulated device's own screen until a test sets another: the device profile's
    // 320 x 480 pixels at scale 1, the size the start-up rendering resolution is asked for.
    const float kMainWidth = 320.0f, kMainHeight = 480.0f, kMainScale = 1.0f;

    dynamic_array<Screen*>& List()
    {
        // Built on first use, so it is ready even for a caller that runs during static
        // initialisation.
        static dynamic_array<Screen*> screens(kMemDefault);
        return screens;
    }

    dynamic_array<Observer>& Observers()
    {
        static dynamic_array<Observer> observers(kMemDefault);
        return observers;
    }

    // A copy: an observer may add or remove observers.
    dynamic_array<Observer> ObserversNow()
    {
        dynamic_array<Observer> copy(kMemTempAlloc);
        copy.assign(Observers().begin(), Observers().end());
        return copy;
    }
}

Screen::Screen(float width, float height, float scale)
    : m_BoundsWidth(width)
    , m_BoundsHeight(height)
    , m_Scale(scale)
    , m_CurrentModeWidth(0)
    , m_CurrentModeHeight(0)
    , m_OverscanCompensation(0)
{
    SetCurrentModeToPreferred();
}

int Screen::GetPreferredModeWidth() const
{
    // Rounded, not cut off: 333.3 points at scale 3 are about 999.9 and give 1000 pixels, not 999.
    return (int)std::lround(m_BoundsWidth * m_Scale);
}

int Screen::GetPreferredModeHeight() const
{
    return (int)std::lround(m_BoundsHeight * m_Scale);
}

void Screen::SetCurrentModeToPreferred()
{
    m_CurrentModeWidth = GetPreferredModeWidth();
    m_CurrentModeHeight = GetPreferredModeHeight();
}

const dynamic_array<Screen*>& Screen::Screens()
{
    // Called for its side effect, so the returned list holds at least the main screen.
    Main();
    return List();
}

Screen& Screen::Main()
{
    // Lives as long as the process; external screens are made and deleted as they come and go.
    static Screen main(kMainWidth, kMainHeight, kMainScale);
    dynamic_array<Screen*>& screens = List();
    if (screens.empty())
        screens.push_back(&main);
    return *screens[0];
}

void Screen::AddObserver(Handler didConnect, Handler didDisconnect, void* userData)
{
    Observers().push_back(Observer{ didConnect, didDisconnect, userData });
}

void Screen::RemoveObserver(void* userData)
{
    dynamic_array<Observer>& observers = Observers();
    // Backwards, so an erase shifts only entries already checked; every entry with this userData
    // goes.
    for (size_t i = observers.size(); i-- > 0;)
    {
        if (observers[i].userData == userData)
            observers.erase(observers.begin() + i);
    }
}

Screen* Screen::Connect(float width, float height, float scale)
{
    // Must come before the push, or the first external screen would land at index 0 and pass for
    // the main one.
    Main();
    Screen* screen = DUROZ_NEW(Screen, kMemDefault)(width, height, scale);
    List().push_back(screen);
    // The round runs over a copy, so an observer added by a handler first hears of the next
    // change.
    for (const Observer& observer : ObserversNow())
    {
        if (observer.didConnect != nullptr)
            observer.didConnect(*screen, observer.userData);
    }
    return screen;
}

void Screen::Disconnect(Screen* screen)
{
    dynamic_array<Screen*>& screens = List();
    // The main screen never goes.
    if (screen == nullptr || screens.empty() || screen == screens[0])
        return;
    size_t index = 0;
    while (index < screens.size() && screens[index] != screen)
        index++;
    // A pointer that is not listed has only been compared, not followed, and nobody is notified.
    if (index == screens.size())
        return;
    for (const Observer& observer : ObserversNow())
    {
        if (observer.didDisconnect != nullptr)
            observer.didDisconnect(*screen, observer.userData);
    }
    screens.erase(screens.begin() + index);
    DUROZ_DELETE(screen, kMemDefault);
}

void Screen::ResetForTesting(float width, float height, float scale)
{
    dynamic_array<Screen*>& screens = List();
    Main();
    // External screens go from the back until the main one is left. Observers hear nothing of this
    // and stay registered.
    while (screens.size() > 1)
    {
        DUROZ_DELETE(screens.back(), kMemDefault);
        screens.pop_back();
    }
    Screen& main = *screens[0];
    main.m_BoundsWidth = width;
    main.m_BoundsHeight = height;
    main.m_Scale = scale;
    main.m_OverscanCompensation = 0;
    // Last, because the mode is computed from the bounds and scale set above: 320 x 480 at scale 2
    // gives 640 x 960.
    main.SetCurrentModeToPreferred();
}
