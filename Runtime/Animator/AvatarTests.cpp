/*
 * Tests how an avatar loads and writes back its constant, copies one given to it, takes edits to
 * its human settings and muscle limits, looks up bones and turns axis values into rotations. The
 * fixture builds human avatars from a T-pose rig and swaps the animator class's handler for
 * kOnDidModifyAvatar with one that counts, so Told() gives the notices received since it was last
 * zeroed. Tests that expect a notice first put an animator in the avatar's user list. Several
 * tests reach into the avatar's own constant through const_cast, to read the field an edit must
 * have changed or to set up a state by hand.
 */
#include <gtest/gtest.h>
#include <cmath>
#include <cstring>
#include <fstream>
#include <nlohmann/json.hpp>
#include "Runtime/Animator/Avatar.h"
#include "Runtime/Animator/vavizav/AnimatorMemory.h"
#include "Runtime/Animator/vavizav/AvatarConstant.h"
#include "Runtime/Animator/vavizav/HumanTrait.h"
#include "Runtime/Animator/vavizav/Skeleton.h"
#include "Runtime/Objects/MessageHandler.h"
#include "Runtime/Objects/MessageIdentifier.h"
#include "Runtime/Serialization/TransferUtility.h"
#include "Tests/Support/FixtureFolders.h"
#include "Tests/Support/HumanRig.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/ObjectModelTestFixture.h"
#include "Tests/Support/StoredBytes.h"
#include "Tests/Support/VavizavChecks.h"

namespace
{
    namespace human = vavizav::human;
    namespace math = vavizav::math;
    namespace skeleton = vavizav::skeleton;
    using vavizav::math::float4;

    float4 F4(const Quaternionf& q) { return float4(q.x, q.y, q.z, q.w); }

    class AvatarTest : public ObjectModelTest
    {
    protected:
        void SetUp() override
        {
            ObjectModelTest::SetUp();
            // Count in the animator's place.
            m_Forwarder = const_cast<MessageForwarder*>(GetMessageHandler().GetForwarder(kClassID_Animator));
            // The forwarder is looked up by class, not taken from one animator, so the replacement
            // counts for all of this class until TearDown puts the original back.
            m_Original = m_Forwarder->GetHandler(kOnDidModifyAvatar.messageID);
            Told() = 0;
            m_Forwarder->RegisterMessageCallback(kOnDidModifyAvatar.messageID, [](Object*, int, MessageData*) { Told()++; }, 0);
        }

        void TearDown() override
        {
            m_Forwarder->RegisterMessageCallback(kOnDidModifyAvatar.messageID, m_Original, 0);
            ObjectModelTest::TearDown();
        }

        // A static rather than a member, because the callback captures nothing and cannot reach
        // the fixture. It outlives each test, which is why SetUp zeroes it.
        static int& Told()
        {
            static int told = 0;
            return told;
        }

        // The T-pose rig's human as an avatar; the rig and its records are freed before returning.
        Avatar* HumanAvatar(unsigned options = HumanRig::kFingers)
        {
            vavizav::memory::ChainedAllocator allocator;
            HumanRig::Rig rig = HumanRig::Build(options, allocator);
            human::Human* h = HumanRig::MakeHuman(rig, allocator);
            vavizav::animation::AvatarConstant* constant = vavizav::animation::CreateAvatarConstant(
                rig.skeleton, h->m_SkeletonPose.Get(), h->m_SkeletonPose.Get(), h, nullptr, -1, math::xform(), allocator);
            Avatar* avatar = Create<Avatar>();
            vavizav::TOSMap paths;
            vavizav::AddName(paths, "Hips");
            avatar->SetAsset(constant, paths);
            return avatar;
        }

        Object* NewAnimator() { return CreateObjectFromClassID(kClassID_Animator, 0, kMemBaseObject, kCreateObjectDefault); }

        // Casts const away from the avatar's own data, so a write through the result changes what
        // the avatar reads next. The avatar must have a human; the pointer is not checked.
        static human::Human& HumanOf(Avatar& avatar) { return *const_cast<human::Human*>(avatar.GetAsset()->m_Human.Get()); }

