#include <gtest/gtest.h>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>
#include "Runtime/Animator/vavizav/ClipSet.h"
#include "Runtime/Animator/vavizav/AnimatorMemory.h"
#include "Runtime/Animator/vavizav/ConstantBlob.h"
#include "Runtime/Animator/vavizav/ControllerConstant.h"
#include "Runtime/Serialization/TypeTree.h"
#include "Runtime/Serialization/TypeTreeBuildTransfer.h"
#include "Tests/Support/FieldTransfer.h"
#include "Tests/Support/FixtureFolders.h"
#include "Tests/Support/StoredBytes.h"

using namespace vavizav;
using namespace vavizav::animation;

namespace
{
    using nlohmann::json;

    // A missing manifest is reported with the folder name, but the expectation does not stop the
    // function: json::parse then throws on the empty stream, which ends the calling test as a
    // failure.
    json ControllerManifest()
    {
        std::ifstream in(ControllerConstantFixtureFolder() + "/manifest.json");
        EXPECT_TRUE(in.good()) << ControllerConstantFixtureFolder();
        return json::parse(in);
    }

    // A file that cannot be opened is not reported here. It gives an empty array, so callers must
    // check the size or the controller they read from it. Binary mode keeps newline bytes from
    // being translated.
    dynamic_array<uint8_t> ControllerBytes(const std::string& file)
    {
        std::ifstream in(ControllerConstantFixtureFolder() + "/" + file, std::ios::binary);
        std::vector<char> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        dynamic_array<uint8_t> out(kMemTempAlloc);
        out.assign(reinterpret_cast<uint8_t*>(data.data()), reinterpret_cast<uint8_t*>(data.data()) + data.size());
        return out;
    }

    // The bytes are copied into a local array that lives only for this call, while the records
    // come from the caller's allocator, which must outlive the returned pointer. The result is
    // null when the data is refused; consumed is set in that case too.
    ControllerConstant* ReadController(const dynamic_array<uint8_t>& bytes, memory::ChainedAllocator& allocator, size_t* consumed = nullptr)
    {
        dynamic_array<uint8_t> in(kMemTempAlloc);
        in.assign(bytes.begin(), bytes.end());
        MemoryCacheReader source(in);
        BinaryReadTransfer transfer(0);
        transfer.GetCachedReader().InitRead(source, 0, in.size());
        ControllerConstant* controller = ReadControllerConstant(transfer, allocator);
        if (consumed != nullptr)
            *consumed = transfer.GetCachedReader().End();
        return controller;
    }
}

