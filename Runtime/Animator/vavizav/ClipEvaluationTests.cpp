/*
 * Checks clip sampling against three kinds of reference: stored clips with recorded values,
 * streams and samples written out by hand, and small clips whose curves are simple formulas.
 * BuiltClip carries most of the root motion and muscle tests: it turns cubic coefficients and
 * constants into a clip with its own memory, and the tests then wire curves to slots and change
 * settings on its muscle record. Times go in through ClipTimes, and the humanoid tests mostly run
 * the whole leaf through EvaluateMuscleLeaf. Several tests run more than one case on one memory,
 * so stream rewinds are exercised along the way.
 */
#include <gtest/gtest.h>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <limits>
#include <nlohmann/json.hpp>
#include <vector>
#include "Runtime/Animator/vavizav/ClipEvaluation.h"
#include "Runtime/Core/Utility/dynamic_array.h"
#include "Runtime/Serialization/BinaryReadTransfer.h"
#include "Runtime/Serialization/MemoryCacheReader.h"
#include "Tests/Support/FixtureFolders.h"
#include "Tests/Support/VavizavChecks.h"

using vavizav::clip::ComputeClipTime;

// Each row can be traced by hand. For 2.75 looping in reverse, two cycles are cut off, 0.75 turns
// into 0.25, and 2 + 2 * 0.25 gives 2.5 s.
TEST(ClipTimeTest, NormalizedTimesMapIntoTheClipByLoopOffsetAndDirection)
{
    // A clip from 2 s to 4 s.
    const struct
    {
        float time, offset;
        bool loop, reverse;
        float position, cycles, seconds;
    } rows[] = {
        { 1.2f, 0.0f, false, false, 1.0f, 1.0f, 4.0f },
        { -0.3f, 0.0f, false, false, 0.0f, 0.0f, 2.0f },
        { 0.9f, 0.25f, true, false, 0.15f, 1.0f, 2.3f },
        { -0.2f, 0.0f, true, false, -0.2f, 0.0f, 1.6f },
        { 0.25f, 0.0f, false, true, 0.75f, 0.0f, 3.5f },
        { 2.75f, 0.0f, true, true, 0.25f, 2.0f, 2.5f },
        { -1.25f, 0.0f, true, false, -0.25f, -1.0f, 1.5f },
        // The offset counts toward the cycles even where the clip does not loop.
        { 0.5f, 0.75f, false, false, 0.5f, 1.0f, 3.0f },
    };
    for (const auto& r : rows)
    {
        SCOPED_TRACE(testing::Message() << r.time << " offset " << r.offset << " loop " << r.loop << " reverse " << r.reverse);
        // No row expects -9, so an output that is left unwritten fails.
        float position = -9.0f, cycles = -9.0f;
        EXPECT_NEAR(r.seconds, ComputeClipTime(r.time, 2.0f, 4.0f, r.offset, r.loop, r.reverse, position, cycles), 1e-6f);
        EXPECT_NEAR(r.position, position, 1e-6f);
        // Truncation yields whole numbers, so the cycles are compared exactly while position and
        // seconds need a tolerance.
        EXPECT_EQ(r.cycles, cycles);
    }
}

namespace
{
    namespace animation = vavizav::animation;
    namespace clip = vavizav::clip;
    namespace human = vavizav::human;
    namespace math = vavizav::math;
    namespace memory = vavizav::memory;
    using nlohmann::json;
    using vavizav::clip::ClipMemory;
    using vavizav::clip::ClipMuscleInput;
    using vavizav::math::float4;
    using vavizav::math::xform;
    using VavizavChecks::ExpectNear;
    using VavizavChecks::ReadClipFixture;

    // Uses EXPECT because gtest's ASSERT macros return without a value and so only fit void
    // functions. A manifest that cannot be opened is recorded as a failure here.
    json ClipManifest()
    {
        std::ifstream in(ClipMuscleFixtureFolder() + "/manifest.json");
        EXPECT_TRUE(in.good()) << ClipMuscleFixtureFolder();
        return in.good() ? json::parse(in) : json::object();
    }

    // Runs the stored bytes through the real reader. The result is null for a clip that is
    // refused, so tests that go on to use it assert on it first.
    const animation::ClipMuscleConstant* ReadStoredClip(const dynamic_array<uint8_t>& bytes, memory::ChainedAllocator& allocator)
    {
        MemoryCacheReader source(bytes);
        BinaryReadTransfer transfer(0);
        transfer.GetCachedReader().InitRead(source, 0, bytes.size());
        return animation::ReadClipMuscleConstant(transfer, allocator);
    }

    // Serves two ends: putting floats into the word stream, and comparing results by bits, which
    // tells 0 from -0 where a float comparison does not.
    uint32_t ClipBits(float v)
    {
        uint32_t b;
        std::memcpy(&b, &v, sizeof(b));
        return b;
    }

    // A clip built in place: streamed curves whose one key at time 0 is {c0, c1, c2, c3} each,
    // then constant curves.
    struct BuiltClip
    {
        struct Key
        {
            float c0, c1, c2, c3;
        };

        // The members point at each other: muscle at clip, and clip at the two vectors. An
        // instance must stay where it was built and its vectors must not grow; a copy would point
        // into the source and release the same memory twice.
        animation::ClipMuscleConstant muscle;
        animation::ClipConstant clip{};
        std::vector<uint32_t> stream;
        std::vector<float> constants;
        memory::VavizavAllocator allocator;
        ClipMemory* memory = nullptr;

        BuiltClip(std::initializer_list<Key> keys, std::initializer_list<float> constantValues)
            : constants(constantValues)
        {
            // The first word is 0, which is also the bit pattern of time 0.0f, and the second is
            // the key count. Without keys the stream is a single empty frame, which the seek
            // simply steps over.
            stream = { 0u, uint32_t(keys.size()) };
            uint32_t curve = 0;
            for (const Key& k : keys)
            {
                // Curve numbers follow the order of the list, so the first key given is curve 0.
                stream.push_back(curve++);
                for (float c : { k.c0, k.c1, k.c2, k.c3 })
                    stream.push_back(ClipBits(c));
            }
            clip.m_StreamedClip.dataSize = uint32_t(stream.size());
            clip.m_StreamedClip.data = stream.data();
            clip.m_StreamedClip.curveCount = uint32_t(keys.size());
            clip.m_ConstantClip.curveCount = uint32_t(constants.size());
            clip.m_ConstantClip.data = constants.data();
            muscle.m_Clip = &clip;
            // With this flag set, AdjustMotion would take the start height off the motion, and the
            // expected heights in these tests would no longer be the curve values.
            muscle.m_KeepOriginalPositionY = false;
            // Comes last because the curve counts and the constant data pointer are read from the
            // finished clip.
            memory = clip::CreateClipMemory(clip, clip::GetClipCurveCount(muscle), allocator);
        }
        // The body runs before the members are destroyed, so the allocator still exists when the
        // memory is given back.
        ~BuiltClip() { clip::DestroyClipMemory(memory, allocator); }

