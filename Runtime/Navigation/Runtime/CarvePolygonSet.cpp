/*
 * Cuts hulls out of a set of polygons with up to six vertices and links what is left along shared
 * edges. Vertices and polygons are appended first, then carveByHulls runs, and finishCarve comes
 * last. For each hull a polygon is clipped to the part inside, the rest is cut into triangles
 * around that part, and these are merged into larger convex pieces that return to the set under
 * the source of the polygon they replace. Positions are snapped to steps of 0.01, so equal corners
 * compare equal and new ones share a vertex, which the edge matching relies on.
 */
#include "Runtime/Navigation/Runtime/CarvePolygonSet.h"

#include <algorithm>

namespace
{
    // Compared with the squared double area over the squared reach, which for a triangle is its
    // height squared: a height of about 0.0001 or less counts as degenerate.
    const float kDegenerateRatio = 9.999999e-9f;

    float CarveDistanceSquared(const Vector3f& a, const Vector3f& b)
    {
        const float dx = b.x - a.x, dy = b.y - a.y, dz = b.z - a.z;
        return dx * dx + dy * dy + dz * dz;
    }

    bool SameCarvePoint(const Vector3f& a, const Vector3f& b)
    {
        return a.x == b.x && a.y == b.y && a.z == b.z;
    }

    // The remainder of a negative number is negative in C++, so n is added before the second
    // remainder: for i = -1 and n = 5 this gives -1, then 4, then 4.
    int WrapIndex(int i, int n)
    {
        return ((i % n) + n) % n;
    }

    void MakeTriangle(const Vector3f& a, const Vector3f& b, const Vector3f& c, CarvePoints& out)
    {
        out.count = 0;
        out.push(a);
        out.push(b);
        out.push(c);
    }

    // A candidate is tested, its points from the inner polygon quantised, and tested again.
    void KeepTriangle(CarvePoints& triangle, const bool* fromInside, dynamic_array<CarvePoints>& pieces, bool& kept)
    {
        kept = false;
        if (CarvePolygonSet::IsDegenerate(triangle.points, 3))
            return;
        // The outer polygon's points come from the set and are snapped already; only the clipped
        // ones need it.
        for (int i = 0; i < 3; i++)
            if (fromInside[i])
                triangle.points[i] = CarvePolygonSet::Quantize(triangle.points[i]);
        // Snapping can flatten a thin triangle or turn its winding over, so the first test is not
        // enough.
        if (CarvePolygonSet::IsDegenerate(triangle.points, 3))
            return;
        pieces.push_back(triangle);
        kept = true;
    }

    // One edge with the polygons on its two sides; polygon2 is -1 until the second side turns up.
    struct SharedEdge
    {
        uint32_t key;
        int polygon1, edge1, polygon2, edge2;
    };
}

CarvePolygonSet::CarvePolygonSet()
    : m_Polygons(kMemNavigation)
    , m_Vertices(kMemNavigation)
    , m_Sources(kMemNavigation)
    , m_Pieces(kMemNavigation)
{
}

float CarvePolygonSet::Quantize(float x)
{
    // Rounds to the nearest hundredth. The cast cuts towards zero, so negative values are first
    // pushed down by almost one: 1.237 gives 124.2, then 124 and 1.24; -1.237 gives -123.2, then
    // about -124.2, then -124 and -1.24.
    float t = x * 100.0f + 0.5f;
    if (t < 0.0f)
        t -= 0.99999994f;
    return float(int(t)) * 0.01f;
}

Vector3f CarvePolygonSet::Quantize(const Vector3f& p)
{
    return Vector3f(Quantize(p.x), Quantize(p.y), Quantize(p.z));
}

// Sums a triangle fan in the xz plane, which gives twice the signed area. The sign is positive for
// a corner order such as (0,0), (0,1), (1,0) in x and z, so a polygon wound the other way counts
// as degenerate too. The second test catches slivers relative to their length: a base of 10 with a
// height of 0.00005 gives an area of 0.0005, and 0.00000025 is below 100 times the ratio.
bool CarvePolygonSet::IsDegenerate(const Vector3f* p, int count)
{
    if (count < 3)
        return true;
    float area = 0.0f;
    for (int i = 1; i <= count - 2; i++)
        area += (p[i].z - p[0].z) * (p[i + 1].x - p[0].x) - (p[i].x - p[0].x) * (p[i + 1].z - p[0].z);
    float reach = 0.0f;
    for (int i = 1; i < count; i++)
        reach = std::max(reach, CarveDistanceSquared(p[0], p[i]));
    return area <= 0.0f || area * area <= reach * kDegenerateRatio;
}

