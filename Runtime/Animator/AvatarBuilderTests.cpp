/*
 * Builds avatars from the rig of AvatarRigTest and compares the stored constant, or the error
 * text, with expected values. A test makes the rig, describes it, may change either, and then
 * calls Build. The order matters, because a transform added after Describe is missing from the
 * description. Covered are the failing checks, a complete humanoid build, a repeated transform
 * name, and generic builds with and without root motion.
 */
#include <gtest/gtest.h>
#include <functional>
#include "Runtime/Animator/Avatar.h"
#include "Runtime/Animator/AvatarBuilder.h"
#include "Runtime/Animator/vavizav/AvatarConstant.h"
#include "Runtime/Animator/vavizav/HumanTrait.h"
#include "Runtime/Animator/vavizav/Skeleton.h"
#include "Runtime/Animator/vavizav/StringTable.h"
#include "Tests/Support/AvatarRigTestFixture.h"

namespace
{
    namespace human = vavizav::human;

    // The using-declarations are public because the case lambdas work through an
    // AvatarBuilderTest&, and a test class derived from it has no protected access through such a
    // reference.
    class AvatarBuilderTest : public AvatarRigTest
    {
    public:
        // For the cases' changes of the rig.
        using AvatarRigTest::m_Bones;
        using HierarchyTest::MakeTransform;

    protected:
        // Returns the avatar even when the build fails, so a test can look at both the error and
        // the avatar. The avatar is new for each call, so an invalid one shows that this build
        // stored nothing.
        Avatar* Build(Transform& root, const HumanDescription& description, int type, int options, core::string& error)
        {
            Avatar* avatar = Create<Avatar>();
            AvatarBuilder::BuildAvatar(error, *avatar, *root.GetGameObject(), description, type, options);
            return avatar;
        }

        // The human node standing for a body bone, or -1.
        static int32_t HumanNode(const Avatar& avatar, int bone) { return avatar.GetAsset()->m_Human->m_HumanBoneIndex[bone]; }
    };
}

