/*
 * Copies the enabled flag, weight and time between an Animation's states and an array of records.
 * Records match states by index alone, so both ends must hold the same states in the same order.
 */
#include "Runtime/Animation/AnimationStateNetworkProvider.h"

#include "Runtime/Animation/Animation.h"
#include "Runtime/Animation/AnimationState.h"

int AnimationStateNetworkProvider::GetNetworkAnimationStateCount(Animation& animation)
{
    return animation.GetStateCount();
}

void AnimationStateNetworkProvider::GetNetworkAnimationStates(Animation& animation, NetworkAnimationState* out, int count)
{
    for (int i = 0; i < count; i++)
    {
        AnimationState* state = animation.GetStateAtIndex(i);
        // A count above the number of states ends here, leaving the remaining records as the
        // caller filled them.
        if (state == nullptr)
            break;
        out[i].enabled = state->GetEnabled();
        out[i].weight = state->GetWeight();
        out[i].time = float(state->GetTime());
    }
}

void AnimationStateNetworkProvider::SetNetworkAnimationStates(Animation& animation, const NetworkAnimationState* in, int count)
{
    for (int i = 0; i < count; i++)
    {
        AnimationState* state = animation.GetStateAtIndex(i);
        if (state == nullptr)
            break;
        state->SetEnabled(in[i].enabled);
        state->SetWeight(in[i].weight);
        state->SetTime(in[i].time);
    }
}
