/*
 * Checks the path hash and the avatar root search on small rigs built by hand. The fixture holds a
 * four-node skeleton, while Rig builds transforms with the same paths below their root. The search
 * tests put rigs or near misses into a hierarchy and check which transform FindAvatarRoot returns.
 */
#include <gtest/gtest.h>
#include <vector>
#include "Runtime/Animator/vavizav/AvatarRoot.h"
#include "Runtime/Animator/vavizav/Skeleton.h"
#include "Runtime/Core/Web/CRC32.h"
#include "Runtime/Objects/Transform.h"
#include "Tests/Support/GameObjectTestFixture.h"

namespace
{
    namespace binding = vavizav::binding;
    namespace skeleton = vavizav::skeleton;

    // CRC-32 of the paths and names, from zlib.
    const uint32_t kPathHips = 0xded10611u, kPathHipsSpine = 0x8c21c2ceu, kPathHipsLeftLeg = 0xe2738ed1u, kNameSpine = 0x530ec1cbu, kNameLeftLeg = 0x060df401u;

    class AvatarRootTest : public HierarchyTest
    {
    protected:
        void SetUp() override
        {
            HierarchyTest::SetUp();
            // Node 0 the avatar root, 1 Hips, 2 Hips/Spine, 3 Hips/LeftLeg.
            m_Skeleton = skeleton::CreateSkeleton(4, 0, m_Allocator);
            const int32_t parents[] = { -1, 0, 1, 1 };
            const uint32_t ids[] = { 0u, kPathHips, kPathHipsSpine, kPathHipsLeftLeg };
            for (int i = 0; i < 4; i++)
            {
                m_Skeleton->m_Node[i].m_ParentId = parents[i];
                m_Skeleton->m_ID[i] = ids[i];
            }
        }

        // root/Hips/{Spine, LeftLeg}; the children in the order given.
        Transform* Rig(const char* name, Transform* parent, bool reversed = false)
        {
            Transform* root = MakeTransform(name, parent);
            Transform* hips = MakeTransform("Hips", root);
            MakeTransform(reversed ? "LeftLeg" : "Spine", hips);
            MakeTransform(reversed ? "Spine" : "LeftLeg", hips);
            return root;
        }

        vavizav::memory::ChainedAllocator m_Allocator;
        skeleton::Skeleton* m_Skeleton = nullptr;
        // One entry per node, in node order. Hips is a first-level node, so its path and its name
        // have the same hash.
        const uint32_t m_Names[4] = { 0u, kPathHips, kNameSpine, kNameLeftLeg };
    };
}

TEST(PathHashTest, LevelsJoinBySlashFromTheEmptyPath)
{
    // hips is the unfinished state: it is finished only for the comparison, and the next level
    // goes on from it as it is.
    const uint32_t hips = binding::AppendPathHash(CRC32Init(), "Hips");
    EXPECT_EQ(kPathHips, CRC32Finish(hips));
    EXPECT_EQ(kPathHipsSpine, CRC32Finish(binding::AppendPathHash(hips, "Spine")));
}

TEST_F(AvatarRootTest, TheTransformStandingForNodeZeroWinsOverAnExtraParent)
{
    Transform* extra = MakeTransform("Extra");
    Transform* armature = Rig("Armature", extra);
    // Seen from Extra the first child hashes as "Armature", which is no node's path, so Extra
    // scores 0 and Armature 3.
    EXPECT_EQ(armature, binding::FindAvatarRoot(m_Skeleton, m_Names, *extra, true));
    EXPECT_EQ(3, binding::CountPathMatches(*armature, m_Skeleton, 0, CRC32Init()));
    // Children out of skeleton order are found too, by wrapping around.
    Transform* reversed = Rig("Reversed", nullptr, true);
    // Spine is tried from index 0 and found at 1; LeftLeg is then tried from 1 and found at 0.
    EXPECT_EQ(3, binding::CountPathMatches(*reversed, m_Skeleton, 0, CRC32Init()));
}

TEST_F(AvatarRootTest, EqualScoresKeepTheFirstCollectedAndNoMatchGivesNull)
{
    Transform* top = MakeTransform("Top");
    Transform* first = Rig("First", top);
    Rig("Second", top);
    EXPECT_EQ(first, binding::FindAvatarRoot(m_Skeleton, m_Names, *top, true));

    Transform* stranger = MakeTransform("Stranger");
    MakeTransform("Arm", MakeTransform("Body", stranger));
    EXPECT_EQ(nullptr, binding::FindAvatarRoot(m_Skeleton, m_Names, *stranger, true));
    // Without the hierarchy the names decide, and neither Body nor Arm is among them.
    EXPECT_EQ(nullptr, binding::FindAvatarRoot(m_Skeleton, m_Names, *stranger, false));

    dynamic_array<Transform*> list(kMemTempAlloc);
    binding::CollectTransforms(*top, list);
    // Top, plus two rigs of four transforms.
    ASSERT_EQ(9u, list.size());
    EXPECT_EQ(top, list[0]);
    EXPECT_EQ(first, list[1]);
    EXPECT_STREQ("Hips", list[2]->GetName());
    EXPECT_STREQ("Spine", list[3]->GetName());
}

TEST_F(AvatarRootTest, AnOptimisedRigIsFoundByItsExposedChildrensNames)
{
    Transform* top = MakeTransform("Top");
    Transform* root = MakeTransform("Root", top);
    MakeTransform("Hips", root);
    MakeTransform("LeftLeg", root);
    MakeTransform("Prop", root);
    // Hips and LeftLeg count, Prop does not. By path LeftLeg would miss, since its node is
    // Hips/LeftLeg.
    EXPECT_EQ(2, binding::CountNameMatches(*root, m_Skeleton, m_Names));
    EXPECT_EQ(root, binding::FindAvatarRoot(m_Skeleton, m_Names, *top, false));
}
