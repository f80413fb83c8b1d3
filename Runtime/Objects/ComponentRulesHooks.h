// What a game object's consistency check asks of the player's component rules: the Transform
// it lacks, added by those rules. They install it at process set-up; until then nothing is
// added.
#pragma once

#include "Runtime/Core/Utility/CoreString.h"

namespace Duroz
{
    class Component;
    class GameObject;
}

struct ComponentRulesHooks
{
    // AddComponent: null, with the reason in error when given, when the rules refuse.
    Duroz::Component* (*addComponent)(Duroz::GameObject& gameObject, int classID, core::string* error);
};

// Null removes them.
void SetComponentRulesHooks(const ComponentRulesHooks* hooks);

Duroz::Component* AddComponentThroughHooks(Duroz::GameObject& gameObject, int classID, core::string* error);