        // Goes from human bone to skeleton node, from the node to its axes id, and from there to
        // the axes. The bone must be mapped and its node must have axes, as neither index is
        // checked for -1. The result refers into the avatar: copy it to keep the values from
        // before an edit.
        static const skeleton::Axes& AxesOf(Avatar& avatar, int bone)
        {
            const skeleton::Skeleton& s = *HumanOf(avatar).m_Skeleton;
            return s.m_AxesArray[s.m_Node[avatar.HumanBoneToSkeletonIndex(bone)].m_AxesId];
        }

    private:
        MessageForwarder* m_Forwarder = nullptr;
        MessageCallback m_Original = nullptr;
    };
}

// Each manifest entry names a stored avatar and says what loading it must give: whether it is
// valid, whether it counts as corrupt, whether it is human, and whether writing it back must give
// the same bytes. The last two are looked at only for valid entries.
TEST_F(AvatarTest, StoredAvatarsLoadWriteBackTheirBytesAndCorruptOnesHoldNoConstant)
{
    std::ifstream in(AvatarConstantFixtureFolder() + "/manifest.json");
    ASSERT_TRUE(in.good());
    const nlohmann::json manifest = nlohmann::json::parse(in);
    int count = 0;
    for (const nlohmann::json& entry : manifest["assets"])
    {
        const std::string name = entry["name"].get<std::string>();
        SCOPED_TRACE(name);
        count++;
        const dynamic_array<uint8_t> bytes = VavizavChecks::ReadAvatarFixture(entry["file"].get<std::string>());
        ScopedLogCapture log;
        Avatar* avatar = Create<Avatar>();
        // The user has to be an animator, because the counting handler sits in that class's
        // forwarder.
        UserList user(NewAnimator());
        avatar->GetUserList().AddUser(user);
        ReadObjectFromBuffer(*avatar, bytes);
        avatar->AwakeFromLoad(kAwakeLoadedOnMainThread);
        EXPECT_EQ(1, Told()) << "loading tells the users";
        // Every entry expects exactly one notice, so the count of this one must not carry over to
        // the next.
        Told() = 0;
        const bool valid = entry["valid"].get<bool>();
        ASSERT_EQ(valid, avatar->IsValid());
        EXPECT_EQ("Rig", std::string(avatar->GetName()));
        if (!valid)
        {
            const bool corrupt = entry["corrupt"].get<bool>();
            // The two ways to be invalid are told apart by their message. An entry marked corrupt
            // must log "is corrupted!" and not the line about the dropped constant; any other
            // invalid entry must log that line exactly once and never "is corrupted!".
            EXPECT_EQ(corrupt ? 0 : 1, log.Count("The avatar constant of the avatar 'Rig' is corrupt; it is dropped.")) << log.Text();
            EXPECT_EQ(corrupt, log.Contains("is corrupted!")) << log.Text();
            continue;
        }
        EXPECT_TRUE(log.Text().empty()) << log.Text();
        EXPECT_EQ(entry["human"].get<bool>(), avatar->IsHuman());
        EXPECT_EQ("Hips/Spine", avatar->GetTOS().at(vavizav::NameHash("Hips/Spine")));
        EXPECT_LE(avatar->GetAllocator().GetHead()->capacity, bytes.size()) << "a stored size past the bytes reserves only what is left";
        if (entry["round_trip"].get<bool>())
        {
            dynamic_array<uint8_t> written(kMemTempAlloc);
            WriteObjectToBuffer(*avatar, written);
            EXPECT_EQ(ToBytes(bytes), ToBytes(written));
        }
    }
    // A manifest with fewer entries would still pass the loop, so the number is pinned; it has to
    // change together with the fixtures.
    EXPECT_EQ(7, count);
}

