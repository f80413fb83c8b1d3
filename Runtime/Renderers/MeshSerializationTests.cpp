/*
 * Reads and writes meshes through the binary serializer and the packed vectors, and checks both
 * what comes back and what is refused. Four tests load the stored "v9_le_meshes" objects, some
 * picking them by position, so the order of that set matters. The others build their data in code
 * and pass it through the packed vectors, CompressedMesh or a write and read of a whole mesh.
 * Refusal of a stored object shows in two places: the text captured from the log and the emptied
 * mesh. The log capture is therefore opened before the read it has to observe.
 */
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include "Runtime/Core/Math/Quaternionf.h"
#include "Runtime/Renderers/CompressedMesh.h"
#include "Runtime/Renderers/RenderersTestFixture.h"
#include "Runtime/Serialization/TransferUtility.h"
#include "Tests/Support/LargestAllocation.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/SerializedFixtureObjects.h"

namespace
{
    using nlohmann::json;
    using MeshSerializationTest = RenderersTest;

    // Copies into a std::vector, which gtest compares by value and prints element by element on a
    // mismatch.
    std::vector<uint8_t> Bytes(const dynamic_array<uint8_t>& data)
    {
        return std::vector<uint8_t>(data.begin(), data.end());
    }
}

// The generator lays the meshes out field by field; the engine reads each, and writes the plain
// ones back byte for byte.
TEST_F(MeshSerializationTest, StoredMeshesRoundTripOrLoadEmpty)
{
    std::vector<SerializedFixtureObject> objects;
    std::string error;
    ASSERT_TRUE(ReadSerializedFixtureObjects("v9_le_meshes", objects, error)) << error;
    int checked = 0;
    for (const SerializedFixtureObject& fixture : objects)
    {
        const std::string& what = fixture.note;
        const json object = json::parse(fixture.entry);
        const json& expected = object["mesh"];
        const dynamic_array<uint8_t>& bytes = fixture.bytes;

        // One capture per object, opened before the read: a message left over from an earlier
        // object would otherwise count against this one.
        ScopedLogCapture log;
        Mesh* mesh = Create<Mesh>();
        ReadObjectFromBuffer(*mesh, bytes);
        const bool ok = expected["ok"].get<bool>();
        // The two verdicts must agree both ways: a good mesh that logs corruption fails here just
        // as a bad one that loads silently.
        EXPECT_EQ(ok, !log.Contains("is corrupt")) << what << "\n" << log.Text();
        if (ok)
        {
            EXPECT_EQ(expected["vertices"].get<uint32_t>(), mesh->GetVertexCount()) << what;
            // The vertex count comes from the entry, but six indices is fixed, so any loadable
            // mesh added to the set must also hold six.
            EXPECT_EQ(6u, mesh->GetTotalIndexCount()) << what;
        }
        else
        {
            EXPECT_EQ(0u, mesh->GetVertexCount()) << what;
            EXPECT_EQ(0u, mesh->GetTotalIndexCount()) << what;
            // An emptied mesh keeps one sub-mesh rather than none.
            EXPECT_EQ(1u, mesh->GetSubMeshCount()) << what;
            EXPECT_TRUE(mesh->GetSkin().empty()) << what;
            EXPECT_EQ(0u, mesh->GetBlendShapeChannelCount()) << what;
        }
        // This flag is read separately from "ok". The comparison covers the whole buffer, so a
        // change in field order, padding or size fails it.
        if (expected["round_trip"].get<bool>())
        {
            dynamic_array<uint8_t> written(kMemTempAlloc);
            WriteObjectToBuffer(*mesh, written);
            EXPECT_EQ(Bytes(bytes), Bytes(written)) << what;
        }
        checked++;
    }
    // Without the total, a set that came back empty or short would pass with little or nothing
    // checked.
    EXPECT_EQ(17, checked);
}

