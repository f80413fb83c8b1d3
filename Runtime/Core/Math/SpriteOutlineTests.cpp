/*
 * Checks outline generation on small painted images whose traces can be worked out by hand, and
 * triangulation on the results and on hand-made paths. A test usually paints alpha into an image,
 * runs the generator through one wrapper, then compares coordinates, point counts, areas or signs.
 * Triangulation is judged by summing triangle areas and counting vertices, so a test doesn't
 * depend on how the shape is split into triangles. The helpers keep no shared state, and each test
 * builds its own images and paths.
 */
#include <gtest/gtest.h>
#include <cmath>
#include <random>
#include <set>
#include <utility>
#include <vector>
#include "Runtime/Core/Math/SpriteOutline.h"

namespace
{
    // RGBA image with every pixel transparent until painted.
    struct Image
    {
        int width, height;
        std::vector<uint8_t> rgba;

        Image(int w, int h)
            : width(w)
            , height(h)
            , rgba(size_t(w) * h * 4, 0) {}
        // Writes only the alpha byte, at offset 3 of the pixel; the colour bytes stay 0. There is
        // no range check here, so callers must keep x and y inside the image.
        void Paint(int x, int y, uint8_t alpha = 255) { rgba[(size_t(y) * width + x) * 4 + 3] = alpha; }
        // x1 and y1 are exclusive: Fill(4, 4, 12, 12) covers pixels 4 to 11, 8 x 8 of them.
        // Passing alpha 0 erases, which is how the tests cut holes, so a hole must be filled after
        // the area around it.
        void Fill(int x0, int y0, int x1, int y1, uint8_t alpha = 255)
        {
            for (int y = y0; y < y1; ++y)
                for (int x = x0; x < x1; ++x)
                    Paint(x, y, alpha);
        }
    };

    // The offset is fixed at 1.0, and the expected coordinates below count on that one-unit push
    // as well as on the default growth of one pixel. Changing either default shifts those numbers.
    OutlinePaths Outline(const Image& image, float detail, bool keepHoles, int mode, int extrude = 1, uint8_t tolerance = 0)
    {
        OutlinePaths paths;
        GenerateSpriteOutline(paths, image.rgba.data(), image.width, image.height, detail, tolerance, keepHoles, extrude, 1.0f, mode);
        return paths;
    }

    // Shoelace sum, with the modulo joining the last point back to the first. The sign carries the
    // direction: (0, 0), (1, 0), (1, 1), (0, 1) gives +1 and the reverse order gives -1. An empty
    // list gives 0.
    double SignedArea(const OutlinePath::Points& points)
    {
        double sum = 0.0;
        for (size_t i = 0; i < points.size(); ++i)
        {
            const OutlinePoint& a = points[i];
            const OutlinePoint& b = points[(i + 1) % points.size()];
            sum += double(a.x) * b.y - double(a.y) * b.x;
        }
        return sum * 0.5;
    }

    // Keeps only x and y, in path order, so that == ignores normals, errors and costs but still
    // fails on a different starting point or direction. Comparing floats exactly works for
    // generated paths because their coordinates are whole.
    std::vector<std::pair<float, float>> Coordinates(const OutlinePath& path)
    {
        std::vector<std::pair<float, float>> out;
        for (const OutlinePoint& p : path.points)
            out.push_back(std::make_pair(p.x, p.y));
        return out;
    }

    // Sets only the coordinates and the sign. Image size, area and bounds are left unset, so use
    // such a path only where nothing but its points matters.
    OutlinePath PathOf(const std::vector<std::pair<float, float>>& coordinates)
    {
        OutlinePath path;
        for (const std::pair<float, float>& c : coordinates)
        {
            OutlinePoint p = {};
            p.x = c.first;
            p.y = c.second;
            path.points.push_back(p);
        }
        path.sign = kOutlineOuter;
        return path;
    }

