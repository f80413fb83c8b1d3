/*
 * Tests how a renderer enters and leaves the renderer scene, and how its material list, subset
 * indices, sort key, lightmap index and property block behave at their limits; the last test pins
 * the hash function. The renderers come from MakeWatchedRenderer, whose events go to one static
 * list that SetUp empties. Entering the scene is deferred, so tests that need a scene node call
 * ProcessPendingRendererUpdates first. A scene handle is a slot that can change when another node
 * is removed.
 */
#include <gtest/gtest.h>
#include <cstring>
#include "Tests/Support/LogCapture.h"
#include "Runtime/Camera/RendererScene.h"
#include "Runtime/Renderers/RenderersTestFixture.h"
#include "Runtime/Shaders/Properties/MaterialPropertyBlock.h"

namespace
{
    // The callback is registered with a null user pointer, so it has no way to reach the test
    // object and writes to this shared list. The list outlives each test.
    std::vector<int>& RendererEvents()
    {
        static std::vector<int> events;
        return events;
    }

    void RecordRendererEvent(void*, Object*, int eventType)
    {
        RendererEvents().push_back(eventType);
    }

    class RendererSceneTest : public MeshRendererTest
    {
    protected:
        void SetUp() override
        {
            MeshRendererTest::SetUp();
            // Cleared after the base set-up, so events left by an earlier test or raised during
            // set-up are not counted.
            RendererEvents().clear();
        }

        static int MessagesNamed(const MessageIdentifier& message)
        {
            int count = 0;
            for (const RecordedMessage& recorded : RecordedMessages())
                count += recorded.messageID == message.messageID ? 1 : 0;
            return count;
        }

        // A renderer on an active game object that also holds a Light, which records the
        // visibility messages.
        MeshRenderer* MakeWatchedRenderer()
        {
            MeshRenderer* renderer = MakeMeshObject("watched", MakeQuadMesh({ { -1, -1, 1, 1, ColorRGBA32(255, 0, 0, 255) } }));
            AddComponent(*renderer->GetGameObject(), kClassID_Light, nullptr);
            // The hook is added last, so events raised while the object is being built do not
            // reach the list.
            renderer->AddEvent(&RecordRendererEvent, nullptr);
            return renderer;
        }

        static std::vector<uint32_t> Subsets(const Renderer& renderer)
        {
            // Copied into a vector so that the tests can compare the whole list, its length
            // included, in one expectation.
            return std::vector<uint32_t>(renderer.GetSubsetIndices().begin(), renderer.GetSubsetIndices().end());
        }
    };
}

TEST_F(RendererSceneTest, EntersTheSceneAtTheNextDrainAndLeavesAtOnce)
{
    MeshRenderer* renderer = MakeWatchedRenderer();
    EXPECT_FALSE(renderer->IsInScene());
    EXPECT_TRUE(renderer->IsPendingUpdate());
    ProcessPendingRendererUpdates();
    ASSERT_TRUE(renderer->IsInScene());
    const int first = renderer->GetSceneHandle();
    EXPECT_EQ(renderer, GetRendererScene().GetNode(first).renderer);

    renderer->SetEnabled(false);
    EXPECT_FALSE(renderer->IsInScene()) << "leaving is immediate";
    renderer->SetEnabled(true);
    EXPECT_FALSE(renderer->IsInScene()) << "entering waits for the drain";
    ProcessPendingRendererUpdates();
    EXPECT_TRUE(renderer->IsInScene());
    // The handle is read again because the second entry need not give the same slot as the first.
    EXPECT_EQ(renderer, GetRendererScene().GetNode(renderer->GetSceneHandle()).renderer);
}

