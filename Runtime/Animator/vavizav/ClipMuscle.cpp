/*
 * Splits a humanoid clip's decoded pose into a motion transform and a pose relative to it, and
 * derives the motion delta since the previous time and the transform to a match target. The motion
 * is sampled from the clip's motion curves when it has them, otherwise generated from the root and
 * feet. The motions at clip start and stop carry deltas across the loop seam and shape the
 * loop-blend correction. Mirroring is applied to finished results, and loop blending must precede
 * the change into the motion frame.
 */
#include <algorithm>
#include <cmath>
#include "Runtime/Animator/vavizav/ClipEvaluation.h"

namespace vavizav
{
namespace clip
{
    using math::float4;
    using math::xform;

    namespace
    {
        // Relies on a default-constructed xform being the identity, as does the starting value in
        // MusclePower.
        xform MuscleInverse(const xform& x) { return math::invMul(x, xform()); }

        // yaw(q): the twist about the vertical axis; identity for a half turn about a level axis,
        // which has none.
        float4 MuscleYaw(const float4& q)
        {
            // Both kept components are zero in the half-turn case, where normalizing would divide
            // by zero.
            const float4 twist(0.0f, q.y, 0.0f, q.w);
            return math::dot(twist, twist) > 0.0f ? math::normalize(twist) : math::quatIdentity();
        }

        float4 MuscleYawOffset(float degrees)
        {
            // The half angle stops just short of a quarter turn so the tangent stays finite, which
            // limits offsets to about ±180 degrees. For 90 degrees the tangent is 1 and
            // normalizing gives (0, 0.707, 0, 0.707).
            const float h = std::min(std::max(degrees * math::Constants::kDegToRad * 0.5f, -1.5707954f), 1.5707954f);
            return math::normalize(float4(0.0f, std::tan(h), 0.0f, 1.0f));
        }

        // Reflects across the x = 0 plane. The reflection of a product is the product of the
        // reflections, so callers can mirror a finished chain once.
        xform MuscleMirror(const xform& x)
        {
            return xform(x.t * float4(-1.0f, 1.0f, 1.0f, 1.0f), x.q * float4(1.0f, -1.0f, -1.0f, 1.0f), x.s);
        }

        // Multiplying on the right turns about the transform's own axes and leaves its position
        // alone.
        xform MuscleTurn(const xform& x, const float4& turn) { return xform(x.t, math::quatMul(x.q, turn), x.s); }

        // Square-and-multiply: exponent 5 (binary 101) multiplies in base and then base^4.
        // Exponent 0 gives the identity.
        xform MusclePower(xform base, uint32_t exponent)
        {
            xform result;
            while (exponent > 0)
            {
                if (exponent & 1u)
                    result = result * base;
                base = base * base;
                exponent >>= 1;
            }
            return result;
        }

        struct MuscleEvaluation
        {
            const ClipMuscleConstant& constant;
            ClipMemory& memory;
            float offset;
            bool motionCurves;
            float4 yawOffset;

            // Clip time of a normalized time; position and cycles as ComputeClipTime gives them.
            float Time(float normalizedTime, bool reverse, float& position, float& cycles) const
            {
                return ComputeClipTime(normalizedTime, constant.m_StartTime, constant.m_StopTime, offset, constant.m_LoopTime, reverse, position,
                                       cycles);
            }

            // The motion of a clip without motion curves, from its root X and feet f1, f2.
            xform Generate(const xform& x, const xform& f1, const xform& f2) const
            {
                const xform& sx = constant.m_StartX;
                // With orientation loop-blended, the motion holds the start yaw and the clip's
                // turning stays in the pose.
                float4 q = MuscleYaw((constant.m_LoopBlendOrientation ? sx : x).q);
                // Removing the start yaw makes the motion begin unrotated, before the yaw offset
                // is applied.
                if (constant.m_KeepOriginalOrientation)
                    q = math::quatMul(q, math::quatConj(MuscleYaw(sx.q)));
                q = math::normalize(math::quatMul(q, yawOffset));

                float sourceHeight = x.t.y;
                float startHeight = sx.t.y;
                if (constant.m_HeightFromFeet)
                {
                    sourceHeight = std::min(sourceHeight, std::min(f1.t.y, f2.t.y));
                    // The start feet are stored relative to the start root, so they are brought
                    // into its space before heights are compared.
                    startHeight = std::min(startHeight, std::min((sx * constant.m_LeftFootStartX).t.y, (sx * constant.m_RightFootStartX).t.y));
                }
                float y = constant.m_LoopBlendPositionY ? startHeight : sourceHeight;
                if (constant.m_KeepOriginalPositionY)
                    y -= startHeight;
                // With start height 1.0, source height 1.2 and level 0.1, y is 1.3; keeping the
                // original position gives 0.3, and also loop-blending Y gives 0.1.
                y += constant.m_Level;

                float px = constant.m_LoopBlendPositionXZ ? sx.t.x : x.t.x;
                float pz = constant.m_LoopBlendPositionXZ ? sx.t.z : x.t.z;
                if (constant.m_KeepOriginalPositionXZ)
                {
                    px -= sx.t.x;
                    pz -= sx.t.z;
                }
                return xform(float4(px, y, pz, 0.0f), q, float4(1.0f));
            }

