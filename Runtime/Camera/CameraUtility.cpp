/*
 * Converts float rectangles to device pixels and sets up the view and projection used for drawing.
 * The shared state is the device itself: the loaders overwrite its matrices, while the two scope
 * classes copy them beforehand and write them back on destruction. The clip-plane vectors are
 * computed from whatever matrices the device holds at that moment; the scopes refresh them as they
 * end, but neither loader calls UpdateFrustumPlanes. LoadOrtho may read the viewport, so that has
 * to be set first.
 */
#include "Runtime/Camera/CameraUtility.h"
#include <algorithm>
#include <cmath>
#include "Runtime/Core/Math/Plane.h"
#include "Runtime/Core/Math/Rectf.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Player/ScreenManager.h"

namespace
{
    // "duroz_CameraWorldClipPlanes0" to "...5" among the built-in vectors.
    const int kCameraWorldClipPlanesParam = 79;

    int TruncateAtZero(float value)
    {
        return value < 0.0f ? 0 : int(value);
    }

    Plane NormalizedPlane(const Vector4f& v)
    {
        const float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
        // The distance is scaled along with the normal, which keeps the plane in place. A zero
        // normal gives an all-zero plane instead of a division by zero.
        const float scale = length > 0.0f ? 1.0f / length : 0.0f;
        return Plane(v.x * scale, v.y * scale, v.z * scale, v.w * scale);
    }
}

RectInt RoundRectToPixels(const Rectf& rect)
{
    const int x = int(std::floor(rect.x + 0.5f));
    const int y = int(std::floor(rect.y + 0.5f));
    // The size is the difference of two rounded edges: x 0.4 with width 1.2 gives edges 0 and 2,
    // so width 2, where rounding 1.2 alone would give 1.
    return RectInt{ x, y, TruncateAtZero(rect.x + rect.width + 0.5f) - x, TruncateAtZero(rect.y + rect.height + 0.5f) - y };
}

RectInt FlipRectForDevice(const GfxDevice& device, const RectInt& rect)
{
    if ((device.UsesOpenGLTextureCoords() && !device.GetFlipProjectionY()) || device.GetActiveRenderTexture() != nullptr)
        return rect;
    const int screenHeight = GetScreenManager().GetHeight();
    const int a = screenHeight - rect.y;
    const int b = a - rect.height;
    RectInt flipped = rect;
    // On a screen 600 high, y 100 with height 200 gives a = 500 and b = 300, so y becomes 300.
    // With y 500, b is -100 and the result is cut to y 0, height 100.
    flipped.y = std::max(0, std::min(a, b));
    flipped.height = std::max(a, b) - flipped.y;
    return flipped;
}

void SetGLViewport(const Rectf& rect)
{
    GfxDevice& device = GetGfxDevice();
    // Width and height are rounded on their own here, so the size does not depend on the
    // fractional position.
    const RectInt rounded = { int(std::floor(rect.x + 0.5f)), int(std::floor(rect.y + 0.5f)), TruncateAtZero(rect.width + 0.5f), TruncateAtZero(rect.height + 0.5f) };
    const RectInt viewport = FlipRectForDevice(device, rounded);
    device.SetViewport(viewport.x, viewport.y, viewport.width, viewport.height);
}

void ExtractProjectionPlanes(const Matrix4x4f& m, Plane planes[6])
{
    const Vector4f r0 = m.GetRow(0), r1 = m.GetRow(1), r2 = m.GetRow(2), r3 = m.GetRow(3);
    // A point is inside when -w <= x <= w, and w + x is the dot product of r3 + r0 with the point.
    // The near plane likewise takes clip depth to start at -w.
    planes[0] = NormalizedPlane(r3 + r0);
    planes[1] = NormalizedPlane(r3 - r0);
    planes[2] = NormalizedPlane(r3 + r1);
    planes[3] = NormalizedPlane(r3 - r1);
    planes[4] = NormalizedPlane(r3 + r2);
    planes[5] = NormalizedPlane(r3 - r2);
}

void UpdateFrustumPlanes(GfxDevice& device)
{
    Plane planes[6];
    ExtractProjectionPlanes(device.GetDeviceProjectionMatrix() * device.GetViewMatrix(), planes);
    BuiltinShaderParamValues& values = device.GetBuiltinParamValues();
    for (int i = 0; i < 6; i++)
        values.SetVectorParam(kCameraWorldClipPlanesParam + i, Vector4f(planes[i].normal.x, planes[i].normal.y, planes[i].normal.z, planes[i].distance));
}

