/*
 * Checks how Mesh reacts to edits of its vertices, channels, indices, sub-meshes and skin, to
 * clearing and to transformed copies. Many of the tests share a pattern: build a small mesh,
 * attach a user, clear the recorded messages, edit, then look at the data, the log and the
 * messages. Refused edits are expected to log an error, leave the mesh as it was and notify
 * nobody. MakeMesh puts vertex i at (i, 2i, 0), so a lost or misplaced vertex can be recognised by
 * its value.
 */
#include <gtest/gtest.h>
#include <algorithm>
#include <cmath>
#include <vector>
#include "Runtime/Core/Math/Color.h"
#include "Runtime/Core/Math/Vector2f.h"
#include "Runtime/Core/Math/Vector4f.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Renderers/RenderersTestFixture.h"
#include "Tests/Support/LogCapture.h"

namespace
{
    const char* kOutOfBounds = "Mesh.%s is out of bounds. The supplied array needs to be the same size as the Mesh.vertices array.";

    // Puts the setter's name in place of the two characters of %s, giving the full text that the
    // log is searched for.
    std::string OutOfBounds(const char* name)
    {
        std::string text(kOutOfBounds);
        text.replace(text.find("%s"), 2, name);
        return text;
    }

    class MeshEditingTest : public RenderersTest
    {
    protected:
        // A mesh of n vertices at (i, 2i, 0), readable, without other channels.
        Mesh* MakeMesh(uint32_t n)
        {
            Mesh* mesh = Create<Mesh>();
            std::vector<Vector3f> points(n);
            for (uint32_t i = 0; i < n; ++i)
                points[i] = Vector3f((float)i, 2.0f * i, 0);
            mesh->SetVertices(points.data(), n);
            return mesh;
        }

        // A negative sub-mesh reads the triangles of the whole mesh. Quads and strips come back
        // converted to triangle lists, unlike in Indices, which returns what is stored.
        std::vector<uint32_t> Triangles(const Mesh& mesh, int subMesh = -1)
        {
            MeshIndices32 out;
            if (subMesh < 0)
                mesh.GetTriangles(out);
            else
                mesh.GetSubMeshTriangles(out, (uint32_t)subMesh);
            return std::vector<uint32_t>(out.begin(), out.end());
        }

        std::vector<uint32_t> Indices(const Mesh& mesh, uint32_t subMesh)
        {
            MeshIndices32 out;
            mesh.GetIndices(out, subMesh);
            return std::vector<uint32_t>(out.begin(), out.end());
        }

        // Counts one kind of message among those recorded since the last clear; the comparison
        // adds 0 or 1 per entry.
        int CountMessages(int messageID)
        {
            int n = 0;
            for (const RecordedMessage& m : RecordedMessages())
                n += m.messageID == messageID;
            return n;
        }
    };
}

// Covers both ends of the vertex count: 65535 is accepted silently and 65536 refused, and a mesh
// may not shrink below the highest index its triangles use.
TEST_F(MeshEditingTest, VertexCountLimitAndShrinkingBelowAnIndexInUse)
{
    std::vector<Vector3f> many(65536, Vector3f(1, 1, 1));
    Mesh* mesh = Create<Mesh>();
    LogEntryCapture log;
    mesh->SetVertices(many.data(), 65535);
    EXPECT_EQ(65535u, mesh->GetVertexCount());
    EXPECT_EQ(0u, log.Size());
    mesh->SetVertices(many.data(), 65536);
    EXPECT_EQ(1, log.Count("Mesh.vertices is too large. A mesh may not have more than 65000 vertices."));
    EXPECT_EQ(65535u, mesh->GetVertexCount());

    Mesh* small = MakeMesh(4);
    // Index 3 is in use, so the mesh needs at least four vertices and the three supplied below
    // must be refused.
    const uint32_t triangle[3] = { 0, 1, 3 };
    ASSERT_TRUE(small->SetTriangles(triangle, 3, 0, kPrimitiveTriangles));
    RecordedMessages().clear();
    // With a user attached, an empty message record shows that the refused call notified nobody,
    // rather than that nobody was listening.
    MeshUser user(Create<MeshRenderer>(), *small);
    const Vector3f three[3] = { Vector3f(9, 9, 9), Vector3f(9, 9, 9), Vector3f(9, 9, 9) };
    small->SetVertices(three, 3);
    EXPECT_EQ(1, log.Count("Mesh.vertices is too small. The supplied vertex array has less vertices than are referenced by the triangles array."));
    EXPECT_EQ(4u, small->GetVertexCount());
    Vector3f back[4];
    small->GetVertices(back);
    // Vertex 3 is still (3, 6, 0), so the refusal came before any of the (9, 9, 9) points were
    // copied.
    EXPECT_EQ(Vector3f(3, 6, 0), back[3]);
    EXPECT_EQ((std::vector<uint32_t>{ 0, 1, 3 }), Triangles(*small));
    EXPECT_TRUE(RecordedMessages().empty());
    // Too many are refused as early: the vertices, the bounds and the users see nothing.
    const AABB bounds = small->GetLocalAABB();
    small->SetVertices(many.data(), 65536);
    // The count is two because the same capture already holds the refusal of the first mesh.
    EXPECT_EQ(2, log.Count("Mesh.vertices is too large. A mesh may not have more than 65000 vertices."));
    EXPECT_EQ(4u, small->GetVertexCount());
    small->GetVertices(back);
    EXPECT_EQ(Vector3f(3, 6, 0), back[3]);
    EXPECT_EQ(bounds.m_Center, small->GetLocalAABB().m_Center);
    EXPECT_EQ(bounds.m_Extent, small->GetLocalAABB().m_Extent);
    EXPECT_TRUE(RecordedMessages().empty());

    // Four is the highest index plus one: that many still fit.
    const Vector3f four[4] = {};
    small->SetVertices(four, 4);
    small->GetVertices(back);
    EXPECT_EQ(Vector3f(0, 0, 0), back[3]);
}

