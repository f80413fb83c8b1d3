// The bounds of a game object from its renderer while a camera sees it, else from its mesh:
// what colliders, controllers and joints fit themselves to.
#pragma once

#include "Runtime/Core/Math/AABB.h"

namespace Duroz
{
    class GameObject;
}

// In the game object's local space; the zero box and false without a renderer or mesh.
bool GetLocalBoundsFromRendererOrMesh(const Duroz::GameObject& gameObject, AABB& out);
// In world space; a sprite renderer's sprite also serves when there is no mesh.
bool GetWorldBoundsFromRendererOrMesh(const Duroz::GameObject& gameObject, AABB& out);