        uint32_t Streamed(uint32_t i) const { return i; }
        // These clips have no dense curves, so the constants follow the streamed ones directly:
        // with one streamed curve, constant 2 is curve 3.
        uint32_t Constant(uint32_t i) const { return clip.m_StreamedClip.curveCount + i; }

        // Also moves the stream position in memory to time, so later single-curve reads at an
        // earlier time replay the stream.
        std::vector<float> Values(float time)
        {
            std::vector<float> values(clip::GetClipCurveCount(muscle));
            clip::EvaluateClip(clip, time, *memory, values.data());
            return values;
        }
    };

    // The target time equals the current time, so the target lies no cycles ahead unless a test
    // moves it.
    ClipMuscleInput ClipTimes(float previous, float current)
    {
        ClipMuscleInput input;
        input.m_PreviousTime = previous;
        input.m_Time = current;
        input.m_TargetTime = current;
        return input;
    }

    // Compares exactly, since these identities are assigned and not computed. The scale is not
    // looked at.
    void ExpectIdentityXform(const xform& x, const char* what)
    {
        EXPECT_EQ(0.0f, x.t.x) << what;
        EXPECT_EQ(0.0f, x.t.y) << what;
        EXPECT_EQ(0.0f, x.t.z) << what;
        EXPECT_EQ(0.0f, x.q.x) << what;
        EXPECT_EQ(0.0f, x.q.y) << what;
        EXPECT_EQ(0.0f, x.q.z) << what;
        EXPECT_EQ(1.0f, x.q.w) << what;
    }

    // Yaw angle of a rotation about y, in double precision.
    double ClipYawAngle(const float4& q) { return 2.0 * std::atan2(double(q.y), double(q.w)); }
}

// Walks the recorded sample times in order and compares values, cursor and last time after each.
// The values are compared without a tolerance, so a change in the order of the float operations
// shows up as a failure.
TEST(ClipStreamTest, StoredCubicsSampleBitForBitAndTheCursorFollowsTheTimes)
{
    const json manifest = ClipManifest();
    ASSERT_FALSE(manifest["clips"].empty());
    const json& cubics = manifest["clips"][0];
    // The test relies on the first entry being this clip, so a reordered manifest fails here and
    // not in the values below.
    ASSERT_EQ("cubics", cubics["name"].get<std::string>());
    const dynamic_array<uint8_t> bytes = ReadClipFixture(cubics["file"].get<std::string>());
    memory::ChainedAllocator constants;
    const animation::ClipMuscleConstant* muscle = ReadStoredClip(bytes, constants);
    ASSERT_NE(nullptr, muscle);
    const uint32_t count = clip::GetClipCurveCount(*muscle);
    ASSERT_EQ(cubics["curve_count"].get<uint32_t>(), count);

    memory::VavizavAllocator allocator;
    // Two memories are kept so that EvaluateClip and EvaluateClipCurve each do their own seeking.
    // On a shared one the second call would find the time already reached and test no reading at
    // all.
    ClipMemory* all = clip::CreateClipMemory(*muscle->m_Clip, count, allocator);
    ClipMemory* single = clip::CreateClipMemory(*muscle->m_Clip, count, allocator);
    ASSERT_NE(nullptr, all);
    ASSERT_NE(nullptr, single);
    std::vector<float> values(count);
    for (const json& sample : cubics["samples"])
    {
        const float time = sample["time"].get<float>();
        SCOPED_TRACE(testing::Message() << "time " << time);
        clip::EvaluateClip(*muscle->m_Clip, time, *all, values.data());
        const std::vector<float> expected = sample["values"].get<std::vector<float>>();
        ASSERT_EQ(expected.size(), values.size());
        for (uint32_t c = 0; c < count; c++)
        {
            EXPECT_EQ(expected[c], values[c]) << "curve " << c;
            // One curve at a time, on a memory of its own, gives the same bits.
            EXPECT_EQ(ClipBits(values[c]), ClipBits(clip::EvaluateClipCurve(*muscle->m_Clip, time, *single, c))) << "curve " << c;
        }
        EXPECT_EQ(sample["cursor"].get<uint32_t>(), all->m_Cursor);
        EXPECT_EQ(time, all->m_LastTime);
    }

    // The same time twice reads nothing: a key planted in the cache survives. An earlier time
    // reads the stream again from its start.
    clip::EvaluateClip(*muscle->m_Clip, 1.0f, *all, values.data());
    const uint32_t cursor = all->m_Cursor;
    // Replaces the coefficients of curve 0 by a constant 99. Word 0, the frame time, can stay,
    // because with three zero coefficients the elapsed time does not matter.
    for (int i = 1; i < 5; i++)
        all->m_Cache[i] = i == 4 ? 99.0f : 0.0f;
    clip::EvaluateClip(*muscle->m_Clip, 1.0f, *all, values.data());
    EXPECT_EQ(cursor, all->m_Cursor);
    EXPECT_EQ(99.0f, values[0]);
    // The planted 99 has to disappear here, which happens only if the replay writes the key again.
    // The recorded sample at index 2 supplies the expected value and cursor.
    clip::EvaluateClip(*muscle->m_Clip, 0.5f, *all, values.data());
    EXPECT_EQ(cubics["samples"][2]["values"][0].get<float>(), values[0]);
    EXPECT_EQ(cubics["samples"][2]["cursor"].get<uint32_t>(), all->m_Cursor);
    clip::DestroyClipMemory(all, allocator);
    clip::DestroyClipMemory(single, allocator);
}

// Goes through the manifest entries marked as not valid and expects the reader to return null for
// each of them.
TEST(ClipStreamTest, BrokenStoredClipsAreRefused)
{
    int refused = 0;
    const json manifest = ClipManifest();
    for (const json& entry : manifest["clips"])
    {
        if (entry["valid"].get<bool>())
            continue;
        SCOPED_TRACE(entry["name"].get<std::string>());
        memory::ChainedAllocator constants;
        EXPECT_EQ(nullptr, ReadStoredClip(ReadClipFixture(entry["file"].get<std::string>()), constants));
        refused++;
    }
    // The count keeps the test from passing with nothing checked, for instance when entries go
    // missing or lose their mark.
    EXPECT_EQ(7, refused);
}