// Follows the channel mask through the setters: 0x01 is positions alone, and adding normals gives
// 0x03. An array of the wrong length must change neither the mask nor the users' messages.
TEST_F(MeshEditingTest, ChannelSettersAddRemoveAndRefuseWrongSizes)
{
    Mesh* mesh = MakeMesh(3);
    MeshUser user(Create<MeshRenderer>(), *mesh);
    RecordedMessages().clear();
    const Vector3f normals[4] = { Vector3f(0, 0, 1), Vector3f(0, 1, 0), Vector3f(1, 0, 0), Vector3f(1, 1, 1) };
    {
        LogEntryCapture log;
        // Four normals for three vertices: too many is refused just as too few is.
        mesh->SetNormals(normals, 4);
        EXPECT_EQ(1, log.Count(OutOfBounds("normals"))) << log.Describe();
        EXPECT_EQ(0x01u, mesh->GetAvailableChannels());
        EXPECT_TRUE(RecordedMessages().empty());
    }
    mesh->SetNormals(normals, 3);
    EXPECT_EQ(0x03u, mesh->GetAvailableChannels());
    EXPECT_EQ(1, CountMessages(kOnDidModifyMesh.messageID));
    Vector3f back[3];
    mesh->GetNormals(back);
    EXPECT_EQ(Vector3f(1, 0, 0), back[2]);
    // Adding a channel changes the vertex layout, so the positions are read back to show that they
    // survived the move.
    Vector3f positions[3];
    mesh->GetVertices(positions);
    EXPECT_EQ(Vector3f(2, 4, 0), positions[2]);

    // An empty array removes the channel and is not treated as a wrong size. It counts as a
    // change, so a second message is expected.
    mesh->SetNormals(nullptr, 0);
    EXPECT_EQ(0x01u, mesh->GetAvailableChannels());
    EXPECT_EQ(2, CountMessages(kOnDidModifyMesh.messageID));

    const struct
    {
        const char* name;
        uint32_t bit;
    } setters[] = { { "tangents", 0x20 }, { "uv", 0x08 }, { "uv2", 0x10 }, { "colors", 0x04 } };
    // The arrays hold two elements for a mesh of three vertices, so the four setters must each
    // refuse.
    const Vector4f tangents[2] = {};
    const Vector2f uv[2] = {};
    const ColorRGBA32 colors[2] = {};
    // The bit picks which setter runs; the mask must stay at positions alone after each refusal.
    for (const auto& s : setters)
    {
        LogEntryCapture log;
        if (s.bit == 0x20)
            mesh->SetTangents(tangents, 2);
        else if (s.bit == 0x08)
            mesh->SetUV(0, uv, 2);
        else if (s.bit == 0x10)
            mesh->SetUV(1, uv, 2);
        else
            mesh->SetColors32(colors, 2);
        EXPECT_EQ(1, log.Count(OutOfBounds(s.name))) << s.name << log.Describe();
        EXPECT_EQ(0x01u, mesh->GetAvailableChannels()) << s.name;
    }
}

