// Sprite outlines, in this order (the helpers' sections are marked below): the outline mask;
// masks (dilation, building from pixels); tracing contours; geometry helpers; building a path
// from a trace; vertex removal and clipping to the bounds; farthest-point refinement; then the
// public functions (collinear points, GenerateSpriteOutline, GetOutlineRect, TriangulateOutline,
// which triangulates through ContourTessellator).
#include "Runtime/Core/Math/SpriteOutline.h"
#include <algorithm>
#include <cmath>
#include <cstring>
#include <cstdlib>
#include <limits>
#include "Runtime/Core/Math/ContourTessellator.h"

namespace
{
    using MaskWords = std::vector<uint32_t, stl_allocator<uint32_t, kMemTempAlloc>>;

    // Neighbour directions, index 0 to 7.
    const int kDirX[8] = { -1, -1, 0, 1, 1, 1, 0, -1 };
    // Read as pairs with the table above: index 0 is (-1, 0), 2 is (0, -1), 4 is (1, 0) and 6 is
    // (0, 1), with the diagonals between. The order goes once round the point, so index + 4 is the
    // opposite direction. The direction codes and the tracing rely on this.
    const int kDirY[8] = { 0, -1, -1, -1, 0, 1, 1, 1 };

    // In square pixels. A block of 2 by 2 pixels encloses exactly 4 and is kept; a single pixel
    // encloses 1 and is dropped.
    const float kMinTracedArea = 4.0f;
    const float kAutomaticDetailFactor = 0.00040690103f;
    const float kNormalEpsilon = 1e-5f;
    const float kCollinearDistance = 0.0001f;
    const float kVertexMatchDistance = 1e-5f;

    struct GridPoint
    {
        int x, y;
        bool operator==(const GridPoint& p) const { return x == p.x && y == p.y; }
    };
    using GridPoints = std::vector<GridPoint, stl_allocator<GridPoint, kMemTempAlloc>>;

    // One bit per pixel corner, row by row; reads outside are 0, writes outside are ignored.
    class OutlineMask
    {
    public:
        OutlineMask()
            : m_Width(0)
            , m_Height(0) {}

        void Init(int width, int height)
        {
            m_Width = width;
            m_Height = height;
            // Rounded up to whole words, so 5 by 7 corners take 35 bits and 2 words. assign also
            // clears the bits of an earlier use.
            m_Bits.assign((size_t(width) * size_t(height) + 31) / 32, 0u);
        }

        int GetWidth() const { return m_Width; }
        int GetHeight() const { return m_Height; }

        bool Get(int x, int y) const
        {
            if (x < 0 || y < 0 || x >= m_Width || y >= m_Height)
                return false;
            const size_t bit = size_t(x) + size_t(y) * size_t(m_Width);
            return (m_Bits[bit >> 5] >> (bit & 31)) & 1u;
        }
        void Set(int x, int y) { Modify(x, y, 1); }
        void Clear(int x, int y) { Modify(x, y, 0); }
        void Toggle(int x, int y) { Modify(x, y, 2); }

        // The first set bit at or after bit index 'from' in row-major order.
        bool FindFirstSet(size_t& from, int& x, int& y) const
        {
            const size_t bitCount = size_t(m_Width) * size_t(m_Height);
            size_t word = from >> 5;
            if (word < m_Bits.size())
            {
                // Drops the bits before 'from' in its word: for 35 that is word 1 with bits 0 to 2
                // masked out. Later words are taken whole.
                uint32_t bits = m_Bits[word] & (~0u << (from & 31));
                for (;;)
                {
                    // __builtin_ctz is undefined for 0, so empty words must be passed over first.
                    if (bits != 0)
                    {
                        const size_t bit = word * 32 + size_t(__builtin_ctz(bits));
                        if (bit >= bitCount)
                            break;
                        // A caller that resumes here must have cleared this bit, or it finds the
                        // same point again.
                        from = bit;
                        x = int(bit % size_t(m_Width));
                        y = int(bit / size_t(m_Width));
                        return true;
                    }
                    if (++word >= m_Bits.size())
                        break;
                    bits = m_Bits[word];
                }
            }
            from = bitCount;
            return false;
        }

    private:
        void Modify(int x, int y, int op)
        {
            if (x < 0 || y < 0 || x >= m_Width || y >= m_Height)
                return;
            const size_t bit = size_t(x) + size_t(y) * size_t(m_Width);
            const uint32_t mask = 1u << (bit & 31);
            uint32_t& word = m_Bits[bit >> 5];
            if (op == 0)
                word &= ~mask;
            else if (op == 1)
                word |= mask;
            else
                word ^= mask;
        }

        int m_Width;
        int m_Height;
        MaskWords m_Bits;
    };

    int DirectionIndex(int dx, int dy)
    {
        for (int i = 0; i < 8; ++i)
            if (kDirX[i] == dx && kDirY[i] == dy)
                return i;
        return -1;
    }

    // Index of 'from' as seen from 'to', plus 1, modulo 8; -1 when the points coincide or are
    // not neighbours.
    int ContourDirectionCode(const GridPoint& from, const GridPoint& to)
    {
        // A step from (0, 0) to (1, 0) looks back along (-1, 0), index 0, and gives code 1. In the
        // same way a step to smaller x gives 5, to larger y 3 and to smaller y 7; diagonals have
        // even codes.
        const int index = DirectionIndex(from.x - to.x, from.y - to.y);
        return index < 0 ? -1 : (index + 1) & 7;
    }

    int ContourDirectionCode(const OutlinePoint& from, const OutlinePoint& to)
    {
        // The cast drops fractions, so this form is for points that still lie on whole corners,
        // before any offset is added.
        GridPoint a = { int(from.x), int(from.y) };
        GridPoint b = { int(to.x), int(to.y) };
        return ContourDirectionCode(a, b);
    }

    // ------------------------------------------------------------------------------------------
    // Masks

