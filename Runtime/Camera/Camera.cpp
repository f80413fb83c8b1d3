#include "Runtime/Camera/Camera.h"
#include <algorithm>
#include <cmath>
#include "Runtime/Camera/CameraCullingResults.h"
#include "Runtime/Camera/CameraDisplayHooks.h"
#include "Runtime/Camera/CameraRegistry.h"
#include "Runtime/Camera/CameraUtility.h"
#include "Runtime/Camera/IntermediateRenderer.h"
#include "Runtime/Camera/LODGroupManager.h"
#include "Runtime/Camera/RendererScene.h"
#include "Runtime/Core/Math/Quaternionf.h"
#include "Runtime/Core/Utility/LogAssert.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/RenderSurface.h"
#include "Runtime/Mono/Behaviours/RenderObjectHooks.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/MessageHandler.h"
#include "Runtime/Objects/MessageIdentifier.h"
#include "Runtime/Objects/PlaceholderClasses.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Player/CameraHooks.h"
#include "Runtime/Player/ScreenManager.h"
#include "Runtime/Player/Settings/PlayerSettings.h"
#include "Runtime/Player/Settings/QualitySettings.h"
#include "Runtime/Serialization/TypeTree.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Textures/RenderTexture.h"

DUROZ_IMPLEMENT_OBJECT_CLASS(Camera)
DUROZ_IMPLEMENT_SERIALIZE(Camera)

namespace
{
    const float kConversionEpsilon = 1e-7f;
    const ColorRGBAf kDefaultBackgroundColor(49.0f / 255.0f, 77.0f / 255.0f, 121.0f / 255.0f, 5.0f / 255.0f);

    Transform* TransformOf(const Camera& camera)
    {
        Duroz::GameObject* gameObject = camera.GetGameObject();
        return gameObject != nullptr ? gameObject->QueryComponentExact<Transform>() : nullptr;
    }

    bool IsGameObjectActive(const Camera& camera)
    {
        Duroz::GameObject* gameObject = camera.GetGameObject();
        return gameObject != nullptr && gameObject->IsActive();
    }

    RenderTexture* ResolveRenderTexture(int instanceID)
    {
        if (instanceID == 0)
            return nullptr;
        Object* object = PPtr<Object>::FromInstanceID(instanceID).Resolve();
        return object != nullptr && object->IsDerivedFrom(kClassID_RenderTexture) ? static_cast<RenderTexture*>(object) : nullptr;
    }

    Rectf ToRectf(const RectInt& r)
    {
        return Rectf(float(r.x), float(r.y), float(r.width), float(r.height));
    }

    float Sign(float value)
    {
        return value > 0.0f ? 1.0f : value < 0.0f ? -1.0f
                                                   : 0.0f;
    }

    int DisplayCount()
    {
        const CameraDisplayHooks& hooks = GetCameraDisplayHooks();
        return hooks.getDisplayCount != nullptr ? hooks.getDisplayCount() : 1;
    }

    // The player's camera hooks.
    void HookGetWindowRect(Rectf& rect)
    {
        rect = GetCameraRegistry().GetWindowRect();
    }
    int HookGetOnscreenCameraCount()
    {
        return (int)GetCameraRegistry().GetOnscreenCameras().size();
    }
    Object* HookGetOnscreenCamera(int index)
    {
        const CameraRegistry::CameraList& cameras = GetCameraRegistry().GetOnscreenCameras();
        if (index < 0 || index >= (int)cameras.size())
            return nullptr;
        return PPtr<Camera>::FromInstanceID(cameras[index]).Resolve();
    }
    void HookGetPixelRect(Object& camera, Rectf& rect) { rect = static_cast<Camera&>(camera).GetPixelRect(true); }
    void HookGetProjectionMatrix(Object& camera, Matrix4x4f& matrix) { matrix = static_cast<Camera&>(camera).GetProjectionMatrix(); }
    void HookSetProjectionMatrix(Object& camera, const Matrix4x4f& matrix) { static_cast<Camera&>(camera).SetProjectionMatrix(matrix); }
    void HookResetProjectionMatrix(Object& camera) { static_cast<Camera&>(camera).ResetProjectionMatrix(); }
    bool HookIsOrthographic(Object& camera) { return static_cast<Camera&>(camera).GetOrthographic(); }
    void HookGetNormalizedViewportRect(Object& camera, Rectf& rect) { rect = static_cast<Camera&>(camera).GetNormalizedViewportRect(); }
    void HookSetNormalizedViewportRect(Object& camera, const Rectf& rect) { static_cast<Camera&>(camera).SetNormalizedViewportRect(rect); }
    void HookRenderOffscreenCameras() { GetCameraRegistry().RenderOffscreenCameras(); }
    void HookRenderCameras() { GetCameraRegistry().RenderCameras(); }
    void HookAddRenderObject(MonoBehaviour& behaviour) { GetCameraRegistry().AddRenderObjectBehaviour(behaviour); }
    void HookRemoveRenderObject(MonoBehaviour& behaviour) { GetCameraRegistry().RemoveRenderObjectBehaviour(behaviour); }
    void HookClearTargetsDrawingInto(RenderSurfaceBase* color, RenderSurfaceBase* depth) { GetCameraRegistry().ClearTargetsDrawingInto(color, depth); }
}