// Neither avatar has a human: one holds a valid constant with a plain skeleton, the other holds no
// constant at all. Both must give the same neutral answers, identity rotations and a scale of 1
// among them, so callers can ask without testing for a human first.
TEST_F(AvatarTest, GenericAndEmptyAvatarsAnswerTheDefaults)
{
    vavizav::memory::ChainedAllocator allocator;
    skeleton::Skeleton* plain = skeleton::CreateSkeleton(3, 0, allocator);
    skeleton::SkeletonPose* pose = skeleton::CreateSkeletonPose(plain, allocator);
    vavizav::animation::AvatarConstant* constant =
        vavizav::animation::CreateAvatarConstant(plain, pose, pose, nullptr, nullptr, -1, math::xform(), allocator);
    Avatar* generic = Create<Avatar>();
    generic->SetAsset(constant, vavizav::TOSMap());
    Avatar* empty = Create<Avatar>();
    EXPECT_TRUE(generic->IsValid());
    EXPECT_FALSE(empty->IsValid());
    for (Avatar* avatar : { generic, empty })
    {
        SCOPED_TRACE(avatar == generic ? "generic" : "empty");
        EXPECT_FALSE(avatar->IsHuman());
        EXPECT_FALSE(avatar->HasRootMotion());
        EXPECT_EQ(1.0f, avatar->GetHumanScale());
        EXPECT_EQ(0.0f, avatar->GetLeftFeetBottomHeight());
        // Runs from one below the first body bone to one past the last finger of the second hand,
        // so both ends outside the id range are covered too.
        for (int bone = -1; bone <= human::kLastBone + 2 * human::kLastPhalange; bone++)
        {
            EXPECT_EQ(-1, avatar->HumanBoneToSkeletonIndex(bone)) << bone;
            EXPECT_EQ(0.0f, avatar->GetAxisLength(bone)) << bone;
            EXPECT_EQ(Quaternionf(0, 0, 0, 1), avatar->GetPreRotation(bone)) << bone;
            EXPECT_EQ(Quaternionf(0, 0, 0, 1), avatar->GetPostRotation(bone)) << bone;
            EXPECT_EQ(Vector3f(1, 1, 1), avatar->GetLimitSign(bone)) << bone;
            EXPECT_FALSE(avatar->HasCollider(bone)) << bone;
            EXPECT_EQ(Quaternionf(0, 0, 0, 1), avatar->GetZYRoll(bone, Vector3f(0.3f, 0.2f, 0.1f))) << bone;
            EXPECT_EQ(Quaternionf(0, 0, 0, 1), avatar->GetZYPostQ(bone, Quaternionf(0, 0.6f, 0, 0.8f), Quaternionf(0.6f, 0, 0, 0.8f))) << bone;
        }
        // There is no human to edit here, so both calls must simply return. No value is compared
        // afterwards; the test passes by getting through them.
        avatar->SetParameter(0, 0.9f);
        avatar->SetMuscleMinMax(0, -10.0f, 10.0f);
    }
}

// The source constant lives in a ChainedAllocator local to the inner block. Everything checked
// after that block must therefore come from the copy the avatar made, while the notice count shows
// that SetAsset reports a change and the two edit methods do not.
TEST_F(AvatarTest, SetAssetKeepsItsOwnAlignedCopyAndTellsTheUsersWhileEditsTellNobody)
{
    UserList user(NewAnimator());
    Avatar* avatar = Create<Avatar>();
    avatar->GetUserList().AddUser(user);
    {
        vavizav::memory::ChainedAllocator allocator;
        HumanRig::Rig rig = HumanRig::Build(HumanRig::kFull, allocator);
        human::Human* h = HumanRig::MakeHuman(rig, allocator);
        // Set before the constant is made. 1.25 cannot be mistaken for the 1 that an avatar
        // without a human answers.
        h->m_Scale = 1.25f;
        vavizav::animation::AvatarConstant* constant =
            vavizav::animation::CreateAvatarConstant(rig.skeleton, h->m_SkeletonPose.Get(), h->m_SkeletonPose.Get(), h, nullptr, -1, math::xform(), allocator);
        vavizav::TOSMap paths;
        vavizav::AddName(paths, "Hips");
        avatar->SetAsset(constant, paths);
        EXPECT_NE(static_cast<const void*>(constant), static_cast<const void*>(avatar->GetAsset()));
        // The caller's records go here.
    }
    EXPECT_EQ(1, Told());
    ASSERT_TRUE(avatar->IsHuman());
    EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(avatar->GetAsset()) % 16);
    EXPECT_LT(0u, avatar->GetAvatarSize());
    EXPECT_EQ(1.25f, avatar->GetHumanScale());
    EXPECT_EQ("Hips", avatar->GetTOS().at(vavizav::NameHash("Hips")));
    EXPECT_EQ(AxesOf(*avatar, human::kLeftFoot).m_Length, avatar->GetLeftFeetBottomHeight());

    Told() = 0;
    avatar->SetParameter(3, 0.25f);
    avatar->SetMuscleMinMax(human::MuscleFromBone(human::kJaw, 2), -10.0f, 10.0f);
    EXPECT_EQ(0, Told());
    vavizav::TOSMap other;
    vavizav::AddName(other, "Root");
    // The avatar is given its own constant, so the source lies in memory the avatar itself holds.
    // SetAsset has to finish reading it before giving that memory up; the IsHuman check below
    // shows that the human came through.
    avatar->SetAsset(avatar->GetAsset(), other);
    EXPECT_EQ(1, Told());
    EXPECT_EQ(1u, avatar->GetTOS().size()) << "the table is replaced";
    EXPECT_TRUE(avatar->IsHuman());
}