TEST(ControllerConstantStoredTest, StoredControllersReadAsWrittenOrAreRefused)
{
    int checked = 0;
    const json manifest = ControllerManifest();
    for (const json& c : manifest["controllers"])
    {
        const std::string name = c["name"].get<std::string>();
        SCOPED_TRACE(name);
        const dynamic_array<uint8_t> bytes = ControllerBytes(c["file"].get<std::string>());
        // Without this stop, a missing fixture would look like a correctly refused controller in
        // the entries marked invalid.
        ASSERT_FALSE(bytes.empty());
        memory::ChainedAllocator allocator;
        size_t consumed = 0;
        ControllerConstant* controller = ReadController(bytes, allocator, &consumed);
        // Counted before the valid check, so refused fixtures are part of the total compared after
        // the loop.
        checked++;
        if (!c["valid"].get<bool>())
        {
            EXPECT_EQ(nullptr, controller);
            continue;
        }
        ASSERT_NE(nullptr, controller);
        // Equal sizes show that the read neither left trailing bytes nor ran past the stored data.
        EXPECT_EQ(bytes.size(), consumed);
        // Fatal, because the checks below index layers 0 and 1; the state count is fatal for the
        // same reason.
        ASSERT_EQ(c["layers"].get<uint32_t>(), controller->m_LayerCount);
        EXPECT_EQ(c["motions"].get<uint32_t>(), GetControllerMotionCount(controller));
        const statemachine::StateMachineConstant& machine = *controller->m_StateMachineArray[0];
        ASSERT_EQ(c["states"].get<uint32_t>(), machine.m_StateConstantCount);
        for (uint32_t s = 0; s < machine.m_StateConstantCount; s++)
        {
            // The bound is fixed, so each state of a valid fixture needs leaf infos for two motion
            // sets.
            for (uint32_t m = 0; m < 2; m++)
                EXPECT_EQ(c["offsets"][s][m].get<uint32_t>(), machine.m_StateConstantArray[s]->m_LeafInfoArray[m].m_IndexOffset);
        }
        const statemachine::StateConstant& idle = *machine.m_StateConstantArray[0];
        // Copying the range into a vector lets one comparison cover the number of leaves as well
        // as their identifiers and order.
        const std::vector<uint32_t> ids(idle.m_LeafInfoArray[0].m_IDArray.Get(), idle.m_LeafInfoArray[0].m_IDArray.Get() + idle.m_LeafInfoArray[0].m_Count);
        EXPECT_EQ(c["leaf_ids"][0].get<std::vector<uint32_t>>(), ids);
        const statemachine::StateConstant& move = *machine.m_StateConstantArray[1];
        // Signed values, because -1 marks a motion set for which the state has no tree.
        EXPECT_EQ(c["tree_index"].get<std::vector<int32_t>>(),
                  std::vector<int32_t>(move.m_BlendTreeConstantIndexArray.Get(), move.m_BlendTreeConstantIndexArray.Get() + 2));
        // A new state has speed 1, so 2 can only come from the stored data.
        EXPECT_EQ(2.0f, move.m_Speed);
        EXPECT_EQ(c["any_destination"].get<uint32_t>(), machine.m_AnyStateTransitionConstantArray[0]->m_DestinationState);
        // The upper layer's blending mode, IK pass and timing flag are the opposite of what a new
        // layer has (0, true and false), so a field skipped by the read shows up here.
        const LayerConstant& upper = *controller->m_LayerArray[1];
        EXPECT_EQ(1, upper.m_LayerBlendingMode);
        EXPECT_FALSE(upper.m_IKPass);
        EXPECT_TRUE(upper.m_SyncedLayerAffectsTiming);
        EXPECT_EQ(0.5f, upper.m_DefaultWeight);
        ASSERT_EQ(1u, upper.m_SkeletonMask->m_Count);
        EXPECT_EQ(1.0f, upper.m_SkeletonMask->m_Data[0].m_Weight);
        EXPECT_EQ(0x7FFFFFFu, controller->m_LayerArray[0]->m_BodyMask.word1);
        EXPECT_EQ(2, controller->m_DefaultValues->m_IntValues[0]);
        // Read and written back, the bytes are the same.
        EXPECT_EQ(ToBytes(bytes), ToBytes(WriteFields(*controller)));
    }
    // Guards against a manifest with an empty or shortened list, for which the loop would pass
    // without testing much. The number must change whenever a fixture is added or removed.
    EXPECT_EQ(22, checked);
}