    void DilateOutlineMask(std::vector<uint8_t, stl_allocator<uint8_t, kMemTempAlloc>>& set, int width, int height, int radius)
    {
        // City-block distance in two passes, saturated just above the radius.
        const int far = std::min(radius + 1, 255);
        std::vector<uint8_t, stl_allocator<uint8_t, kMemTempAlloc>> distance(set.size());
        // The first pass carries distances from smaller x and y, the second from larger x and y.
        // Both are needed to reach a pixel from every side.
        for (int y = 0; y < height; ++y)
        {
            for (int x = 0; x < width; ++x)
            {
                const size_t i = size_t(y) * width + x;
                if (set[i])
                {
                    distance[i] = 0;
                    continue;
                }
                int d = far;
                if (x > 0)
                    d = std::min(d, distance[i - 1] + 1);
                if (y > 0)
                    d = std::min(d, distance[i - width] + 1);
                distance[i] = uint8_t(std::min(d, far));
            }
        }
        for (int y = height - 1; y >= 0; --y)
        {
            for (int x = width - 1; x >= 0; --x)
            {
                const size_t i = size_t(y) * width + x;
                int d = distance[i];
                if (x + 1 < width)
                    d = std::min(d, distance[i + 1] + 1);
                if (y + 1 < height)
                    d = std::min(d, distance[i + width] + 1);
                distance[i] = uint8_t(std::min(d, far));
                // Overwriting set does no harm here, because only the first pass reads it. With
                // radius 1 a lone pixel grows to a plus of five pixels; with radius 0 nothing
                // changes.
                set[i] = distance[i] <= radius;
            }
        }
    }

    void BuildOutlineMask(OutlineMask& mask, const uint8_t* pixels, int width, int height, uint8_t tolerance, int extrude)
    {
        std::vector<uint8_t, stl_allocator<uint8_t, kMemTempAlloc>> set(size_t(width) * height);
        // The fourth byte of each pixel is compared strictly, so a tolerance of 0 takes every
        // pixel with a nonzero value there and 255 takes none.
        for (size_t i = 0; i < set.size(); ++i)
            set[i] = pixels[i * 4 + 3] > tolerance;
        // At 254 the saturated distance of 255 still lies above the radius; with 255 the two would
        // be equal and the whole image would be set.
        DilateOutlineMask(set, width, height, std::min(std::max(extrude, 0), 254));

        // One more column and row than pixels, as each pixel sets its four corners. Gaps shrink by
        // this: a gap one pixel wide leaves no clear corner and closes, and a hole of 2 by 2
        // pixels leaves a single one.
        mask.Init(width + 1, height + 1);
        for (int y = 0; y < height; ++y)
        {
            for (int x = 0; x < width; ++x)
            {
                if (!set[size_t(y) * width + x])
                    continue;
                mask.Set(x, y);
                mask.Set(x + 1, y);
                mask.Set(x, y + 1);
                mask.Set(x + 1, y + 1);
            }
        }
    }

    // ------------------------------------------------------------------------------------------
    // Tracing

    bool FindNextContourPixel(const OutlineMask& work, const GridPoint& previous, const GridPoint& current, GridPoint& next)
    {
        // The code names the neighbour right after the one that points back at 'previous', so the
        // scan goes round from there and tries 'previous' last. That keeps the walk on the edge
        // and lets it turn back at a dead end.
        const int code = ContourDirectionCode(previous, current);
        const int first = code < 0 ? 0 : code;
        for (int k = 0; k < 8; ++k)
        {
            const int d = (first + k) & 7;
            const GridPoint candidate = { current.x + kDirX[d], current.y + kDirY[d] };
            if (work.Get(candidate.x, candidate.y))
            {
                next = candidate;
                return true;
            }
        }
        return false;
    }

    void ToggleRowSpan(OutlineMask& work, int row, int from, int to)
    {
        // The larger x is left out, so spans that meet do not toggle a point twice, and equal ends
        // toggle nothing.
        for (int x = std::min(from, to); x < std::max(from, to); ++x)
            work.Toggle(x, row);
    }

    // Even-odd fill of the enclosed region relative to the start column: set points inside are
    // cleared, enclosed holes become set so that they are traced next.
    void ClearTracedRegion(OutlineMask& work, const GridPoints& points)
    {
        const size_t count = points.size();
        // Each span runs from a contour point to this column. Where two spans of a row overlap,
        // the toggles cancel, which leaves just the stretch between the two crossings.
        const int x0 = points[0].x;
        int prevRow = points[count - 1].y;
        size_t i = 0;
        while (i < count)
        {
            GridPoint run = points[i];
            size_t j = i + 1;
            for (; j < count && points[j].y == run.y; ++j)
            {
                const int code = ContourDirectionCode(run, points[j]);
                // A run of points in one row counts as one crossing. It is placed at its far end
                // when the walk steps to larger x while heading to larger y, or to smaller x while
                // heading to smaller y, and at its first point otherwise.
                if ((code == 1 && prevRow < run.y) || (code == 5 && prevRow > run.y))
                    run = points[j];
            }
            // The walk came from a row and returns to that same row, so it touched this one
            // without crossing it. A toggle here would upset the even-odd count.
            const bool touchedOnly = j < count && prevRow != run.y && points[j].y == prevRow;
            // For a 3 by 3 block of points starting at (0, 0), the point (2, 1) toggles x = 0 and
            // 1 in row 1 and (0, 1) toggles nothing, which clears the centre.
            if (!touchedOnly)
                ToggleRowSpan(work, run.y, run.x, x0);
            prevRow = run.y;
            i = j;
        }
        // The half-open spans treat the two sides of the contour differently, so its own points
        // are cleared last. This also removes the start point, which the search would otherwise
        // find again.
        for (size_t k = 0; k < count; ++k)
            work.Clear(points[k].x, points[k].y);
    }

