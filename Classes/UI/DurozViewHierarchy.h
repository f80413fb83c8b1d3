// The application delegate's views (ViewHierarchy): the engine view, the root view and
// controller, the splash screen until the game shows, and the forced rotations the engine asks
// for. Main thread only.
#pragma once

class DurozView;
class ViewController;

// initDurozView: a new engine view from the main screen at its scale, resizing with its
// window; the display connection that asked owns it.
DurozView* InitDurozView();
// The root view and controller, the window shown, the splash screen and, when the information
// dictionary has "Duroz_LoadingActivityIndicatorStyle", the activity indicator on it.
void CreateViewHierarchy();
// The activity indicator and the splash screen go, then the root controller.
void ReleaseViewHierarchy();
// orientDuroz:: the engine view and the status bar turn to the engine orientation inside
// transactions, with the keyboard told before and after.
void OrientDuroz(int orientation);
void OnForcedOrientation(int orientation);
// The render delegate hears the controller's orientation, then the views turn to it.
void UpdateOrientationFromController(ViewController* controller);
// The root view into the window, in front, with its controller as the window's.
void AttachRootView();

// Fills the views' part of the shell hooks (Classes/ShellHooks.h).
void InstallViewHierarchyHooks();