    // Tests pixel centres, hence the half added to x and y. Disc(32, 12) spans pixels 4 to 27 at
    // its widest, which leaves room for it to grow by a pixel without meeting the image's edge.
    Image Disc(int size, float radius)
    {
        Image image(size, size);
        const float c = size * 0.5f;
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x)
                if ((x + 0.5f - c) * (x + 0.5f - c) + (y + 0.5f - c) * (y + 0.5f - c) <= radius * radius)
                    image.Paint(x, y);
        return image;
    }

    // Half the cross product of two edges, negative when the triangle winds the other way; callers
    // take the absolute value. t is the position of the triangle's first index, so it must step by
    // three.
    double TriangleArea(const dynamic_array<Vector2f>& v, const dynamic_array<uint32_t>& indices, size_t t)
    {
        const Vector2f& a = v[indices[t]];
        const Vector2f& b = v[indices[t + 1]];
        const Vector2f& c = v[indices[t + 2]];
        return 0.5 * (double(b.x - a.x) * (c.y - a.y) - double(b.y - a.y) * (c.x - a.x));
    }
}

TEST(SpriteOutline, TransparentImageHasNoOutline)
{
    Image image(16, 16);
    OutlinePaths paths = Outline(image, 0.5f, true, kOutlineVertexRemoval);
    EXPECT_TRUE(paths.empty());
    float x, y, w, h;
    EXPECT_FALSE(GetOutlineRect(paths, x, y, w, h));

    dynamic_array<Vector2f> vertices;
    dynamic_array<uint32_t> indices;
    // Having nothing to triangulate counts as success with empty output, unlike GetOutlineRect,
    // which reports false for the same paths.
    EXPECT_TRUE(TriangulateOutline(paths, vertices, indices));
    EXPECT_EQ(0u, vertices.size());
    EXPECT_EQ(0u, indices.size());
}

TEST(SpriteOutline, BadArgumentsGiveNoOutline)
{
    Image image(4, 4);
    image.Fill(0, 0, 4, 4);
    OutlinePaths paths;
    // A leftover path shows that the output is cleared even when the arguments are rejected. Only
    // the first call proves this, since the later ones start from an empty list.
    paths.push_back(OutlinePath());
    GenerateSpriteOutline(paths, nullptr, 4, 4, 0.0f, 0, false, 1, 1.0f, 1);
    EXPECT_TRUE(paths.empty());
    GenerateSpriteOutline(paths, image.rgba.data(), 0, 4, 0.0f, 0, false, 1, 1.0f, 1);
    EXPECT_TRUE(paths.empty());
    GenerateSpriteOutline(paths, image.rgba.data(), 4, -1, 0.0f, 0, false, 1, 1.0f, 1);
    EXPECT_TRUE(paths.empty());
}

TEST(SpriteOutline, SinglePixelGivesItsPushedOutDilatedShape)
{
    // The pixel at (2, 2) dilates to a plus whose corner outline simplifies to the square
    // (2, 1), (4, 2), (3, 4), (1, 3); each corner moves one unit along its normal, for
    // (2, 1) that is (-1, -3) / sqrt(10), and rounds.
    Image image(5, 5);
    image.Paint(2, 2);
    for (int mode : { 0, 1 })
    {
        OutlinePaths paths = Outline(image, 0.0f, false, mode);
        ASSERT_EQ(1u, paths.size());
        EXPECT_EQ(kOutlineOuter, paths[0].sign);
        // The area belongs to the trace before simplification: the corner square 1..4 is 9, less
        // four half-unit triangles makes 7. The simplified square alone would measure 5.
        EXPECT_EQ(7.0f, paths[0].area);
        const std::vector<std::pair<float, float>> expected = { { 2, 0 }, { 5, 2 }, { 3, 5 }, { 0, 3 } };
        EXPECT_EQ(expected, Coordinates(paths[0]));

        float x, y, w, h;
        ASSERT_TRUE(GetOutlineRect(paths, x, y, w, h));
        // The rectangle comes from the pushed points before they are rounded. The top corner lands
        // at y = 1 - 0.949 = 0.051, so x and y are about 0.051 and the sides about 4.897, where
        // the rounded points would give 0 and 5.
        const float margin = 1.0f - 3.0f / std::sqrt(10.0f);
        EXPECT_NEAR(margin, x, 1e-5f);
        EXPECT_NEAR(margin, y, 1e-5f);
        EXPECT_NEAR(5.0f - 2.0f * margin, w, 1e-5f);
        EXPECT_NEAR(5.0f - 2.0f * margin, h, 1e-5f);
    }
}

