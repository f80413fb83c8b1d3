/*
 * Exercises the parameter functions on a small controller built by hand, without an animator. The
 * fixture creates the value constants, the controller constant and its memory in that order, and
 * ties them to a clip set in an AnimatorParameterTarget. The tests then set and read by name hash,
 * check which result code wins when several could apply, follow damping through a table of steps,
 * and capture the log to see which codes produce a message.
 */
#include <gtest/gtest.h>
#include <cstring>
#include "Runtime/Animator/AnimatorParameters.h"
#include "Runtime/Animator/vavizav/AnimatorMemory.h"
#include "Runtime/Animator/vavizav/ClipSet.h"
#include "Runtime/Animator/vavizav/ConstantTransfer.h"
#include "Runtime/Animator/vavizav/ControllerConstant.h"
#include "Runtime/Animator/vavizav/ValueArray.h"
#include "Tests/Support/LogCapture.h"

namespace
{
    namespace animation = vavizav::animation;

    // A controller of five parameters: Speed (float), Count (int), Grounded (bool), Jump
    // (trigger) and Lean (float, driven by a curve).
    class AnimatorParameterTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            // The order matches kNames, since the loop below gives the value at each index the
            // hash of the name at that index.
            const uint32_t kinds[kCount] = { vavizav::kFloatType, vavizav::kIntType, vavizav::kBoolType, vavizav::kTriggerType, vavizav::kFloatType };
            values = vavizav::CreateValueArrayConstant(kinds, kCount, allocator);
            ASSERT_NE(nullptr, values);
            // The IDs are what FindValueIndex is asked for, so they have to be the hashes that
            // ID() passes in the tests.
            for (uint32_t i = 0; i < kCount; i++)
                values->m_ValueArray[i].m_ID = AnimatorStringToHash(kNames[i]);
            controller = vavizav::transfer::AllocateRecords<animation::ControllerConstant>(allocator, 1);
            ASSERT_NE(nullptr, controller);
            // The values have to be attached before the memory is created, because the memory's
            // sections are made for this controller.
            controller->m_Values = values;
            memory = animation::CreateControllerMemory(controller, nullptr, nullptr, allocator);
            ASSERT_NE(nullptr, memory);
            clipSet.m_ValueCount = kCount;
            // The clip set only points at the fixture's array, which lives as long as the fixture
            // does.
            clipSet.m_ValueMap = valueMap;
            target.controller = controller;
            target.memory = memory;
            target.clipSet = &clipSet;
        }

        void TearDown() override
        {
            // The memory goes first, while the controller it was created from still exists. The
            // values were created separately and are released by their own call.
            animation::DestroyControllerMemory(memory, allocator);
            allocator.Deallocate(controller);
            vavizav::DestroyValueArrayConstant(values, allocator);
        }

        static uint32_t ID(const char* name) { return AnimatorStringToHash(name); }

        static constexpr uint32_t kCount = 5;
        static constexpr const char* kNames[kCount] = { "Speed", "Count", "Grounded", "Jump", "Lean" };
        vavizav::memory::VavizavAllocator allocator;
        vavizav::ValueArrayConstant* values = nullptr;
        animation::ControllerConstant* controller = nullptr;
        animation::ControllerMemory* memory = nullptr;
        // Only index 4, "Lean", differs from -1. The 0 there counts as driven just as any other
        // value would.
        int32_t valueMap[kCount] = { -1, -1, -1, -1, 0 };
        animation::ClipSet clipSet;
        AnimatorParameterTarget target;
    };
}

TEST(AnimatorStringToHashTest, IsTheCrc32OfTheNameAndZeroForNone)
{
    EXPECT_EQ(0xCBF43926u, AnimatorStringToHash("123456789")) << "the CRC-32 check value";
    EXPECT_EQ(0u, AnimatorStringToHash(""));
    EXPECT_EQ(0u, AnimatorStringToHash(nullptr));
    // Hashing keeps the case of letters, so a name in different case is a different parameter.
    EXPECT_NE(AnimatorStringToHash("Walk"), AnimatorStringToHash("walk"));
}

