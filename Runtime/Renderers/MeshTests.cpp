/*
 * Checks the mesh object on the CPU side: identity, defaults, bounds, users, skin data, primitive
 * counts, vertex layout and fences. Each test builds its mesh through the fixture, changes it with
 * the public setters and reads back the derived values, so most checks concern what a setter
 * recomputes or clears. Notifications are observed through the fixture's shared message record,
 * which keeps them in the order sent. Some tests touch state that outlives them, such as the
 * identifier free list, the graphics caps and the current device, and put it back before they end.
 */
#include <gtest/gtest.h>
#include <cmath>
#include <vector>
#include "Runtime/Core/Math/Vector2f.h"
#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/NullGfxDevice.h"
#include "Runtime/Renderers/MeshIndexFreeList.h"
#include "Runtime/Renderers/RenderersTestFixture.h"

using MeshTest = RenderersTest;

TEST_F(MeshTest, IsADefinedClassUnderItsID)
{
    EXPECT_FALSE(ClassTableIsPlaceholder(kClassID_Mesh));
    EXPECT_STREQ("Mesh", ClassIDToString(kClassID_Mesh));
    Mesh* mesh = Create<Mesh>();
    ASSERT_NE(nullptr, mesh);
    EXPECT_EQ(kClassID_Mesh, mesh->GetClassID());
    EXPECT_TRUE(mesh->IsDerivedFrom(kClassID_NamedObject));
}

TEST_F(MeshTest, ANewMeshHasOneEmptySubMeshZeroBoundsAndIsReadable)
{
    Mesh* mesh = Create<Mesh>();
    ASSERT_EQ(1u, mesh->GetSubMeshCount());
    const SubMesh& subMesh = mesh->GetSubMeshFast(0);
    EXPECT_EQ(0u, subMesh.firstByte);
    EXPECT_EQ(0u, subMesh.indexCount);
    EXPECT_EQ(0, subMesh.topology);
    EXPECT_EQ(Vector3f(0, 0, 0), subMesh.localAABB.m_Extent);
    EXPECT_EQ(0u, mesh->GetVertexCount());
    EXPECT_EQ(0u, mesh->GetAvailableChannels());
    EXPECT_EQ(Vector3f(0, 0, 0), mesh->GetLocalAABB().m_Center);
    EXPECT_EQ(Vector3f(0, 0, 0), mesh->GetLocalAABB().m_Extent);
    EXPECT_TRUE(mesh->IsReadable());
    // Both flags start set, so the first buffer update of a mesh that has indices uploads vertices
    // and indices alike.
    EXPECT_TRUE(mesh->AreVerticesDirty());
    EXPECT_TRUE(mesh->AreIndicesDirty());
    EXPECT_EQ(nullptr, mesh->GetSubMeshIndices(0));
    EXPECT_EQ(0u, mesh->GetPrimitiveCount());
    EXPECT_EQ(0, mesh->GetOwner());
}

TEST_F(MeshTest, AwakeTakesAnIdentifierOnceAndReleasedOnesComeBackLastFirst)
{
    Mesh* mesh = Create<Mesh>();
    // Zero stands for no identifier yet; construction alone takes none, the first awake does.
    EXPECT_EQ(0u, mesh->GetInternalMeshID());
    mesh->AwakeFromLoad(kAwakeCreatedByEngine);
    const uint32_t first = mesh->GetInternalMeshID();
    EXPECT_NE(0u, first);
    // Waking again must keep the identifier, otherwise the first one would never be given back.
    mesh->AwakeFromLoad(kAwakeLoadedOnMainThread);
    EXPECT_EQ(first, mesh->GetInternalMeshID());

    Mesh* other = CreateMesh({});
    const uint32_t second = other->GetInternalMeshID();
    EXPECT_NE(first, second);

    // The order matters: the list hands out the last one released first, so the next two meshes
    // get second and then first.
    DestroySingleObject(mesh);
    DestroySingleObject(other);
    EXPECT_EQ(second, CreateMesh({})->GetInternalMeshID());
    EXPECT_EQ(first, CreateMesh({})->GetInternalMeshID());

    // A mesh that never awoke gives nothing back.
    const uint32_t before = GetMeshIndexFreeList().Allocate();
    // Allocating and releasing at once leaves the list as it was, and tells which identifier comes
    // next.
    GetMeshIndexFreeList().Release(before);
    DestroySingleObject(Create<Mesh>());
    // Had the sleeping mesh released its zero, that would now be on top of the list instead of the
    // same identifier.
    EXPECT_EQ(before, GetMeshIndexFreeList().Allocate());
    GetMeshIndexFreeList().Release(before);
}

