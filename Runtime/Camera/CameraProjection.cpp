// Camera: matrices (world to camera, projection, world to clip, the skybox's, oblique),
// the projection's planes, the viewport rectangles and aspect, and the conversions between
// world, viewport and screen points and rays.
#include "Runtime/Camera/Camera.h"
#include <algorithm>
#include <cmath>
#include "Runtime/Camera/CameraInternal.h"
#include "Runtime/Camera/CameraDisplayHooks.h"
#include "Runtime/Camera/Components/GUIElement.h"
#include "Runtime/Camera/CameraRegistry.h"
#include "Runtime/Camera/CameraUtility.h"
#include "Runtime/Core/Math/Quaternionf.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/RenderSurface.h"

namespace
{
    using CameraInternal::TransformOf;
    using CameraInternal::ToRectf;

    // Smallest size of a homogeneous w that the conversions still divide by.
    const float kConversionEpsilon = 1e-7f;

    // Zero gives 0, and so does NaN, as both comparisons fail.
    float Sign(float value)
    {
        return value > 0.0f ? 1.0f : value < 0.0f ? -1.0f
                                                   : 0.0f;
    }
}

// Matrices.

const Matrix4x4f& Camera::GetWorldToCameraMatrix() const
{
    // Rebuilt only on demand, and only while derived from the transform; a matrix that was set
    // explicitly is returned as it is.
    if (m_ImplicitWorldToCameraMatrix && m_DirtyWorldToCameraMatrix)
    {
        // The transform looks along +z but camera space looks along -z, so z is negated: a point
        // 10 ahead ends up at -10. Scale is left out, so scaling the game object does not scale
        // the view. Without a transform the camera stands at the world origin.
        Matrix4x4f flip;
        flip.SetScale(Vector3f(1.0f, 1.0f, -1.0f));
        const Transform* transform = TransformOf(*this);
        m_WorldToCameraMatrix = transform != nullptr ? flip * transform->GetWorldToLocalMatrixNoScale() : flip;
        m_DirtyWorldToCameraMatrix = false;
    }
    return m_WorldToCameraMatrix;
}

Matrix4x4f Camera::GetCameraToWorldMatrix() const
{
    Matrix4x4f inverse;
    // A full inverse is needed because an explicitly set matrix need not be a plain rotation and
    // translation.
    InvertMatrix4x4Full(GetWorldToCameraMatrix(), inverse);
    return inverse;
}

Matrix4x4f Camera::GetImplicitProjectionMatrix(float zNear, float zFar) const
{
    Matrix4x4f m;
    // The orthographic size is half the height: size 5 with aspect 1.5 covers -7.5 to 7.5 across
    // and -5 to 5 up.
    if (m_Orthographic)
        m.SetOrtho(-m_OrthographicSize * m_Aspect, m_OrthographicSize * m_Aspect, -m_OrthographicSize, m_OrthographicSize, zNear, zFar);
    else
        m.SetPerspective(m_FieldOfView, m_Aspect, zNear, zFar);
    return m;
}

const Matrix4x4f& Camera::GetProjectionMatrix() const
{
    if (m_ImplicitProjectionMatrix && m_DirtyProjectionMatrix)
    {
        m_ProjectionMatrix = GetImplicitProjectionMatrix(m_NearClip, m_FarClip);
        m_DirtyProjectionMatrix = false;
    }
    return m_ProjectionMatrix;
}

const Matrix4x4f& Camera::GetWorldToClipMatrix() const
{
    // Only this flag is tested, so whatever changes either factor must set it too, or the old
    // product is returned.
    if (m_DirtyWorldToClipMatrix)
    {
        // The right-hand factor applies first: world to camera, then camera to clip.
        m_WorldToClipMatrix = GetProjectionMatrix() * GetWorldToCameraMatrix();
        m_DirtyWorldToClipMatrix = false;
    }
    return m_WorldToClipMatrix;
}

