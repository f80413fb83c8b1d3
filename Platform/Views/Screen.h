// The screens the device shows pictures on: the main screen, always there, and external screens
// that connect and disconnect. Observers hear of both, as the display code does. Sizes are in
// points; a mode's size is in pixels. Main thread only.
#pragma once

#include "Runtime/Core/Utility/dynamic_array.h"

class Screen
{
public:
    // The connected screens, the main one first.
    static const dynamic_array<Screen*>& Screens();
    static Screen& Main();

    float GetBoundsWidth() const { return m_BoundsWidth; }
    float GetBoundsHeight() const { return m_BoundsHeight; }
    float GetScale() const { return m_Scale; }
    float GetNativeScale() const { return m_Scale; }
    // The screen's preferred mode is its full resolution; the current one starts there too.
    int GetPreferredModeWidth() const;
    int GetPreferredModeHeight() const;
    int GetCurrentModeWidth() const { return m_CurrentModeWidth; }
    int GetCurrentModeHeight() const { return m_CurrentModeHeight; }
    void SetCurrentModeToPreferred();
    int GetOverscanCompensation() const { return m_OverscanCompensation; }
    void SetOverscanCompensation(int value) { m_OverscanCompensation = value; }

    typedef void (*Handler)(Screen& screen, void* userData);
    // Connect is heard after the screen is listed, disconnect before it goes.
    static void AddObserver(Handler didConnect, Handler didDisconnect, void* userData);
    static void RemoveObserver(void* userData);

    // Test control: an external screen of that size connects; it disconnects and is deleted.
    static Screen* Connect(float width, float height, float scale);
    static void Disconnect(Screen* screen);
    // The main screen's size; external screens go without telling anyone.
    static void ResetForTesting(float width, float height, float scale);

private:
    Screen(float width, float height, float scale);

    float m_BoundsWidth;
    float m_BoundsHeight;
    float m_Scale;
    int m_CurrentModeWidth;
    int m_CurrentModeHeight;
    int m_OverscanCompensation;
};
