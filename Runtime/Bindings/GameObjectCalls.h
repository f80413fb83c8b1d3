// What the calls of "RivizAdudiv.GameObject" and "RivizAdudiv.Component" share: the game object
// a call works on, the component shortcuts (one row each for both classes), and the calls that
// do the same on either class.
#pragma once

#include "Runtime/Bindings/ScriptingBindings.h"
#include "Runtime/Objects/GameObject.h"

// `this` itself for a game object, a component's game object otherwise. A null or destroyed
// `this` raises NullReferenceException, a component without a game object the engine's
// exception; either way the answer is null.
Duroz::GameObject* GameObjectOfThisOrRaise(MonoObject* self);

// The same for raw calls, from what the engine already holds (the wrapper's cached pointer, a
// resolved owner reference): null wherever GameObjectOfThisOrRaise would look anything up or
// raise. A set cached pointer comes with its object's instance ID, so that is not read.
inline Duroz::GameObject* BoundGameObjectOfThis(MonoObject* self)
{
    Object* object = self != nullptr ? static_cast<Object*>(GetCachedPtrFromScriptingWrapper(self)) : nullptr;
    if (object == nullptr)
        return nullptr;
    const int classID = object->GetClassID();
    if (classID == kClassID_GameObject)
        return static_cast<Duroz::GameObject*>(object);
    if (!IsDerivedFrom(classID, kClassID_Component))
        return object->IsDerivedFrom(kClassID_GameObject) ? static_cast<Duroz::GameObject*>(object) : nullptr;
    return static_cast<Duroz::Component*>(object)->GetGameObjectIfResolved();
}

// The shortcuts "get_<name>" of both classes (the Transform one, whose names differ, aside):
// the first component of the class, of exactly the class or of it and its subclasses.
#define DUROZ_COMPONENT_SHORTCUTS(X)                      \
    X(rigidbody, Rigidbody, kShortcutDerived)             \
    X(rigidbody2D, Rigidbody2D, kShortcutExact)           \
    X(camera, Camera, kShortcutExact)                     \
    X(light, Light, kShortcutExact)                       \
    X(animation, Animation, kShortcutExact)               \
    X(constantForce, ConstantForce, kShortcutDerived)     \
    X(renderer, Renderer, kShortcutDerived)               \
    X(audio, AudioSource, kShortcutDerived)               \
    X(guiText, GUIText, kShortcutDerived)                 \
    X(networkView, NetworkView, kShortcutDerived)         \
    X(guiElement, GUIElement, kShortcutDerived)           \
    X(guiTexture, GUITexture, kShortcutDerived)           \
    X(collider, Collider, kShortcutDerived)               \
    X(collider2D, Collider2D, kShortcutDerived)           \
    X(hingeJoint, HingeJoint, kShortcutDerived)           \
    X(particleEmitter, ParticleEmitter, kShortcutDerived) \
    X(particleSystem, ParticleSystem, kShortcutDerived)

enum ComponentShortcutMatch
{
    kShortcutExact,
    kShortcutDerived
};

// Serves the shortcut of either class: null when the game object has no such component.
template<int ClassID, ComponentShortcutMatch Match>
MonoObject* GetComponentShortcut(MonoObject* self)
{
    Duroz::GameObject* gameObject = GameObjectOfThisOrRaise(self);
    if (gameObject == nullptr)
        return nullptr;
    Duroz::Component* component = Match == kShortcutExact ? gameObject->QueryComponentExactType(ClassID) : gameObject->QueryComponentImplementation(ClassID);
    return GetScriptingObjectForComponent(component);
}

// Registration rows of one class: { "RivizAdudiv.<Class>::get_rigidbody", ... }.
#define DUROZ_COMPONENT_SHORTCUT_CALL(managedClass, name, engineClass, match) \
    { "RivizAdudiv." managedClass "::get_" #name, &GetComponentShortcut<kClassID_##engineClass, match> },

// The calls of either class, on the game object of GameObjectOfThisOrRaise.
MonoObject* GameObjectCall_GetComponent(MonoObject* self, MonoReflectionType* type);
MonoString* GameObjectCall_get_tag(MonoObject* self);
void GameObjectCall_set_tag(MonoObject* self, MonoString* tag);
// The tag name is checked before `this`.
MonoBoolean GameObjectCall_CompareTag(MonoObject* self, MonoString* tag);

using GameObjectMessageWalk = bool (*)(Duroz::GameObject&, const char*, MonoObject*, int);
template<GameObjectMessageWalk Walk>
void GameObjectCall_SendMessage(MonoObject* self, MonoString* methodName, MonoObject* value, int options)
{
    Duroz::GameObject* gameObject = GameObjectOfThisOrRaise(self);
    if (gameObject == nullptr)
        return;
    core::string name;
    ScriptingStringToStdString(name, methodName);
    Walk(*gameObject, name.c_str(), value, options);
}
