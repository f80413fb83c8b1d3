// Adding components to game objects: the one entry through which engine code adds a component.
#pragma once

#include "Runtime/Core/Utility/CoreString.h"

namespace Duroz
{
    class Component;
    class GameObject;
}

// Creates the component with a new run-time instance ID, resets it, attaches it to the game
// object, resets it again and awakes it for code (mode 4). Null when the class cannot be
// produced; then error, when given, says why.
Duroz::Component* AddComponent(Duroz::GameObject& gameObject, int classID, core::string* error);
