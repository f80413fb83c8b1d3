/*
 * Checks the carving geometry by itself and through whole carves. Most tests load one square with
 * source 7, cut it with a box given as planes, and inspect the polygons left. Where links or the
 * final vertices matter, finishCarve has to run between carveByHulls and the checks, since it
 * drops degenerate pieces and fills in neighbours. Expected areas come from helpers that share no
 * code with the carver, so an error in its clipping cannot cancel itself out in the comparison.
 */
#include <gtest/gtest.h>
#include <cmath>
#include <vector>
#include "Runtime/Core/Math/XorShiftRandom.h"
#include "Runtime/Navigation/Runtime/CarvePolygonSet.h"

namespace
{
    typedef std::vector<Vector3f> Points;

    // Twice the area, positive for the mesh's winding (x0 z0, x0 z1, x1 z1, x1 z0).
    float TwiceArea(const Points& p)
    {
        float a = 0.0f;
        for (size_t i = 1; i + 1 < p.size(); i++)
            a += (p[i].z - p[0].z) * (p[i + 1].x - p[0].x) - (p[i].x - p[0].x) * (p[i + 1].z - p[0].z);
        return a;
    }

    float Perimeter(const Points& p)
    {
        float length = 0.0f;
        for (size_t i = 0; i < p.size(); i++)
        {
            const Vector3f d = p[(i + 1) % p.size()] - p[i];
            length += std::sqrt(d.x * d.x + d.z * d.z);
        }
        return length;
    }

    // A plain clipper of the test's own: the part of a polygon where n . p + d <= 0.
    Points ClipKeepInside(const Points& polygon, float nx, float nz, float d)
    {
        Points out;
        for (size_t i = 0; i < polygon.size(); i++)
        {
            const Vector3f& a = polygon[i];
            const Vector3f& b = polygon[(i + 1) % polygon.size()];
            const float da = nx * a.x + nz * a.z + d;
            const float db = nx * b.x + nz * b.z + d;
            if (da <= 0.0f)
                out.push_back(a);
            // The strict comparisons leave out an end that lies on the plane: the line above has
            // kept it once already, and a crossing there would double it. For an edge from x = 0
            // to x = 2 against x <= 1, da = -1 and db = 1, so the factor is -1 / -2 = 0.5 and the
            // new point is at x = 1.
            if ((da < 0.0f && db > 0.0f) || (da > 0.0f && db < 0.0f))
                out.push_back(a + (b - a) * (da / (da - db)));
        }
        return out;
    }

    Points Square(float x0, float z0, float x1, float z1)
    {
        return { Vector3f(x0, 0.0f, z0), Vector3f(x0, 0.0f, z1), Vector3f(x1, 0.0f, z1), Vector3f(x1, 0.0f, z0) };
    }

    // appendVertex does not weld, so point i gets index i and the indices can simply count up. The
    // source, 7, is an arbitrary mark that the tests look for again on the pieces.
    CarvePolygonSet LoadedSet(const Points& polygon)
    {
        CarvePolygonSet set;
        set.reserve(1, int(polygon.size()));
        std::vector<uint16_t> indices;
        for (size_t i = 0; i < polygon.size(); i++)
        {
            set.appendVertex(polygon[i]);
            indices.push_back(uint16_t(i));
        }
        set.appendPolygon(indices.data(), int(indices.size()), 7);
        return set;
    }

    // A box over x and z (y open far above and below) as hull planes.
    CarveHull BoxHull(float x0, float z0, float x1, float z1)
    {
        CarveHull hull;
        hull.planes.push_back(CarvePlane{ -1.0f, 0.0f, 0.0f, x0 });
        hull.planes.push_back(CarvePlane{ 1.0f, 0.0f, 0.0f, -x1 });
        hull.planes.push_back(CarvePlane{ 0.0f, 0.0f, -1.0f, z0 });
        hull.planes.push_back(CarvePlane{ 0.0f, 0.0f, 1.0f, -z1 });
        hull.planes.push_back(CarvePlane{ 0.0f, -1.0f, 0.0f, -10.0f });
        hull.planes.push_back(CarvePlane{ 0.0f, 1.0f, 0.0f, -10.0f });
        return hull;
    }