void CarvePolygonSet::reserve(int polygons, int vertices)
{
    m_Polygons.reserve(size_t(polygons));
    m_Sources.reserve(size_t(polygons));
    m_Vertices.reserve(size_t(vertices));
}

void CarvePolygonSet::appendVertex(const Vector3f& point)
{
    // Not welded, unlike weldVertex: the indices given to appendPolygon count vertices in the
    // order they were appended.
    m_Vertices.push_back(Quantize(point));
}

void CarvePolygonSet::appendPolygon(const uint16_t* indices, int count, int source)
{
    // Zeroed so that the neighbours start at 0, which stands for no neighbour.
    CarvePolygon polygon = {};
    polygon.vertexCount = std::min(count, 6);
    for (int i = 0; i < polygon.vertexCount; i++)
        polygon.vertices[i] = indices[i];
    polygon.changed = 0;
    m_Polygons.push_back(polygon);
    m_Sources.push_back(source);
}

// Returns the first vertex at the snapped position or adds a new one. Pieces that meet at a corner
// thus get the same index, without which collectSharedEdges could not pair their edges.
int CarvePolygonSet::weldVertex(const Vector3f& point)
{
    const Vector3f q = Quantize(point);
    for (size_t i = 0; i < m_Vertices.size(); i++)
        if (SameCarvePoint(m_Vertices[i], q))
            return int(i);
    m_Vertices.push_back(q);
    return int(m_Vertices.size() - 1);
}

void CarvePolygonSet::addPiece(const CarvePoints& piece, int source, int changed)
{
    if (piece.count > 6 || IsDegenerate(piece.points, piece.count))
        return;
    CarvePolygon polygon = {};
    polygon.vertexCount = piece.count;
    polygon.changed = changed;
    for (int i = 0; i < piece.count; i++)
    {
        const int index = weldVertex(piece.points[i]);
        // Indices are 16-bit in the tile: a set that outgrows them takes no more pieces.
        if (index > 0xFFFF)
            return;
        polygon.vertices[i] = uint16_t(index);
    }
    // Tested again because welding has snapped the corners, and the shape that counts is the one
    // the set stores.
    if (polygonIsDegenerate(polygon))
        return;
    m_Polygons.push_back(polygon);
    m_Sources.push_back(source);
}

// m_Sources runs parallel to m_Polygons, so both lose the same index. Later polygons move down by
// one, which callers in a loop must allow for.
void CarvePolygonSet::removePolygon(int index)
{
    m_Polygons.erase(m_Polygons.begin() + index);
    m_Sources.erase(m_Sources.begin() + index);
}

void CarvePolygonSet::polygonPositions(int index, CarvePoints& out) const
{
    const CarvePolygon& polygon = m_Polygons[size_t(index)];
    out.count = 0;
    for (int i = 0; i < polygon.vertexCount; i++)
        out.push(m_Vertices[polygon.vertices[i]]);
}

bool CarvePolygonSet::polygonIsDegenerate(const CarvePolygon& polygon) const
{
    Vector3f points[6];
    for (int i = 0; i < polygon.vertexCount; i++)
        points[i] = m_Vertices[polygon.vertices[i]];
    return IsDegenerate(points, polygon.vertexCount);
}

