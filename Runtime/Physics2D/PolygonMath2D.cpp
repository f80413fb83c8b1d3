/*
 * Turns contours into convex pieces that Box2D can take as polygon shapes. The tessellator's
 * triangles are first rewritten as loops of shared vertex indices, so that two neighbours can be
 * recognised by one edge walked in opposite directions. Loops are then merged greedily across such
 * edges while the union stays convex and small enough. What remains is welded and put through the
 * same validity test that callers can use on their own point lists. No state is kept between
 * calls.
 */
#include "Runtime/Physics2D/PolygonMath2D.h"
#include <cmath>
#include <cstring>
#include <unordered_map>
#include "Runtime/Core/Math/ContourTessellator.h"
#include "Runtime/Core/Memory/STLAllocator.h"

namespace
{
    // Half of Box2D's linear slop of 0.005, squared as Box2D compares it.
    const float kWeldDistanceSquared = 0.0025f;
    // FLT_EPSILON squared, so that it can be compared with a squared length without a square root.
    const float kEdgeLengthSquared = 1.4210855e-14f;
    const float kMinimumArea = 1.1920929e-7f;

    // Positive when b lies counterclockwise of a as seen from the first point, zero when the three
    // are in line: (0, 0), (1, 0) and (0, 1) give 1.
    float CrossOfOffsets(const Vector2f& from, const Vector2f& a, const Vector2f& b)
    {
        const float ax = a.x - from.x;
        const float ay = a.y - from.y;
        const float bx = b.x - from.x;
        const float by = b.y - from.y;
        return ax * by - ay * bx;
    }

    float DistanceSquared(const Vector2f& a, const Vector2f& b)
    {
        const float dx = a.x - b.x;
        const float dy = a.y - b.y;
        return dx * dx + dy * dy;
    }
}

// The points need not come in hull order, since a new hull is wrapped around the welded ones and
// only that hull is measured.
bool IsValidConvexPolygon2D(const Vector2f* points, int count)
{
    if (points == nullptr || count < 3 || count > kMaxPolygon2DVertices)
        return false;
    Vector2f kept[kMaxPolygon2DVertices];
    int keptCount = 0;
    for (int i = 0; i < count; i++)
    {
        bool unique = true;
        for (int j = 0; j < keptCount; j++)
        {
            // Negated so that a NaN distance counts as welded. A NaN first point is kept, but each
            // later point then compares as welded to it, and too few remain.
            if (!(DistanceSquared(points[i], kept[j]) >= kWeldDistanceSquared))
            {
                unique = false;
                break;
            }
        }
        if (unique)
            kept[keptCount++] = points[i];
    }
    if (keptCount < 3)
        return false;

    // Gift wrapping from the rightmost point (the lower one on a tie).
    int start = 0;
    for (int i = 1; i < keptCount; i++)
    {
        if (kept[i].x > kept[start].x || (kept[i].x == kept[start].x && kept[i].y < kept[start].y))
            start = i;
    }
    int hull[kMaxPolygon2DVertices];
    int hullCount = 0;
    int current = start;
    for (;;)
    {
        // Stops a wrap that rounding keeps from returning to its start before it writes past the
        // array.
        if (hullCount >= kMaxPolygon2DVertices)
            return false;
        hull[hullCount++] = current;
        int next = 0;
        for (int j = 1; j < keptCount; j++)
        {
            // The current point cannot be its own successor, and its zero offset would make each
            // cross product 0, so the next candidate replaces it untested.
            if (next == current)
            {
                next = j;
                continue;
            }
            // A negative cross means j lies clockwise of the candidate, so taking it leaves the
            // other points on the left and the hull runs counterclockwise. On a straight line the
            // farther point wins: from (0, 0), the point (2, 0) replaces (1, 0), which drops out
            // of the hull.
            const float cross = CrossOfOffsets(kept[current], kept[next], kept[j]);
            if (cross < 0.0f || (cross == 0.0f && DistanceSquared(kept[j], kept[current]) > DistanceSquared(kept[next], kept[current])))
                next = j;
        }
        current = next;
        if (current == start)
            break;
    }
    if (hullCount < 3)
        return false;

    // Shoelace sum, positive for a counterclockwise hull; the unit square adds 0, 0.5, 0.5 and 0
    // to give 1.
    float area = 0.0f;
    for (int i = 0; i < hullCount; i++)
    {
        const Vector2f& a = kept[hull[i]];
        const Vector2f& b = kept[hull[(i + 1) % hullCount]];
        if (!(DistanceSquared(a, b) > kEdgeLengthSquared))
            return false;
        area += 0.5f * (a.x * b.y - a.y * b.x);
    }
    // The comparison already refuses NaN; isfinite is there for an area that overflowed to
    // infinity.
    return area > kMinimumArea && std::isfinite(area);
}

