/*
 * Drives LineRenderer through its public calls and checks four outcomes: its stored state, its
 * bounds, the vertices it draws and the bytes it serializes. The drawing tests set up a line, call
 * Render with the fixture's channels and read back the chunks that the recording device kept,
 * decoded by StripVerticesOf. The serialization tests write a line to a buffer and compare its
 * tail, or read buffers into a freshly created line. Points are given in world space unless a test
 * turns the space flag off, while recorded vertices are in camera space.
 */
#include <gtest/gtest.h>
#include <algorithm>
#include <cstring>
#include <list>
#include <string>
#include <vector>
#include "Runtime/Core/Math/ColorSpace.h"
#include "Runtime/Renderers/LineRenderer.h"
#include "Runtime/Renderers/StripRenderersTestFixture.h"
#include "Runtime/Serialization/TransferUtility.h"
#include "Runtime/Serialization/TypeTree.h"
#include "Tests/Support/LinearColorSpaceScope.h"
#include "Tests/Support/SerializedFixtureObjects.h"
#include "Tests/Support/StoredBytes.h"

namespace
{
    const char* const kNegativeCount = "LineRenderer.SetVertexCount: Vertex count can't be set to negative value!";
    const char* const kIndexOutOfBounds = "LineRenderer.SetPosition index out of bounds!";
    const int kLineMeta = 0x800;

    // Returns the first record whose note matches exactly, or null when none does, so callers
    // assert on the result before using it. The pointer refers into the given vector and is good
    // only while that vector is left unchanged.
    const SerializedFixtureObject* StoredLine(const std::vector<SerializedFixtureObject>& objects, const std::string& note)
    {
        for (const SerializedFixtureObject& object : objects)
        {
            if (object.note == note)
                return &object;
        }
        return nullptr;
    }

    // Compares centre and half-size per axis. The tolerance absorbs float rounding from boxes that
    // pass through a transform.
    void ExpectBox(const AABB& expected, const AABB& actual, const char* what)
    {
        for (int i = 0; i < 3; i++)
        {
            EXPECT_NEAR(expected.m_Center[i], actual.m_Center[i], 1e-5f) << what << " centre " << i;
            EXPECT_NEAR(expected.m_Extent[i], actual.m_Extent[i], 1e-5f) << what << " extent " << i;
        }
    }

    class LineRendererTest : public StripRendererTest
    {
    protected:
        // A line made here has already been reset, so it starts with two points and can be drawn
        // at once. Tests that need an empty line to read into use Create<LineRenderer>() instead.
        LineRenderer* MakeLine(const Vector3f& position = Vector3f(0, 0, 0))
        {
            return AddStripRendererObject<LineRenderer>("Line", position);
        }
    };
}

// Later tests build on these defaults: they change only what they are about and rely on two
// points, width 1 and world space for the rest.
TEST_F(LineRendererTest, AResetLineRunsOneUnitAlongZInWhite)
{
    LineRenderer* line = MakeLine();
    ASSERT_EQ(2u, line->GetPositions().size());
    EXPECT_EQ(Vector3f(0, 0, 0), line->GetPositions()[0]);
    EXPECT_EQ(Vector3f(0, 0, 1), line->GetPositions()[1]);
    EXPECT_TRUE(line->GetUseWorldSpace());
    EXPECT_TRUE(line->GetRenderable());
    EXPECT_EQ(ColorRGBA32(255, 255, 255, 255), line->GetParameters().startColor);
    EXPECT_EQ(ColorRGBA32(255, 255, 255, 255), line->GetParameters().endColor);
    EXPECT_EQ(1.0f, line->GetParameters().startWidth);
    EXPECT_EQ(1.0f, line->GetParameters().endWidth);
    EXPECT_EQ(kRendererLine, line->GetRendererType());
    EXPECT_EQ(1, line->GetMaterialCount());
}

// The two points and the white colours come from the reset, not from construction. That makes a
// bare line a good target for reads, as a value found in it afterwards must have come from the
// data.
TEST_F(LineRendererTest, ANewLineWithoutResetHasNoPointsAndIsNotRenderable)
{
    LineRenderer* line = Create<LineRenderer>();
    EXPECT_TRUE(line->GetPositions().empty());
    EXPECT_FALSE(line->GetRenderable());
    EXPECT_EQ(ColorRGBA32(0, 0, 0, 0), line->GetParameters().startColor);
}

