// Run-time copies of engine objects: a game object or any of its components copies the whole
// hierarchy under that game object; any other object is copied alone. References into the
// copied set are redirected to the copies; references out of it stay as they were.
#pragma once

#include "Runtime/Core/Math/Quaternionf.h"
#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Serialization/GenerateIDFunctor.h"

class Object;
class Transform;
namespace Duroz
{
    class Component;
    class GameObject;
}

// {source instance ID, clone instance ID}, sorted by source ID with unique keys; also the list
// of every clone.
using CloneRemapTable = RemapFunctorTempRemapTable::RemapTable;

// The whole copy with the clones awoken; the result's name gets "(Clone)". Null when the
// object cannot be produced.
Object* CloneObject(Object& object);
// As CloneObject, with the clone's Transform placed at the world pose before the awake.
Object* InstantiateObject(Object& object, const Vector3f& position, const Quaternionf& rotation);
// The same without the awake; the caller awakes later with AwakeAndActivateClonedObjects.
Object* InstantiateObjectNoAwake(Object& object, const Vector3f& position, const Quaternionf& rotation, CloneRemapTable& remap);

// Collection, production and the copy of the fields; the clone of the object passed.
Object* CloneObjectImpl(Object& object, CloneRemapTable& remap);
void CollectAndProduceClonedIsland(Object& object, CloneRemapTable& remap);
// The clone's Transform, null when the game object has none.
Transform* CloneGameObjectHierarchy(Duroz::GameObject& gameObject, Transform* transform, CloneRemapTable& remap);
// A new object of the source's class, not reset and not awoken.
Object* ProduceClone(Object& source);
// Hide flags cleared, then every clone awoken (mode 4) in the load-awake order.
void AwakeAndActivateClonedObjects(CloneRemapTable& remap);

Duroz::GameObject* DynamicCastToGameObject(Object* object);
Duroz::Component* DynamicCastToComponent(Object* object);

// The scripting bridge gives a cloned script behaviour its source's script.
using CopyScriptToCloneFunction = void (*)(Object& clone, Object& source);
void SetCopyScriptToCloneFunction(CopyScriptToCloneFunction function);