TEST_F(MeshTest, BlendShapeLookupsAreExactAndTakeTheFirstMatch)
{
    // The second argument is the hash that the lookup by hash compares. Channels 0 and 2 share
    // both name and hash, so a search that ran on to the last match would give 2 instead of 0.
    Mesh* mesh = CreateMesh({ MakeBlendShapeChannel("Smile", 4), MakeBlendShapeChannel("smile", 5), MakeBlendShapeChannel("Smile", 4) });
    EXPECT_EQ(3u, mesh->GetBlendShapeChannelCount());
    EXPECT_STREQ("smile", mesh->GetBlendShapeName(1));
    // Index 3 is one past the last channel; the result is still a readable string and not null.
    EXPECT_STREQ("", mesh->GetBlendShapeName(3));
    EXPECT_EQ(0, mesh->GetBlendShapeIndex("Smile"));
    EXPECT_EQ(1, mesh->GetBlendShapeIndex("smile"));
    EXPECT_EQ(-1, mesh->GetBlendShapeIndex("SMILE"));
    EXPECT_EQ(1, mesh->GetBlendShapeIndexByHash(5));
    EXPECT_EQ(-1, mesh->GetBlendShapeIndexByHash(6));
}

TEST_F(MeshTest, BoundsCoverThePointsAndTheBlendShapeDeltas)
{
    Mesh* mesh = Create<Mesh>();
    const Vector3f points[3] = { Vector3f(0, 0, 0), Vector3f(2, 0, -2), Vector3f(1, 1, 0) };
    mesh->SetVertices(points, 3);
    // The points span x 0 to 2, y 0 to 1 and z -2 to 0. The centre is the middle of each span and
    // the extent is half of it, so y gives 0.5 for both.
    EXPECT_EQ(Vector3f(1, 0.5f, -1), mesh->GetLocalAABB().m_Center);
    EXPECT_EQ(Vector3f(1, 0.5f, 1), mesh->GetLocalAABB().m_Extent);
    // The empty sub-mesh has a zero box.
    EXPECT_EQ(Vector3f(0, 0, 0), mesh->GetSubMeshFast(0).localAABB.m_Extent);

    BlendShapeData shapes;
    // The last field is the vertex the delta applies to. Vertex 0 sits at y 0, so this raises the
    // top of the box from 1 to 2.
    shapes.vertices.push_back(BlendShapeVertex{ Vector3f(0, 2, 0), Vector3f(0, 0, 0), Vector3f(0, 0, 0), 0 });
    shapes.vertices.push_back(BlendShapeVertex{ Vector3f(0, 50, 0), Vector3f(0, 0, 0), Vector3f(0, 0, 0), 3 }); // no such vertex
    shapes.channels.push_back(MakeBlendShapeChannel("Up"));
    mesh->SetBlendShapeData(shapes);
    mesh->RecalculateBounds();
    // The delta of 50 names vertex 3 of a mesh that has vertices 0 to 2. It must be skipped;
    // counting it would push the maximum far above 2.
    EXPECT_FLOAT_EQ(2.0f, mesh->GetLocalAABB().GetMax().y);
    EXPECT_FLOAT_EQ(0.0f, mesh->GetLocalAABB().GetMin().y);

    // A sub-mesh box covers the vertices its indices use, not its vertex range.
    const uint32_t ends[3] = { 0, 1, 0 };
    // Only vertices 0 and 1 are used, (0, 0, 0) and (2, 0, -2), which gives centre (1, 0, -1) and
    // extent (1, 0, 1). The blend shape delta on vertex 0 does not enter this box: its y extent
    // stays 0.
    ASSERT_TRUE(mesh->SetTriangles(ends, 3, 0, kPrimitiveTriangles));
    EXPECT_EQ(Vector3f(1, 0, -1), mesh->GetSubMeshFast(0).localAABB.m_Center);
    EXPECT_EQ(Vector3f(1, 0, 1), mesh->GetSubMeshFast(0).localAABB.m_Extent);
    // The vertex range runs from the lowest to the highest index used, here 0 to 1, so the count
    // is 2 although there are three indices.
    EXPECT_EQ(0u, mesh->GetSubMeshFast(0).firstVertex);
    EXPECT_EQ(2u, mesh->GetSubMeshFast(0).vertexCount);
}

