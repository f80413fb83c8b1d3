/*
 * Checks that new animator records hold their defaults, that optional parts exist just when the
 * avatar calls for them, and that destruction returns all blocks. The fixture builds a small
 * controller in an allocator of its own, while the records under test come from a counting
 * allocator, so its live count covers them alone. The tests create records, inspect them, destroy
 * them and then expect a live count of zero. The last one repeats this while failing one
 * allocation request per round, at a later position each time.
 */
#include <gtest/gtest.h>
#include <cstring>
#include <set>
#include "Runtime/Animator/vavizav/AnimatorMemory.h"
#include "Tests/Support/ControllerBuilder.h"
#include "Tests/Support/HumanRig.h"
#include "Tests/Support/VavizavChecks.h"

using namespace vavizav;
using namespace vavizav::animation;
namespace cb = ControllerBuilder;

namespace
{
    // Counts what is live and checks every block's alignment; optionally fails the n-th request.
    class CountingAllocator : public memory::Allocator
    {
    public:
        void* Allocate(size_t size, size_t alignment) override
        {
            // Requests are counted from zero and only while a failure is armed. With m_FailAt at
            // 2, the first two requests pass, the third returns null, and later ones pass again
            // because the counter has moved on: one failure per arming.
            if (m_FailAt >= 0 && m_Requests++ == m_FailAt)
                return nullptr;
            void* p = m_Heap.Allocate(size, alignment);
            // A null from the heap is not recorded, so m_Live holds real blocks only.
            if (p != nullptr)
            {
                // The remainder must be zero: an address ending in 0x08 passes for alignment 8 but
                // fails for 16.
                EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(p) % alignment);
                m_Live.insert(p);
            }
            return p;
        }
        void Deallocate(void* p) override
        {
            // Null leaves before the bookkeeping, as erasing it would remove nothing and be
            // reported as a bad free.
            if (p == nullptr)
                return;
            // The erase returns 1 for a live block and 0 for one already freed or from another
            // allocator.
            EXPECT_EQ(1u, m_Live.erase(p)) << "freed twice or never made";
            m_Heap.Deallocate(p);
        }
        // A number of blocks, not of bytes.
        size_t Live() const { return m_Live.size(); }
        void FailAt(int request)
        {
            // Resetting the counter makes the position relative to this call, whatever was
            // requested before.
            m_FailAt = request;
            m_Requests = 0;
        }

    private:
        memory::VavizavAllocator m_Heap;
        std::set<void*> m_Live;
        // Negative means no request fails.
        int m_FailAt = -1;
        int m_Requests = 0;
    };

    // GoogleTest constructs a new fixture for each test, so changes to these constants do not
    // carry over.
    class AnimatorMemoryTest : public ::testing::Test
    {
    protected:
        AnimatorMemoryTest()
        {
            // One parameter of each type, so each sits at index 0 of its own typed array.
            m_Parameters = cb::MakeParameters({ { 1, kFloatType }, { 2, kBoolType }, { 3, kIntType } }, m_Constants);
            // Non-zero defaults, so that copied values can be told from a merely zeroed block.
            m_Parameters.defaults->m_FloatValues[0] = 0.75f;
            m_Parameters.defaults->m_BoolValues[0] = true;
            m_Parameters.defaults->m_IntValues[0] = 9;
            // Four dynamic floats against one float parameter: a record sized from the wrong
            // constant shows up in its count.
            m_Dynamic = CreateValueArrayConstant(kFloatType, 4, m_Constants);
            statemachine::StateConstant* states[2] = { cb::ClipState(1, 1, {}, m_Constants), cb::ClipState(2, 2, {}, m_Constants) };
            // The 1 after the state count is the start state, expected back as
            // m_CurrentStateIndex; being non-zero, it cannot be matched by a cleared memory.
            statemachine::StateMachineConstant* machine = statemachine::CreateStateMachineConstant(states, 2, 1, nullptr, 0, 1, m_Constants);
            // Only the first layer refers to the machine, so the layer count of 2 and the machine
            // count of 1 cannot be confused.
            LayerConstant* layers[2] = { CreateLayerConstant(0, 0, m_Constants), CreateLayerConstant(statemachine::kNoIndex, 0, m_Constants) };
            layers[0]->m_DefaultWeight = 1.0f;
            layers[1]->m_DefaultWeight = 0.25f;
            m_Controller = CreateControllerConstant(layers, 2, &machine, 1, m_Parameters.constant, m_Parameters.defaults, m_Constants);
        }

        // Declared first and therefore destroyed last, after the members that point into it.
        // Constants are not freed one by one.
        memory::ChainedAllocator m_Constants;
        cb::Parameters m_Parameters;
        ValueArrayConstant* m_Dynamic = nullptr;
        ControllerConstant* m_Controller = nullptr;
    };
}