TEST(ClipStreamTest, AKeyStreamWithoutItsEndStopsAtTheDataAndSkipsForeignCurves)
{
    // Curve 0 is 1 from 0 on and 2 (t - 1) from 1 on; curve 7 is not in the clip; the frame at 2
    // claims three keys but holds one.
    std::vector<uint32_t> words = { ClipBits(0.0f), 2u, 0u, 0u, 0u, 0u, ClipBits(1.0f), 7u, 0u, 0u, 0u, ClipBits(5.0f),
                                    ClipBits(1.0f), 1u, 0u, 0u, 0u, ClipBits(2.0f), 0u,
                                    ClipBits(2.0f), 3u, 0u, 0u, 0u, 0u, ClipBits(9.0f) };
    // The braces zero the dense and constant parts, so the stream is the only source of values.
    animation::ClipConstant clip{};
    clip.m_StreamedClip.data = words.data();
    clip.m_StreamedClip.dataSize = uint32_t(words.size());
    clip.m_StreamedClip.curveCount = 1;
    memory::VavizavAllocator allocator;
    ClipMemory* memory = clip::CreateClipMemory(clip, 1, allocator);
    ASSERT_NE(nullptr, memory);
    // At 0.5 only the first frame is due. Its key for curve 7 is outside the single cache entry
    // and is dropped, and the key for curve 0 gives the constant 1.
    EXPECT_EQ(1.0f, clip::EvaluateClipCurve(clip, 0.5f, *memory, 0));
    // The key of the frame at 1 holds past the end of the data.
    EXPECT_EQ(2.0f, clip::EvaluateClipCurve(clip, 2.0f, *memory, 0));
    // The frame at 2 is due by now but needs 15 key words where 5 remain, so it is not applied.
    // The key from time 1 goes on: 2 * (6 - 1) = 10.
    EXPECT_EQ(10.0f, clip::EvaluateClipCurve(clip, 6.0f, *memory, 0));
    // The cursor stops in front of the incomplete frame: 2 + 2 * 5 words for the first frame and 2
    // + 5 for the second make 19 words of four bytes.
    EXPECT_EQ(4u * 19u, memory->m_Cursor);
    clip::DestroyClipMemory(memory, allocator);
}

// Runs the single-curve path and the whole-clip path on the same times, since both have to treat
// the ends of the dense range alike.
TEST(ClipDenseTest, FramesInterpolateExtrapolateBeforeTheFirstAndHoldAfterTheLast)
{
    // 10 frames at 30 fps, one curve whose frame f holds 10 f, then a second holding -f.
    std::vector<float> samples;
    // The two values of a frame are pushed together, which is the order DenseValue indexes: the
    // frame times the curve count plus the curve.
    for (int f = 0; f < 10; f++)
    {
        samples.push_back(10.0f * float(f));
        samples.push_back(-float(f));
    }
    animation::ClipConstant clip{};
    clip.m_DenseClip.m_FrameCount = 10;
    clip.m_DenseClip.m_CurveCount = 2;
    clip.m_DenseClip.m_SampleRate = 30.0f;
    clip.m_DenseClip.m_SampleArraySize = uint32_t(samples.size());
    clip.m_DenseClip.m_SampleArray = samples.data();
    std::vector<float> constants = { 7.0f };
    clip.m_ConstantClip.curveCount = 1;
    clip.m_ConstantClip.data = constants.data();
    memory::VavizavAllocator allocator;
    // The total of 3 covers the two dense curves and leaves room for the one constant.
    ClipMemory* memory = clip::CreateClipMemory(clip, 3, allocator);
    ASSERT_NE(nullptr, memory);
    const struct
    {
        float time, value;
    } rows[] = {
        { 1.0f, 90.0f },          // frame 30 is past the last
        { 0.05f, 15.0f },         // half way between frames 1 and 2
        { -1.0f / 60.0f, -5.0f }, // x = -0.5: frames 0 and 1 extrapolated
        { -0.05f, 0.0f },         // x = -1.5: frame 0
    };
    for (const auto& r : rows)
    {
        EXPECT_NEAR(r.value, clip::EvaluateClipCurve(clip, r.time, *memory, 0), 1e-4f) << r.time;
        // Filled with -1, so a value EvaluateClip fails to write does not pass for a result.
        float out[3] = { -1.0f, -1.0f, -1.0f };
        clip::EvaluateClip(clip, r.time, *memory, out);
        EXPECT_NEAR(r.value, out[0], 1e-4f) << r.time;
        // The second curve is the first divided by -10 on every frame, so the same must hold after
        // interpolating, extrapolating and holding.
        EXPECT_NEAR(-r.value / 10.0f, out[1], 1e-5f) << r.time;
        EXPECT_EQ(7.0f, out[2]) << r.time;
    }
    // The curve numbering runs streamed, dense, constant; past the last curve is 0.
    EXPECT_EQ(7.0f, clip::EvaluateClipCurve(clip, 0.0f, *memory, 2));
    // Index 3 is one past the last curve. It passes both earlier groups and fails the bound of the
    // constants.
    EXPECT_EQ(0.0f, clip::EvaluateClipCurve(clip, 0.0f, *memory, 3));
    clip::DestroyClipMemory(memory, allocator);
}