TEST_F(AnimatorParameterTest, EachSetterStoresInItsOwnSlotAndTheGetterReadsItBack)
{
    EXPECT_EQ(kParameterDone, SetFloatID(target, ID("Speed"), 2.5f));
    // A negative number shows that integers keep their sign on the way through the slot.
    EXPECT_EQ(kParameterDone, SetIntegerID(target, ID("Count"), -7));
    EXPECT_EQ(kParameterDone, SetBoolID(target, ID("Grounded"), true));
    EXPECT_EQ(kParameterDone, SetTriggerID(target, ID("Jump")));

    float speed = 0.0f;
    int32_t count = 0;
    bool grounded = false, jump = false;
    EXPECT_EQ(kParameterDone, GetFloatID(target, ID("Speed"), speed));
    EXPECT_EQ(kParameterDone, GetIntegerID(target, ID("Count"), count));
    EXPECT_EQ(kParameterDone, GetBoolID(target, ID("Grounded"), grounded));
    EXPECT_EQ(kParameterDone, GetBoolID(target, ID("Jump"), jump));
    EXPECT_EQ(2.5f, speed);
    EXPECT_EQ(-7, count);
    EXPECT_TRUE(grounded);
    EXPECT_TRUE(jump);
    // Booleans and triggers share one section: the two slots are distinct.
    EXPECT_EQ(2u, memory->m_Values->m_BoolCount);

    // Grounded and Jump were both true, so clearing one and reading the other shows whether they
    // were given the same slot.
    EXPECT_EQ(kParameterDone, ResetTriggerID(target, ID("Jump")));
    EXPECT_EQ(kParameterDone, GetBoolID(target, ID("Jump"), jump));
    EXPECT_FALSE(jump);
    EXPECT_EQ(kParameterDone, GetBoolID(target, ID("Grounded"), grounded));
    EXPECT_TRUE(grounded) << "resetting the trigger leaves the bool alone";
}

TEST_F(AnimatorParameterTest, ResultCodesFollowTheOrderOfTheChecks)
{
    // A default target has no controller and no memory, as before an animator is bound.
    AnimatorParameterTarget unbound;
    // A copy shares the fixture's controller and memory, so only the playback flag differs from
    // target.
    AnimatorParameterTarget playingBack = target;
    playingBack.playingBack = true;
    AnimatorParameterTarget unboundPlayingBack;
    unboundPlayingBack.playingBack = true;
    struct Row
    {
        const char* what;
        const AnimatorParameterTarget* on;
        const char* name;
        int expected;
    };
    // Every row goes through SetFloatID, so the parameter and the target alone decide the code.
    // The last row would be a type mismatch without playback, and the one before it would be
    // uninitialized, which shows that playback is checked first.
    const Row rows[] = {
        { "float on an int", &target, "Count", kParameterTypeMismatch },
        { "float on a bool", &target, "Grounded", kParameterTypeMismatch },
        { "no such parameter", &target, "Missing", kParameterDoesNotExist },
        { "a curve drives it", &target, "Lean", kParameterControlledByCurve },
        { "no controller memory", &unbound, "Speed", kParameterNotInitialized },
        { "playing back, even unbound", &unboundPlayingBack, "Speed", kParameterIgnoredDuringPlayback },
        { "playing back", &playingBack, "Count", kParameterIgnoredDuringPlayback },
    };
    for (const Row& row : rows)
        EXPECT_EQ(row.expected, SetFloatID(*row.on, ID(row.name), 1.0f)) << row.what;

    float value = 5.0f;
    EXPECT_EQ(kParameterDone, GetFloatID(playingBack, ID("Speed"), value)) << "reading is allowed while playing back";
    EXPECT_EQ(kParameterDone, GetFloatID(target, ID("Lean"), value)) << "a curve-driven value can be read";
    // Starts at 5 so that the 0 expected below can only come from the failed read.
    value = 5.0f;
    EXPECT_EQ(kParameterTypeMismatch, GetFloatID(target, ID("Count"), value));
    EXPECT_EQ(0.0f, value) << "a failed read gives 0";
    bool flag = true;
    EXPECT_EQ(kParameterNotInitialized, GetBoolID(unbound, ID("Grounded"), flag));
    EXPECT_FALSE(flag);
    int32_t number = 3;
    // A mismatch works the other way round too: integer access is refused on a float, with no
    // conversion.
    EXPECT_EQ(kParameterTypeMismatch, SetIntegerID(target, ID("Speed"), 1));
    EXPECT_EQ(kParameterDoesNotExist, GetIntegerID(target, ID("Missing"), number));
    EXPECT_EQ(0, number);

    EXPECT_EQ(kParameterControlledByCurve, ParameterCurveStateID(target, ID("Lean")));
    EXPECT_EQ(kParameterDone, ParameterCurveStateID(target, ID("Speed")));
    EXPECT_EQ(kParameterDoesNotExist, ParameterCurveStateID(target, ID("Missing")));
    // Without a controller there are no values to search, so the missing binding is reported
    // before the question of a curve arises.
    EXPECT_EQ(kParameterNotInitialized, ParameterCurveStateID(unbound, ID("Lean")));
}