    // The hull of a box turned by an angle about y, from its centre and half sizes.
    CarveHull TurnedHull(float cx, float cz, float hx, float hz, float angle)
    {
        const float c = std::cos(angle), s = std::sin(angle);
        const Vector3f ax(c, 0.0f, -s), az(s, 0.0f, c);
        CarveHull hull;
        for (int sign = -1; sign <= 1; sign += 2)
        {
            hull.planes.push_back(CarvePlane{ sign * ax.x, 0.0f, sign * ax.z, -(sign * (ax.x * cx + ax.z * cz) + hx) });
            hull.planes.push_back(CarvePlane{ sign * az.x, 0.0f, sign * az.z, -(sign * (az.x * cx + az.z * cz) + hz) });
        }
        hull.planes.push_back(CarvePlane{ 0.0f, -1.0f, 0.0f, -10.0f });
        hull.planes.push_back(CarvePlane{ 0.0f, 1.0f, 0.0f, -10.0f });
        return hull;
    }

    Points PolygonPoints(const CarvePolygonSet& set, const CarvePolygon& polygon)
    {
        Points out;
        for (int i = 0; i < polygon.vertexCount; i++)
            out.push_back(set.vertices()[polygon.vertices[i]]);
        return out;
    }

    // Also checks the vertex count, whose upper limit is the size of the arrays in CarvePolygon.
    void ExpectConvexPieces(const CarvePolygonSet& set)
    {
        for (size_t i = 0; i < set.polygons().size(); i++)
        {
            const CarvePolygon& polygon = set.polygons()[i];
            EXPECT_GE(polygon.vertexCount, 3);
            EXPECT_LE(polygon.vertexCount, 6);
            const Points p = PolygonPoints(set, polygon);
            for (size_t k = 0; k < p.size(); k++)
            {
                const Vector3f& a = p[(k + p.size() - 1) % p.size()];
                const Vector3f& b = p[k];
                const Vector3f& c = p[(k + 1) % p.size()];
                // The cross product is positive where the outline turns the way the mesh winds:
                // (0,0), (0,1), (1,1) in x and z gives 1. Points in a line give 0 and are
                // accepted, and the small negative bound leaves room for float error.
                EXPECT_GE((c.x - a.x) * (b.z - a.z) - (c.z - a.z) * (b.x - a.x), -1e-5f) << "piece " << i << " is not convex at " << k;
            }
        }
    }

    float TotalTwiceArea(const CarvePolygonSet& set)
    {
        float total = 0.0f;
        for (size_t i = 0; i < set.polygons().size(); i++)
            total += TwiceArea(PolygonPoints(set, set.polygons()[i]));
        return total;
    }
}

TEST(CarvePolygonSet, PointsSnapToTheHundredthsGrid)
{
    struct Case
    {
        float in, out;
    };
    const Case cases[] = { { 0.004f, 0.0f }, { 0.006f, 0.01f }, { -0.004f, 0.0f }, { -0.006f, -0.01f }, { 1.234f, 1.23f }, { -1.236f, -1.24f }, { 3.0f, 3.0f } };
    for (const Case& c : cases)
        EXPECT_NEAR(c.out, CarvePolygonSet::Quantize(c.in), 1e-6f) << c.in;
    const Vector3f q = CarvePolygonSet::Quantize(Vector3f(0.004f, 0.0f, 0.006f));
    EXPECT_EQ(0.0f, q.x);
    EXPECT_NEAR(0.01f, q.z, 1e-7f);
}

