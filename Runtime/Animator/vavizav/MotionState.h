// The root motion of one evaluation and the operations that copy, blend and layer it. Each
// operation works on the parts its flags and mask select: root (delta and gravity weight),
// motion (the clip's motion transforms), feet (previous root and feet) and target.
#pragma once

#include <cstdint>
#include "Runtime/Animator/vavizav/HumanPose.h"
#include "Runtime/Animator/vavizav/Math.h"

namespace vavizav
{
namespace animation
{
    struct MotionState
    {
        math::xform m_DX;
        math::xform m_MotionX;
        math::xform m_MotionStartX;
        math::xform m_MotionStopX;
        math::xform m_PrevRootX;
        math::xform m_PrevLeftFootX;
        math::xform m_PrevRightFootX;
        math::xform m_TargetX;
        float m_GravityWeight = 0.0f;

        static const char* GetTypeString() { return "MotionState"; }
        template<class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            transfer.Transfer(m_DX, "m_DX");
            transfer.Transfer(m_MotionX, "m_MotionX");
            transfer.Transfer(m_MotionStartX, "m_MotionStartX");
            transfer.Transfer(m_MotionStopX, "m_MotionStopX");
            transfer.Transfer(m_PrevRootX, "m_PrevRootX");
            transfer.Transfer(m_PrevLeftFootX, "m_PrevLeftFootX");
            transfer.Transfer(m_PrevRightFootX, "m_PrevRightFootX");
            transfer.Transfer(m_TargetX, "m_TargetX");
            transfer.Transfer(m_GravityWeight, "m_GravityWeight");
        }
    };

    void ResetMotionState(MotionState& state);
    void CopyMotionState(MotionState& destination, const MotionState& source, int32_t motion, int32_t human, const human::HumanPoseMask& mask);
    // Clears the destination first: unselected parts stay cleared.
    void BlendMotionStates(MotionState& destination, const MotionState* const* sources, const float* weights, uint32_t count, int32_t motion,
                           int32_t human, const human::HumanPoseMask& mask);
    void AddMotionStateLayer(MotionState& destination, const MotionState& source, float weight, int32_t motion, int32_t human,
                             const human::HumanPoseMask& mask);
    void BlendMotionStateLayer(MotionState& destination, const MotionState& source, float weight, int32_t motion, int32_t human,
                               const human::HumanPoseMask& mask);
    // out = a * inverse(b).
    void XformMulInverse(math::xform& out, const math::xform& a, const math::xform& b);
}
}
