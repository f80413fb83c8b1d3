/*
 * Checks BuildLineStrip on its own, with no device or renderer. Build gives it a plain vector to
 * write into, and the tests read the corners, colours and texture coordinates back from that. The
 * camera sits at the origin, and unless a test sets worldToCamera the points are already in camera
 * space.
 */
#include <gtest/gtest.h>
#include <vector>
#include "Runtime/Core/Math/AABB.h"
#include "Runtime/Renderers/LineStrip.h"
#include "Tests/Support/ChunkRecordingDevice.h"

namespace
{
    // Builds the strip of the points into a buffer of its own.
    std::vector<RecordedStripVertex> Build(LineStripParameters& parameters, const std::vector<Vector3f>& points)
    {
        // BuildLineStrip does not check the buffer's size, so it must hold two vertices per point
        // up front. The pointer is cleared afterwards because parameters outlives this function's
        // hold on the vector.
        std::vector<RecordedStripVertex> vertices(points.size() * 2);
        parameters.vertices = vertices.data();
        BuildLineStrip(parameters, points.data(), (int)points.size());
        parameters.vertices = nullptr;
        return vertices;
    }

    // Positions allow for rounding from the square root and the division; u and v are compared
    // exactly.
    void ExpectVertex(const RecordedStripVertex& v, float x, float y, float z, float u, float uvV, const char* what)
    {
        EXPECT_NEAR(x, v.x, 1e-6f) << what;
        EXPECT_NEAR(y, v.y, 1e-6f) << what;
        EXPECT_NEAR(z, v.z, 1e-6f) << what;
        EXPECT_EQ(u, v.u) << what;
        EXPECT_EQ(uvV, v.v) << what;
    }

    const ColorRGBA32 kWhite(255, 255, 255, 255);
}

TEST(LineStrip, AUnitSegmentFacingTheCameraGivesItsFourCornersAndUVs)
{
    LineStripParameters parameters;
    parameters.startColor = kWhite;
    parameters.endColor = kWhite;
    const std::vector<RecordedStripVertex> v = Build(parameters, { Vector3f(0, 0, 5), Vector3f(1, 0, 5) });
    // The direction is (-1, 0, 0), so the side vector is (0, 5 * -1) = (0, -5), scaled to (0,
    // -0.5). The first vertex subtracts it and ends at y +0.5 with v 1.
    ExpectVertex(v[0], 0, 0.5f, 5, 0, 1, "first, above");
    ExpectVertex(v[1], 0, -0.5f, 5, 0, 0, "first, below");
    ExpectVertex(v[2], 1, 0.5f, 5, 1, 1, "last, above");
    ExpectVertex(v[3], 1, -0.5f, 5, 1, 0, "last, below");
    for (const RecordedStripVertex& vertex : v)
        EXPECT_EQ(kWhite, vertex.color);
}

TEST(LineStrip, PointsAreTakenIntoCameraSpace)
{
    LineStripParameters parameters;
    parameters.worldToCamera = Matrix4x4f::identity;
    // Column 3 holds the translation, so (0, 0, 7) becomes (10, 0, 5).
    parameters.worldToCamera.Get(0, 3) = 10.0f;
    parameters.worldToCamera.Get(2, 3) = -2.0f;
    const std::vector<RecordedStripVertex> v = Build(parameters, { Vector3f(0, 0, 7), Vector3f(1, 0, 7) });
    ExpectVertex(v[0], 10, 0.5f, 5, 0, 1, "first, above");
    ExpectVertex(v[3], 11, -0.5f, 5, 1, 0, "last, below");
}

TEST(LineStrip, WidthRunsFromStartToEndAlongThePointIndex)
{
    LineStripParameters parameters;
    parameters.startWidth = 2.0f;
    parameters.endWidth = 0.0f;
    // The widths at the three points are 2, 1 and 0. By distance the middle point would be a third
    // of the way along, not half.
    const std::vector<RecordedStripVertex> v = Build(parameters, { Vector3f(0, 0, 5), Vector3f(1, 0, 5), Vector3f(3, 0, 5) });
    EXPECT_NEAR(1.0f, v[0].y, 1e-6f);
    EXPECT_NEAR(-1.0f, v[1].y, 1e-6f);
    EXPECT_NEAR(0.5f, v[2].y, 1e-6f) << "the middle point is at t 0.5 whatever its distance";
    EXPECT_EQ(0.5f, v[2].u);
    EXPECT_NEAR(0.0f, v[4].y, 1e-6f);
    EXPECT_NEAR(0.0f, v[5].y, 1e-6f);
    EXPECT_EQ(1.0f, v[5].u);
}

