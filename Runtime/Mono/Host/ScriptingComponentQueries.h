// Components of game objects found by managed type: engine classes by class ID, script classes
// by the behaviour's class. Serves GetComponent and GetComponents of the scripting API.
#pragma once

#include "Runtime/Core/Utility/dynamic_array.h"
#include "Runtime/Mono/Host/MonoIncludes.h"

namespace Duroz
{
    class Component;
    class GameObject;
}

// Appends the object's components that match the class, in list order; an object that is not
// active in the hierarchy contributes nothing unless inactive ones are included.
void FindComponentsOfScriptingClass(const Duroz::GameObject& gameObject, MonoClass* klass, bool includeInactive,
                                    bool firstOnly, dynamic_array<Duroz::Component*>& found);

// A null type raises the managed "ArgumentException"; a type of no class answers null.
MonoObject* GetComponentByType(const Duroz::GameObject& gameObject, MonoReflectionType* type);
MonoObject* GetComponentByClass(const Duroz::GameObject& gameObject, MonoClass* klass);
// Over the object alone, or with recursive towards its parents or its children (depth first).
// The array's element class is the searched class for a typed result, else Component.
MonoArray* GetComponentsByType(const Duroz::GameObject& gameObject, MonoReflectionType* type, bool typedResult,
                               bool recursive, bool includeInactive, bool towardsParents);

// The engine class a search by the managed class goes by: the one the class stands for under its
// own name, or -1 for a script class (searched by the behaviour's class).
int GetComponentSearchClassID(MonoClass* klass);
// The first component of the engine class, as GetComponentByType finds it, from what the engine
// already holds: resolved references and existing wrappers. Nothing is looked up, loaded, made
// or raised, so a raw internal call may ask. False when that is not enough to answer; otherwise
// found is the wrapper, or null when the object has no such component.
bool FindBoundComponentWrapper(const Duroz::GameObject& gameObject, int classID, MonoObject*& found);

// Answers GameObject::QueryComponentByScriptingType for the object model.
void InstallComponentQueryByScriptingType();