TEST(ClipSlotTest, TransformsAndPosesComeFromTheirSlotsAndAbsentSlotsTakeDefaults)
{
    // Values 0 to 6 are the root's seven slots, 7 is the left foot's x, 8 a body muscle, and 9 and
    // 10 a finger of each hand. Using constants only makes the results independent of time.
    BuiltClip built({}, { 1.0f, 2.0f, 3.0f, 0.0f, 3.0f, 0.0f, 4.0f, 0.25f, -0.5f, 0.75f, 9.0f });
    animation::ClipMuscleConstant& m = built.muscle;
    // Root: t (1, 2, 3), q (0, 3, 0, 4) normalized; left foot: t.x only.
    for (int i = 0; i < 7; i++)
        m.m_IndexArray[clip::kRootSlot + i] = int32_t(built.Constant(uint32_t(i)));
    m.m_IndexArray[clip::kFirstGoalSlot] = int32_t(built.Constant(7));
    m.m_IndexArray[clip::kFirstMuscleSlot + 3] = int32_t(built.Constant(8));
    m.m_IndexArray[clip::kFirstLeftFingerSlot + 19] = int32_t(built.Constant(9));
    m.m_IndexArray[clip::kFirstRightFingerSlot] = int32_t(built.Constant(10));
    // Slots that are not set up stay absent, so the motion block is still empty and GetClipMotionX
    // below must return the defaults.
    EXPECT_FALSE(clip::ClipHasMotionCurves(m));

    xform motion, root, goal;
    clip::GetClipMotionX(motion, m, *built.memory, 0.0f);
    ExpectIdentityXform(motion, "motion");
    clip::GetClipRootX(root, m, *built.memory, 0.0f);
    ExpectNear(float4(1.0f, 2.0f, 3.0f, 0.0f), root.t, 0.0f, "root t");
    // The stored rotation (0, 3, 0, 4) has length 5, so normalizing gives 0.6 and 0.8.
    ExpectNear(float4(0.0f, 0.6f, 0.0f, 0.8f), root.q, 1e-6f, "root q");
    clip::GetClipGoalX(goal, m, *built.memory, 0.0f, 0);
    ExpectNear(float4(0.25f, 0.0f, 0.0f, 0.0f), goal.t, 0.0f, "goal t");

    // The pose starts with marks of its own. Scale, weight, look-at and grab must survive the
    // call, while the 5 in muscle 0 must be overwritten with 0 because that slot has no curve.
    human::HumanPose pose;
    pose.m_GoalArray[1].m_X.s = float4(2.0f);
    pose.m_GoalArray[1].m_WeightT = 0.5f;
    pose.m_LookAtWeight = float4(0.25f);
    pose.m_LeftHandPose.m_Grab = 0.75f;
    pose.m_DoFArray[0] = 5.0f;
    const std::vector<float> values = built.Values(0.0f);
    clip::GetHumanPoseFromValues(m, values.data(), pose);
    ExpectNear(root.t, pose.m_RootX.t, 0.0f, "pose root t");
    ExpectNear(root.q, pose.m_RootX.q, 0.0f, "pose root q");
    EXPECT_EQ(0.25f, pose.m_GoalArray[0].m_X.t.x);
    EXPECT_EQ(-0.5f, pose.m_DoFArray[3]);
    EXPECT_EQ(0.0f, pose.m_DoFArray[0]) << "an absent muscle is 0";
    EXPECT_EQ(0.75f, pose.m_LeftHandPose.m_DoFArray[19]);
    EXPECT_EQ(9.0f, pose.m_RightHandPose.m_DoFArray[0]);
    // What the slots do not carry stays.
    EXPECT_EQ(2.0f, pose.m_GoalArray[1].m_X.s.x);
    EXPECT_EQ(0.5f, pose.m_GoalArray[1].m_WeightT);
    EXPECT_EQ(0.25f, pose.m_LookAtWeight.x);
    EXPECT_EQ(0.75f, pose.m_LeftHandPose.m_Grab);

    // The start pose reads the deltas' start values at the same curve indices.
    std::vector<animation::ValueDelta> deltas(values.size());
    // The start values are twice the clip's values, so the results show which source was read: the
    // root moves from (1, 2, 3) to (2, 4, 6) and the muscle from -0.5 to -1.
    for (size_t i = 0; i < deltas.size(); i++)
        deltas[i] = { values[i] * 2.0f, 0.0f };
    // The lookup is bounded by this count, and while it does not cover the curves they would read
    // as 0.
    m.m_ValueArrayDeltaCount = uint32_t(deltas.size());
    m.m_ValueArrayDelta = deltas.data();
    clip::GetHumanPoseFromValueDeltaStart(m, deltas.data(), pose);
    ExpectNear(float4(2.0f, 4.0f, 6.0f, 0.0f), pose.m_RootX.t, 0.0f, "start root t");
    EXPECT_EQ(-1.0f, pose.m_DoFArray[3]);
}

TEST(ClipRootMotionTest, YawAndOrientationOffset)
{
    // Upside down: no yaw can be told.
    ExpectIdentityXform(xform(float4(), clip::RootMotionYaw(float4(1.0f, 0.0f, 0.0f, 0.0f)), float4(1.0f)), "upside down");
    // A tilt is removed, a turn about y kept.
    const float s = std::sin(0.3f), c = std::cos(0.3f);
    const float4 turn(0.0f, s, 0.0f, c);
    // The tilt about x is applied first and the turn about y after it, so removing the tilt has to
    // give back the turn itself.
    const float4 tilted = math::quatMul(turn, float4(std::sin(0.2f), 0.0f, 0.0f, std::cos(0.2f)));
    ExpectNear(turn, clip::RootMotionYaw(tilted), 1e-5f, "tilted");
    // ClipYawAngle doubles the half angle held in the quaternion, so 90 degrees has to come back
    // as half of pi.
    EXPECT_NEAR(0.5 * M_PI, ClipYawAngle(clip::RootMotionOrientationOffset(90.0f)), 1e-5);
    EXPECT_NEAR(-0.25 * M_PI, ClipYawAngle(clip::RootMotionOrientationOffset(-45.0f)), 1e-5);
    ExpectIdentityXform(xform(float4(), clip::RootMotionOrientationOffset(0.0f), float4(1.0f)), "no offset");
}

