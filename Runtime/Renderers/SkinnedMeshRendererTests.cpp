/*
 * Checks a renderer from the outside: what it stores, what its getters answer and which messages
 * change it. The first tests set blend-shape weights on small meshes and read them back; the later
 * ones load stored objects or build game objects with bones and follow the bounds, the skinned
 * list and the vertex buffer. Stored objects come out of a fixture set, where one is picked by its
 * note. Tests that read skinned vertices keep one order: set the bones, make the renderer visible,
 * run SkinAllSkinnedMeshes and then fetch the buffer, because the pass works through the list of
 * seen renderers.
 */
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/SerializedFixtureObjects.h"
#include "Runtime/Renderers/RenderersTestFixture.h"
#include "Runtime/Renderers/SkinnedMeshTestFixture.h"
#include "Runtime/Serialization/TransferUtility.h"
#include "Runtime/Serialization/TypeTree.h"

using SkinnedMeshRendererTest = RenderersTest;

// Registration is checked through the class table and the message handler, so a handler that is
// written but not registered fails here. The last expectation is the negative one: a change of
// only the mesh's bounds has no callback on this class.
TEST_F(SkinnedMeshRendererTest, IsADefinedRendererWithItsMessageHandlers)
{
    EXPECT_FALSE(ClassTableIsPlaceholder(kClassID_SkinnedMeshRenderer));
    SkinnedMeshRenderer* renderer = Create<SkinnedMeshRenderer>();
    ASSERT_NE(nullptr, renderer);
    EXPECT_TRUE(renderer->IsDerivedFrom(kClassID_Renderer));
    const MessageHandler& handler = GetMessageHandler();
    EXPECT_TRUE(handler.HasMessageCallback(kClassID_SkinnedMeshRenderer, kOnDidModifyMesh));
    EXPECT_TRUE(handler.HasMessageCallback(kClassID_SkinnedMeshRenderer, kOnDidModifyMeshDelete));
    EXPECT_TRUE(handler.HasMessageCallback(kClassID_SkinnedMeshRenderer, kOnBecameVisible));
    EXPECT_TRUE(handler.HasMessageCallback(kClassID_SkinnedMeshRenderer, kOnBecameInvisible));
    // Inherited from Renderer.
    EXPECT_TRUE(handler.HasMessageCallback(kClassID_SkinnedMeshRenderer, kOnTransformChanged));
    EXPECT_FALSE(handler.HasMessageCallback(kClassID_SkinnedMeshRenderer, kOnDidModifyMeshBounds));
}

// The blend-shape count is taken from the current mesh, so clearing the reference must bring it to
// 0 as well as make GetMesh return null.
TEST_F(SkinnedMeshRendererTest, GetMeshFollowsTheReference)
{
    Mesh* mesh = CreateMesh({});
    SkinnedMeshRenderer* renderer = CreateRenderer(mesh);
    EXPECT_EQ(mesh, renderer->GetMesh());
    renderer->SetMesh(nullptr);
    EXPECT_EQ(nullptr, renderer->GetMesh());
    EXPECT_EQ(0, renderer->GetBlendShapeCount());
}

// Weights are stored lazily. Until the first set the array is empty and reads give 0; the first
// set grows it to the mesh's channel count, whichever index is written. With three channels,
// setting index 1 to 40 stores {0, 40, 0}.
TEST_F(SkinnedMeshRendererTest, SettingAWeightGrowsTheWeightsWithZerosToTheChannelCount)
{
    SkinnedMeshRenderer* renderer = CreateRenderer(CreateMesh({ MakeBlendShapeChannel("A"), MakeBlendShapeChannel("B"), MakeBlendShapeChannel("C") }));
    EXPECT_EQ(3, renderer->GetBlendShapeCount());
    // Read before anything is stored: a valid channel without a stored weight answers 0 and needs
    // no array.
    EXPECT_EQ(0.0f, renderer->GetBlendShapeWeight(1));
    renderer->SetBlendShapeWeight(1, 40.0f);
    ASSERT_EQ(3u, renderer->GetBlendShapeWeights().size());
    EXPECT_EQ(0.0f, renderer->GetBlendShapeWeights()[0]);
    EXPECT_EQ(40.0f, renderer->GetBlendShapeWeight(1));
    EXPECT_EQ(0.0f, renderer->GetBlendShapeWeights()[2]);
    // The array already has its full size, so this set writes in place and the size stays 3.
    renderer->SetBlendShapeWeight(2, 75.5f);
    EXPECT_EQ(75.5f, renderer->GetBlendShapeWeight(2));
    EXPECT_EQ(3u, renderer->GetBlendShapeWeights().size());

    // The last channel first, on a renderer with no stored weights.
    SkinnedMeshRenderer* fresh = CreateRenderer(CreateMesh({ MakeBlendShapeChannel("A"), MakeBlendShapeChannel("B"), MakeBlendShapeChannel("C") }));
    ASSERT_TRUE(fresh->GetBlendShapeWeights().empty());
    fresh->SetBlendShapeWeight(2, 50.0f);
    EXPECT_EQ((std::vector<float>{ 0.0f, 0.0f, 50.0f }), std::vector<float>(fresh->GetBlendShapeWeights().begin(), fresh->GetBlendShapeWeights().end()));
}