// Keeps the side where the distance is zero or negative. The signs are tested strictly, so a
// corner on the plane is kept once and makes no extra crossing point. Both crossing cases start
// from the inner end: an edge walked in opposite directions by two polygons gives exactly the same
// point. With distances of -1 inside and 3 outside, it lies a quarter of the way out.
void CarvePolygonSet::ClipByPlane(const CarvePoints& polygon, const CarvePlane& plane, CarvePoints& out)
{
    out.count = 0;
    const int n = polygon.count;
    if (n == 0)
        return;
    auto distance = [&](const Vector3f& v) { return plane.nx * v.x + plane.ny * v.y + plane.nz * v.z + plane.d; };
    Vector3f prev = polygon.points[n - 1];
    float dPrev = distance(prev);
    for (int i = 0; i < n; i++)
    {
        const Vector3f cur = polygon.points[i];
        const float dCur = distance(cur);
        if (dCur < 0.0f && dPrev > 0.0f)
            out.push(cur + (prev - cur) * (-dCur / (dPrev - dCur)));
        else if (dCur > 0.0f && dPrev < 0.0f)
            out.push(prev + (cur - prev) * (-dPrev / (dCur - dPrev)));
        if (dCur <= 0.0f)
            out.push(cur);
        prev = cur;
        dPrev = dCur;
    }
}

void CarvePolygonSet::ClipByHull(const CarvePoints& polygon, const CarveHull& hull, CarvePoints& out)
{
    // ClipByPlane empties its output before it reads the input, so the two must be different
    // objects. A hull without planes returns the whole polygon.
    CarvePoints work = polygon;
    for (size_t i = 0; i < hull.planes.size(); i++)
    {
        ClipByPlane(work, hull.planes[i], out);
        if (out.count == 0)
            return;
        work = out;
    }
    out = work;
}

// The value is twice the area of the triangle a, b, p, so over a fixed edge the largest value is
// the farthest vertex. Vertices on the line or on the inner side give -1 as the result, and of
// equal ones the first wins.
int CarvePolygonSet::FarthestVertexBeyond(const Vector3f& a, const Vector3f& b, const CarvePoints& polygon)
{
    int best = -1;
    float bestValue = 0.0f;
    for (int i = 0; i < polygon.count; i++)
    {
        const Vector3f& p = polygon.points[i];
        const float value = (b.z - a.z) * (p.x - a.x) - (b.x - a.x) * (p.z - a.z);
        if (value > bestValue)
        {
            bestValue = value;
            best = i;
        }
    }
    return best;
}

void CarvePolygonSet::SubtractInside(const CarvePoints& P, const CarvePoints& I, dynamic_array<CarvePoints>& pieces)
{
    const int n = P.count;
    const int k = I.count;
    if (n < 3 || k < 1)
        return;
    CarvePoints triangle;
    bool kept = false;
    const bool lastInside[3] = { false, false, true };
    // The hull meets the polygon in a single point, so there are no inner edges and a fan around
    // that point covers it. Outer edges that run through the point give flat triangles, which
    // KeepTriangle drops.
    if (k == 1)
    {
        for (int j = 0; j < n; j++)
        {
            MakeTriangle(P.points[j], P.points[WrapIndex(j + 1, n)], I.points[0], triangle);
            KeepTriangle(triangle, lastInside, pieces, kept);
        }
        return;
    }
    int first[CarvePoints::kCapacity];
    int last[CarvePoints::kCapacity];
    bool used[CarvePoints::kCapacity];
    for (int m = 0; m < k; m++)
        first[m] = last[m] = -1;
    for (int j = 0; j < n; j++)
        used[j] = false;
    const bool firstTwoInside[3] = { true, true, false };
    for (int m = 0; m < k; m++)
    {
        const int p = m == 0 ? k - 1 : m - 1;
        const int s = FarthestVertexBeyond(I.points[m], I.points[p], P);
        // The edge from p to m ends the outer stretch seen from p and begins the one seen from m.
        first[m] = s;
        last[p] = s;
        if (s != -1)
        {
            MakeTriangle(I.points[m], I.points[p], P.points[s], triangle);
            KeepTriangle(triangle, firstTwoInside, pieces, kept);
        }
    }
    // Each walk needs its own start: a vertex whose inner edge lies on the polygon's rim has no
    // first (or no last) vertex, and the walk from the other end still covers its side.
    for (int m = 0; m < k; m++)
    {
        int j = first[m];
        for (int step = 0; j != -1 && step < n && j != last[m]; step++)
        {
            const int next = WrapIndex(j + 1, n);
            // used[j] stands for the outer edge from j to j + 1. It keeps the backward walk from
            // covering the same edge again when the forward walk has done so.
            if (!used[j])
            {
                MakeTriangle(P.points[j], P.points[next], I.points[m], triangle);
                KeepTriangle(triangle, lastInside, pieces, kept);
                if (!kept)
                    break;
                used[j] = true;
            }
            j = next;
        }
        j = last[m];
        for (int step = 0; j != -1 && step < n && j != first[m]; step++)
        {
            const int prev = WrapIndex(j - 1, n);
            if (!used[prev])
            {
                MakeTriangle(P.points[prev], P.points[j], I.points[m], triangle);
                KeepTriangle(triangle, lastInside, pieces, kept);
                if (!kept)
                    break;
                used[prev] = true;
            }
            j = prev;
        }
    }
}