// Compares the deltas with a separate planar calculation in double precision, for plain steps and
// for wraps in both directions.
TEST(ClipRootMotionTest, GenericDeltasFollowTheLoopAndWrap)
{
    // Motion T.x = 2 t, Q.y = 0.5 t (w 1): constant speed and a yaw ramp.
    BuiltClip built({ { 0, 0, 2.0f, 0 }, { 0, 0, 0.5f, 0 } }, {});
    animation::ClipMuscleConstant& m = built.muscle;
    // Slot 0 is the motion's x and slot 4 the y of its quaternion. The absent w is 1, so the yaw
    // at time t is twice the arc tangent of 0.5t.
    m.m_IndexArray[0] = 0;
    m.m_IndexArray[4] = 1;
    auto motionAt = [](double t) {
        const double y = 0.5 * t, n = std::sqrt(1.0 + y * y);
        return std::make_pair(2.0 * t, 2.0 * std::atan2(y / n, 1.0 / n));
    };
    // The stored start and stop must equal the curves at 0 and 1 s, because a wrap joins the
    // samples through them.
    m.m_MotionStartX = xform();
    m.m_MotionStopX = xform(float4(2.0f, 0, 0, 0), math::normalize(float4(0, 0.5f, 0, 1.0f)), float4(1.0f));

    // Planar poses (x, z, yaw) composed in double precision.
    struct Planar
    {
        double x, z, a;
    };
    // A turn about y takes x to cos a * x and -sin a * x on the z axis, hence the signs. As in
    // UnitMul, the second argument is applied first.
    auto mul = [](Planar p, Planar c) {
        return Planar{ p.x + std::cos(p.a) * c.x + std::sin(p.a) * c.z, p.z - std::sin(p.a) * c.x + std::cos(p.a) * c.z, p.a + c.a };
    };
    // Turns the position back by -a and negates it, the planar counterpart of UnitInverse.
    auto inv = [](Planar p) { return Planar{ -(std::cos(p.a) * p.x - std::sin(p.a) * p.z), -(std::sin(p.a) * p.x + std::cos(p.a) * p.z), -p.a }; };
    auto at = [&](double t) {
        const auto v = motionAt(t);
        return Planar{ v.first, 0.0, v.second };
    };
    const Planar S = at(0.0), E = at(1.0);

    const struct
    {
        // Expected values use the wrapped positions. The step from 1.1 to 1.9 has the positions
        // 0.1 and 0.9, more than half apart, so it counts as going backward through the start
        // although time runs forward. The step from 0.25 to 0.75 is exactly half and stays direct.
        bool loop;
        float previous, current;
        Planar expected;
    } rows[] = {
        { false, 0.2f, 0.6f, mul(inv(at(0.2)), at(0.6)) },
        { true, 0.9f, 1.1f, mul(mul(mul(inv(at(0.9)), E), inv(S)), at(0.1)) },
        { true, 0.25f, 0.75f, mul(inv(at(0.25)), at(0.75)) },
        { true, 1.1f, 0.9f, mul(mul(mul(inv(at(0.1)), S), inv(E)), at(0.9)) },
        { true, 1.1f, 1.9f, mul(mul(mul(inv(at(0.1)), S), inv(E)), at(0.9)) },
    };
    for (const auto& r : rows)
    {
        SCOPED_TRACE(testing::Message() << r.previous << " -> " << r.current << " loop " << r.loop);
        m.m_LoopTime = r.loop;
        animation::MotionState state;
        clip::EvaluateGenericRootMotion(m, ClipTimes(r.previous, r.current), state, *built.memory);
        EXPECT_NEAR(r.expected.x, state.m_DX.t.x, 1e-5);
        EXPECT_NEAR(r.expected.z, state.m_DX.t.z, 1e-5);
        EXPECT_NEAR(r.expected.a, ClipYawAngle(state.m_DX.q), 1e-5);
        EXPECT_EQ(0.0f, state.m_DX.t.w);
    }

    // Equal times, looping or not, and a clip without motion T.x give identities.
    animation::MotionState state;
    // The loop flag selects different comparisons, positions when looping and raw times otherwise,
    // so both are tried. The motion itself is still reported: 2 * 0.4 = 0.8.
    for (bool loop : { false, true })
    {
        m.m_LoopTime = loop;
        clip::EvaluateGenericRootMotion(m, ClipTimes(0.4f, 0.4f), state, *built.memory);
        ExpectIdentityXform(state.m_DX, "equal times");
        EXPECT_NEAR(0.8f, state.m_MotionX.t.x, 1e-6f);
    }
    // The yaw curve stays wired, yet the missing x alone turns root motion off. state still holds
    // the 0.8 from before, so this also shows that old results are cleared.
    m.m_IndexArray[0] = -1;
    clip::EvaluateGenericRootMotion(m, ClipTimes(0.2f, 0.6f), state, *built.memory);
    ExpectIdentityXform(state.m_DX, "no T.x");
    ExpectIdentityXform(state.m_MotionX, "no T.x");
}

// Takes one clip and one time step and switches settings on one after another, comparing with the
// unshaped result where that helps.
TEST(ClipRootMotionTest, RootSettingsShapeTheMotion)
{
    // Motion T.x = t, T.y = 1 + 0.5 t, Q.y = 0.5 t.
    BuiltClip built({ { 0, 0, 1.0f, 0 }, { 0, 0, 0.5f, 1.0f }, { 0, 0, 0.5f, 0 } }, {});
    animation::ClipMuscleConstant& m = built.muscle;
    m.m_IndexArray[0] = 0;
    m.m_IndexArray[1] = 1;
    m.m_IndexArray[4] = 2;
    // Start and stop match the curves at 0 and 1 s. The start height of 1 differs from 0, so using
    // it and ignoring it give different numbers.
    m.m_MotionStartX = xform(float4(0, 1.0f, 0, 0), math::quatIdentity(), float4(1.0f));
    m.m_MotionStopX = xform(float4(1.0f, 1.5f, 0, 0), math::normalize(float4(0, 0.5f, 0, 1.0f)), float4(1.0f));
    animation::MotionState plain, shaped;
    clip::EvaluateGenericRootMotion(m, ClipTimes(0.2f, 0.6f), plain, *built.memory);
    // The height rises by 0.5 per second over 0.4 s. Without this check, the zero expected below
    // could come from a clip that never rises.
    EXPECT_NEAR(0.2f, plain.m_DX.t.y, 1e-6f);

    // Height kept in the pose: no vertical delta, the start's height plus the level.
    m.m_LoopBlendPositionY = true;
    m.m_Level = 0.25f;
    clip::EvaluateGenericRootMotion(m, ClipTimes(0.2f, 0.6f), shaped, *built.memory);
    EXPECT_EQ(0.0f, shaped.m_DX.t.y);
    // The height curve is ignored in favour of the start's: 1 plus the level of 0.25.
    EXPECT_EQ(1.25f, shaped.m_MotionX.t.y);
    // Each setting is undone before the next, so a failure points at one of them.
    m.m_LoopBlendPositionY = false;
    m.m_Level = 0.0f;

    // A 90 degree offset turns the motion about y and leaves its translation.
    m.m_OrientationOffsetY = 90.0f;
    clip::EvaluateGenericRootMotion(m, ClipTimes(0.2f, 0.6f), shaped, *built.memory);
    // A tolerance of zero is right here: the offset goes into the rotation only, so the
    // translation takes the same path in both runs.
    ExpectNear(plain.m_MotionX.t, shaped.m_MotionX.t, 0.0f, "offset translation");
    EXPECT_NEAR(ClipYawAngle(plain.m_MotionX.q) + 0.5 * M_PI, ClipYawAngle(shaped.m_MotionX.q), 1e-5);
    m.m_OrientationOffsetY = 0.0f;

    // Orientation kept in the pose: no turn in the delta.
    m.m_LoopBlendOrientation = true;
    clip::EvaluateGenericRootMotion(m, ClipTimes(0.2f, 0.6f), shaped, *built.memory);
    ExpectIdentityXform(xform(float4(), shaped.m_DX.q, float4(1.0f)), "loop blend orientation");
}

