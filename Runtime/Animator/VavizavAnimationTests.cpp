/*
 * Checks VavizavAnimation on a full rig: bone-name hashes are bound to skeleton nodes, and bone
 * matrices are computed before a pose exists, from an evaluated pose, and through jobs. The
 * fixture's RigAnimator builds the rig, a generic avatar and an animator, and keeps the root so a
 * test can move it afterwards. Each test then turns the transform hierarchy off, because binding
 * is refused while the animator still has its transforms. Clearing the avatar comes last where it
 * happens, since Node reads the skeleton through it.
 */
#include <gtest/gtest.h>
#include <vector>
#include "Runtime/Animator/Animator.h"
#include "Runtime/Animator/AnimatorController.h"
#include "Runtime/Animator/Avatar.h"
#include "Runtime/Animator/AvatarBuilder.h"
#include "Runtime/Animator/vavizav/AnimatorMemory.h"
#include "Runtime/Animator/vavizav/AvatarConstant.h"
#include "Runtime/Animator/vavizav/Skeleton.h"
#include "Runtime/Animator/vavizav/StringTable.h"
#include "Runtime/Animator/vavizav/VavizavAnimation.h"
#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Core/Threads/JobScheduler.h"
#include "Runtime/Serialization/TransferUtility.h"
#include "Tests/Support/AvatarRigTestFixture.h"
#include "Tests/Support/FixtureFolders.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/VavizavChecks.h"

namespace
{
    class VavizavAnimationTest : public AvatarRigTest
    {
    protected:
        // An animator on the rig's root with a generic avatar of the whole rig.
        Animator* RigAnimator(bool withController = false)
        {
            // Stays null until this call, so a test must make its animator before it touches root.
            root = MakeRig();
            Avatar* avatar = Create<Avatar>();
            avatar->SetName("Rig");
            core::string error;
            AvatarBuilder::BuildAvatar(error, *avatar, *root->GetGameObject(), HumanDescription(), AvatarBuilder::kGeneric, 0);
            // EXPECT rather than ASSERT: the fatal form returns without a value, which a function
            // returning a pointer cannot do.
            EXPECT_EQ("", std::string(error.c_str()));
            Animator* animator = static_cast<Animator*>(AddComponent(*root->GetGameObject(), kClassID_Animator, nullptr));
            animator->SetAvatar(avatar);
            if (withController)
            {
                // Idle and Walk without clips.
                AnimatorController* controller = Create<AnimatorController>();
                // The controller is filled from the stored bytes and awoken before the animator
                // receives it.
                ReadObjectFromBuffer(*controller, VavizavChecks::ReadFixtureFile(ControllerConstantFixtureFolder() + "/asset_walk.bytes"));
                controller->AwakeFromLoad(kAwakeLoadedOnMainThread);
                animator->SetRuntimeAnimatorController(controller);
            }
            return animator;
        }

        // Takes the full path below the root, such as "Hips/Spine", hashes it and looks it up in
        // the avatar's skeleton. The avatar is dereferenced unchecked, so it must still be set.
        uint16_t Node(Animator& animator, const char* path)
        {
            return uint16_t(vavizav::skeleton::SkeletonFindNode(animator.GetAvatar()->GetAsset()->m_AvatarSkeleton.Get(), vavizav::NameHash(core::string(path))));
        }

        // Compares with a tolerance for float rounding and goes on after a mismatch, so one run
        // shows which elements differ.
        static void ExpectMatrix(const Matrix4x4f& expected, const Matrix4x4f& actual, const char* what)
        {
            for (int i = 0; i < 16; i++)
                EXPECT_NEAR(expected.m_Data[i], actual.m_Data[i], 1e-4f) << what << " element " << i;
        }

        VavizavAnimation module;
        Transform* root = nullptr;
    };
}

