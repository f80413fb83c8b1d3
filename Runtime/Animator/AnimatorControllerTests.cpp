/*
 * Checks the controller asset from its stored bytes to its messages. Stored assets listed in a
 * manifest are loaded, compared with what the manifest promises and, where marked, written back
 * byte for byte. The other tests build small controllers by hand to pin down the empty constant,
 * the type tree, the name lookup and the way a clip's change reaches the animators. They lean on
 * ControllerTest, which swaps the animator's message callback for one that records the receivers.
 */
#include <gtest/gtest.h>
#include <fstream>
#include <nlohmann/json.hpp>
#include "Runtime/Animation/AnimationSetBindings.h"
#include "Runtime/Animator/AnimatorControllerTestSupport.h"
#include "Runtime/Animator/vavizav/ControllerConstant.h"
#include "Runtime/Animator/vavizav/StringTable.h"
#include "Runtime/Serialization/TypeTree.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/StoredBytes.h"

namespace
{
    class AnimatorControllerTest : public ControllerTest
    {
    protected:
        // Each entry needs "name" and "valid". An invalid one also needs "corrupt", a valid one
        // "roundtrip", while "constant_size" is optional.
        static nlohmann::json Assets()
        {
            std::ifstream in(ControllerConstantFixtureFolder() + "/manifest.json");
            EXPECT_TRUE(in.good());
            return nlohmann::json::parse(in)["assets"];
        }
    };
}

TEST_F(AnimatorControllerTest, StoredAssetsLoadWriteBackTheirBytesAndCorruptOnesKeepNoConstant)
{
    int count = 0;
    for (const nlohmann::json& entry : Assets())
    {
        const std::string name = entry["name"].get<std::string>();
        SCOPED_TRACE(name);
        count++;
        const dynamic_array<uint8_t> bytes = AssetBytes(name);
        ScopedLogCapture log;
        AnimatorController* controller = LoadController(bytes);
        const bool valid = entry["valid"].get<bool>();
        // An assertion rather than an expectation, since the checks on valid assets below
        // dereference the constant.
        ASSERT_EQ(valid, controller->GetAsset() != nullptr);
        EXPECT_EQ(valid, controller->GetAnimationSetBindings() != nullptr);
        // The name is stored ahead of the constant, so it must survive even when the constant is
        // dropped.
        EXPECT_EQ("Locomotion", std::string(controller->GetName()));
        if (!valid)
        {
            const bool corrupt = entry["corrupt"].get<bool>();
            // The two kinds of bad asset log differently. One marked corrupt reports "is
            // corrupted!" and not the dropped constant; any other invalid one reports the dropped
            // constant once and nothing about corruption.
            EXPECT_EQ(corrupt ? 0 : 1, log.Count("The controller constant of the animator controller 'Locomotion' is corrupt; it is dropped.")) << log.Text();
            EXPECT_EQ(corrupt, log.Contains("is corrupted!")) << log.Text();
            continue;
        }
        EXPECT_TRUE(log.Text().empty()) << log.Text();
        EXPECT_EQ(2u, controller->GetAsset()->m_LayerCount);
        EXPECT_EQ(2u, controller->GetAnimationClips().size());
        // A stored size within the object's bytes sizes the first block; a larger one only what is left.
        const vavizav::memory::ChainedAllocator::Block* head = controller->GetAllocator().GetHead();
        ASSERT_NE(nullptr, head);
        EXPECT_LE(head->capacity, bytes.size());
        if (entry.contains("constant_size"))
        {
            EXPECT_EQ(entry["constant_size"].get<size_t>(), head->capacity);
            const uint8_t* constant = reinterpret_cast<const uint8_t*>(controller->GetAsset());
            EXPECT_TRUE(constant >= head->dataStart && constant < head->dataStart + head->capacity) << "the constant starts in the reserved block";
        }
        if (entry["roundtrip"].get<bool>())
        {
            dynamic_array<uint8_t> written(kMemTempAlloc);
            WriteObjectToBuffer(*controller, written);
            EXPECT_EQ(ToBytes(bytes), ToBytes(written));
        }
    }
    // Keeps the test from passing on a manifest that is empty or has lost entries, where the loop
    // would check little or nothing.
    EXPECT_EQ(7, count);
}