// With stream compression on, the channel setters and RecalculateNormals do nothing and say
// nothing, while indices, bone weights and bind poses can still be set.
TEST_F(MeshEditingTest, StreamCompressionSilencesChannelSettersButNotIndicesOrSkin)
{
    Mesh* mesh = MakeMesh(3);
    mesh->SetStreamCompression(1);
    MeshUser user(Create<MeshRenderer>(), *mesh);
    RecordedMessages().clear();
    LogEntryCapture log;
    const Vector3f points[3] = { Vector3f(5, 5, 5), Vector3f(5, 5, 5), Vector3f(5, 5, 5) };
    const Vector4f tangents[3] = {};
    const Vector2f uv[3] = {};
    const ColorRGBA32 colors32[3] = {};
    const ColorRGBAf colors[3] = {};
    mesh->SetVertices(points, 3);
    // One vertex, and seven normals below, are wrong sizes for this mesh. The empty log shows that
    // the setters return before they check sizes.
    mesh->SetVertices(points, 1);
    mesh->SetNormals(points, 3);
    mesh->SetNormals(points, 7);
    mesh->SetTangents(tangents, 3);
    mesh->SetUV(0, uv, 3);
    mesh->SetUV(1, uv, 3);
    mesh->SetColors32(colors32, 3);
    mesh->SetColors(colors, 3);
    mesh->RecalculateNormals();
    EXPECT_EQ(0u, log.Size()) << log.Describe();
    EXPECT_TRUE(RecordedMessages().empty());
    EXPECT_EQ(0x01u, mesh->GetAvailableChannels());
    Vector3f back[3];
    mesh->GetVertices(back);
    // Vertex 1 is where MakeMesh put it, not at (5, 5, 5).
    EXPECT_EQ(Vector3f(1, 2, 0), back[1]);

    const uint32_t triangle[3] = { 0, 1, 2 };
    EXPECT_TRUE(mesh->SetTriangles(triangle, 3, 0, kPrimitiveTriangles));
    const BoneInfluence skin[3] = {};
    EXPECT_TRUE(mesh->SetBoneWeights(skin, 3));
    EXPECT_EQ(3u, mesh->GetSkin().size());
    const Matrix4x4f pose = Matrix4x4f::identity;
    mesh->SetBindposes(&pose, 1);
    EXPECT_EQ(1u, mesh->GetBindposes().size());
}

// Growing from three vertices to five keeps the first three entries of the other channels and
// gives vertices 3 and 4 defaults: white for colours, zero for texture coordinates and normals.
TEST_F(MeshEditingTest, GrowingFillsNewVerticesWithDefaults)
{
    Mesh* mesh = MakeMesh(3);
    const ColorRGBA32 colors[3] = { ColorRGBA32(1, 2, 3, 4), ColorRGBA32(5, 6, 7, 8), ColorRGBA32(9, 10, 11, 12) };
    const Vector2f uv[3] = { Vector2f(0.5f, 0.25f), Vector2f(1, 1), Vector2f(2, 2) };
    const Vector3f normals[3] = { Vector3f(0, 1, 0), Vector3f(0, 1, 0), Vector3f(0, 1, 0) };
    mesh->SetColors32(colors, 3);
    mesh->SetUV(0, uv, 3);
    mesh->SetUV(1, uv, 3);
    mesh->SetNormals(normals, 3);
    std::vector<Vector3f> five(5, Vector3f(7, 7, 7));
    mesh->SetVertices(five.data(), 5);
    ASSERT_EQ(5u, mesh->GetVertexCount());

    ColorRGBA32 c[5];
    mesh->GetColors32(c);
    // Vertex 2 is the last old one; its red value of 9 shows that the copy covers the whole old
    // range.
    EXPECT_EQ(9, c[2].r);
    for (int v : { 3, 4 })
    {
        EXPECT_EQ(255, c[v].r);
        EXPECT_EQ(255, c[v].a);
    }
    Vector2f first[5], second[5];
    mesh->GetUV(0, first);
    mesh->GetUV(1, second);
    EXPECT_EQ(0.5f, second[0].x);
    for (int v : { 3, 4 })
    {
        EXPECT_EQ(0.0f, first[v].x);
        EXPECT_EQ(first[v].x, second[v].x);
        EXPECT_EQ(first[v].y, second[v].y);
    }
    Vector3f n[5];
    mesh->GetNormals(n);
    EXPECT_EQ(Vector3f(0, 1, 0), n[1]);
    EXPECT_EQ(Vector3f(0, 0, 0), n[4]);

    // Only a new vertex count computes the bounds again.
    EXPECT_EQ(Vector3f(7, 7, 7), mesh->GetLocalAABB().GetMax());
    std::vector<Vector3f> far(5, Vector3f(100, 100, 100));
    mesh->SetVertices(far.data(), 5);
    EXPECT_EQ(Vector3f(7, 7, 7), mesh->GetLocalAABB().GetMax());
}

// One colour covers four conversions: NaN gives 0, -1 is clamped to 0, 2 is clamped to 255, and
// 0.5 * 255 = 127.5 rounds up to 128.
TEST_F(MeshEditingTest, FloatColoursAreClampedScaledAndRounded)
{
    Mesh* mesh = MakeMesh(1);
    const ColorRGBAf color = { std::nanf(""), -1.0f, 2.0f, 0.5f };
    mesh->SetColors(&color, 1);
    ColorRGBA32 out;
    mesh->GetColors32(&out);
    EXPECT_EQ(0, out.r);
    EXPECT_EQ(0, out.g);
    EXPECT_EQ(255, out.b);
    EXPECT_EQ(128, out.a);
    ColorRGBAf back;
    mesh->GetColors(&back);
    // Reading back as floats divides the stored byte, so 0.5 returns as 128 / 255, about 0.502.
    EXPECT_FLOAT_EQ(128 / 255.0f, back.a);
}