Camera::Camera(MemoryLabel label, CreationMode mode)
    : Super(label, mode)
    , m_WorldToCameraMatrix(Matrix4x4f::kIdentity)
    , m_ProjectionMatrix(Matrix4x4f::kIdentity)
    , m_WorldToClipMatrix(Matrix4x4f::kIdentity)
    , m_CullingProjectionMatrix(Matrix4x4f::kIdentity)
    , m_TargetColorBufferCount(1)
    , m_TargetDepthBuffer(GetGfxDevice().GetBackBufferDepthSurface())
    , m_TargetBuffersOriginatedFrom(nullptr)
    , m_DepthTexture(nullptr)
    , m_DepthNormalsTexture(nullptr)
    , m_CurrentTargetTexture(nullptr)
    , m_IntermediateRenderers(DUROZ_NEW(IntermediateRenderers, label)(label))
    , m_TargetDisplay(0)
    , m_ClearFlags(kSkybox)
    , m_NormalizedViewPortRect(0.0f, 0.0f, 1.0f, 1.0f)
    , m_CullingMask(0xFFFFFFFFu)
    , m_EventMask(0xFFFFFFFFu)
    , m_Depth(0.0f)
    , m_OrthographicSize(5.0f)
    , m_FieldOfView(60.0f)
    , m_NearClip(0.3f)
    , m_FarClip(1000.0f)
    , m_RenderingPath(kRenderPathUsePlayerSettings)
    , m_Aspect(1.0f)
    , m_SortMode(0)
    , m_CurrentCubeFace(-1)
    , m_DepthTextureMode(0)
    , m_DirtyWorldToCameraMatrix(true)
    , m_DirtyProjectionMatrix(true)
    , m_DirtyWorldToClipMatrix(true)
    , m_ImplicitWorldToCameraMatrix(true)
    , m_ImplicitProjectionMatrix(true)
    , m_ImplicitCullingProjection(true)
    , m_ImplicitAspect(true)
    , m_Orthographic(false)
    , m_OcclusionCulling(true)
    , m_LayerCullSpherical(false)
    , m_HDR(false)
    , m_HDRActive(false)
    , m_IsRendering(false)
    , m_IsCulling(false)
    , m_ClearStencilAfterLightingPass(false)
    , m_StereoSeparation(0.022f)
    , m_StereoConvergence(10.0f)
{
    m_TargetColorBuffer[0] = GetGfxDevice().GetBackBufferColorSurface();
    std::fill(m_LayerCullDistances, m_LayerCullDistances + kLayerCount, 0.0f);
}

Camera::~Camera()
{
    DUROZ_DELETE(m_IntermediateRenderers, GetMemoryLabel());
}

void Camera::Reset()
{
    Super::Reset();
    m_NormalizedViewPortRect = Rectf(0.0f, 0.0f, 1.0f, 1.0f);
    m_BackGroundColor = kDefaultBackgroundColor;
    m_Depth = 0.0f;
    m_NearClip = 0.3f;
    m_FarClip = 1000.0f;
    m_RenderingPath = kRenderPathUsePlayerSettings;
    m_Aspect = 1.0f;
    m_Orthographic = false;
    m_HDR = false;
    m_SortMode = 0;
    m_OrthographicSize = 5.0f;
    m_FieldOfView = 60.0f;
    m_ClearFlags = kSkybox;
    m_DirtyWorldToCameraMatrix = m_DirtyProjectionMatrix = m_DirtyWorldToClipMatrix = true;
    m_TargetDisplay = 0;
}

template<class TransferFunction>
void Camera::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(2);
    TRANSFER_WITH_META(m_ClearFlags, 2048);
    TRANSFER_WITH_META(m_BackGroundColor, 2048);
    TRANSFER(m_NormalizedViewPortRect);
    transfer.Transfer(m_NearClip, "near clip plane");
    transfer.Transfer(m_FarClip, "far clip plane");
    transfer.Transfer(m_FieldOfView, "field of view", 2048);
    transfer.Transfer(m_Orthographic, "orthographic");
    transfer.Align();
    transfer.Transfer(m_OrthographicSize, "orthographic size");
    TRANSFER(m_Depth);
    TRANSFER(m_CullingMask);
    TRANSFER(m_RenderingPath);
    TRANSFER(m_TargetTexture);
    TRANSFER(m_TargetDisplay);
    TRANSFER(m_HDR);
    TRANSFER(m_OcclusionCulling);
    transfer.Align();
    TRANSFER(m_StereoConvergence);
    TRANSFER(m_StereoSeparation);
}

void Camera::CheckConsistency()
{
    Super::CheckConsistency();
    m_RenderingPath = std::min<int32_t>(std::max<int32_t>(m_RenderingPath, kRenderPathUsePlayerSettings), kRenderPathPrePass);
    if (!m_Orthographic && m_NearClip < 0.01f)
        m_NearClip = 0.01f;
    if (m_FarClip < m_NearClip + 0.01f)
        m_FarClip = m_NearClip + 0.01f;
}

