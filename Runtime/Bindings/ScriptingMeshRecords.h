// The native mirrors of the mesh records scripts hand over whole, in arrays: a combine source
// and the two static-batching records. Matrices are 16 floats column by column.
#pragma once

#include <cstdint>

struct ScriptingCombineInstance
{
    int32_t meshInstanceID;
    int32_t subMeshIndex;
    float transform[16];
};

struct ScriptingMeshInstance
{
    int32_t meshInstanceID;
    float transform[16];
    float lightmapTilingOffset[4];
};

struct ScriptingSubMeshInstance
{
    int32_t meshInstanceID;
    int32_t vertexOffset;
    int32_t gameObjectInstanceID;
    int32_t subMeshIndex;
    float transform[16];
};

static_assert(sizeof(ScriptingCombineInstance) == 72, "combine record layout");
static_assert(sizeof(ScriptingMeshInstance) == 84, "mesh record layout");
static_assert(sizeof(ScriptingSubMeshInstance) == 80, "sub-mesh record layout");