Matrix4x4f Camera::GetSkyboxProjectionMatrix(float zNear) const
{
    // An implicit projection can simply be built again with the other near distance. An explicit
    // one has its side planes recovered from the matrix and moved to the new near distance, which
    // keeps the field of view.
    if (m_ImplicitCullingProjection)
        return GetImplicitProjectionMatrix(zNear, m_FarClip);
    const Matrix4x4f& c = m_CullingProjectionMatrix;
    const float n = zNear;
    const float f = m_FarClip;
    const float s = n / m_NearClip;
    const float d = 2.0f * m_NearClip;
    // The near plane is d / c[0] wide, and (c[8] + 1) / 2 is the share of it right of the axis.
    // With a near clip of 1, c[0] = 1 and c[8] = 0, the sides are -1 and 1; for zNear 0.1, s
    // scales them to -0.1 and 0.1, and m[0] comes out as 0.2 / 0.2 = 1 again.
    const float left = s * (d / c[0]) * ((c[8] + 1.0f) * 0.5f - 1.0f);
    const float right = s * (d / c[0]) * ((c[8] + 1.0f) * 0.5f);
    const float bottom = s * (d / c[5]) * ((c[9] + 1.0f) * 0.5f - 1.0f);
    const float top = s * (d / c[5]) * ((c[9] + 1.0f) * 0.5f);
    Matrix4x4f m;
    m.SetZero();
    m[0] = 2.0f * n / (right - left);
    m[8] = (right + left) / (right - left);
    m[5] = 2.0f * n / (top - bottom);
    m[9] = (top + bottom) / (top - bottom);
    // Depth runs from -1 at the near plane to 1 at the far plane, with w equal to the distance
    // ahead.
    m[10] = -(n + f) / (f - n);
    m[14] = -(2.0f * f * n) / (f - n);
    m[11] = -1.0f;
    return m;
}

namespace
{
    // An explicit projection whose upper 3x3 is diagonal tells its own planes.
    bool DerivesPlanesFromMatrix(bool implicit, const Matrix4x4f& m)
    {
        // An implicit matrix was built from the clip fields, so those already are its planes.
        if (implicit)
            return false;
        for (int column = 0; column < 3; column++)
        {
            for (int row = 0; row < 3; row++)
            {
                // The test is for exact zeros: an off-center or oblique matrix falls back to the
                // stored clip distances.
                if (row != column && m.Get(row, column) != 0.0f)
                    return false;
            }
        }
        return true;
    }
}

float Camera::GetProjectionNear() const
{
    const Matrix4x4f& m = GetProjectionMatrix();
    if (!DerivesPlanesFromMatrix(m_ImplicitProjectionMatrix, m))
        return m_NearClip;
    // The near plane is row 2 plus row 3 of the matrix, and its offset over the length of its
    // normal is the distance. For near 1 and far 3, m[10] = -2, m[11] = -1, m[14] = -3 and m[15] =
    // 0, so this gives 3 / 3 = 1.
    return -(m[14] + m[15]) / Magnitude(Vector3f(m[2] + m[3], m[6] + m[7], m[10] + m[11]));
}

float Camera::GetProjectionFar() const
{
    const Matrix4x4f& m = GetProjectionMatrix();
    if (!DerivesPlanesFromMatrix(m_ImplicitProjectionMatrix, m))
        return m_FarClip;
    // The far plane is row 3 minus row 2; the same matrix gives (0 + 3) / (-1 + 2) = 3.
    return (m[15] - m[14]) / Magnitude(Vector3f(m[3] - m[2], m[7] - m[6], m[11] - m[10]));
}

void Camera::SetProjectionMatrix(const Matrix4x4f& matrix)
{
    m_ProjectionMatrix = matrix;
    // From here on the field of view, aspect and clip distances no longer shape the projection,
    // until ResetProjectionMatrix.
    m_ImplicitProjectionMatrix = false;
    m_DirtyWorldToClipMatrix = true;
    // An oblique near plane would cut the skybox and culling: they keep the last plain one.
    if (matrix[2] == 0.0f && matrix[6] == 0.0f)
    {
        m_CullingProjectionMatrix = matrix;
        m_ImplicitCullingProjection = false;
    }
}

void Camera::ResetProjectionMatrix()
{
    m_ImplicitProjectionMatrix = true;
    // The culling projection goes back as well, or the skybox would keep using the explicit
    // matrix.
    m_ImplicitCullingProjection = true;
    MarkProjectionDirty();
}

void Camera::SetWorldToCameraMatrix(const Matrix4x4f& matrix)
{
    m_WorldToCameraMatrix = matrix;
    // Stops GetWorldToCameraMatrix from following the transform until ResetWorldToCameraMatrix.
    m_ImplicitWorldToCameraMatrix = false;
    m_DirtyWorldToClipMatrix = true;
}