TEST_F(MeshSerializationTest, ACompressedFixtureDecompressesItsPositionsAndIndices)
{
    std::vector<SerializedFixtureObject> objects;
    std::string error;
    ASSERT_TRUE(ReadSerializedFixtureObjects("v9_le_meshes", objects, error)) << error;
    ASSERT_LT(2u, objects.size());
    const dynamic_array<uint8_t>& bytes = objects[2].bytes;
    Mesh* mesh = Create<Mesh>();
    ReadObjectFromBuffer(*mesh, bytes);
    // GetVertices gets a bare pointer with no size, so the count has to be known to fit the four
    // elements before the call.
    ASSERT_EQ(4u, mesh->GetVertexCount());
    std::vector<Vector3f> positions(4);
    mesh->GetVertices(positions.data());
    EXPECT_FLOAT_EQ(1.0f, positions[2].x);
    EXPECT_FLOAT_EQ(1.0f, positions[2].y);
    EXPECT_FLOAT_EQ(0.0f, positions[0].y);
    MeshIndices32 indices;
    mesh->GetIndices(indices, 0);
    // Two triangles sharing the edge between vertices 0 and 2.
    EXPECT_EQ(std::vector<uint32_t>({ 0, 1, 2, 0, 2, 3 }), std::vector<uint32_t>(indices.begin(), indices.end()));
}

// 2^28 colours claimed with no byte behind them: refused before a gigabyte is allocated for them.
TEST_F(MeshSerializationTest, ClaimedCountsAreComparedWithTheBytesBeforeAllocating)
{
    // Without the hook nothing can be measured, so the test is skipped instead of passing on no
    // evidence.
    if (!LargestAllocationScope::Available())
        GTEST_SKIP() << "allocations are seen through the sanitizer's hook";
    std::vector<SerializedFixtureObject> objects;
    std::string error;
    ASSERT_TRUE(ReadSerializedFixtureObjects("v9_le_meshes", objects, error)) << error;
    ASSERT_LT(10u, objects.size());
    // Pins down which object sits at position 10, so that a reordered set fails here and not with
    // a puzzling result below.
    ASSERT_EQ("2^28 colours of 32 bits claimed, no bytes", objects[10].note);
    ScopedLogCapture log;
    Mesh* mesh = Create<Mesh>();
    // Opened once the fixtures and the mesh exist, so that the measurement is about the read.
    LargestAllocationScope allocations;
    ReadObjectFromBuffer(*mesh, objects[10].bytes);
    EXPECT_TRUE(log.Contains("is corrupt")) << log.Text();
    EXPECT_LT(allocations.Largest(), 1u << 20);
}

// A listed channel of dimension 0 would be in the mask but not there (a colour so listed drew
// black); vertices without a channel have nothing to be read from. Both are refused, and the
// emptied mesh recalculates safely.
TEST_F(MeshSerializationTest, ChannelsThatAreNotThereAreRefused)
{
    std::vector<SerializedFixtureObject> objects;
    std::string error;
    ASSERT_TRUE(ReadSerializedFixtureObjects("v9_le_meshes", objects, error)) << error;
    // An exact count, because the loop picks the last three objects by position.
    ASSERT_EQ(17u, objects.size());
    for (size_t i : { 14u, 15u, 16u })
    {
        SCOPED_TRACE(objects[i].note);
        ScopedLogCapture log;
        Mesh* mesh = Create<Mesh>();
        ReadObjectFromBuffer(*mesh, objects[i].bytes);
        EXPECT_TRUE(log.Contains("The vertex data of a mesh is corrupt")) << log.Text();
        EXPECT_EQ(0u, mesh->GetAvailableChannels());
        // With no vertices left there is nothing to compute from, and the call must not bring a
        // normal channel into being.
        mesh->RecalculateNormals();
        EXPECT_FALSE(mesh->GetVertexData().HasChannel(kChannelNormal));
    }
}