// For (1, 1, 5) and direction (-1, -1, -5) both side components cancel: 1 * -5 - 5 * -1 = 0. The
// vertices must then match exactly and not turn into NaN from 0 / 0.
TEST(LineStrip, ASegmentAlongTheViewRayHasCoincidentVertices)
{
    LineStripParameters parameters;
    // Both points lie on one ray from the camera; so does the segment between them.
    const std::vector<RecordedStripVertex> v = Build(parameters, { Vector3f(1, 1, 5), Vector3f(2, 2, 10) });
    for (int i = 0; i < 4; i += 2)
    {
        EXPECT_EQ(v[i].x, v[i + 1].x) << i;
        EXPECT_EQ(v[i].y, v[i + 1].y) << i;
        EXPECT_EQ(v[i].z, v[i + 1].z) << i;
    }
    EXPECT_EQ(1.0f, v[0].x);
    EXPECT_EQ(2.0f, v[3].y);
}

TEST(LineStrip, ColoursBlendFromStartToEndWithoutATable)
{
    LineStripParameters parameters;
    parameters.startColor = ColorRGBA32(255, 0, 0, 255);
    parameters.endColor = ColorRGBA32(0, 0, 255, 55);
    const std::vector<RecordedStripVertex> v = Build(parameters, { Vector3f(0, 0, 5), Vector3f(1, 0, 5), Vector3f(2, 0, 5) });
    EXPECT_EQ(ColorRGBA32(255, 0, 0, 255), v[0].color);
    // Red is 127.5 and rounds to 128, unlike the colour table's blend, which rounds down. Alpha is
    // halfway from 255 to 55.
    EXPECT_EQ(ColorRGBA32(128, 0, 128, 155), v[2].color) << "rounded half up";
    EXPECT_EQ(v[2].color, v[3].color);
    EXPECT_EQ(ColorRGBA32(0, 0, 255, 55), v[5].color);
}

TEST(LineStrip, TheColourTableAtTheEndIsEntryThreeAlmostAtEntryFour)
{
    const ColorRGBA32 table[kLineStripColorTableSize] = { ColorRGBA32(10, 20, 30, 40), ColorRGBA32(0, 0, 0, 0), ColorRGBA32(0, 0, 0, 0),
                                                          ColorRGBA32(0, 100, 255, 7), ColorRGBA32(255, 0, 0, 8) };
    LineStripParameters parameters;
    parameters.colorTable = table;
    // White is not in the table, so it would show up if the start and end colours were used in
    // spite of the table.
    parameters.startColor = kWhite;
    parameters.endColor = kWhite;
    const std::vector<RecordedStripVertex> v = Build(parameters, { Vector3f(0, 0, 5), Vector3f(1, 0, 5) });
    EXPECT_EQ(table[0], v[0].color) << "t 0 is entry 0 itself";
    // Each channel moves 255/256 of the way and rounds down, toward the smaller value.
    EXPECT_EQ(ColorRGBA32(254, 0, 0, 7), v[2].color);
    EXPECT_EQ(v[2].color, v[3].color);
}

TEST(LineStrip, BoundsHoldThePointsButNotTheWidth)
{
    MinMaxBox bounds;
    LineStripParameters parameters;
    parameters.bounds = &bounds;
    parameters.startWidth = 10.0f;
    parameters.endWidth = 10.0f;
    Build(parameters, { Vector3f(0, 0, 5), Vector3f(1, 2, 6), Vector3f(-1, 1, 5) });
    // A width of 10 would reach 5 units to each side, but the box ends at the points. The minimum
    // z of 5 also shows that a new MinMaxBox does not already contain the origin.
    EXPECT_EQ(Vector3f(-1, 0, 5), bounds.m_Min);
    EXPECT_EQ(Vector3f(1, 2, 6), bounds.m_Max);
}
