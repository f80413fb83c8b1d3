// Script objects made by behaviour code (behaviours without a game object), and the ends of
// engine objects that behaviour code asks for: Destroy, DestroyImmediate and UnloadAsset.
#pragma once

#include "Runtime/Mono/Host/MonoTypes.h"

class Behaviour;
class Object;
namespace Duroz
{
    class GameObject;
}

// Null, with the reason logged, when no usable script of that class name exists.
MonoObject* CreateScriptableObjectByName(const char* className);
// Null without a log when the type has no runtime class.
MonoObject* CreateScriptableObjectFromType(MonoReflectionType* type);
// The registration made by the managed constructor; binds an object that behaviour code made
// with new, and leaves alone one that the two operations above are making.
void CreateScriptableObjectForInstance(MonoObject* object);

// A delay of 0 or less disables the object (and a game object's behaviours and those of its
// direct children) at once; the object itself goes in a later delayed-call pass.
void DestroyObjectFromScripting(Object* object, float delay);
void DisableBehavioursOfGameObject(Duroz::GameObject& gameObject);
Behaviour* CastToBehaviour(Object* object);
void DestroyObjectImmediateFromScripting(Object* object, bool allowDestroyingAssets);
// Deletes an asset at once; game objects, components and asset bundles are refused.
void UnloadAssetFromScripting(Object* object);