// Puts three topologies side by side in one mesh and reads them back both as triangles and as raw
// indices.
TEST_F(MeshEditingTest, TriangleQuadStripAndLineSubMeshes)
{
    Mesh* mesh = MakeMesh(5);
    const uint32_t four[4] = { 0, 1, 2, 3 };
    LogEntryCapture log;
    EXPECT_FALSE(mesh->SetTriangles(four, 4, 0, kPrimitiveTriangles));
    EXPECT_EQ(1, log.Count("Failed setting triangles. The number of supplied triangle indices must be a multiple of 3."));
    ASSERT_TRUE(mesh->SetIndices(four, 4, 0, kPrimitiveQuads, 0));
    // The quad 0 1 2 3 is split along the diagonal from 0 to 2.
    EXPECT_EQ((std::vector<uint32_t>{ 0, 1, 2, 0, 2, 3 }), Triangles(*mesh));

    mesh->SetSubMeshCount(3);
    ASSERT_TRUE(mesh->SetIndices(four, 4, 1, kPrimitiveTriangleStripDeprecated, 0));
    const uint16_t line[2] = { 4, 0 };
    ASSERT_TRUE(mesh->SetIndices(line, 2, 2, kPrimitiveLines, Mesh::kIndices16Bit));
    // Strip triangles overlap by two indices, and the second one has its first two swapped: 1 2 3
    // becomes 2 1 3, which keeps the winding of the first.
    EXPECT_EQ((std::vector<uint32_t>{ 0, 1, 2, 2, 1, 3 }), Triangles(*mesh, 1));
    // Nothing was logged for the strip; the message belongs to lines and points, and appears once
    // the line sub-mesh is read.
    EXPECT_EQ(0u, log.Count("Failed getting triangles. Submesh topology is lines or points."));
    EXPECT_TRUE(Triangles(*mesh, 2).empty());
    EXPECT_EQ(1, log.Count("Failed getting triangles. Submesh topology is lines or points."));
    EXPECT_EQ((std::vector<uint32_t>{ 4, 0 }), Indices(*mesh, 2));
    // All sub-meshes: the line sub-mesh is skipped with its message.
    EXPECT_EQ((std::vector<uint32_t>{ 0, 1, 2, 0, 2, 3, 0, 1, 2, 2, 1, 3 }), Triangles(*mesh));
    EXPECT_EQ(2, log.Count("Failed getting triangles. Submesh topology is lines or points."));

    uint32_t triangle[3];
    // Triangles are numbered through the whole mesh: 0 and 1 come from the quad, 2 and 3 from the
    // strip. Number 3 is therefore 2 1 3, and number 4 does not exist because lines add none.
    EXPECT_TRUE(mesh->GetTriangle(3, triangle));
    EXPECT_EQ(2u, triangle[0]);
    EXPECT_EQ(3u, triangle[2]);
    EXPECT_FALSE(mesh->GetTriangle(4, triangle));

    // Three sub-meshes are numbered 0 to 2, so 3 is the first number out of range.
    EXPECT_TRUE(Triangles(*mesh, 3).empty());
    EXPECT_EQ(1, log.Count("Failed getting triangles. Submesh index is out of bounds."));
    EXPECT_TRUE(Indices(*mesh, 3).empty());
    EXPECT_EQ(1, log.Count("Failed getting indices. Submesh index is out of bounds."));
}

