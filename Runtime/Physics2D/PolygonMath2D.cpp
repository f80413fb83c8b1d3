#include "Runtime/Physics2D/PolygonMath2D.h"
#include <cmath>

namespace
{
    // Half of Box2D's linear slop of 0.005, squared as Box2D compares it.
    const float kWeldDistanceSquared = 0.0025f;
    const float kEdgeLengthSquared = 1.4210855e-14f;
    const float kMinimumArea = 1.1920929e-7f;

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
        if (hullCount >= kMaxPolygon2DVertices)
            return false;
        hull[hullCount++] = current;
        int next = 0;
        for (int j = 1; j < keptCount; j++)
        {
            if (next == current)
            {
                next = j;
                continue;
            }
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

    float area = 0.0f;
    for (int i = 0; i < hullCount; i++)
    {
        const Vector2f& a = kept[hull[i]];
        const Vector2f& b = kept[hull[(i + 1) % hullCount]];
        if (!(DistanceSquared(a, b) > kEdgeLengthSquared))
            return false;
        area += 0.5f * (a.x * b.y - a.y * b.x);
    }
    return area > kMinimumArea && std::isfinite(area);
}