namespace
{
    // Box2D's linear slop, squared.
    const float kPieceWeldDistanceSquared = 2.5e-5f;
    // Turns this much against the winding, relative to the edge lengths, still count as straight.
    const float kConvexTolerance = 1e-6f;

    // A polygon under construction, as indices into the shared positions. A loop that is not alive
    // was either degenerate from the start or absorbed by another, and its vertices must no longer
    // be used.
    struct PieceLoop
    {
        uint32_t vertices[kMaxPolygon2DVertices];
        int count;
        bool alive;
    };

    // The direction is part of the key: loops of the same winding walk a shared edge in opposite
    // directions, so a to b and b to a belong to different owners.
    uint64_t DirectedEdgeKey(uint32_t from, uint32_t to)
    {
        return ((uint64_t)from << 32) | to;
    }

    // Tests the turn at each corner. The cross product is divided, in effect, by both edge
    // lengths, so the tolerance bounds the sine of the turn and does not depend on the polygon's
    // size. A NaN fails.
    bool IsConvexLoop(const dynamic_array<Vector2f>& positions, const uint32_t* loop, int count)
    {
        for (int i = 0; i < count; i++)
        {
            const Vector2f& a = positions[loop[(i + count - 1) % count]];
            const Vector2f& b = positions[loop[i]];
            const Vector2f& c = positions[loop[(i + 1) % count]];
            const float ex = b.x - a.x, ey = b.y - a.y;
            const float fx = c.x - b.x, fy = c.y - b.y;
            const float cross = ex * fy - ey * fx;
            const float scale = std::sqrt((ex * ex + ey * ey) * (fx * fx + fy * fy));
            if (!(cross >= -kConvexTolerance * scale))
                return false;
        }
        return true;
    }

    int IndexInLoop(const PieceLoop& loop, uint32_t vertex)
    {
        for (int i = 0; i < loop.count; i++)
        {
            if (loop.vertices[i] == vertex)
                return i;
        }
        return -1;
    }
}