void Camera::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    if ((mode & kAwakeDidLoadFromFileBit) == 0)
        ReregisterInRegistry();
    m_DirtyWorldToClipMatrix = m_DirtyWorldToCameraMatrix = m_DirtyProjectionMatrix = true;
    if (m_ImplicitAspect)
        ResetAspect();

    if (!m_HDR)
        return;
    const QualitySettings* quality = GetQualitySettingsPtr();
    const int antiAliasing = quality != nullptr ? quality->GetCurrent().antiAliasing : 0;
    if (antiAliasing > 0 && CalculateRenderingPath() == kRenderPathForward)
        WarningStringObject("HDR and MultisampleAntiAliasing (in Forward Rendering Path) is not supported. This camera will render without HDR buffers. Disable Antialiasing in the Quality settings if you want to use HDR.", GetInstanceID());
    if (!GetGraphicsCaps().supportsRenderTextureFormat[GetGfxDevice().GetDefaultHDRRTFormat()])
        WarningStringObject("HDR RenderTexture format is not supported on this platform. This camera will render without HDR buffers.", GetInstanceID());
}

void Camera::AddToManager()
{
    GetCameraRegistry().AddCamera(*this);
    if (m_ImplicitAspect)
        ResetAspect();
    m_LastPosition = GetPosition();
    m_Velocity = Vector3f(0.0f, 0.0f, 0.0f);
    if ((int64_t)m_TargetDisplay >= DisplayCount())
        SetEnabled(false);
}

void Camera::RemoveFromManager()
{
    GetCameraRegistry().RemoveCamera(*this);
}

void Camera::ReregisterInRegistry()
{
    if (!IsAddedToManager())
        return;
    CameraRegistry& registry = GetCameraRegistry();
    registry.RemoveCamera(*this);
    registry.AddCamera(*this);
}

void Camera::OnTransformChanged(Object* receiver, int, MessageData*)
{
    Camera* camera = static_cast<Camera*>(receiver);
    camera->m_DirtyWorldToCameraMatrix = true;
    camera->m_DirtyWorldToClipMatrix = true;
}

void Camera::InitializeClass()
{
    if (MessageHandler* handler = GetMessageHandlerPtr())
        handler->RegisterMessageCallback(kClassID_Camera, kOnTransformChanged, &Camera::OnTransformChanged, kMessageParameterNone);
    RegisterFieldRename("Camera", "is ortho graphic", "orthographic");

    CameraHooks& hooks = GetCameraHooks();
    hooks.renderOffscreenCameras = &HookRenderOffscreenCameras;
    hooks.renderCameras = &HookRenderCameras;
    hooks.getWindowRect = &HookGetWindowRect;
    hooks.getOnscreenCameraCount = &HookGetOnscreenCameraCount;
    hooks.getOnscreenCamera = &HookGetOnscreenCamera;
    hooks.getPixelRect = &HookGetPixelRect;
    hooks.getProjectionMatrix = &HookGetProjectionMatrix;
    hooks.setProjectionMatrix = &HookSetProjectionMatrix;
    hooks.resetProjectionMatrix = &HookResetProjectionMatrix;
    hooks.isOrthographic = &HookIsOrthographic;
    hooks.getNormalizedViewportRect = &HookGetNormalizedViewportRect;
    hooks.setNormalizedViewportRect = &HookSetNormalizedViewportRect;
    hooks.clearTargetsDrawingInto = &HookClearTargetsDrawingInto;
    GetRenderObjectHooks() = RenderObjectHooks{ &HookAddRenderObject, &HookRemoveRenderObject };
}

void Camera::CleanupClass()
{
    CameraHooks& hooks = GetCameraHooks();
    hooks.renderOffscreenCameras = nullptr;
    hooks.renderCameras = nullptr;
    hooks.getWindowRect = nullptr;
    hooks.getOnscreenCameraCount = nullptr;
    hooks.getOnscreenCamera = nullptr;
    hooks.getPixelRect = nullptr;
    hooks.getProjectionMatrix = nullptr;
    hooks.setProjectionMatrix = nullptr;
    hooks.resetProjectionMatrix = nullptr;
    hooks.isOrthographic = nullptr;
    hooks.getNormalizedViewportRect = nullptr;
    hooks.setNormalizedViewportRect = nullptr;
    hooks.clearTargetsDrawingInto = nullptr;
    GetRenderObjectHooks() = RenderObjectHooks{};
}

// Matrices.