// The valid range is 0 to count - 1. The cases take the first index past the end, one far past it
// and a negative one, and each must log its own index with the size of 2.
TEST_F(SkinnedMeshRendererTest, WeightAtOrBeyondTheCountIsRefusedWithAnError)
{
    SkinnedMeshRenderer* renderer = CreateRenderer(CreateMesh({ MakeBlendShapeChannel("A"), MakeBlendShapeChannel("B") }));
    // Stores a known weight first, so that the array has its two entries and a refused call that
    // wrote or resized anything would show.
    renderer->SetBlendShapeWeight(0, 10.0f);
    struct Case
    {
        int index;
        const char* message;
    };
    const Case cases[] = {
        { 2, "Array index (2) is out of bounds (size=2)" },
        { 7, "Array index (7) is out of bounds (size=2)" },
        { -1, "Array index (-1) is out of bounds (size=2)" },
    };
    for (const Case& c : cases)
    {
        // A new capture for each case keeps the count of 1 from including messages of the case
        // before.
        LogEntryCapture log;
        renderer->SetBlendShapeWeight(c.index, 99.0f);
        EXPECT_EQ(1, log.Count(c.message)) << c.index;
        EXPECT_EQ(2u, renderer->GetBlendShapeWeights().size());
        EXPECT_EQ(10.0f, renderer->GetBlendShapeWeight(0));
        // Reading outside the range answers 0, so the refused 99 can be seen neither here nor in
        // weight 0.
        EXPECT_EQ(0.0f, renderer->GetBlendShapeWeight(c.index));
    }
}

// With no mesh the channel count is 0, which leaves even index 0 out of range. The refused set
// must not grow the array either.
TEST_F(SkinnedMeshRendererTest, WithoutMeshEveryWeightIsRefused)
{
    SkinnedMeshRenderer* renderer = CreateRenderer(nullptr);
    LogEntryCapture log;
    renderer->SetBlendShapeWeight(0, 1.0f);
    EXPECT_EQ(1, log.Count("Array index (0) is out of bounds (size=0)"));
    EXPECT_TRUE(renderer->GetBlendShapeWeights().empty());
    EXPECT_EQ(0.0f, renderer->GetBlendShapeWeight(0));
}

// SetMesh leaves the stored weights alone and the getter checks the index against the current
// mesh. After the change from three channels to one, index 2 reads as 0 although the array still
// holds three entries with 5 in the last.
TEST_F(SkinnedMeshRendererTest, StoredWeightsBeyondTheCurrentMeshReadAsZero)
{
    SkinnedMeshRenderer* renderer = CreateRenderer(CreateMesh({ MakeBlendShapeChannel("A"), MakeBlendShapeChannel("B"), MakeBlendShapeChannel("C") }));
    renderer->SetBlendShapeWeight(2, 5.0f);
    renderer->SetMesh(CreateMesh({ MakeBlendShapeChannel("A") }));
    EXPECT_EQ(1, renderer->GetBlendShapeCount());
    EXPECT_EQ(0.0f, renderer->GetBlendShapeWeight(2));
    EXPECT_EQ(3u, renderer->GetBlendShapeWeights().size());
}