// At a half turn the delta's w is 0, where dividing y by w would fail. The zero is replaced by a
// small number, which remains visible in the result as w = 0.000001 next to y = 1.
TEST(ClipRootMotionTest, AHalfTurnDeltaGoesThroughTheSmallW)
{
    // Q.y = t, Q.w = 1 - t: identity at 0, a half turn about y at 1.
    BuiltClip built({ { 0, 0, 0, 0 }, { 0, 0, 1.0f, 0 }, { 0, 0, -1.0f, 1.0f } }, {});
    animation::ClipMuscleConstant& m = built.muscle;
    // The x curve is constantly 0 but must be present, since root motion is skipped without it.
    m.m_IndexArray[0] = 0;
    m.m_IndexArray[4] = 1;
    m.m_IndexArray[6] = 2;
    animation::MotionState state;
    clip::EvaluateGenericRootMotion(m, ClipTimes(0.0f, 1.0f), state, *built.memory);
    EXPECT_NEAR(1.0f, state.m_DX.q.y, 1e-6f);
    EXPECT_NEAR(0.000001f, state.m_DX.q.w, 1e-9f);
    EXPECT_EQ(0.0f, state.m_DX.q.x);
    EXPECT_EQ(0.0f, state.m_DX.q.z);
}

TEST(ClipRootMotionTest, HumanRootAndFeetAreSampledAtThePreviousTime)
{
    // Root T.x = t, left foot T.x = 2 t, right foot T.z = 3 t; the clip runs from 0 to 2 s.
    BuiltClip built({ { 0, 0, 1.0f, 0 }, { 0, 0, 2.0f, 0 }, { 0, 0, 3.0f, 0 } }, {});
    animation::ClipMuscleConstant& m = built.muscle;
    // Together with the reversed playing this separates the possible mistakes: the previous time
    // 0.25 becomes 0.75 and then 1.5 s, while the current time would give 0.5 s.
    m.m_StopTime = 2.0f;
    m.m_IndexArray[clip::kRootSlot] = 0;
    m.m_IndexArray[clip::kFirstGoalSlot] = 1;
    // Goal 1 starts seven slots after goal 0, and the extra 2 selects its z translation.
    m.m_IndexArray[clip::kFirstGoalSlot + clip::kSlotsPerTransform + 2] = 2;
    animation::MotionState state;
    ClipMuscleInput input = ClipTimes(0.25f, 0.75f);
    input.m_Reverse = true;
    clip::SampleHumanRootAndFeet(m, input, state, *built.memory);
    // All three follow from 1.5 s: the slopes 1, 2 and 3 give 1.5, 3 and 4.5.
    EXPECT_NEAR(1.5f, state.m_PrevRootX.t.x, 1e-6f);
    EXPECT_NEAR(3.0f, state.m_PrevLeftFootX.t.x, 1e-6f);
    EXPECT_NEAR(4.5f, state.m_PrevRightFootX.t.z, 1e-6f);
}

TEST(ClipMemoryTest, ConstantCountComesFromTheCallersTotal)
{
    std::vector<float> constants = { 1.0f, 2.0f, 3.0f };
    animation::ClipConstant clip{};
    // No stream data is set, which is enough here because the memory is only created and never
    // evaluated.
    clip.m_StreamedClip.curveCount = 2;
    clip.m_ConstantClip.curveCount = 3;
    clip.m_ConstantClip.data = constants.data();
    memory::VavizavAllocator allocator;
    const struct
    {
        // Two of the total go to the streamed curves. That leaves 3 of 5 and 2 of 4; a total of 1
        // does not even cover the streamed curves and leaves 0; and 50 is capped at the 3
        // constants the clip has.
        uint32_t total, constants;
    } rows[] = { { 5, 3 }, { 4, 2 }, { 1, 0 }, { 50, 3 } };
    for (const auto& r : rows)
    {
        ClipMemory* memory = clip::CreateClipMemory(clip, r.total, allocator);
        ASSERT_NE(nullptr, memory);
        EXPECT_EQ(r.constants, memory->m_ConstantCount) << r.total;
        EXPECT_EQ(2u, memory->m_StreamedCount);
        EXPECT_EQ(-std::numeric_limits<float>::infinity(), memory->m_LastTime);
        clip::DestroyClipMemory(memory, allocator);
    }
    // Destroying a null memory must do nothing, so callers can pass on the result of a failed
    // creation.
    clip::DestroyClipMemory(nullptr, allocator);
}

namespace
{
    // One humanoid leaf as the controller runs it: values at the current time, root and feet at
    // the previous time, then the muscle evaluation.
    void EvaluateMuscleLeaf(BuiltClip& built, const ClipMuscleInput& input, animation::MotionState& motion, human::HumanPose& pose)
    {
        const animation::ClipMuscleConstant& m = built.muscle;
        float position, cycles;
        // The two cycle offsets are added as ComputeRootMotionTimes does it, so the values belong
        // to the same current time as the root motion.
        const float time = clip::ComputeClipTime(input.m_Time, m.m_StartTime, m.m_StopTime, m.m_CycleOffset + input.m_CycleOffset, m.m_LoopTime,
                                                 input.m_Reverse, position, cycles);
        // The values are copied out before the next call, which goes to the previous time and so
        // usually rewinds the stream in the shared memory.
        const std::vector<float> values = built.Values(time);
        clip::SampleHumanRootAndFeet(m, input, motion, *built.memory);
        clip::EvaluateClipMuscle(m, input, values.data(), motion, pose, *built.memory);
    }
}

