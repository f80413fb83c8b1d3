// Ready-made game objects of six simple shapes: a built-in mesh, a renderer with the default
// material and a fitting collider.
#pragma once

namespace Duroz
{
    class GameObject;
}

enum PrimitiveType
{
    kPrimitiveSphere = 0,
    kPrimitiveCapsule = 1,
    kPrimitiveCylinder = 2,
    kPrimitiveCube = 3,
    kPrimitivePlane = 4,
    kPrimitiveQuad = 5
};

// Null, making nothing, for any other value.
Duroz::GameObject* CreatePrimitive(int type);