    // One traced boundary. Outer contours are ordered to a positive signed area and holes to a
    // negative one; 'area' holds the absolute value.
    struct TracedContour
    {
        GridPoints points;
        int sign;
        float area;
    };

    // The next boundary of the work mask, or false when the mask is empty.
    bool TraceNextContour(OutlineMask& work, const OutlineMask& reference, size_t& cursor, TracedContour& contour)
    {
        const size_t stepLimit = size_t(work.GetWidth()) * size_t(work.GetHeight()) * 4 + 8;
        for (;;)
        {
            GridPoint start;
            if (!work.FindFirstSet(cursor, start.x, start.y))
                return false;

            contour.points.clear();
            // A start that is set in the untouched reference belongs to the shape. One that is
            // clear there was set by the fill of an enclosing contour and so begins a hole.
            contour.sign = reference.Get(start.x, start.y) ? kOutlineOuter : kOutlineHole;
            double area = 0.0;
            // The start is the first set point, so the one before it in the row is clear or
            // outside the grid. The walk can take it as the empty side it came from.
            GridPoint previous = { start.x - 1, start.y };
            GridPoint current = start;
            for (;;)
            {
                contour.points.push_back(current);
                GridPoint next;
                if (!FindNextContourPixel(work, previous, current, next))
                    break;
                // Adds up the signed area edge by edge. The closing edge is counted because the
                // test for the start comes after it.
                area += (double(current.x) * next.y - double(current.y) * next.x) * 0.5;
                // The walk cannot run longer than every corner from every side.
                if (next == start || contour.points.size() > stepLimit)
                    break;
                previous = current;
                current = next;
            }

            // Must come before the size test, or a dropped contour would stay in the mask and be
            // found again forever.
            ClearTracedRegion(work, contour.points);

            // Holes are measured on their clear corners: a hole of 4 by 4 pixels has 3 by 3 of
            // them, encloses 4 and just passes.
            if (std::fabs(area) < kMinTracedArea)
                continue;
            // Opposite directions let the non-zero winding rule in TriangulateOutline leave holes
            // open, and they turn the normals of both kinds away from the solid part.
            if ((contour.sign == kOutlineOuter && area < 0.0) || (contour.sign == kOutlineHole && area > 0.0))
                std::reverse(contour.points.begin(), contour.points.end());
            contour.area = float(std::fabs(area));
            return true;
        }
    }

    // ------------------------------------------------------------------------------------------
    // Geometry helpers

    inline float Cross(float ax, float ay, float bx, float by) { return ax * by - ay * bx; }

    // Clamping t makes the nearer end count for points beyond the segment. A segment of length 0
    // keeps t = 0 and gives the distance to a.
    inline float DistanceToSegment(float px, float py, float ax, float ay, float bx, float by)
    {
        const float dx = bx - ax, dy = by - ay;
        const float lengthSq = dx * dx + dy * dy;
        float t = 0.0f;
        if (lengthSq > 0.0f)
            t = std::min(std::max(((px - ax) * dx + (py - ay) * dy) / lengthSq, 0.0f), 1.0f);
        const float cx = ax + t * dx - px, cy = ay + t * dy - py;
        return std::sqrt(cx * cx + cy * cy);
    }

    // a and b within ulps units in the last place of each other.
    bool WithinUlps(float a, float b, int ulps)
    {
        int32_t ia, ib;
        memcpy(&ia, &a, 4);
        memcpy(&ib, &b, 4);
        // Negative floats order backwards as integers. The mapping puts both signs on one rising
        // scale, with -0 and +0 both at 0.
        if (ia < 0)
            ia = int32_t(0x80000000u - uint32_t(ia));
        if (ib < 0)
            ib = int32_t(0x80000000u - uint32_t(ib));
        return std::llabs(int64_t(ia) - int64_t(ib)) <= ulps;
    }

    inline int Wrap(int i, int count)
    {
        // The % operator keeps the sign of i, so -1 with 5 gives -1 and, after the addition, 4.
        // count must not be 0.
        return ((i % count) + count) % count;
    }

    // Normal (sum of both edges' unit outward perpendiculars), convexity and the turn value c.
    float ComputeNormal(OutlinePath::Points& points, int i)
    {
        const int count = int(points.size());
        const OutlinePoint& prev = points[Wrap(i - 1, count)];
        OutlinePoint& cur = points[i];
        const OutlinePoint& next = points[Wrap(i + 1, count)];

        float nx = 0.0f, ny = 0.0f;
        // The edge (dx, dy) turned to (dy, -dx). With a positive signed area this points outwards:
        // the edge from (0, 0) to (1, 0) gives (0, -1), while the inside lies towards larger y.
        float ex = cur.y - prev.y, ey = prev.x - cur.x;
        float length = std::sqrt(ex * ex + ey * ey);
        if (length > kNormalEpsilon)
        {
            nx += ex / length;
            ny += ey / length;
        }
        ex = next.y - cur.y;
        ey = cur.x - next.x;
        length = std::sqrt(ex * ex + ey * ey);
        if (length > kNormalEpsilon)
        {
            nx += ex / length;
            ny += ey / length;
        }
        length = std::sqrt(nx * nx + ny * ny);
        if (length > kNormalEpsilon)
        {
            cur.normalX = nx / length;
            cur.normalY = ny / length;
        }
        else
        {
            // Both edges cancel out, as at the tip of a spike, so the vertex gets no direction to
            // move in.
            cur.normalX = cur.normalY = 0.0f;
        }

        // Twice the area of the triangle prev, cur, next, with its sign reversed. The corner (0,
        // 0) of a square between (0, 1) and (1, 0) gives -1, so on an outer path projecting
        // corners get convexity -1 and notches +1.
        const float c = (cur.x - prev.x) * (prev.y - next.y) + (cur.y - prev.y) * (next.x - prev.x);
        bool convex = c > 0.0f;
        if (c == 0.0f)
        {
            const float first = prev.y - next.y != 0.0f ? prev.y - next.y : next.x - prev.x;
            convex = first < 0.0f;
        }
        cur.convexity = convex ? 1 : -1;
        return c;
    }

