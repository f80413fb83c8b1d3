/*
 * Checks when a mesh creates, fills, keeps and deletes its device buffer, and when it gives up its
 * own copy of the data. A recording device takes the place of the real one, so each upload can be
 * counted and inspected afterwards. Tests build a small quad, ask for a buffer with a channel mask
 * and compare the number of uploads before and after. The meshes start with nothing uploaded, so
 * the first request sets the base that later counts build on.
 */
#include <gtest/gtest.h>
#include "Runtime/Renderers/RenderersTestFixture.h"
#include "Tests/Support/RecordingVBODevice.h"

namespace
{
    const uint32_t kPosition = 1u << kChannelVertex;
    const uint32_t kColor = 1u << kChannelColor;
    const uint32_t kUV = 1u << kChannelTexCoord0;
    const uint32_t kUV2 = 1u << kChannelTexCoord1;

    class MeshVBOTest : public RenderersTest
    {
    protected:
        // A quad with positions and uv, and (unless asked otherwise) its two triangles.
        Mesh* MakeMesh(bool withIndices = true)
        {
            Mesh* mesh = Create<Mesh>();
            const Vector3f positions[4] = { Vector3f(0, 0, 0), Vector3f(0, 1, 0), Vector3f(1, 1, 0), Vector3f(1, 0, 0) };
            const Vector2f uv[4] = { Vector2f(0, 0), Vector2f(0, 1), Vector2f(1, 1), Vector2f(1, 0) };
            mesh->SetVertices(positions, 4);
            mesh->SetUV(0, uv, 4);
            if (withIndices)
            {
                const uint32_t triangles[6] = { 0, 1, 2, 0, 2, 3 };
                mesh->SetTriangles(triangles, 6, 0, kPrimitiveTriangles);
            }
            return mesh;
        }
        // Looks at the buffer without asking for an update, so checking it causes no upload. The
        // cast holds because the recording device is the one in use.
        RecordingVBO* VBOOf(Mesh* mesh) { return static_cast<RecordingVBO*>(mesh->GetExistingVBO()); }

        // Declared before the scope object so that it is destroyed after it; the device stays
        // alive for as long as it is installed.
        RecordingVBODevice device;
        ScopedGfxDevice scoped{ device };
    };
}

TEST_F(MeshVBOTest, AMeshWithoutIndicesHasNoBuffer)
{
    Mesh* mesh = MakeMesh(false);
    EXPECT_EQ(nullptr, mesh->GetVBO(kPosition));
    // The mesh does not even ask the device for a buffer when it has no indices.
    EXPECT_TRUE(device.created.empty());
}

TEST_F(MeshVBOTest, UploadsOnlyWhenTheChannelsGrowOrTheDataChanged)
{
    Mesh* mesh = MakeMesh();
    RecordingVBO* vbo = static_cast<RecordingVBO*>(mesh->GetVBO(kPosition));
    ASSERT_NE(nullptr, vbo);
    ASSERT_EQ(1u, vbo->vertexUploads.size());
    EXPECT_EQ(1u, vbo->indexUploads.size());
    EXPECT_EQ(kPosition, mesh->GetChannelsInVBO());

    // Asking for uv as well keeps the same buffer and uploads the vertices once more, now with
    // both channels.
    EXPECT_EQ(vbo, mesh->GetVBO(kPosition | kUV));
    ASSERT_EQ(2u, vbo->vertexUploads.size());
    EXPECT_EQ(1u, vbo->indexUploads.size()) << "indices did not change";
    EXPECT_EQ(kPosition | kUV, mesh->GetChannelsInVBO());

    // Positions are already there and 0 counts as positions, so neither call uploads.
    mesh->GetVBO(kPosition);
    mesh->GetVBO(0);
    EXPECT_EQ(2u, vbo->vertexUploads.size()) << "channels once uploaded stay";

    const Vector3f moved[4] = { Vector3f(0, 0, 1), Vector3f(0, 1, 1), Vector3f(1, 1, 1), Vector3f(1, 0, 1) };
    mesh->SetVertices(moved, 4);
    mesh->GetVBO(kPosition);
    EXPECT_EQ(3u, vbo->vertexUploads.size());
    // Only positions were asked for after the change, yet the uv is sent again too, or the buffer
    // would lose it.
    EXPECT_EQ(kPosition | kUV, mesh->GetChannelsInVBO());
}

