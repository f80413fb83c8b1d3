// Immediate destruction of engine objects with the rules that keep game objects consistent,
// and the batch deletion by instance ID that unloading unused assets uses.
#pragma once

#include "Runtime/Core/Utility/CoreString.h"

class Object;
namespace Duroz
{
    class Component;
    class GameObject;
}

// A game object goes with its whole hierarchy; components, asset bundles and other objects by
// their rules. Null is ignored; refusals are logged.
void DestroyObjectImmediate(Object* object, bool skipRemovalCheck = false);
// No checks: the game object and everything below it, children before parents, components
// before their game object.
void DestroyGameObjectHierarchy(Duroz::GameObject& gameObject);
// Under the object-creation lock each object still in the map leaves it and is deleted; no
// destroy messages are sent.
void DeleteObjectsByID(const int* instanceIDs, int count);

// False, with the reason in error when given, for a Transform, for a component that others on
// its game object depend on, and for one no game object lists. On true error is emptied.
bool CanRemoveComponent(const Duroz::Component& component, core::string* error);
// The class name, or for a behaviour its script class name followed by " (Script)".
core::string GetComponentDisplayName(const Duroz::Component& component);