void Camera::ResetWorldToCameraMatrix()
{
    m_ImplicitWorldToCameraMatrix = true;
    // Both flags are needed: the first replaces the explicit matrix, the second the product made
    // from it.
    m_DirtyWorldToCameraMatrix = true;
    m_DirtyWorldToClipMatrix = true;
}

Matrix4x4f Camera::CalculateObliqueMatrix(const Vector4f& clipPlane) const
{
    Matrix4x4f projection = GetProjectionMatrix();
    Matrix4x4f inverse;
    InvertMatrix4x4Full(projection, inverse);
    // Takes the far corner of the clip volume on the side the plane's normal points to, back into
    // camera space, the space the clip plane is given in.
    const Vector4f q = inverse.MultiplyVector4(Vector4f(Sign(clipPlane.x), Sign(clipPlane.y), 1.0f, 1.0f));
    const float dot = clipPlane.x * q.x + clipPlane.y * q.y + clipPlane.z * q.z + clipPlane.w * q.w;
    // Scales the plane so that its product with q is 2. Less row 3, which gives 1 at q, depth
    // there is 1 with w 1, so the far plane still passes through that corner.
    const float scale = 2.0f / dot;
    const Vector4f c(clipPlane.x * scale, clipPlane.y * scale, clipPlane.z * scale, clipPlane.w * scale);
    // Replaces row 2 by the scaled plane minus row 3. The near plane is the sum of those rows, so
    // it becomes the clip plane itself.
    projection[2] = c.x - projection[3];
    projection[6] = c.y - projection[7];
    projection[10] = c.z - projection[11];
    projection[14] = c.w - projection[15];
    return projection;
}

// Rectangles.

Rectf Camera::GetCameraTargetRect(bool zeroOrigin) const
{
    // The first source that applies wins: target texture, off-screen color buffer, the size of a
    // secondary display, then the window. Only the window can have an origin other than zero.
    if (RenderTexture* texture = GetTargetTexture())
        return Rectf(0.0f, 0.0f, float(texture->GetWidth()), float(texture->GetHeight()));
    // A destroyed texture's buffers are gone with it.
    const RenderSurfaceBase* color = m_TargetBuffersFromTexture && GetTargetBuffersTexture() == nullptr ? nullptr : m_TargetColorBuffer[0].object;
    // Back buffers are passed over, so the display or window supplies the size.
    if (color != nullptr && !color->backBuffer && color != GetGfxDevice().GetBackBufferColorSurface().object)
        return Rectf(0.0f, 0.0f, float(color->width), float(color->height));
    if (m_TargetDisplay != 0)
    {
        const CameraDisplayHooks& hooks = GetCameraDisplayHooks();
        int width = 0, height = 0;
        // With no hook, or one that reports failure, the window's size is used.
        if (hooks.getDisplaySize != nullptr && hooks.getDisplaySize(m_TargetDisplay, width, height))
            return Rectf(0.0f, 0.0f, float(width), float(height));
    }
    // Held by value, so clearing the origin leaves the registry's own rectangle alone.
    Rectf window = GetCameraRegistry().GetWindowRect();
    if (zeroOrigin)
        window.x = window.y = 0.0f;
    return window;
}

Rectf Camera::GetPixelRect(bool zeroOrigin) const
{
    const Rectf t = GetCameraTargetRect(zeroOrigin);
    const Rectf& v = m_NormalizedViewPortRect;
    // The viewport is clipped to the target. On a 480 by 320 target, a viewport of x 0.5 and width
    // 1 starts at 240 and would end at 720; it is cut at 480 and comes out 240 wide. One entirely
    // outside gets size 0, never a negative one.
    Rectf r(v.x * t.width + t.x, v.y * t.height + t.y, v.width * t.width, v.height * t.height);
    const float x = std::max(r.x, t.x);
    const float y = std::max(r.y, t.y);
    r.width = std::max(0.0f, std::min(r.x + r.width, t.x + t.width) - x);
    r.height = std::max(0.0f, std::min(r.y + r.height, t.y + t.height) - y);
    r.x = x;
    r.y = y;
    return r;
}