TEST(SpriteOutline, AlphaMustExceedTheTolerance)
{
    Image image(5, 5);
    image.Paint(2, 2, 100);
    // The two calls sit on either side of the limit: alpha 100 fails against a tolerance of 100
    // and passes against 99.
    EXPECT_TRUE(Outline(image, 0.0f, false, 1, 1, 100).empty());
    EXPECT_EQ(1u, Outline(image, 0.0f, false, 1, 1, 99).size());
}

TEST(SpriteOutline, TooSmallTracesAreDropped)
{
    // Without room to dilate, one pixel is a unit square of corners: area 1, below 4.
    Image image(1, 1);
    image.Paint(0, 0);
    EXPECT_TRUE(Outline(image, 0.0f, false, 1).empty());
}

TEST(SpriteOutline, ShortPathsAreNeverSimplified)
{
    // A fully opaque image traces to its four corners, each pushed out diagonally.
    Image image(8, 4);
    image.Fill(0, 0, 8, 4);
    // Each corner moves 0.707 along both axes, so 0 becomes -0.707 and rounds to -1, while 8
    // becomes 8.707 and rounds to 9. The points may therefore lie outside the image.
    const std::vector<std::pair<float, float>> expected = { { -1, -1 }, { 9, -1 }, { 9, 5 }, { -1, 5 } };
    for (int mode : { 0, 1 })
    {
        for (float detail : { 0.0f, 0.5f, 1.0f, -1.0f })
        {
            OutlinePaths paths = Outline(image, detail, false, mode);
            ASSERT_EQ(1u, paths.size());
            EXPECT_EQ(expected, Coordinates(paths[0])) << mode << " " << detail;
        }
    }
}

TEST(SpriteOutline, HolesNeedKeepHolesAndForAutomaticDetailAQuarterOfTheImage)
{
    // 16 x 16 ring around an 8 x 8 hole: dilated, the hole keeps 5 x 5 corners (area 16).
    Image small(16, 16);
    small.Fill(0, 0, 16, 16);
    small.Fill(4, 4, 12, 12, 0);
    EXPECT_EQ(1u, Outline(small, 0.2f, false, 1).size());
    OutlinePaths kept = Outline(small, 0.2f, true, 1);
    ASSERT_EQ(2u, kept.size());
    EXPECT_EQ(kOutlineOuter, kept[0].sign);
    EXPECT_EQ(kOutlineHole, kept[1].sign);
    EXPECT_EQ(16.0f, kept[1].area);
    // Opposite directions are what keep the hole open when triangulating: inside it the windings
    // of +1 and -1 cancel to 0, which the nonzero rule leaves empty.
    EXPECT_GT(SignedArea(kept[0].points), 0.0);
    EXPECT_LT(SignedArea(kept[1].points), 0.0);
    // 16 is below a quarter of 256.
    EXPECT_EQ(1u, Outline(small, -1.0f, true, 1).size());

    // 32 x 32 around a 24 x 24 hole: 21 x 21 corners (area 400), above 256.
    Image large(32, 32);
    large.Fill(0, 0, 32, 32);
    large.Fill(4, 4, 28, 28, 0);
    OutlinePaths automatic = Outline(large, -1.0f, true, 1);
    ASSERT_EQ(2u, automatic.size());
    EXPECT_EQ(kOutlineHole, automatic[1].sign);
    EXPECT_EQ(400.0f, automatic[1].area);
    // A hole large enough for automatic detail is still dropped when keepHoles is false; both
    // conditions have to hold.
    EXPECT_EQ(1u, Outline(large, -1.0f, false, 1).size());
}