// Renames let data saved under an old field name load into the new field. The lookup goes by class
// name and new field name, and exactly one old name is expected for each.
TEST_F(SkinnedMeshRendererTest, ItsOldFieldNamesAreRegisteredAsRenames)
{
    struct Case
    {
        const char* newName;
        const char* oldName;
    };
    for (const Case& c : { Case{ "m_Mesh", "m_LodMesh" }, Case{ "m_DisableAnimationWhenOffscreen", "m_Animation" } })
    {
        // The list is declared inside the loop, so the names found for one field can't add to the
        // count of the next. Its element and allocator types are the ones GetFieldRenames fills.
        std::list<TypeTreeString, stl_allocator<TypeTreeString, kMemTypeTree>> oldNames;
        ASSERT_TRUE(GetFieldRenames("SkinnedMeshRenderer", c.newName, oldNames)) << c.newName;
        ASSERT_EQ(1u, oldNames.size()) << c.newName;
        EXPECT_EQ(c.oldName, oldNames.front());
    }
}

namespace
{
    using json = nlohmann::json;

    // The stored bytes of the fixture's object whose note is the purpose.
    dynamic_array<uint8_t> StoredObject(const std::string& purpose)
    {
        // An empty result means that the fixture could not be read or that no object has this
        // note; the error text is dropped. The tests that use it assert on the loaded object right
        // after reading it, which is where a wrong note shows up. If two objects had the same
        // note, the later one would win, because assign replaces the bytes.
        std::vector<SerializedFixtureObject> objects;
        std::string error;
        dynamic_array<uint8_t> bytes(kMemTempAlloc);
        if (!ReadSerializedFixtureObjects("v9_le_skinned_renderers", objects, error))
            return bytes;
        for (const SerializedFixtureObject& fixture : objects)
            if (fixture.note == purpose)
                bytes.assign(fixture.bytes.begin(), fixture.bytes.end());
        return bytes;
    }

    // Adds nothing to SkinnedMeshTest. The separate class gives these tests a suite name of their
    // own, since a suite in Google Test can have only one fixture class.
    class SkinnedMeshRendererComponentTest : public SkinnedMeshTest
    {
    };
}

// Reading and writing are checked together: the fields must equal the values in the fixture's JSON
// entry, and writing the object again must give the same bytes. The byte comparison also catches a
// field that is read correctly but written in another order, size or alignment.
TEST_F(SkinnedMeshRendererComponentTest, StoredRenderersReadTheirFieldsAndWriteThemBackByteForByte)
{
    std::vector<SerializedFixtureObject> objects;
    std::string error;
    ASSERT_TRUE(ReadSerializedFixtureObjects("v9_le_skinned_renderers", objects, error)) << error;
    // Counts the renderers really compared. Without the check against 2 after the loop, a fixture
    // with no matching class would pass without testing anything.
    int checked = 0;
    for (const SerializedFixtureObject& fixture : objects)
    {
        const json entry = json::parse(fixture.entry);
        // The fixture set also holds objects of other classes, such as the mesh that a later test
        // loads from it.
        if (entry["class"] != "SkinnedMeshRenderer")
            continue;
        const json& expected = entry["renderer"];
        SkinnedMeshRenderer* renderer = Create<SkinnedMeshRenderer>();
        ReadObjectFromBuffer(*renderer, fixture.bytes);
        EXPECT_EQ(expected["quality"].get<int>(), renderer->GetQuality()) << fixture.note;
        EXPECT_EQ(expected["update_when_offscreen"].get<bool>(), renderer->GetUpdateWhenOffscreen()) << fixture.note;
        EXPECT_EQ(expected["bones"].get<uint32_t>(), renderer->GetBones().size()) << fixture.note;
        EXPECT_EQ(expected["weights"].get<std::vector<float>>(),
                  std::vector<float>(renderer->GetBlendShapeWeights().begin(), renderer->GetBlendShapeWeights().end()))
            << fixture.note;
        const AABB& box = renderer->GetStoredAABB();
        // Compared exactly and not within a tolerance, because a stored float has to survive
        // loading unchanged.
        EXPECT_EQ(expected["aabb"][0].get<std::vector<float>>(), (std::vector<float>{ box.m_Center.x, box.m_Center.y, box.m_Center.z }))
            << fixture.note;
        EXPECT_EQ(expected["aabb"][1].get<std::vector<float>>(), (std::vector<float>{ box.m_Extent.x, box.m_Extent.y, box.m_Extent.z }))
            << fixture.note;
        EXPECT_EQ(expected["dirty_aabb"].get<bool>(), renderer->IsStoredAABBDirty()) << fixture.note;
        dynamic_array<uint8_t> written(kMemTempAlloc);
        WriteObjectToBuffer(*renderer, written);
        // Both sides are copied into std::vector so that the two buffers have one type and a
        // failure can print the bytes.
        EXPECT_EQ(std::vector<uint8_t>(fixture.bytes.begin(), fixture.bytes.end()), std::vector<uint8_t>(written.begin(), written.end()))
            << fixture.note;
        checked++;
    }
    EXPECT_EQ(2, checked);

    TypeTree tree;
    // The type tree describes the layout that is written, so field names, their order and the
    // version are part of the format. Changing any of them here means that stored data has to be
    // handled too.
    GenerateTypeTree(*Create<SkinnedMeshRenderer>(), tree);
    EXPECT_EQ("SkinnedMeshRenderer", tree.m_Type);
    EXPECT_EQ(2, tree.m_Version);
    std::vector<std::string> names;
    for (const TypeTree& child : tree.m_Children)
        names.push_back(child.m_Name.c_str());
    // Takes just the last eight children, the fields this class adds. What comes before them
    // belongs to the base classes and may change without touching this test.
    const std::vector<std::string> own(names.end() - 8, names.end());
    EXPECT_EQ((std::vector<std::string>{ "m_Quality", "m_UpdateWhenOffscreen", "m_Mesh", "m_Bones", "m_BlendShapeWeights", "m_RootBone",
                                         "m_AABB", "m_DirtyAABB" }),
              own);
}