TEST_F(AvatarBuilderTest, EachFailingCheckGivesItsOneMessageAndLeavesTheAvatarEmpty)
{
    // One broken input and the message it must give. change takes the root by reference so that it
    // can put another in its place, and message omits the prefix, which the loop adds.
    struct Case
    {
        const char* what;
        std::function<void(AvatarBuilderTest&, Transform*&, HumanDescription&)> change;
        int type;
        const char* message;
    };
    const Case cases[] = {
        { "no hips entry", [](AvatarBuilderTest&, Transform*&, HumanDescription& d) { d.humanBones.erase(d.humanBones.begin()); },
          AvatarBuilder::kHumanoid, "Required human bone 'Hips' not found" },
        { "two hips entries, checked before the hierarchy",
          [](AvatarBuilderTest& t, Transform*& root, HumanDescription& d) {
              // Two things are wrong at once: a second hips entry, and a root without bones below
              // it. Getting the duplicate message shows that the description is checked before the
              // hierarchy is searched.
              HumanBone other;
              other.transformName = "Other";
              other.humanBoneName = "Hips";
              d.humanBones.push_back(other);
              root = t.MakeTransform("Root");
          },
          AvatarBuilder::kHumanoid, "Found duplicate human bone 'Hips' with transform 'Other' and 'Hips'" },
        { "one transform for two bones", [](AvatarBuilderTest&, Transform*&, HumanDescription& d) { Entry(d, "Spine")->transformName = "Chest"; },
          AvatarBuilder::kHumanoid, "Found duplicate transform 'Chest' for human bone 'Chest' and 'Spine'" },
        { "a hips transform nowhere", [](AvatarBuilderTest&, Transform*&, HumanDescription& d) { Entry(d, "Hips")->transformName = "Nowhere"; },
          AvatarBuilder::kHumanoid, "Transform 'Nowhere' for human bone 'Hips' not found" },
        { "a required bone's transform not among the skeleton bones",
          [](AvatarBuilderTest&, Transform*&, HumanDescription& d) {
              // size() is read again at each step, so going on after the erase stays in range.
              // Head still exists in the scene but is filtered out, and the required-bone search
              // then misses it.
              for (size_t i = 0; i < d.skeletonBones.size(); i++)
                  if (d.skeletonBones[i].name == "Head")
                      d.skeletonBones.erase(d.skeletonBones.begin() + long(i));
          },
          AvatarBuilder::kHumanoid, "Transform 'Head' for human bone 'Head' not found" },
        { "the hips at the top",
          [](AvatarBuilderTest& t, Transform*& root, HumanDescription&) {
              // The hips become both the topmost transform and the build root. The required bones
              // are still found below them, so the check that fails is the one for the hips'
              // parent.
              Transform* hips = t.m_Bones["Hips"];
              hips->SetParent(nullptr);
              root = hips;
          },
          AvatarBuilder::kHumanoid, "Hips bone 'Hips' must have a parent" },
        { "the hips' parent not among the skeleton bones",
          [](AvatarBuilderTest&, Transform*&, HumanDescription& d) { d.skeletonBones.erase(d.skeletonBones.begin()); }, AvatarBuilder::kHumanoid,
          "Hips bone parent 'Root' must be included in the HumanDescription Skeleton" },
        { "a hand outside its arm", [](AvatarBuilderTest& t, Transform*&, HumanDescription&) { t.m_Bones["LeftHand"]->SetParent(t.m_Bones["Chest"]); },
          AvatarBuilder::kHumanoid, "Transform 'LeftLowerArm' is not an ancestor of 'LeftHand'" },
        { "a transform between spine and hips left out of the skeleton bones",
          [](AvatarBuilderTest& t, Transform*&, HumanDescription&) {
              // Pelvis is added after Describe, so the filter drops it. By scene parents Spine is
              // still below Hips and passes the hierarchy check; the walk over gathered nodes is
              // what breaks off at Spine.
              Transform* pelvis = t.MakeTransform("Pelvis", t.m_Bones["Hips"]);
              t.m_Bones["Spine"]->SetParent(pelvis);
          },
          AvatarBuilder::kHumanoid, "Transform 'Hips' is not an ancestor of 'Spine'" },
        { "a missing root-motion transform", [](AvatarBuilderTest&, Transform*&, HumanDescription& d) { d.rootMotionBoneName = "Tail"; },
          AvatarBuilder::kGeneric, "Cannot find root motion transform 'Tail'" },
    };
    for (const Case& c : cases)
    {
        // Each case gets a new rig and description, because the changes reparent transforms and
        // edit entries.
        Transform* root = MakeRig();
        HumanDescription description = Describe(*root);
        c.change(*this, root, description);
        core::string error;
        Avatar* avatar = Build(*root, description, c.type, AvatarBuilder::kSkeletonBonesOnly, error);
        // The prefix is read from root after the change, so it is 'Hips' in the case that moves
        // the root. The std::string on the left makes this a comparison of text and not of
        // pointers.
        EXPECT_EQ(std::string("AvatarBuilder '") + root->GetGameObject()->GetName() + "': " + c.message, error.c_str()) << c.what;
        EXPECT_FALSE(avatar->IsValid()) << c.what;
    }
}

