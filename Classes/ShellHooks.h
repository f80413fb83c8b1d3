// Where the application controller hands over to the shell's views, displays, render plugins,
// notifications and movies. Those fill the hooks as they are built; an empty hook is skipped
// and a query answers its default. Main thread only.
#pragma once

class GraphicsContext;

struct ShellHooks
{
    // Views, orientation and splash screen.
    void (*createViewHierarchy)(); // root controller, splash screen, activity indicator
    void (*releaseViewHierarchy)();
    void (*updateOrientationFromSplash)(); // updateOrientationFromController: with the splash controller
    void (*updateOrientationFromRoot)();   // the same with the root controller
    void (*hideSplashScreen)();            // the activity indicator and the splash screen go
    void (*attachRootView)();              // the root view into the window, in front, with its controller
    int (*getContentOrientation)();        // 0 before the first rotation, else 1 to 4
    void (*orientView)(int orientation);   // orientDuroz:
    void (*attemptRotationToDeviceOrientation)();

    // Displays and GL rendering surfaces.
    void (*createMainDisplayView)(); // the main display's window and engine view
    // The main display's GL context, made current: its API (2 or 3), 0 when it cannot be made.
    // Without this hook there is no screen: the player draws on the null device.
    int (*createMainDisplayContext)();
    GraphicsContext* (*getMainDisplayContext)(); // null while there is none
    void (*updateDisplayList)();
    void (*recreateSurface)();
    void (*recreateSurfaceIfNeeded)();
    void (*makeMainSurfaceCurrent)(); // the main surface's engine buffers become the back buffer
    void (*setMainViewport)();        // glViewport of the main surface's target size
    void (*allowScreenshot)();
    void (*presentAllButMain)();

    // Render plugin delegate: mainDisplayInited: with the main surface.
    void (*mainDisplayInited)();

    // Local and remote notifications: the stores behind the scripts' notification queries.
    void (*storeLocalNotification)(const void* notification);
    void (*storeRemoteNotification)(const void* payload);
    void (*setRemoteNotificationDeviceToken)(const void* token);
    void (*setRemoteNotificationRegistrationError)(const void* error);

    // Full-screen movies.
    void (*stopCurrentMovie)();
};

ShellHooks& GetShellHooks();