TEST_F(MeshTest, RecalculateBoundsSendsTheMessageThenCallsTheBoundsHook)
{
    Mesh* mesh = Create<Mesh>();
    // The two helpers stand for the two kinds of user: a renderer that is sent a message, and a
    // hook that is called directly.
    MeshUser user(Create<MeshRenderer>(), *mesh);
    HookUser hook(*mesh);
    mesh->RecalculateBounds();
    ASSERT_EQ(2u, RecordedMessages().size());
    EXPECT_EQ(kOnDidModifyMeshBounds.messageID, RecordedMessages()[0].messageID);
    EXPECT_EQ(user.renderer, RecordedMessages()[0].receiver);
    // The message carries the mesh pointer as an integer, so a receiver can tell which mesh
    // changed.
    EXPECT_EQ(reinterpret_cast<intptr_t>(mesh), RecordedMessages()[0].value);
    EXPECT_EQ("bounds hook", RecordedMessages()[1].handler);

    RecordedMessages().clear();
    // Setting the bounds by hand notifies in the same way and order as computing them.
    mesh->SetBounds(AABB(Vector3f(1, 2, 3), Vector3f(1, 1, 1)));
    EXPECT_EQ(Vector3f(1, 2, 3), mesh->GetLocalAABB().m_Center);
    ASSERT_EQ(2u, RecordedMessages().size());
    EXPECT_EQ(kOnDidModifyMeshBounds.messageID, RecordedMessages()[0].messageID);
    EXPECT_EQ("bounds hook", RecordedMessages()[1].handler);
}

TEST_F(MeshTest, ReleaseTellsUsersOnceAndDestructionLeavesTheirNodesUnlinked)
{
    Mesh* mesh = CreateMesh({});
    // Read before the mesh is destroyed, to compare with what the free list hands out afterwards.
    const uint32_t identifier = mesh->GetInternalMeshID();
    MeshUser first(Create<MeshRenderer>(), *mesh);
    MeshUser second(Create<MeshRenderer>(), *mesh);
    HookUser hook(*mesh);
    // A hook that lets go of the mesh while it is told.
    HookUser leaving(*mesh, true);

    DestroySingleObject(mesh);
    // Two renderers and two hooks make four records. Messages go out first in the order the users
    // were linked, then the hooks, and the hook that unlinks itself during the call does not cut
    // the walk short or get told twice.
    ASSERT_EQ(4u, RecordedMessages().size());
    EXPECT_EQ(kOnDidModifyMeshDelete.messageID, RecordedMessages()[0].messageID);
    EXPECT_EQ(first.renderer, RecordedMessages()[0].receiver);
    EXPECT_EQ(second.renderer, RecordedMessages()[1].receiver);
    EXPECT_EQ("delete hook", RecordedMessages()[2].handler);
    EXPECT_EQ("delete hook", RecordedMessages()[3].handler);
    // The nodes belong to the users and outlive the mesh. If they stayed linked they would point
    // into a destroyed list head.
    EXPECT_FALSE(first.node.IsInList());
    EXPECT_FALSE(hook.node.IsInList());
    EXPECT_FALSE(leaving.node.IsInList());
    EXPECT_EQ(identifier, GetMeshIndexFreeList().Allocate());
    GetMeshIndexFreeList().Release(identifier);
}

TEST_F(MeshTest, NotifyObjectUsersIgnoresOtherKinds)
{
    Mesh* mesh = Create<Mesh>();
    HookUser hook(*mesh);
    ObjectUserNode head;
    // An empty head is linked to itself, so this list can be walked without belonging to a mesh.
    head.MakeEmptyHead();
    hook.node.InsertBefore(head);
    // Kind 2 is one the hook does not answer to, so walking the list leaves no record.
    NotifyObjectUsers(head, 2);
    EXPECT_TRUE(RecordedMessages().empty());
    NotifyObjectUsers(head, kObjectUserBoundsChanged);
    EXPECT_EQ(1u, RecordedMessages().size());
    // The head is declared after the hook and so is destroyed before it; the node has to leave
    // while the head still exists.
    hook.node.RemoveFromList();
}