// Builds the runtime records by hand in the order evaluation needs them: memory, output and
// workspace for the machine, then parameter values, then the input and clip set that point at
// them.
TEST(ControllerConstantStoredTest, AStoredControllerRunsItsStateMachineAndTrees)
{
    memory::ChainedAllocator allocator;
    ControllerConstant* controller = ReadController(ControllerBytes("controller.bytes"), allocator);
    ASSERT_NE(nullptr, controller);
    const statemachine::StateMachineConstant& machine = *controller->m_StateMachineArray[0];
    // One number sizes the output, the workspace and the clip entries, so a motion slot found
    // during evaluation has an entry in the clip set.
    const uint32_t motions = GetControllerMotionCount(controller);
    statemachine::StateMachineMemory* memory = statemachine::CreateStateMachineMemory(&machine, allocator);
    statemachine::StateMachineOutput* output = statemachine::CreateStateMachineOutput(&machine, motions, allocator);
    statemachine::StateMachineWorkspace* workspace = statemachine::CreateStateMachineWorkspace(&machine, motions, allocator);
    // The create call receives just the machine and the motion count, so the parameter
    // descriptions are attached separately, before the first evaluation.
    workspace->m_ValuesConstant = controller->m_Values.Get();
    ControllerMemory* parameters = CreateControllerMemory(controller, nullptr, nullptr, allocator);
    // One weight for each of the two motion sets. The input keeps a pointer to this array, as it
    // does to the request and the parameter values, so they must live until the last evaluation.
    const float timing[2] = { 1.0f, 1.0f };
    statemachine::GotoStateInfo request;
    statemachine::StateMachineInput input;
    input.m_Values = parameters->m_Values.Get();
    input.m_MotionSetTimingWeightArray = timing;
    input.m_GotoStateInfo = &request;

    // Every slot plays a clip of one second.
    ClipMuscleConstant clip;
    clip.m_StartTime = 0.0f;
    clip.m_StopTime = 1.0f;
    std::vector<ClipSetClip> entries(motions);
    for (ClipSetClip& entry : entries)
        entry.m_Clip = &clip;
    ClipSet set;
    // The set points into the vector's storage, so entries must not be resized or destroyed while
    // evaluations run.
    set.m_ClipCount = motions;
    set.m_Clips = entries.data();

    // Idle: Speed 0.5 between its two leaves in set 0; its leaf in set 1 after them.
    input.m_DeltaTime = 0.1f;
    statemachine::EvaluateStateMachine(machine, input, *output, *memory, *workspace, &set);
    const statemachine::MotionList& first = output->m_CurrentState.m_Motions[0];
    ASSERT_EQ(2u, first.m_Count);
    EXPECT_FLOAT_EQ(0.5f, first.m_Weight[0]);
    EXPECT_TRUE(first.m_Reverse[1]) << "a negative leaf duration";
    ASSERT_EQ(1u, output->m_CurrentState.m_Motions[1].m_Count);
    // Slots are numbered layer by layer: Idle's two leaves in set 0 take 0 and 1, Move adds none
    // there, so Idle's leaf in set 1 gets 2 and Move's tree starts at 3.
    EXPECT_EQ(2u, output->m_CurrentState.m_Motions[1].m_MotionIndex[0]);
    EXPECT_FALSE(memory->m_InTransition);
    // Past the exit time 0.9: the cross-fade to Move starts.
    for (int frame = 0; frame < 12 && !memory->m_InTransition; frame++)
        statemachine::EvaluateStateMachine(machine, input, *output, *memory, *workspace, &set);
    // The loop adds at most 12 steps of 0.1 s to the first one, 1.3 s in total, and ends without
    // hanging if no transition starts. During the cross-fade the current index stays on Idle and
    // the next index names Move.
    EXPECT_EQ(0u, memory->m_CurrentStateIndex);
    ASSERT_TRUE(memory->m_InTransition);
    EXPECT_EQ(1u, memory->m_NextStateIndex);
    // Move has nothing in set 0 and its freeform tree in set 1.
    EXPECT_EQ(0u, output->m_NextState.m_Motions[0].m_Count);
    const statemachine::MotionList& moving = output->m_NextState.m_Motions[1];
    ASSERT_GE(moving.m_Count, 1u);
    float sum = 0.0f;
    for (uint32_t i = 0; i < moving.m_Count; i++)
    {
        EXPECT_GE(moving.m_MotionIndex[i], 3u);
        sum += moving.m_Weight[i];
    }
    EXPECT_NEAR(1.0f, sum, 1e-5f);
    // Only Idle has motions in set 0, so that set's weight falls as the fade advances: a blend
    // factor of 0.25 would leave 0.75.
    EXPECT_FLOAT_EQ(1.0f - output->m_BlendFactor, memory->m_MotionSetAutoWeightArray[0]);
}