void Camera::SetPixelRect(const Rectf& rect)
{
    // Pixel positions count from a zero origin, as in GetPixelRect(true): x 120 on a target 480
    // wide becomes 0.25.
    const Rectf t = GetCameraTargetRect(true);
    if (t.width == 0.0f || t.height == 0.0f)
        m_NormalizedViewPortRect = Rectf(0.0f, 0.0f, 0.0f, 0.0f);
    else
        m_NormalizedViewPortRect = Rectf((rect.x - t.x) / t.width, (rect.y - t.y) / t.height, rect.width / t.width, rect.height / t.height);
    if (m_ImplicitAspect)
        ResetAspect();
}

void Camera::SetNormalizedViewportRect(const Rectf& rect)
{
    m_NormalizedViewPortRect = rect;
    // An aspect fixed by SetAspect is kept when the viewport changes.
    if (m_ImplicitAspect)
        ResetAspect();
}

Rectf Camera::GetPixelRectOrWindow(const Camera* camera)
{
    if (camera != nullptr)
        return camera->GetPixelRect(true);
    const Rectf& window = GetCameraRegistry().GetWindowRect();
    return Rectf(0.0f, 0.0f, window.width, window.height);
}

void Camera::ResetAspect()
{
    const Rectf r = GetPixelRect(true);
    // An empty height would divide by zero, so the aspect falls back to 1.
    m_Aspect = r.height != 0.0f ? r.width / r.height : 1.0f;
    m_ImplicitAspect = true;
    MarkProjectionDirty();
}

void Camera::SetAspect(float aspect)
{
    m_Aspect = aspect;
    MarkProjectionDirty();
    // Viewport changes leave the aspect alone from now on; ResetAspect makes it follow them again.
    m_ImplicitAspect = false;
}

// Conversions.

Vector3f Camera::WorldToScreenPoint(const Vector3f& point, bool* ok) const
{
    // Rounded to whole pixels; ScreenToWorldPoint uses the same rectangle, so the two undo each
    // other.
    const Rectf r = ToRectf(RoundRectToPixels(GetPixelRect(true)));
    const Vector4f clip = GetWorldToClipMatrix().MultiplyVector4(Vector4f(point.x, point.y, point.z, 1.0f));
    // Written to fail on NaN too (a camera whose planes cannot project).
    if (!(std::fabs(clip.w) > kConversionEpsilon))
    {
        if (ok != nullptr)
            *ok = false;
        return Vector3f(0.0f, 0.0f, 0.0f);
    }
    const Matrix4x4f cameraToWorld = GetCameraToWorldMatrix();
    // Maps -1 to 1 onto the rectangle. The z result is the distance along the view, not a depth
    // value: the camera's z axis points backwards, hence the minus, and a point 10 ahead gives 10.
    const Vector3f x = Vector3f(r.x + r.width * (clip.x / clip.w + 1.0f) * 0.5f, r.y + (clip.y / clip.w + 1.0f) * r.height * 0.5f,
                                -Dot(point - cameraToWorld.GetPosition(), cameraToWorld.GetAxisZ()));
    if (ok != nullptr)
        *ok = true;
    return x;
}

Vector3f Camera::ScreenToViewportPoint(const Vector3f& point) const
{
    const Rectf p = GetPixelRect(true);
    return Vector3f((point.x - p.x) / p.width, (point.y - p.y) / p.height, point.z);
}

Vector3f Camera::ViewportToScreenPoint(const Vector3f& point) const
{
    const Rectf p = GetPixelRect(true);
    return Vector3f(p.width * point.x + p.x, p.height * point.y + p.y, point.z);
}

Vector3f Camera::WorldToViewportPoint(const Vector3f& point) const
{
    // No success flag is passed on: a point that cannot be projected is converted as screen point
    // (0, 0, 0).
    return ScreenToViewportPoint(WorldToScreenPoint(point));
}

