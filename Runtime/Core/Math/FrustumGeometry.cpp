/*
 * Turns a clip matrix into eight frustum corners and derives slices, bounding spheres and clipped
 * shapes from such corners. The order of kClipCube is the contract: slicing pairs corner i with i
 * + 4, the sphere picks corners by index, and the hull builds its faces from index loops. The hull
 * sends its faces through ClipPolygonByPlane against six scene planes in turn, closes cuts with
 * the collected crossing points, then uses ClipRayInterval to push the surviving points towards
 * the light. No state outlives a call.
 */
#include "Runtime/Core/Math/FrustumGeometry.h"
#include "Runtime/Core/Math/Intersection.h"
#include "Runtime/Core/Math/Matrix4x4f.h"

#include <cmath>
#include <utility>

namespace
{
    const float kClipCube[8][3] = {
        { -1.0f, -1.0f, -1.0f }, { 1.0f, -1.0f, -1.0f }, { 1.0f, 1.0f, -1.0f }, { -1.0f, 1.0f, -1.0f }, { -1.0f, -1.0f, 1.0f }, { 1.0f, -1.0f, 1.0f }, { 1.0f, 1.0f, 1.0f }, { -1.0f, 1.0f, 1.0f }
    };

    // Projective transform of (p, 1); (0, 0, 0) when w is (almost) 0.
    Vector3f ProjectPoint(const Matrix4x4f& m, const Vector3f& p)
    {
        const float w = m.Get(3, 0) * p.x + m.Get(3, 1) * p.y + m.Get(3, 2) * p.z + m.Get(3, 3);
        // The magnitude is tested, so a negative w still divides. With w = 2 the point (1, 1, 1)
        // becomes (0.5, 0.5, 0.5).
        if (std::fabs(w) > 1.0e-7f)
            return m.MultiplyPoint3(p) / w;
        return Vector3f(0.0f, 0.0f, 0.0f);
    }

    // Tries the sphere with a-b as its diameter and tells whether p and q lie in or on it. The
    // outputs are written only on success, so the caller can go on to another pair.
    bool SphereOnDiameterHolds(const Vector3f& a, const Vector3f& b, const Vector3f& p, const Vector3f& q, Vector3f& center,
                               float& radiusSquared)
    {
        const Vector3f m = (a + b) * 0.5f;
        const float r2 = SqrMagnitude(a - m);
        if (SqrMagnitude(p - m) <= r2 && SqrMagnitude(q - m) <= r2)
        {
            center = m;
            radiusSquared = r2;
            return true;
        }
        return false;
    }

    double DeterminantOfRows(const float rows[4][4])
    {
        Matrix4x4f m;
        for (int r = 0; r < 4; ++r)
        {
            for (int c = 0; c < 4; ++c)
                m.Get(r, c) = rows[r][c];
        }
        return m.GetDeterminant();
    }

    // The hull starts with 6 faces and gains at most one cap for each of the first 5 planes, so it
    // peaks at 11 polygons.
    const int kMaxHullPolygons = 16;
    const int kMaxHullVertices = 1024;

    // Polygons lie back to back, and counts tells where one ends and the next starts. The counters
    // have no initial value, so Clear must run before the first Add.
    struct PolygonList
    {
        Vector3f vertices[kMaxHullVertices];
        uint8_t counts[kMaxHullPolygons];
        int polygonCount;
        int vertexCount;

        void Clear()
        {
            polygonCount = 0;
            vertexCount = 0;
        }

        // A polygon that does not fit is refused whole before anything is written, which keeps
        // counts and vertices in step.
        bool Add(const Vector3f* points, int count)
        {
            if (polygonCount >= kMaxHullPolygons || vertexCount + count > kMaxHullVertices)
                return false;
            for (int i = 0; i < count; ++i)
                vertices[vertexCount + i] = points[i];
            counts[polygonCount++] = (uint8_t)count;
            vertexCount += count;
            return true;
        }
    };
}

void GetFrustumCorners(const Matrix4x4f& clipToWorld, Vector3f corners[8])
{
    for (int i = 0; i < 8; ++i)
        corners[i] = ProjectPoint(clipToWorld, Vector3f(kClipCube[i]));
}

