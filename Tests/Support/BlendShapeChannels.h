// Test support: named blend-shape channels, hashed as meshes hash their names.
#pragma once

#include <cstring>
#include "Runtime/Core/Web/CRC32.h"
#include "Runtime/Renderers/VertexData/BlendShapeData.h"

inline MeshBlendShapeChannel MakeBlendShapeChannel(const char* name, uint32_t nameHash)
{
    MeshBlendShapeChannel channel;
    channel.name = name;
    channel.nameHash = nameHash;
    channel.frameIndex = 0;
    channel.frameCount = 1;
    return channel;
}

// Hashed as meshes hash them.
inline MeshBlendShapeChannel MakeBlendShapeChannel(const char* name)
{
    return MakeBlendShapeChannel(name, CRC32Finish(CRC32(CRC32Init(), name, strlen(name))));
}