// The middle hash names a bone the rig lacks: a bind of all three succeeds once, misses, and must
// not get to "Hips".
TEST_F(VavizavAnimationTest, BindingMapsHashesToNodesAndAMissingOneStopsWithOneMessagePerAttempt)
{
    Animator* animator = RigAnimator();
    const uint32_t hashes[3] = { vavizav::NameHash(core::string("Hips/Spine")), vavizav::NameHash(core::string("Hips/Tail")),
                                 vavizav::NameHash(core::string("Hips")) };
    // The sevens are markers: an entry that is still 7 was not written.
    uint16_t out[3] = { 7, 7, 7 };
    // With its transforms the animator never binds.
    EXPECT_FALSE(module.BindBones(*animator, hashes, 3, out));
    EXPECT_EQ(7, out[0]);

    animator->SetHasTransformHierarchy(false);
    // Binding no bones succeeds, even though nothing was matched.
    EXPECT_TRUE(module.BindBones(*animator, hashes, 0, out));
    // Asked for in the reverse of the first order, so the results must follow the request.
    const uint32_t found[2] = { hashes[2], hashes[0] };
    EXPECT_TRUE(module.BindBones(*animator, found, 2, out));
    EXPECT_EQ(Node(*animator, "Hips"), out[0]);
    EXPECT_EQ(Node(*animator, "Hips/Spine"), out[1]);

    // Capturing starts after the calls above, so the counts cover just the failing attempts below.
    LogEntryCapture log;
    const std::string message = "The input bones do not match the skeleton of the Avatar(Rig).\nPlease check if the Avatar is generated in optimized "
                                "mode, or if the Avatar is valid for the attached SkinnedMeshRenderer.";
    for (int attempt = 1; attempt <= 2; attempt++)
    {
        uint16_t partial[3] = { 7, 7, 7 };
        EXPECT_FALSE(module.BindBones(*animator, hashes, 3, partial));
        EXPECT_EQ(Node(*animator, "Hips/Spine"), partial[0]);
        EXPECT_EQ(0xFFFF, partial[1]);
        EXPECT_EQ(7, partial[2]) << "nothing after the missing bone";
        // The running count equals the attempt number: 1, then 2. A message given once per avatar,
        // or twice per call, would fail here.
        EXPECT_EQ(attempt, log.Count(message)) << log.Describe();
    }
    for (const LogEntryCapture::Entry& entry : log.Entries())
        EXPECT_EQ(animator->GetAvatar()->GetInstanceID(), entry.context);

    // Without an avatar there is no skeleton to bind to.
    animator->SetAvatar(nullptr);
    EXPECT_FALSE(module.BindBones(*animator, found, 2, out));
}

// The root is moved, turned 45 degrees about y and doubled in size after the avatar was built, so
// matrices fixed at build time would not match.
TEST_F(VavizavAnimationTest, BeforeTheFirstPoseTheDefaultPoseStandsWhereTheGameObjectIs)
{
    Animator* animator = RigAnimator();
    animator->SetHasTransformHierarchy(false);
    root->SetPosition(Vector3f(3.0f, 0.0f, -2.0f));
    root->SetRotation(Quaternionf(0.0f, 0.38268343f, 0.0f, 0.9238795f));
    root->SetLocalScale(Vector3f(2.0f, 2.0f, 2.0f));
    EXPECT_EQ(nullptr, module.GetGlobalPose(*animator));
    const char* paths[3] = { "Hips", "Hips/Spine/Chest", "Hips/LeftUpperLeg/LeftLowerLeg" };
    const char* bones[3] = { "Hips", "Chest", "LeftLowerLeg" };
    uint16_t indices[3];
    for (int i = 0; i < 3; i++)
        indices[i] = Node(*animator, paths[i]);
    Matrix4x4f matrices[3];
    ASSERT_TRUE(module.ComputeBoneMatrices(*animator, indices, 3, matrices));
    for (int i = 0; i < 3; i++)
    {
        Matrix4x4f world;
        // The rig's own transforms still exist in the scene and supply the expected world
        // matrices.
        m_Bones[bones[i]]->GetLocalToWorldMatrix(world);
        ExpectMatrix(world, matrices[i], bones[i]);
    }

    animator->SetAvatar(nullptr);
    // Starts as identity so that a write by the refused call would show.
    Matrix4x4f untouched = Matrix4x4f::identity;
    EXPECT_FALSE(module.ComputeBoneMatrices(*animator, indices, 1, &untouched));
    ExpectMatrix(Matrix4x4f::identity, untouched, "no avatar");
}