TEST(CarvePolygonSet, DegeneratePolygons)
{
    struct Case
    {
        const char* what;
        Points points;
        bool degenerate;
    };
    // The winding matters as well as the size: a triangle wound the other way has negative area
    // and counts as degenerate. The sliver and the thin triangle are both 10 long, with twice the
    // area at 0.00005 and 0.1, so the limit has to fall between them.
    const Case cases[] = {
        { "a triangle in the mesh's winding", { Vector3f(0, 0, 0), Vector3f(0, 0, 1), Vector3f(1, 0, 0) }, false },
        { "the other winding", { Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(0, 0, 1) }, true },
        { "points on a line", { Vector3f(0, 0, 0), Vector3f(1, 0, 1), Vector3f(2, 0, 2) }, true },
        { "a sliver: A squared below M times 1e-8", { Vector3f(0, 0, 0), Vector3f(0, 0, 10), Vector3f(0.000005f, 0, 0) }, true },
        { "a thin but sound triangle", { Vector3f(0, 0, 0), Vector3f(0, 0, 10), Vector3f(0.01f, 0, 0) }, false },
        { "two points", { Vector3f(0, 0, 0), Vector3f(0, 0, 1) }, true },
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.degenerate, CarvePolygonSet::IsDegenerate(c.points.data(), int(c.points.size()))) << c.what;
}

TEST(CarvePolygonSet, APolygonInsideAHullGoesAndOneItMissesStays)
{
    CarvePolygonSet inside = LoadedSet(Square(-1, -1, 1, 1));
    const CarveHull around = BoxHull(-2, -2, 2, 2);
    EXPECT_TRUE(inside.carveByHulls(&around, 1));
    EXPECT_EQ(0u, inside.polygons().size()) << "nothing in its place";

    CarvePolygonSet missed = LoadedSet(Square(-1, -1, 1, 1));
    const CarveHull beside = BoxHull(3, 3, 4, 4);
    // A miss must leave the loaded polygon as it was, with changed still 0 and its source kept,
    // and must not replace it with an equal copy marked as carved.
    EXPECT_FALSE(missed.carveByHulls(&beside, 1));
    ASSERT_EQ(1u, missed.polygons().size());
    EXPECT_EQ(0, missed.polygons()[0].changed);
    EXPECT_EQ(7, missed.sources()[0]);
    EXPECT_EQ(4, missed.polygons()[0].vertexCount);
}

TEST(CarvePolygonSet, ASquareWithAHoleBecomesLinkedConvexPieces)
{
    CarvePolygonSet set = LoadedSet(Square(-2, -2, 2, 2));
    const CarveHull hole = BoxHull(-1, -1, 1, 1);
    ASSERT_TRUE(set.carveByHulls(&hole, 1));
    set.finishCarve();
    ASSERT_GT(set.polygons().size(), 1u);
    ExpectConvexPieces(set);
    // The square covers 4 * 4 = 16 and the hole 2 * 2 = 4, which leaves 12, doubled because the
    // helper returns twice the area. A gap or an overlap between pieces would shift this sum.
    EXPECT_NEAR(2.0f * 12.0f, TotalTwiceArea(set), 1e-3f) << "the square minus the hole";
    for (size_t i = 0; i < set.polygons().size(); i++)
    {
        const CarvePolygon& polygon = set.polygons()[i];
        EXPECT_EQ(1, polygon.changed);
        EXPECT_EQ(7, set.sources()[i]) << "pieces keep their source";
        // Nothing of a piece lies inside the hole.
        Vector3f centre(0, 0, 0);
        // The mean of a convex polygon's vertices lies within the polygon, so a mean inside the
        // hole proves that the piece reaches into it.
        for (int k = 0; k < polygon.vertexCount; k++)
            centre += set.vertices()[polygon.vertices[k]];
        centre *= 1.0f / float(polygon.vertexCount);
        EXPECT_FALSE(std::fabs(centre.x) < 1.0f && std::fabs(centre.z) < 1.0f) << "piece " << i;
    }
    // Every piece has a neighbour, and neighbours name each other across the same two vertices.
    for (size_t i = 0; i < set.polygons().size(); i++)
    {
        const CarvePolygon& polygon = set.polygons()[i];
        int linked = 0;
        for (int e = 0; e < polygon.vertexCount; e++)
        {
            if (polygon.neighbours[e] == 0)
                continue;
            linked++;
            // Neighbours are stored as index + 1 with 0 for none, hence the - 1 here and the i + 1
            // in the check below.
            const CarvePolygon& other = set.polygons()[polygon.neighbours[e] - 1];
            const uint16_t a = polygon.vertices[e], b = polygon.vertices[(e + 1) % polygon.vertexCount];
            bool back = false;
            for (int f = 0; f < other.vertexCount; f++)
            {
                const uint16_t c = other.vertices[f], d = other.vertices[(f + 1) % other.vertexCount];
                // Both polygons have the same winding, so they run along their common edge in
                // opposite directions: a to b in one is b to a in the other. Comparing indices
                // works because the pieces share welded vertices.
                if (c == b && d == a)
                    back = other.neighbours[f] == i + 1;
            }
            EXPECT_TRUE(back) << "piece " << i << " edge " << e;
        }
        EXPECT_GT(linked, 0) << "piece " << i;
    }
}

