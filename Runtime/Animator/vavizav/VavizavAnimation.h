// The animator module behind IAnimation: skinned meshes of an animator without bone transforms
// bind their bones to the avatar skeleton's nodes and take their matrices from its pose.
#pragma once

#include "Runtime/Core/Utility/OptionalModuleInterfaces.h"

class VavizavAnimation final : public IAnimation
{
public:
    const void* GetGlobalPose(Object& animator) override;
    bool ComputeBoneMatrices(Object& animator, const uint16_t* boneIndices, int count, Matrix4x4f* out) override;
    BoneMatricesJobFunction GetBoneMatricesJob() override;
    bool BindBones(Object& animator, const uint32_t* boneNameHashes, int count, uint16_t* out) override;

    // Runs over one BoneMatricesJob; allocates nothing.
    static int BoneMatricesJobFunc(void* boneMatricesJob);
};