    OutlinePoint MakePoint(float x, float y)
    {
        OutlinePoint p;
        p.x = x;
        p.y = y;
        p.normalX = p.normalY = 0.0f;
        p.convexity = 1;
        p.error = 0.0f;
        // A negative cost marks a vertex that cannot be removed until ComputeRemovalCost gives it
        // another.
        p.cost = -1.0f;
        p.push = 0.0f;
        return p;
    }

    // ------------------------------------------------------------------------------------------
    // Building a path from a trace

    void SimplifyTracedContour(OutlinePath::Points& points, float offset)
    {
        const int count = int(points.size());
        if (count < 3)
            return;

        // Split where the run of step directions stops being nearly straight.
        std::vector<int, stl_allocator<int, kMemTempAlloc>> splits;
        splits.push_back(0);
        int runFirst = -1;
        int seen[3];
        int seenCount = 0;
        for (int i = 0; i < count; ++i)
        {
            const int code = ContourDirectionCode(points[i], points[(i + 1) % count]);
            if (runFirst < 0)
            {
                runFirst = code;
                seen[0] = code;
                seenCount = 1;
                continue;
            }
            if (std::find(seen, seen + seenCount, code) == seen + seenCount && seenCount < 3)
                seen[seenCount++] = code;
            // Adding 7 is subtracting 1 modulo 8. A run may hold its first direction and one
            // beside it; a step further off, or a third direction, ends it and starts the next
            // run. The outline of a 3 by 3 block has the codes 1 1 3 3 5 5 7 7 and splits at 0, 2,
            // 4 and 6.
            const bool neighbour = code == runFirst || code == ((runFirst + 1) & 7) || code == ((runFirst + 7) & 7);
            if (!neighbour || seenCount >= 3)
            {
                if (i != 0)
                    splits.push_back(i);
                runFirst = code;
                seen[0] = code;
                seenCount = 1;
            }
        }

        // Refine every span between splits: keep its end, split at its farthest point while
        // that stands off the chord by more than half a step.
        std::vector<int, stl_allocator<int, kMemTempAlloc>> kept;
        std::vector<std::pair<int, int>, stl_allocator<std::pair<int, int>, kMemTempAlloc>> stack;
        const int splitCount = int(splits.size());
        for (int s = 0; s < splitCount; ++s)
        {
            const int spanStart = splits[s];
            const int spanEnd = s + 1 < splitCount ? splits[s + 1] : splits[0] + count;
            stack.clear();
            stack.push_back(std::make_pair(spanStart, spanEnd));
            while (!stack.empty())
            {
                const std::pair<int, int> span = stack.back();
                stack.pop_back();
                const OutlinePoint& a = points[span.first % count];
                const OutlinePoint& b = points[span.second % count];
                const float dx = b.x - a.x, dy = b.y - a.y;
                // With a single split the span starts and ends at point 0 and has no chord, so the
                // squared distance from that point is used instead.
                const bool degenerate = dx == 0.0f && dy == 0.0f;
                float best = -1.0f;
                int bestIndex = -1;
                for (int k = span.first + 1; k < span.second; ++k)
                {
                    const OutlinePoint& p = points[k % count];
                    const float value = degenerate ? (p.x - a.x) * (p.x - a.x) + (p.y - a.y) * (p.y - a.y)
                                                   : std::fabs(Cross(p.x - a.x, p.y - a.y, dx, dy));
                    if (value > best)
                    {
                        best = value;
                        bestIndex = k;
                    }
                }
                // The cross product divided by the longer side of the chord is the offset along
                // the shorter axis. For a chord (4, 1) the limit is 2: a farthest point at (2, 0)
                // gives 2 and is dropped, one at (3, 0) gives 3 and splits the span.
                if (bestIndex >= 0 && best > 0.5f * std::max(std::fabs(dx), std::fabs(dy)))
                {
                    // The second half goes on the stack first, so the first half is handled first
                    // and 'kept' stays in contour order.
                    stack.push_back(std::make_pair(bestIndex, span.second));
                    stack.push_back(std::make_pair(span.first, bestIndex));
                }
                else
                {
                    kept.push_back(span.second % count);
                }
            }
        }

        // The last span ends at point 0: put it first again.
        OutlinePath::Points simplified;
        simplified.reserve(kept.size());
        simplified.push_back(points[0]);
        for (size_t k = 0; k + 1 < kept.size(); ++k)
            simplified.push_back(points[kept[k]]);
        points.swap(simplified);

        // All normals are taken before a point moves, since each depends on the positions of both
        // neighbours.
        for (int i = 0; i < int(points.size()); ++i)
            ComputeNormal(points, i);
        for (OutlinePoint& p : points)
        {
            // The normal has unit length, so an offset of 1 moves a right-angled corner by about
            // 0.71 on each axis. A positive offset enlarges outer paths and shrinks holes.
            p.x += offset * p.normalX;
            p.y += offset * p.normalY;
        }
    }

    void BuildOutlinePath(OutlinePath& path, const TracedContour& contour, int width, int height, float offset)
    {
        path.points.clear();
        path.points.reserve(contour.points.size());
        for (const GridPoint& p : contour.points)
            path.points.push_back(MakePoint(float(p.x), float(p.y)));
        path.width = width;
        path.height = height;
        path.sign = contour.sign;
        path.area = contour.area;

        SimplifyTracedContour(path.points, offset);

        float minX = INFINITY, minY = INFINITY, maxX = -INFINITY, maxY = -INFINITY;
        for (const OutlinePoint& p : path.points)
        {
            minX = std::min(minX, p.x);
            minY = std::min(minY, p.y);
            maxX = std::max(maxX, p.x);
            maxY = std::max(maxY, p.y);
        }
        // The offset can push points outside the image, so the box is clamped to it. Later steps
        // use the box unchanged: the clipping after vertex removal and GetOutlineRect.
        path.minX = std::min(std::max(minX, 0.0f), float(width));
        path.minY = std::min(std::max(minY, 0.0f), float(height));
        path.maxX = std::min(std::max(maxX, 0.0f), float(width));
        path.maxY = std::min(std::max(maxY, 0.0f), float(height));
        // SimplifyOutlinePath starts from this copy, so a path can be simplified again with
        // another detail.
        path.backup = path.points;
    }

