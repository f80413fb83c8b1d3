/*
 * Finds the point of a triangle closest to a given point by testing which corner, edge or face
 * region the point lies in, and returns at the first match. The order matters: later tests reuse
 * the earlier dot products.
 */
#include "Runtime/Navigation/Runtime/NavMeshGeometry.h"

// Region tests over the triangle's Voronoi regions: vertices, then edges, then the face.
void navClosestPointOnTriangle(float* out, const float* p, const float* a, const float* b, const float* c)
{
    float ab[3], ac[3], ap[3];
    navSub(ab, b, a);
    navSub(ac, c, a);
    navSub(ap, p, a);
    // Projections of the point on the two edges leaving a; both at or below zero means a itself is
    // nearest.
    const float d1 = navDot(ab, ap);
    const float d2 = navDot(ac, ap);
    if (d1 <= 0.0f && d2 <= 0.0f)
    {
        navCopy(out, a);
        return;
    }
    float bp[3];
    navSub(bp, p, b);
    const float d3 = navDot(ab, bp);
    const float d4 = navDot(ac, bp);
    if (d3 >= 0.0f && d4 <= d3)
    {
        navCopy(out, b);
        return;
    }
    const float vc = d1 * d4 - d3 * d2;
    if (vc <= 0.0f && d1 >= 0.0f && d3 <= 0.0f)
    {
        // For a = (0, 0, 0), b = (2, 0, 0), c = (0, 0, 2) and p = (1, 0, -1), d1 = 2 and d3 = -2,
        // so v = 2 / 4 and the result is (1, 0, 0).
        const float v = d1 / (d1 - d3);
        navSet(out, a[0] + v * ab[0], a[1] + v * ab[1], a[2] + v * ab[2]);
        return;
    }
    float cp[3];
    navSub(cp, p, c);
    const float d5 = navDot(ab, cp);
    const float d6 = navDot(ac, cp);
    if (d6 >= 0.0f && d5 <= d6)
    {
        navCopy(out, c);
        return;
    }
    const float vb = d5 * d2 - d1 * d6;
    if (vb <= 0.0f && d2 >= 0.0f && d6 <= 0.0f)
    {
        const float w = d2 / (d2 - d6);
        navSet(out, a[0] + w * ac[0], a[1] + w * ac[1], a[2] + w * ac[2]);
        return;
    }
    const float va = d3 * d6 - d5 * d4;
    if (va <= 0.0f && (d4 - d3) >= 0.0f && (d5 - d6) >= 0.0f)
    {
        const float w = (d4 - d3) / ((d4 - d3) + (d5 - d6));
        navSet(out, b[0] + w * (c[0] - b[0]), b[1] + w * (c[1] - b[1]), b[2] + w * (c[2] - b[2]));
        return;
    }
    const float sum = va + vb + vc;
    if (!(sum != 0.0f))
    {
        // A degenerate triangle (all three points on one line) has no face region.
        navCopy(out, a);
        return;
    }
    const float denom = 1.0f / sum;
    // va, vb and vc are the corners' weights before scaling; a gets what v and w leave of 1.
    const float v = vb * denom;
    const float w = vc * denom;
    navSet(out, a[0] + ab[0] * v + ac[0] * w, a[1] + ab[1] * v + ac[1] * w, a[2] + ab[2] * v + ac[2] * w);
}
