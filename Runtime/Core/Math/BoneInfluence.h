// Per-vertex skin records, parallel to the vertex run they weight.
#pragma once

#include <cstdint>

// Two-bone record (16 bytes).
struct BoneInfluence2
{
    float weight[2];
    int32_t boneIndex[2];
};

// Four-bone record (32 bytes), serialized as "weight[0]".."weight[3]", "boneIndex[0]".."boneIndex[3]".
struct BoneInfluence
{
    float weight[4];
    int32_t boneIndex[4];
};

static_assert(sizeof(BoneInfluence2) == 16, "two-bone record layout");
static_assert(sizeof(BoneInfluence) == 32, "four-bone record layout");
