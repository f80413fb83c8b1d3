/*
 * Turns a list of world points into a triangle strip that faces the camera. WriteLineStripChunk
 * obtains vertex memory from the device, lends it to the parameters and calls BuildLineStrip,
 * which writes two vertices per point and grows the bounds. The parameters carry width and colours
 * in, and hold the borrowed vertex and bounds pointers just for the length of that call.
 * LineStripPoints is separate storage for the points of a draw.
 */
#include "Runtime/Renderers/LineStrip.h"
#include <cmath>
#include <cstring>
#include "Runtime/Core/Math/AABB.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/GfxDevice/GfxDevice.h"

namespace LineStripDetail
{
    // The fixed-point position along the table: entry in the high bits, 1/256 steps below.
    const float kColorTableScale = 262143.0f;

    uint8_t Blend(uint8_t a, uint8_t b, int f)
    {
        // Integer blend that floors toward a for either direction.
        return (uint8_t)((a * (256 - f) + b * f) >> 8);
    }

    // Expects t in 0..1. The scale is one below 4 * 65536, so t 1 gives 262143: entry 3 with f
    // 255, just short of entry 4. The clamp on k keeps table[k + 1] inside the table.
    ColorRGBA32 ColorFromTable(const ColorRGBA32* table, float t)
    {
        const uint32_t u = (uint32_t)(t * kColorTableScale);
        uint32_t k = u / 65536;
        if (k > kLineStripColorTableSize - 2)
            k = kLineStripColorTableSize - 2;
        const int f = (int)((u / 256) % 256);
        const ColorRGBA32& a = table[k];
        const ColorRGBA32& b = table[k + 1];
        return ColorRGBA32(Blend(a.r, b.r, f), Blend(a.g, b.g, f), Blend(a.b, b.b, f), Blend(a.a, b.a, f));
    }

    uint8_t Lerp(uint8_t a, uint8_t b, float t)
    {
        return NormalizedToByte((1.0f - t) * (a / 255.0f) + t * (b / 255.0f));
    }

    ColorRGBA32 ColorBetween(const ColorRGBA32& a, const ColorRGBA32& b, float t)
    {
        return ColorRGBA32(Lerp(a.r, b.r, t), Lerp(a.g, b.g, t), Lerp(a.b, b.b, t), Lerp(a.a, b.a, t));
    }

    // Appends one vertex of 12 + 4 + 8 bytes. out is taken by reference and moved on, so calls
    // must come in strip order.
    void WriteVertex(uint8_t*& out, float x, float y, float z, const ColorRGBA32& color, float u, float v)
    {
        const float position[3] = { x, y, z };
        const float uv[2] = { u, v };
        memcpy(out, position, sizeof(position));
        memcpy(out + 12, &color, sizeof(color));
        memcpy(out + 16, uv, sizeof(uv));
        out += kLineStripVertexSize;
    }
}

LineStripParameters::LineStripParameters()
    : vertices(nullptr)
    , bounds(nullptr)
    , colorTable(nullptr)
    , worldToCamera(Matrix4x4f::identity)
    , startWidth(1.0f)
    , endWidth(1.0f)
{
}

void BuildLineStrip(LineStripParameters& parameters, const Vector3f* points, int count)
{
    using namespace LineStripDetail;
    // The division by count - 1 below needs at least two points.
    if (count < 2 || parameters.vertices == nullptr)
        return;
    uint8_t* out = static_cast<uint8_t*>(parameters.vertices);
    const Matrix4x4f& matrix = parameters.worldToCamera;
    Vector3f current = matrix.MultiplyPoint3(points[0]);
    Vector3f direction;
    for (int i = 0; i < count; i++)
    {
        const float t = (float)i / (float)(count - 1);
        Vector3f next;
        if (i + 1 < count)
        {
            next = matrix.MultiplyPoint3(points[i + 1]);
            // The last point has no next one, so it keeps the direction of the segment before it.
            direction = current - next;
        }
        // The side vector lies in the camera's x-y plane, across the line's projection.
        float sx = current.y * direction.z - current.z * direction.y;
        float sy = current.z * direction.x - current.x * direction.z;
        // The x-y part of current x direction is scaled to half the width. It is zero when the
        // segment points straight at the camera; the branch below then gives both vertices the
        // same place instead of dividing by zero.
        const float length = std::sqrt(sx * sx + sy * sy);
        const float halfWidth = 0.5f * ((1.0f - t) * parameters.startWidth + t * parameters.endWidth);
        if (length > 0.0f)
        {
            sx *= halfWidth / length;
            sy *= halfWidth / length;
        }
        else
        {
            sx = 0.0f;
            sy = 0.0f;
        }
        const ColorRGBA32 color = parameters.colorTable != nullptr ? ColorFromTable(parameters.colorTable, t)
                                                                   : ColorBetween(parameters.startColor, parameters.endColor, t);
        WriteVertex(out, current.x - sx, current.y - sy, current.z, color, t, 1.0f);
        WriteVertex(out, current.x + sx, current.y + sy, current.z, color, t, 0.0f);
        // The bounds take the untransformed point, without the ribbon's width.
        if (parameters.bounds != nullptr)
            parameters.bounds->Encapsulate(points[i]);
        current = next;
    }
    if (parameters.bounds != nullptr)
        parameters.bounds->Encapsulate(points[count - 1]);
}

LineStripPoints::LineStripPoints(int count)
    : m_Points(m_Inline)
{
    if (count > kLineStripInlinePoints)
        m_Points = static_cast<Vector3f*>(DUROZ_MALLOC(kMemTempAlloc, sizeof(Vector3f) * (size_t)count));
}

// Frees just what the constructor allocated; m_Points still equals m_Inline for short lines.
LineStripPoints::~LineStripPoints()
{
    if (m_Points != m_Inline)
        DUROZ_FREE(kMemTempAlloc, m_Points);
}

// count must be at least 2, since BuildLineStrip writes nothing below that while the release
// reports 2 x count vertices. On a refusal neither parameters nor bounds have been touched.
bool WriteLineStripChunk(LineStripParameters& parameters, const Vector3f* points, int count, const ColorRGBA32* colorTable,
                         const Matrix4x4f& worldToCamera, MinMaxBox& bounds)
{
    DynamicVBO& vbo = GetGfxDevice().GetDynamicVBO();
    void* vertices = nullptr;
    void* indices = nullptr;
    const uint32_t vertexCount = 2u * (uint32_t)count;
    if (!vbo.GetChunk(kLineStripChannelMask, vertexCount, 0, kDrawTriangleStrip, &vertices, &indices))
        return false;
    parameters.vertices = vertices;
    parameters.bounds = &bounds;
    parameters.colorTable = colorTable;
    parameters.worldToCamera = worldToCamera;
    BuildLineStrip(parameters, points, count);
    // The chunk's memory and the caller's box are only lent, so parameters must not keep pointing
    // at them.
    parameters.vertices = nullptr;
    parameters.bounds = nullptr;
    vbo.ReleaseChunk(vertexCount, 0);
    return true;
}