// Sub-meshes share one index buffer without gaps, so a change to one moves the start of those
// behind it. The test grows and empties sub-mesh 0 while sub-mesh 1 must keep its indices.
TEST_F(MeshEditingTest, SetIndicesRefusesBadInputAndKeepsSubMeshesBackToBack)
{
    Mesh* mesh = MakeMesh(4);
    mesh->SetSubMeshCount(2);
    const uint32_t three[3] = { 0, 1, 2 };
    const uint32_t six[6] = { 0, 1, 2, 2, 1, 3 };
    ASSERT_TRUE(mesh->SetTriangles(three, 3, 0, kPrimitiveTriangles));
    ASSERT_TRUE(mesh->SetTriangles(six, 6, 1, kPrimitiveTriangles));
    // Indices take two bytes, so three of them put sub-mesh 1 at byte 6.
    EXPECT_EQ(2u * mesh->GetSubMeshFast(0).indexCount, mesh->GetSubMeshFast(1).firstByte);
    EXPECT_EQ(0u, mesh->GetSubMeshFast(1).firstVertex);
    // The vertex range comes from the indices used: lowest 0 and highest 3 make four vertices.
    EXPECT_EQ(4u, mesh->GetSubMeshFast(1).vertexCount);

    // Growing sub-mesh 0 moves sub-mesh 1 behind it, with its indices.
    ASSERT_TRUE(mesh->SetTriangles(six, 6, 0, kPrimitiveTriangles));
    // Six indices before it take 12 bytes.
    EXPECT_EQ(12u, mesh->GetSubMeshFast(1).firstByte);
    EXPECT_EQ((std::vector<uint32_t>{ 0, 1, 2, 2, 1, 3 }), Indices(*mesh, 1));
    // A null pointer is accepted along with a count of zero and empties the sub-mesh; with a count
    // of three, further down, it is an error.
    ASSERT_TRUE(mesh->SetTriangles(nullptr, 0, 0, kPrimitiveTriangles));
    EXPECT_EQ(0u, mesh->GetSubMeshFast(1).firstByte);
    EXPECT_EQ((std::vector<uint32_t>{ 0, 1, 2, 2, 1, 3 }), Indices(*mesh, 1));
    EXPECT_EQ(6u, mesh->GetTotalIndexCount());

    LogEntryCapture log;
    RecordedMessages().clear();
    MeshUser user(Create<MeshRenderer>(), *mesh);
    // Index 4 is one past the last of four vertices.
    const uint32_t outside[3] = { 0, 1, 4 };
    EXPECT_FALSE(mesh->SetTriangles(outside, 3, 0, kPrimitiveTriangles));
    EXPECT_FALSE(mesh->SetTriangles(nullptr, 3, 0, kPrimitiveTriangles));
    // The mesh has two sub-meshes, so number 2 is out of range.
    EXPECT_FALSE(mesh->SetTriangles(three, 3, 2, kPrimitiveTriangles));
    EXPECT_EQ(1, log.Count("Failed setting triangles. Some indices are referencing out of bounds vertices."));
    EXPECT_EQ(1, log.Count("failed setting triangles. triangles is NULL"));
    EXPECT_EQ(1, log.Count("Failed setting triangles. Submesh index is out of bounds."));
    EXPECT_TRUE(RecordedMessages().empty());
    EXPECT_EQ(6u, mesh->GetTotalIndexCount());

    // Making room only reads nothing; the whole-mesh option gives sub-mesh 0 every vertex.
    HookUser hook(*mesh);
    ASSERT_TRUE(mesh->SetIndices(nullptr, 3, 0, kPrimitiveTriangles, Mesh::kIndicesOnlyMakeRoom | Mesh::kIndicesWholeMeshRange));
    // The room made holds zeros, although no index data was passed in.
    EXPECT_EQ((std::vector<uint32_t>{ 0, 0, 0 }), Indices(*mesh, 0));
    EXPECT_EQ(0u, mesh->GetSubMeshFast(0).firstVertex);
    // Indices that are all 0 would span a single vertex; the whole-mesh option makes the range
    // four and the box that of the mesh.
    EXPECT_EQ(4u, mesh->GetSubMeshFast(0).vertexCount);
    EXPECT_EQ(mesh->GetLocalAABB().m_Extent, mesh->GetSubMeshFast(0).localAABB.m_Extent);
    EXPECT_EQ(0, CountMessages(kOnDidModifyMeshBounds.messageID));
    EXPECT_EQ(1, CountMessages(kOnDidModifyMesh.messageID));
    EXPECT_EQ("bounds hook", RecordedMessages()[0].handler);
}

