// The keyboard's keys as the key state of the input manager, sampled once per frame: the
// window's key presses and releases (and a run file's "press" and "release" steps) wait in a
// queue until the frame's input is read, so that a key pressed and released between two frames
// still shows in the frame after, down and up in it. Main thread only.
#pragma once

#include <string>

// The code of a keyboard key by its KeyCode name ("RightArrow", "Space", "A", "Alpha1", "F1");
// 0 for a name that is no keyboard key of KeyCode (the mouse's and joysticks' codes are none).
int KeyCodeFromName(const std::string& name);
// The KeyCode name of a keyboard key's code; empty for none.
std::string KeyCodeName(int code);

void QueueWindowKey(int code, bool pressed);
// Before the frame reads its input: the queued keys into the input manager's key state, in the
// order they came.
void ApplyWindowKeys();

// The window's key callback; the window keeps the engine's key codes.
void ConnectWindowKeys();
void DisconnectWindowKeys();

// Test control: the queue emptied.
void ResetWindowKeysForTesting();
