// Making and finding game objects: creation with components named by class, searches by tag,
// class and script, engine messages to every active game object, and objects as text.
#pragma once

#include <cstdarg>
#include "Runtime/Core/Utility/CoreString.h"
#include "Runtime/Core/Utility/dynamic_array.h"

class Object;
class Behaviour;
class MonoBehaviour;
class MonoScript;
class MessageIdentifier;
struct MessageData;
using MonoString = struct _MonoString;
namespace Duroz
{
    class Component;
    class GameObject;
}

// The component names end with a null entry; refusals are logged and the rest still added.
Duroz::GameObject& CreateGameObject(const char* name, const char* componentName, ...);
Duroz::GameObject& CreateGameObjectWithComponents(const char* name, bool activate, int hideFlags, const char* componentName, ...);
void AddComponentsByName(Duroz::GameObject& gameObject, const char* componentName, ...);
void AddComponentsByNameV(Duroz::GameObject& gameObject, const char* componentName, va_list names);
// For objects made outside the component path: reset, second reset step, awake for code.
void ResetAndAwakeFromCode(Object& object);

// An undefined tag name raises the managed tag exception and gives -1.
int TagFromScriptingString(MonoString* tag);
Duroz::GameObject* FindActiveGameObjectWithTag(int tag);
void FindActiveGameObjectsWithTag(int tag, dynamic_array<Duroz::GameObject*>& out);
// The enabled Camera of the first active game object tagged "MainCamera" that has one (the
// camera code lies above this area, so it comes as its Behaviour).
Behaviour* FindMainCamera();

void GetComponentsOfClassInChildren(const Duroz::GameObject& gameObject, bool includeInactive, int classID, dynamic_array<Duroz::Component*>& out);
void CollectComponentsOfClassInHierarchy(const Duroz::GameObject& gameObject, int classID, dynamic_array<Duroz::Component*>& out);
Duroz::Component* FindExactComponentInAncestors(const Duroz::GameObject& gameObject, int classID);
Duroz::Component* FindComponentInAncestors(const Duroz::GameObject& gameObject, int classID);
Duroz::Component* GetComponentOfClassOrScript(const Duroz::GameObject& gameObject, int classID, const MonoScript* script);
MonoBehaviour* AsMonoBehaviour(Duroz::Component* component);

// Objects destroyed or deactivated by earlier receivers are skipped; new ones are not reached.
void SendMessageToAllActiveGameObjects(const MessageIdentifier& message, MessageData& data);
// "null", or the name and the managed type name.
core::string ObjectToString(const Object* object);
void OpenConsoleFile();