TEST(CarvePolygonSet, TrianglesJoinOnlyIntoConvexPolygons)
{
    CarvePoints a, b, merged;
    // A convex quadrilateral split along its diagonal.
    a.push(Vector3f(0, 0, 0));
    a.push(Vector3f(0, 0, 1));
    a.push(Vector3f(1, 0, 1));
    b.push(Vector3f(0, 0, 0));
    b.push(Vector3f(1, 0, 1));
    b.push(Vector3f(1, 0, 0));
    // The triangles share the diagonal from (0,0) to (1,1), which a leaves by its closing edge and
    // b runs along the other way. Joining drops the two doubled corners: 3 + 3 - 2 = 4.
    ASSERT_TRUE(CarvePolygonSet::JoinPair(a, b, merged));
    EXPECT_EQ(4, merged.count);
    Points quad(merged.points, merged.points + merged.count);
    EXPECT_NEAR(2.0f, TwiceArea(quad), 1e-6f);

    // Pulling the far corner inside makes the quadrilateral concave.
    CarvePoints concave = b;
    // At x = 0.3, z = 0.6 the corner has crossed the diagonal x = z into the area of a, so no
    // convex outline can be made from the two.
    concave.points[2] = Vector3f(0.3f, 0, 0.6f);
    EXPECT_FALSE(CarvePolygonSet::JoinPair(a, concave, merged));
    // Triangles with no edge in common stay apart.
    CarvePoints far;
    far.push(Vector3f(5, 0, 5));
    far.push(Vector3f(5, 0, 6));
    far.push(Vector3f(6, 0, 5));
    EXPECT_FALSE(CarvePolygonSet::JoinPair(a, far, merged));

    dynamic_array<CarvePoints> pieces(kMemNavigation);
    // The piece that fits nothing stands between the two that join, so merging has to look past
    // direct neighbours in the list. The joined quadrilateral is expected in the first slot and
    // the lone triangle after it.
    pieces.push_back(a);
    pieces.push_back(far);
    pieces.push_back(b);
    CarvePolygonSet::MergePieces(pieces);
    ASSERT_EQ(2u, pieces.size());
    EXPECT_EQ(4, pieces[0].count);
    EXPECT_EQ(3, pieces[1].count);
}

TEST(CarvePolygonSet, AVertexOnThePlaneIsKeptWithoutAnExtraPoint)
{
    CarvePoints square;
    for (const Vector3f& p : Square(0, 0, 2, 2))
        square.push(p);
    CarvePoints out;
    // x <= 2 passes through the square's right side.
    CarvePolygonSet::ClipByPlane(square, CarvePlane{ 1.0f, 0.0f, 0.0f, -2.0f }, out);
    EXPECT_EQ(4, out.count);
    // x <= 1 cuts it in two: the left half with two new points.
    CarvePolygonSet::ClipByPlane(square, CarvePlane{ 1.0f, 0.0f, 0.0f, -1.0f }, out);
    ASSERT_EQ(4, out.count);
    Points half(out.points, out.points + out.count);
    EXPECT_NEAR(4.0f, TwiceArea(half), 1e-6f);
    // x <= 0 leaves the left side alone: a line, not a polygon.
    CarvePolygonSet::ClipByPlane(square, CarvePlane{ 1.0f, 0.0f, 0.0f, 0.0f }, out);
    EXPECT_EQ(2, out.count);
    CarvePolygonSet::ClipByPlane(square, CarvePlane{ 1.0f, 0.0f, 0.0f, 1.0f }, out);
    EXPECT_EQ(0, out.count);
}

