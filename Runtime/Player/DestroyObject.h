// Immediate destruction of engine objects with the rules that keep game objects consistent,
// and the batch deletion by instance ID that unloading unused assets uses.
#pragma once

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