TEST_F(AvatarBuilderTest, TheTPoseRigBuildsAHumanWithEveryPathAndItsCustomLimits)
{
    Transform* root = MakeRig();
    HumanDescription description = Describe(*root);
    HumanBone* upperArm = Entry(description, "LeftUpperArm");
    // Without this flag the two vectors below would be ignored. 40 degrees must come back as 40 *
    // 0.017453292, about 0.6981317 radians.
    upperArm->limit.customLimits = true;
    upperArm->limit.min = Vector3f(-40.0f, -40.0f, -40.0f);
    upperArm->limit.max = Vector3f(40.0f, 40.0f, 40.0f);
    core::string error;
    Avatar* avatar = Build(*root, description, AvatarBuilder::kHumanoid, AvatarBuilder::kSkeletonBonesOnly, error);
    // A fatal check, since the lines below dereference the constant.
    ASSERT_EQ("", std::string(error.c_str()));
    ASSERT_TRUE(avatar->IsValid());
    EXPECT_TRUE(avatar->IsHuman());

    int mapped = 0;
    // && binds more tightly than ?:, so a bone adds 1 when it is both required and mapped;
    // optional bones do not count.
    for (int b = 0; b < human::kBodyBoneCount; b++)
        mapped += human::RequiredBone(b) && HumanNode(*avatar, b) != -1 ? 1 : 0;
    EXPECT_EQ(15, mapped);
    EXPECT_EQ(15, human::RequiredBoneCount());

    // Node 0 is the topmost root with the empty path; the rest are paths below it.
    const vavizav::skeleton::Skeleton& full = *avatar->GetAsset()->m_AvatarSkeleton;
    // m_Bones does not contain the root, hence the extra 1.
    ASSERT_EQ(uint32_t(1 + m_Bones.size()), full.m_Count);
    EXPECT_EQ(0u, full.m_ID[0]);
    EXPECT_EQ(-1, full.m_Node[0].m_ParentId);
    for (const auto& bone : m_Bones)
    {
        // Rebuilds the path from the scene, stopping before the root, so the identifiers are
        // checked against a path that does not come from the builder.
        core::string path;
        for (Transform* at = bone.second; at != root; at = at->GetParent())
            path = path.empty() ? core::string(at->GetGameObject()->GetName()) : core::string(at->GetGameObject()->GetName()) + "/" + path;
        const uint32_t id = vavizav::NameHash(path);
        EXPECT_NE(-1, vavizav::skeleton::SkeletonFindNode(&full, id)) << path.c_str();
        EXPECT_EQ(std::string(path.c_str()), vavizav::FindName(avatar->GetTOS(), id).c_str());
    }
    EXPECT_EQ(full.m_Count, avatar->GetTOS().size());
    EXPECT_EQ(full.m_Count, avatar->GetAsset()->m_SkeletonNameIDCount);
    // The name array shares the node order of the full skeleton: the node found by its whole path
    // must hold the hash of its last segment.
    EXPECT_EQ(vavizav::NameHash(core::string("Chest")),
              avatar->GetAsset()->m_SkeletonNameIDArray[vavizav::skeleton::SkeletonFindNode(&full, vavizav::NameHash(core::string("Hips/Spine/Chest")))]);

    const vavizav::skeleton::Skeleton& humanSkeleton = *avatar->GetAsset()->m_Human->m_Skeleton;
    // Goes from bone to node, from node to axes, and from axes to limit. The node number belongs
    // to the human skeleton and would be wrong in full.
    const vavizav::skeleton::Limit& limit = humanSkeleton.m_AxesArray[humanSkeleton.m_Node[HumanNode(*avatar, human::kLeftUpperArm)].m_AxesId].m_Limit;
    EXPECT_FLOAT_EQ(-0.6981317f, limit.m_Min.x);
    EXPECT_FLOAT_EQ(0.6981317f, limit.m_Max.z);
    // A bone left on its defaults keeps the trait table's range.
    const vavizav::skeleton::Limit& other = humanSkeleton.m_AxesArray[humanSkeleton.m_Node[HumanNode(*avatar, human::kRightUpperArm)].m_AxesId].m_Limit;
    EXPECT_NE(-0.6981317f, other.m_Min.x);
}