// The whole-mesh path (vertices written in place, every sub-mesh at once) gives the mesh the
// setters give, tells the users once, and refuses what SetIndices refuses, changing nothing.
TEST_F(MeshEditingTest, SubMeshesSetAtOnceOverVerticesWrittenInPlace)
{
    const uint16_t indices[9] = { 0, 1, 2, 4, 5, 6, 6, 7, 4 };
    // The reference mesh, built through the ordinary setters. Sub-mesh 1 is empty on purpose, so
    // the layout has two sub-meshes that start at the same byte.
    Mesh* plain = MakeMesh(8);
    plain->SetSubMeshCount(3);
    ASSERT_TRUE(plain->SetIndices(indices, 3, 0, kPrimitiveTriangles, Mesh::kIndices16Bit));
    ASSERT_TRUE(plain->SetIndices(nullptr, 0, 1, kPrimitiveTriangles, Mesh::kIndices16Bit));
    ASSERT_TRUE(plain->SetIndices(indices + 3, 6, 2, kPrimitiveTriangles, Mesh::kIndices16Bit));

    Mesh* mesh = Create<Mesh>();
    mesh->ResizeVertices(8, 1u << kChannelVertex);
    VertexData* data = mesh->GetVertexDataForWriting();
    ASSERT_NE(nullptr, data);
    // Writes the same points as MakeMesh, so the two meshes can be compared directly.
    StrideIteratorOf<Vector3f> out = data->MakeStrideIterator<Vector3f>(kChannelVertex);
    for (uint32_t i = 0; i < 8; ++i)
        out[i] = Vector3f((float)i, 2.0f * i, 0);
    SubMesh subMeshes[3];
    for (uint32_t s = 0; s < 3; ++s)
        subMeshes[s] = plain->GetSubMeshFast(s);
    // Centre and half size of the eight points: x runs from 0 to 7 and y from 0 to 14.
    const AABB bounds(Vector3f(3.5f, 7, 0), Vector3f(3.5f, 7, 0));

    MeshUser user(Create<MeshRenderer>(), *mesh);
    HookUser hook(*mesh);
    LogEntryCapture log;
    SubMesh gap[3] = { subMeshes[0], subMeshes[1], subMeshes[2] };
    // Moves the last start from byte 6 to byte 8, which leaves a hole of one index.
    gap[2].firstByte += 2;
    SubMesh partTriangle[3] = { subMeshes[0], subMeshes[1], subMeshes[2] };
    // Counts of 2, 0 and 7 still cover the nine indices without a gap, since two indices end at
    // byte 4. What is wrong here is only that 2 and 7 are not multiples of 3.
    partTriangle[0].indexCount = 2;
    partTriangle[1].firstByte = partTriangle[2].firstByte = 4;
    partTriangle[2].indexCount = 7;
    // Index 8 is one past the last of eight vertices; the layout itself is correct, so this
    // reaches the index check.
    const uint16_t outside[9] = { 0, 1, 2, 4, 5, 6, 6, 8, 4 };
    const char* kLayout = "Failed setting sub-meshes. They must lie one after the other over the supplied indices, triangle lists of whole triangles.";
    RecordedMessages().clear();
    EXPECT_FALSE(mesh->SetSubMeshes(gap, 3, indices, 9, bounds, 1u << kChannelVertex));
    EXPECT_FALSE(mesh->SetSubMeshes(partTriangle, 3, indices, 9, bounds, 1u << kChannelVertex));
    // Eight indices are supplied while the sub-meshes cover nine.
    EXPECT_FALSE(mesh->SetSubMeshes(subMeshes, 3, indices, 8, bounds, 1u << kChannelVertex));
    EXPECT_FALSE(mesh->SetSubMeshes(subMeshes, 3, outside, 9, bounds, 1u << kChannelVertex));
    EXPECT_EQ(3, log.Count(kLayout));
    EXPECT_EQ(1, log.Count("Failed setting triangles. Some indices are referencing out of bounds vertices."));
    EXPECT_TRUE(RecordedMessages().empty());
    // The mesh still has the single empty sub-mesh it was created with.
    EXPECT_EQ(1u, mesh->GetSubMeshCount());
    EXPECT_EQ(0u, mesh->GetTotalIndexCount());

    ASSERT_TRUE(mesh->SetSubMeshes(subMeshes, 3, indices, 9, bounds, 1u << kChannelVertex));
    EXPECT_EQ(1, CountMessages(kOnDidModifyMesh.messageID));
    EXPECT_EQ(1, CountMessages(kOnDidModifyMeshBounds.messageID));
    EXPECT_TRUE(mesh->AreVerticesDirty());
    EXPECT_TRUE(mesh->AreIndicesDirty());
    EXPECT_EQ(bounds.m_Center, mesh->GetLocalAABB().m_Center);
    EXPECT_EQ(bounds.m_Extent, mesh->GetLocalAABB().m_Extent);
    ASSERT_EQ(3u, mesh->GetSubMeshCount());
    EXPECT_EQ(plain->GetIndexBuffer().size(), mesh->GetIndexBuffer().size());
    EXPECT_TRUE(std::equal(plain->GetIndexBuffer().begin(), plain->GetIndexBuffer().end(), mesh->GetIndexBuffer().begin()));
    for (uint32_t s = 0; s < 3; ++s)
    {
        EXPECT_EQ(Indices(*plain, s), Indices(*mesh, s)) << s;
        // The descriptors passed in already hold their vertex ranges; the comparison shows that
        // they arrive unchanged.
        EXPECT_EQ(plain->GetSubMeshFast(s).vertexCount, mesh->GetSubMeshFast(s).vertexCount) << s;
    }
    // What the mesh works out itself from the written vertices is what it was given.
    mesh->RecalculateBounds();
    EXPECT_EQ(bounds.m_Center, mesh->GetLocalAABB().m_Center);
    EXPECT_EQ(bounds.m_Extent, mesh->GetLocalAABB().m_Extent);
    for (uint32_t s = 0; s < 3; ++s)
        EXPECT_EQ(plain->GetSubMeshFast(s).localAABB.m_Center, mesh->GetSubMeshFast(s).localAABB.m_Center) << s;

    // None at all empties the indices, as SetSubMeshCount (0) does.
    ASSERT_TRUE(mesh->SetSubMeshes(nullptr, 0, nullptr, 0, AABB::zero, 0));
    EXPECT_EQ(0u, mesh->GetSubMeshCount());
    EXPECT_EQ(0u, mesh->GetTotalIndexCount());
    // Four entries are the four refusals above, so the successful calls logged nothing.
    EXPECT_EQ(4u, log.Size()) << log.Describe();
    // A mesh with stream compression gives out no pointer for writing, in line with its silent
    // channel setters.
    mesh->SetStreamCompression(1);
    EXPECT_EQ(nullptr, mesh->GetVertexDataForWriting());
}