Vector3f Camera::ScreenToWorldPoint(const Vector3f& point, bool* ok) const
{
    // Set before any work, so each early return reports failure.
    if (ok != nullptr)
        *ok = false;
    const Rectf r = ToRectf(RoundRectToPixels(GetPixelRect(true)));
    Matrix4x4f clipToWorld;
    InvertMatrix4x4Full(GetWorldToClipMatrix(), clipToWorld);
    // The depth 0.95 merely picks some point on the pixel's line of sight; the steps below slide
    // it to the distance asked for.
    const Vector4f n((point.x - r.x) * 2.0f / r.width - 1.0f, (point.y - r.y) * 2.0f / r.height - 1.0f, 0.95f, 1.0f);
    const Vector4f world = clipToWorld.MultiplyVector4(n);
    if (!(std::fabs(world.w) > kConversionEpsilon))
        return Vector3f(0.0f, 0.0f, 0.0f);
    const Vector3f q(world.x / world.w, world.y / world.w, world.z / world.w);
    const Matrix4x4f cameraToWorld = GetCameraToWorldMatrix();
    const Vector3f position = cameraToWorld.GetPosition();
    const Vector3f zAxis = cameraToWorld.GetAxisZ();
    const Vector3f d = q - position;
    // How far ahead of the camera that point lies. The negated comparison below also rejects NaN.
    const float t = -Dot(d, zAxis);
    if (!(std::fabs(t) >= 1e-6f))
        return Vector3f(0.0f, 0.0f, 0.0f);
    if (ok != nullptr)
        *ok = true;
    // A bottom row of 0, 0, 0, 1 means w does not vary, so lines of sight are parallel.
    const bool orthographic = clipToWorld[3] == 0.0f && clipToWorld[7] == 0.0f && clipToWorld[11] == 0.0f && clipToWorld[15] == 1.0f;
    // Parallel lines are followed along the view: with t 9 and point.z 10, the point moves 1
    // forward. In perspective they meet at the camera, so the offset is scaled instead: with t 950
    // and point.z 10, by 10 / 950.
    if (orthographic)
        return q - zAxis * (point.z - t);
    return position + d * (point.z / t);
}

Vector3f Camera::ViewportToWorldPoint(const Vector3f& point) const
{
    return ScreenToWorldPoint(ViewportToScreenPoint(point));
}

Ray Camera::ScreenPointToRay(const Vector2f& point) const
{
    bool firstOk = false, secondOk = false;
    // Two points on the pixel's line, one unit apart in view distance, give the direction; the ray
    // starts at the near clip distance, not at the camera.
    const Vector3f first = ScreenToWorldPoint(Vector3f(point.x, point.y, m_NearClip), &firstOk);
    const Vector3f second = ScreenToWorldPoint(Vector3f(point.x, point.y, m_NearClip + 1.0f), &secondOk);
    // If either point fails, the ray leaves the camera along world +z, whichever way the camera
    // faces.
    if (!firstOk || !secondOk)
        return Ray(GetPosition(), Vector3f(0.0f, 0.0f, 1.0f));
    return Ray(first, Normalize(second - first));
}

Ray Camera::ViewportPointToRay(const Vector2f& point) const
{
    // The ray needs x and y only, so the z passed here has no effect.
    const Vector3f screen = ViewportToScreenPoint(Vector3f(point.x, point.y, 0.0f));
    return ScreenPointToRay(Vector2f(screen.x, screen.y));
}

float Camera::GetScreenWorldWidth() const
{
    const Rectf p = GetPixelRect(true);
    // Measures between the two bottom corners of the viewport at the far clip distance.
    const Vector3f left = ScreenToWorldPoint(Vector3f(p.x, p.y, m_FarClip));
    const Vector3f right = ScreenToWorldPoint(Vector3f(p.x + p.width, p.y, m_FarClip));
    return Magnitude(right - left);
}

Vector3f Camera::ViewportToCameraPoint(const Vector3f& point) const
{
    Matrix4x4f inverseProjection;
    InvertMatrix4x4Full(GetProjectionMatrix(), inverseProjection);
    // Viewport 0 to 1 becomes -1 to 1, so 0.25 turns into -0.5.
    const Vector4f ndc(2.0f * point.x - 1.0f, 2.0f * point.y - 1.0f, 2.0f * (point.z - m_NearClip) / m_FarClip - 1.0f, 1.0f);
    const Vector4f v = inverseProjection.MultiplyVector4(ndc);
    // Too small a w to divide by gives a point on the view axis.
    if (std::fabs(v.w) <= kConversionEpsilon)
        return Vector3f(0.0f, 0.0f, point.z);
    // Only x and y come from the projection; z is handed back as it came in.
    return Vector3f(v.x / v.w, v.y / v.w, point.z);
}