            // Takes feet relative to the root, whereas Generate expects them in the same space as
            // the root.
            xform GenerateFromRoot(const xform& root, const xform& leftFoot, const xform& rightFoot) const
            {
                return Generate(root, root * leftFoot, root * rightFoot);
            }

            // The motion at a clip time: its curves, or generated from the root and feet there.
            xform MotionAt(float time) const
            {
                xform x;
                if (motionCurves)
                {
                    GetClipMotionX(x, constant, memory, time);
                    return x;
                }
                xform root, left, right;
                GetClipRootX(root, constant, memory, time);
                GetClipGoalX(left, constant, memory, time, human::kLeftFootGoal);
                GetClipGoalX(right, constant, memory, time, human::kRightFootGoal);
                return GenerateFromRoot(root, left, right);
            }
        };
    }

    // The m_Prev* transforms in motion are inputs: the previous root and its root-relative feet,
    // before loop blending. The feet are overwritten with motion-frame results, so they must be
    // supplied again before the next call.
    void EvaluateClipMuscle(const ClipMuscleConstant& constant, const ClipMuscleInput& input, const float* values, MotionState& motion,
                            human::HumanPose& pose, ClipMemory& memory)
    {
        // Without a clip, motion and pose are left as they were.
        if (constant.m_Clip == nullptr)
            return;
        MuscleEvaluation e{ constant, memory, constant.m_CycleOffset + input.m_CycleOffset, ClipHasMotionCurves(constant),
                      MuscleYawOffset(constant.m_OrientationOffsetY) };

        // 1. Normalized positions and clip times.
        float n, np, nt, cycles, previousCycles, targetCycles;
        const float time = e.Time(input.m_Time, input.m_Reverse, n, cycles);
        const float previousTime = e.Time(input.m_PreviousTime, input.m_Reverse, np, previousCycles);
        const float targetTime = e.Time(input.m_TargetTime, input.m_Reverse, nt, targetCycles);

        // 2.
        const bool mirror = constant.m_Mirror != input.m_Mirror;
        const bool loopBlend = constant.m_LoopTime && constant.m_LoopBlend;

        // 3. The pose at the current time, goals relative to the root.
        GetHumanPoseFromValues(constant, values, pose);
        const xform root = pose.m_RootX;
        const xform leftFoot = pose.m_GoalArray[human::kLeftFootGoal].m_X;
        const xform rightFoot = pose.m_GoalArray[human::kRightFootGoal].m_X;

        // 4. Loop references.
        const human::HumanPose& delta = constant.m_DeltaPose;
        const xform& sx = constant.m_StartX;
        // The delta leads from the end pose to the start pose (start = end * delta), so its
        // inverse recovers the end.
        const xform endRoot = sx * MuscleInverse(delta.m_RootX);
        xform Z, S;
        if (e.motionCurves)
        {
            Z = constant.m_MotionStartX;
            S = constant.m_MotionStopX;
        }
        else
        {
            const xform leftEnd = constant.m_LeftFootStartX * MuscleInverse(delta.m_GoalArray[human::kLeftFootGoal].m_X);
            const xform rightEnd = constant.m_RightFootStartX * MuscleInverse(delta.m_GoalArray[human::kRightFootGoal].m_X);
            Z = e.GenerateFromRoot(sx, constant.m_LeftFootStartX, constant.m_RightFootStartX);
            S = e.GenerateFromRoot(endRoot, leftEnd, rightEnd);
        }
        // Makes endRoot * deltaRoot equal S * inverse(Z) * sx, so the fully corrected end root
        // sits in the stop motion exactly as the start root sits in the start motion. For plain
        // translations with a root delta of -2, a motion covering 2 leaves no correction, while a
        // motion held in place leaves -2.
        const xform loopChange = MuscleInverse(sx) * S * MuscleInverse(Z) * sx;
        const xform deltaRoot = delta.m_RootX * loopChange;

        // 6. Motion now and before.
        xform now, before;
        if (e.motionCurves)
        {
            GetClipMotionX(now, constant, memory, time);
            GetClipMotionX(before, constant, memory, previousTime);
        }
        else
        {
            now = e.GenerateFromRoot(root, leftFoot, rightFoot);
            before = e.GenerateFromRoot(motion.m_PrevRootX, motion.m_PrevLeftFootX, motion.m_PrevRightFootX);
        }

        // 7. The previous feet in the previous motion frame.
        const xform beforeInverse = MuscleInverse(before);
        xform feet[2];
        const xform* previousFeet[2] = { &motion.m_PrevLeftFootX, &motion.m_PrevRightFootX };
        for (int k = 0; k < 2; k++)
        {
            // The previous feet get the loop correction for their own position np, matching what
            // step 9 does to the pose at n.
            if (loopBlend)
                feet[k] = beforeInverse * motion.m_PrevRootX * math::xformWeight(deltaRoot, np) * *previousFeet[k] *
                          math::xformWeight(delta.m_GoalArray[k].m_X, np);
            else
                feet[k] = beforeInverse * motion.m_PrevRootX * *previousFeet[k];
        }
        const float4 footTurn(0.0f, 1.0f, 0.0f, 0.0f);
        const float4 handTurn(0.0f, 0.0f, 1.0f, 0.0f);
        for (int k = 0; k < 2; k++)
        {
            // Mirroring swaps sides, so results are read from the separate feet array; writing in
            // place would destroy the foot the other side still needs.
            const xform& foot = feet[mirror ? 1 - k : k];
            *(k == 0 ? &motion.m_PrevLeftFootX : &motion.m_PrevRightFootX) = mirror ? MuscleTurn(MuscleMirror(foot), footTurn) : foot;
        }

        // 8. The root-motion delta.
        bool still;
        if (constant.m_LoopTime)
            still = n == np;
        else
            still = input.m_Time == input.m_PreviousTime;
        // An unchanged time gives an exact identity whatever the previous transforms hold. In a
        // looping clip, a jump of over half a cycle is taken as crossing the seam: with Z = 0, S =
        // 10, before = 9 and now = 1, the step is -9 + 10 - 0 + 1 = 2, not -8.
        if (still)
            motion.m_DX = xform();
        else if (constant.m_LoopTime && std::fabs(n - np) > 0.5f)
            motion.m_DX = n < np ? beforeInverse * S * MuscleInverse(Z) * now : beforeInverse * Z * MuscleInverse(S) * now;
        else
            motion.m_DX = beforeInverse * now;
        if (mirror)
            motion.m_DX = MuscleMirror(motion.m_DX);
        motion.m_MotionX = now;

        // 9. Loop blend: the part of the loop's pose difference reached at n.
        if (loopBlend)
        {
            human::HumanPose weighted;
            human::HumanPoseClear(weighted);
            human::HumanPoseWeight(weighted, delta, n);
            // Replaces the plain root delta with the one that accounts for the motion gained over
            // a cycle.
            weighted.m_RootX = math::xformWeight(deltaRoot, n);
            human::HumanPoseAdd(pose, pose, weighted);
        }

        // 10. The pose in the motion frame.
        pose.m_RootX = math::invMul(now, pose.m_RootX);
        // The root is already in the motion frame here, so this product moves the root-relative
        // goals there too.
        for (int g = 0; g < human::kLastGoal; g++)
            pose.m_GoalArray[g].m_X = pose.m_RootX * pose.m_GoalArray[g].m_X;

        // 11. Match target.
        int32_t target = std::min(std::max(input.m_TargetIndex, 0), 5);
        // Limb targets pair up as 2 with 3 and 4 with 5, so flipping the low bit picks the
        // opposite side, which mirroring then brings back. Targets 0 and 1 have no side.
        if (mirror && target >= 2)
            target ^= 1;
        const xform T = e.MotionAt(targetTime);
        xform B = T;
        if (target >= 1)
        {
            GetClipRootX(B, constant, memory, targetTime);
            // The target gets the same loop correction as the pose, weighted by its own position
            // nt.
            if (loopBlend)
                B = B * math::xformWeight(deltaRoot, nt);
            if (target >= 2)
            {
                const int32_t goal = target - 2;
                xform g;
                GetClipGoalX(g, constant, memory, targetTime, goal);
                if (loopBlend)
                    g = g * math::xformWeight(delta.m_GoalArray[goal].m_X, nt);
                B = B * g;
            }
        }
        xform L;
        const float ahead = targetCycles - cycles;
        // The cap of 2^30 keeps the float within uint32_t range, and the conversion drops any
        // fraction. Otherwise L stays the identity.
        if (loopBlend && ahead >= 1.0f)
            L = MusclePower(MuscleInverse(Z) * S, uint32_t(std::min(ahead, 1073741824.0f)));
        // Target 0 is the motion itself; the others keep their placement relative to T. With
        // translations now = 3, T = 8, L = 10 and B = 8.5, the results are 15 and 15.5.
        motion.m_TargetX = target == 0 ? math::invMul(now, T * L) : math::invMul(now, T * L * MuscleInverse(T) * B);
        if (mirror)
        {
            motion.m_TargetX = MuscleMirror(motion.m_TargetX);
            // Mirrored limbs need a further half turn about a local axis, Y for feet as in step 7
            // and Z for hands.
            if (target >= 2)
                motion.m_TargetX = MuscleTurn(motion.m_TargetX, target < 4 ? footTurn : handTurn);
        }

        // 12.
        if (mirror)
            human::HumanPoseMirror(pose);
    }
}
}