void GetFrustumSlice(const Vector3f corners[8], float nearFraction, float farFraction, Vector3f slice[8])
{
    for (int i = 0; i < 4; ++i)
    {
        // Both corners are copied before either output is written, so slice may be the same array
        // as corners. On an edge from z = -1 to z = 1, fraction 0.25 gives -0.75 + 0.25 = -0.5.
        const Vector3f nearCorner = corners[i];
        const Vector3f farCorner = corners[i + 4];
        slice[i] = nearCorner * (1.0f - nearFraction) + farCorner * nearFraction;
        slice[i + 4] = nearCorner * (1.0f - farFraction) + farCorner * farFraction;
    }
}

void FrustumSliceBoundingSphere(const Vector3f corners[8], Vector3f& center, float& radius)
{
    // An edge of the near face and a diagonal of the far face never lie in one plane.
    const Vector3f points[4] = { corners[0], corners[3], corners[5], corners[7] };
    float radiusSquared;
    // No sphere holding two points can be smaller than the one on their diameter, so those are
    // tried first. On the clip cube the far diagonal gives squared radius 2 while corner 0 lies at
    // squared distance 6, and the near edge fails too, which leaves the sphere through all four
    // points.
    if (SphereOnDiameterHolds(points[2], points[3], points[0], points[1], center, radiusSquared) ||
        SphereOnDiameterHolds(points[0], points[1], points[2], points[3], center, radiusSquared))
    {
        radius = std::sqrt(radiusSquared);
        return;
    }
    CircumscribedSphere(points, center, radius);
}

// Solves s = 2 * dot(center, p) - k for the four points by Cramer's rule, where s is the squared
// length of p and k is |center|^2 - radius^2. The matrices dx, dy and dz are base with one
// coordinate column replaced by s.
void CircumscribedSphere(const Vector3f points[4], Vector3f& center, float& radius)
{
    float base[4][4], dx[4][4], dy[4][4], dz[4][4], dc[4][4];
    for (int i = 0; i < 4; ++i)
    {
        const Vector3f& p = points[i];
        const float s = SqrMagnitude(p);
        const float rowBase[4] = { p.x, p.y, p.z, 1.0f };
        const float rowX[4] = { s, p.y, p.z, 1.0f };
        const float rowY[4] = { p.x, s, p.z, 1.0f };
        const float rowZ[4] = { p.x, p.y, s, 1.0f };
        // Having s in the first column instead of the last takes three column swaps, which flips
        // the sign: det(dc) / a is therefore k itself.
        const float rowC[4] = { s, p.x, p.y, p.z };
        for (int c = 0; c < 4; ++c)
        {
            base[i][c] = rowBase[c];
            dx[i][c] = rowX[c];
            dy[i][c] = rowY[c];
            dz[i][c] = rowZ[c];
            dc[i][c] = rowC[c];
        }
    }
    const double a = DeterminantOfRows(base);
    if (a == 0.0)
    {
        // Coplanar points have no circumscribed sphere: enclose them around their centroid instead.
        center = (points[0] + points[1] + points[2] + points[3]) * 0.25f;
        float r2 = 0.0f;
        for (int i = 0; i < 4; ++i)
            r2 = std::fmax(r2, SqrMagnitude(points[i] - center));
        radius = std::sqrt(r2);
        return;
    }
    const double scale = 0.5 / a;
    center = Vector3f((float)(DeterminantOfRows(dx) * scale), (float)(DeterminantOfRows(dy) * scale),
                      (float)(DeterminantOfRows(dz) * scale));
    // For a sphere about (1, 2, 3) with radius 2, |center|^2 is 14 and det(dc) / a is 10, leaving
    // 4. Rounding can push a tiny result below zero, where sqrt would return NaN.
    const double r2 = (double)SqrMagnitude(center) - DeterminantOfRows(dc) / a;
    radius = r2 > 0.0 ? (float)std::sqrt(r2) : 0.0f;
}