// The width follows from the largest value packed: 3 needs two bits, 0 needs none and 0xFFFFFFFF
// needs all 32.
TEST_F(MeshSerializationTest, IntegersTakeTheBitsOfTheirLargestValue)
{
    PackedIntVector ints;
    const uint32_t values[4] = { 0, 1, 2, 3 };
    ints.PackInts(values, 4);
    EXPECT_EQ(2, ints.m_BitSize);
    // The first value takes the lowest bits: 0 | 1 << 2 | 2 << 4 | 3 << 6 = 4 + 32 + 192 = 0xE4.
    EXPECT_EQ(std::vector<uint8_t>({ 0xE4 }), Bytes(ints.m_Data));
    uint32_t back[4] = {};
    ASSERT_TRUE(ints.UnpackInts(back));
    EXPECT_EQ(3u, back[3]);

    const uint32_t zeros[2] = { 0, 0 };
    ints.PackInts(zeros, 2);
    EXPECT_EQ(0, ints.m_BitSize);
    EXPECT_TRUE(ints.m_Data.empty());
    const uint16_t triangle[3] = { 0, 1, 2 };
    ints.PackInts16(triangle, 3);
    EXPECT_EQ(2, ints.m_BitSize);
    // Full width is an edge case for bit masks, since shifting a 32-bit value by 32 is undefined
    // in C++.
    const uint32_t top[1] = { 0xFFFFFFFFu };
    ints.PackInts(top, 1);
    EXPECT_EQ(32, ints.m_BitSize);

    // Packing again restores a valid vector; then only the bytes are removed, so the item count
    // still asks for four values.
    ints.PackInts(values, 4);
    ints.m_Data.clear();
    EXPECT_FALSE(ints.UnpackInts(back)) << "short data is refused";
    ints.PackInts(values, 4);
    // One bit more than a uint32_t can hold.
    ints.m_BitSize = 33;
    EXPECT_FALSE(ints.UnpackInts(back));
}

TEST_F(MeshSerializationTest, FloatsAreQuantisedOverTheirRange)
{
    PackedFloatVector floats;
    const float values[3] = { 1, 2, 3 };
    // Three items at two bits give codes 0 to 3 over the range 1 to 3. The value 2 falls at (2 -
    // 1) / 2 * 3 = 1.5 and is stored as code 1.
    floats.PackFloats(values, 1, 4, 3, 2, false);
    EXPECT_FLOAT_EQ(2.0f, floats.m_Range);
    EXPECT_FLOAT_EQ(1.0f, floats.m_Start);
    // Codes 0, 1, 3 at two bits each.
    EXPECT_EQ(std::vector<uint8_t>({ 0x34 }), Bytes(floats.m_Data));
    float back[3] = {};
    ASSERT_TRUE(floats.UnpackFloats(back, 1, 4, 0, -1));
    EXPECT_FLOAT_EQ(1.0f, back[0]);
    // Code 1 decodes to 1 + 1 * 2 / 3 = 1.6667: only the two ends of the range come back exactly
    // at this width.
    EXPECT_NEAR(1.6667f, back[1], 1e-4f);
    EXPECT_FLOAT_EQ(3.0f, back[2]);

    // Equal values make the range 0, where scaling by the range would divide 0 by 0.
    const float same[2] = { 5, 5 };
    floats.PackFloats(same, 1, 4, 2, 8, true);
    ASSERT_TRUE(floats.UnpackFloats(back, 1, 4, 0, -1));
    EXPECT_FLOAT_EQ(5.0f, back[0]);
    EXPECT_FLOAT_EQ(5.0f, back[1]);

    floats.PackFloats(values, 1, 4, 3, 0, false);
    ASSERT_TRUE(floats.UnpackFloats(back, 1, 4, 0, -1));
    // The first decode left 3 in this element and the second wrote only two, so a 1 here must come
    // from this call.
    EXPECT_FLOAT_EQ(1.0f, back[2]) << "bit size 0 gives the start, not 0/0";

    floats.PackFloats(values, 1, 4, 3, 8, false);
    // Two items from item 2 would end at 4, and only three are packed.
    EXPECT_FALSE(floats.UnpackFloats(back, 1, 4, 2, 2)) << "past the items";
    // Three codes of eight bits need three bytes; one is left.
    floats.m_Data.resize_uninitialized(1);
    EXPECT_FALSE(floats.UnpackFloats(back, 1, 4, 0, -1)) << "past the data";
}