TEST_F(AnimatorMemoryTest, NewRecordsHaveTheirDefaults)
{
    CountingAllocator allocator;
    // No avatar is needed for the defaults.
    AnimatorMemory* memory = CreateAnimatorMemory(nullptr, allocator);
    EXPECT_EQ(0.5f, memory->m_PivotWeight);
    EXPECT_TRUE(memory->m_FirstEval);
    EXPECT_FALSE(memory->m_SkeletonPoseOutputReady);
    EXPECT_TRUE(memory->m_ControllerMemory.IsNull());
    EXPECT_TRUE(VavizavChecks::Identical(math::xform(), memory->m_LeftFootX));
    AnimatorInput* input = CreateAnimatorInput(nullptr, allocator);
    EXPECT_EQ(-1, input->m_TargetIndex);
    EXPECT_EQ(1.0f, input->m_TargetTime);
    EXPECT_EQ(1.0f, input->m_FeetPivotActive);
    EXPECT_FALSE(input->m_StabilizeFeet);
    // Not freed by the test: the final count reaches zero only if DestroyAnimatorInput releases
    // this array too.
    input->m_GotoStateInfos = transfer::AllocateRecords<statemachine::GotoStateInfo>(allocator, 2);
    // Lives on the stack, so it checks the type's own defaults without touching the count.
    const MotionState motion;
    EXPECT_EQ(0.0f, motion.m_GravityWeight);
    EXPECT_TRUE(VavizavChecks::Identical(math::xform(), motion.m_TargetX));
    DestroyAnimatorInput(input, allocator);
    DestroyAnimatorMemory(memory, allocator);
    EXPECT_EQ(0u, allocator.Live());
}

TEST_F(AnimatorMemoryTest, ControllerMemoryHoldsTheDefaultsAndEveryRecordIsFreed)
{
    CountingAllocator allocator;
    ControllerMemory* memory = CreateControllerMemory(m_Controller, nullptr, m_Dynamic, allocator);
    ASSERT_NE(nullptr, memory);
    EXPECT_EQ(1u, memory->m_StateMachineCount);
    // An assertion, since the lines below index two layers and must not run on a shorter array.
    ASSERT_EQ(2u, memory->m_LayerCount);
    EXPECT_EQ(1.0f, memory->m_LayerWeights[0]);
    EXPECT_EQ(0.25f, memory->m_LayerWeights[1]);
    EXPECT_EQ(0.75f, memory->m_Values->m_FloatValues[0]);
    EXPECT_TRUE(memory->m_Values->m_BoolValues[0]);
    EXPECT_EQ(9, memory->m_Values->m_IntValues[0]);
    const statemachine::StateMachineMemory& machine = *memory->m_StateMachineMemory[0];
    EXPECT_EQ(1u, machine.m_CurrentStateIndex);
    EXPECT_FALSE(machine.m_InTransition);
    EXPECT_EQ(0.0f, machine.m_CurrentStatePreviousTime);
    // A generic avatar without root motion: no motion state anywhere.
    const TransitionBlendState& blending = memory->m_InteruptedTransitionsBlendingStateArray[1];
    // Four entries, from m_Dynamic; the parameters would have given one.
    EXPECT_EQ(4u, blending.m_DynamicValuesBlending->m_FloatCount);
    EXPECT_EQ(4u, blending.m_DynamicValuesBlendingMask->m_FloatCount);
    EXPECT_TRUE(blending.m_MotionBlending.IsNull());
    EXPECT_TRUE(blending.m_HumanPoseBlending.IsNull());
    EXPECT_EQ(0.0f, blending.m_BlendFactor);
    DestroyControllerMemory(memory, allocator);
    // Checked before the workspace is made, so that a leak is put down to the right record.
    EXPECT_EQ(0u, allocator.Live());

    ControllerWorkspace* workspace = CreateControllerWorkspace(m_Controller, nullptr, m_Dynamic, allocator);
    ASSERT_NE(nullptr, workspace);
    EXPECT_EQ(nullptr, workspace->m_LayerMotion);
    EXPECT_EQ(nullptr, workspace->m_BlendInputs->m_Motions);
    EXPECT_EQ(nullptr, workspace->m_BlendInputs->m_Poses);
    EXPECT_EQ(2u, workspace->m_BlendInputs->m_Capacity);
    // Guards the loop, which reads four entries.
    ASSERT_EQ(4u, workspace->m_PlayedMotionCapacity);
    for (uint32_t i = 0; i < 4; i++)
    {
        const PlayedMotion& played = workspace->m_PlayedMotions[i];
        EXPECT_EQ(-1, played.m_Clip);
        EXPECT_EQ(-1, played.m_Layer);
        EXPECT_EQ(0.0f, played.m_Weight);
        EXPECT_FALSE(played.m_Reverse);
    }
    EXPECT_EQ(0u, workspace->m_PlayedMotionCount);
    ASSERT_EQ(1u, workspace->m_MotionSetCount);
    EXPECT_EQ(0.0f, workspace->m_MotionSetTimingWeightArray[0]);
    const statemachine::StateMachineWorkspace& machineWorkspace = *workspace->m_StateMachineWorkspace[0];
    // Compares addresses: the workspace refers to the controller's parameter layout and holds no
    // copy of it.
    EXPECT_EQ(m_Parameters.constant, machineWorkspace.m_ValuesConstant);
    EXPECT_EQ(2u, machineWorkspace.m_Outputs[0].m_Capacity);
    EXPECT_EQ(1u, machineWorkspace.m_Workspaces[0].m_Capacity);
    EXPECT_EQ(0.0f, machineWorkspace.m_Workspaces[0].m_NodeWeights[0]);
    EXPECT_EQ(2u, workspace->m_StateMachineOutput[0]->m_NextState.m_Motions[0].m_Capacity);
    DestroyControllerWorkspace(workspace, allocator);
    EXPECT_EQ(0u, allocator.Live());
}