TEST(SpriteOutline, IslandInsideAHoleIsAnotherOuterPath)
{
    Image image(40, 40);
    image.Fill(0, 0, 40, 40);
    image.Fill(4, 4, 36, 36, 0);
    image.Fill(16, 16, 24, 24);
    OutlinePaths paths = Outline(image, 0.0f, true, 1);
    ASSERT_EQ(3u, paths.size());
    EXPECT_EQ(kOutlineOuter, paths[0].sign);
    EXPECT_EQ(kOutlineHole, paths[1].sign);
    // Inside the island the windings add up to +1 - 1 + 1 = 1, so it is filled again. It needs the
    // outer sign although it lies within a hole.
    EXPECT_EQ(kOutlineOuter, paths[2].sign);
    // The island's pixels 16..23 dilate to 15..24 without the four diagonal corners: the
    // corner square 15..25 less four half-unit triangles.
    EXPECT_EQ(98.0f, paths[2].area);
}

TEST(SpriteOutline, SeparateBlobsGiveSeparatePathsAndOneRect)
{
    Image image(30, 20);
    image.Fill(2, 3, 8, 9);
    image.Fill(18, 10, 27, 17);
    OutlinePaths paths = Outline(image, 0.0f, false, 1);
    ASSERT_EQ(2u, paths.size());
    float x, y, w, h;
    ASSERT_TRUE(GetOutlineRect(paths, x, y, w, h));
    // Dilated by one pixel, the blobs' corners are cut at 45 degrees; an outline vertex where
    // a side meets a cut moves out along the bisector, cos(22.5 degrees) across the side.
    const float d = std::cos(0.39269908f);
    // The left and top edges come from the first blob, grown to start at (1, 2), and the right and
    // bottom from the second, grown to end at (28, 18). The result is right only if the rectangle
    // joins both paths.
    EXPECT_NEAR(1.0f - d, x, 1e-5f);
    EXPECT_NEAR(2.0f - d, y, 1e-5f);
    EXPECT_NEAR(28.0f + d - x, w, 1e-5f);
    EXPECT_NEAR(18.0f + d - y, h, 1e-5f);
}

TEST(SpriteOutline, VertexRemovalStopsAtFivePoints)
{
    // A dilated rectangle traces to an octagon; cutting its corners never leaves its bounds.
    Image octagon(20, 20);
    octagon.Fill(5, 6, 14, 12);
    OutlinePaths full = Outline(octagon, 0.0f, false, kOutlineVertexRemoval);
    ASSERT_EQ(1u, full.size());
    EXPECT_EQ(8u, full[0].points.size());
    // The targets are 8 * (1 - 0.7) = 2.4 and 8 * 0 = 0, both below the floor, so removal ends at
    // five either way. Five limits this removal, not the size of a path: a fully opaque image has
    // four points.
    for (float detail : { 0.7f, 1.0f })
    {
        OutlinePaths minimal = Outline(octagon, detail, false, kOutlineVertexRemoval);
        ASSERT_EQ(1u, minimal.size());
        EXPECT_EQ(5u, minimal[0].points.size()) << detail;
    }
    // 8 * (1 - 0.3) = 5.6 keeps 5, 8 * (1 - 0.2) = 6.4 keeps 6.
    EXPECT_EQ(6u, Outline(octagon, 0.2f, false, kOutlineVertexRemoval)[0].points.size());

    Image disc = Disc(32, 12.0f);
    OutlinePaths detailed = Outline(disc, 0.0f, false, kOutlineVertexRemoval);
    OutlinePaths half = Outline(disc, 0.5f, false, kOutlineVertexRemoval);
    ASSERT_EQ(1u, half.size());
    EXPECT_LT(half[0].points.size(), detailed[0].points.size());
    EXPECT_GE(half[0].points.size(), 5u);
}

TEST(SpriteOutline, FarthestPointRefinementKeepsTheTwoExtremesAndTheBudget)
{
    Image image = Disc(32, 12.0f);
    OutlinePaths coarse = Outline(image, 1.0f, false, kOutlineFarthestPointRefinement);
    ASSERT_EQ(1u, coarse.size());
    // Target 0 is below 5: a budget of 2 on top of the two mutually farthest points.
    EXPECT_EQ(4u, coarse[0].points.size());

    OutlinePaths full = Outline(image, 0.0f, false, kOutlineFarthestPointRefinement);
    OutlinePaths half = Outline(image, 0.5f, false, kOutlineFarthestPointRefinement);
    ASSERT_EQ(1u, half.size());
    // Integer half plus one: a full outline of 16 points would allow 9. The bound follows the full
    // count, so it holds without knowing how many points the disc traces to.
    EXPECT_LE(half[0].points.size(), full[0].points.size() / 2 + 1);
    EXPECT_GE(half[0].points.size(), 5u);
    // Refinement adds points between the two extremes, and they have to stay in boundary order. A
    // reversed path would give a negative area here.
    EXPECT_GT(SignedArea(half[0].points), 0.0);
}

