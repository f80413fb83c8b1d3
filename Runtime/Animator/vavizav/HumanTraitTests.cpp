/*
 * Pins the bone and muscle numbering, the names, the parents, the required set and the default
 * ranges to values written out here. The expected name lists are full copies, so reordering or
 * renaming an entry in the tables fails at its index. The mapping tests combine chosen cases at
 * the borders between body, left hand and right hand with a sweep over the muscles that goes to
 * the bone and back.
 */
#include <gtest/gtest.h>
#include <string>
#include "Runtime/Animator/vavizav/HumanTrait.h"

using namespace vavizav::human;

namespace
{
    // The names as the trait tables list them.
    const char* const kExpectedMuscles[] = {
        "Spine Front-Back", "Spine Left-Right", "Spine Twist Left-Right", "Chest Front-Back",
        "Chest Left-Right", "Chest Twist Left-Right", "Neck Nod Down-Up", "Neck Tilt Left-Right",
        "Neck Turn Left-Right", "Head Nod Down-Up", "Head Tilt Left-Right", "Head Turn Left-Right",
        "Left Eye Down-Up", "Left Eye In-Out", "Right Eye Down-Up", "Right Eye In-Out",
        "Jaw Close", "Jaw Left-Right", "Left Upper Leg Front-Back", "Left Upper Leg In-Out",
        "Left Upper Leg Twist In-Out", "Left Lower Leg Stretch", "Left Lower Leg Twist In-Out", "Left Foot Up-Down",
        "Left Foot Twist In-Out", "Left Toes Up-Down", "Right Upper Leg Front-Back", "Right Upper Leg In-Out",
        "Right Upper Leg Twist In-Out", "Right Lower Leg Stretch", "Right Lower Leg Twist In-Out", "Right Foot Up-Down",
        "Right Foot Twist In-Out", "Right Toes Up-Down", "Left Shoulder Down-Up", "Left Shoulder Front-Back",
        "Left Arm Down-Up", "Left Arm Front-Back", "Left Arm Twist In-Out", "Left Forearm Stretch",
        "Left Forearm Twist In-Out", "Left Hand Down-Up", "Left Hand In-Out", "Right Shoulder Down-Up",
        "Right Shoulder Front-Back", "Right Arm Down-Up", "Right Arm Front-Back", "Right Arm Twist In-Out",
        "Right Forearm Stretch", "Right Forearm Twist In-Out", "Right Hand Down-Up", "Right Hand In-Out",
        "Left Thumb 1 Stretched", "Left Thumb Spread", "Left Thumb 2 Stretched", "Left Thumb 3 Stretched",
        "Left Index 1 Stretched", "Left Index Spread", "Left Index 2 Stretched", "Left Index 3 Stretched",
        "Left Middle 1 Stretched", "Left Middle Spread", "Left Middle 2 Stretched", "Left Middle 3 Stretched",
        "Left Ring 1 Stretched", "Left Ring Spread", "Left Ring 2 Stretched", "Left Ring 3 Stretched",
        "Left Little 1 Stretched", "Left Little Spread", "Left Little 2 Stretched", "Left Little 3 Stretched",
        "Right Thumb 1 Stretched", "Right Thumb Spread", "Right Thumb 2 Stretched", "Right Thumb 3 Stretched",
        "Right Index 1 Stretched", "Right Index Spread", "Right Index 2 Stretched", "Right Index 3 Stretched",
        "Right Middle 1 Stretched", "Right Middle Spread", "Right Middle 2 Stretched", "Right Middle 3 Stretched",
        "Right Ring 1 Stretched", "Right Ring Spread", "Right Ring 2 Stretched", "Right Ring 3 Stretched",
        "Right Little 1 Stretched", "Right Little Spread", "Right Little 2 Stretched", "Right Little 3 Stretched",
    };

