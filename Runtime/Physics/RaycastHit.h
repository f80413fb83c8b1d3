// What a scene query or a collider's own ray cast found.
#pragma once

#include <cstdint>
#include "Runtime/Core/Math/Vector2f.h"
#include "Runtime/Core/Math/Vector3f.h"

class Collider;

struct RaycastHit
{
    Vector3f point;
    Vector3f normal;
    // The triangle of a mesh collider; 0 for the others.
    uint32_t faceID = 0;
    float distance = 0.0f;
    // (0, 0) from a query; computed on request.
    Vector2f textureCoord;
    Collider* collider = nullptr;
};
