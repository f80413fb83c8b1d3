// Axis-aligned boxes: centre-extent (AABB) and min-max (MinMaxBox).
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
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

// Encapsulate of many points in order, the vector unit's way. Without NaN, Encapsulate's
// fmin (m, p) is m < p ? m : p and its fmax m > p ? m : p, equal values giving p: the unit's own
// min and max. Take each point (lanes x, y, z; the fourth is not read), then Finish, which
// answers false when a point held a NaN: Encapsulate must then take the points one by one.
// Only a coordinate of -0 can make the box of the same points taken in another order differ
// (in a zero's sign): HadNegativeZero tells whether there was one.
struct MinMaxBoxPass
{
    // SimdFloat4.h's float4, named here so that this header stays light.
    typedef float Lanes __attribute__((vector_size(16)));
    typedef int32_t Mask __attribute__((vector_size(16)));

    Lanes low, high;
    Mask unordered, negativeZero;

    explicit MinMaxBoxPass(const MinMaxBox& box)
        : low{ box.m_Min.x, box.m_Min.y, box.m_Min.z, 0.0f }
        , high{ box.m_Max.x, box.m_Max.y, box.m_Max.z, 0.0f }
        , unordered((low != low) | (high != high))
        , negativeZero{ 0, 0, 0, 0 } {}

    void Take(Lanes p)
    {
        low = low < p ? low : p;
        high = high > p ? high : p;
        unordered |= p != p;
        negativeZero |= (Mask)p == (Mask){ INT32_MIN, INT32_MIN, INT32_MIN, INT32_MIN };
    }
    void TakeAt(const uint8_t* at)
    {
        float x, y, z;
        std::memcpy(&x, at, sizeof(x));
        std::memcpy(&y, at + 4, sizeof(y));
        std::memcpy(&z, at + 8, sizeof(z));
        Take(Lanes{ x, y, z, 0.0f });
    }
    bool Finish(MinMaxBox& box) const
    {
        if ((unordered[0] | unordered[1] | unordered[2]) != 0)
            return false;
        box.m_Min = Vector3f(low[0], low[1], low[2]);
        box.m_Max = Vector3f(high[0], high[1], high[2]);
        return true;
    }
    bool HadNegativeZero() const { return (negativeZero[0] | negativeZero[1] | negativeZero[2]) != 0; }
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