TEST_F(MeshSerializationTest, QuaternionsPackTheLargestComponentInTheHeader)
{
    PackedQuatVector quats;
    // Both have w as the largest component, and they differ only in its sign.
    const Quaternionf values[2] = { Quaternionf(0, 0, 0, 1), Quaternionf(0, 0, 0, -1) };
    quats.PackQuaternions(values, 2);
    ASSERT_EQ(8u, quats.m_Data.size());
    // Each quaternion takes four bytes, so bytes 0 and 4 hold the headers. The low two of the
    // three bits name the largest component, 3 for w, and the third is set when it is negative: 3
    // + 4 = 7.
    EXPECT_EQ(3, quats.m_Data[0] & 7);
    EXPECT_EQ(7, quats.m_Data[4] & 7);
    Quaternionf back[2];
    ASSERT_TRUE(quats.UnpackQuaternions(back));
    EXPECT_NEAR(-1.0f, back[1].w, 1e-3f);
    // The smaller components are quantised, so a stored zero may come back slightly off; up to
    // about 0.004 is accepted.
    EXPECT_NEAR(0.0f, back[1].x, 2.0f / 511.0f);
    // Leaves the bytes of one quaternion while the item count still says two.
    quats.m_Data.resize_uninitialized(4);
    EXPECT_FALSE(quats.UnpackQuaternions(back));
}

TEST_F(MeshSerializationTest, SkinWeightsAreStoredInThirtyFirsts)
{
    Mesh* mesh = Create<Mesh>();
    const Vector3f positions[3] = { Vector3f(0, 0, 0), Vector3f(0, 1, 0), Vector3f(1, 1, 0) };
    mesh->SetVertices(positions, 3);
    BoneInfluence skin[3] = {};
    skin[0].weight[0] = 1.0f;
    skin[1].weight[0] = skin[1].weight[1] = 0.5f;
    skin[1].boneIndex[1] = 1;
    for (int k = 0; k < 4; k++)
    {
        skin[2].weight[k] = 0.25f;
        skin[2].boneIndex[k] = k;
    }
    // The vertices had to be set first, because a count that differs from the vertex count is
    // refused.
    ASSERT_TRUE(mesh->SetBoneWeights(skin, 3));
    CompressedMesh compressed;
    compressed.Compress(*mesh, 1);
    // Sized from the item counts, since the packed lists are shorter than four entries per vertex.
    std::vector<uint32_t> weights(compressed.m_Weights.m_NumItems), bones(compressed.m_BoneIndices.m_NumItems);
    ASSERT_TRUE(compressed.m_Weights.UnpackInts(weights.data()));
    ASSERT_TRUE(compressed.m_BoneIndices.UnpackInts(bones.data()));
    // A vertex's weights stop once they reach 31, or after three. Vertex 0 stores 31; vertex 1
    // stores 15 and 16; vertex 2 stores 7 three times, from 0.25 * 31 = 7.75.
    EXPECT_EQ(std::vector<uint32_t>({ 31, 15, 16, 7, 7, 7 }), weights);
    // Vertex 2 stores four bone indices for its three weights, as the fourth weight is implied but
    // its bone is not.
    EXPECT_EQ(std::vector<uint32_t>({ 0, 0, 1, 0, 1, 2, 3 }), bones);

    Mesh* back = Create<Mesh>();
    ASSERT_TRUE(compressed.Decompress(*back));
    ASSERT_EQ(3u, back->GetSkin().size());
    const BoneInfluence& four = back->GetSkin()[2];
    EXPECT_FLOAT_EQ(7.0f / 31.0f, four.weight[0]);
    EXPECT_FLOAT_EQ(7.0f / 31.0f, four.weight[2]);
    // The fourth weight is the remainder, 31 - 3 * 7 = 10, so it also collects what the other
    // three lost to rounding down.
    EXPECT_FLOAT_EQ(10.0f / 31.0f, four.weight[3]);
    EXPECT_EQ(3, four.boneIndex[3]);
    EXPECT_FLOAT_EQ(16.0f / 31.0f, back->GetSkin()[1].weight[1]);
}

