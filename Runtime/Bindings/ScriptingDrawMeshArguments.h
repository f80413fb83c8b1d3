// The managed records that Graphics.DrawMesh hands the engine by reference, field for field
// ("RivizAdudiv.Internal_DrawMeshTRArguments", "RivizAdudiv.Internal_DrawMeshMatrixArguments").
#pragma once

#include <cstdint>
#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Core/Math/Quaternionf.h"
#include "Runtime/Core/Math/Vector3f.h"

struct DrawMeshTRArguments
{
    int32_t layer;
    int32_t submeshIndex;
    Quaternionf rotation;
    Vector3f position;
    int32_t castShadows;
    int32_t receiveShadows;
};

struct DrawMeshMatrixArguments
{
    int32_t layer;
    int32_t submeshIndex;
    Matrix4x4f matrix;
    int32_t castShadows;
    int32_t receiveShadows;
};
