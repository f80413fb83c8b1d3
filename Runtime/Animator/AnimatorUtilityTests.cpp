/*
 * Checks both directions of the conversion on a humanoid rig with one skinned mesh. The fixture
 * builds the rig, avatar, animator and mesh anew before each test, and gives the mesh hashes of
 * its bone paths, which rebuilding later uses to find the bones again. The first test looks at
 * what survives flattening; the second flattens first and then rebuilds, since rebuilding does
 * nothing on a full hierarchy.
 */
#include <gtest/gtest.h>
#include <set>
#include "Runtime/Animator/Animator.h"
#include "Runtime/Animator/AnimatorUtility.h"
#include "Runtime/Animator/Avatar.h"
#include "Runtime/Animator/AvatarBuilder.h"
#include "Runtime/Animator/vavizav/StringTable.h"
#include "Runtime/Objects/InstanceIDMap.h"
#include "Runtime/Renderers/Mesh.h"
#include "Runtime/Renderers/SkinnedMeshRenderer.h"
#include "Tests/Support/AvatarRigTestFixture.h"

namespace
{
    class AnimatorUtilityTest : public AvatarRigTest
    {
    protected:
        // The rig with a human avatar on the root's animator and a skinned "Body" under the hips
        // whose root bone is the hips and whose bones are the spine and the left upper leg.
        void SetUp() override
        {
            AvatarRigTest::SetUp();
            root = MakeRig();
            HumanDescription description = Describe(*root);
            Avatar* avatar = Create<Avatar>();
            core::string error;
            AvatarBuilder::BuildAvatar(error, *avatar, *root->GetGameObject(), description, AvatarBuilder::kHumanoid, AvatarBuilder::kSkeletonBonesOnly);
            ASSERT_EQ("", std::string(error.c_str()));
            animator = static_cast<Animator*>(AddComponent(*root->GetGameObject(), kClassID_Animator, nullptr));
            animator->SetAvatar(avatar);

            body = MakeTransform("Body", m_Bones["Hips"]);
            Mesh* mesh = Create<Mesh>();
            // The hashes cover whole paths below the root, not bare bone names, and their order
            // fixes the order of the rebuilt bones: 0 is the spine, 1 the leg.
            const uint32_t hashes[2] = { Hash("Hips/Spine"), Hash("Hips/LeftUpperLeg") };
            mesh->SetBoneNameHashes(hashes, 2);
            mesh->SetRootBoneNameHash(Hash("Hips"));
            renderer = static_cast<SkinnedMeshRenderer*>(AddComponent(*body->GetGameObject(), kClassID_SkinnedMeshRenderer, nullptr));
            renderer->SetMesh(mesh);
            renderer->SetRootBone(PPtr<Transform>(m_Bones["Hips"]));
            dynamic_array<PPtr<Transform>> bones(kMemTempAlloc);
            bones.push_back(PPtr<Transform>(m_Bones["Spine"]));
            bones.push_back(PPtr<Transform>(m_Bones["LeftUpperLeg"]));
            renderer->SetBones(bones);
        }

        static uint32_t Hash(const char* path) { return vavizav::NameHash(core::string(path)); }

        // A set makes the comparison independent of child order; two children of one name would
        // count once.
        std::set<std::string> ChildNames(Transform& transform)
        {
            std::set<std::string> names;
            for (int i = 0; i < transform.GetChildCount(); i++)
                names.insert(transform.GetChild(i)->GetGameObject()->GetName());
            return names;
        }

        static void ExpectNear(const Vector3f& expected, const Vector3f& actual, const char* what)
        {
            EXPECT_NEAR(expected.x, actual.x, 1e-5f) << what;
            EXPECT_NEAR(expected.y, actual.y, 1e-5f) << what;
            EXPECT_NEAR(expected.z, actual.z, 1e-5f) << what;
        }

        Transform* root = nullptr;
        Transform* body = nullptr;
        Animator* animator = nullptr;
        SkinnedMeshRenderer* renderer = nullptr;
    };
}