    // ------------------------------------------------------------------------------------------
    // Vertex removal

    // True when segment a-b crosses an outline edge. Edges touching a or b exactly, and the
    // edges from 'skipFrom' over 'skipCount' edges (those a removal replaces), are not tested.
    bool SegmentCrossesOutline(const OutlinePath::Points& points, float ax, float ay, float bx, float by, int skipFrom, int skipCount)
    {
        const int count = int(points.size());
        const double rx = double(bx) - ax, ry = double(by) - ay;
        for (int k = 0; k < count; ++k)
        {
            if (skipCount > 0 && Wrap(k - skipFrom, count) < skipCount)
                continue;
            const OutlinePoint& p = points[k];
            const OutlinePoint& q = points[(k + 1) % count];
            if ((p.x == ax && p.y == ay) || (p.x == bx && p.y == by) || (q.x == ax && q.y == ay) || (q.x == bx && q.y == by))
                continue;
            const float denomF = Cross(bx - ax, by - ay, q.x - p.x, q.y - p.y);
            if (std::fabs(denomF) < 1e-5f)
                continue;
            const double sx = double(q.x) - p.x, sy = double(q.y) - p.y;
            const double denom = rx * sy - ry * sx;
            const double wx = double(p.x) - ax, wy = double(p.y) - ay;
            const double t = (wx * sy - wy * sx) / denom;
            const double u = (wx * ry - wy * rx) / denom;
            // Both ends are included, so a mere touch counts as a crossing.
            if (t >= 0.0 && t <= 1.0 && u >= 0.0 && u <= 1.0)
                return true;
        }
        return false;
    }

    void ComputeRemovalCost(OutlinePath::Points& points, int i)
    {
        const int count = int(points.size());
        OutlinePoint& cur = points[i];
        cur.cost = -1.0f;
        cur.push = 0.0f;
        if (count < 5)
            return;

        const OutlinePoint& P = points[Wrap(i - 1, count)];
        const OutlinePoint& N = points[Wrap(i + 1, count)];
        const float c = (cur.x - P.x) * (P.y - N.y) + (cur.y - P.y) * (N.x - P.x);
        // A notch is removed by joining its neighbours directly. That adds area to the shape, and
        // c is twice the triangle gained.
        if (cur.convexity > 0)
        {
            if (c >= 0.0f)
                cur.cost = c;
            return;
        }

        // Cutting off a projecting corner would lose area, so its neighbours are pushed out along
        // their normals instead. This needs normals less than 90 degrees apart that do not point
        // the same way.
        const float dot = P.normalX * N.normalX + P.normalY * N.normalY;
        if (dot < 0.0f || WithinUlps(dot, 0.0f, 10) || WithinUlps(dot, 1.0f, 10))
            return;

        const float cpx = cur.x - P.x, cpy = cur.y - P.y;
        const float npx = N.x - P.x, npy = N.y - P.y;
        // Finds the push m at which the line between the moved neighbours passes through cur, from
        // A*m*m + B*m + C0 = 0. With P (-1, 0), cur (0, -1), N (1, 0) and normals (-0.6, -0.8) and
        // (0.6, -0.8), the terms are -0.96, -0.4 and 2, m is 1.25, and the neighbours move to
        // (-1.75, -1) and (1.75, -1).
        const float A = -Cross(P.normalX, P.normalY, N.normalX, N.normalY);
        const float B = Cross(cpx, cpy, N.normalX - P.normalX, N.normalY - P.normalY) + Cross(npx, npy, P.normalX, P.normalY);
        const float C0 = Cross(cpx, cpy, npx, npy);
        float m;
        if (std::fabs(A) >= 1e-5f)
        {
            const float discriminant = B * B - 4.0f * A * C0;
            if (discriminant < 0.0f)
                return;
            const float root = std::sqrt(discriminant);
            const float r1 = (-B - root) / (2.0f * A);
            const float r2 = (-B + root) / (2.0f * A);
            // The smaller push is enough when both roots are positive; otherwise only the larger
            // root can be usable.
            if (r1 > 0.0f && r2 > 0.0f)
                m = std::min(r1, r2);
            else
                m = std::max(r1, r2);
        }
        else
        {
            if (std::fabs(B) <= 1e-5f)
                return;
            m = -C0 / B;
        }
        // A negative push would pull the neighbours inwards and cut into the shape.
        if (m < 0.0f)
            return;

        const OutlinePoint& P2 = points[Wrap(i - 2, count)];
        const OutlinePoint& N2 = points[Wrap(i + 2, count)];
        const float ppx = P.x + m * P.normalX, ppy = P.y + m * P.normalY;
        const float nnx = N.x + m * N.normalX, nny = N.y + m * N.normalY;
        // Twice the area gained, as four signed triangles between the old and the new chain. A
        // negative sum leaves the vertex out of the choice, as RemoveCheapestVertex takes costs
        // from 0 up.
        cur.cost = Cross(cur.x - ppx, cur.y - ppy, P.x - ppx, P.y - ppy) + Cross(ppx - P2.x, ppy - P2.y, P.x - P2.x, P.y - P2.y) +
            Cross(nnx - cur.x, nny - cur.y, N.x - cur.x, N.y - cur.y) + Cross(N2.x - nnx, N2.y - nny, N.x - nnx, N.y - nny);
        cur.push = m;
    }