TEST_F(LineRendererTest, TheVertexCountDecidesWhetherTheLineIsRenderable)
{
    LineRenderer* line = MakeLine();
    // One point makes no segment, so the line stops being renderable, and a direct Render call
    // must draw nothing as well.
    line->SetVertexCount(1);
    EXPECT_FALSE(line->GetRenderable());
    ASSERT_EQ(1u, line->GetPositions().size());
    line->Render(0, channels);
    EXPECT_TRUE(NothingDrawn());

    // Growing again does not bring back the (0, 0, 1) that the shrink dropped; the new slot holds
    // the origin.
    line->SetVertexCount(2);
    EXPECT_TRUE(line->GetRenderable());
    ASSERT_EQ(2u, line->GetPositions().size());
    EXPECT_EQ(Vector3f(0, 0, 0), line->GetPositions()[1]) << "a new point is at the origin";
    // Both points now coincide, so the ribbon has no length and no width, yet a chunk is still
    // filled: coincident points do not stop the drawing.
    line->Render(0, channels);
    EXPECT_EQ(1u, device.chunkVBO.chunks.size());
}

TEST_F(LineRendererTest, ANegativeVertexCountLogsAndEmptiesTheLine)
{
    LineRenderer* line = MakeLine();
    LogEntryCapture log;
    // The count is treated as 0 after the error, so even the two points from the reset are gone.
    line->SetVertexCount(-3);
    EXPECT_EQ(1, log.Count(kNegativeCount)) << log.Describe();
    EXPECT_TRUE(line->GetPositions().empty());
    EXPECT_FALSE(line->GetRenderable());
    line->Render(0, channels);
    EXPECT_TRUE(NothingDrawn());
}

TEST_F(LineRendererTest, SetPositionOutsideThePointsLogsAndChangesNothing)
{
    LineRenderer* line = MakeLine();
    LogEntryCapture log;
    // 2 is the first index past the two points and -1 the first below them, so both ends of the
    // range check are covered.
    for (int index : { 2, -1 })
    {
        line->SetPosition(index, Vector3f(7, 7, 7));
        EXPECT_EQ(Vector3f(0, 0, 0), line->GetPositions()[0]) << index;
        EXPECT_EQ(Vector3f(0, 0, 1), line->GetPositions()[1]) << index;
    }
    EXPECT_EQ(2, log.Count(kIndexOutOfBounds)) << log.Describe();
    line->SetPosition(1, Vector3f(3, 4, 5));
    EXPECT_EQ(Vector3f(3, 4, 5), line->GetPositions()[1]);
    // Still two entries: the valid call above logged nothing.
    EXPECT_EQ(2u, log.Size());
}

TEST_F(LineRendererTest, ColoursAreClampedAndNeverTakenToLinearSpace)
{
    LinearColorSpaceScope linear;
    // Without this check the test could pass in gamma space, where there is no conversion to
    // detect.
    ASSERT_EQ(kLinearColorSpace, GetActiveColorSpace());
    LineRenderer* line = MakeLine();
    line->SetColors(ColorRGBAf(1.5f, -1.0f, 0.5f, 1.0f), ColorRGBAf(0.0f, 2.0f, -0.5f, 0.5f));
    // 0.5 becomes 127.5 and rounds up to 128. A conversion to linear space would have given about
    // 55 instead. The values 1.5 and -1 clamp to 255 and 0.
    EXPECT_EQ(ColorRGBA32(255, 0, 128, 255), line->GetParameters().startColor);
    EXPECT_EQ(ColorRGBA32(0, 255, 0, 128), line->GetParameters().endColor);
}

