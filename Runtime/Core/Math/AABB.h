// Axis-aligned boxes: centre-extent (AABB) and min-max (MinMaxBox).
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include "Runtime/Core/Math/Vector3f.h"

struct Matrix4x4f;
struct Quaternionf;

struct AABB
{
    Vector3f m_Center;
    Vector3f m_Extent; // half sizes, expected non-negative

    constexpr AABB() {}
    constexpr AABB(const Vector3f& center, const Vector3f& extent)
        : m_Center(center)
        , m_Extent(extent) {}

    Vector3f GetMin() const { return m_Center - m_Extent; }
    Vector3f GetMax() const { return m_Center + m_Extent; }

    // Boundary points are inside.
    bool Contains(const Vector3f& point) const;
    void Encapsulate(const Vector3f& point);
    // Counting order, x fastest: (-,-,-), (+,-,-), (-,+,-), (+,+,-), (-,-,+), (+,-,+), (-,+,+), (+,+,+).
    void GetCorners(Vector3f corners[8]) const;

    // Squared distance from point to box, 0 inside.
    static float CalculateSqrDistance(const Vector3f& point, const AABB& box);

    static const char* GetTypeString() { return "AABB"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Center, "m_Center");
        transfer.Transfer(m_Extent, "m_Extent");
    }

    static const AABB zero;
};

inline constexpr AABB AABB::zero(Vector3f(0.0f, 0.0f, 0.0f), Vector3f(0.0f, 0.0f, 0.0f));

struct MinMaxBox
{
    Vector3f m_Min;
    Vector3f m_Max;

    // Starts empty.
    constexpr MinMaxBox()
        : m_Min(INFINITY, INFINITY, INFINITY)
        , m_Max(-INFINITY, -INFINITY, -INFINITY) {}
    constexpr MinMaxBox(const Vector3f& min, const Vector3f& max)
        : m_Min(min)
        , m_Max(max) {}

    void SetEmpty();
    bool IsEmpty() const;
    // Inline: bounds take it once per vertex.
    void Encapsulate(const Vector3f& point)
    {
        m_Min = Min(m_Min, point);
        m_Max = Max(m_Max, point);
    }
    // Frustum-corner order: near face (z = min) counter-clockwise from bottom-left, then the far face.
    void GetCorners(Vector3f corners[8]) const;

    static MinMaxBox Union(const MinMaxBox& a, const MinMaxBox& b);
};

// Encapsulate of each point in order, in one pass: point i is read at points + i × stride
// bytes. The indexed form takes the points the indices list, in their order, leaving out those
// at or beyond pointCount, and answers whether it took any.
void EncapsulatePoints(MinMaxBox& box, const void* points, size_t stride, uint32_t count);
bool EncapsulateIndexedPoints(MinMaxBox& box, const void* points, size_t stride, uint32_t pointCount, const uint16_t* indices,
                              uint32_t indexCount);

// Returns the squared distance; closest is the point itself when it lies inside.
float ClosestPointOnAABB(const Vector3f& point, const AABB& box, Vector3f& closest);

AABB TransformAABB(const AABB& box, const Matrix4x4f& matrix);
AABB TransformAABBByPositionRotation(const AABB& box, const Vector3f& position, const Quaternionf& rotation);
AABB InverseTransformAABB(const AABB& box, const Vector3f& position, const Quaternionf& rotation);
// Exact bounds of the eight transformed corners.
AABB TransformAABBSlow(const AABB& box, const Matrix4x4f& matrix);
