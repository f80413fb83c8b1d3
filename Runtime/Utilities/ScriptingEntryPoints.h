// What the scripting side asks of the object model: new game objects and added components.
#pragma once

using MonoObject = struct _MonoObject;
using MonoReflectionType = struct _MonoReflectionType;
namespace Duroz
{
    class GameObject;
}

// Named name, or "New Game Object" for null, with a Transform.
Duroz::GameObject& CreateGameObjectFromScript(const char* name);
// An engine class name (a leading "RivizAdudiv." is dropped) or a behaviour class name; the new
// component's wrapper, or null with the refusal logged.
MonoObject* AddComponentFromScript(Duroz::GameObject& gameObject, const char* className);
// A behaviour class adds a MonoBehaviour with its script (made when the class has none), any
// other class the engine class of its name; null for no class, or with the refusal logged.
MonoObject* AddComponentWithTypeFromScript(Duroz::GameObject& gameObject, MonoReflectionType* type);
