// The window's left mouse button as one finger on the main touch view, delivered through the
// engine view's touch callbacks as the platform would.
#pragma once

void ConnectWindowTouches();
void DisconnectWindowTouches();
// The window's mouse callback: phase 0 press, 1 drag, 3 release, at a fraction of the window.
void WindowMouseToTouch(int phase, float x, float y, void* userData);