TEST_F(MeshTest, SkinInfluencesForOneTwoAndFourBones)
{
    Mesh* mesh = Create<Mesh>();
    const Vector3f points[3] = {};
    mesh->SetVertices(points, 3);
    // Without a skin there is nothing to point at, whatever the bone count.
    EXPECT_EQ(nullptr, mesh->GetSkinInfluences(4));
    const BoneInfluence skin[3] = {
        { { 0.6f, 0.2f, 0.2f, 0.0f }, { 3, 1, 2, 0 } },
        { { 0.0f, 0.0f, 0.0f, 0.0f }, { 4, 5, 0, 0 } },
        { { 1.0f, 0.0f, 0.0f, 0.0f }, { 0, 0, 0, 7 } },
    };
    ASSERT_TRUE(mesh->SetBoneWeights(skin, 3));
    // The 7 sits in the last slot of the third vertex with weight 0, so indices count here even
    // when their weight is zero.
    EXPECT_EQ(7u, mesh->GetHighestBoneIndex());
    // Four bones are the stored form, so the pointer leads straight to the skin array and nothing
    // is converted.
    EXPECT_EQ(static_cast<const void*>(mesh->GetSkin().data()), mesh->GetSkinInfluences(4));

    const BoneInfluence2* two = static_cast<const BoneInfluence2*>(mesh->GetSkinInfluences(2));
    ASSERT_NE(nullptr, two);
    // Keeping two bones drops the rest and scales the weights back to a sum of one: 0.6 / (0.6 +
    // 0.2) = 0.75 and 0.2 / 0.8 = 0.25.
    EXPECT_FLOAT_EQ(0.75f, two[0].weight[0]);
    EXPECT_FLOAT_EQ(0.25f, two[0].weight[1]);
    EXPECT_EQ(3, two[0].boneIndex[0]);
    EXPECT_EQ(1, two[0].boneIndex[1]);
    // Two zero weights give the first bone everything, not 0 / 0.
    EXPECT_EQ(1.0f, two[1].weight[0]);
    EXPECT_EQ(0.0f, two[1].weight[1]);

    const int32_t* one = static_cast<const int32_t*>(mesh->GetSkinInfluences(1));
    ASSERT_NE(nullptr, one);
    // The one-bone form holds just the bone of the first slot. Vertex 1 gives 4 even though its
    // weight there is zero.
    EXPECT_EQ(3, one[0]);
    EXPECT_EQ(4, one[1]);
    // Only 1, 2 and 4 bones have a form; other counts give null.
    EXPECT_EQ(nullptr, mesh->GetSkinInfluences(3));
    EXPECT_EQ(nullptr, mesh->GetSkinInfluences(0));

    // A new skin clears the caches.
    BoneInfluence changed[3];
    std::memcpy(changed, skin, sizeof(skin));
    changed[0].boneIndex[0] = 9;
    ASSERT_TRUE(mesh->SetBoneWeights(changed, 3));
    EXPECT_EQ(9u, mesh->GetHighestBoneIndex());
    EXPECT_EQ(9, static_cast<const int32_t*>(mesh->GetSkinInfluences(1))[0]);

    // A negative index from a file is not hidden behind the positive ones.
    changed[2].boneIndex[1] = -1;
    // Compared as unsigned, -1 is 0xFFFFFFFF and beats the 9, so the bad index shows up in the
    // result.
    ASSERT_TRUE(mesh->SetBoneWeights(changed, 3));
    EXPECT_EQ(0xFFFFFFFFu, mesh->GetHighestBoneIndex());
}

TEST_F(MeshTest, PrimitiveCountsByTopology)
{
    // Strips give indices minus 2 and line strips minus 1, both stopping at zero, since the
    // unsigned subtraction would otherwise wrap. Quads count as two triangles each: 9 indices hold
    // 2 whole quads, so 4. Leftover indices of an unfinished primitive are ignored, as with 5 line
    // indices giving 2. The unknown topology 9 counts as nothing.
    const struct
    {
        int topology;
        uint32_t indices, primitives;
    } cases[] = {
        { kPrimitiveTriangles, 6, 2 }, { kPrimitiveTriangleStripDeprecated, 2, 0 }, { kPrimitiveTriangleStripDeprecated, 1, 0 },
        { kPrimitiveTriangleStripDeprecated, 0, 0 }, { kPrimitiveTriangleStripDeprecated, 5, 3 }, { kPrimitiveQuads, 9, 4 },
        { kPrimitiveLines, 5, 2 }, { kPrimitiveLineStrip, 1, 0 }, { kPrimitiveLineStrip, 0, 0 }, { kPrimitiveLineStrip, 4, 3 },
        { kPrimitivePoints, 5, 5 }, { 9, 6, 0 },
    };
    for (const auto& c : cases)
    {
        Mesh* mesh = Create<Mesh>();
        const Vector3f points[2] = {};
        mesh->SetVertices(points, 2);
        // Every index is 0, which is valid for the two vertices and shows that the count comes
        // from the number of indices, not from their values.
        std::vector<uint32_t> indices(c.indices, 0);
        ASSERT_TRUE(mesh->SetIndices(indices.data(), c.indices, 0, c.topology, 0));
        EXPECT_EQ(c.primitives, mesh->GetPrimitiveCount()) << c.topology << " " << c.indices;
        // The index total keeps the leftovers that the primitive count drops.
        EXPECT_EQ(c.indices, mesh->GetTotalIndexCount());
    }
}