TEST_F(MeshVBOTest, AColourPassGivesTheMeshWhiteColours)
{
    Mesh* mesh = MakeMesh();
    ASSERT_FALSE(mesh->GetVertexData().HasChannel(kChannelColor));
    // Asking for colour has a side effect on the mesh: the channel is added to its own vertex data
    // and filled with white, not just to the upload.
    mesh->GetVBO(kPosition | kColor);
    ASSERT_TRUE(mesh->GetVertexData().HasChannel(kChannelColor));
    std::vector<ColorRGBA32> colors(4);
    mesh->GetColors32(colors.data());
    for (const ColorRGBA32& color : colors)
        EXPECT_EQ(ColorRGBA32(255, 255, 255, 255), color);
}

TEST_F(MeshVBOTest, Uv2IsReadFromUvWhenAbsent)
{
    Mesh* mesh = MakeMesh();
    RecordingVBO* vbo = static_cast<RecordingVBO*>(mesh->GetVBO(kPosition | kUV2));
    ASSERT_NE(nullptr, vbo);
    const RecordingVBO::VertexUpload& upload = vbo->vertexUploads.back();
    EXPECT_NE(0u, upload.channelMask & kUV2);
    // Equal offsets show that both uv sets read the same bytes; nothing was duplicated.
    EXPECT_EQ(upload.uv.offset, upload.uv2.offset);
    EXPECT_EQ(upload.uv.dimension, upload.uv2.dimension);
    EXPECT_FALSE(mesh->GetVertexData().HasChannel(kChannelTexCoord1)) << "the mesh itself gains nothing";
}

TEST_F(MeshVBOTest, NonReadableMeshDropsItsCopyOnceTheDeviceHoldsIt)
{
    Mesh* mesh = MakeMesh();
    mesh->SetIsReadable(false);
    // Waking the mesh does the upload and then drops the copy, so no draw is needed first.
    mesh->AwakeFromLoad(kAwakeLoadedOnMainThread);
    RecordingVBO* vbo = VBOOf(mesh);
    ASSERT_NE(nullptr, vbo);
    EXPECT_NE(0u, vbo->vertexUploads.back().channelMask & kColor) << "colours reach the device before the copy goes";
    EXPECT_EQ(nullptr, mesh->GetVertexData().GetDataPtr());
    EXPECT_TRUE(mesh->GetIndexBuffer().empty());
    EXPECT_EQ(1, vbo->releasedClientVertices);
    EXPECT_EQ(1u, mesh->GetSubMeshCount()) << "sub-mesh records stay";

    const size_t uploads = vbo->vertexUploads.size();
    // The mesh has no second uv set, and normally this request would cause an upload. With the
    // copy gone the existing buffer comes back as it is.
    EXPECT_EQ(vbo, mesh->GetVBO(kPosition | kUV2)) << "the device copy is all there is";
    EXPECT_EQ(uploads, vbo->vertexUploads.size());
}

// The scripting layer refuses edits of a mesh that is not readable; the engine call itself
// changes nothing when the copy is gone.
TEST_F(MeshVBOTest, RecalculatingNormalsWithoutTheCopyChangesNothing)
{
    Mesh* mesh = MakeMesh();
    mesh->SetIsReadable(false);
    mesh->AwakeFromLoad(kAwakeLoadedOnMainThread);
    ASSERT_EQ(nullptr, mesh->GetVertexData().GetDataPtr());
    // Taken after the copy was dropped, so the comparison below shows whether the recalculation
    // added a normal channel.
    const uint32_t channels = mesh->GetAvailableChannels();
    const size_t uploads = VBOOf(mesh)->vertexUploads.size();
    mesh->RecalculateNormals();
    EXPECT_EQ(nullptr, mesh->GetVertexData().GetDataPtr());
    EXPECT_EQ(channels, mesh->GetAvailableChannels());
    // Had the recalculation marked the vertices dirty or altered the buffer's state, this request
    // could show up as another upload.
    mesh->GetVBO(kPosition);
    EXPECT_EQ(uploads, VBOOf(mesh)->vertexUploads.size());
}

TEST_F(MeshVBOTest, NonReadableMeshKeepsWhatTheBufferDrawsFromTheClient)
{
    Mesh* mesh = MakeMesh();
    // The buffer has to exist before it can be told to draw from client memory, and FinishUpload
    // then uses this same one.
    mesh->GetVBO(kPosition);
    VBOOf(mesh)->clientVertices = true;
    VBOOf(mesh)->clientIndices = true;
    mesh->FinishUpload(true);
    // The device would read from this memory when drawing, so freeing it would leave the buffer
    // pointing at nothing.
    EXPECT_NE(nullptr, mesh->GetVertexData().GetDataPtr());
    EXPECT_FALSE(mesh->GetIndexBuffer().empty());
}