DeviceMatricesScope::DeviceMatricesScope(GfxDevice& device)
    : m_Device(device)
    , m_World(device.GetWorldMatrix())
    , m_View(device.GetViewMatrix())
    , m_Projection(device.GetProjectionMatrix())
{
}

DeviceMatricesScope::~DeviceMatricesScope()
{
    m_Device.SetViewMatrix(m_View);
    m_Device.SetWorldMatrix(m_World);
    m_Device.SetProjectionMatrix(m_Projection);
    // Must come last, as it reads the restored view and projection back from the device.
    UpdateFrustumPlanes(m_Device);
}

ViewProjectionScope::ViewProjectionScope(GfxDevice& device)
    : m_Device(device)
    , m_View(device.GetViewMatrix())
    , m_Projection(device.GetProjectionMatrix())
{
}

ViewProjectionScope::~ViewProjectionScope()
{
    m_Device.SetViewMatrix(m_View);
    m_Device.SetProjectionMatrix(m_Projection);
    UpdateFrustumPlanes(m_Device);
}

void LoadOrtho(float zNear, float zFar, bool ignoreHalfTexelOffset, GfxDevice& device)
{
    float cx = 0.0f, cy = 0.0f;
    if (device.UsesHalfTexelOffset() && !ignoreHalfTexelOffset)
    {
        int viewport[4];
        device.GetViewport(viewport);
        if (viewport[2] > 0 && viewport[3] > 0)
        {
            // Shifting the window by half a pixel moves the drawing the other way: at width 200, x
            // runs from 0.0025 to 1.0025.
            cx = 0.5f / viewport[2];
            cy = (device.GetActiveRenderTexture() != nullptr ? 0.5f : -0.5f) / viewport[3];
        }
    }
    Matrix4x4f projection;
    projection.SetOrtho(cx, cx + 1.0f, cy, cy + 1.0f, zNear, zFar);
    device.SetProjectionMatrix(projection);
    device.SetViewMatrix(Matrix4x4f::identity);
}

void LoadPixelMatrix(const Rectf& rect, GfxDevice& device, bool setViewIdentity, bool flipHalfTexelY)
{
    Matrix4x4f projection = OrthoFromRect(rect);
    if (device.UsesHalfTexelOffset())
    {
        // Half a pixel, in the units of the rectangle.
        const float cx = 0.5f;
        const float cy = flipHalfTexelY ? -0.5f : 0.5f;
        // Equals subtracting cx and cy from each vertex before projection, without needing the
        // viewport.
        projection[12] -= projection[0] * cx;
        projection[13] -= projection[5] * cy;
    }
    device.SetProjectionMatrix(projection);
    if (setViewIdentity)
        device.SetViewMatrix(Matrix4x4f::identity);
}

Matrix4x4f OrthoFromRect(const Rectf& rect)
{
    Matrix4x4f m;
    // Width and height must not be zero, because the orthographic scale divides by them.
    m.SetOrtho(rect.x, rect.x + rect.width, rect.y, rect.y + rect.height, -1.0f, 100.0f);
    return m;
}

namespace
{
    // The view rotations of the cube faces +X, -X, +Y, -Y, +Z, -Z, by rows.
    const float kCubeFaceRows[6][3][3] = {
        { { 0, 0, -1 }, { 0, -1, 0 }, { -1, 0, 0 } }, { { 0, 0, 1 }, { 0, -1, 0 }, { 1, 0, 0 } },
        { { 1, 0, 0 }, { 0, 0, 1 }, { 0, -1, 0 } },   { { 1, 0, 0 }, { 0, 0, -1 }, { 0, 1, 0 } },
        { { 1, 0, 0 }, { 0, -1, 0 }, { 0, 0, -1 } },  { { -1, 0, 0 }, { 0, -1, 0 }, { 0, 0, 1 } },
    };
}

Matrix4x4f CubeFaceWorldToCamera(int face, const Vector3f& position)
{
    // The face indexes the table unchecked, so it must be 0 to 5.
    Matrix4x4f rotation = Matrix4x4f::identity;
    for (int row = 0; row < 3; row++)
    {
        for (int column = 0; column < 3; column++)
            rotation.Get(row, column) = kCubeFaceRows[face][row][column];
    }
    Matrix4x4f translation;
    translation.SetTranslate(-position);
    // The translation applies first, putting the position at the origin. For face 0, a point 5
    // units along +X then gets camera z -5, in front of a camera looking down -Z.
    return rotation * translation;
}
