// The views the application delegate keeps: the window and the engine view the display code
// makes, the root view and controller. The display code and the views read it and forget what
// they delete. Main thread only.
#pragma once

class DurozView;
class View;
class ViewController;

struct ViewHierarchy
{
    View* window = nullptr;         // the main display's window, not owned
    DurozView* durozView = nullptr; // made by InitDurozView, owned by the display code
    View* rootView = nullptr;
    ViewController* rootController = nullptr; // owned here from createViewHierarchy on
};
ViewHierarchy& GetViewHierarchy();
