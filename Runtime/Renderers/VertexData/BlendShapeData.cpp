/*
 * Empties a mesh's blend shape arrays and finds channels by position, name or name hash, each
 * search being a linear scan.
 */
#include "Runtime/Renderers/VertexData/BlendShapeData.h"

#include <cstring>

void BlendShapeData::Clear()
{
    vertices.clear();
    shapes.clear();
    channels.clear();
    fullWeights.clear();
}

const char* GetBlendShapeName(const BlendShapeData& data, int index)
{
    // The negative test comes first, so the cast only sees values from 0 up.
    if (index < 0 || (uint32_t)index >= data.channels.size())
        return "";
    // Points into the channel's own string, so it lasts only while that channel does.
    return data.channels[index].name.c_str();
}

int GetBlendShapeIndex(const BlendShapeData& data, const char* name)
{
    if (name == nullptr)
        return -1;
    for (uint32_t i = 0; i < data.channels.size(); i++)
    {
        if (std::strcmp(data.channels[i].name.c_str(), name) == 0)
            return (int)i;
    }
    return -1;
}

int GetBlendShapeIndexByHash(const BlendShapeData& data, uint32_t nameHash)
{
    for (uint32_t i = 0; i < data.channels.size(); i++)
    {
        if (data.channels[i].nameHash == nameHash)
            return (int)i;
    }
    return -1;
}