// Adds two empty sub-meshes behind a filled one, takes them away again, and then removes the
// filled one with its indices.
TEST_F(MeshEditingTest, SubMeshCountGrowsShrinksAndEmpties)
{
    Mesh* mesh = MakeMesh(3);
    const uint32_t three[3] = { 0, 1, 2 };
    ASSERT_TRUE(mesh->SetTriangles(three, 3, 0, kPrimitiveTriangles));
    MeshUser user(Create<MeshRenderer>(), *mesh);
    HookUser hook(*mesh);
    RecordedMessages().clear();

    mesh->SetSubMeshCount(3);
    ASSERT_EQ(3u, mesh->GetSubMeshCount());
    // New sub-meshes start at the end of the buffer, after three indices of two bytes, and both at
    // the same place because they are empty.
    EXPECT_EQ(6u, mesh->GetSubMeshFast(1).firstByte);
    EXPECT_EQ(6u, mesh->GetSubMeshFast(2).firstByte);
    EXPECT_EQ(0u, mesh->GetSubMeshFast(2).indexCount);
    EXPECT_EQ(1, CountMessages(kOnDidModifyMeshBounds.messageID));

    RecordedMessages().clear();
    mesh->SetSubMeshCount(1);
    EXPECT_EQ(1u, mesh->GetSubMeshCount());
    // Dropping the two empty sub-meshes must not cost sub-mesh 0 its indices.
    EXPECT_EQ(3u, mesh->GetTotalIndexCount());
    ASSERT_EQ(1u, RecordedMessages().size());
    EXPECT_EQ("bounds hook", RecordedMessages()[0].handler);

    mesh->SetSubMeshCount(0);
    EXPECT_EQ(0u, mesh->GetSubMeshCount());
    EXPECT_EQ(0u, mesh->GetTotalIndexCount());
    EXPECT_TRUE(mesh->AreIndicesDirty());
    EXPECT_EQ(2u, RecordedMessages().size());
    // With no sub-meshes left, asking for the indices of number 0 gives null.
    EXPECT_EQ(nullptr, mesh->GetSubMeshIndices(0));
}

// Runs twice, keeping the channel layout and then dropping it. In both runs vertices, indices and
// skin go, one empty sub-mesh remains and the box stays as it was.
TEST_F(MeshEditingTest, ClearKeepsTheLayoutOnlyWhenAskedAndTheBoundsAlways)
{
    for (bool keep : { true, false })
    {
        Mesh* mesh = MakeMesh(3);
        const Vector3f normals[3] = {};
        mesh->SetNormals(normals, 3);
        const uint32_t three[3] = { 0, 1, 2 };
        ASSERT_TRUE(mesh->SetTriangles(three, 3, 0, kPrimitiveTriangles));
        const BoneInfluence skin[3] = {};
        ASSERT_TRUE(mesh->SetBoneWeights(skin, 3));
        const AABB box = mesh->GetLocalAABB();
        mesh->Clear(keep);
        // 0x03 is positions and normals; without the layout no channel is left, not even
        // positions.
        EXPECT_EQ(keep ? 0x03u : 0u, mesh->GetAvailableChannels()) << keep;
        EXPECT_EQ(0u, mesh->GetVertexCount());
        EXPECT_EQ(1u, mesh->GetSubMeshCount());
        EXPECT_EQ(0u, mesh->GetTotalIndexCount());
        EXPECT_TRUE(mesh->GetSkin().empty());
        EXPECT_EQ(box.m_Center, mesh->GetLocalAABB().m_Center);
        EXPECT_EQ(box.m_Extent, mesh->GetLocalAABB().m_Extent);
        // Vertices set after clearing start from defaults, whatever the kept layout held.
        const Vector3f two[2] = { Vector3f(1, 1, 1), Vector3f(2, 2, 2) };
        mesh->SetVertices(two, 2);
        // The nines mark memory that was not written. If the layout was dropped there are no
        // normals to read and they stay; if it was kept, they are overwritten with the zero
        // default.
        Vector3f n[2] = { Vector3f(9, 9, 9), Vector3f(9, 9, 9) };
        mesh->GetNormals(n);
        EXPECT_EQ(keep ? Vector3f(0, 0, 0) : Vector3f(9, 9, 9), n[1]);
    }
}