// The points span (-1, 0, 0) to (1, 2, 4), which gives centre (0, 1, 2) and extent (1, 1, 2). The
// line's width of 1 adds nothing to the box.
TEST_F(LineRendererTest, WorldSpaceBoundsAreThePointsAndLocalOnesTheirTransformedBox)
{
    LineRenderer* line = MakeLine(Vector3f(10, 0, 0));
    Transform* transform = line->GetGameObject()->QueryComponentExact<Transform>();
    transform->SetLocalScale(Vector3f(2, 2, 2));
    line->SetVertexCount(3);
    line->SetPosition(0, Vector3f(0, 0, 0));
    line->SetPosition(1, Vector3f(1, 2, 0));
    line->SetPosition(2, Vector3f(-1, 0, 4));

    AABB world;
    line->GetWorldAABB(world);
    ExpectBox(AABB(Vector3f(0, 1, 2), Vector3f(1, 1, 2)), world, "world space");
    // The local box is the world box taken back through the transform: on x the centre is (0 - 10)
    // / 2 = -5, and each extent is halved by the scale of 2.
    ExpectBox(AABB(Vector3f(-5, 0.5f, 1), Vector3f(0.5f, 0.5f, 1)), line->GetLocalAABB(), "world space, local box");

    // The same points now count as local, so the two boxes swap roles: the local one is the plain
    // span, and the world one is scaled by 2 and moved by 10 along x, with centre x 0 * 2 + 10 =
    // 10.
    line->SetUseWorldSpace(false);
    line->GetWorldAABB(world);
    ExpectBox(AABB(Vector3f(0, 1, 2), Vector3f(1, 1, 2)), line->GetLocalAABB(), "local space");
    ExpectBox(AABB(Vector3f(10, 2, 4), Vector3f(2, 2, 4)), world, "local space, world box");
}

TEST_F(LineRendererTest, ALineDrawsOneStripInCameraSpaceWithTheCameraAsWorldMatrix)
{
    LineRenderer* line = MakeLine();
    line->SetPosition(0, Vector3f(-8, 0, 5));
    line->SetPosition(1, Vector3f(8, 0, 5));
    line->SetWidth(4.0f, 2.0f);
    line->SetColors(ColorRGBAf(1, 0, 0, 1), ColorRGBAf(0, 0, 1, 1));
    line->Render(0, channels);

    ASSERT_EQ(1u, device.chunkVBO.chunks.size());
    const RecordedChunkVBO::Chunk& chunk = device.chunkVBO.chunks[0];
    EXPECT_EQ(13u, chunk.channelMask);
    EXPECT_EQ(kDrawTriangleStrip, chunk.mode);
    // Two points give two vertices each, and a strip needs no indices.
    EXPECT_EQ(4u, chunk.maxVertices);
    EXPECT_EQ(0u, chunk.maxIndices);
    EXPECT_EQ(4u, chunk.vertices);
    EXPECT_EQ(0u, chunk.indices);
    EXPECT_EQ(1, chunk.draws);
    const std::vector<RecordedStripVertex> v = StripVerticesOf(chunk);
    // The camera looks along +z: camera space has the points at z -5.
    EXPECT_FLOAT_EQ(-8.0f, v[0].x);
    // Half of the start width of 4. The first vertex of a pair lies below the line here because
    // camera-space z is negative: the side vector's y is -5 * -16 = 80, scaled to 2, and the first
    // vertex subtracts it. With positive z, as in the LineStrip tests, the first vertex lies
    // above.
    EXPECT_FLOAT_EQ(-2.0f, v[0].y);
    EXPECT_FLOAT_EQ(-5.0f, v[0].z);
    EXPECT_FLOAT_EQ(2.0f, v[1].y);
    EXPECT_FLOAT_EQ(8.0f, v[3].x);
    // Half of the end width of 2, on the added side.
    EXPECT_FLOAT_EQ(1.0f, v[3].y);
    EXPECT_EQ(ColorRGBA32(255, 0, 0, 255), v[0].color);
    EXPECT_EQ(ColorRGBA32(0, 0, 255, 255), v[3].color);
    // The vertices are already in camera space, so the device's world matrix has to be
    // camera-to-world: it takes them back to world space before the view is applied.
    const Matrix4x4f cameraToWorld = CurrentCamera().GetCameraToWorldMatrix();
    for (int i = 0; i < 16; i++)
        EXPECT_FLOAT_EQ(cameraToWorld.m_Data[i], device.world.m_Data[i]) << i;
}