// Ids 0 to 6 get 0.125 to 0.875 in steps of 0.125. Float holds these values exactly, so they can
// be compared without a tolerance, and as they all differ, two swapped fields would show.
TEST_F(AvatarTest, ParametersAreTheSevenHumanSettingsInOrder)
{
    Avatar* avatar = HumanAvatar();
    human::Human& h = HumanOf(*avatar);
    const float scale = h.m_Scale;
    // The position in this array is the id that SetParameter takes, so the order is what the test
    // pins down.
    float* fields[] = { &h.m_ArmTwist, &h.m_ForeArmTwist, &h.m_UpperLegTwist, &h.m_LegTwist, &h.m_ArmStretch, &h.m_LegStretch, &h.m_FeetSpacing };
    for (int id = 0; id < 7; id++)
    {
        avatar->SetParameter(id, 0.125f * float(id + 1));
        EXPECT_EQ(0.125f * float(id + 1), *fields[id]) << id;
    }
    avatar->SetParameter(7, 9.0f);
    avatar->SetParameter(-1, 9.0f);
    // All seven are read again once every write is done, which also catches an id whose write
    // spilled into the field of an earlier one.
    for (int id = 0; id < 7; id++)
        EXPECT_EQ(0.125f * float(id + 1), *fields[id]) << "ids outside 0..6 change nothing: " << id;
    EXPECT_EQ(scale, h.m_Scale);
}

TEST_F(AvatarTest, MuscleLimitsChangeOnlyTheirAxisOfTheirBone)
{
    Avatar* avatar = HumanAvatar();
    // The muscle is made from a bone and an axis, where axis 2 is the z lane of the limits. The
    // assert then checks that the way back from muscle to bone agrees before anything is built on
    // it.
    const int jawClose = human::MuscleFromBone(human::kJaw, 2);
    ASSERT_EQ(human::kJaw, human::BoneFromMuscle(jawClose));
    // These two are copies, while the later reference named after looks into the avatar and sees
    // the edit.
    const skeleton::Axes before = AxesOf(*avatar, human::kJaw);
    const skeleton::Axes head = AxesOf(*avatar, human::kHead);
    avatar->SetMuscleMinMax(jawClose, -90.0f, 90.0f);
    const skeleton::Axes& after = AxesOf(*avatar, human::kJaw);
    // Limits are given in degrees and kept in radians: 90 becomes pi / 2 = 1.5707963. The
    // tolerance allows for rounding in the conversion.
    EXPECT_NEAR(-1.5707963f, after.m_Limit.m_Min.z, 1e-6f);
    EXPECT_NEAR(1.5707963f, after.m_Limit.m_Max.z, 1e-6f);
    for (int lane : { 0, 1, 3 })
    {
        EXPECT_EQ(before.m_Limit.m_Min[lane], after.m_Limit.m_Min[lane]) << lane;
        EXPECT_EQ(before.m_Limit.m_Max[lane], after.m_Limit.m_Max[lane]) << lane;
    }
    EXPECT_EQ(0, std::memcmp(&head, &AxesOf(*avatar, human::kHead), sizeof(head))) << "another bone";

    // Unmapped, the jaw has no axes to change.
    HumanOf(*avatar).m_HumanBoneIndex[human::kJaw] = -1;
    const skeleton::Skeleton& s = *HumanOf(*avatar).m_Skeleton;
    // The whole axes array is copied, since with the jaw unmapped a wrong lookup could write to
    // any entry, and comparing a single bone would miss it.
    std::vector<uint8_t> axes(reinterpret_cast<const uint8_t*>(s.m_AxesArray.Get()),
                              reinterpret_cast<const uint8_t*>(s.m_AxesArray.Get() + s.m_AxesCount));
    avatar->SetMuscleMinMax(jawClose, -5.0f, 5.0f);
    EXPECT_EQ(0, std::memcmp(axes.data(), s.m_AxesArray.Get(), axes.size()));
}