// The edges (1, 0, 0) and (0, 1, 0) have the cross product (0, 0, 1), which the three corners must
// share.
TEST_F(MeshEditingTest, RecalculateNormalsOfOneTriangle)
{
    Mesh* mesh = Create<Mesh>();
    const Vector3f points[3] = { Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(0, 1, 0) };
    mesh->SetVertices(points, 3);
    const uint32_t three[3] = { 0, 1, 2 };
    ASSERT_TRUE(mesh->SetTriangles(three, 3, 0, kPrimitiveTriangles));
    mesh->RecalculateNormals();
    Vector3f n[3];
    mesh->GetNormals(n);
    for (const Vector3f& normal : n)
        EXPECT_EQ(Vector3f(0, 0, 1), normal);

    // Without triangles every normal is zero; a mesh without vertices still tells its users.
    ASSERT_TRUE(mesh->SetTriangles(nullptr, 0, 0, kPrimitiveTriangles));
    mesh->RecalculateNormals();
    mesh->GetNormals(n);
    EXPECT_EQ(Vector3f(0, 0, 0), n[0]);
    Mesh* empty = Create<Mesh>();
    MeshUser user(Create<MeshRenderer>(), *empty);
    RecordedMessages().clear();
    empty->RecalculateNormals();
    EXPECT_EQ(1, CountMessages(kOnDidModifyMesh.messageID));
}

// Two weights for three vertices are refused, and the mesh stays without skin.
TEST_F(MeshEditingTest, BoneWeightsMustMatchTheVertices)
{
    Mesh* mesh = MakeMesh(3);
    const BoneInfluence skin[2] = {};
    LogEntryCapture log;
    EXPECT_FALSE(mesh->SetBoneWeights(skin, 2));
    EXPECT_EQ(1, log.Count("Mesh.boneWeights is out of bounds. The supplied array needs to be the same size as the Mesh.vertices array."));
    EXPECT_TRUE(mesh->GetSkin().empty());
}

// Checks each kind of data under a matrix with uneven scale: points take the full matrix, normals
// turn but keep their length, and texture coordinates and indices are copied.
TEST_F(MeshEditingTest, CopyTransformedMovesPointsAndTurnsNormals)
{
    Mesh* source = MakeMesh(3);
    const Vector3f normals[3] = { Vector3f(1, 0, 0), Vector3f(0, 1, 0), Vector3f(0, 0, 0) };
    source->SetNormals(normals, 3);
    const Vector4f tangents[3] = { Vector4f(1, 0, 0, -1), Vector4f(0, 1, 0, 1), Vector4f(0, 0, 1, 1) };
    source->SetTangents(tangents, 3);
    const Vector2f uv[3] = { Vector2f(1, 2), Vector2f(3, 4), Vector2f(5, 6) };
    source->SetUV(0, uv, 3);
    const uint32_t three[3] = { 0, 1, 2 };
    ASSERT_TRUE(source->SetTriangles(three, 3, 0, kPrimitiveTriangles));

    // Scale x by 2, then move by (10, 0, 0).
    Matrix4x4f matrix = Matrix4x4f::identity;
    // Get takes row, then column, so (0, 3) is the x translation.
    matrix.Get(0, 0) = 2;
    matrix.Get(0, 3) = 10;
    Mesh* copy = Create<Mesh>();
    copy->CopyTransformed(*source, matrix);
    ASSERT_EQ(3u, copy->GetVertexCount());
    EXPECT_EQ(source->GetAvailableChannels(), copy->GetAvailableChannels());
    Vector3f p[3], n[3];
    copy->GetVertices(p);
    copy->GetNormals(n);
    // Vertex 1 starts at (1, 2, 0): x becomes 1 * 2 + 10 = 12 and y is untouched.
    EXPECT_EQ(Vector3f(12, 2, 0), p[1]);
    // Still of length 1 although x is scaled by 2, and not moved by the translation.
    EXPECT_EQ(Vector3f(1, 0, 0), n[0]);
    EXPECT_EQ(Vector3f(0, 1, 0), n[1]);
    // A zero normal must stay zero; dividing it by its length would give NaN.
    EXPECT_EQ(Vector3f(0, 0, 0), n[2]);
    Vector4f t[3];
    copy->GetTangents(t);
    // The sign in w is carried over and takes no part in the transform.
    EXPECT_EQ(-1.0f, t[0].w);
    Vector2f u[3];
    copy->GetUV(0, u);
    EXPECT_EQ(6.0f, u[2].y);
    EXPECT_EQ((std::vector<uint32_t>{ 0, 1, 2 }), Triangles(*copy));
    // The copy has the source's box: its centre is at x = 1, from points at 0 to 2, while the
    // copied points lie at 10 to 14.
    EXPECT_EQ(source->GetLocalAABB().m_Center, copy->GetLocalAABB().m_Center);
}