TEST_F(LineRendererTest, ALocalLineFollowsItsTransformWhenDrawn)
{
    LineRenderer* line = MakeLine(Vector3f(0, 3, 5));
    line->SetUseWorldSpace(false);
    line->SetPosition(0, Vector3f(-1, 0, 0));
    line->SetPosition(1, Vector3f(1, 0, 0));
    // The transform moves the points to (-1, 3, 5) and (1, 3, 5), so the half width of 0.5 puts
    // the ribbon's edges at y 2.5 and 3.5, at camera depth -5.
    line->Render(0, channels);
    ASSERT_EQ(1u, device.chunkVBO.chunks.size());
    const std::vector<RecordedStripVertex> v = StripVerticesOf(device.chunkVBO.chunks[0]);
    EXPECT_FLOAT_EQ(-1.0f, v[0].x);
    EXPECT_FLOAT_EQ(2.5f, v[0].y);
    EXPECT_FLOAT_EQ(-5.0f, v[0].z);
    EXPECT_FLOAT_EQ(1.0f, v[2].x);
    EXPECT_FLOAT_EQ(3.5f, v[3].y);
}

TEST_F(LineRendererTest, ALongLineBuildsItsPointsInTemporaryMemory)
{
    LineRenderer* line = MakeLine();
    // 200 points, past the 165 that LineStripPoints holds inline, so the draw takes its allocated
    // path.
    const int count = kLineStripInlinePoints + 35;
    line->SetVertexCount(count);
    for (int i = 0; i < count; i++)
        line->SetPosition(i, Vector3f((float)i, 0, 5));
    line->Render(0, channels);
    ASSERT_EQ(1u, device.chunkVBO.chunks.size());
    const std::vector<RecordedStripVertex> v = StripVerticesOf(device.chunkVBO.chunks[0]);
    ASSERT_EQ((size_t)count * 2, v.size());
    // The last vertex belongs to point 199, on the added side, hence y +0.5. Its u is 199 / 199,
    // exactly 1.
    EXPECT_FLOAT_EQ((float)(count - 1), v.back().x);
    EXPECT_FLOAT_EQ(0.5f, v.back().y);
    EXPECT_EQ(1.0f, v.back().u);
}

TEST_F(LineRendererTest, NothingIsDrawnWithoutACameraOrWhenTheChunkIsRefused)
{
    LineRenderer* line = MakeLine();
    device.chunkVBO.refuse = true;
    line->Render(0, channels);
    // The chunk was asked for and refused, so the failure comes from the buffer and not from an
    // earlier exit. The world matrix must not be set for a strip that was never built.
    EXPECT_EQ(1, device.chunkVBO.requests);
    EXPECT_TRUE(device.chunkVBO.chunks.empty());
    EXPECT_EQ(0, std::count(device.calls.begin(), device.calls.end(), "SetWorldMatrix")) << "no world matrix either";

    // Refusal is turned off first so that the missing camera is the one remaining reason not to
    // draw. The request count staying at 1 shows that Render gives up before it asks for a chunk.
    device.chunkVBO.refuse = false;
    GetCameraRegistry().SetCurrentCamera(nullptr);
    line->Render(0, channels);
    EXPECT_EQ(1, device.chunkVBO.requests);
}