    bool RemoveCheapestVertex(OutlinePath& path)
    {
        OutlinePath::Points& points = path.points;
        const int count = int(points.size());
        // A rejected candidate loses its cost and the next cheapest is tried, so there are at most
        // count attempts.
        for (int attempt = 0; attempt < count; ++attempt)
        {
            int best = -1;
            float bestScore = INFINITY;
            for (int k = 0; k < count; ++k)
            {
                // Written this way round so that a NaN cost is passed over as well.
                if (!(points[k].cost >= 0.0f))
                    continue;
                // error holds the cost of earlier removals beside this vertex, so repeated
                // removals in one place become dearer. On a tie the lower index wins.
                const float score = points[k].cost + points[k].error;
                if (best < 0 || score < bestScore)
                {
                    best = k;
                    bestScore = score;
                }
            }
            if (best < 0)
                return false;

            OutlinePoint& cur = points[best];
            const int iP = Wrap(best - 1, count), iN = Wrap(best + 1, count);
            const int iP2 = Wrap(best - 2, count), iN2 = Wrap(best + 2, count);
            OutlinePoint& P = points[iP];
            OutlinePoint& N = points[iN];
            if (cur.convexity > 0)
            {
                if (SegmentCrossesOutline(points, P.x, P.y, N.x, N.y, 0, 0))
                {
                    // The mark stays until a removal nearby puts this vertex on the work list
                    // again.
                    cur.cost = -1.0f;
                    continue;
                }
            }
            else
            {
                const float ppx = P.x + cur.push * P.normalX, ppy = P.y + cur.push * P.normalY;
                const float nnx = N.x + cur.push * N.normalX, nny = N.y + cur.push * N.normalY;
                const OutlinePoint& P2 = points[iP2];
                const OutlinePoint& N2 = points[iN2];
                // The chain P2 - P' - N' - N2 replaces the four edges from P2 to N2.
                if (SegmentCrossesOutline(points, P2.x, P2.y, ppx, ppy, iP2, 4) ||
                    SegmentCrossesOutline(points, ppx, ppy, nnx, nny, iP2, 4) ||
                    SegmentCrossesOutline(points, nnx, nny, N2.x, N2.y, iP2, 4))
                {
                    cur.cost = -1.0f;
                    continue;
                }
                P.x = ppx;
                P.y = ppy;
                N.x = nnx;
                N.y = nny;
            }
            // Only the cost of this step is passed on, not the error that cur had gathered itself.
            P.error += cur.cost;
            N.error += cur.cost;

            // Both neighbours always; with moved neighbours also the vertices beyond them.
            path.workList.clear();
            if (cur.convexity > 0)
            {
                path.workList.push_back(iP);
                path.workList.push_back(iN);
            }
            else
            {
                path.workList.push_back(iP2);
                path.workList.push_back(iP);
                path.workList.push_back(iN);
                path.workList.push_back(iN2);
            }
            // cur, P and N refer into the list, so they must not be used after this line.
            points.erase(points.begin() + best);
            // Later points moved down by one: after removing 3, index 4 becomes 3 and 2 stays.
            for (int32_t& index : path.workList)
                if (index > best)
                    --index;
            return true;
        }
        return false;
    }

    // Sutherland-Hodgman against one side of the bounds.
    template<class Inside, class Intersect>
    void ClipAgainst(OutlinePath::Points& points, Inside inside, Intersect intersect)
    {
        const int count = int(points.size());
        if (count == 0)
            return;
        OutlinePath::Points out;
        out.reserve(count + 4);
        for (int k = 0; k < count; ++k)
        {
            const OutlinePoint& s = points[Wrap(k - 1, count)];
            const OutlinePoint& e = points[k];
            const bool sIn = inside(s), eIn = inside(e);
            // Entering adds the intersection before the end point, leaving adds the intersection
            // alone. When no point is inside, the list ends up empty.
            if (eIn)
            {
                if (!sIn)
                    out.push_back(intersect(s, e));
                out.push_back(e);
            }
            else if (sIn)
            {
                out.push_back(intersect(s, e));
            }
        }
        points.swap(out);
    }

    void ClipOutlineToBounds(OutlinePath& path)
    {
        const float minX = path.minX, maxX = path.maxX, minY = path.minY, maxY = path.maxY;
        auto atX = [](float x) {
            return [x](const OutlinePoint& s, const OutlinePoint& e) {
                // Called just for edges with one end on each side, so e.x and s.x differ.
                const float t = (x - s.x) / (e.x - s.x);
                return MakePoint(x, s.y + t * (e.y - s.y));
            };
        };
        auto atY = [](float y) {
            return [y](const OutlinePoint& s, const OutlinePoint& e) {
                const float t = (y - s.y) / (e.y - s.y);
                return MakePoint(s.x + t * (e.x - s.x), y);
            };
        };
        // Pushed neighbours can lie outside the box that BuildOutlinePath stored. Each side works
        // on the result of the one before, and the points added can take the path above its target
        // again.
        ClipAgainst(
            path.points, [minX](const OutlinePoint& p) { return p.x >= minX; }, atX(minX));
        ClipAgainst(
            path.points, [maxX](const OutlinePoint& p) { return p.x <= maxX; }, atX(maxX));
        ClipAgainst(
            path.points, [minY](const OutlinePoint& p) { return p.y >= minY; }, atY(minY));
        ClipAgainst(
            path.points, [maxY](const OutlinePoint& p) { return p.y <= maxY; }, atY(maxY));
    }