// SetMesh alone keeps surplus weights; AwakeFromLoad is what trims them. Five stored weights
// against three channels leave the first three, {0, 50, 12.5}, and the last two are dropped from
// the end.
TEST_F(SkinnedMeshRendererComponentTest, AwakeCutsTheStoredWeightsToTheChannelCount)
{
    Mesh* mesh = MakeSkinnedMesh({ Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(0, 1, 0) });
    AddBlendShapes(*mesh, { Vector3f(0, 1, 0), Vector3f(0, 2, 0), Vector3f(0, 3, 0) });
    SkinnedMeshRenderer* renderer = Create<SkinnedMeshRenderer>();
    ReadObjectFromBuffer(*renderer, StoredObject("two bones per vertex, updated offscreen, five stored weights, a stored box"));
    ASSERT_EQ(5u, renderer->GetBlendShapeWeights().size());
    // The mesh is set after the read, which loads the stored m_Mesh, and before the awake, which
    // needs the channel count to cut to.
    renderer->SetMesh(mesh);
    renderer->AwakeFromLoad(kAwakeCreatedByCode);
    EXPECT_EQ((std::vector<float>{ 0.0f, 50.0f, 12.5f }),
              std::vector<float>(renderer->GetBlendShapeWeights().begin(), renderer->GetBlendShapeWeights().end()));
}

// Bit 2 of transformType is the request. It must be clear with one bone per vertex, where nothing
// is blended, and set with two or four, where a weighted sum of matrices can change the length of
// a normal.
TEST_F(SkinnedMeshRendererComponentTest, BlendedBonesAskTheDeviceToRenormaliseNormals)
{
    SkinnedMeshRenderer* renderer = AddRenderer(MakeGameObject("quality"), MakeSkinnedMesh({ Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(0, 1, 0) }));
    SetBones(*renderer, { TransformOf(renderer->GetGameObject()) });
    for (int quality : { 1, 2, 4 })
    {
        renderer->SetQuality(quality);
        // Marks the transform info as out of date, so that the next call works it out for the
        // quality just set.
        renderer->SetTransformDirty();
        EXPECT_EQ(quality == 1 ? 0 : 2, renderer->GetUpdatedTransformInfo().transformType & 2) << quality;
    }
}

