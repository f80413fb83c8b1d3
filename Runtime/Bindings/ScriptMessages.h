// Finding engine objects by managed type, a game object's component by class name, and calls
// of a method by name on every behaviour of a game object, its descendants or its ancestors.
#pragma once

#include "Runtime/Mono/Host/MonoTypes.h"

namespace Duroz
{
    class GameObject;
}

enum FindObjectsMode
{
    // Every live object but those whose hide flags contain 4.
    kFindObjectsIncludingAssets = 0,
    // Scene objects only: no stored objects, no inactive game objects or their components.
    kFindSceneObjects = 1,
    // Every live object, hidden ones included.
    kFindAllObjects = 2
};

// A managed array of the type's class: run-time objects newest first, then stored objects by
// ascending instance ID. Null for a type that is not an engine object's.
MonoArray* FindAllObjectsOfType(MonoReflectionType* type, int mode);
// An engine component class's name or a behaviour class's name.
MonoObject* GetComponentByName(Duroz::GameObject& gameObject, const char* name);

// Whether some behaviour had the method. The options are accepted and have no effect.
bool SendScriptMessage(Duroz::GameObject& gameObject, const char* methodName, MonoObject* argument, int options);
bool BroadcastScriptMessage(Duroz::GameObject& gameObject, const char* methodName, MonoObject* argument, int options);
bool SendScriptMessageUpwards(Duroz::GameObject& gameObject, const char* methodName, MonoObject* argument, int options);