TEST_F(VavizavAnimationTest, AfterAnUpdateTheGlobalPoseGivesTheMatricesOnTheMainThreadAndOnWorkers)
{
    Animator* animator = RigAnimator(true);
    animator->SetHasTransformHierarchy(false);
    root->SetPosition(Vector3f(1.0f, 0.0f, 0.0f));
    Animator::UpdateAnimators(&animator, 1, 0.05f, true, true, 0.05f);
    const vavizav::skeleton::SkeletonPose* pose = static_cast<const vavizav::skeleton::SkeletonPose*>(module.GetGlobalPose(*animator));
    ASSERT_NE(nullptr, pose);
    // The matrices come from the pose itself: a change of it shows.
    const uint16_t hips = Node(*animator, "Hips");
    // Alters the animator's pose in place; a matrix taken from a cached copy would miss the 5
    // units.
    const_cast<vavizav::skeleton::SkeletonPose*>(pose)->m_X[hips].t.y += 5.0f;
    Matrix4x4f moved;
    ASSERT_TRUE(module.ComputeBoneMatrices(*animator, &hips, 1, &moved));
    EXPECT_NEAR(pose->m_X[hips].t.y, moved.GetPosition().y, 1e-5f);

    const int count = int(pose->m_Count);
    std::vector<uint16_t> indices(count);
    // Reversed, so output i belongs to node count - 1 - i; mixing up the two numberings fails.
    for (int i = 0; i < count; i++)
        indices[i] = uint16_t(count - 1 - i);
    std::vector<Matrix4x4f> direct(count);
    ASSERT_TRUE(module.ComputeBoneMatrices(*animator, indices.data(), count, direct.data()));

    Matrix4x4f rootMatrix;
    rootMatrix.SetTranslate(Vector3f(0.0f, -1.0f, 0.0f));
    std::vector<Matrix4x4f> bindPoses(count);
    // Bind poses pair with the output position: entry 3 moves by -0.3 in y, whichever node it
    // names.
    for (int i = 0; i < count; i++)
        bindPoses[i].SetTranslate(Vector3f(0.0f, -0.1f * float(i), 0.0f));
    const int kJobs = 4;
    std::vector<std::vector<Matrix4x4f>> outputs(kJobs, std::vector<Matrix4x4f>(count));
    std::vector<BoneMatricesJob> jobs(kJobs);
    // Job 0 gets no bind poses and must return the plain matrices, although a root matrix is
    // given. The jobs share their inputs but write to separate outputs.
    for (int j = 0; j < kJobs; j++)
        jobs[j] = { pose, indices.data(), count, outputs[j].data(), rootMatrix, j == 0 ? nullptr : bindPoses.data() };
    JobScheduler scheduler(4, 1);
    const int group = scheduler.BeginGroup(kJobs);
    // By reference, because the scheduler is handed the element's address; jobs must stay in place
    // until the wait ends.
    for (BoneMatricesJob& job : jobs)
        ASSERT_TRUE(scheduler.SubmitJob(group, module.GetBoneMatricesJob(), &job, nullptr));
    scheduler.WaitForGroup(group);
    for (int i = 0; i < count; i++)
    {
        ExpectMatrix(direct[i], outputs[0][i], "without bind poses");
        // The order matters: root matrix, then bone, then bind pose.
        const Matrix4x4f skinned = rootMatrix * direct[i] * bindPoses[i];
        for (int j = 1; j < kJobs; j++)
            ExpectMatrix(skinned, outputs[j][i], "with bind poses");
    }
}
