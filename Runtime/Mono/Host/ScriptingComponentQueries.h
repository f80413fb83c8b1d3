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

// Answers GameObject::QueryComponentByScriptingType for the object model.
void InstallComponentQueryByScriptingType();