TEST(SpriteOutline, EveryCoordinateIsWhole)
{
    // The fixed seed makes a failing round repeat on the same build. Adding or removing a draw
    // changes every image after it.
    std::mt19937 random(5);
    for (int round = 0; round < 12; ++round)
    {
        Image image(24 + round, 20);
        for (int blob = 0; blob < 6; ++blob)
        {
            const int x = random() % image.width, y = random() % image.height;
            // Blobs are 1 to 7 pixels a side and are cut off at the image's edge, because painting
            // doesn't check its range.
            image.Fill(x, y, std::min(image.width, x + 1 + int(random() % 7)), std::min(image.height, y + 1 + int(random() % 7)));
        }
        for (int hole = 0; hole < 3; ++hole)
        {
            const int x = random() % image.width, y = random() % image.height;
            image.Fill(x, y, std::min(image.width, x + 1 + int(random() % 4)), std::min(image.height, y + 1 + int(random() % 4)), 0);
        }
        for (int mode : { 0, 1 })
        {
            for (float detail : { 0.0f, 0.3f, 0.9f, -1.0f })
            {
                OutlinePaths paths = Outline(image, detail, true, mode, 1 + round % 3);
                for (const OutlinePath& path : paths)
                {
                    EXPECT_TRUE(path.sign == kOutlineOuter || path.sign == kOutlineHole);
                    for (const OutlinePoint& p : path.points)
                    {
                        EXPECT_EQ(std::floor(p.x), p.x);
                        EXPECT_EQ(std::floor(p.y), p.y);
                    }
                }
                dynamic_array<Vector2f> vertices;
                dynamic_array<uint32_t> indices;
                // Rounding can make points coincide or edges cross, so this also checks that the
                // tessellator copes with such outlines, with growth cycling through 1, 2 and 3
                // pixels.
                EXPECT_TRUE(TriangulateOutline(paths, vertices, indices)) << round << " " << mode << " " << detail;
                EXPECT_EQ(0u, indices.size() % 3);
                for (uint32_t index : indices)
                    EXPECT_LT(index, vertices.size());
            }
        }
    }
}

TEST(SpriteOutlineTriangulation, RingCoversTheOutlineMinusItsHole)
{
    Image image(16, 16);
    image.Fill(0, 0, 16, 16);
    image.Fill(4, 4, 12, 12, 0);
    OutlinePaths paths = Outline(image, 0.0f, true, kOutlineVertexRemoval);
    ASSERT_EQ(2u, paths.size());

    dynamic_array<Vector2f> vertices;
    dynamic_array<uint32_t> indices;
    ASSERT_TRUE(TriangulateOutline(paths, vertices, indices));
    ASSERT_GT(indices.size(), 0u);

    double covered = 0.0;
    for (size_t t = 0; t < indices.size(); t += 3)
        covered += std::fabs(TriangleArea(vertices, indices, t));
    // The hole's signed area is negative, hence the absolute values. A gap in the triangles would
    // make the covered sum too small, and overlapping triangles would make it too large.
    const double expected = std::fabs(SignedArea(paths[0].points)) - std::fabs(SignedArea(paths[1].points));
    EXPECT_NEAR(expected, covered, 1e-3);

    // The vertices are exactly the outline corners, each once.
    std::set<std::pair<float, float>> corners;
    for (const OutlinePath& path : paths)
        for (const OutlinePoint& p : path.points)
            corners.insert(std::make_pair(p.x, p.y));
    std::set<std::pair<float, float>> made;
    for (const Vector2f& v : vertices)
        made.insert(std::make_pair(v.x, v.y));
    EXPECT_EQ(corners, made);
    // The set hides repeated positions, so only this count shows that no corner was emitted twice.
    EXPECT_EQ(made.size(), vertices.size());
}