TEST_F(AnimatorUtilityTest, OptimizingKeepsComponentsAndExposedTransformsFlatUnderTheRootAndDestroysTheRest)
{
    // The ids are taken beforehand because the pointers can't be used once the objects are
    // destroyed. One belongs to a Transform, the other to a game object, so the loss of both kinds
    // is covered.
    const int spine = m_Bones["Spine"]->GetInstanceID();
    const int hips = m_Bones["Hips"]->GetGameObject()->GetInstanceID();
    Transform* chest = m_Bones["Chest"];
    // The first path is cut to Chest, which is a direct child by then; the second matches nothing
    // and must have no effect.
    const char* exposed[2] = { "Hips/Spine/Chest", "Hips/Nowhere" };
    AnimatorUtility::OptimizeTransformHierarchy(*root->GetGameObject(), exposed, 2);

    EXPECT_EQ((std::set<std::string>{ "Body", "Chest" }), ChildNames(*root));
    EXPECT_EQ(root, chest->GetParent());
    // Hips, spine and chest add up to 1.0 + 0.1 + 0.2 = 1.3 in height, the place the chest must
    // keep after losing its parents.
    ExpectNear(Vector3f(0.0f, 1.3f, 0.0f), chest->GetPosition(), "the exposed chest keeps its world place");
    ExpectNear(Vector3f(0.0f, 1.0f, 0.0f), body->GetPosition(), "the mesh object at its former root bone");
    EXPECT_EQ(nullptr, FindObjectByInstanceID(spine));
    EXPECT_EQ(nullptr, FindObjectByInstanceID(hips));
    EXPECT_EQ(nullptr, renderer->GetRootBone().Resolve());
    EXPECT_TRUE(renderer->GetBones().empty());
    EXPECT_FALSE(animator->GetHasTransformHierarchy());

    // A second call finds the hierarchy gone already and leaves even a new child alone.
    Transform* extra = MakeTransform("Extra", root);
    // Extra has nothing but a Transform and isn't exposed, so a real second pass would destroy it;
    // the unset flag stops the call first. Body, Chest and Extra make the 3 children.
    AnimatorUtility::OptimizeTransformHierarchy(*root->GetGameObject(), exposed, 0);
    EXPECT_EQ(root, extra->GetParent());
    EXPECT_EQ(3, root->GetChildCount());
}

TEST_F(AnimatorUtilityTest, DeoptimizingRebuildsTheDefaultPoseReusesSurvivorsAndRebindsTheMesh)
{
    // Without the optimized state nothing happens.
    AnimatorUtility::DeoptimizeTransformHierarchy(*root->GetGameObject());
    EXPECT_TRUE(animator->GetHasTransformHierarchy());

    Transform* chest = m_Bones["Chest"];
    const char* exposed[1] = { "Chest" };
    AnimatorUtility::OptimizeTransformHierarchy(*root->GetGameObject(), exposed, 1);
    // The survivor is moved away so that the later check can tell a restored default pose from a
    // position merely left alone.
    chest->SetLocalPosition(Vector3f(4.0f, 4.0f, 4.0f));
    AnimatorUtility::DeoptimizeTransformHierarchy(*root->GetGameObject());
    EXPECT_TRUE(animator->GetHasTransformHierarchy());

    Transform* hips = root->Find("Hips");
    ASSERT_NE(nullptr, hips);
    ExpectNear(Vector3f(0.0f, 1.0f, 0.0f), hips->GetLocalPosition(), "recreated hips");
    Transform* spine = root->Find("Hips/Spine");
    ASSERT_NE(nullptr, spine);
    ExpectNear(Vector3f(0.0f, 0.1f, 0.0f), spine->GetLocalPosition(), "recreated spine");
    EXPECT_EQ(chest, root->Find("Hips/Spine/Chest")) << "the survivor is reused under its path's parent";
    ExpectNear(Vector3f(0.0f, 0.2f, 0.0f), chest->GetLocalPosition(), "the survivor takes its default pose");
    // Reaching the hand by its full path proves that each link of the chain hangs under the right
    // parent, and its world position adds up their local ones.
    ExpectNear(Vector3f(0.7f, 1.45f, 0.0f), root->Find("Hips/Spine/Chest/RightShoulder/RightUpperArm/RightLowerArm/RightHand")->GetPosition(),
               "a whole limb");

    EXPECT_EQ(hips, renderer->GetRootBone().Resolve());
    ASSERT_EQ(2u, renderer->GetBones().size());
    EXPECT_EQ(spine, renderer->GetBones()[0].Resolve());
    EXPECT_EQ(root->Find("Hips/LeftUpperLeg"), renderer->GetBones()[1].Resolve());
    // Without this the comparison above would also pass with null on both sides.
    EXPECT_NE(nullptr, renderer->GetBones()[1].Resolve());
}
