// The camera-facing ribbon that line and trail renderers draw: two vertices a point, pushed
// sideways in camera space so that the ribbon faces the camera, with width, colour and texture
// coordinate running along the line.
#pragma once

#include <cstdint>
#include "Runtime/Core/Math/Color.h"
#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Core/Math/Vector3f.h"

struct MinMaxBox;

struct LineStripParameters
{
    // kLineStripVertexSize bytes a vertex: camera-space position, colour, uv.
    void* vertices;
    // Grown by every world point.
    MinMaxBox* bounds;
    // Null, or kLineStripColorTableSize colours spread evenly along the line.
    const ColorRGBA32* colorTable;
    // Used without a colour table.
    ColorRGBA32 startColor;
    ColorRGBA32 endColor;
    Matrix4x4f worldToCamera;
    float startWidth;
    float endWidth;

    LineStripParameters();
};

enum
{
    // Position, colour and the first uv set.
    kLineStripChannelMask = 13,
    kLineStripVertexSize = 24,
    kLineStripColorTableSize = 5,
    // Point arrays up to this many stay on the stack.
    kLineStripInlinePoints = 165
};

// Writes 2 x count vertices for count (at least 2) world-space points.
void BuildLineStrip(LineStripParameters& parameters, const Vector3f* points, int count);

// Builds the strip of count world points into a chunk of the device's dynamic buffer, in the
// space of worldToCamera, growing bounds; false when no chunk is free. The chunk waits for its draw.
bool WriteLineStripChunk(LineStripParameters& parameters, const Vector3f* points, int count, const ColorRGBA32* colorTable,
                         const Matrix4x4f& worldToCamera, MinMaxBox& bounds);

// The world points of one draw: on the stack for short lines, else temporary memory.
class LineStripPoints
{
public:
    explicit LineStripPoints(int count);
    ~LineStripPoints();
    LineStripPoints(const LineStripPoints&) = delete;
    LineStripPoints& operator=(const LineStripPoints&) = delete;

    Vector3f* Get() { return m_Points; }

private:
    Vector3f m_Inline[kLineStripInlinePoints];
    Vector3f* m_Points;
};