TEST_F(AvatarBuilderTest, TwoTransformsOfOneBoneNameBothJoinTheHumanAndTheLastIsTheHips)
{
    Transform* root = MakeRig();
    // Made before Describe, so the filter lets both transforms through. Pre-order puts the outer
    // Hips first and the one under Chest later.
    Transform* second = MakeTransform("Hips", m_Bones["Chest"]);
    second->SetPosition(Vector3f(0.0f, 1.35f, 0.0f));
    HumanDescription description = Describe(*root);
    core::string error;
    Avatar* avatar = Build(*root, description, AvatarBuilder::kHumanoid, AvatarBuilder::kSkeletonBonesOnly, error);
    ASSERT_EQ("", std::string(error.c_str()));
    const vavizav::animation::AvatarConstant& constant = *avatar->GetAsset();
    const vavizav::skeleton::Skeleton& humanSkeleton = *constant.m_Human->m_Skeleton;
    // The two differ in their paths, so identifiers can tell them apart where names cannot.
    const uint32_t first = vavizav::NameHash(core::string("Hips"));
    const uint32_t last = vavizav::NameHash(core::string("Hips/Spine/Chest/Hips"));
    const int32_t firstNode = vavizav::skeleton::SkeletonFindNode(&humanSkeleton, first);
    const int32_t lastNode = vavizav::skeleton::SkeletonFindNode(&humanSkeleton, last);
    ASSERT_NE(-1, firstNode);
    ASSERT_NE(-1, lastNode);
    // Both nodes are mapped, so both have axes. The bone index is written for each in list order,
    // and the later write stays.
    EXPECT_NE(-1, humanSkeleton.m_Node[firstNode].m_AxesId);
    EXPECT_NE(-1, humanSkeleton.m_Node[lastNode].m_AxesId);
    EXPECT_EQ(lastNode, HumanNode(*avatar, human::kHips));
    // The human root stands for the parent of the last one.
    EXPECT_EQ(vavizav::NameHash(core::string("Hips/Spine/Chest")), humanSkeleton.m_ID[0]);
}

TEST_F(AvatarBuilderTest, GenericBuildsCarryTheRootMotionChainOrNoneAndTheReferencePoseOfTheOptions)
{
    Transform* root = MakeRig();
    core::string error;
    // An empty description with options 0 gathers the whole hierarchy, and the missing root-motion
    // name leaves the index at -1.
    HumanDescription none;
    Avatar* plain = Build(*root, none, AvatarBuilder::kGeneric, 0, error);
    ASSERT_EQ("", std::string(error.c_str()));
    EXPECT_TRUE(plain->IsValid());
    EXPECT_FALSE(plain->IsHuman());
    EXPECT_EQ(-1, plain->GetAsset()->m_RootMotionBoneIndex);

    // Without skeleton bones or the current-pose option the reference pose is identity.
    HumanDescription named;
    named.rootMotionBoneName = "Spine";
    Avatar* moving = Build(*root, named, AvatarBuilder::kGeneric, 0, error);
    ASSERT_EQ("", std::string(error.c_str()));
    const vavizav::animation::AvatarConstant& constant = *moving->GetAsset();
    // The index refers to the full skeleton, not to the three-node chain checked below.
    EXPECT_EQ(vavizav::skeleton::SkeletonFindNode(constant.m_AvatarSkeleton.Get(), vavizav::NameHash(core::string("Hips/Spine"))),
              constant.m_RootMotionBoneIndex);
    // Identity transforms combine to identity, so the height is 0 although Spine sits higher in
    // the scene.
    EXPECT_EQ(0.0f, constant.m_RootMotionBoneX.t.y);
    EXPECT_EQ(1.0f, constant.m_RootMotionBoneX.q.w);
    // Root, Hips, Spine: a chain.
    const vavizav::skeleton::Skeleton& chain = *constant.m_RootMotionSkeleton;
    ASSERT_EQ(3u, chain.m_Count);
    EXPECT_EQ(-1, chain.m_Node[0].m_ParentId);
    // The chain is numbered from the top: Root 0, Hips 1, Spine 2, so Spine's parent is 1.
    EXPECT_EQ(1, chain.m_Node[2].m_ParentId);
    EXPECT_EQ(vavizav::NameHash(core::string("Hips/Spine")), chain.m_ID[2]);
    // The default pose holds the transforms' local values.
    EXPECT_NEAR(0.1f, constant.m_DefaultPose->m_X[constant.m_RootMotionBoneIndex].t.y, 1e-6f);

    // The same description, now starting from local values: Spine's own 0.1 plus 1.0 from above
    // gives a global height of 1.1.
    Avatar* posed = Build(*root, named, AvatarBuilder::kGeneric, AvatarBuilder::kUseCurrentPose, error);
    EXPECT_NEAR(1.1f, posed->GetAsset()->m_RootMotionBoneX.t.y, 1e-6f);
}