TEST(CarvePolygonSet, PiecesMeetingAtRoundedPointsShareAVertex)
{
    // The hole's sides at 0.004 and 0.996 round to the grid; pieces that meet there weld.
    CarvePolygonSet set = LoadedSet(Square(-2, -2, 2, 2));
    // On the grid these limits become 0, 0.01, 1 and 1. Pieces that reach a corner by different
    // cuts must still round to the same point and end in one vertex.
    const CarveHull hole = BoxHull(0.004f, 0.006f, 0.996f, 1.004f);
    ASSERT_TRUE(set.carveByHulls(&hole, 1));
    set.finishCarve();
    const dynamic_array<Vector3f>& v = set.vertices();
    for (size_t i = 0; i < v.size(); i++)
    {
        for (int axis = 0; axis < 3; axis += 2)
            EXPECT_NEAR(v[i][axis], std::round(v[i][axis] * 100.0f) / 100.0f, 1e-5f) << "vertex " << i;
        // Exact comparison is intended: equal grid points come out of the same rounding with the
        // same bits, so two equal entries mean that welding missed one.
        for (size_t j = i + 1; j < v.size(); j++)
            EXPECT_FALSE(v[i].x == v[j].x && v[i].y == v[j].y && v[i].z == v[j].z) << "vertices " << i << " and " << j << " are one point";
    }
    ExpectConvexPieces(set);
}

TEST(CarvePolygonSet, RandomBoxesLeaveConvexPiecesOfTheRightArea)
{
    // The fixed seed repeats the same 60 boxes on each run. Centres range over -5 to 5 while the
    // square ends at 4, so boxes may lie inside, hang over an edge or miss, which is why the
    // result of carveByHulls is not checked.
    XorShiftRandom random(20240611u);
    const Points square = Square(-4, -4, 4, 4);
    for (int round = 0; round < 60; round++)
    {
        const float cx = random.NextFloat01() * 10.0f - 5.0f;
        const float cz = random.NextFloat01() * 10.0f - 5.0f;
        const float hx = 0.2f + random.NextFloat01() * 2.0f;
        const float hz = 0.2f + random.NextFloat01() * 2.0f;
        const float angle = random.NextFloat01() * 3.14159265f;
        const CarveHull hull = TurnedHull(cx, cz, hx, hz, angle);
        CarvePolygonSet set = LoadedSet(square);
        set.carveByHulls(&hull, 1);
        set.finishCarve();
        ExpectConvexPieces(set);
        // The overlap by the test's own clipper, through the box's four side planes.
        Points overlap = square;
        for (size_t p = 0; p < 4 && !overlap.empty(); p++)
            overlap = ClipKeepInside(overlap, hull.planes[p].nx, hull.planes[p].nz, hull.planes[p].d);
        const float overlapArea = overlap.size() >= 3 ? TwiceArea(overlap) * 0.5f : 0.0f;
        const float expected = 64.0f - overlapArea;
        // Rounding moves a vertex by at most 0.005 along an axis, so the area can change by a thin
        // strip along the cut. The allowance is 0.01 per unit of outline: a 2 by 2 overlap has a
        // perimeter of 8 and gets 0.081. Without an overlap just 0.001 is allowed.
        const float tolerance = (overlap.size() >= 3 ? Perimeter(overlap) : 0.0f) * 0.01f + 1e-3f;
        EXPECT_NEAR(expected, TotalTwiceArea(set) * 0.5f, tolerance) << "round " << round;
    }
}