    void SimplifyByVertexRemoval(OutlinePath& path, int target)
    {
        target = std::max(target, 5);
        OutlinePath::Points& points = path.points;
        path.workList.clear();
        for (int i = 0; i < int(points.size()); ++i)
            path.workList.push_back(i);
        // The count is tested before each removal, so a path never drops below five points
        // and full detail removes nothing.
        while (target < int(points.size()))
        {
            // Two loops, because a cost reads the normals of both neighbours and these must be up
            // to date first. After the first round only the points around the last removal are
            // listed.
            for (int32_t index : path.workList)
                ComputeNormal(points, index);
            for (int32_t index : path.workList)
                ComputeRemovalCost(points, index);
            path.workList.clear();
            if (!RemoveCheapestVertex(path))
                break;
        }
        path.workList.clear();
        if (path.sign == kOutlineOuter)
            ClipOutlineToBounds(path);
    }

    // ------------------------------------------------------------------------------------------
    // Farthest-point refinement

    struct SpanCandidate
    {
        int start, end; // indices into the outline, end may wrap past the count
        int farthest;
        int pointCount; // points strictly inside the span
        int order;      // insertion order, to settle ties
    };

    bool MakeSpanCandidate(const OutlinePath::Points& points, int start, int end, int order, SpanCandidate& out)
    {
        const int count = int(points.size());
        // A span past the end of the list gets its end raised: 8 to 2 with 10 points becomes 8 to
        // 12 and covers 9, 0 and 1.
        if (end <= start)
            end += count;
        if (end - start < 2)
            return false;
        const OutlinePoint& a = points[start % count];
        const OutlinePoint& b = points[end % count];
        float best = -1.0f;
        int bestIndex = -1;
        for (int k = start + 1; k < end; ++k)
        {
            const OutlinePoint& p = points[k % count];
            const float d = DistanceToSegment(p.x, p.y, a.x, a.y, b.x, b.y);
            if (d >= best)
            {
                best = d;
                bestIndex = k % count;
            }
        }
        out.start = start % count;
        out.end = end % count;
        out.farthest = bestIndex;
        out.pointCount = end - start - 1;
        out.order = order;
        return true;
    }

    int FarthestFrom(const OutlinePath::Points& points, int from)
    {
        float best = -1.0f;
        int bestIndex = from;
        for (int k = 0; k < int(points.size()); ++k)
        {
            const float dx = points[k].x - points[from].x, dy = points[k].y - points[from].y;
            const float d = dx * dx + dy * dy;
            if (d >= best)
            {
                best = d;
                bestIndex = k;
            }
        }
        return bestIndex;
    }

    void SimplifyByFarthestPoints(OutlinePath& path, int target)
    {
        OutlinePath::Points& points = path.points;
        const int count = int(points.size());
        // Picks two anchors far apart: the point farthest from point 0, then the one farthest from
        // that. They divide the loop into two chains.
        const int a = FarthestFrom(points, 0);
        const int b = FarthestFrom(points, a);
        // Equal only when all points coincide.
        if (a == b)
            return;

        std::vector<bool, stl_allocator<bool, kMemTempAlloc>> keep(count, false);
        keep[a] = keep[b] = true;
        // The anchors already take two of the points. A target below 5 still allows two more, so
        // four points can remain here, while vertex removal stops at five.
        int budget = target < 5 ? 2 : target - 2;

        std::vector<SpanCandidate, stl_allocator<SpanCandidate, kMemTempAlloc>> queue;
        int order = 0;
        SpanCandidate candidate;
        if (MakeSpanCandidate(points, a, b, order++, candidate))
            queue.push_back(candidate);
        if (MakeSpanCandidate(points, b, a, order++, candidate))
            queue.push_back(candidate);

        while (budget > 0 && !queue.empty())
        {
            size_t largest = 0;
            for (size_t k = 1; k < queue.size(); ++k)
            {
                const SpanCandidate& c = queue[k];
                const SpanCandidate& l = queue[largest];
                // The span with the most points inside goes first, not the one with the largest
                // distance. Ties go to the older span, which keeps the result repeatable.
                if (c.pointCount > l.pointCount || (c.pointCount == l.pointCount && c.order < l.order))
                    largest = k;
            }
            const SpanCandidate span = queue[largest];
            queue.erase(queue.begin() + largest);
            keep[span.farthest] = true;
            if (--budget == 0)
                break;
            if (MakeSpanCandidate(points, span.start, span.farthest, order++, candidate))
                queue.push_back(candidate);
            if (MakeSpanCandidate(points, span.farthest, span.end, order++, candidate))
                queue.push_back(candidate);
        }

        OutlinePath::Points kept;
        for (int k = 0; k < count; ++k)
            if (keep[k])
                kept.push_back(points[k]);
        points.swap(kept);
    }

    void SimplifyOutlinePath(OutlinePath& path, float detail, int mode)
    {
        path.points = path.backup;
        const int count = int(path.points.size());
        // detail is the share to give up: 40 points with 0.25 leave a target of 30. 0 keeps the
        // full count as target and 1 asks for as few points as the mode allows.
        const float keepShare = 1.0f - std::min(std::max(detail, 0.0f), 1.0f);
        const int target = int(float(count) * keepShare);
        if (count < 5)
            return;
        if (mode == kOutlineVertexRemoval)
            SimplifyByVertexRemoval(path, target);
        else
            SimplifyByFarthestPoints(path, target);
    }

    float AutomaticOutlineDetail(float factor, float areaSum, const OutlinePaths& paths)
    {
        // Counted as triangles: an outer path of n points fills with n - 2, and each hole adds a
        // flat 2 whatever its size.
        float pointBudget = 0.0f;
        for (const OutlinePath& path : paths)
            pointBudget += path.sign == kOutlineOuter ? float(path.points.size()) - 2.0f : 2.0f;
        if (!(pointBudget > 0.0f))
            return 0.0f;
        // An area of 100000 in one path of 102 points gives 1 - 40.7 / 100, about 0.59, so 41
        // points are aimed for. A large shape with few points falls below 0 and is clamped, which
        // keeps them all.
        const float detail = 1.0f - areaSum * factor / pointBudget;
        return std::min(std::max(detail, 0.0f), 1.0f);
    }
}