void GetSpotPyramidPoints(float distance, float cotangent, const Matrix4x4f& matrix, Vector3f points[5])
{
    // Dividing by the cotangent multiplies by the tangent: distance 2 and cotangent 0.5 give 4 to
    // each side. The cotangent must not be 0.
    const float offset = distance / cotangent;
    const Vector3f x = matrix.GetAxisX();
    const Vector3f y = matrix.GetAxisY();
    const Vector3f z = matrix.GetAxisZ();
    const Vector3f t = matrix.GetPosition();
    const Vector3f farCenter = t + z * distance;
    points[0] = t;
    points[1] = farCenter - x * offset - y * offset;
    points[2] = farCenter + x * offset - y * offset;
    points[3] = farCenter + x * offset + y * offset;
    points[4] = farCenter - x * offset + y * offset;
}

// The sign of a decides which end can move, since dividing by a negative a turns the comparison
// round. From 0..10, a = -2 and b = -4 raise tMin to 2, while a = 2 and b = 4 lower tMax to 2. On
// false both ends keep their values.
bool ClipRayInterval(float& tMin, float& tMax, float a, float b)
{
    const float c = b / a;
    if (a < -1.0e-10f)
    {
        if (c > tMax)
            return false;
        tMin = std::fmax(tMin, c);
        return true;
    }
    if (a > 1.0e-10f)
    {
        if (c < tMin)
            return false;
        tMax = std::fmin(tMax, c);
        return true;
    }
    // With a this close to 0, t has no influence and the quotient c is ignored; b alone decides.
    return b >= 0.0f;
}

bool ClipPolygonByPlane(int vertexCount, const Vector3f* vertices, const Plane& plane, uint8_t& keptCount,
                        Vector3f* keptVertices, uint8_t& capCount, Vector3f* capPoints)
{
    // keptCount restarts with each call but capCount is only advanced, so the caller sets it to 0
    // before the first polygon of a plane.
    keptCount = 0;
    if (vertexCount < 3)
        return false;
    if (vertexCount > 255)
        vertexCount = 255;

    // Classifying each vertex once makes the two edges that share it agree on its side.
    bool outside[256];
    for (int i = 0; i < vertexCount; ++i)
        outside[i] = plane.GetDistanceToPoint(vertices[i]) < 0.0f;

    int kept = 0;
    auto emit = [&](const Vector3f& p) {
        if (kept < 255)
            keptVertices[kept++] = p;
    };
    auto emitCrossing = [&](const Vector3f& from, const Vector3f& to) {
        Vector3f crossing;
        if (!IntersectSegmentPlane(from, to, plane, &crossing))
            return;
        emit(crossing);
        if (capCount < 255)
            capPoints[capCount++] = crossing;
    };

    // An edge emits its end point, not its start, so a polygon wholly inside comes out rotated,
    // beginning with its second vertex.
    for (int i = 0; i < vertexCount; ++i)
    {
        const int next = (i + 1) % vertexCount;
        const Vector3f& from = vertices[i];
        const Vector3f& to = vertices[next];
        if (!outside[i])
        {
            if (!outside[next])
                emit(to);
            else
                emitCrossing(from, to);
        }
        else if (!outside[next])
        {
            emitCrossing(from, to);
            emit(to);
        }
    }
    keptCount = (uint8_t)kept;
    return kept != 0;
}

void ClipAndProjectBounds(const Vector3f* vertices, const uint8_t* counts, int polygonCount, const Plane& plane,
                          const Matrix4x4f& matrix, MinMaxBox& bounds)
{
    Vector3f kept[2 * 255];
    Vector3f caps[255];
    for (int polygon = 0; polygon < polygonCount; ++polygon)
    {
        const int count = counts[polygon];
        uint8_t keptCount = 0;
        uint8_t capCount = 0;
        ClipPolygonByPlane(count, vertices, plane, keptCount, kept, capCount, caps);
        for (int i = 0; i < keptCount; ++i)
            bounds.Encapsulate(ProjectPoint(matrix, kept[i]));
        vertices += count;
    }
    // z keeps its full range: x of -3..3 at z = -5 becomes -1..1 with z still -5.
    bounds.m_Min.x = std::fmax(bounds.m_Min.x, -1.0f);
    bounds.m_Min.y = std::fmax(bounds.m_Min.y, -1.0f);
    bounds.m_Max.x = std::fmin(bounds.m_Max.x, 1.0f);
    bounds.m_Max.y = std::fmin(bounds.m_Max.y, 1.0f);
}