TEST(SpriteOutlineTriangulation, CoincidingCornersBecomeOneVertex)
{
    OutlinePaths paths;
    paths.push_back(PathOf({ { 0, 0 }, { 1, 0 }, { 1, 1 }, { 0, 1 } }));
    // Touches the first square at (1, 1), the second time a hair off.
    paths.push_back(PathOf({ { 1.000004f, 0.999996f }, { 2, 1 }, { 2, 2 }, { 1, 2 } }));
    dynamic_array<Vector2f> vertices;
    dynamic_array<uint32_t> indices;
    ASSERT_TRUE(TriangulateOutline(paths, vertices, indices));
    // Four corners plus four, less the shared one, makes 7. The 12 indices are two triangles for
    // each square.
    EXPECT_EQ(7u, vertices.size());
    ASSERT_EQ(12u, indices.size());
    double covered = 0.0;
    for (size_t t = 0; t < indices.size(); t += 3)
        covered += std::fabs(TriangleArea(vertices, indices, t));
    EXPECT_NEAR(2.0, covered, 1e-4);
    for (const Vector2f& v : vertices)
    {
        // The shared corner has to come out at exactly (1, 1), not at the slightly shifted
        // position given by the second square.
        EXPECT_EQ(std::floor(v.x), v.x);
        EXPECT_EQ(std::floor(v.y), v.y);
    }
}

TEST(SpriteOutlineTriangulation, OverlappingOutlinesJoinUnderNonzeroWinding)
{
    OutlinePaths paths;
    paths.push_back(PathOf({ { 0, 0 }, { 4, 0 }, { 4, 4 }, { 0, 4 } }));
    paths.push_back(PathOf({ { 2, 2 }, { 6, 2 }, { 6, 6 }, { 2, 6 } }));
    dynamic_array<Vector2f> vertices;
    dynamic_array<uint32_t> indices;
    ASSERT_TRUE(TriangulateOutline(paths, vertices, indices));
    double covered = 0.0;
    for (size_t t = 0; t < indices.size(); t += 3)
        covered += std::fabs(TriangleArea(vertices, indices, t));
    // 16 + 16 - 4 overlap; the crossings (4, 2) and (2, 4) become vertices.
    EXPECT_NEAR(28.0, covered, 1e-4);
    // Eight corners plus two crossings. (2, 2) and (4, 4) lie inside the other square, yet still
    // count as vertices. An even-odd rule would leave the overlap empty and cover 24 instead of
    // 28.
    EXPECT_EQ(10u, vertices.size());
}

TEST(SpriteOutline, NearlyCollinearPointsAreRemoved)
{
    struct Case
    {
        std::vector<std::pair<float, float>> in, out;
    };
    // In turn: points on a side and on the closing edge go; the first point can go too, so the
    // path then starts at (2, 0); a bump of 0.00005 is flat enough to remove; one of 0.001 stays;
    // and two points are left alone. The third and fourth cases bracket the tolerance, so changing
    // it may need new values here.
    const Case cases[] = {
        { { { 0, 0 }, { 1, 0 }, { 2, 0 }, { 2, 2 }, { 0, 2 }, { 0, 1 } }, { { 0, 0 }, { 2, 0 }, { 2, 2 }, { 0, 2 } } },
        { { { 1, 0 }, { 2, 0 }, { 2, 2 }, { 0, 2 }, { 0, 0 } }, { { 2, 0 }, { 2, 2 }, { 0, 2 }, { 0, 0 } } },
        { { { 0, 0 }, { 1, 0.00005f }, { 2, 0 }, { 1, 1 } }, { { 0, 0 }, { 2, 0 }, { 1, 1 } } },
        { { { 0, 0 }, { 1, 0.001f }, { 2, 0 }, { 1, 1 } }, { { 0, 0 }, { 1, 0.001f }, { 2, 0 }, { 1, 1 } } },
        { { { 0, 0 }, { 1, 1 } }, { { 0, 0 }, { 1, 1 } } },
    };
    for (const Case& c : cases)
    {
        OutlinePath path = PathOf(c.in);
        RemoveNearlyCollinearPoints(path.points);
        EXPECT_EQ(c.out, Coordinates(path));
    }
}