TEST(ClipMuscleTest, MotionDeltasClampWrapAndReverse)
{
    // Motion T.x = 2 t over a clip of 1 s.
    BuiltClip built({ { 0, 0, 2.0f, 0 } }, {});
    animation::ClipMuscleConstant& m = built.muscle;
    m.m_IndexArray[0] = 0;
    // Equal to the motion curve at 1 s, so a wrap neither adds nor loses distance at the seam.
    m.m_MotionStopX = xform(float4(2.0f, 0, 0, 0), math::quatIdentity(), float4(1.0f));
    const struct
    {
        // For 0.25 to 0.7501 the positions are just over half apart, so the way leads back over
        // the start: -0.5 to reach it and 1.5002 - 2 from the stop, -0.9998 together. In the
        // reversed wrap, 0.9 and 1.1 become the positions 0.1 and 0.9, which gives -0.4.
        bool loop, reverse;
        float previous, current, offset;
        float dx, motion;
    } rows[] = {
        { false, false, 1.2f, 1.3f, 0.0f, 0.0f, 2.0f },      // both clamp to the stop
        { true, false, 0.9f, 1.1f, 0.0f, 0.4f, 0.2f },       // forward wrap through S Z^-1
        { true, false, 0.25f, 0.75f, 0.0f, 1.0f, 1.5f },     // exactly half: no wrap
        { true, false, 0.25f, 0.7501f, 0.0f, -0.9998f, 1.5002f }, // backward wrap
        { true, true, 0.9f, 1.1f, 0.0f, -0.4f, 1.8f },       // reversed, the wrap turns backward
        { false, true, 0.2f, 0.3f, 0.0f, -0.2f, 1.4f },      // reverse maps 0.3 to 0.7
        { false, false, 0.2f, 0.6f, 0.3f, 0.8f, 1.2f },      // an offset without looping does nothing
    };
    for (const auto& r : rows)
    {
        SCOPED_TRACE(testing::Message() << r.previous << " -> " << r.current << " loop " << r.loop << " reverse " << r.reverse);
        m.m_LoopTime = r.loop;
        ClipMuscleInput input = ClipTimes(r.previous, r.current);
        input.m_Reverse = r.reverse;
        input.m_CycleOffset = r.offset;
        // Created anew for each row, so no result can carry over from the row before.
        animation::MotionState motion;
        human::HumanPose pose;
        EvaluateMuscleLeaf(built, input, motion, pose);
        EXPECT_NEAR(r.dx, motion.m_DX.t.x, 1e-5f);
        EXPECT_NEAR(r.motion, motion.m_MotionX.t.x, 1e-5f);
        ExpectNear(math::quatIdentity(), motion.m_DX.q, 1e-6f, "delta rotation");
    }
}

TEST(ClipMuscleTest, EqualTimesGiveAnIdentityDelta)
{
    // Root T.x = t and motion T.x = 2 t; the second run has no motion curves.
    for (bool motionCurves : { true, false })
    {
        // Covers both sources of motion, the clip's motion curves and the root when there are
        // none, each with and without looping.
        for (bool loop : { false, true })
        {
            SCOPED_TRACE(testing::Message() << "motion curves " << motionCurves << " loop " << loop);
            BuiltClip built({ { 0, 0, 2.0f, 0 }, { 0, 0, 1.0f, 0 } }, {});
            built.muscle.m_IndexArray[0] = motionCurves ? 0 : -1;
            built.muscle.m_IndexArray[clip::kRootSlot] = 1;
            built.muscle.m_LoopTime = loop;
            const ClipMuscleInput input = ClipTimes(0.4f, 0.4f);
            float position, cycles;
            const std::vector<float> values = built.Values(clip::ComputeClipTime(0.4f, 0.0f, 1.0f, 0.0f, loop, false, position, cycles));
            animation::MotionState motion;
            // A previous root far from the current one is planted, and SampleHumanRootAndFeet is
            // not called to replace it. Equal times must still give an identity, not a jump of
            // several units.
            motion.m_PrevRootX.t = float4(5.0f, 0.0f, 0.0f, 0.0f);
            human::HumanPose pose;
            clip::EvaluateClipMuscle(built.muscle, input, values.data(), motion, pose, *built.memory);
            ExpectIdentityXform(motion.m_DX, "delta");
        }
    }
}

TEST(ClipMuscleTest, GeneratedMotionFollowsTheRootOptions)
{
    // No motion curves: root T = (1 + t, 0.5, 2), root Q = (0.1, 0.3, 0, 1) normalized.
    BuiltClip built({ { 0, 0, 1.0f, 1.0f } }, { 0.5f, 2.0f, 0.1f, 0.3f, 1.0f });
    animation::ClipMuscleConstant& m = built.muscle;
    // The quaternion's z slot is left out on purpose and takes its default of 0; x, y and w come
    // from the last three constants.
    m.m_IndexArray[clip::kRootSlot] = 0;
    m.m_IndexArray[clip::kRootSlot + 1] = int32_t(built.Constant(0));
    m.m_IndexArray[clip::kRootSlot + 2] = int32_t(built.Constant(1));
    m.m_IndexArray[clip::kRootSlot + 3] = int32_t(built.Constant(2));
    m.m_IndexArray[clip::kRootSlot + 4] = int32_t(built.Constant(3));
    m.m_IndexArray[clip::kRootSlot + 6] = int32_t(built.Constant(4));
    animation::MotionState motion;
    human::HumanPose pose;
    EvaluateMuscleLeaf(built, ClipTimes(0.25f, 0.5f), motion, pose);
    // At 0.5 s the x curve gives 1 + 0.5. The pose's root is expected at zero below because it is
    // relative to a motion at the same place.
    ExpectNear(float4(1.5f, 0.5f, 2.0f, 0.0f), motion.m_MotionX.t, 1e-6f, "motion translation");
    const float4 q = math::normalize(float4(0.1f, 0.3f, 0.0f, 1.0f));
    ExpectNear(math::normalize(float4(0.0f, q.y, 0.0f, q.w)), motion.m_MotionX.q, 1e-6f, "motion yaw");
    ExpectNear(float4(0.0f), pose.m_RootX.t, 1e-6f, "pose root");
    // The delta is seen from the previous motion frame: a quarter unit, turned by its yaw.
    EXPECT_NEAR(0.25f, std::hypot(motion.m_DX.t.x, motion.m_DX.t.z), 1e-5f);
    EXPECT_NEAR(0.0f, motion.m_DX.t.y, 1e-6f);

    // Height kept and taken relative to the start: the level alone.
    m.m_LoopBlendPositionY = true;
    // With both settings on, the start height of 0.75 is put in and taken off again, which leaves
    // exactly the level of 0.3.
    m.m_KeepOriginalPositionY = true;
    m.m_StartX.t = float4(0.0f, 0.75f, 0.0f, 0.0f);
    m.m_Level = 0.3f;
    EvaluateMuscleLeaf(built, ClipTimes(0.25f, 0.5f), motion, pose);
    EXPECT_EQ(0.3f, motion.m_MotionX.t.y);

    // An offset of 0.3 degrees on a root without rotation.
    BuiltClip level({ { 0, 0, 1.0f, 0 } }, {});
    level.muscle.m_IndexArray[clip::kRootSlot] = 0;
    // 0.3 degrees are 0.005236 radians. An offset this small would show a loss of precision in the
    // half angle, which the tolerance of 1e-6 limits.
    level.muscle.m_OrientationOffsetY = 0.3f;
    EvaluateMuscleLeaf(level, ClipTimes(0.25f, 0.5f), motion, pose);
    EXPECT_NEAR(0.005236, ClipYawAngle(motion.m_MotionX.q), 1e-6);
}