// Without bones no skin matrix carries the transform, so the world matrix has to hold scale and
// position itself. A uniform scale of 2 gives an inverse scale of 1 / 2 = 0.5.
TEST_F(SkinnedMeshRendererComponentTest, ABlendShapeOnlyMeshKeepsTheScaleInItsMatrixAndTheMeshBounds)
{
    Mesh* mesh = MakeMesh({ Vector3f(0, 0, 0), Vector3f(2, 0, 0), Vector3f(0, 4, 0) });
    AddBlendShapes(*mesh, { Vector3f(0, 0, 1) });
    GameObject* gameObject = MakeGameObject("scaled");
    TransformOf(gameObject)->SetLocalScale(Vector3f(2, 2, 2));
    TransformOf(gameObject)->SetPosition(Vector3f(1, 0, 0));
    SkinnedMeshRenderer* renderer = AddRenderer(gameObject, mesh);
    renderer->SetQuality(1);
    renderer->SetTransformDirty();
    const BaseRenderer::TransformInfo& info = renderer->GetUpdatedTransformInfo();
    Matrix4x4f full;
    TransformOf(gameObject)->GetLocalToWorldMatrix(full);
    EXPECT_TRUE(CompareApproximately(full, info.worldMatrix));
    EXPECT_FLOAT_EQ(0.5f, info.invScale);
    EXPECT_EQ(1, info.transformType) << "a uniform scale";
    const AABB& stored = renderer->GetStoredAABB();
    ExpectNear(mesh->GetLocalAABB().m_Center, stored.m_Center, "m_AABB is the mesh's box");
    ExpectNear(mesh->GetLocalAABB().m_Extent, stored.m_Extent, "m_AABB is the mesh's box");
    EXPECT_FALSE(renderer->IsStoredAABBDirty());
    // The centre goes through the whole matrix and the extent only through the scale. For a box
    // tight around these vertices the centre (1, 2, 0) becomes (3, 4, 0) and the extent (1, 2, 0)
    // becomes (2, 4, 0).
    ExpectNear(full.MultiplyPoint3(mesh->GetLocalAABB().m_Center), info.worldAABB.m_Center, "world box under the full matrix");
    ExpectNear(mesh->GetLocalAABB().m_Extent * 2.0f, info.worldAABB.m_Extent, "world box under the full matrix");
}

// Two sources of bounds are compared. With updating offscreen turned off, the stored box answers
// even when a bone has moved; with it turned on, the box is worked out from the bones at each
// pending update.
TEST_F(SkinnedMeshRendererComponentTest, UpdatedOffscreenTheBoundsFollowUnseenBonesElseTheStoredBoxServes)
{
    Mesh* mesh = MakeSkinnedMesh({ Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(0, 1, 0) });
    Transform* bone = MakeTransform("bone");
    SkinnedMeshRenderer* renderer = AddRenderer(MakeGameObject("offscreen"), mesh);
    SetBones(*renderer, { bone });
    ProcessPendingRendererUpdates();
    EXPECT_FALSE(renderer->IsPendingUpdate());
    ExpectNear(Vector3f(0.5f, 0.5f, 0), renderer->GetLocalAABB().m_Center, "bones' box in the root's space");

    const AABB stored(Vector3f(7, 7, 7), Vector3f(1, 2, 3));
    // The box is far from the mesh on purpose, so that bounds taken from the bones could not be
    // mistaken for it.
    renderer->SetLocalAABB(stored);
    bone->SetPosition(Vector3f(10, 0, 0));
    renderer->SetTransformDirty();
    const AABB local = renderer->GetLocalAABB();
    EXPECT_EQ(0, std::memcmp(&stored, &local, sizeof(AABB))) << "exactly as stored";

    renderer->SetUpdateWhenOffscreen(true);
    EXPECT_TRUE(renderer->IsPendingUpdate());
    ProcessPendingRendererUpdates();
    // An ordinary renderer leaves the pending list once it is processed, as checked above. This
    // one has to stay, because a bone can move without telling the renderer.
    EXPECT_TRUE(renderer->IsPendingUpdate()) << "it stays pending";
    AABB world;
    renderer->GetWorldAABB(world);
    ExpectNear(Vector3f(10.5f, 0.5f, 0), world.m_Center, "follows the bone");
    // No SetTransformDirty follows this move. The new centre, 0.5 - 4 = -3.5 in x, is found only
    // because the renderer is still pending.
    bone->SetPosition(Vector3f(-4, 0, 0));
    ProcessPendingRendererUpdates();
    renderer->GetWorldAABB(world);
    ExpectNear(Vector3f(-3.5f, 0.5f, 0), world.m_Center, "follows the bone while no camera sees it");
    EXPECT_FALSE(renderer->IsInSkinnedList());
}