void RemoveNearlyCollinearPoints(OutlinePath::Points& points)
{
    auto nearSegment = [&points](size_t i, size_t a, size_t b) {
        return DistanceToSegment(points[i].x, points[i].y, points[a].x, points[a].y, points[b].x, points[b].y) <= kCollinearDistance;
    };
    size_t i = 1;
    while (i + 1 < points.size())
    {
        // After an erase i stays, so the next point is measured against the same predecessor.
        // Duplicates have distance 0 and go as well.
        if (nearSegment(i, i - 1, i + 1))
            points.erase(points.begin() + i);
        else
            ++i;
    }
    // The loop leaves out the first and last points, whose neighbours lie across the closing edge.
    // A path that lies all on one line can shrink to two points, so callers must expect fewer than
    // three.
    if (points.size() >= 3 && nearSegment(0, points.size() - 1, 1))
        points.erase(points.begin());
    if (points.size() >= 3 && nearSegment(points.size() - 1, points.size() - 2, 0))
        points.pop_back();
}

void GenerateSpriteOutline(OutlinePaths& paths, const uint8_t* pixels, int width, int height, float detail,
                           uint8_t alphaTolerance, bool keepHoles, int extrude, float offset, int mode)
{
    paths.clear();
    // The corner grid must be addressable; larger images are not sprites.
    if (pixels == nullptr || width <= 0 || height <= 0 || width > 32767 || height > 32767)
        return;

    // reference stays as built and tells outlines from holes, while work is used up by the
    // tracing.
    OutlineMask reference;
    BuildOutlineMask(reference, pixels, width, height, alphaTolerance, extrude);
    OutlineMask work = reference;

    OutlinePaths generated;
    float areaSum = 0.0f;
    const float minimumAutomaticHole = float(width) * float(height) * 0.25f;
    TracedContour contour;
    size_t cursor = 0;
    while (TraceNextContour(work, reference, cursor, contour))
    {
        if (contour.sign == kOutlineHole)
        {
            // The hole has already been cleared from the mask, so shapes lying inside it are still
            // traced as outer contours.
            if (!keepHoles)
                continue;
            if (detail < 0.0f && contour.area < minimumAutomaticHole)
                continue;
        }
        generated.push_back(OutlinePath());
        BuildOutlinePath(generated.back(), contour, width, height, offset);
        areaSum += contour.sign == kOutlineOuter ? contour.area : -contour.area;
    }

    if (detail < 0.0f)
        detail = AutomaticOutlineDetail(kAutomaticDetailFactor, areaSum, generated);

    for (OutlinePath& path : generated)
    {
        SimplifyOutlinePath(path, detail, mode);
        for (OutlinePoint& p : path.points)
        {
            // Halves go towards larger values: 2.5 becomes 3 and -0.5 becomes 0.
            p.x = std::floor(p.x + 0.5f);
            p.y = std::floor(p.y + 0.5f);
        }
    }

    paths.reserve(generated.size());
    for (const OutlinePath& path : generated)
    {
        paths.push_back(path);
        // Done after rounding, which can put neighbours on one line or on the same spot.
        RemoveNearlyCollinearPoints(paths.back().points);
    }
}

bool GetOutlineRect(const OutlinePaths& paths, float& x, float& y, float& width, float& height)
{
    if (paths.empty())
        return false;
    float minX = INFINITY, minY = INFINITY, maxX = -INFINITY, maxY = -INFINITY;
    for (const OutlinePath& path : paths)
    {
        // These boxes were stored before simplification and rounding, so the result can differ
        // from the extent of the final points.
        minX = std::min(minX, path.minX);
        minY = std::min(minY, path.minY);
        maxX = std::max(maxX, path.maxX);
        maxY = std::max(maxY, path.maxY);
    }
    x = minX;
    y = minY;
    width = maxX - minX;
    height = maxY - minY;
    return true;
}

bool TriangulateOutline(const OutlinePaths& paths, dynamic_array<Vector2f>& vertices, dynamic_array<uint32_t>& indices)
{
    vertices.clear();
    indices.clear();

    ContourTessellator tessellator;
    for (const OutlinePath& path : paths)
    {
        OutlinePath::Points points = path.points;
        RemoveNearlyCollinearPoints(points);
        if (points.size() < 3)
            continue;
        dynamic_array<Vector2f> contour(kMemTempAlloc);
        contour.reserve(points.size());
        for (const OutlinePoint& p : points)
            contour.push_back(Vector2f(p.x, p.y));
        tessellator.AddContour(contour.data(), contour.size());
    }
    dynamic_array<Vector2f> corners(kMemTempAlloc);
    // Under the non-zero rule a point inside an outer contour counts 1 and a point inside its hole
    // 1 - 1 = 0, so holes stay open. On failure both outputs are left empty.
    if (!tessellator.Tessellate(kContourWindingNonZero, corners))
        return false;

    for (const Vector2f& corner : corners)
    {
        const float x = corner.x;
        const float y = corner.y;
        // The current size stands for not found, and is also the index the new vertex gets when it
        // is appended.
        uint32_t index = vertices.size();
        for (uint32_t k = 0; k < vertices.size(); ++k)
        {
            if (std::fabs(vertices[k].x - x) <= kVertexMatchDistance && std::fabs(vertices[k].y - y) <= kVertexMatchDistance)
            {
                index = k;
                break;
            }
        }
        if (index == vertices.size())
            vertices.push_back(Vector2f(x, y));
        indices.push_back(index);
    }
    // Rounded after the matching, so two vertices that land on the same spot keep separate
    // indices.
    for (Vector2f& v : vertices)
    {
        v.x = std::floor(v.x + 0.5f);
        v.y = std::floor(v.y + 0.5f);
    }
    return true;
}
