/*
 * Turns a clip and a time into curve values, transforms, human poses and root motion deltas. Curve
 * numbers run through the streamed, then dense, then constant curves, and the index array maps
 * muscle slots to those numbers, with -1 for an absent slot. Streamed curves depend on state in
 * ClipMemory: a seek moves a cursor through the key stream and leaves the latest key of each curve
 * in a cache, from which the cubics are evaluated. Times that do not decrease therefore cost
 * little, while an earlier time replays the stream from its start. The root motion code samples
 * the motion slots at two clip times and composes the results into a delta.
 */
#include "Runtime/Animator/vavizav/ClipEvaluation.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace vavizav
{
namespace clip
{
    using math::float4;
    using math::xform;

    namespace
    {
        // A frame in the key stream is its time, its key count and then the keys. A key is a curve
        // index and four coefficients; its cache entry has the same five words, with the frame
        // time in place of the index.
        const uint32_t kFrameHeaderWords = 2;
        const uint32_t kKeyWords = 5;

        // The stream mixes integers and floats in one word array, so the bits are copied instead
        // of read through a float pointer, which would break the aliasing rules.
        float WordAsFloat(uint32_t word)
        {
            float value;
            std::memcpy(&value, &word, sizeof(value));
            return value;
        }

        // Reads every whole frame at or before time into the cache. A frame whose keys do not fit
        // in the data ends the stream, and keys of curves the cache does not have are skipped.
        void SeekStream(const animation::StreamedClip& stream, ClipMemory& memory, float time)
        {
            // Reading several curves at one time, as SlotTransform does, scans the stream for the
            // first of them only; the others leave here.
            if (time == memory.m_LastTime)
                return;
            // Keys are only ever applied forward and each overwrites the one before, so an earlier
            // time can be reached only by replaying from the first frame.
            if (time < memory.m_LastTime)
            {
                memory.m_LastTime = -std::numeric_limits<float>::infinity();
                memory.m_Cursor = 0;
            }
            const uint32_t* words = stream.data;
            // dataSize counts 32-bit words, while m_Cursor counts bytes, hence the division by 4
            // here and the multiplication at the end.
            const uint64_t size = words != nullptr ? stream.dataSize : 0;
            uint64_t at = memory.m_Cursor / 4;
            while (at + kFrameHeaderWords <= size)
            {
                const float frameTime = WordAsFloat(words[at]);
                // Written as a negated comparison so that a frame time that is not a number also
                // stops the scan.
                if (!(frameTime <= time))
                    break;
                // Held in 64 bits so that the product with kKeyWords cannot wrap for a huge key
                // count. The loop condition has already made sure that the subtraction below does
                // not go under zero.
                const uint64_t keys = words[at + 1];
                if (size - at - kFrameHeaderWords < keys * kKeyWords)
                    break;
                const uint32_t* key = words + at + kFrameHeaderWords;
                for (uint64_t k = 0; k < keys; k++, key += kKeyWords)
                {
                    // The cache has room for m_StreamedCount entries, so a higher index would
                    // write past it. The key is still stepped over, which keeps the next one
                    // aligned.
                    if (key[0] >= memory.m_StreamedCount)
                        continue;
                    float* entry = memory.m_Cache + key[0] * kKeyWords;
                    entry[0] = frameTime;
                    std::memcpy(entry + 1, key + 1, 4 * sizeof(float));
                }
                at += kFrameHeaderWords + keys * kKeyWords;
            }
            // The cursor stays on a frame boundary: either the first frame later than time or one
            // whose keys do not fit. The next seek tests that frame again.
            memory.m_Cursor = uint32_t(at * 4);
            memory.m_LastTime = time;
        }

        // The coefficients run from the cubic term to the constant and apply to the time since the
        // key's frame. The entry {1, 0, 0, 2, 0} at time 6 gives d = 5 and the value 10. An entry
        // still zeroed by CreateClipMemory gives 0.
        float Cubic(const float* entry, float time)
        {
            const float d = time - entry[0];
            return ((entry[1] * d + entry[2]) * d + entry[3]) * d + entry[4];
        }

        // Frames a and b and the weight between them; false without frames.
        bool DenseFrames(const animation::DenseClip& dense, float time, uint32_t& a, uint32_t& b, float& w)
        {
            if (dense.m_FrameCount <= 0 || dense.m_SampleArray == nullptr)
                return false;
            // At 30 frames per second from time 0, 0.05 s gives x = 1.5, so frames 1 and 2 with
            // weight 0.5. Truncation goes toward zero, so x = -0.5 gives k = 0 and w = -0.5, which
            // extrapolates backward from frames 0 and 1.
            const float x = (time - dense.m_BeginTime) * dense.m_SampleRate;
            float k = std::trunc(x);
            w = x - k;
            const float last = float(dense.m_FrameCount - 1);
            // From a whole frame before the start on, k becomes -1 and both indices below become
            // 0, which holds the first frame. The negated test also catches an x that is not a
            // number before it is converted to an integer.
            if (!(k >= -1.0f))
                k = -1.0f;
            // Past the end a and b are both the last frame, so their difference is zero and the
            // weight has no effect.
            if (k > last)
                k = last;
            a = uint32_t(std::max(k, 0.0f));
            b = uint32_t(std::min(std::max(k + 1.0f, 0.0f), last));
            return true;
        }

        // Samples are stored frame by frame, with the values of all dense curves side by side:
        // with two curves, frame 3 of curve 1 is sample 7.
        float DenseValue(const animation::DenseClip& dense, uint32_t a, uint32_t b, float w, uint32_t curve)
        {
            const float A = dense.m_SampleArray[a * dense.m_CurveCount + curve];
            const float B = dense.m_SampleArray[b * dense.m_CurveCount + curve];
            return A + (B - A) * w;
        }

        // Without frames the curve is 0, the value EvaluateClip also fills in, so both ways of
        // sampling agree.
        float DenseCurve(const animation::DenseClip& dense, float time, uint32_t curve)
        {
            uint32_t a, b;
            float w;
            return DenseFrames(dense, time, a, b, w) ? DenseValue(dense, a, b, w, curve) : 0.0f;
        }

        // Seven slots into t and q; absent slots take their defaults, q is normalized.
        template<class Value>
        xform TransformFromSlots(const ClipMuscleConstant& constant, int32_t first, Value&& value)
        {
            // The last lane is the quaternion's w. Its default of 1 makes a transform without any
            // curves the identity and keeps the quaternion away from zero length.
            float lanes[7] = { 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f };
            for (int32_t i = 0; i < kSlotsPerTransform; i++)
            {
                const int32_t curve = constant.m_IndexArray[first + i];
                if (curve != -1)
                    lanes[i] = value(curve);
            }
            return xform(float4(lanes[0], lanes[1], lanes[2], 0.0f), math::normalize(float4(lanes[3], lanes[4], lanes[5], lanes[6])),
                         float4(1.0f));
        }

        // Needs a clip: m_Clip is dereferenced without a test. Up to seven curves are evaluated
        // one by one, which spares the caller an array of all values.
        xform SlotTransform(const ClipMuscleConstant& constant, ClipMemory& memory, float time, int32_t first)
        {
            const ClipConstant& clip = *constant.m_Clip;
            return TransformFromSlots(constant, first, [&](int32_t curve) { return EvaluateClipCurve(clip, time, memory, uint32_t(curve)); });
        }

        // The value source is a parameter so that the same slot layout serves an array of values
        // and the start values of deltas. It is called with curve numbers and never with -1.
        template<class Value>
        void PoseFromSlots(const ClipMuscleConstant& constant, human::HumanPose& pose, Value&& value)
        {
            pose.m_RootX = TransformFromSlots(constant, kRootSlot, value);
            for (int32_t g = 0; g < human::kLastGoal; g++)
            {
                // Goals lie one after another, so goal 1 starts at slot 21. Only t and q are
                // copied, because assigning the whole transform would replace the goal's scale
                // with 1.
                const xform x = TransformFromSlots(constant, kFirstGoalSlot + kSlotsPerTransform * g, value);
                pose.m_GoalArray[g].m_X.t = x.t;
                pose.m_GoalArray[g].m_X.q = x.q;
            }
            auto slot = [&](int32_t s) {
                const int32_t curve = constant.m_IndexArray[s];
                return curve != -1 ? value(curve) : 0.0f;
            };
            for (int32_t i = 0; i < human::kBodyMuscleCount; i++)
                pose.m_DoFArray[i] = slot(kFirstMuscleSlot + i);
            for (int32_t i = 0; i < human::kHandMuscleCount; i++)
            {
                pose.m_LeftHandPose.m_DoFArray[i] = slot(kFirstLeftFingerSlot + i);
                pose.m_RightHandPose.m_DoFArray[i] = slot(kFirstRightFingerSlot + i);
            }
        }

        // Transforms of unit scale: the product and the inverse without the scale's reciprocal.
        xform UnitMul(const xform& a, const xform& b)
        {
            // Applies b first and then a. Normalizing here keeps rounding from building up over
            // the chained products of the root motion.
            return xform(a.t + math::quatRotate(a.q, b.t), math::normalize(math::quatMul(a.q, b.q)), float4(1.0f));
        }

        // Relies on a unit quaternion, whose conjugate is its inverse. The translation has to be
        // turned by that conjugate as well, so that UnitMul of the result and x gives the
        // identity.
        xform UnitInverse(const xform& x)
        {
            const float4 conj = math::quatConj(x.q);
            return xform(-math::quatRotate(conj, x.t), conj, float4(1.0f));
        }

        // The clip's times of the input's previous and current normalized times.
        struct RootMotionTimes
        {
            float previous, current;
            float previousPosition, currentPosition;
        };

        RootMotionTimes ComputeRootMotionTimes(const ClipMuscleConstant& constant, const ClipMuscleInput& input)
        {
            RootMotionTimes times;
            // The clip's own offset and that of the input add up, and both times get the same sum,
            // so the offset moves the sampled range without changing its length.
            const float offset = constant.m_CycleOffset + input.m_CycleOffset;
            float cycles;
            times.previous = ComputeClipTime(input.m_PreviousTime, constant.m_StartTime, constant.m_StopTime, offset, constant.m_LoopTime,
                                             input.m_Reverse, times.previousPosition, cycles);
            times.current = ComputeClipTime(input.m_Time, constant.m_StartTime, constant.m_StopTime, offset, constant.m_LoopTime,
                                            input.m_Reverse, times.currentPosition, cycles);
            return times;
        }

        // The motion transform shaped by the clip's root settings (loop blend, keep original,
        // level, yaw and orientation offset); the translation is not turned.
        xform AdjustMotion(const ClipMuscleConstant& constant, const xform& x, const float4& offset)
        {
            // The start transform is the reference for both groups of settings, and their order
            // matters. With a start height of 1 and a level of 0.25, loop blend alone gives 1.25;
            // with keep original as well, the start cancels out and only 0.25 is left.
            const xform& start = constant.m_MotionStartX;
            float4 t = x.t;
            float4 q = x.q;
            if (constant.m_LoopBlendPositionY)
                t.y = start.t.y;
            if (constant.m_LoopBlendPositionXZ)
            {
                t.x = start.t.x;
                t.z = start.t.z;
            }
            if (constant.m_LoopBlendOrientation)
                q = start.q;
            if (constant.m_KeepOriginalPositionY)
                t.y -= start.t.y;
            if (constant.m_KeepOriginalPositionXZ)
            {
                t.x -= start.t.x;
                t.z -= start.t.z;
            }
            t.y += constant.m_Level;
            float4 yaw = RootMotionYaw(q);
            // The yaw is taken relative to the start's yaw. Each side is reduced to its yaw first,
            // so a tilt in the start transform does not leak into the result.
            if (constant.m_KeepOriginalOrientation)
                yaw = math::quatMul(math::quatConj(RootMotionYaw(start.q)), yaw);
            yaw = math::quatMul(yaw, offset);
            t.w = 0.0f;
            return xform(t, yaw, float4(1.0f));
        }
    }

    // For a clip from 2 s to 4 s, a looping time of 0.9 with offset 0.25 gives 1.15: one cycle,
    // position 0.15 and 2.3 s. Truncation leaves a looping -0.2 negative, which lands at 1.6 s,
    // before the start time.
    float ComputeClipTime(float normalizedTime, float startTime, float stopTime, float cycleOffset, bool loop, bool reverse, float& position,
                          float& cycles)
    {
        const float offsetTime = normalizedTime + cycleOffset;
        cycles = std::trunc(offsetTime);
        float p = loop ? offsetTime - cycles : std::min(std::max(normalizedTime, 0.0f), 1.0f);
        if (reverse)
            p = 1.0f - p;
        position = p;
        return startTime + (stopTime - startTime) * p;
    }

    // The memory fits the clip it was made from, since the streamed count and cache size are taken
    // from it. It has to be released through DestroyClipMemory with the same allocator.
    ClipMemory* CreateClipMemory(const ClipConstant& clip, uint32_t totalCurveCount, memory::Allocator& allocator)
    {
        void* record = allocator.Allocate(sizeof(ClipMemory), alignof(ClipMemory));
        if (record == nullptr)
            return nullptr;
        ClipMemory* memory = new (record) ClipMemory();
        memory->m_StreamedCount = clip.m_StreamedClip.curveCount;
        memory->m_Cache = nullptr;
        if (memory->m_StreamedCount > 0)
        {
            const size_t bytes = size_t(memory->m_StreamedCount) * kKeyWords * sizeof(float);
            memory->m_Cache = static_cast<float*>(allocator.Allocate(bytes, 16));
            if (memory->m_Cache == nullptr)
            {
                // The record is given back when its cache cannot be had, so a failed call leaves
                // nothing allocated.
                allocator.Deallocate(memory);
                return nullptr;
            }
            std::memset(memory->m_Cache, 0, bytes);
        }
        // Minus infinity is earlier than any finite time, so the first seek neither returns early
        // nor rewinds but reads from the start.
        memory->m_LastTime = -std::numeric_limits<float>::infinity();
        memory->m_Cursor = 0;
        const uint64_t animated = uint64_t(clip.m_StreamedClip.curveCount) + clip.m_DenseClip.m_CurveCount;
        // The test keeps the unsigned subtraction from wrapping when the caller's total is below
        // the animated count. With 2 streamed and 3 constant curves, a total of 4 leaves 2
        // constants, and a total of 1 leaves none.
        const uint64_t constants = totalCurveCount > animated ? totalCurveCount - animated : 0;
        memory->m_ConstantCount = clip.m_ConstantClip.data != nullptr ? uint32_t(std::min<uint64_t>(constants, clip.m_ConstantClip.curveCount)) : 0;
        return memory;
    }

    void DestroyClipMemory(ClipMemory* memory, memory::Allocator& allocator)
    {
        if (memory == nullptr)
            return;
        // The cache goes first because its pointer is stored in the record.
        allocator.Deallocate(memory->m_Cache);
        allocator.Deallocate(memory);
    }

    // output must hold all streamed and dense curves plus m_ConstantCount values. The caller's
    // total given to CreateClipMemory limits the constants only; the animated curves are written
    // in full whatever it was.
    void EvaluateClip(const ClipConstant& clip, float time, ClipMemory& memory, float* output)
    {
        const uint32_t streamed = memory.m_StreamedCount;
        if (streamed > 0)
        {
            SeekStream(clip.m_StreamedClip, memory, time);
            // Four curves at a time: the same operations in the same order as Cubic.
            const float* cache = memory.m_Cache;
            const __m128 t = _mm_set1_ps(time);
            uint32_t i = 0;
            for (; i + 4 <= streamed; i += 4, cache += 4 * kKeyWords)
            {
                // Cache entries are five floats apart, so the same field of four neighbouring
                // curves is gathered from offsets 0, 5, 10 and 15.
                const __m128 tf = _mm_setr_ps(cache[0], cache[5], cache[10], cache[15]);
                const __m128 c0 = _mm_setr_ps(cache[1], cache[6], cache[11], cache[16]);
                const __m128 c1 = _mm_setr_ps(cache[2], cache[7], cache[12], cache[17]);
                const __m128 c2 = _mm_setr_ps(cache[3], cache[8], cache[13], cache[18]);
                const __m128 c3 = _mm_setr_ps(cache[4], cache[9], cache[14], cache[19]);
                const __m128 d = _mm_sub_ps(t, tf);
                const __m128 v = _mm_add_ps(_mm_mul_ps(_mm_add_ps(_mm_mul_ps(_mm_add_ps(_mm_mul_ps(c0, d), c1), d), c2), d), c3);
                _mm_storeu_ps(output + i, v);
            }
            // Takes the up to three curves left over: of six, four go through the vector loop and
            // two through here.
            for (; i < streamed; i++, cache += kKeyWords)
                output[i] = Cubic(cache, time);
            output += streamed;
        }

        const animation::DenseClip& dense = clip.m_DenseClip;
        if (dense.m_CurveCount > 0)
        {
            uint32_t a, b;
            float w;
            // The frames and the weight depend on time alone, so they are found once for all dense
            // curves.
            if (DenseFrames(dense, time, a, b, w))
            {
                for (uint32_t c = 0; c < dense.m_CurveCount; c++)
                    output[c] = DenseValue(dense, a, b, w, c);
            }
            else
                std::fill(output, output + dense.m_CurveCount, 0.0f);
            // The output moves on even when there were no frames, so the constants stay at the
            // index the slots use for them.
            output += dense.m_CurveCount;
        }

        if (memory.m_ConstantCount > 0)
            std::memcpy(output, clip.m_ConstantClip.data, memory.m_ConstantCount * sizeof(float));
    }

    // Gives the same value as EvaluateClip at that index but may move the stream cursor, so memory
    // changes even though one value is read.
    float EvaluateClipCurve(const ClipConstant& clip, float time, ClipMemory& memory, uint32_t index)
    {
        if (index < memory.m_StreamedCount)
        {
            SeekStream(clip.m_StreamedClip, memory, time);
            return Cubic(memory.m_Cache + size_t(index) * kKeyWords, time);
        }
        // The index is rebased at each step, so it becomes a position within the next group. With
        // 2 streamed and 3 dense curves, index 6 turns into 4 and then into constant 1.
        index -= memory.m_StreamedCount;
        if (index < clip.m_DenseClip.m_CurveCount)
            return DenseCurve(clip.m_DenseClip, time, index);
        index -= clip.m_DenseClip.m_CurveCount;
        // Bounded by the clip's own count and not by m_ConstantCount, so a constant beyond the
        // caller's total can still be read here.
        if (index < clip.m_ConstantClip.curveCount && clip.m_ConstantClip.data != nullptr)
            return clip.m_ConstantClip.data[index];
        return 0.0f;
    }

    uint32_t GetClipCurveCount(const ClipMuscleConstant& constant)
    {
        const ClipConstant* clip = constant.m_Clip;
        if (clip == nullptr)
            return 0;
        // The sum is 32 bits wide. ValidateClipMuscleConstant refuses clips whose total does not
        // fit, so it does not wrap for a clip that passed.
        return clip->m_StreamedClip.curveCount + clip->m_DenseClip.m_CurveCount + clip->m_ConstantClip.curveCount;
    }

    // Any one of the seven slots is enough here, whereas EvaluateGenericRootMotion looks at the
    // first slot alone.
    bool ClipHasMotionCurves(const ClipMuscleConstant& constant)
    {
        for (int32_t i = 0; i < kSlotsPerTransform; i++)
        {
            if (constant.m_IndexArray[kMotionSlot + i] != -1)
                return true;
        }
        return false;
    }

    void GetClipMotionX(xform& out, const ClipMuscleConstant& constant, ClipMemory& memory, float time)
    {
        out = SlotTransform(constant, memory, time, kMotionSlot);
    }

    void GetClipRootX(xform& out, const ClipMuscleConstant& constant, ClipMemory& memory, float time)
    {
        out = SlotTransform(constant, memory, time, kRootSlot);
    }

    void GetClipGoalX(xform& out, const ClipMuscleConstant& constant, ClipMemory& memory, float time, int32_t goal)
    {
        // An out-of-range goal is brought to the nearest goal, which keeps the slot inside the
        // goal block.
        goal = std::min(std::max(goal, 0), int32_t(human::kLastGoal) - 1);
        out = SlotTransform(constant, memory, time, kFirstGoalSlot + kSlotsPerTransform * goal);
    }

    // values is indexed by curve number without a bound, so it must reach the highest curve named
    // in the index array. An array filled by EvaluateClip for the full curve count does.
    void GetHumanPoseFromValues(const ClipMuscleConstant& constant, const float* values, human::HumanPose& pose)
    {
        PoseFromSlots(constant, pose, [values](int32_t curve) { return values[curve]; });
    }

    void GetHumanPoseFromValueDeltaStart(const ClipMuscleConstant& constant, const ValueDelta* deltas, human::HumanPose& pose)
    {
        // A curve without a delta counts as absent.
        const uint32_t count = deltas != nullptr ? constant.m_ValueArrayDeltaCount : 0;
        // The captured count is 0 for null deltas, so the array is not touched then. Slots of -1
        // are filtered out before this is called, so the cast to unsigned sees real indices only.
        PoseFromSlots(constant, pose, [deltas, count](int32_t curve) { return uint32_t(curve) < count ? deltas[curve].m_Start : 0.0f; });
    }

    float4 RootMotionYaw(const float4& q)
    {
        const float4 up(0.0f, 1.0f, 0.0f, 0.0f);
        const float4 v = math::quatRotate(q, up);
        const float lengthSquared = math::dot(v, v);
        const float length = lengthSquared > 0.0f ? std::sqrt(lengthSquared) : 0.0f;
        // The cross product and v.y + length form the unnormalized shortest rotation from v back
        // to up. Applied after q it removes the tilt, so the turn about y is what remains in y and
        // w. The scale left in it goes away with the final normalize.
        float4 tilt = math::cross(v, up);
        tilt.w = v.y + length;
        const float4 r = math::quatMul(tilt, q);
        const float4 yaw(0.0f, r.y, 0.0f, r.w);
        // Straight down the tilt correction vanishes: no yaw can be told.
        if (!(math::dot(yaw, yaw) > 0.0f))
            return math::quatIdentity();
        return math::normalize(yaw);
    }

    float4 RootMotionOrientationOffset(float degrees)
    {
        const float theta = degrees * math::Constants::kDegToRad;
        // Adding and subtracting is not a no-op in float: it rounds the half angle to the spacing
        // of floats near 1.57. Simplifying it would change the low bits of the result.
        const float magnitude = (std::fabs(theta) * 0.5f + 1.5707964f) - 1.5707964f;
        float h = theta > 0.0f ? magnitude : (theta < 0.0f ? -magnitude : 0.0f);
        // The tangent has its pole at a quarter turn, so the half angle stops just short of it and
        // larger offsets end at almost 180 degrees. For 90 degrees the tangent is 1, which
        // normalizes to y = w = 0.707.
        h = std::min(std::max(h, -1.5707954f), 1.5707954f);
        return math::normalize(float4(0.0f, std::tan(h), 0.0f, 1.0f));
    }

    void EvaluateGenericRootMotion(const ClipMuscleConstant& constant, const ClipMuscleInput& input, MotionState& motion, ClipMemory& memory)
    {
        // Both results are reset first, so leaving early gives identities and not the values of an
        // earlier frame.
        motion.m_DX = xform();
        motion.m_MotionX = xform();
        if (constant.m_IndexArray[kMotionSlot] == -1 || constant.m_Clip == nullptr)
            return;

        const RootMotionTimes times = ComputeRootMotionTimes(constant, input);
        xform previous, current;
        // The previous time is sampled first because in forward play it is the earlier one, and
        // the stream then moves on without a replay.
        GetClipMotionX(previous, constant, memory, times.previous);
        GetClipMotionX(current, constant, memory, times.current);

        const float4 offset = RootMotionOrientationOffset(constant.m_OrientationOffsetY);
        const xform P = AdjustMotion(constant, previous, offset);
        const xform C = AdjustMotion(constant, current, offset);
        // The clip's start and stop go through the same settings as the samples; otherwise the
        // pieces joined at a wrap would be in different frames.
        const xform S = AdjustMotion(constant, constant.m_MotionStartX, offset);
        const xform E = AdjustMotion(constant, constant.m_MotionStopX, offset);
        motion.m_MotionX = C;

        xform D;
        bool moved = true;
        const float pp = times.previousPosition, pc = times.currentPosition;
        if (constant.m_LoopTime)
        {
            // Positions more than half a clip apart count as a wrap, and exactly half does not.
            // With motion x = 2t over one second, going from 0.9 to 0.1 adds 0.2 up to the stop
            // and 0.2 from the start, giving 0.4. From 0.1 to 0.9 it goes backward and gives -0.4.
            if (std::fabs(pc - pp) > 0.5f)
            {
                if (pc < pp)
                    D = UnitMul(UnitMul(UnitMul(UnitInverse(P), E), UnitInverse(S)), C);
                else
                    D = UnitMul(UnitMul(UnitMul(UnitInverse(P), S), UnitInverse(E)), C);
            }
            else if (pc == pp)
                moved = false;
            else
                D = UnitMul(UnitInverse(P), C);
        }
        else if (input.m_Time == input.m_PreviousTime)
            moved = false;
        else
            D = UnitMul(UnitInverse(P), C);
        // m_MotionX is already set here, so a clip standing still reports its motion along with an
        // identity delta.
        if (!moved)
            return;

        // Only the yaw of the delta is kept.
        const float w = D.q.w == 0.0f ? math::Constants::kZeroWReplacement : D.q.w;
        // Dividing by w turns y into the tangent of half the yaw: y = 0.6 and w = 0.8 become 0.75
        // and 1, which normalize back to 0.6 and 0.8. A half turn has w = 0, and the replacement
        // above avoids that division by zero.
        D.q = math::normalize(float4(0.0f, D.q.y * math::recip(w), 0.0f, 1.0f));
        // AdjustMotion already gave all four transforms the same value for a blended part, so
        // these lines clear the rounding left by the products and make the result exactly zero or
        // identity.
        if (constant.m_LoopBlendPositionY)
            D.t.y = 0.0f;
        if (constant.m_LoopBlendPositionXZ)
        {
            D.t.x = 0.0f;
            D.t.z = 0.0f;
        }
        if (constant.m_LoopBlendOrientation)
            D.q = math::quatIdentity();
        D.t.w = 0.0f;
        motion.m_DX = xform(D.t, D.q, float4(1.0f));
    }

    void SampleHumanRootAndFeet(const ClipMuscleConstant& constant, const ClipMuscleInput& input, MotionState& motion, ClipMemory& memory)
    {
        if (constant.m_Clip == nullptr)
            return;
        // The three transforms are read at one time, so the stream is sought at most once for all
        // of them.
        const float time = ComputeRootMotionTimes(constant, input).previous;
        GetClipRootX(motion.m_PrevRootX, constant, memory, time);
        GetClipGoalX(motion.m_PrevLeftFootX, constant, memory, time, human::kLeftFootGoal);
        GetClipGoalX(motion.m_PrevRightFootX, constant, memory, time, human::kRightFootGoal);
    }

    // The samplers index the dense samples and the callers' arrays with few tests of their own, so
    // they count on what is established here. The checks run from the clip's data to the slots,
    // which need the curve total.
    bool ValidateClipMuscleConstant(const ClipMuscleConstant& constant)
    {
        const ClipConstant* clip = constant.m_Clip;
        if (clip == nullptr)
            return false;

        const animation::StreamedClip& stream = clip->m_StreamedClip;
        if (stream.dataSize > 0 && stream.data == nullptr)
            return false;
        uint64_t at = 0;
        float lastTime = -std::numeric_limits<float>::infinity();
        while (at < stream.dataSize)
        {
            // A leftover of a single word cannot hold a frame header. Passing this test also keeps
            // the subtraction below from wrapping.
            if (stream.dataSize - at < kFrameHeaderWords)
                return false;
            const float frameTime = WordAsFloat(stream.data[at]);
            const uint64_t keys = stream.data[at + 1];
            // Equal frame times are accepted, while a decreasing one or one that is not a number
            // is refused, since SeekStream stops at the first frame it finds too late.
            if (!(frameTime >= lastTime) || stream.dataSize - at - kFrameHeaderWords < keys * kKeyWords)
                return false;
            for (uint64_t k = 0; k < keys; k++)
            {
                if (stream.data[at + kFrameHeaderWords + k * kKeyWords] >= stream.curveCount)
                    return false;
            }
            lastTime = frameTime;
            at += kFrameHeaderWords + keys * kKeyWords;
        }

        const animation::DenseClip& dense = clip->m_DenseClip;
        if (dense.m_FrameCount < 0 || (dense.m_CurveCount > 0 && dense.m_FrameCount == 0))
            return false;
        // The product is formed in 64 bits, so a large frame count cannot wrap around to match a
        // small sample array. The count is known not to be negative by now.
        if (uint64_t(dense.m_SampleArraySize) != uint64_t(dense.m_FrameCount) * dense.m_CurveCount)
            return false;
        if (dense.m_SampleArraySize > 0 && dense.m_SampleArray == nullptr)
            return false;
        if (clip->m_ConstantClip.curveCount > 0 && clip->m_ConstantClip.data == nullptr)
            return false;

        const uint64_t curves = uint64_t(stream.curveCount) + dense.m_CurveCount + clip->m_ConstantClip.curveCount;
        if (curves > std::numeric_limits<uint32_t>::max())
            return false;
        // Signed 64-bit comparison lets -1 through as absent and still handles a total above the
        // range of int32_t. With 5 curves the accepted slots are -1 to 4.
        for (int32_t slot : constant.m_IndexArray)
        {
            if (slot < -1 || int64_t(slot) >= int64_t(curves))
                return false;
        }
        if (constant.m_ValueArrayDeltaCount > 0 && constant.m_ValueArrayDelta == nullptr)
            return false;
        // The binding is optional, so it is checked only where there is one.
        return clip->m_Binding == nullptr || IsValidValueArrayConstant(clip->m_Binding);
    }
}
}