void BuildShadowCasterHull(const Vector3f corners[8], const Vector3f& lightDirection, const MinMaxBox& sceneBounds,
                           dynamic_array<Vector3f>& points)
{
    // Each row runs round one face, so neighbouring indices are joined by a frustum edge, never by
    // a face diagonal.
    static const int kFaces[6][4] = { { 0, 1, 2, 3 }, { 7, 6, 5, 4 }, { 0, 3, 7, 4 }, { 1, 5, 6, 2 }, { 4, 5, 1, 0 }, { 6, 7, 3, 2 } };
    const Vector3f& lo = sceneBounds.m_Min;
    const Vector3f& hi = sceneBounds.m_Max;
    // The normals point into the box: the first plane gives y - lo.y, negative for a point below
    // it.
    const Plane planes[6] = { Plane(0.0f, 1.0f, 0.0f, -lo.y), Plane(0.0f, -1.0f, 0.0f, hi.y),
                              Plane(1.0f, 0.0f, 0.0f, -lo.x), Plane(-1.0f, 0.0f, 0.0f, hi.x),
                              Plane(0.0f, 0.0f, 1.0f, -lo.z), Plane(0.0f, 0.0f, -1.0f, hi.z) };

    // Two alternating fixed buffers: the clip allocates nothing.
    PolygonList lists[2];
    PolygonList* src = &lists[0];
    PolygonList* dst = &lists[1];
    src->Clear();
    for (const int* face : kFaces)
    {
        const Vector3f quad[4] = { corners[face[0]], corners[face[1]], corners[face[2]], corners[face[3]] };
        src->Add(quad, 4);
    }

    Vector3f kept[2 * 255];
    Vector3f caps[255];
    for (int p = 0; p < 6; ++p)
    {
        dst->Clear();
        // Reset per plane, not per polygon: the faces cut by one plane share a single cap.
        uint8_t capCount = 0;
        const Vector3f* vertices = src->vertices;
        for (int polygon = 0; polygon < src->polygonCount; ++polygon)
        {
            const int count = src->counts[polygon];
            uint8_t keptCount = 0;
            if (ClipPolygonByPlane(count, vertices, planes[p], keptCount, kept, capCount, caps))
                dst->Add(kept, keptCount);
            vertices += count;
        }
        // Close the solid with the cut face so the remaining planes clip a closed body.
        if (capCount > 0 && p < 5)
            dst->Add(caps, capCount);
        std::swap(src, dst);
    }

    if (src->polygonCount == 0)
        return;

    points.reserve(points.size() + 2 * (uint32_t)src->vertexCount);
    const Vector3f& light = lightDirection;
    for (int i = 0; i < src->vertexCount; ++i)
    {
        const Vector3f p = src->vertices[i];
        // A corner is appended once for each face that holds it, so duplicates are normal.
        points.push_back(p);
        float tMin = 0.0f;
        float tMax = 1.0e30f;
        // The calls narrow one shared interval, and a failed one leaves p without a partner. With
        // light (0, -1, 0), p.y = -1 and a box top of 2, tMax becomes 3 and the added point has y
        // = 2.
        if (ClipRayInterval(tMin, tMax, light.z, p.z - lo.z) && ClipRayInterval(tMin, tMax, -light.z, hi.z - p.z) &&
            ClipRayInterval(tMin, tMax, light.y, p.y - lo.y) && ClipRayInterval(tMin, tMax, -light.y, hi.y - p.y) &&
            ClipRayInterval(tMin, tMax, light.x, p.x - lo.x) && ClipRayInterval(tMin, tMax, -light.x, hi.x - p.x) &&
            tMax >= 0.0f)
        {
            points.push_back(p - light * tMax);
        }
    }
}