TEST_F(MeshTest, BoneBoundsTakeWeightedVerticesThroughTheirBindPoses)
{
    Mesh* mesh = Create<Mesh>();
    const Vector3f points[3] = { Vector3f(1, 0, 0), Vector3f(0, 1, 0), Vector3f(9, 9, 9) };
    mesh->SetVertices(points, 3);
    Matrix4x4f poses[2] = { Matrix4x4f::identity, Matrix4x4f::identity };
    // Row 0, column 3 is the translation along x, so bone 1 sees each vertex shifted by 10.
    poses[1].Get(0, 3) = 10;
    mesh->SetBindposes(poses, 2);
    const BoneInfluence skin[3] = {
        { { 1, 0, 0, 0 }, { 0, 1, 0, 0 } },
        { { 0.5f, 0.5f, 0, 0 }, { 0, 1, 0, 0 } },
        { { 0, 0, 0, 0 }, { 0, 1, 0, 0 } }, // weighs nothing
    };
    ASSERT_TRUE(mesh->SetBoneWeights(skin, 3));
    const dynamic_array<BoneBoundsBox>& boxes = mesh->GetBoneBounds();
    ASSERT_EQ(2u, boxes.size());
    // Bone 0 has weight on vertices 0 and 1, so its box spans (1, 0, 0) and (0, 1, 0).
    EXPECT_EQ(Vector3f(0, 0, 0), boxes[0].m_Min);
    EXPECT_EQ(Vector3f(1, 1, 0), boxes[0].m_Max);
    // Vertex 0 names bone 1 too, but with weight 0, so only vertex 1 counts. Shifted by 10 it is
    // the single point (10, 1, 0), and minimum equals maximum.
    EXPECT_EQ(Vector3f(10, 1, 0), boxes[1].m_Min);
    EXPECT_EQ(Vector3f(10, 1, 0), boxes[1].m_Max);

    // With blend shapes each vertex adds its lowest and highest point.
    BlendShapeData shapes;
    shapes.vertices.push_back(BlendShapeVertex{ Vector3f(0, -3, 0), Vector3f(0, 0, 0), Vector3f(0, 0, 0), 1 });
    shapes.channels.push_back(MakeBlendShapeChannel("Down"));
    mesh->SetBlendShapeData(shapes);
    const Vector3f moved[3] = { Vector3f(1, 0, 0), Vector3f(0, 1, 0), Vector3f(9, 9, 9) };
    mesh->SetVertices(moved, 3); // positions changed: the boxes are computed again
    const dynamic_array<BoneBoundsBox>& again = mesh->GetBoneBounds();
    ASSERT_EQ(2u, again.size());
    // Vertex 1 lies at y 1 and the delta of -3 can take it down to -2, so the box reaches from -2
    // up to the unmoved 1.
    EXPECT_EQ(Vector3f(10, -2, 0), again[1].m_Min);
    EXPECT_EQ(Vector3f(10, 1, 0), again[1].m_Max);
}

