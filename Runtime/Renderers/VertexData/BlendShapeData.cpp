#include "Runtime/Renderers/VertexData/BlendShapeData.h"

int FindBlendShapeChannel(const BlendShapeData& data, uint32_t nameHash)
{
    for (uint32_t i = 0; i < data.channels.size(); i++)
    {
        if (data.channels[i].nameHash == nameHash)
            return (int)i;
    }
    return -1;
}

const char* GetBlendShapeChannelName(const BlendShapeData& data, int index)
{
    if (index < 0 || (uint32_t)index >= data.channels.size())
        return "";
    return data.channels[index].name.c_str();
}