// The controller is empty, so the tree has to describe array elements and pointer targets from
// their types, without an instance to visit.
TEST(ControllerConstantStoredTest, TypeTreeUsesTheStoredNamesAndVersions)
{
    ControllerConstant controller;
    TypeTree tree;
    TypeTreeBuildTransfer transfer(tree, 0, &controller, sizeof(controller));
    transfer.Transfer(controller, "m_Controller");
    EXPECT_EQ("ControllerConstant", tree.m_Type);
    const struct
    {
        // In a path, "Array.data" steps to an array's element, and a further "data" follows an
        // OffsetPtr. Layers are held by pointer and need both, while leaf infos lie directly in
        // their array and need just the first.
        const char* path;
        const char* type;
    } cases[] = {
        { "m_LayerArray", "vector" },
        { "m_LayerArray.Array.data", "OffsetPtr" },
        { "m_LayerArray.Array.data.data", "LayerConstant" },
        { "m_LayerArray.Array.data.data.(int&)m_LayerBlendingMode", "int" },
        { "m_LayerArray.Array.data.data.m_BodyMask", "HumanPoseMask" },
        { "m_LayerArray.Array.data.data.m_SkeletonMask.data.m_Data.Array.data", "SkeletonMaskElement" },
        { "m_StateMachineArray.Array.data.data.m_StateConstantArray.Array.data.data", "StateConstant" },
        { "m_StateMachineArray.Array.data.data.m_StateConstantArray.Array.data.data.m_LeafInfoArray.Array.data", "LeafInfoConstant" },
        { "m_StateMachineArray.Array.data.data.m_StateConstantArray.Array.data.data.m_PathID", "unsigned int" },
        { "m_StateMachineArray.Array.data.data.m_StateConstantArray.Array.data.data.m_BlendTreeConstantArray.Array.data.data.m_NodeArray.Array.data.data",
          "BlendTreeNodeConstant" },
        { "m_StateMachineArray.Array.data.data.m_StateConstantArray.Array.data.data.m_BlendTreeConstantArray.Array.data.data.m_NodeArray.Array.data.data."
          "m_Blend1dData.data",
          "Blend2dDataConstant" },
        { "m_StateMachineArray.Array.data.data.m_AnyStateTransitionConstantArray.Array.data.data.m_ConditionConstantArray.Array.data.data",
          "ConditionConstant" },
        { "m_Values.data", "ValueArrayConstant" },
        { "m_DefaultValues.data", "ValueArray" },
    };
    for (const auto& c : cases)
    {
        const TypeTree* node = FindTypeTreeByPath(tree, c.path);
        // Fatal, since the next line dereferences the node; the path in the message tells which
        // row failed.
        ASSERT_NE(nullptr, node) << c.path;
        EXPECT_EQ(c.type, node->m_Type) << c.path;
    }
    const std::string nodePath =
        "m_StateMachineArray.Array.data.data.m_StateConstantArray.Array.data.data.m_BlendTreeConstantArray.Array.data.data.m_NodeArray.Array.data.data";
    EXPECT_EQ(2, FindTypeTreeByPath(tree, nodePath.c_str())->m_Version);
    // The 1D data carries the type name Blend2dDataConstant, so its contents are checked too: the
    // threshold array must be its one child.
    const TypeTree* oneD = FindTypeTreeByPath(tree, (nodePath + ".m_Blend1dData.data").c_str());
    ASSERT_EQ(1u, oneD->m_Children.size());
    EXPECT_EQ("m_ChildThresholdArray", oneD->m_Children.front().m_Name);
    // Tested with a mask because the node may carry other flags beside the alignment one.
    EXPECT_NE(0, FindTypeTreeByPath(tree, "m_DefaultValues.data.m_BoolValues")->m_MetaFlag & kAlignBytesFlag);
}

TEST(ControllerConstantStoredTest, ABlobOfAStoredControllerWorksInPlace)
{
    memory::ChainedAllocator allocator;
    ControllerConstant* controller = ReadController(ControllerBytes("controller.bytes"), allocator);
    ASSERT_NE(nullptr, controller);
    dynamic_array<uint8_t> blob(kMemTempAlloc);
    ASSERT_TRUE(WriteConstantBlob(*controller, blob, true));
    // The allocator hands out memory from this buffer, so it must outlive the placed controller.
    // It is 16 bytes larger than the blob.
    std::vector<uint8_t, stl_allocator<uint8_t, kMemTempAlloc>> buffer(blob.size() + 16);
    memory::InPlaceAllocator place(buffer.data(), buffer.size());
    ControllerConstant* placed = PlaceConstantBlob<ControllerConstant>(blob, place);
    ASSERT_NE(nullptr, placed);
    EXPECT_TRUE(ValidateControllerConstant(placed));
    // Comparing the written fields compares contents, whatever addresses the two copies have.
    EXPECT_EQ(ToBytes(WriteFields(*controller)), ToBytes(WriteFields(*placed)));
}