TEST_F(AnimatorControllerTest, WithoutAConstantAnEmptyOneIsWritten)
{
    AnimatorController* controller = Create<AnimatorController>();
    controller->SetName("Empty");
    dynamic_array<uint8_t> written(kMemTempAlloc);
    WriteObjectToBuffer(*controller, written);
    StoredBytes expected;
    // The 0 after the name is m_ControllerSize, which keeps its initial value because this
    // controller never read one.
    expected.String("Empty").Int(0);
    // No layers, no state machines, no values; the six sections of the defaults (booleans aligned).
    expected.Int(0).Int(0).Int(0).Int(0).Align().Int(0).Int(0).Int(0).Int(0).Int(0);
    expected.Int(0).Int(0); // m_TOS, m_AnimationClips
    EXPECT_EQ(expected.Bytes(), ToBytes(written));

    // Read back, the empty constant is present with zero counts, which is different from having no
    // constant at all.
    AnimatorController* read = LoadController(written);
    ASSERT_NE(nullptr, read->GetAsset());
    EXPECT_EQ(0u, read->GetAsset()->m_LayerCount);
    EXPECT_EQ(0u, read->GetAsset()->m_StateMachineCount);
}

TEST_F(AnimatorControllerTest, TheTypeTreeHasTheStoredFieldsInOrderAtVersionTwo)
{
    AnimatorController* controller = Create<AnimatorController>();
    TypeTree tree;
    GenerateTypeTree(*controller, tree);
    EXPECT_EQ(2, tree.m_Version);
    std::vector<std::pair<std::string, std::string>> fields;
    for (const TypeTree& child : tree.m_Children)
        fields.push_back({ std::string(child.m_Name.c_str()), std::string(child.m_Type.c_str()) });
    // m_Controller is listed although this controller holds no constant, because the type tree is
    // made from a default record.
    const std::vector<std::pair<std::string, std::string>> expected = {
        { "m_Name", "string" },
        { "m_ControllerSize", "unsigned int" },
        { "m_Controller", "ControllerConstant" },
        { "m_TOS", "map" },
        { "m_AnimationClips", "vector" },
    };
    EXPECT_EQ(expected, fields);
}

TEST_F(AnimatorControllerTest, NamesComeFromTheTableAndAnUnknownHashHasNone)
{
    AnimatorController* controller = LoadController(AssetBytes("asset"));
    EXPECT_EQ("Base Layer", controller->StringFromID(vavizav::NameHash("Base Layer")));
    EXPECT_EQ("Base Layer.Move", controller->StringFromID(vavizav::NameHash("Base Layer.Move")));
    // "Run" is not in the asset's table, so its hash gives an empty string instead of an error.
    EXPECT_EQ("", controller->StringFromID(vavizav::NameHash("Run")));
    EXPECT_EQ(10u, controller->GetTOS().size());
}

TEST_F(AnimatorControllerTest, AChangedClipReachesTheControllersUsersAndDestructionTellsThemAndUnlinks)
{
    AnimationClip* walk = NamedClip("Walk");
    AnimationClip* run = NamedClip("Run");
    AnimatorController* controller = LoadController(AssetWithClips(walk, run));
    ASSERT_NE(nullptr, controller->GetAnimationSetBindings());
    // One link for each of the two clips, and on the other side each clip lists the controller
    // once.
    EXPECT_EQ(2u, controller->GetClipDependencies().GetSize());
    EXPECT_EQ(1u, walk->GetUserList().GetSize());

    Object* first = NewAnimator();
    Object* second = NewAnimator();
    UserListNode firstUse(first), secondUse(second);
    firstUse.SetTarget(&controller->GetDependants());
    secondUse.SetTarget(&controller->GetDependants());

    // The change travels from the clip to the controller's kOnDidModifyMotion callback, from there
    // to its dependants, and ends in the fixture's callback, which records each animator.
    run->ClipWasModified();
    EXPECT_EQ(std::vector<Object*>({ second, first }), Told()) << "last to first";

    // Cleared so that the next comparison sees only what the destruction sends.
    Told().clear();
    DestroyObjectImmediate(controller);
    EXPECT_EQ(std::vector<Object*>({ second, first }), Told());
    EXPECT_FALSE(firstUse.IsConnected());
    EXPECT_FALSE(secondUse.IsConnected());
    // The clips outlive the controller, so a link left in their user lists would point at a
    // destroyed object.
    EXPECT_EQ(0u, walk->GetUserList().GetSize());
    EXPECT_EQ(0u, run->GetUserList().GetSize());
}
