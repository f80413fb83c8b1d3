// How a legacy network view reads and applies the play state of an Animation's states.
#pragma once

#include "Runtime/Core/Utility/OptionalModuleInterfaces.h"

class AnimationStateNetworkProvider : public IAnimationStateNetworkProvider
{
public:
    int GetNetworkAnimationStateCount(Animation& animation) override;
    void GetNetworkAnimationStates(Animation& animation, NetworkAnimationState* out, int count) override;
    void SetNetworkAnimationStates(Animation& animation, const NetworkAnimationState* in, int count) override;
};