TEST_F(LineRendererTest, TheTypeTreeHoldsPointsParametersAndAnUnalignedSpaceFlag)
{
    LineRenderer* line = MakeLine();
    TypeTree tree;
    GenerateTypeTree(*line, tree);
    std::vector<std::string> names;
    for (const TypeTree& child : tree.m_Children)
        names.push_back(child.m_Name.c_str());
    ASSERT_LE(3u, names.size());
    EXPECT_EQ("m_SortingOrder", names[names.size() - 4]) << "after the Renderer fields";
    EXPECT_EQ((std::vector<std::string>{ "m_Positions", "m_Parameters", "m_UseWorldSpace" }),
              std::vector<std::string>(names.end() - 3, names.end()));

    const TypeTree* positions = FindTypeTreeByPath(tree, "m_Positions");
    EXPECT_EQ("vector", std::string(positions->m_Type.c_str()));
    // Just this bit is compared, so other meta flags may be set without failing the test.
    EXPECT_EQ(kLineMeta, positions->m_MetaFlag & kLineMeta);
    const TypeTree* point = FindTypeTreeByPath(tree, "m_Positions.Array.data");
    ASSERT_NE(nullptr, point);
    EXPECT_EQ("Vector3f", std::string(point->m_Type.c_str()));

    // The stored type name LineParameters differs from the C++ type LineStripParameters, and the
    // stored colour names differ from the members startColor and endColor. Renaming in C++ must
    // leave the names in the tree alone.
    const TypeTree* parameters = FindTypeTreeByPath(tree, "m_Parameters");
    EXPECT_EQ("LineParameters", std::string(parameters->m_Type.c_str()));
    EXPECT_EQ(kLineMeta, parameters->m_MetaFlag & kLineMeta);
    std::vector<std::string> fields;
    for (const TypeTree& child : parameters->m_Children)
    {
        fields.push_back(child.m_Name.c_str());
        EXPECT_EQ(kLineMeta, child.m_MetaFlag & kLineMeta) << child.m_Name.c_str();
    }
    EXPECT_EQ((std::vector<std::string>{ "startWidth", "endWidth", "m_StartColor", "m_EndColor" }), fields);
    for (const char* path : { "m_Parameters.m_StartColor", "m_Parameters.m_EndColor" })
    {
        // Each colour is stored as one packed 32-bit value, not as four channels.
        const TypeTree* color = FindTypeTreeByPath(tree, path);
        EXPECT_EQ("ColorRGBA", std::string(color->m_Type.c_str())) << path;
        EXPECT_EQ(2, color->m_Version) << path;
        ASSERT_EQ(1u, color->m_Children.size()) << path;
        EXPECT_EQ("rgba", std::string(color->m_Children.front().m_Name.c_str())) << path;
        EXPECT_EQ("unsigned int", std::string(color->m_Children.front().m_Type.c_str())) << path;
    }

    const TypeTree* space = FindTypeTreeByPath(tree, "m_UseWorldSpace");
    EXPECT_EQ("bool", std::string(space->m_Type.c_str()));
    // With no meta flags there is no alignment request either, which fits the single trailing byte
    // that the next test expects.
    EXPECT_EQ(0, space->m_MetaFlag);
}

TEST_F(LineRendererTest, TheOwnFieldsAreStoredAfterTheRendererOnesWithoutFinalAlignment)
{
    LineRenderer* line = MakeLine();
    line->SetVertexCount(3);
    line->SetPosition(2, Vector3f(1, 2, 3));
    line->SetWidth(0.5f, 2.0f);
    line->SetColors(ColorRGBAf(1, 0, 0, 1), ColorRGBAf(0, 0, 1, 0));
    line->SetUseWorldSpace(false);
    dynamic_array<uint8_t> written(kMemTempAlloc);
    WriteObjectToBuffer(*line, written);
    // Only the end of the buffer is spelled out, so the test does not depend on which fields
    // Renderer stores before it. The tail is 4 + 36 + 8 + 8 + 1 = 57 bytes.
    StoredBytes own;
    own.Int(3);
    for (const Vector3f& p : { Vector3f(0, 0, 0), Vector3f(0, 0, 1), Vector3f(1, 2, 3) })
        own.Float(p.x).Float(p.y).Float(p.z);
    // Colours are packed with red in the low byte and alpha in the high one: opaque red is
    // 0xFF0000FF, and blue with alpha 0 is 0x00FF0000.
    own.Float(0.5f).Float(2.0f).Int((int32_t)0xFF0000FFu).Int(0x00FF0000).Bool(false);
    const std::vector<uint8_t>& tail = own.Bytes();
    ASSERT_LT(tail.size(), written.size());
    EXPECT_EQ(tail, std::vector<uint8_t>(written.end() - tail.size(), written.end()));
    // The part before the tail is a multiple of 4 and the tail is 57 bytes, so the flag is the
    // very last byte with no padding after it.
    EXPECT_EQ(0u, (written.size() - tail.size()) % 4) << "the Renderer part ends aligned";

    LineRenderer* copy = Create<LineRenderer>();
    ReadObjectFromBuffer(*copy, written);
    EXPECT_FALSE(copy->GetUseWorldSpace());
    ASSERT_EQ(3u, copy->GetPositions().size());
    EXPECT_EQ(Vector3f(1, 2, 3), copy->GetPositions()[2]);
    EXPECT_EQ(2.0f, copy->GetParameters().endWidth);
    EXPECT_EQ(ColorRGBA32(0, 0, 255, 0), copy->GetParameters().endColor);
}