    // Finger bones start at entry 24 for the left hand and at 24 + 15 = 39 for the right, three to
    // a finger from the palm outwards.
    const char* const kExpectedBones[] = {
        "Hips", "LeftUpperLeg", "RightUpperLeg", "LeftLowerLeg",
        "RightLowerLeg", "LeftFoot", "RightFoot", "Spine",
        "Chest", "Neck", "Head", "LeftShoulder",
        "RightShoulder", "LeftUpperArm", "RightUpperArm", "LeftLowerArm",
        "RightLowerArm", "LeftHand", "RightHand", "LeftToes",
        "RightToes", "LeftEye", "RightEye", "Jaw",
        "Left Thumb Proximal", "Left Thumb Intermediate", "Left Thumb Distal", "Left Index Proximal",
        "Left Index Intermediate", "Left Index Distal", "Left Middle Proximal", "Left Middle Intermediate",
        "Left Middle Distal", "Left Ring Proximal", "Left Ring Intermediate", "Left Ring Distal",
        "Left Little Proximal", "Left Little Intermediate", "Left Little Distal", "Right Thumb Proximal",
        "Right Thumb Intermediate", "Right Thumb Distal", "Right Index Proximal", "Right Index Intermediate",
        "Right Index Distal", "Right Middle Proximal", "Right Middle Intermediate", "Right Middle Distal",
        "Right Ring Proximal", "Right Ring Intermediate", "Right Ring Distal", "Right Little Proximal",
        "Right Little Intermediate", "Right Little Distal",
    };
}

TEST(HumanTraitTest, NameListsMatchTheTablesEntryByEntry)
{
    // The expected arrays take their size from their initialisers, so these checks keep the loops
    // below from reading past the end when an entry is missing.
    static_assert(sizeof(kExpectedMuscles) / sizeof(kExpectedMuscles[0]) == kMuscleCount, "92 muscles");
    static_assert(sizeof(kExpectedBones) / sizeof(kExpectedBones[0]) == kBoneCount, "54 bones");
    const char* const* muscles = MuscleNames();
    // Wrapping one side in std::string compares the text; two char pointers would be compared by
    // address.
    for (int i = 0; i < kMuscleCount; i++)
        EXPECT_EQ(std::string(kExpectedMuscles[i]), muscles[i]) << i;
    const char* const* bones = BoneNames();
    for (int i = 0; i < kBoneCount; i++)
        EXPECT_EQ(std::string(kExpectedBones[i]), bones[i]) << i;
    // Here the address is what counts: a second call must return the same table, which lets
    // callers keep the pointer.
    EXPECT_EQ(MuscleNames(), muscles) << "built once";
    // Last valid index of the body group, then the first and last of the hand groups, followed by
    // one step past each kind of end.
    EXPECT_EQ(std::string("Jaw"), BodyBoneName(23));
    EXPECT_EQ(std::string("Left Thumb Proximal"), LeftHandBoneName(0));
    EXPECT_EQ(std::string("Right Little Distal"), RightHandBoneName(14));
    EXPECT_EQ(nullptr, BodyBoneName(24));
    EXPECT_EQ(nullptr, RightHandBoneName(-1));
}