// The unexpected channel is reported but doesn't stop the skinning. The mask 0x27 has bits 0, 1, 2
// and 5 set, and the message prints it in hexadecimal without a prefix.
TEST_F(SkinnedMeshRendererComponentTest, ASkinnedStreamWithAColourIsReportedAndStillSkinned)
{
    Mesh* mesh = Create<Mesh>();
    ReadObjectFromBuffer(*mesh, StoredObject("colour in the skinned stream"));
    ASSERT_EQ(0x27u, mesh->GetVertexData().GetStream(0).channelMask);
    Transform* bone = MakeTransform("bone");
    bone->SetPosition(Vector3f(0, 2, 0));
    SkinnedMeshRenderer* renderer = AddRenderer(MakeGameObject("coloured"), mesh);
    SetBones(*renderer, { bone });
    MakeVisible(*renderer);
    LogEntryCapture log;
    SkinAllSkinnedMeshes(true, nullptr);
    EXPECT_EQ(1, log.Count("Skinned mesh stream should contain only positions, normals and tangents. channelMask was 27"));
    MemoryVBO* buffer = static_cast<MemoryVBO*>(renderer->GetSkinVertexBuffer());
    ASSERT_NE(nullptr, buffer);
    // The bone's offset of 2 in y has reached the vertex, so the error was not followed by an
    // early return.
    ExpectNear(Vector3f(1, 2, 0), buffer->Position(1), "skinned");
}

// Being in the list takes all three conditions at once. Disabling the component or deactivating
// its game object removes the renderer straight away, without waiting for the next visibility
// change.
TEST_F(SkinnedMeshRendererComponentTest, TheSkinnedListHoldsSeenEnabledActiveRenderers)
{
    SkinnedMeshRenderer* renderer = AddRenderer(MakeGameObject("listed"), MakeSkinnedMesh({ Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(0, 1, 0) }));
    SetBones(*renderer, { TransformOf(renderer->GetGameObject()) });
    EXPECT_FALSE(renderer->IsInSkinnedList());
    MakeVisible(*renderer);
    EXPECT_TRUE(renderer->IsInSkinnedList());
    EXPECT_TRUE(renderer->IsSkinDirty());
    renderer->SetEnabled(false);
    EXPECT_FALSE(renderer->IsInSkinnedList());
    renderer->SetEnabled(true);
    // The renderer is made visible again after enabling, and only then is it expected back in the
    // list.
    MakeVisible(*renderer);
    EXPECT_TRUE(renderer->IsInSkinnedList());
    renderer->GetGameObject()->Deactivate(0);
    EXPECT_FALSE(renderer->IsInSkinnedList());
}

// The upload counter tells filling the buffer with source vertices apart from skinning into it. A
// second pass skins again without an upload, while a changed mesh costs exactly one more.
TEST_F(SkinnedMeshRendererComponentTest, MeshMessagesRefillTheBufferOrDropTheMesh)
{
    Mesh* mesh = MakeSkinnedMesh({ Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(0, 1, 0) });
    AddBlendShapes(*mesh, { Vector3f(0, 1, 0) });
    SkinnedMeshRenderer* renderer = AddRenderer(MakeGameObject("messages"), mesh);
    SetBones(*renderer, { TransformOf(renderer->GetGameObject()) });
    MakeVisible(*renderer);
    SkinAllSkinnedMeshes(true, nullptr);
    MemoryVBO* buffer = static_cast<MemoryVBO*>(renderer->GetSkinVertexBuffer());
    ASSERT_NE(nullptr, buffer);
    EXPECT_EQ(1, buffer->vertexUploads);
    SkinAllSkinnedMeshes(true, nullptr);
    EXPECT_EQ(1, buffer->vertexUploads);

    const Vector3f moved[3] = { Vector3f(0, 0, 5), Vector3f(1, 0, 5), Vector3f(0, 1, 5) };
    // Changes the mesh through its own setter, which is what sends the message. The buffer pointer
    // taken above is used again afterwards, so the refill has to reuse that buffer.
    mesh->SetVertices(moved, 3);
    SkinAllSkinnedMeshes(true, nullptr);
    EXPECT_EQ(2, buffer->vertexUploads) << "\"OnDidModifyMesh\" refills the buffer";
    ExpectNear(Vector3f(1, 0, 5), buffer->Position(1), "the changed mesh is skinned");

    DestroySingleObject(mesh);
    // The cached pointer has to be cleared when the mesh is destroyed, or the next pass would read
    // freed memory.
    EXPECT_EQ(nullptr, renderer->GetCachedMesh());
    EXPECT_EQ(0, renderer->GetBlendShapeCount());
    // Throws away the calls recorded so far, so that the comparison below covers the last pass
    // alone.
    TakeCalls();
    SkinAllSkinnedMeshes(true, nullptr);
    EXPECT_EQ("", TakeCalls()) << "nothing to skin";
}