TEST_F(AnimatorMemoryTest, AControllerWithoutMachinesHasEmptyArrays)
{
    CountingAllocator allocator;
    ControllerConstant* empty = CreateControllerConstant(nullptr, 0, nullptr, 0, m_Parameters.constant, m_Parameters.defaults, m_Constants);
    ControllerMemory* memory = CreateControllerMemory(empty, nullptr, m_Dynamic, allocator);
    EXPECT_EQ(0u, memory->m_StateMachineCount);
    EXPECT_EQ(0u, memory->m_LayerCount);
    // Zero counts give null pointers and not empty blocks, and both destroy functions have to cope
    // with that.
    EXPECT_TRUE(memory->m_StateMachineMemory.IsNull());
    EXPECT_TRUE(memory->m_LayerWeights.IsNull());
    EXPECT_TRUE(memory->m_InteruptedTransitionsBlendingStateArray.IsNull());
    ControllerWorkspace* workspace = CreateControllerWorkspace(empty, nullptr, m_Dynamic, allocator);
    EXPECT_EQ(nullptr, workspace->m_PlayedMotions);
    EXPECT_EQ(nullptr, workspace->m_StateMachineOutput);
    DestroyControllerWorkspace(workspace, allocator);
    DestroyControllerMemory(memory, allocator);
    EXPECT_EQ(0u, allocator.Live());
}