// Joins two polygons along one edge that they walk in opposite directions, provided the result has
// at most six corners and is strictly convex. Two triangles share two corners and give 3 + 3 - 2 =
// 4. Points are compared exactly, which works because the pieces carry copies of the same snapped
// points. merged is written only on success.
bool CarvePolygonSet::JoinPair(const CarvePoints& A, const CarvePoints& B, CarvePoints& merged)
{
    const int na = A.count, nb = B.count;
    if (na < 3 || nb < 3 || na + nb - 2 > 6)
        return false;
    int fi = -1, fj = -1;
    for (int i = 0; i < na && fi < 0; i++)
    {
        for (int j = 1; j <= nb; j++)
        {
            if (SameCarvePoint(A.points[i], B.points[j % nb]) && SameCarvePoint(A.points[WrapIndex(i + 1, na)], B.points[j - 1]))
            {
                fi = i;
                fj = j % nb;
                break;
            }
        }
    }
    if (fi < 0)
        return false;
    auto a = [&](int i) -> const Vector3f& { return A.points[WrapIndex(fi + i, na)]; };
    auto b = [&](int j) -> const Vector3f& { return B.points[WrapIndex(fj + j, nb)]; };
    // Only the two ends of the shared edge get a new angle, so they are tested first. A straight
    // corner gives 0 and is refused as well.
    const float junction1 = (a(0).z - a(-1).z) * (b(1).x - a(-1).x) - (a(0).x - a(-1).x) * (b(1).z - a(-1).z);
    if (junction1 <= 0.0f)
        return false;
    const float junction2 = (b(-2).x - a(1).x) * (a(2).z - a(1).z) - (b(-2).z - a(1).z) * (a(2).x - a(1).x);
    if (junction2 <= 0.0f)
        return false;
    CarvePoints out;
    // a(0) is the same point as b(0), and a(1) the same as the last point of B, so each loop
    // leaves out one of them.
    for (int i = 1; i < na; i++)
        out.push(a(i));
    for (int j = 0; j < nb - 1; j++)
        out.push(b(j));
    for (int i = 0; i < out.count; i++)
    {
        const Vector3f& p = out.points[WrapIndex(i - 1, out.count)];
        const Vector3f& c = out.points[i];
        const Vector3f& nx = out.points[WrapIndex(i + 1, out.count)];
        if (!((nx.x - p.x) * (c.z - p.z) - (nx.z - p.z) * (c.x - p.x) > 0.0f))
            return false;
    }
    merged = out;
    return true;
}

void CarvePolygonSet::MergePieces(dynamic_array<CarvePoints>& pieces)
{
    CarvePoints merged;
    for (size_t i = 0; i < pieces.size(); i++)
    {
        CarvePoints current = pieces[i];
        // Goes from the end, so erasing an entry moves only those already tried. Each later piece
        // is tried once, against the piece as it has grown so far.
        for (size_t j = pieces.size() - 1; j > i; j--)
        {
            if (JoinPair(current, pieces[j], merged))
            {
                current = merged;
                pieces.erase(pieces.begin() + j);
            }
        }
        pieces[i] = current;
    }
}

