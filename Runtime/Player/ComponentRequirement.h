// Adding components to game objects: the engine's requirement and conflict rules, behaviour
// classes' own rules, and the one entry through which code adds a component.
#pragma once

#include "Runtime/Core/Utility/CoreString.h"
#include "Runtime/Core/Utility/dynamic_array.h"

using MonoClass = struct _MonoClass;
class MonoScript;
namespace Duroz
{
    class Component;
    class GameObject;
}

struct AddComponentPair
{
    int classID;
    // The behaviour's script class; null for engine components.
    MonoClass* scriptClass;
};
using AddComponentList = dynamic_array<AddComponentPair>;

// The rule tables, filled on the first question. Lists are sorted by class ID.
const dynamic_array<int>& GetRequiredComponentClasses(int classID);
const dynamic_array<int>& GetConflictingComponentClasses(int classID);
bool DoesComponentAllowMultipleInclusion(int classID);

// The first component on the object whose class conflicts with the class; null when none.
Duroz::Component* FindConflictingComponent(const Duroz::GameObject& gameObject, int classID);
bool CanAddComponent(const Duroz::GameObject& gameObject, int classID);
// Validates one add and appends what must be created, requirements first. Refusals go to
// error when given.
bool CollectComponentsToAdd(Duroz::GameObject& gameObject, int classID, MonoClass* scriptClass,
                            AddComponentList& toAdd, AddComponentList& visited, core::string* error);
// An abstract requirement cannot be made for the caller: the message lists what could be added.
bool CheckRequiredComponentCanBeProduced(const Duroz::GameObject& gameObject, int classID, core::string* error);
// False when a behaviour of the class's single-instance base is already there; that base goes
// to disallowing.
bool CheckDisallowMultipleInclusion(const Duroz::GameObject& gameObject, MonoClass* scriptClass, MonoClass** disallowing);

// Adds the component with everything it requires, or nothing with the refusal in error.
Duroz::Component* AddComponent(Duroz::GameObject& gameObject, int classID, MonoClass* scriptClass, core::string* error);
Duroz::Component* AddComponent(Duroz::GameObject& gameObject, int classID, core::string* error);
// An engine class name (with or without the engine namespace) or a script class name.
Duroz::Component* AddComponentByName(Duroz::GameObject& gameObject, const char* name, core::string* error);

// Creates, resets, attaches, binds and awakes one component without rule checks.
Duroz::Component* ProduceComponent(Duroz::GameObject& gameObject, int classID, MonoClass* scriptClass, core::string* error);
Duroz::Component* ProduceComponentWithScript(Duroz::GameObject& gameObject, int classID, MonoClass* scriptClass, MonoScript* script, core::string* error);

// The component's class as managed code sees it is the class or derives from it.
bool IsComponentOfScriptingClass(const Duroz::Component* component, MonoClass* klass);
// The classes of the types that a behaviour class's attributes require, in attribute order;
// null and unresolvable types are left out.
void GetRequiredScriptingClasses(MonoClass* behaviourClass, dynamic_array<MonoClass*>& out);