TEST(ClipMuscleTest, LoopBlendSpreadsTheDeltaPoseOverTheLoop)
{
    // Motion curves that stay at the origin; the first muscle is 0.25 all along.
    BuiltClip built({}, { 0.0f, 0.25f });
    animation::ClipMuscleConstant& m = built.muscle;
    // The x curve is there only so that the clip has motion curves; being 0 it keeps the motion at
    // the origin, and the pose shows the blended delta alone.
    m.m_IndexArray[0] = int32_t(built.Constant(0));
    m.m_IndexArray[clip::kFirstMuscleSlot] = int32_t(built.Constant(1));
    m.m_LoopTime = true;
    m.m_LoopBlend = true;
    m.m_DeltaPose.m_RootX.t = float4(0.0f, 0.0f, 1.0f, 0.0f);
    m.m_DeltaPose.m_DoFArray[0] = 0.5f;
    const struct
    {
        // The delta pose counts in proportion to the position in the loop. At 0 nothing is added;
        // reversed, the position is 1 and the full delta makes 0.25 + 0.5 = 0.75 for the muscle
        // and 1 for the root's z.
        bool reverse;
        float muscle, rootZ;
    } rows[] = { { false, 0.25f, 0.0f }, { true, 0.75f, 1.0f } }; // n = 0, then n = 1 - 0
    for (const auto& r : rows)
    {
        animation::MotionState motion;
        human::HumanPose pose;
        ClipMuscleInput input = ClipTimes(0.0f, 0.0f);
        input.m_Reverse = r.reverse;
        EvaluateMuscleLeaf(built, input, motion, pose);
        EXPECT_NEAR(r.muscle, pose.m_DoFArray[0], 1e-6f) << r.reverse;
        EXPECT_NEAR(r.rootZ, pose.m_RootX.t.z, 1e-6f) << r.reverse;
    }
}

TEST(ClipMuscleTest, MatchTargetsCarryWholeCyclesAndMirrorSwapsTheirSides)
{
    // Motion T.x = 2 t; left foot T.x 1, right foot T.x -2, a muscle and a finger value.
    BuiltClip built({ { 0, 0, 2.0f, 0 } }, { 1.0f, -2.0f, 0.4f, 0.6f });
    animation::ClipMuscleConstant& m = built.muscle;
    m.m_IndexArray[0] = 0;
    m.m_IndexArray[clip::kFirstGoalSlot] = int32_t(built.Constant(0));
    m.m_IndexArray[clip::kFirstGoalSlot + clip::kSlotsPerTransform] = int32_t(built.Constant(1));
    m.m_IndexArray[clip::kFirstMuscleSlot + 20] = int32_t(built.Constant(2));
    m.m_IndexArray[clip::kFirstLeftFingerSlot] = int32_t(built.Constant(3));
    m.m_MotionStopX = xform(float4(2.0f, 0, 0, 0), math::quatIdentity(), float4(1.0f));
    m.m_LoopTime = true;

    // Steps from 0.2 to 0.25 and places the target a given number of cycles after the current
    // time. It sets m_LoopBlend on the shared clip in each call, so the order of the calls does
    // not matter.
    auto target = [&](bool loopBlend, float ahead, int32_t index, bool mirror, human::HumanPose* poseOut = nullptr) {
        m.m_LoopBlend = loopBlend;
        ClipMuscleInput input = ClipTimes(0.2f, 0.25f);
        input.m_TargetTime = 0.25f + ahead;
        input.m_TargetIndex = index;
        input.m_Mirror = mirror;
        animation::MotionState motion;
        human::HumanPose pose;
        EvaluateMuscleLeaf(built, input, motion, pose);
        if (poseOut != nullptr)
            *poseOut = pose;
        return motion.m_TargetX;
    };
    // Two cycles ahead with loop blend: (Z^-1 S)^2 moves 4 along x.
    EXPECT_NEAR(4.0f, target(true, 2.0f, 0, false).t.x, 1e-5f);
    // Without loop blend the cycles ahead are not added, and with the target at the current time
    // there are none to add.
    EXPECT_NEAR(0.0f, target(false, 2.0f, 0, false).t.x, 1e-5f);
    EXPECT_NEAR(0.0f, target(true, 0.0f, 0, false).t.x, 1e-5f);

    // The left foot's target in the motion frame (the motion is at 0.5); mirrored, the right
    // foot's, reflected and turned.
    EXPECT_NEAR(0.5f, target(false, 0.0f, 2, false).t.x, 1e-5f);
    // The right foot at -2 is 2.5 behind the motion at 0.5. Reflected, this becomes +2.5, and the
    // expected rotation (0, 1, 0, 0) is a half turn about y.
    const xform mirrored = target(false, 0.0f, 2, true);
    EXPECT_NEAR(2.5f, mirrored.t.x, 1e-5f);
    ExpectNear(float4(0.0f, 1.0f, 0.0f, 0.0f), mirrored.q, 1e-6f, "mirrored foot turn");

    // Indices outside 0..5 are clamped.
    const xform clampedHigh = target(false, 0.0f, 9, false), rightHand = target(false, 0.0f, 5, false);
    // Both transforms come from the same clamped index, so they must be identical and the
    // tolerance is zero.
    ExpectNear(rightHand.t, clampedHigh.t, 0.0f, "index 9");
    const xform clampedLow = target(true, 2.0f, -3, false);
    // Index -3 has to act like index 0, which gave 4 for the same two cycles ahead.
    EXPECT_NEAR(4.0f, clampedLow.t.x, 1e-5f);

    // The mirrored pose is the plain pose mirrored.
    human::HumanPose plain, flipped;
    target(false, 0.0f, 0, false, &plain);
    target(false, 0.0f, 0, true, &flipped);
    // Mirrors the plain pose in place, so from here on plain holds the expected values for the
    // pose that was mirrored during evaluation.
    human::HumanPoseMirror(plain);
    for (int g = 0; g < human::kLastGoal; g++)
    {
        ExpectNear(plain.m_GoalArray[g].m_X.t, flipped.m_GoalArray[g].m_X.t, 0.0f, "goal t");
        ExpectNear(plain.m_GoalArray[g].m_X.q, flipped.m_GoalArray[g].m_X.q, 0.0f, "goal q");
    }
    for (int i = 0; i < human::kBodyMuscleCount; i++)
        EXPECT_EQ(plain.m_DoFArray[i], flipped.m_DoFArray[i]) << i;
    // The clip has a value for this finger on the left hand only, so finding 0.6 on the right
    // shows that the hands were exchanged.
    EXPECT_EQ(0.6f, flipped.m_RightHandPose.m_DoFArray[0]);
}