TEST_F(MeshTest, SkinAndBlendShapesGiveTwoStreams)
{
    Mesh* mesh = Create<Mesh>();
    const Vector3f points[3] = {};
    mesh->SetVertices(points, 3);
    mesh->SetNormals(points, 3);
    EXPECT_EQ(0x03u, mesh->GetVertexData().GetStream(0).channelMask);

    // All weights are zero; having a skin at all is enough to split the streams.
    const BoneInfluence skin[3] = {};
    ASSERT_TRUE(mesh->SetBoneWeights(skin, 3));
    const Vector2f uv[3] = { Vector2f(1, 2), Vector2f(3, 4), Vector2f(5, 6) };
    mesh->SetUV(0, uv, 3);
    // Positions and normals, which change when the mesh is deformed, stay in stream 0; the uv goes
    // to stream 1.
    EXPECT_EQ(0x03u, mesh->GetVertexData().GetStream(0).channelMask);
    EXPECT_EQ(0x08u, mesh->GetVertexData().GetStream(1).channelMask);

    ASSERT_TRUE(mesh->SetBoneWeights(nullptr, 0));
    // Without a skin the channels share one stream again: 0x03 | 0x08 = 0x0B.
    EXPECT_EQ(0x0Bu, mesh->GetVertexData().GetStream(0).channelMask);
    Vector2f back[3];
    mesh->GetUV(0, back);
    // Moving a channel between streams must carry its values along, not just its description.
    EXPECT_EQ(5.0f, back[2].x);

    // Blend shape data without channels does not split the streams; one channel does, even with no
    // vertices in it.
    mesh->SetBlendShapeData(BlendShapeData());
    EXPECT_EQ(0u, mesh->GetVertexData().GetStream(1).channelMask);
    BlendShapeData shapes;
    shapes.channels.push_back(MakeBlendShapeChannel("A"));
    mesh->SetBlendShapeData(shapes);
    EXPECT_EQ(0x08u, mesh->GetVertexData().GetStream(1).channelMask);
}

TEST_F(MeshTest, TheFormatTableFollowsStreamCompressionOnlyWithHalfVertices)
{
    // The caps are shared by the whole process and are restored at the end. The checks in between
    // use EXPECT, so a failure does not return early and skip that.
    const bool saved = GetGraphicsCaps().hasVertexHalf;
    for (bool half : { true, false })
    {
        GetGraphicsCaps().hasVertexHalf = half;
        for (uint8_t compression : { 0, 1, 2 })
        {
            Mesh* mesh = Create<Mesh>();
            // Set before the resize, because the resize lays out the channels in the chosen
            // formats.
            mesh->SetStreamCompression(compression);
            mesh->ResizeVertices(2, 0x3F);
            const VertexData& data = mesh->GetVertexData();
            // Without half support the level has no effect and the default table is used
            // throughout.
            const ChannelFormatDimension* expected = !half || compression == 0 ? VertexData::kDefaultFormats
                : compression == 1                                              ? VertexData::kHalfFormats
                                                                               : VertexData::kCompactFormats;
            for (int c = 0; c < kVertexChannelCount; ++c)
            {
                EXPECT_EQ(expected[c].format, data.GetChannel(c).format) << half << " " << int(compression) << " " << c;
                EXPECT_EQ(expected[c].dimension, data.GetChannel(c).dimension) << half << " " << int(compression) << " " << c;
            }
            // This compares addresses: the mesh returns the shared table itself, not a copy.
            EXPECT_EQ(expected, mesh->GetChannelsFormat());
        }
    }
    GetGraphicsCaps().hasVertexHalf = saved;
}

namespace
{
    // Records the fences waited on, in order, instead of blocking.
    class FenceDevice : public NullGfxDevice
    {
    public:
        void WaitOnFence(uint32_t fence) override { waited.push_back(fence); }
        std::vector<uint32_t> waited;
    };
}

TEST_F(MeshTest, GeometryChangesWaitOnTheFenceOnce)
{
    FenceDevice device;
    SetGfxDevice(&device);
    Mesh* mesh = Create<Mesh>();
    mesh->SetCPUFence(42);
    EXPECT_TRUE(mesh->IsFenced());
    const Vector3f points[3] = {};
    mesh->SetVertices(points, 3);
    mesh->SetNormals(points, 3);
    // The first setter waits and clears the fence, so the second finds none and the list holds 42
    // once.
    EXPECT_EQ(std::vector<uint32_t>{ 42 }, device.waited);
    EXPECT_FALSE(mesh->IsFenced());
    // Destruction frees the vertex memory too, so it also has to wait for a pending fence.
    mesh->SetCPUFence(7);
    DestroySingleObject(mesh);
    EXPECT_EQ((std::vector<uint32_t>{ 42, 7 }), device.waited);
    // The device is a local object, so it is taken out of use before it goes out of scope.
    SetGfxDevice(nullptr);
}