TEST_F(MeshVBOTest, NonReadableSkinnedMeshKeepsItsDataAndGetsNoBuffer)
{
    Mesh* mesh = MakeMesh();
    // Each vertex is fully bound to bone 0; the skin only has to be present for the mesh to count
    // as skinned.
    BoneInfluence skin[4] = {};
    for (BoneInfluence& influence : skin)
        influence.weight[0] = 1.0f;
    ASSERT_TRUE(mesh->SetBoneWeights(skin, 4));
    mesh->SetIsReadable(false);
    mesh->AwakeFromLoad(kAwakeLoadedOnMainThread);
    // The upload on waking stops at a skinned mesh, before a buffer is made or any data is
    // dropped.
    EXPECT_EQ(nullptr, mesh->GetExistingVBO());
    EXPECT_NE(nullptr, mesh->GetVertexData().GetDataPtr());
    EXPECT_FALSE(mesh->GetIndexBuffer().empty());
}

TEST_F(MeshVBOTest, NoSubMeshesDeletesTheBufferAtTheNextDraw)
{
    Mesh* mesh = MakeMesh();
    ASSERT_NE(nullptr, mesh->GetVBO(kPosition));
    // Removing the sub-meshes leaves no indices. The buffer is not deleted at this point but by
    // the next request, which finds nothing to draw.
    mesh->SetSubMeshCount(0);
    EXPECT_EQ(nullptr, mesh->GetVBO(kPosition));
    EXPECT_EQ(1, device.deleted);
    EXPECT_EQ(nullptr, mesh->GetExistingVBO());
}

TEST_F(MeshVBOTest, DynamicMeshAsksForDynamicStorageAndReuploadsALostBuffer)
{
    Mesh* mesh = MakeMesh();
    // Marked before the first request, so the buffer is given dynamic storage with its first
    // upload.
    mesh->MarkDynamic();
    RecordingVBO* vbo = static_cast<RecordingVBO*>(mesh->GetVBO(kPosition));
    ASSERT_NE(nullptr, vbo);
    EXPECT_EQ((int)kStreamModeDynamic, vbo->GetStreamMode(0));
    EXPECT_TRUE(vbo->AreIndicesDynamic());
    // Neither the channels nor the data changed, so the lost buffer alone accounts for the second
    // upload.
    vbo->lost = true;
    mesh->GetVBO(kPosition);
    EXPECT_EQ(2u, vbo->vertexUploads.size());
}

TEST_F(MeshVBOTest, UploadToACallersBufferLeavesTheMeshFlags)
{
    Mesh* mesh = MakeMesh();
    // This buffer belongs to the caller; the mesh fills it but does not keep it.
    RecordingVBO own;
    EXPECT_TRUE(mesh->UploadToVBO(kPosition, own));
    EXPECT_EQ(1u, own.vertexUploads.size());
    EXPECT_EQ(1u, own.indexUploads.size());
    // The mesh's own buffer is still unfilled, so the flags must stay set, or its first draw would
    // skip the upload.
    EXPECT_TRUE(mesh->AreVerticesDirty());
    EXPECT_EQ(0u, mesh->GetChannelsInVBO());
    Mesh* empty = MakeMesh(false);
    EXPECT_FALSE(empty->UploadToVBO(kPosition, own));
}

TEST_F(MeshVBOTest, IndexInfoNamesEveryTopologyUsed)
{
    Mesh* mesh = MakeMesh();
    mesh->SetSubMeshCount(2);
    const uint32_t line[2] = { 0, 1 };
    ASSERT_TRUE(mesh->SetTriangles(line, 2, 1, kPrimitiveLines));
    IndexBufferInfo info;
    mesh->GetIndexBufferInfo(info);
    // Six triangle indices and two line indices lie one after the other in a single buffer.
    EXPECT_EQ(8u, info.count);
    EXPECT_EQ((1u << kPrimitiveTriangles) | (1u << kPrimitiveLines), info.topologyMask);
    ASSERT_NE(nullptr, info.indices);
    // Slots 6 and 7 hold the line, so the last slot is its second index, 1.
    EXPECT_EQ(1, info.indices[7]);
}