TEST_F(MeshSerializationTest, CompressionDropsUv2WithoutUvAndKeepsNormalSigns)
{
    Mesh* mesh = Create<Mesh>();
    const Vector3f positions[2] = { Vector3f(0, 0, 0), Vector3f(1, 0, 0) };
    // With x and y at 0, the sign of z is all that separates these two normals.
    const Vector3f normals[2] = { Vector3f(0, 0, -1), Vector3f(0, 0, 1) };
    const Vector2f uv2[2] = { Vector2f(0, 0), Vector2f(1, 1) };
    mesh->SetVertices(positions, 2);
    mesh->SetNormals(normals, 2);
    // Fills the second UV set while the first stays absent, which is the case that makes
    // compression drop the UVs.
    mesh->SetUV(1, uv2, 2);
    CompressedMesh compressed;
    {
        ScopedLogCapture log;
        compressed.Compress(*mesh, 2);
        EXPECT_TRUE(log.Contains("Mesh compression doesn't work on Meshes wich only have a UV1 channel but no UV0 channel. UVs will be dropped."));
    }
    EXPECT_EQ(0u, compressed.m_UV.m_NumItems);
    Mesh* back = Create<Mesh>();
    ASSERT_TRUE(compressed.Decompress(*back));
    std::vector<Vector3f> decoded(2);
    back->GetNormals(decoded.data());
    EXPECT_FLOAT_EQ(-1.0f, decoded[0].z);
    EXPECT_FLOAT_EQ(1.0f, decoded[1].z);
    EXPECT_FALSE(back->GetVertexData().HasChannel(kChannelTexCoord1));
}

TEST_F(MeshSerializationTest, ACompressedMeshWritesCompressedAndCopiesPlain)
{
    Mesh* mesh = MakeQuadMesh({ { -1, -1, 1, 1, kRedVertex } }, "packed");
    dynamic_array<uint8_t> plain(kMemTempAlloc);
    WriteObjectToBuffer(*mesh, plain);
    // Set after the first write, so that the same mesh gives both a plain and a compressed buffer
    // to compare.
    mesh->SetMeshCompression(3);
    dynamic_array<uint8_t> packed(kMemTempAlloc);
    WriteObjectToBuffer(*mesh, packed);
    EXPECT_LT(packed.size(), plain.size());

    Mesh* loaded = Create<Mesh>();
    ReadObjectFromBuffer(*loaded, packed);
    ASSERT_EQ(4u, loaded->GetVertexCount());
    EXPECT_EQ(3, loaded->GetMeshCompression());
    std::vector<Vector3f> positions(4);
    loaded->GetVertices(positions.data());
    // The position has been quantised, so it is compared with a tolerance, unlike the exact
    // comparison made on the copy below.
    EXPECT_NEAR(1.0f, positions[2].x, 2.0f / 1023.0f);
    std::vector<ColorRGBA32> colors(4);
    loaded->GetColors32(colors.data());
    EXPECT_EQ(kRedVertex, colors[3]);

    Mesh* copy = Create<Mesh>();
    CopySerialized(*mesh, *copy);
    EXPECT_EQ(3, copy->GetMeshCompression());
    std::vector<Vector3f> exact(4);
    copy->GetVertices(exact.data());
    EXPECT_EQ(1.0f, exact[2].x) << "copies carry the plain data";
    dynamic_array<uint8_t> again(kMemTempAlloc);
    WriteObjectToBuffer(*copy, again);
    // Equal bytes also require that compressing the same data twice gives the same result.
    EXPECT_EQ(Bytes(packed), Bytes(again)) << "and compress again when written";
}
