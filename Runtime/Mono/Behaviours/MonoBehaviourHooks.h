// What a behaviour asks of the immediate-mode GUI and of cameras, which sit above the scripting
// bridge, as hooks those subsystems fill; an empty hook is skipped (a query answers false).
#pragma once

class ControlIDList;
class MonoBehaviour;
namespace Duroz
{
    class Component;
}

struct MonoBehaviourHooks
{
    // Before OnGUI: the GUI clip stack begins for the current event and OnGUI begins on the
    // global GUI state with the behaviour's object GUI state.
    void (*beginOnGUI)(MonoBehaviour& behaviour);
    // After OnGUI (which may have destroyed the behaviour): OnGUI ends on the GUI state and the
    // clip stack ends, or after an exception is reset.
    void (*endOnGUI)(bool afterException);
    // The current GUI event's type is 12 (used).
    bool (*isCurrentEventUsed)();
    // A behaviour's GUI control-ID list, made on its first request; the behaviour keeps the
    // deleter it was made with.
    ControlIDList* (*createControlIDList)();
    void (*destroyControlIDList)(ControlIDList* list);
    // The camera's image-effect chain gains or loses {behaviour, RenderImageFilter}.
    void (*addImageFilter)(Duroz::Component& camera, MonoBehaviour& behaviour, bool transformsToLDR, bool afterOpaque);
    void (*removeImageFilter)(Duroz::Component& camera, MonoBehaviour& behaviour);
};

MonoBehaviourHooks& GetMonoBehaviourHooks();