TEST_F(AvatarTest, BonesMapThroughTheBodyAndHandTablesAndCollidersOnlyForBodyBones)
{
    Avatar* avatar = HumanAvatar();
    const human::Human& h = HumanOf(*avatar);
    ASSERT_FALSE(h.m_LeftHand.IsNull());
    for (int bone = 0; bone < human::kLastBone; bone++)
        EXPECT_EQ(h.m_HumanBoneIndex[bone], avatar->HumanBoneToSkeletonIndex(bone)) << bone;
    // Finger ids follow the body bones, the left hand first: finger k is kLastBone + k on the left
    // and kLastPhalange higher on the right.
    for (int k = 0; k < human::kLastPhalange; k++)
    {
        EXPECT_EQ(h.m_LeftHand->m_HandBoneIndex[k], avatar->HumanBoneToSkeletonIndex(human::kLastBone + k)) << k;
        EXPECT_EQ(h.m_RightHand->m_HandBoneIndex[k], avatar->HumanBoneToSkeletonIndex(human::kLastBone + human::kLastPhalange + k)) << k;
    }
    // The loops above would also pass if table and answer were both -1 everywhere, so one finger
    // is checked to have a real node.
    EXPECT_NE(-1, avatar->HumanBoneToSkeletonIndex(human::kLastBone));
    EXPECT_EQ(-1, avatar->HumanBoneToSkeletonIndex(54));
    EXPECT_EQ(-1, avatar->HumanBoneToSkeletonIndex(-1));
    EXPECT_TRUE(avatar->HasCollider(human::kHips));
    EXPECT_FALSE(avatar->HasCollider(24));
    EXPECT_FALSE(avatar->HasCollider(-1));

    // Without hand tables the fingers have no nodes.
    Avatar* handless = HumanAvatar(HumanRig::kFull);
    EXPECT_EQ(-1, handless->HumanBoneToSkeletonIndex(human::kLastBone));
    EXPECT_EQ(-1, handless->HumanBoneToSkeletonIndex(53));
}

TEST_F(AvatarTest, CheckConsistencyRebuildsAWrongHumanIndexCount)
{
    Avatar* avatar = HumanAvatar();
    auto& constant = *const_cast<vavizav::animation::AvatarConstant*>(avatar->GetAsset());
    const uint32_t nodes = HumanOf(*avatar).m_Skeleton->m_Count;
    // Copied before the count is spoiled, as the expected result of the rebuild: one entry for
    // each skeleton node, with the values the avatar started with.
    const std::vector<int32_t> indices(constant.m_HumanSkeletonIndexArray.Get(), constant.m_HumanSkeletonIndexArray.Get() + nodes);
    // Only the count is made wrong; the array is left alone. The value works as long as the rig's
    // skeleton does not have exactly 3 nodes.
    constant.m_HumanSkeletonIndexCount = 3;
    avatar->CheckConsistency();
    ASSERT_EQ(nodes, constant.m_HumanSkeletonIndexCount);
    EXPECT_EQ(indices, std::vector<int32_t>(constant.m_HumanSkeletonIndexArray.Get(), constant.m_HumanSkeletonIndexArray.Get() + nodes));
}

