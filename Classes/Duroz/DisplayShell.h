// The display code's place in the shell: the application controller's display hooks (ShellHooks)
// go to the display manager, the main display and its view; the main display's view is the
// engine view of the view hierarchy; behaviour code's Display calls go to the display manager;
// each frame of the player loop is shown on the main display (PresentShellFrame).
#pragma once

void InstallDisplayShellHooks();
// Cameras' display count and display sizes from the display manager (part of the above).
void InstallCameraDisplayHooks();

// Whether the frame being presented reaches the main display: not one the shell runs for itself
// (skipPresent), nor one while the application is resigned.
bool ShellShowsFrame();
// The shell's part of a frame's present, after the device's: the main display when
// ShellShowsFrame.
void PresentShellFrame();
