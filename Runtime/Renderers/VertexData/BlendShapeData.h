// A mesh's blend shapes as the animation side sees them: the ordered list of channels, each
// named and identified by the CRC-32 of its name.
#pragma once

#include <cstdint>
#include "Runtime/Core/Utility/CoreString.h"
#include "Runtime/Core/Utility/dynamic_array.h"

struct BlendShapeChannel
{
    core::string name;
    uint32_t nameHash;
    int32_t frameIndex;
    int32_t frameCount;
};

struct BlendShapeData
{
    BlendShapeData()
        : channels(kMemGeometry) {}

    // Its length is the channel count that bounds blend-shape indices.
    dynamic_array<BlendShapeChannel> channels;
};

// The first channel, in channel order, whose nameHash is the hash; -1 when none is.
int FindBlendShapeChannel(const BlendShapeData& data, uint32_t nameHash);
// "" when the index is negative or not below the channel count.
const char* GetBlendShapeChannelName(const BlendShapeData& data, int index);