TEST_F(RendererSceneTest, RemovingANodeMovesTheLastOneIntoItsSlot)
{
    MeshRenderer* a = MakeWatchedRenderer();
    MeshRenderer* b = MakeWatchedRenderer();
    MeshRenderer* c = MakeWatchedRenderer();
    ProcessPendingRendererUpdates();
    ASSERT_TRUE(a->IsInScene() && b->IsInScene() && c->IsInScene());
    RendererScene& scene = GetRendererScene();
    const int count = scene.GetNodeCount();
    // The renderer that enters first gets the lowest slot; whichever holds the last slot moves.
    MeshRenderer* lowest = a->GetSceneHandle() < c->GetSceneHandle() ? a : c;
    MeshRenderer* last = static_cast<MeshRenderer*>(scene.GetNode(count - 1).renderer);
    // If the lowest renderer were also the last node, removing it would move nothing and the
    // checks below would prove nothing.
    ASSERT_NE(lowest, last);
    // The slot is noted before disabling, because the renderer leaves the scene at once and its
    // handle no longer names a node.
    const int freed = lowest->GetSceneHandle();
    lowest->SetEnabled(false);
    EXPECT_EQ(count - 1, scene.GetNodeCount());
    // With nodes 0, 1 and 2, removing 0 moves node 2 into slot 0 and leaves two nodes. The moved
    // renderer's own handle has to be updated along with the scene's array.
    EXPECT_EQ(freed, last->GetSceneHandle());
    EXPECT_EQ(last, scene.GetNode(freed).renderer);
    // The link must hold both ways: the node at a renderer's handle points back to that same
    // renderer.
    for (MeshRenderer* renderer : { a, b, c })
    {
        if (renderer->IsInScene())
        {
            EXPECT_EQ(renderer, scene.GetNode(renderer->GetSceneHandle()).renderer);
        }
    }

    ScopedLogCapture log;
    // A handle past the last node is reported in the log.
    scene.RemoveRenderer(count + 5);
    EXPECT_TRUE(log.Contains("Invalid SceneHandle"));
}

TEST_F(RendererSceneTest, NotRenderableWhileVisibleSendsOneMessageAndTwoEvents)
{
    MeshRenderer* renderer = MakeWatchedRenderer();
    ProcessPendingRendererUpdates();
    // Called directly, in place of a camera that sees the object; the event it raises has type 0.
    renderer->BecameVisible();
    EXPECT_EQ(1, MessagesNamed(kOnBecameVisible));
    EXPECT_EQ(std::vector<int>({ 0 }), RendererEvents());
    // Emptied so that the comparison below covers only the events raised by SetRenderable.
    RendererEvents().clear();

    renderer->SetRenderable(false);
    EXPECT_FALSE(renderer->IsInScene());
    EXPECT_FALSE(renderer->IsVisibleInScene());
    EXPECT_EQ(1, MessagesNamed(kOnBecameInvisible));
    EXPECT_EQ(std::vector<int>({ 1, 1 }), RendererEvents());
}

TEST_F(RendererSceneTest, DirtyNodesAreQueuedOnceAndRefreshedFromTheWorldBox)
{
    MeshRenderer* renderer = MakeWatchedRenderer();
    ProcessPendingRendererUpdates();
    const int handle = renderer->GetSceneHandle();
    RendererScene& scene = GetRendererScene();
    // The quad runs from -1 to 1, and the extent is half the size, hence 1.
    EXPECT_FLOAT_EQ(1.0f, scene.GetBounds(handle).m_Extent.x);
    TransformOf(renderer->GetGameObject())->SetPosition(Vector3f(5, 0, 0));
    renderer->SetDirty();
    EXPECT_TRUE(scene.IsNodeDirty(handle));
    int queued = 0;
    // Occurrences are counted, not just looked for, so a handle queued twice would show up as 2.
    for (int dirty : scene.GetDirtyNodes())
        queued += dirty == handle ? 1 : 0;
    EXPECT_EQ(1, queued);
    UpdateRendererSceneDirtyNodes();
    EXPECT_FALSE(scene.IsNodeDirty(handle));
    // The move of 5 along x shows in the scene's box once the dirty nodes have been updated.
    EXPECT_FLOAT_EQ(5.0f, scene.GetBounds(handle).m_Center.x);
}

