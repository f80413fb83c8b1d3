// The window's left mouse button as one finger on the main touch view, delivered through the
// engine view's touch callbacks as the platform would.
#pragma once

#include "Platform/Input/PlatformTouch.h"

// To the engine view's callback of the phase, the way its touch callbacks are reached; the
// callback of a TouchScript that stands for the platform's fingers.
void DeliverTouchesToEngineView(const PlatformTouchSet& touches, const PlatformTouchSet& allTouches);

void ConnectWindowTouches();
void DisconnectWindowTouches();
// The window's mouse callback: phase 0 press, 1 drag, 3 release, at a fraction of the window.
void WindowMouseToTouch(int phase, float x, float y, void* userData);