// When tessellation fails, the pieces are already cleared and the count is zero. True can still
// come with no pieces at all, so callers have to look at both.
bool DecomposeContours2D(const ContourTessellator& contours, dynamic_array<ConvexPolygon2D>& pieces, int& dropped)
{
    pieces.clear();
    dropped = 0;
    dynamic_array<Vector2f> corners(kMemTempAlloc);
    if (!contours.Tessellate(kContourWindingOdd, corners))
        return false;

    // One index per distinct corner position, so that neighbouring triangles share their edges.
    using PositionMap = std::unordered_map<uint64_t, uint32_t, std::hash<uint64_t>, std::equal_to<uint64_t>,
                                           stl_allocator<std::pair<const uint64_t, uint32_t>, kMemTempAlloc>>;
    PositionMap indexOf(corners.size());
    dynamic_array<Vector2f> positions(kMemTempAlloc);
    dynamic_array<PieceLoop> loops(kMemTempAlloc);
    // The elements start uninitialized, so the loop below must set each field.
    loops.resize_uninitialized(corners.size() / 3);
    for (size_t t = 0; t < loops.size(); t++)
    {
        PieceLoop& loop = loops[t];
        loop.count = 3;
        loop.alive = true;
        for (int k = 0; k < 3; k++)
        {
            const Vector2f& corner = corners[t * 3 + k];
            uint32_t bitsX, bitsY;
            std::memcpy(&bitsX, &corner.x, 4);
            std::memcpy(&bitsY, &corner.y, 4);
            // The exact bits of x and y form the key, with no tolerance. An existing entry is left
            // alone and its index reused; a new one gets the index that the push_back right after
            // it fills.
            auto inserted = indexOf.emplace(((uint64_t)bitsX << 32) | bitsY, (uint32_t)positions.size());
            if (inserted.second)
                positions.push_back(corner);
            loop.vertices[k] = inserted.first->second;
        }
        // Two corners in one place: nothing to cover.
        if (loop.vertices[0] == loop.vertices[1] || loop.vertices[1] == loop.vertices[2] || loop.vertices[0] == loop.vertices[2])
            loop.alive = false;
    }

    using EdgeOwners = std::unordered_map<uint64_t, uint32_t, std::hash<uint64_t>, std::equal_to<uint64_t>,
                                          stl_allocator<std::pair<const uint64_t, uint32_t>, kMemTempAlloc>>;
    EdgeOwners owners(corners.size());
    for (uint32_t t = 0; t < (uint32_t)loops.size(); t++)
    {
        // Degenerate triangles register no edges, so no merge can reach them.
        for (int k = 0; k < 3 && loops[t].alive; k++)
            owners[DirectedEdgeKey(loops[t].vertices[k], loops[t].vertices[(k + 1) % 3])] = t;
    }

    // Greedy merging across shared edges.
    uint32_t merged[kMaxPolygon2DVertices];
    for (uint32_t p = 0; p < (uint32_t)loops.size(); p++)
    {
        PieceLoop& piece = loops[p];
        if (!piece.alive)
            continue;
        bool grew = true;
        // Each merge changes the piece's edges, so the search starts again from the first edge
        // until a full round finds no partner.
        while (grew)
        {
            grew = false;
            for (int k = 0; k < piece.count && !grew; k++)
            {
                const uint32_t a = piece.vertices[k];
                const uint32_t b = piece.vertices[(k + 1) % piece.count];
                auto across = owners.find(DirectedEdgeKey(b, a));
                if (across == owners.end() || across->second == p || !loops[across->second].alive)
                    continue;
                PieceLoop& other = loops[across->second];
                // The two shared corners count once: two triangles give 3 + 3 - 2 = 4 points,
                // while 7 and 4 would give 9 and are refused.
                const int total = piece.count + other.count - 2;
                const int atA = IndexInLoop(other, a);
                if (total > kMaxPolygon2DVertices || atA < 0)
                    continue;
                // This piece from b round to a, then the other's points between a and b.
                int n = 0;
                // For piece 0, 1, 2 and neighbour 1, 0, 3 across edge 0 to 1, this writes 1, 2, 0
                // and the next loop adds 3.
                for (int i = 0; i < piece.count; i++)
                    merged[n++] = piece.vertices[(k + 1 + i) % piece.count];
                for (int i = 1; i < other.count - 1; i++)
                    merged[n++] = other.vertices[(atA + i) % other.count];
                if (!IsConvexLoop(positions, merged, n))
                    continue;
                // The shared edge is now inside the piece. The neighbour's other edges are handed
                // to p, so that later lookups find the living piece and not the dead loop.
                owners.erase(DirectedEdgeKey(a, b));
                owners.erase(DirectedEdgeKey(b, a));
                for (int i = 0; i < other.count; i++)
                {
                    const uint64_t key = DirectedEdgeKey(other.vertices[i], other.vertices[(i + 1) % other.count]);
                    auto owned = owners.find(key);
                    if (owned != owners.end())
                        owned->second = p;
                }
                other.alive = false;
                std::memcpy(piece.vertices, merged, sizeof(uint32_t) * (size_t)n);
                piece.count = n;
                grew = true;
            }
        }
    }

    for (const PieceLoop& loop : loops)
    {
        if (!loop.alive)
            continue;
        ConvexPolygon2D piece;
        piece.count = 0;
        for (int i = 0; i < loop.count; i++)
        {
            const Vector2f& point = positions[loop.vertices[i]];
            if (piece.count > 0 && DistanceSquared(point, piece.points[piece.count - 1]) <= kPieceWeldDistanceSquared)
                continue;
            piece.points[piece.count++] = point;
        }
        // A piece that welding leaves with fewer than 3 points counts as dropped too; triangles
        // that were degenerate from the start were skipped above and do not.
        if (piece.count > 2 && IsValidConvexPolygon2D(piece.points, piece.count))
            pieces.push_back(piece);
        else
            dropped++;
    }
    return true;
}