TEST_F(AvatarTest, ZYRollAndPostRotationFollowTheBonesAxes)
{
    Avatar* avatar = HumanAvatar();
    const int bone = human::kLeftUpperArm;
    // A reference into the avatar, not a copy: the change of m_Type further down takes effect in
    // the avatar and stays for the rest of the test.
    skeleton::Axes& axes = const_cast<skeleton::Axes&>(AxesOf(*avatar, bone));
    EXPECT_EQ(Quaternionf(0, 0, 0, 1), avatar->GetZYRoll(bone, Vector3f(0, 0, 0)));
    // The kind-1 composition from the signed half-angle tangents of the unprojected values.
    const Vector3f u(0.2f, -0.4f, 0.5f);
    const float4 t = skeleton::HalfAngleTangent(skeleton::LimitUnproject(axes.m_Limit, float4(u.x, u.y, u.z, 0.0f))) * math::sgn(axes.m_Sgn);
    // Written out, the expected value is the swing (0, y, z, 1) times the twist (x, 0, 0, 1),
    // normalized. Swapping the two factors would flip the sign of both x * z and x * y.
    VavizavChecks::ExpectNear(math::normalize(float4(t.x, t.y + t.x * t.z, t.z - t.x * t.y, 1.0f)), F4(avatar->GetZYRoll(bone, u)), 1e-6f, "roll");

    // At rest the result is the parent's rotation in the bone's pre-rotation frame.
    const float4 parent = math::normalize(float4(0.1f, 0.3f, -0.2f, 0.9f));
    // The global rotations in this test are built as parent * preQ * local * conj(postQ). Here the
    // local part is the identity and drops out; the later cases put a twist, a swing or the pole
    // in its place, so only that part differs between them.
    const float4 rest = math::quatMul(math::quatMul(parent, axes.m_PreQ), math::quatConj(axes.m_PostQ));
    const Quaternionf P(parent.x, parent.y, parent.z, parent.w);
    const Quaternionf R(rest.x, rest.y, rest.z, rest.w);
    VavizavChecks::ExpectSameRotation(math::quatMul(parent, axes.m_PreQ), F4(avatar->GetZYPostQ(bone, P, R)), 1e-5f, "rest");

    // A twist about the bone's axis is removed.
    const float4 twist(std::sin(0.3f), 0.0f, 0.0f, std::cos(0.3f));
    const float4 twisted = math::quatMul(math::quatMul(math::quatMul(parent, axes.m_PreQ), twist), math::quatConj(axes.m_PostQ));
    VavizavChecks::ExpectSameRotation(math::quatMul(parent, axes.m_PreQ), F4(avatar->GetZYPostQ(bone, P, Quaternionf(twisted.x, twisted.y, twisted.z, twisted.w))),
                                      1e-5f, "twist");

    // A swing: kind 3 rebuilds it from its projected values, kind 1 through the limits.
    const float4 swing = math::normalize(float4(0.0f, 0.2f, 0.3f, 1.0f));
    // The swing has no x part, so there is no twist to remove and the difference between the two
    // kinds comes from how each treats y and z.
    const float4 swung = math::quatMul(math::quatMul(math::quatMul(parent, axes.m_PreQ), swing), math::quatConj(axes.m_PostQ));
    const Quaternionf S(swung.x, swung.y, swung.z, swung.w);
    // Has to be computed before the type changes, as both calls take the same arguments and differ
    // only in m_Type.
    const float4 kindOne = F4(avatar->GetZYPostQ(bone, P, S));
    axes.m_Type = skeleton::Axes::kEulerType;
    const float4 kindThree = F4(avatar->GetZYPostQ(bone, P, S));
    // The squared distance must exceed 1e-6, so the two results lie more than 0.001 apart. This
    // shows that the type picks another path, not which values it gives; the pole case below
    // checks those for kind 3.
    EXPECT_GT(std::fabs(math::dot(kindOne - kindThree, kindOne - kindThree)), 1e-6f);

    // Near the kind-3 pole: y is the projection of pi/2 and z is 0.
    const float h = std::sqrt(0.5f);
    const float4 pole(0.0f, h, 0.0f, h); // 90 degrees about y: the Euler test value is at -0.5
    const float4 atPole = math::quatMul(math::quatMul(axes.m_PreQ, pole), math::quatConj(axes.m_PostQ));
    const float4 projected = skeleton::LimitProject(axes.m_Limit, float4(0.0f, float(M_PI_2), 0.0f, 0.0f));
    // The projected y is an angle, so half of it goes into the sine and cosine to make the turn
    // about y.
    const float4 expectedSwing(0.0f, std::sin(0.5f * projected.y), 0.0f, std::cos(0.5f * projected.y));
    // The parent is the identity in this case, so the expected rotation starts at the
    // pre-rotation.
    VavizavChecks::ExpectSameRotation(math::normalize(math::quatMul(axes.m_PreQ, expectedSwing)),
                                      F4(avatar->GetZYPostQ(bone, Quaternionf(0, 0, 0, 1), Quaternionf(atPole.x, atPole.y, atPole.z, atPole.w))), 1e-5f,
                                      "pole");
}