TEST_F(AnimatorParameterTest, DampingMovesTowardsTheGoalByTheMagnitudeOfTheStep)
{
    struct Row
    {
        float start, goal, dampTime, deltaTime, expected;
    };
    // In the last row the step equals dampTime, so half the distance is covered: 4 + 1 * (0 - 4) /
    // (1 + 1) = 2. It also shows a goal below the start.
    const Row rows[] = {
        { 0.0f, 10.0f, 0.0f, 0.5f, 10.0f },  // no damping: the goal exactly
        { 0.0f, 10.0f, -1.0f, 0.5f, 10.0f }, // a negative time does not damp either
        { 0.0f, 10.0f, 0.3f, 0.1f, 2.5f },   // 0.1 / (0.3 + 0.1) of the way
        { 0.0f, 10.0f, 0.3f, -0.1f, 2.5f },  // a negative step counts as 0.1
        { 4.0f, 0.0f, 1.0f, 1.0f, 2.0f },
    };
    for (const Row& row : rows)
    {
        // Each row writes its own start, because the parameter keeps the value left by the row
        // before.
        ASSERT_EQ(kParameterDone, SetFloatID(target, ID("Speed"), row.start));
        EXPECT_EQ(kParameterDone, SetFloatIDDamp(target, ID("Speed"), row.goal, row.dampTime, row.deltaTime));
        // No row expects -1, so a read that stored nothing could not pass.
        float value = -1.0f;
        GetFloatID(target, ID("Speed"), value);
        // Compared with a float tolerance, since 0.3 and 0.1 have no exact binary form.
        EXPECT_FLOAT_EQ(row.expected, value) << row.start << " to " << row.goal << " over " << row.dampTime << " by " << row.deltaTime;
    }
    EXPECT_EQ(kParameterTypeMismatch, SetFloatIDDamp(target, ID("Count"), 1.0f, 0.5f, 0.1f)) << "the store's result is the damped call's";
    // Lean can be read, so the damped value is computed, but the final store refuses it because of
    // the curve.
    EXPECT_EQ(kParameterControlledByCurve, SetFloatIDDamp(target, ID("Lean"), 1.0f, 0.5f, 0.1f));
}

TEST(AnimatorParameterReportTest, NamesTheParameterOrItsSignedHashAndKeepsQuietOtherwise)
{
    LogEntryCapture log;
    ReportParameterResult(kParameterTypeMismatch, "Speed", 0, 42);
    // With a null name the hash stands in, given here as the unsigned form of -1234 to show that
    // it is printed signed.
    ReportParameterResult(kParameterDoesNotExist, nullptr, uint32_t(-1234), 0);
    ReportParameterResult(kParameterControlledByCurve, "Lean", 0, 0);
    ReportParameterResult(kParameterNotInitialized, "Speed", 0, 0);
    ReportParameterResult(kParameterIgnoredDuringPlayback, "Speed", 0, 0);
    ReportParameterResult(kParameterDone, "Speed", 0, 0);
    const std::vector<LogEntryCapture::Entry> entries = log.Entries();
    // Six results are reported and three logged: uninitialized, playback and done stay silent.
    ASSERT_EQ(3u, entries.size());
    EXPECT_EQ("Parameter type 'Speed' does not match.", entries[0].message);
    EXPECT_EQ(42, entries[0].context);
    EXPECT_EQ("Parameter 'Hash -1234' does not exist.", entries[1].message);
    EXPECT_EQ("Parameter 'Lean' is controlled by a curve.", entries[2].message);
    for (const LogEntryCapture::Entry& entry : entries)
        EXPECT_EQ(kLogModeError, entry.mode);
}