bool CarvePolygonSet::carveByHulls(const CarveHull* hulls, int hullCount)
{
    bool cut = false;
    CarvePoints positions, inside;
    for (int h = 0; h < hullCount; h++)
    {
        // The count is fixed before the loop because pieces go to the end of the set and must not
        // be cut by the same hull again. The next hull does visit them.
        int remaining = int(m_Polygons.size());
        int i = 0;
        while (remaining-- > 0)
        {
            polygonPositions(i, positions);
            ClipByHull(positions, hulls[h], inside);
            if (inside.count == 0)
            {
                i++;
                continue;
            }
            // A polygon wholly inside the hull equals its inner part, leaves no pieces and so
            // vanishes from the set.
            m_Pieces.clear();
            SubtractInside(positions, inside, m_Pieces);
            MergePieces(m_Pieces);
            const int source = m_Sources[size_t(i)];
            // The next polygon moves into index i, which is why i does not advance here. With
            // three polygons and a cut in the second, the third is handled at index 1.
            removePolygon(i);
            for (size_t p = 0; p < m_Pieces.size(); p++)
                addPiece(m_Pieces[p], source, 1);
            cut = true;
        }
    }
    return cut;
}

void CarvePolygonSet::finishCarve()
{
    // Runs backwards so that a removal does not shift polygons still to be tested. It has to come
    // before the edges are collected, since neighbours are stored as polygon indices.
    for (size_t i = m_Polygons.size(); i-- > 0;)
        if (polygonIsDegenerate(m_Polygons[i]))
            removePolygon(int(i));
    collectSharedEdges();
}

void CarvePolygonSet::collectSharedEdges()
{
    dynamic_array<SharedEdge> edges(kMemNavigation);
    // Open addressing over the keys: each slot holds the latest entry of its key, the only one
    // that can still lack a second side.
    size_t edgeTotal = 0;
    for (size_t i = 0; i < m_Polygons.size(); i++)
        edgeTotal += size_t(m_Polygons[i].vertexCount);
    size_t tableSize = 16;
    // A power of two lets the mask replace a remainder, and at least twice as many slots as edges
    // means a probe always ends at a free one. For 20 edges the size goes from 16 to 32 to 64.
    while (tableSize < edgeTotal * 2)
        tableSize <<= 1;
    dynamic_array<int> table(kMemNavigation);
    table.resize_initialized(tableSize, -1);
    edges.reserve(edgeTotal);
    for (size_t i = 0; i < m_Polygons.size(); i++)
    {
        const CarvePolygon& polygon = m_Polygons[i];
        const int n = polygon.vertexCount;
        for (int step = 0; step < n; step++)
        {
            const int e = step == 0 ? n - 1 : step - 1;
            const uint16_t va = polygon.vertices[e];
            const uint16_t vb = polygon.vertices[(e + 1) % n];
            // The smaller index goes first, so both directions of an edge share a key: 7 to 3 and
            // 3 to 7 both give 0x00030007.
            const uint32_t key = (uint32_t(std::min(va, vb)) << 16) | std::max(va, vb);
            size_t slot = (key * 2654435761u) & (tableSize - 1);
            while (table[slot] != -1 && edges[size_t(table[slot])].key != key)
                slot = (slot + 1) & (tableSize - 1);
            if (table[slot] != -1 && edges[size_t(table[slot])].polygon2 == -1)
            {
                SharedEdge& entry = edges[size_t(table[slot])];
                entry.polygon2 = int(i);
                entry.edge2 = e;
                continue;
            }
            // Reached for a new key, or when the latest entry already has two sides. A third
            // polygon on an edge thus opens a fresh entry, which a fourth would complete.
            edges.push_back(SharedEdge{ key, int(i), e, -1, -1 });
            table[slot] = int(edges.size() - 1);
        }
    }
    for (size_t i = 0; i < edges.size(); i++)
    {
        const SharedEdge& entry = edges[i];
        if (entry.polygon2 == -1)
            continue;
        // Stored plus one, since 0 means no neighbour: polygon 0 is written as 1. Edges seen from
        // one side only keep their 0.
        m_Polygons[size_t(entry.polygon1)].neighbours[entry.edge1] = uint16_t(entry.polygon2 + 1);
        m_Polygons[size_t(entry.polygon2)].neighbours[entry.edge2] = uint16_t(entry.polygon1 + 1);
    }
}
