// A spring towards a target with a damper, as joints and wheel suspensions store it.
#pragma once

struct JointSpring
{
    float spring = 0.0f;
    float damper = 0.0f;
    float targetPosition = 0.0f; // degrees on a hinge, a share of the travel on a wheel

    static const char* GetTypeString() { return "JointSpring"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(spring, "spring", 0x800);
        transfer.Transfer(damper, "damper", 0x800);
        transfer.Transfer(targetPosition, "targetPosition", 0x800);
    }
    bool operator==(const JointSpring& other) const
    {
        return spring == other.spring && damper == other.damper && targetPosition == other.targetPosition;
    }
    bool operator!=(const JointSpring& other) const { return !(*this == other); }
};