TEST_F(RendererSceneTest, MaterialCountKeepsTheSubsetIndicesInStep)
{
    MeshRenderer* renderer = MakeWatchedRenderer();
    renderer->SetMaterialCount(2);
    // The arguments are the index and then its subset: entry 1 becomes 0, while entry 0 keeps its
    // own index.
    renderer->SetSubsetIndex(1, 0);
    EXPECT_EQ(std::vector<uint32_t>({ 0, 0 }), Subsets(*renderer));
    renderer->SetMaterialCount(4);
    // Growing keeps the existing entries and gives each new one its own index, here 2 and 3;
    // shrinking below cuts the list from the end.
    EXPECT_EQ(std::vector<uint32_t>({ 0, 0, 2, 3 }), Subsets(*renderer));
    renderer->SetMaterialCount(1);
    EXPECT_EQ(std::vector<uint32_t>({ 0 }), Subsets(*renderer));

    renderer->ClearSubsetIndices();
    renderer->SetMaterialCount(2);
    renderer->SetSubsetIndex(5, 1);
    EXPECT_EQ(std::vector<uint32_t>({ 0, 1 }), Subsets(*renderer)) << "an index past the materials is ignored";
}

TEST_F(RendererSceneTest, MaterialAndSubsetLookupsOutsideTheListsAreSafe)
{
    MeshRenderer* renderer = MakeWatchedRenderer();
    Object* material = CreateObjectFromClassID(kClassID_Material, 0, kMemBaseObject, kCreateObjectDefault);
    renderer->SetMaterialCount(1);
    renderer->SetMaterial(PPtr<Duroz::Material>::FromInstanceID(material->GetInstanceID()), 0);
    // Slot 3 of a one-slot list must neither store the material nor grow the list.
    renderer->SetMaterial(PPtr<Duroz::Material>::FromInstanceID(material->GetInstanceID()), 3);
    EXPECT_EQ(1, renderer->GetMaterialCount()) << "no store past the end";
    EXPECT_EQ(material->GetInstanceID(), renderer->GetMaterial(0).GetInstanceID());
    // Covers a negative index, the first index past the end and one far beyond it.
    for (int index : { -1, 1, 99 })
        EXPECT_TRUE(renderer->GetMaterial(index).IsNull()) << index;
    EXPECT_EQ(7, renderer->GetSubsetIndex(7)) << "without subsets the index itself";
    // From here on a subset list exists, but it is too short to cover index 3.
    renderer->SetSubsetIndex(0, 4);
    EXPECT_EQ(4, renderer->GetSubsetIndex(0));
    EXPECT_EQ(3, renderer->GetSubsetIndex(3)) << "past a short list the index itself";
}

TEST_F(RendererSceneTest, SameMaterialCountChangesNothing)
{
    MeshRenderer* renderer = MakeWatchedRenderer();
    ProcessPendingRendererUpdates();
    AABB box;
    renderer->GetWorldAABB(box);
    const int handle = renderer->GetSceneHandle();
    // The node has to start clean, or the check after the unchanged count could not tell who
    // marked it.
    ASSERT_FALSE(GetRendererScene().IsNodeDirty(handle));
    renderer->SetMaterialCount(renderer->GetMaterialCount());
    EXPECT_FALSE(GetRendererScene().IsNodeDirty(handle));
    // A real change of the count does mark the node, which shows that the first call was skipped
    // because the count was equal.
    renderer->SetMaterialCount(renderer->GetMaterialCount() + 1);
    EXPECT_TRUE(GetRendererScene().IsNodeDirty(handle));
}