TEST_F(LineRendererTest, AStoredPointCountPastTheDataIsRefused)
{
    LineRenderer* line = MakeLine();
    dynamic_array<uint8_t> written(kMemTempAlloc);
    WriteObjectToBuffer(*line, written);
    // The count sits before the two points, the widths, the colours and the flag.
    const size_t countAt = written.size() - (4 + 24 + 16 + 1);
    // 268435456 points of 12 bytes each would need about 3 GB, far more than the buffer holds. The
    // rest of the data stays as written, so the count alone is at odds with it.
    const int32_t huge = 0x10000000;
    memcpy(written.data() + countAt, &huge, 4);
    LineRenderer* copy = Create<LineRenderer>();
    // Captures whatever the read logs; the text itself is not checked.
    ScopedLogCapture log;
    ReadObjectFromBuffer(*copy, written);
    EXPECT_TRUE(copy->GetPositions().empty());
}

TEST_F(LineRendererTest, StoredLinesReadAndWriteBackIncludingTheOldSpaceFlagName)
{
    std::vector<SerializedFixtureObject> objects;
    std::string error;
    ASSERT_TRUE(ReadSerializedFixtureObjects("v9_le_strip_renderers", objects, error)) << error;
    const SerializedFixtureObject* old = StoredLine(objects, "local space, three points, named m_WorldSpace");
    const SerializedFixtureObject* reset = StoredLine(objects, "a reset line");
    ASSERT_NE(nullptr, old);
    ASSERT_NE(nullptr, reset);

    LineRenderer* line = Create<LineRenderer>();
    ReadObjectFromBuffer(*line, old->bytes);
    EXPECT_FALSE(line->GetUseWorldSpace()) << "m_WorldSpace is the same flag";
    ASSERT_EQ(3u, line->GetPositions().size());
    EXPECT_EQ(Vector3f(-4.0f, 0.5f, 8.0f), line->GetPositions()[2]);
    EXPECT_EQ(0.5f, line->GetParameters().startWidth);
    EXPECT_EQ(2.0f, line->GetParameters().endWidth);
    EXPECT_EQ(ColorRGBA32(255, 0, 0, 255), line->GetParameters().startColor);
    EXPECT_EQ(ColorRGBA32(0, 128, 255, 64), line->GetParameters().endColor);
    // These two belong to the Renderer part, which is stored ahead of the line's own fields.
    EXPECT_FALSE(line->GetCastShadows());
    EXPECT_EQ(-3, line->GetSortingOrder());

    for (const SerializedFixtureObject* stored : { old, reset })
    {
        // Each record is read into a new line, so nothing from the other record can carry over
        // into the bytes written back.
        LineRenderer* read = Create<LineRenderer>();
        ReadObjectFromBuffer(*read, stored->bytes);
        dynamic_array<uint8_t> written(kMemTempAlloc);
        WriteObjectToBuffer(*read, written);
        ASSERT_EQ(stored->bytes.size(), written.size()) << stored->note;
        // The owner reference is written as an instance ID.
        EXPECT_EQ(std::vector<uint8_t>(stored->bytes.begin() + 8, stored->bytes.end()), std::vector<uint8_t>(written.begin() + 8, written.end()))
            << stored->note;
    }

    // The read above is given bytes without field names, so the link from m_WorldSpace to
    // m_UseWorldSpace is checked here, in the rename table. The lookup goes by the current name
    // and returns the old ones.
    std::list<TypeTreeString, stl_allocator<TypeTreeString, kMemTypeTree>> oldNames;
    ASSERT_TRUE(GetFieldRenames("LineRenderer", "m_UseWorldSpace", oldNames));
    ASSERT_EQ(1u, oldNames.size());
    EXPECT_EQ("m_WorldSpace", oldNames.front());
}
