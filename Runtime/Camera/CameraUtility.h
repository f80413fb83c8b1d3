// Rectangles rounded to pixels, the device viewport, frustum planes from a matrix, saved device
// matrices around temporary drawing, and the orthographic matrices of screen-space drawing.
#pragma once

#include "Runtime/Core/Math/Matrix4x4f.h"

class GfxDevice;
struct Plane;
struct Rectf;

struct RectInt
{
    int x, y, width, height;

    bool operator==(const RectInt& r) const { return x == r.x && y == r.y && width == r.width && height == r.height; }
    bool operator!=(const RectInt& r) const { return !(*this == r); }
};

// The near corner rounds to the nearest pixel, the far one too with a negative far edge
// counting as 0.
RectInt RoundRectToPixels(const Rectf& rect);
// Into the device's vertical origin: only devices with a top-left origin, or a flipped
// projection, change the rectangle, and never while a render texture is the target.
RectInt FlipRectForDevice(const GfxDevice& device, const RectInt& rect);
void SetGLViewport(const Rectf& rect);

// Planes of the clip cube in the matrix's source space, facing inwards, with unit normals, in
// the order left, right, bottom, top, near, far.
void ExtractProjectionPlanes(const Matrix4x4f& matrix, Plane planes[6]);
// The device's built-in camera clip-plane vectors from its drawing projection and view.
void UpdateFrustumPlanes(GfxDevice& device);

// Saves the device's world, view and projection matrices; puts them back when it goes.
class DeviceMatricesScope
{
public:
    explicit DeviceMatricesScope(GfxDevice& device);
    ~DeviceMatricesScope();
    DeviceMatricesScope(const DeviceMatricesScope&) = delete;
    DeviceMatricesScope& operator=(const DeviceMatricesScope&) = delete;

private:
    GfxDevice& m_Device;
    Matrix4x4f m_World;
    Matrix4x4f m_View;
    Matrix4x4f m_Projection;
};

// The same for view and projection only.
class ViewProjectionScope
{
public:
    explicit ViewProjectionScope(GfxDevice& device);
    ~ViewProjectionScope();
    ViewProjectionScope(const ViewProjectionScope&) = delete;
    ViewProjectionScope& operator=(const ViewProjectionScope&) = delete;

private:
    GfxDevice& m_Device;
    Matrix4x4f m_View;
    Matrix4x4f m_Projection;
};

// A unit square (0..1) projection with identity view.
void LoadOrtho(float zNear, float zFar, bool ignoreHalfTexelOffset, GfxDevice& device);
// A projection of the rectangle in pixels, z from -1 to 100.
void LoadPixelMatrix(const Rectf& rect, GfxDevice& device, bool setViewIdentity, bool flipHalfTexelY);
Matrix4x4f OrthoFromRect(const Rectf& rect);
// The world-to-camera matrix of a cube face (+X, -X, +Y, -Y, +Z, -Z) seen from the position.
Matrix4x4f CubeFaceWorldToCamera(int face, const Vector3f& position);