TEST_F(RendererSceneTest, SortKeyHoldsTheOrderHighAndTheLayerIndexLow)
{
    MeshRenderer* renderer = MakeWatchedRenderer();
    renderer->SetSortingOrder(-1);
    renderer->SetSortingLayerIndex(2);
    // The order is cut to 16 bits and shifted up by 16: -1 becomes 0xFFFF, and layer index 2 fills
    // the low half. Order 3 gives 0x0003 in the same place.
    EXPECT_EQ(0xFFFF0002u, renderer->GetSortKey());
    renderer->SetSortingOrder(3);
    EXPECT_EQ(0x00030002u, renderer->GetSortKey());
}

TEST_F(RendererSceneTest, LightmapIndexAboveTheByteIsNoneWithAnError)
{
    MeshRenderer* renderer = MakeWatchedRenderer();
    {
        ScopedLogCapture quiet;
        renderer->SetLightmapIndex(3);
        EXPECT_EQ(3, renderer->GetLightmapIndex());
        renderer->SetLightmapIndex(-1);
        // -1 means no lightmap and is held as 255, without an error in the log.
        EXPECT_EQ(255, renderer->GetLightmapIndexInt());
        EXPECT_EQ(0, quiet.Count("Lightmap index must be less than 256"));
    }
    ScopedLogCapture log;
    renderer->SetLightmapIndex(256);
    // 256 does not fit in the byte: it is logged once and then reads back as -1, the same as no
    // lightmap.
    EXPECT_EQ(-1, renderer->GetLightmapIndex());
    EXPECT_EQ(1, log.Count("Lightmap index must be less than 256"));
}

TEST_F(RendererSceneTest, PropertyBlockIsCopiedAndHashedOverItsValues)
{
    MeshRenderer* renderer = MakeWatchedRenderer();
    EXPECT_EQ(0, renderer->GetCustomPropertiesHash());
    MaterialPropertyBlock block(kMemDynamicArray);
    block.AddFloat(ShaderLab::FastPropertyName("_Value"), 1.0f);
    renderer->SetPropertyBlock(block);
    const int one = renderer->GetCustomPropertiesHash();
    const float value = 1.0f;
    // The expected hash covers just the four bytes of the float, so the property name does not
    // enter into it.
    EXPECT_EQ((int)MurmurHash2(&value, 4, 0x9747b28c), one);
    block.Clear();
    // Only the caller's block changes here; the renderer's hash must stay until SetPropertyBlock
    // is called again.
    block.AddFloat(ShaderLab::FastPropertyName("_Value"), 2.0f);
    EXPECT_EQ(one, renderer->GetCustomPropertiesHash()) << "the renderer holds its own copy";
    renderer->SetPropertyBlock(block);
    EXPECT_NE(one, renderer->GetCustomPropertiesHash());
    renderer->ClearPropertyBlock();
    EXPECT_EQ(0, renderer->GetCustomPropertiesHash());
    EXPECT_EQ(nullptr, renderer->GetCustomProperties());
}

TEST(MurmurHash2, MatchesTheReferenceAlgorithmOnEveryTailLength)
{
    // Computed with an independent implementation of the published algorithm.
    const char* text = "The quick brown fox jumps over the lazy dog";
    // The hash works on four bytes at a time. The 43 bytes leave a tail of 3 and "hello" leaves 1;
    // the table below covers tails of 1, 2, 3 and 0 bytes.
    EXPECT_EQ(0x1d84d036u, MurmurHash2(text, 43, 0x9747b28c));
    EXPECT_EQ(0xe56129cbu, MurmurHash2("hello", 5, 0));
    const struct
    {
        const char* text;
        uint32_t hash;
    } tails[] = { { "a", 0xa2d0b27c }, { "ab", 0x12d8262a }, { "abc", 0x1c94221b }, { "abcd", 0xb11ab5f4 } };
    for (const auto& tail : tails)
        EXPECT_EQ(tail.hash, MurmurHash2(tail.text, std::strlen(tail.text), 0x9747b28c)) << tail.text;
}