const Matrix4x4f& Camera::GetWorldToCameraMatrix() const
{
    if (m_ImplicitWorldToCameraMatrix && m_DirtyWorldToCameraMatrix)
    {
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
    InvertMatrix4x4Full(GetWorldToCameraMatrix(), inverse);
    return inverse;
}

Matrix4x4f Camera::GetImplicitProjectionMatrix(float zNear, float zFar) const
{
    Matrix4x4f m;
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
    if (m_DirtyWorldToClipMatrix)
    {
        m_WorldToClipMatrix = GetProjectionMatrix() * GetWorldToCameraMatrix();
        m_DirtyWorldToClipMatrix = false;
    }
    return m_WorldToClipMatrix;
}

Matrix4x4f Camera::GetSkyboxProjectionMatrix(float zNear) const
{
    if (m_ImplicitCullingProjection)
        return GetImplicitProjectionMatrix(zNear, m_FarClip);
    const Matrix4x4f& c = m_CullingProjectionMatrix;
    const float n = zNear;
    const float f = m_FarClip;
    const float s = n / m_NearClip;
    const float d = 2.0f * m_NearClip;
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
        if (implicit)
            return false;
        for (int column = 0; column < 3; column++)
        {
            for (int row = 0; row < 3; row++)
            {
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
    return -(m[14] + m[15]) / Magnitude(Vector3f(m[2] + m[3], m[6] + m[7], m[10] + m[11]));
}

float Camera::GetProjectionFar() const
{
    const Matrix4x4f& m = GetProjectionMatrix();
    if (!DerivesPlanesFromMatrix(m_ImplicitProjectionMatrix, m))
        return m_FarClip;
    return (m[15] - m[14]) / Magnitude(Vector3f(m[3] - m[2], m[7] - m[6], m[11] - m[10]));
}

void Camera::SetProjectionMatrix(const Matrix4x4f& matrix)
{
    m_ProjectionMatrix = matrix;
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
    m_ImplicitCullingProjection = true;
    MarkProjectionDirty();
}

void Camera::SetWorldToCameraMatrix(const Matrix4x4f& matrix)
{
    m_WorldToCameraMatrix = matrix;
    m_ImplicitWorldToCameraMatrix = false;
    m_DirtyWorldToClipMatrix = true;
}

void Camera::ResetWorldToCameraMatrix()
{
    m_ImplicitWorldToCameraMatrix = true;
    m_DirtyWorldToCameraMatrix = true;
    m_DirtyWorldToClipMatrix = true;
}

Matrix4x4f Camera::CalculateObliqueMatrix(const Vector4f& clipPlane) const
{
    Matrix4x4f projection = GetProjectionMatrix();
    Matrix4x4f inverse;
    InvertMatrix4x4Full(projection, inverse);
    const Vector4f q = inverse.MultiplyVector4(Vector4f(Sign(clipPlane.x), Sign(clipPlane.y), 1.0f, 1.0f));
    const float dot = clipPlane.x * q.x + clipPlane.y * q.y + clipPlane.z * q.z + clipPlane.w * q.w;
    const float scale = 2.0f / dot;
    const Vector4f c(clipPlane.x * scale, clipPlane.y * scale, clipPlane.z * scale, clipPlane.w * scale);
    projection[2] = c.x - projection[3];
    projection[6] = c.y - projection[7];
    projection[10] = c.z - projection[11];
    projection[14] = c.w - projection[15];
    return projection;
}

// Rectangles.

Rectf Camera::GetCameraTargetRect(bool zeroOrigin) const
{
    if (RenderTexture* texture = GetTargetTexture())
        return Rectf(0.0f, 0.0f, float(texture->GetWidth()), float(texture->GetHeight()));
    const RenderSurfaceBase* color = m_TargetColorBuffer[0].object;
    if (color != nullptr && !color->backBuffer && color != GetGfxDevice().GetBackBufferColorSurface().object)
        return Rectf(0.0f, 0.0f, float(color->width), float(color->height));
    if (m_TargetDisplay != 0)
    {
        const CameraDisplayHooks& hooks = GetCameraDisplayHooks();
        int width = 0, height = 0;
        if (hooks.getDisplaySize != nullptr && hooks.getDisplaySize(m_TargetDisplay, width, height))
            return Rectf(0.0f, 0.0f, float(width), float(height));
    }
    Rectf window = GetCameraRegistry().GetWindowRect();
    if (zeroOrigin)
        window.x = window.y = 0.0f;
    return window;
}

Rectf Camera::GetPixelRect(bool zeroOrigin) const
{
    const Rectf t = GetCameraTargetRect(zeroOrigin);
    const Rectf& v = m_NormalizedViewPortRect;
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
    m_Aspect = r.height != 0.0f ? r.width / r.height : 1.0f;
    m_ImplicitAspect = true;
    MarkProjectionDirty();
}

void Camera::SetAspect(float aspect)
{
    m_Aspect = aspect;
    MarkProjectionDirty();
    m_ImplicitAspect = false;
}

// Settings.

void Camera::SetFov(float fieldOfView)
{
    m_FieldOfView = fieldOfView;
    MarkProjectionDirty();
}

void Camera::SetNear(float zNear)
{
    m_NearClip = zNear;
    MarkProjectionDirty();
}

void Camera::SetFar(float zFar)
{
    m_FarClip = zFar;
    MarkProjectionDirty();
}

void Camera::SetOrthographicSize(float size)
{
    m_OrthographicSize = size;
    MarkProjectionDirty();
}

void Camera::SetOrthographic(bool orthographic)
{
    m_Orthographic = orthographic;
    MarkProjectionDirty();
}

void Camera::SetDepth(float depth)
{
    m_Depth = depth;
    if (IsGameObjectActive(*this) && GetEnabled() && IsAddedToManager())
    {
        RemoveFromManager();
        AddToManager();
    }
}

void Camera::SetLayerCullDistances(const float distances[kLayerCount])
{
    std::copy(distances, distances + kLayerCount, m_LayerCullDistances);
}

Vector3f Camera::GetPosition() const
{
    const Transform* transform = TransformOf(*this);
    return transform != nullptr ? transform->GetPosition() : Vector3f(0.0f, 0.0f, 0.0f);
}

// Targets.

RenderTexture* Camera::GetTargetTexture() const
{
    return m_TargetTexture.Resolve();
}

bool Camera::HasTargetTexture() const
{
    return GetTargetTexture() != nullptr || m_TargetBuffersOriginatedFrom != nullptr;
}

void Camera::SetTargetTexture(RenderTexture* texture)
{
    GfxDevice& device = GetGfxDevice();
    const RenderSurfaceHandle color = texture != nullptr ? texture->GetColorSurfaceHandle() : device.GetBackBufferColorSurface();
    const RenderSurfaceHandle depth = texture != nullptr ? texture->GetDepthSurfaceHandle() : device.GetBackBufferDepthSurface();
    SetTargetBuffersInternal(texture, 1, &color, depth, nullptr);
}

void Camera::SetTargetBuffersInternal(RenderTexture* texture, int count, const RenderSurfaceHandle* colors, RenderSurfaceHandle depth, RenderTexture* targetBuffersTexture)
{
    count = std::min(std::max(count, 1), (int)kMaxColorSurfaces);
    RenderSurfaceHandle newColors[kMaxColorSurfaces];
    for (int i = 0; i < count; i++)
        newColors[i] = colors[i];
    bool unchanged = m_TargetTexture.GetInstanceID() == (texture != nullptr ? texture->GetInstanceID() : 0) && m_TargetDepthBuffer.object == depth.object;
    for (int i = 0; i < kMaxColorSurfaces && unchanged; i++)
        unchanged = m_TargetColorBuffer[i].object == newColors[i].object;
    if (unchanged)
        return;

    CameraRegistry& registry = GetCameraRegistry();
    const bool wasCurrent = registry.GetCurrentCameraInstanceID() == GetInstanceID();
    const bool hadTexture = HasTargetTexture();

    m_TargetTexture = texture;
    for (int i = 0; i < kMaxColorSurfaces; i++)
        m_TargetColorBuffer[i] = newColors[i];
    m_TargetColorBufferCount = count;
    m_TargetDepthBuffer = depth;
    m_TargetBuffersOriginatedFrom = targetBuffersTexture;

    if (!IsAddedToManager())
        return;
    registry.RemoveCamera(*this);
    registry.AddCamera(*this);
    if (wasCurrent && hadTexture && HasTargetTexture())
        registry.SetCurrentCamera(this);
}

bool Camera::SetTargetBuffers(int count, const CameraRenderBuffer* colorBuffers, const CameraRenderBuffer& depthBuffer)
{
    if (count < 1 || count > kMaxColorSurfaces || colorBuffers == nullptr)
    {
        ErrorStringObject("Invalid color buffer count for SetTargetBuffers", GetInstanceID());
        return false;
    }
    RenderTexture* firstTexture = ResolveRenderTexture(colorBuffers[0].renderTextureInstanceID);
    const bool colorsFromTexture = firstTexture != nullptr;
    for (int i = 1; i < count; i++)
    {
        if ((ResolveRenderTexture(colorBuffers[i].renderTextureInstanceID) != nullptr) != colorsFromTexture)
        {
            ErrorStringObject("You're trying to mix color buffers from RenderTexture and from screen.", GetInstanceID());
            return false;
        }
    }
    if ((ResolveRenderTexture(depthBuffer.renderTextureInstanceID) != nullptr) != colorsFromTexture)
    {
        ErrorStringObject("You're trying to mix color and depth buffers from RenderTexture and from screen.", GetInstanceID());
        return false;
    }

    GfxDevice& device = GetGfxDevice();
    RenderSurfaceHandle colors[kMaxColorSurfaces];
    for (int i = 0; i < count; i++)
        colors[i] = colorBuffers[i].surface != nullptr ? RenderSurfaceHandle(colorBuffers[i].surface) : device.GetBackBufferColorSurface();
    const RenderSurfaceHandle depth = depthBuffer.surface != nullptr ? RenderSurfaceHandle(depthBuffer.surface) : device.GetBackBufferDepthSurface();

    const RenderSurfaceBase* sized = nullptr;
    bool sameSize = true;
    for (int i = 0; i <= count && sameSize; i++)
    {
        const RenderSurfaceBase* surface = i < count ? colors[i].object : depth.object;
        if (surface == nullptr)
            continue;
        if (sized == nullptr)
            sized = surface;
        else
            sameSize = surface->width == sized->width && surface->height == sized->height;
    }
    if (!sameSize)
    {
        ErrorStringObject("Camera.SetTargetBuffers can only accept RenderBuffers with same size.", GetInstanceID());
        return false;
    }
    SetTargetBuffersInternal(nullptr, count, colors, depth, firstTexture);
    return true;
}

void Camera::SetReplacementShader(Shader* shader, const char* tag)
{
    m_ReplacementShader = shader;
    m_ReplacementTag = tag != nullptr ? tag : "";
}

void Camera::ResetReplacementShader()
{
    m_ReplacementShader = nullptr;
    m_ReplacementTag.clear();
}

// Effective settings.

int Camera::CalculateRenderingPath() const
{
    int path = m_RenderingPath;
    if (path == kRenderPathUsePlayerSettings)
    {
        const PlayerSettings* settings = GetPlayerSettingsPtr();
        path = settings != nullptr ? settings->GetMobileRenderingPath() : kRenderPathForward;
    }
    const GraphicsCapabilities& caps = GetGraphicsCaps();
    if (path == kRenderPathPrePass && !(caps.hasPrePassRenderLoop && !m_Orthographic && caps.hasRenderToTexture))
        path = kRenderPathForward;
    if (path == kRenderPathForward && caps.shaderCaps < 20)
        path = kRenderPathVertex;
    return path;
}

bool Camera::IsHDRActive() const
{
    if (!m_HDR || !GetGraphicsCaps().supportsRenderTextureFormat[GetGfxDevice().GetDefaultHDRRTFormat()])
        return false;
    const QualitySettings* quality = GetQualitySettingsPtr();
    const int antiAliasing = quality != nullptr ? quality->GetCurrent().antiAliasing : 0;
    return antiAliasing == 0 || CalculateRenderingPath() == kRenderPathPrePass;
}

bool Camera::GetStereoEnabled() const
{
    if (GetTargetTexture() != nullptr)
        return false;
    return GetScreenManager().IsStereoscopic();
}

bool Camera::IsValidToRender() const
{
    const Rectf& v = m_NormalizedViewPortRect;
    if (v.width <= 0.00001f || v.height <= 0.00001f)
        return false;
    if (v.x >= 1.0f || v.x + v.width <= 0.0f || v.y >= 1.0f || v.y + v.height <= 0.0f)
        return false;
    if (m_NearClip >= m_FarClip)
        return false;
    if (!m_Orthographic && m_NearClip <= 0.0f)
        return false;
    return std::fabs(m_Orthographic ? m_OrthographicSize : m_FieldOfView) >= 0.000001f;
}

CameraStereoParameters Camera::GetStereoParameters() const
{
    const Matrix4x4f& worldToCamera = GetWorldToCameraMatrix();
    return CameraStereoParameters{ GetPosition(), Vector3f(worldToCamera[0], worldToCamera[1], worldToCamera[2]),
                                   m_StereoSeparation, m_StereoConvergence, m_NearClip, m_FarClip, m_FieldOfView, m_Aspect };
}

// Conversions.

Vector3f Camera::WorldToScreenPoint(const Vector3f& point, bool* ok) const
{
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
    return ScreenToViewportPoint(WorldToScreenPoint(point));
}

Vector3f Camera::ScreenToWorldPoint(const Vector3f& point, bool* ok) const
{
    if (ok != nullptr)
        *ok = false;
    const Rectf r = ToRectf(RoundRectToPixels(GetPixelRect(true)));
    Matrix4x4f clipToWorld;
    InvertMatrix4x4Full(GetWorldToClipMatrix(), clipToWorld);
    const Vector4f n((point.x - r.x) * 2.0f / r.width - 1.0f, (point.y - r.y) * 2.0f / r.height - 1.0f, 0.95f, 1.0f);
    const Vector4f world = clipToWorld.MultiplyVector4(n);
    if (!(std::fabs(world.w) > kConversionEpsilon))
        return Vector3f(0.0f, 0.0f, 0.0f);
    const Vector3f q(world.x / world.w, world.y / world.w, world.z / world.w);
    const Matrix4x4f cameraToWorld = GetCameraToWorldMatrix();
    const Vector3f position = cameraToWorld.GetPosition();
    const Vector3f zAxis = cameraToWorld.GetAxisZ();
    const Vector3f d = q - position;
    const float t = -Dot(d, zAxis);
    if (!(std::fabs(t) >= 1e-6f))
        return Vector3f(0.0f, 0.0f, 0.0f);
    if (ok != nullptr)
        *ok = true;
    const bool orthographic = clipToWorld[3] == 0.0f && clipToWorld[7] == 0.0f && clipToWorld[11] == 0.0f && clipToWorld[15] == 1.0f;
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
    const Vector3f first = ScreenToWorldPoint(Vector3f(point.x, point.y, m_NearClip), &firstOk);
    const Vector3f second = ScreenToWorldPoint(Vector3f(point.x, point.y, m_NearClip + 1.0f), &secondOk);
    if (!firstOk || !secondOk)
        return Ray(GetPosition(), Vector3f(0.0f, 0.0f, 1.0f));
    return Ray(first, Normalize(second - first));
}

Ray Camera::ViewportPointToRay(const Vector2f& point) const
{
    const Vector3f screen = ViewportToScreenPoint(Vector3f(point.x, point.y, 0.0f));
    return ScreenPointToRay(Vector2f(screen.x, screen.y));
}

float Camera::GetScreenWorldWidth() const
{
    const Rectf p = GetPixelRect(true);
    const Vector3f left = ScreenToWorldPoint(Vector3f(p.x, p.y, m_FarClip));
    const Vector3f right = ScreenToWorldPoint(Vector3f(p.x + p.width, p.y, m_FarClip));
    return Magnitude(right - left);
}

Vector3f Camera::ViewportToCameraPoint(const Vector3f& point) const
{
    Matrix4x4f inverseProjection;
    InvertMatrix4x4Full(GetProjectionMatrix(), inverseProjection);
    const Vector4f ndc(2.0f * point.x - 1.0f, 2.0f * point.y - 1.0f, 2.0f * (point.z - m_NearClip) / m_FarClip - 1.0f, 1.0f);
    const Vector4f v = inverseProjection.MultiplyVector4(ndc);
    if (std::fabs(v.w) <= kConversionEpsilon)
        return Vector3f(0.0f, 0.0f, point.z);
    return Vector3f(v.x / v.w, v.y / v.w, point.z);
}

// Passes.

void Camera::Cull(CameraCullingResults& results)
{
    const CameraRenderFunctions& functions = GetCameraRenderFunctions();
    if (functions.cull != nullptr)
    {
        functions.cull(*this, results);
        return;
    }
    CustomCull(kCullFlagNeedsLighting | (m_OcclusionCulling ? kCullFlagOcclusionCull : 0), results);
}

void Camera::CustomCull(int cullFlags, CameraCullingResults& results, Shader* replacementShader, int replacementTagID, bool replacementHasTag)
{
    if (m_IsCulling)
    {
        ErrorStringObject("Recursive culling with the same camera is not possible.", GetInstanceID());
        return;
    }
    if (!IsValidToRender())
        return;
    // Set before "OnPreCull", whose scripts may cull this camera again.
    m_IsCulling = true;
    const int selfID = GetInstanceID();
    MessageData data;
    SendMessageAny(kOnPreCull, data);
    if (PPtr<Camera>::FromInstanceID(selfID).Resolve() != this)
        return;
    if ((cullFlags & kCullFlagForceEvenIfCameraIsNotActive) == 0 && (!IsGameObjectActive(*this) || !GetEnabled()))
    {
        m_IsCulling = false;
        return;
    }

    RendererScene& scene = GetRendererScene();
    scene.UpdateDirtyBounds();

    results.Destroy();
    SceneCullingParameters& p = results.sceneCullParameters;
    IntermediateRenderers& sceneIntermediate = scene.GetIntermediateRenderers();
    const int staticCount = scene.GetStaticObjectCount();
    p.renderers[kStaticRenderers] = CullingSourceNodes{ scene.GetBounds(), scene.GetNodes(), staticCount };
    p.renderers[kDynamicRenderers] = CullingSourceNodes{ scene.GetBounds() + staticCount, scene.GetNodes() + staticCount, scene.GetDynamicObjectCount() };
    p.renderers[kSceneIntermediateRenderers] = CullingSourceNodes{ sceneIntermediate.GetBounds(), sceneIntermediate.GetSceneNodes(), sceneIntermediate.GetRendererCount() };
    p.renderers[kCameraIntermediateRenderers] = CullingSourceNodes{ m_IntermediateRenderers->GetBounds(), m_IntermediateRenderers->GetSceneNodes(), m_IntermediateRenderers->GetRendererCount() };
    p.renderers[kTerrainRenderers] = CullingSourceNodes{ results.terrainBounds.data(), results.terrainNodes.data(), 0 };
    CreateVisibleIndexLists(p, results);
    CalculateCullingParameters(p);
    // Frustum-only: the level carries no occlusion data on this platform.
    p.useOcclusionCulling = false;
    p.results = &results;
    p.camera = this;
    p.cullLights = (cullFlags & kCullFlagNeedsLighting) != 0;
    const int path = CalculateRenderingPath();
    p.renderPath = path;
    p.useLightmapsInForward = path == kRenderPathForward;
    // Without shader pass queries every path keeps its per-object light lists.
    p.needsPerObjectLights = true;
    if (LODGroupManager* lods = GetLODGroupManagerPtr())
    {
        const int groups = lods->GetLODGroupCount();
        results.lodMasks.resize_initialized((uint32_t)groups, 0);
        results.lodFades.resize_initialized((uint32_t)groups, 0.0f);
        const LODCameraParameters lodCamera = { p.lodPosition, p.lodFieldOfView, p.orthoSize, p.isOrthographic };
        lods->CalculateLODMasks(lodCamera, results.lodMasks.data(), results.lodFades.data());
    }
    p.lodMasks = results.lodMasks.data();
    p.lodMaskCount = (int)results.lodMasks.size();

    if (replacementShader != nullptr)
    {
        results.replacementShader = replacementShader;
        results.replacementTagID = replacementTagID;
        results.replacementHasTag = replacementHasTag;
    }
    else if (Shader* shader = m_ReplacementShader.Resolve())
    {
        results.replacementShader = shader;
        results.replacementTagID = 0;
        results.replacementHasTag = !m_ReplacementTag.empty();
    }

    CullScene(p, results);
    if (PPtr<Camera>::FromInstanceID(selfID).Resolve() != this)
        return;
    results.isValid = true;
    m_IsCulling = false;
}

void Camera::CalculateFrustumPlanes(Plane planes[6], const Matrix4x4f& worldToClip, float farDistance, float& baseFarDistance, bool implicitNearFar) const
{
    ExtractProjectionPlanes(worldToClip, planes);
    if (!implicitNearFar)
    {
        baseFarDistance = planes[5].distance - farDistance;
        return;
    }
    const Matrix4x4f cameraToWorld = GetCameraToWorldMatrix();
    Vector3f z = cameraToWorld.GetAxisZ();
    const float length = Magnitude(z);
    z = length > 0.00001f ? z / length : Vector3f(0.0f, 0.0f, 0.0f);
    const Vector3f position = cameraToWorld.GetPosition();
    const float along = Dot(position, z);
    planes[4] = Plane(-z, along - m_NearClip);
    planes[5] = Plane(z, -along + farDistance);
    baseFarDistance = -along;
}

void Camera::CalculateCullingParameters(SceneCullingParameters& p) const
{
    p.worldToClipMatrix = GetWorldToClipMatrix();
    p.position = GetPosition();
    p.lodPosition = p.position;
    p.lodFieldOfView = m_FieldOfView;
    p.orthoSize = m_OrthographicSize;
    p.cameraPixelHeight = (int)GetPixelRect(true).height;
    p.cullingMask = m_CullingMask.m_Bits;
    p.isOrthographic = m_Orthographic;
    p.lightDir = Vector3f(0.0f, 0.0f, 0.0f);
    float base = 0.0f;
    CalculateFrustumPlanes(p.cullingPlanes, p.worldToClipMatrix, m_FarClip, base, m_ImplicitWorldToCameraMatrix);
    p.cullingPlaneCount = 6;
    if (m_LayerCullSpherical)
    {
        std::copy(m_LayerCullDistances, m_LayerCullDistances + kLayerCount, p.layerFarCullDistances);
        p.layerCull = kLayerCullSpherical;
    }
    else
    {
        for (int i = 0; i < kLayerCount; i++)
            p.layerFarCullDistances[i] = base + (m_LayerCullDistances[i] != 0.0f ? m_LayerCullDistances[i] : m_FarClip);
        p.layerCull = kLayerCullPlanar;
    }
}

void Camera::CalculateCustomCullingParameters(SceneCullingParameters& p, const Plane* planes, int planeCount) const
{
    CalculateCullingParameters(p);
    const int count = std::max(0, std::min(planeCount, (int)SceneCullingParameters::kMaxCullingPlanes));
    for (int i = 0; i < count; i++)
        p.cullingPlanes[i] = planes[i];
    p.cullingPlaneCount = count;
    p.layerCull = kLayerCullNone;
}

void Camera::Render(CameraCullingResults& results, int renderFlags)
{
    const CameraRenderFunctions& functions = GetCameraRenderFunctions();
    if (m_IsRendering)
        return;
    if (functions.render != nullptr)
    {
        m_IsRendering = true;
        const int selfID = GetInstanceID();
        functions.render(*this, results, renderFlags);
        if (PPtr<Camera>::FromInstanceID(selfID).Resolve() != this)
            return;
        m_IsRendering = false;
    }
    if ((renderFlags & kRenderFlagKeepIntermediateRenderers) == 0)
        m_IntermediateRenderers->Clear(0);
}

void Camera::StereoRender(int renderFlags)
{
    const CameraRenderFunctions& functions = GetCameraRenderFunctions();
    if (functions.stereoRender != nullptr)
        functions.stereoRender(*this, renderFlags);
}

void Camera::CopyFrom(const Camera& other)
{
    Transform* transform = TransformOf(*this);
    const Transform* otherTransform = TransformOf(other);
    if (transform != nullptr && otherTransform != nullptr)
    {
        transform->SetLocalScale(otherTransform->GetLocalScale());
        transform->SetPosition(otherTransform->GetPosition());
        transform->SetRotation(Normalize(otherTransform->GetRotation()));
    }
    Duroz::GameObject* gameObject = GetGameObject();
    const Duroz::GameObject* otherGameObject = other.GetGameObject();
    if (gameObject != nullptr && otherGameObject != nullptr)
        gameObject->SetLayer(otherGameObject->GetLayer());

    m_ClearFlags = other.m_ClearFlags;
    m_BackGroundColor = other.m_BackGroundColor;
    m_NormalizedViewPortRect = other.m_NormalizedViewPortRect;
    m_CullingMask = other.m_CullingMask;
    m_EventMask = other.m_EventMask;
    m_Depth = other.m_Depth;
    m_Velocity = other.m_Velocity;
    m_LastPosition = other.m_LastPosition;
    m_OrthographicSize = other.m_OrthographicSize;
    m_FieldOfView = other.m_FieldOfView;
    m_NearClip = other.m_NearClip;
    m_FarClip = other.m_FarClip;
    m_Aspect = other.m_Aspect;
    m_DirtyWorldToCameraMatrix = other.m_DirtyWorldToCameraMatrix;
    m_DirtyProjectionMatrix = other.m_DirtyProjectionMatrix;
    m_DirtyWorldToClipMatrix = other.m_DirtyWorldToClipMatrix;
    m_ImplicitWorldToCameraMatrix = other.m_ImplicitWorldToCameraMatrix;
    m_ImplicitAspect = other.m_ImplicitAspect;
    m_ImplicitProjectionMatrix = other.m_ImplicitProjectionMatrix;
    m_Orthographic = other.m_Orthographic;
    m_TargetTexture = other.m_TargetTexture;
    m_CurrentTargetTexture = other.m_CurrentTargetTexture;
    for (int i = 0; i < kMaxColorSurfaces; i++)
        m_TargetColorBuffer[i] = other.m_TargetColorBuffer[i];
    m_TargetColorBufferCount = other.m_TargetColorBufferCount;
    m_TargetDepthBuffer = other.m_TargetDepthBuffer;
    m_TargetBuffersOriginatedFrom = other.m_TargetBuffersOriginatedFrom;
    m_ReplacementShader = other.m_ReplacementShader;
    m_ReplacementTag = other.m_ReplacementTag;
    m_DepthTextureMode = other.m_DepthTextureMode;
    m_ClearStencilAfterLightingPass = other.m_ClearStencilAfterLightingPass;
    m_StereoSeparation = other.m_StereoSeparation;
    m_StereoConvergence = other.m_StereoConvergence;
    m_TargetDisplay = other.m_TargetDisplay;
    m_RenderingPath = other.m_RenderingPath;
    m_SortMode = other.m_SortMode;
    m_LayerCullSpherical = other.m_LayerCullSpherical;
    m_OcclusionCulling = other.m_OcclusionCulling;
}

CameraRenderFunctions& GetCameraRenderFunctions()
{
    static CameraRenderFunctions functions = {};
    return functions;
}