TEST(HumanTraitTest, MusclesAndBonesMapBothWays)
{
    // The hips have no muscles of their own, so all three dofs answer -1.
    for (int dof = 0; dof < 3; dof++)
        EXPECT_EQ(-1, MuscleFromBone(0, dof)) << dof;
    // Row by row: a lower leg has no side-to-side muscle, while 18 and 20 show that dof 2 comes
    // before dof 0 in the numbering. Bones 24 to 26 are the left thumb: its proximal bone has
    // stretch (52) and spread (53) but no twist, and the next has stretch (54) without spread.
    // Bone 39 at dof 1 is the right thumb's spread, 52 + 20 + 1 = 73. The last four cases leave
    // the range of bone or dof on either side.
    const struct
    {
        int bone, dof, muscle;
    } cases[] = {
        { 3, 1, -1 }, { 1, 2, 18 }, { 1, 0, 20 }, { 7, 2, 0 }, { 18, 1, 51 }, { 19, 2, 25 },
        { 24, 2, 52 }, { 24, 1, 53 }, { 25, 2, 54 }, { 26, 2, 55 }, { 25, 1, -1 }, { 24, 0, -1 },
        { 53, 2, 91 }, { 39, 1, 73 }, { 54, 0, -1 }, { -1, 0, -1 }, { 1, 3, -1 }, { 1, -1, -1 },
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.muscle, MuscleFromBone(c.bone, c.dof)) << c.bone << " " << c.dof;

    // The first and last finger muscles land on the first and last finger bones; one step beyond
    // gives -1.
    EXPECT_EQ(24, BoneFromMuscle(52));
    EXPECT_EQ(53, BoneFromMuscle(91));
    EXPECT_EQ(-1, BoneFromMuscle(92));
    EXPECT_EQ(-1, BoneFromMuscle(-1));
    // Every muscle moves exactly one axis of its bone.
    for (int muscle = 0; muscle < kMuscleCount; muscle++)
    {
        const int bone = BoneFromMuscle(muscle);
        // Stops the test at a muscle without a bone, since the count below would have no bone to
        // look at.
        ASSERT_NE(-1, bone) << muscle;
        // Counts matches instead of stopping at the first, so a muscle listed on two axes of the
        // same bone fails as well.
        int found = 0;
        for (int dof = 0; dof < 3; dof++)
            found += MuscleFromBone(bone, dof) == muscle ? 1 : 0;
        EXPECT_EQ(1, found) << muscle;
    }
}

TEST(HumanTraitTest, RequiredBonesParentsAndDefaultRanges)
{
    EXPECT_EQ(15, RequiredBoneCount());
    // Rebuilds the bit set through the public function, so a failure shows in one number which
    // bones differ.
    uint32_t mask = 0;
    for (int bone = 0; bone < kBodyBoneCount; bone++)
        mask |= RequiredBone(bone) ? 1u << bone : 0u;
    EXPECT_EQ(0x7E4FFu, mask);
    EXPECT_FALSE(RequiredBone(8));
    EXPECT_TRUE(RequiredBone(10));
    // Bone 24 is a real bone, the left thumb's proximal, but finger bones are not required. With
    // -1 it also covers both ends of the range check.
    EXPECT_FALSE(RequiredBone(24));
    EXPECT_FALSE(RequiredBone(-1));

    // Covers both kinds of parent: table entries such as foot to lower leg (5, 3) and shoulder to
    // chest (11, 8), and computed ones such as 24 to the left hand 17, 39 to the right hand 18 and
    // 53 to the phalanx 52 before it.
    const struct
    {
        int bone, parent;
    } parents[] = { { 0, -1 }, { 5, 3 }, { 11, 8 }, { 23, 10 }, { 24, 17 }, { 25, 24 }, { 26, 25 }, { 39, 18 }, { 53, 52 }, { 54, -1 }, { -3, -1 } };
    for (const auto& c : parents)
        EXPECT_EQ(c.parent, GetParentBone(c.bone)) << c.bone;

    // Muscle 61 is 61 - 52 = 9 within the left hand, finger 2 and muscle 1, so the middle finger's
    // spread with its narrow 7.5 degrees. Muscles 53 and 73 are the thumb spread of either hand
    // and must agree. Indices 92 and -1 expect 0 for both bounds.
    const struct
    {
        int muscle;
        float minimum, maximum;
    } ranges[] = {
        { 18, -90, 50 }, { 61, -7.5f, 7.5f }, { 52, -20, 20 }, { 53, -25, 25 }, { 54, -40, 35 }, { 73, -25, 25 },
        { 34, -15, 30 }, { 36, -60, 100 }, { 12, -10, 15 }, { 16, -10, 10 }, { 91, -45, 45 }, { 92, 0, 0 }, { -1, 0, 0 },
    };
    for (const auto& c : ranges)
    {
        // Exact comparison is meant: the bounds are handed through from tables without arithmetic,
        // and these values have exact float forms.
        EXPECT_EQ(c.minimum, GetMuscleDefaultMin(c.muscle)) << c.muscle;
        EXPECT_EQ(c.maximum, GetMuscleDefaultMax(c.muscle)) << c.muscle;
    }
}