TEST_F(AnimatorMemoryTest, AHumanAvatarGetsPosesAndMotionStatesAndTheIndexMaps)
{
    // Keeps the rig outside the counting allocator, so that wrongly freeing a part of it through
    // the avatar constant is reported in Deallocate.
    memory::ChainedAllocator rigMemory;
    HumanRig::Rig rig = HumanRig::Build(HumanRig::kFull, rigMemory);
    human::Human* h = HumanRig::MakeHuman(rig, rigMemory);
    // The avatar skeleton: the rig's nodes in reverse order and one node of its own.
    const uint32_t humanNodes = rig.skeleton->m_Count;
    skeleton::Skeleton* full = skeleton::CreateSkeleton(humanNodes + 1, 0, rigMemory);
    for (uint32_t i = 0; i < humanNodes; i++)
        full->m_ID[i] = rig.skeleton->m_ID[humanNodes - 1 - i];
    // An identifier that the human skeleton lacks, to exercise the missing entry of the reverse
    // map.
    full->m_ID[humanNodes] = 4242;
    skeleton::SkeletonPose* pose = skeleton::CreateSkeletonPose(full, rigMemory);

    CountingAllocator allocator;
    // One pose serves as both pose and default pose, which works because the constant does not own
    // them. No root motion skeleton or bone is given.
    AvatarConstant* avatar = CreateAvatarConstant(full, pose, pose, h, nullptr, -1, math::xform(), allocator);
    ASSERT_NE(nullptr, avatar);
    EXPECT_TRUE(avatar->IsHuman());
    ASSERT_EQ(humanNodes, avatar->m_HumanSkeletonIndexCount);
    ASSERT_EQ(humanNodes + 1, avatar->m_HumanSkeletonReverseIndexCount);
    // The reversed order makes both maps equal over the human nodes. With three nodes a, b, c, the
    // avatar skeleton is c, b, a, 4242: the map to it is 2, 1, 0 and the map back is 2, 1, 0, -1.
    for (uint32_t i = 0; i < humanNodes; i++)
    {
        EXPECT_EQ(int32_t(humanNodes - 1 - i), avatar->m_HumanSkeletonIndexArray[i]);
        EXPECT_EQ(int32_t(humanNodes - 1 - i), avatar->m_HumanSkeletonReverseIndexArray[i]);
    }
    EXPECT_EQ(-1, avatar->m_HumanSkeletonReverseIndexArray[humanNodes]);
    // Creation leaves the name identifiers empty for the caller to fill.
    EXPECT_EQ(0u, avatar->m_SkeletonNameIDCount);
    EXPECT_EQ(-1, avatar->m_RootMotionBoneIndex);

    AvatarWorkspace* workspace = CreateAvatarWorkspace(avatar, allocator);
    // One fewer than the avatar skeleton's nodes, as body poses follow the human's skeleton.
    EXPECT_EQ(humanNodes, workspace->m_BodySkeletonPoseB->m_Count);
    EXPECT_NE(nullptr, workspace->m_HumanPose);
    EXPECT_EQ(nullptr, workspace->m_RootMotionSkeletonPoseA);
    AnimatorOutput* output = CreateAnimatorOutput(avatar, true, allocator);
    EXPECT_NE(nullptr, output->m_SkeletonPoseOutput);
    EXPECT_NE(nullptr, output->m_MotionOutput);
    EXPECT_NE(nullptr, output->m_HumanPoseGoalOutput);
    ControllerMemory* memory = CreateControllerMemory(m_Controller, avatar, m_Dynamic, allocator);
    // The same controller gave null here without an avatar, so the human is what brings these
    // records in.
    EXPECT_FALSE(memory->m_InteruptedTransitionsBlendingStateArray[0].m_MotionBlending.IsNull());
    EXPECT_FALSE(memory->m_InteruptedTransitionsBlendingStateArray[0].m_HumanPoseBlending.IsNull());
    ControllerWorkspace* controllerWorkspace = CreateControllerWorkspace(m_Controller, avatar, m_Dynamic, allocator);
    EXPECT_NE(nullptr, controllerWorkspace->m_BlendInputs->m_Poses);
    EXPECT_NE(nullptr, controllerWorkspace->m_LayerPose);

    DestroyControllerWorkspace(controllerWorkspace, allocator);
    DestroyControllerMemory(memory, allocator);
    DestroyAnimatorOutput(output, allocator);
    DestroyAvatarWorkspace(workspace, allocator);
    // Only the index arrays and the record: the skeletons, poses and human are not the constant's.
    DestroyAvatarConstant(avatar, allocator);
    EXPECT_EQ(0u, allocator.Live());
    EXPECT_EQ(humanNodes, rig.skeleton->m_Count);

    // A generic avatar with a transform hierarchy: no skeleton pose, no motion state.
    AvatarConstant* generic = CreateAvatarConstant(full, pose, pose, nullptr, nullptr, -1, math::xform(), allocator);
    // Same flag as for the human avatar above, which did get a skeleton pose.
    AnimatorOutput* plain = CreateAnimatorOutput(generic, true, allocator);
    EXPECT_EQ(nullptr, plain->m_SkeletonPoseOutput);
    EXPECT_EQ(nullptr, plain->m_MotionOutput);
    EXPECT_EQ(nullptr, plain->m_HumanPoseOutput);
    DestroyAnimatorOutput(plain, allocator);
    DestroyAvatarConstant(generic, allocator);
    EXPECT_EQ(0u, allocator.Live());
}

TEST_F(AnimatorMemoryTest, AFailedAllocationAnywhereLeavesNothingBehind)
{
    // Moves the failure one request further per round. Positions beyond the last request fail
    // nothing, so such rounds run the ordinary path.
    for (int fail = 0; fail < 80; fail++)
    {
        SCOPED_TRACE(fail);
        CountingAllocator allocator;
        // The counter runs on across both creations: low positions hit the workspace, higher ones
        // the memory.
        allocator.FailAt(fail);
        ControllerWorkspace* workspace = CreateControllerWorkspace(m_Controller, nullptr, m_Dynamic, allocator);
        ControllerMemory* memory = CreateControllerMemory(m_Controller, nullptr, m_Dynamic, allocator);
        // Results are passed on unchecked, so the destroy functions must accept whatever a failed
        // creation returns. The memory goes first here and the workspace first in the tests above;
        // either order has to work.
        DestroyControllerMemory(memory, allocator);
        DestroyControllerWorkspace(workspace, allocator);
        EXPECT_EQ(0u, allocator.Live());
    }
}
