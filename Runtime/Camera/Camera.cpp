#include "Runtime/Camera/Camera.h"
#include <algorithm>
#include <cmath>
#include "Runtime/Camera/CameraCullingResults.h"
#include "Runtime/Camera/Shadows/ForwardShadows.h"
#include "Runtime/Camera/Shadows/ShadowCulling.h"
#include "Runtime/Camera/CameraDisplayHooks.h"
#include "Runtime/Camera/Components/Flare.h"
#include "Runtime/Camera/Components/GUIElement.h"
#include "Runtime/Camera/CameraRegistry.h"
#include "Runtime/Core/Utility/OptionalModuleInterfaces.h"
#include "Runtime/Camera/CameraUtility.h"
#include "Runtime/Camera/ImageFilters.h"
#include "Runtime/Camera/IntermediateRenderer.h"
#include "Runtime/Camera/Lighting/RenderSettings.h"
#include "Runtime/Camera/Lighting/Skybox.h"
#include "Runtime/Camera/LODGroupManager.h"
#include "Runtime/Camera/RenderLoops/RenderLoop.h"
#include "Runtime/Camera/RenderLoops/ReplacementRenderLoop.h"
#include "Runtime/Camera/RendererScene.h"
#include "Runtime/Core/Math/ColorSpace.h"
#include "Runtime/Core/Math/MathUtility.h"
#include "Runtime/Core/Math/Quaternionf.h"
#include "Runtime/Core/Utility/LogAssert.h"
#include "Runtime/Core/Utility/TimeSinceStartup.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/RenderSurface.h"
#include "Runtime/Graphics/ActiveRenderTarget.h"
#include "Runtime/Graphics/TemporaryRenderTexturePool.h"
#include "Runtime/Mono/Behaviours/RenderObjectHooks.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/MessageHandler.h"
#include "Runtime/Objects/MessageIdentifier.h"
#include "Runtime/Objects/PlaceholderClasses.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Particles/ParticleSystem.h"
#include "Runtime/Player/CameraHooks.h"
#include "Runtime/Player/RendererHooks.h"
#include "Runtime/Player/ScreenManager.h"
#include "Runtime/Player/Settings/PlayerSettings.h"
#include "Runtime/Player/Settings/QualitySettings.h"
#include "Runtime/Player/TimeManager.h"
#include "Runtime/Serialization/TypeTree.h"
#include "Runtime/Shaders/Parser/ShaderTags.h"
#include "Runtime/Shaders/Properties/ColorSpaceConversion.h"
#include "Runtime/Shaders/Properties/FastPropertyName.h"
#include "Runtime/Shaders/Properties/PropertySheet.h"
#include "Runtime/Shaders/Properties/ShaderKeywordSet.h"
#include "Runtime/Shaders/Properties/ShaderLabGlobalState.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Textures/Cubemap.h"
#include "Runtime/Textures/Image/TextureFormat.h"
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
    , m_TargetBuffersFromTexture(false)
    , m_DepthTexture(nullptr)
    , m_DepthNormalsTexture(nullptr)
    , m_IntermediateRenderers(DUROZ_NEW(IntermediateRenderers, label)(label))
    , m_RenderLoop(nullptr)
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
    m_RenderLoop = CreateRenderLoop(*this);
}

Camera::~Camera()
{
    DeleteRenderLoop(m_RenderLoop);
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

    InstallForwardShadowHooks();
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
    InstallImageFilterHooks();
}

void Camera::CleanupClass()
{
    RemoveForwardShadowHooks();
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
    RemoveImageFilterHooks();
}

void Camera::AddImageFilter(const ImageFilter& filter)
{
    m_RenderLoop->imageFilters.AddImageFilter(filter);
}

void Camera::RemoveImageFilter(Behaviour* behaviour, void (*callback)(Behaviour*, RenderTexture*, RenderTexture*))
{
    m_RenderLoop->imageFilters.RemoveImageFilter(behaviour, callback);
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
    // A destroyed texture's buffers are gone with it.
    const RenderSurfaceBase* color = m_TargetBuffersFromTexture && GetTargetBuffersTexture() == nullptr ? nullptr : m_TargetColorBuffer[0].object;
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

RenderTexture* Camera::GetTargetBuffersTexture() const
{
    return m_TargetBuffersOriginatedFrom.Resolve();
}

RenderTexture* Camera::GetCurrentTargetTexture() const
{
    return m_CurrentTargetTexture.Resolve();
}

bool Camera::HasTargetTexture() const
{
    return GetTargetTexture() != nullptr || GetTargetBuffersTexture() != nullptr;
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
    m_TargetBuffersFromTexture = targetBuffersTexture != nullptr;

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
    // Terrains add this frame's patch renderers to the camera's list and their tree nodes to
    // the results before the culling input is read from them.
    if (ITerrainManager* terrains = GetITerrainManager())
    {
        if (GetCullingMask() != 0)
        {
            GetCameraRegistry().SetCurrentCamera(this);
            terrains->PrepareTerrainsForCamera(GetCullingMask());
        }
        terrains->CollectTreeCullingNodes(results.terrainNodes, results.terrainBounds);
    }
    SceneCullingParameters& p = results.sceneCullParameters;
    IntermediateRenderers& sceneIntermediate = scene.GetIntermediateRenderers();
    const int staticCount = scene.GetStaticObjectCount();
    p.renderers[kStaticRenderers] = CullingSourceNodes{ scene.GetBounds(), scene.GetNodes(), staticCount };
    p.renderers[kDynamicRenderers] = CullingSourceNodes{ scene.GetBounds() + staticCount, scene.GetNodes() + staticCount, scene.GetDynamicObjectCount() };
    p.renderers[kSceneIntermediateRenderers] = CullingSourceNodes{ sceneIntermediate.GetBounds(), sceneIntermediate.GetSceneNodes(), sceneIntermediate.GetRendererCount() };
    p.renderers[kCameraIntermediateRenderers] = CullingSourceNodes{ m_IntermediateRenderers->GetBounds(), m_IntermediateRenderers->GetSceneNodes(), m_IntermediateRenderers->GetRendererCount() };
    p.renderers[kTerrainRenderers] = CullingSourceNodes{ results.terrainBounds.data(), results.terrainNodes.data(), (int)results.terrainNodes.size() };
    CreateVisibleIndexLists(p, results);
    CalculateCullingParameters(p);
    // Occlusion culling needs the level's occlusion data bound in the scene.
    p.useOcclusionCulling = (cullFlags & kCullFlagOcclusionCull) != 0 && scene.GetOcclusionQuery() != nullptr;
    p.occlusionFallback[SceneCullingParameters::kOcclusionShadowCasters] = p.useOcclusionCulling;
    p.occlusionFallback[SceneCullingParameters::kOcclusionLights] = p.useOcclusionCulling;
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
        results.replacementHasTag = !m_ReplacementTag.empty();
        results.replacementTagID = results.replacementHasTag ? ShaderLab::GetShaderTagID(m_ReplacementTag.c_str()) : 0;
    }

    if ((cullFlags & kCullFlagNeedsLighting) != 0)
    {
        results.shadowCullData = DUROZ_NEW(ShadowCullData, kMemCulling)();
        SetupShadowCullData(*this, p.position, results.replacementShader, results.replacementTagID, results.replacementHasTag, p,
                            *results.shadowCullData);
        if (p.useOcclusionCulling)
            results.shadowCullData->visibilityForShadowCulling = &results;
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

namespace CameraRenderDetail
{
    const char* const kRenderWhileRenderingMessage =
        "Attempting to render from a camera that is currently rendering. Create a copy of the camera (Camear.CopyFrom) if you wish to do this.";
    const float kLinearGrey = 0.21404114f;

    bool IsAlive(int instanceID, const Camera* camera)
    {
        return PPtr<Camera>::FromInstanceID(instanceID).Resolve() == camera;
    }

    float ClampDeltaTime(float value)
    {
        return value < 0.005f ? 0.005f : (value > 0.2f ? 0.2f : value);
    }

    uint32_t ClearMaskOf(uint32_t clearFlags)
    {
        switch (clearFlags)
        {
            case Camera::kSkybox:
            case Camera::kSolidColor: return kGfxClearAll;
            case Camera::kDepthOnly: return kGfxClearDepth | kGfxClearStencil;
            case Camera::kDontClear: return 0;
            default: return kGfxClearAll;
        }
    }

    // Resolved once: the built-in values the camera sets before it draws.
    struct CameraShaderParams
    {
        int worldSpaceCameraPos, time, sinTime, cosTime, piTime, deltaTime, projectionParams, screenParams, zBufferParams, colorSpaceGrey;
        int worldToCamera, cameraToWorld;
    };

    const CameraShaderParams& GetCameraShaderParams()
    {
        static const CameraShaderParams params = [] {
            CameraShaderParams p = {};
            FindBuiltinVectorParam("_WorldSpaceCameraPos", &p.worldSpaceCameraPos);
            FindBuiltinVectorParam("_Time", &p.time);
            FindBuiltinVectorParam("_SinTime", &p.sinTime);
            FindBuiltinVectorParam("_CosTime", &p.cosTime);
            FindBuiltinVectorParam("_PiTime", &p.piTime);
            FindBuiltinVectorParam("duroz_DeltaTime", &p.deltaTime);
            FindBuiltinVectorParam("_ProjectionParams", &p.projectionParams);
            FindBuiltinVectorParam("_ScreenParams", &p.screenParams);
            FindBuiltinVectorParam("_ZBufferParams", &p.zBufferParams);
            FindBuiltinVectorParam("duroz_ColorSpaceGrey", &p.colorSpaceGrey);
            FindBuiltinMatrixParam("_WorldToCamera", &p.worldToCamera);
            FindBuiltinMatrixParam("_CameraToWorld", &p.cameraToWorld);
            return p;
        }();
        return params;
    }

    float PiMod(double value) { return (float)std::fmod(value, 3.14159265358979323846); }

    void SyncPendingSceneWork()
    {
        ParticleSystem::SyncJobs();
        if (void (*update)() = GetRendererHooks().updatePendingSceneNodes)
            update();
    }

    Shader* FindSupportedShader(const char* name)
    {
        ScriptMapper* mapper = GetScriptMapperPtr();
        Shader* shader = mapper != nullptr ? mapper->FindShader(name) : nullptr;
        return shader != nullptr && shader->IsSupported() ? shader : nullptr;
    }
}

void CameraRenderState::Save()
{
    GfxDevice& device = GetGfxDevice();
    RenderTexture* active = device.GetActiveRenderTexture();
    activeRenderTextureID = active != nullptr ? active->GetInstanceID() : 0;
    currentCameraID = GetCameraRegistry().GetCurrentCameraInstanceID();
    device.GetViewport(viewport);
    world = device.GetWorldMatrix();
    view = device.GetViewMatrix();
    projection = device.GetProjectionMatrix();
}

void CameraRenderState::Restore() const
{
    CameraRegistry& registry = GetCameraRegistry();
    Camera* camera = PPtr<Camera>::FromInstanceID(currentCameraID).Resolve();
    registry.SetCurrentCamera(camera);
    if (camera != nullptr)
        camera->SetupRender(0);
    GfxDevice& device = GetGfxDevice();
    RenderTexture::SetActive(ResolveRenderTexture(activeRenderTextureID), 0, -1, kSetActiveKeepViewport);
    device.SetViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
    device.SetViewMatrix(view);
    device.SetWorldMatrix(world);
    device.SetProjectionMatrix(projection);
    UpdateFrustumPlanes(device);
}

void Camera::Render(CameraCullingResults& results, int renderFlags)
{
    using namespace CameraRenderDetail;
    const CameraRenderFunctions& functions = GetCameraRenderFunctions();
    if (functions.render != nullptr)
    {
        if (m_IsRendering)
            return;
        m_IsRendering = true;
        const int selfID = GetInstanceID();
        functions.render(*this, results, renderFlags);
        if (!IsAlive(selfID, this))
            return;
        m_IsRendering = false;
        if ((renderFlags & kRenderFlagKeepIntermediateRenderers) == 0)
            m_IntermediateRenderers->Clear(0);
        return;
    }

    if (!IsValidToRender() || !results.isValid)
    {
        // The camera's one-frame renderers go even when it draws nothing, or they pile up.
        if ((renderFlags & kRenderFlagKeepIntermediateRenderers) == 0)
            m_IntermediateRenderers->Clear(0);
        return;
    }
    if (m_IsRendering)
    {
        WarningStringObject(kRenderWhileRenderingMessage, GetInstanceID());
        return;
    }
    m_IsRendering = true;
    const Vector3f position = GetPosition();
    const TimeManager* time = GetTimeManagerPtr();
    m_Velocity = (position - m_LastPosition) * (time != nullptr ? time->GetInvDeltaTime() : 0.0f);
    m_LastPosition = position;

    const int selfID = GetInstanceID();
    GetCameraRegistry().SetCurrentCamera(this);
    UpdateDepthTextures(results);
    SetupRender((renderFlags & kSetupRenderSetTarget) | kSetupRenderPrepareImageFilters);
    if (!DoRender(results, nullptr, renderFlags))
        return;

    const bool standaloneOrEnabled = (renderFlags & kRenderFlagStandalone) != 0 || GetEnabled();
    if (standaloneOrEnabled)
    {
        if (results.replacementShader == nullptr)
        {
            Duroz::GameObject* gameObject = GetGameObject();
            FlareLayer* flareLayer = gameObject != nullptr ? gameObject->QueryComponent<FlareLayer>() : nullptr;
            if (flareLayer != nullptr && flareLayer->GetEnabled())
                GetFlareManager().RenderFlares();
            GetCameraRegistry().CallRenderObjectCallbacks();
            if (!IsAlive(selfID, this))
                return;
        }
        RenderImageFilters(*m_RenderLoop, GetTargetTexture(), false);
    }
    m_CurrentTargetTexture = GetTargetTexture();
    m_IsRendering = false;
    if ((renderFlags & kRenderFlagExplicitShaderReplace) == 0 && standaloneOrEnabled)
    {
        Duroz::GameObject* gameObject = GetGameObject();
        GUILayer* layer = gameObject != nullptr ? gameObject->QueryComponent<GUILayer>() : nullptr;
        if (layer != nullptr && layer->GetEnabled())
        {
            layer->RenderGUILayer();
            if (!IsAlive(selfID, this))
                return;
        }
    }

    if ((renderFlags & kRenderFlagKeepIntermediateRenderers) == 0)
        m_IntermediateRenderers->Clear(0);
    m_RenderLoop->ReleaseTemporaryTextures();
    // A render that skipped the final stage still gives the image effects' textures back.
    m_RenderLoop->imageFilters.ReleaseTargets();
    TemporaryRenderTexturePool& pool = GetTemporaryRenderTexturePool();
    pool.ReleaseTemporary(m_DepthTexture);
    pool.ReleaseTemporary(m_DepthNormalsTexture);
    m_DepthTexture = m_DepthNormalsTexture = nullptr;
}

bool Camera::DoRender(CameraCullingResults& results, void (*renderFunction)(Camera& camera, CameraCullingResults& results), int renderFlags)
{
    using namespace CameraRenderDetail;
    if (!IsValidToRender())
        return true;
    const int selfID = GetInstanceID();
    const bool messages = (renderFlags & kRenderFlagExplicitShaderReplace) == 0;
    MessageData data;
    if (messages)
    {
        SendMessageAny(kOnPreRender, data);
        if (!IsAlive(selfID, this))
            return false;
    }
    if (renderFunction != nullptr)
        renderFunction(*this, results);
    else
        DoRenderLoop(*m_RenderLoop, results.sceneCullParameters.renderPath, results);
    if (messages)
    {
        SendMessageAny(kOnPostRender, data);
        if (!IsAlive(selfID, this))
            return false;
    }
    GetGfxDevice().SetWorldMatrixAndType(Matrix4x4f::identity, 0);
    return true;
}

Rectf Camera::GetRenderViewport() const
{
    GfxDevice& device = GetGfxDevice();
    RenderTexture* bound = device.GetActiveRenderTexture();
    if (bound == nullptr)
        return ToRectf(GetCameraRegistry().GetCurrentPixelViewport());
    if (bound != GetTargetTexture())
        return Rectf(0.0f, 0.0f, (float)bound->GetWidth(), (float)bound->GetHeight());
    return ToRectf(RoundRectToPixels(GetPixelRect(true)));
}

void Camera::SetupRender(int setupFlags)
{
    GfxDevice& device = GetGfxDevice();
    m_HDRActive = IsHDRActive();
    // The scene goes into the image effects' texture when they have one, unless they copy the
    // back buffer afterwards (grab).
    ImageFilters& filters = m_RenderLoop->imageFilters;
    const bool needsFilterTarget = CameraNeedsImageFilterTarget(*this);
    if (setupFlags & kSetupRenderPrepareImageFilters)
        filters.Prepare(needsFilterTarget, m_HDRActive, CameraImageFilterAntiAliasing(*this));
    RenderTexture* targetTexture = GetTargetTexture();
    RenderTexture* current = nullptr;
    if (!CameraUsesImageFilterGrab(*this))
    {
        if (setupFlags & kSetupRenderImageFilterOpaqueTarget)
            current = filters.GetTargetAfterOpaque(needsFilterTarget, false);
        else
        {
            current = filters.GetTargetBeforeOpaque();
            if (current != nullptr && targetTexture != nullptr && (m_ClearFlags == kDepthOnly || m_ClearFlags == kDontClear))
                BlitTexture(targetTexture, current);
        }
    }
    if (current == nullptr)
        current = targetTexture;
    m_CurrentTargetTexture = current;

    CameraRegistry& registry = GetCameraRegistry();
    registry.SetCurrentPixelViewport(RoundRectToPixels(GetPixelRect(false)));

    if (setupFlags & kSetupRenderSetTarget)
    {
        current = RenderTexture::EnsureCreated(current);
        // Stored buffers are used only while the texture they came from lives.
        RenderTexture* buffersTexture = GetTargetBuffersTexture();
        if (current != nullptr)
        {
            const RenderSurfaceHandle color = current->GetColorSurfaceHandle();
            const int face = current->GetDimension() == kTexDimCUBE ? m_CurrentCubeFace : -1;
            SetRenderTargets(1, &color, current->GetDepthSurfaceHandle(), current, 0, (CubemapFace)face, 0);
        }
        else if (buffersTexture != nullptr)
        {
            current = buffersTexture;
            SetRenderTargets(m_TargetColorBufferCount, m_TargetColorBuffer, m_TargetDepthBuffer, buffersTexture, 0, kCubeFaceUnknown, 0);
        }
        else
        {
            // The device's own: the stored back-buffer surfaces may be an earlier device's.
            const RenderSurfaceHandle color = device.GetBackBufferColorSurface();
            SetRenderTargets(1, &color, device.GetBackBufferDepthSurface(), nullptr, 0, kCubeFaceUnknown, 0);
        }
        if (m_TargetDisplay == 0)
        {
            const RectInt viewport = FlipRectForDevice(device, RoundRectToPixels(GetRenderViewport()));
            device.SetViewport(viewport.x, viewport.y, viewport.width, viewport.height);
        }
    }
    m_CurrentTargetTexture = current;
    device.SetProjectionMatrix(GetProjectionMatrix());
    device.SetViewMatrix(GetWorldToCameraMatrix());
    SetCameraShaderProperties();
}

void Camera::SetCameraShaderProperties()
{
    using namespace CameraRenderDetail;
    GfxDevice& device = GetGfxDevice();
    BuiltinShaderParamValues& values = device.GetBuiltinParamValues();
    const CameraShaderParams& p = GetCameraShaderParams();
    const Transform* transform = TransformOf(*this);
    const Vector3f position = GetPosition();
    values.SetVectorParam(p.worldSpaceCameraPos, Vector4f(position.x, position.y, position.z, 0.0f));
    const Matrix4x4f worldToLocal = transform != nullptr ? transform->GetWorldToLocalMatrixNoScale() : Matrix4x4f::identity;
    const Matrix4x4f localToWorld = transform != nullptr ? transform->GetLocalToWorldMatrixNoScale() : Matrix4x4f::identity;
    values.SetMatrixParam(p.worldToCamera, worldToLocal);
    values.SetMatrixParam(p.cameraToWorld, localToWorld);
    UpdateFrustumPlanes(device);

    const TimeManager* time = GetTimeManagerPtr();
    const double seconds = time != nullptr ? time->GetTimeSinceLevelLoad() : 0.0;
    const float t = (float)seconds;
    values.SetVectorParam(p.time, Vector4f(t / 20.0f, t, 2.0f * t, 3.0f * t));
    values.SetVectorParam(p.sinTime, Vector4f(std::sin(t / 8.0f), std::sin(t / 4.0f), std::sin(t / 2.0f), std::sin(t)));
    values.SetVectorParam(p.cosTime, Vector4f(std::cos(t / 8.0f), std::cos(t / 4.0f), std::cos(t / 2.0f), std::cos(t)));
    values.SetVectorParam(p.piTime, Vector4f(PiMod(seconds), PiMod(2.0 * seconds), PiMod(3.0 * seconds), PiMod(4.0 * seconds)));
    const float d = ClampDeltaTime(time != nullptr ? time->GetDeltaTime() : 0.0f);
    const float s = ClampDeltaTime(time != nullptr ? time->GetSmoothDeltaTime() : 0.0f);
    values.SetVectorParam(p.deltaTime, Vector4f(d, 1.0f / d, s, 1.0f / s));

    const float zNear = GetProjectionNear();
    const float zFar = GetProjectionFar();
    values.SetVectorParam(p.projectionParams, Vector4f(device.GetFlipProjectionY() ? -1.0f : 1.0f, zNear, zFar, 1.0f / zFar));
    const Rectf pixels = GetPixelRect(true);
    values.SetVectorParam(p.screenParams, Vector4f(pixels.width, pixels.height, 1.0f + 1.0f / pixels.width, 1.0f + 1.0f / pixels.height));
    const float ratio = zFar / zNear;
    values.SetVectorParam(p.zBufferParams, Vector4f(1.0f - ratio, ratio, (1.0f - ratio) / zFar, ratio / zFar));
    const float grey = GetActiveColorSpace() == kLinearColorSpace ? kLinearGrey : 0.5f;
    values.SetVectorParam(p.colorSpaceGrey, Vector4f(grey, grey, grey, 0.5f));

    if (ShaderLab::PropertySheet* globals = ShaderLab::GetGlobalPropertySheet())
    {
        Matrix4x4f flipY;
        flipY.SetScale(Vector3f(1.0f, -1.0f, 1.0f));
        const Matrix4x4f reflection = localToWorld * flipY;
        globals->SetMatrix(ShaderLab::FastPropertyName("_Reflection"), 16, reflection.GetPtr());
    }
}

void Camera::UpdateDepthTextures(CameraCullingResults& results)
{
    using namespace CameraRenderDetail;
    const int softParticles = CreateShaderKeyword("SOFTPARTICLES_ON");
    g_ShaderKeywords.Disable(softParticles);
    const QualitySettings* quality = GetQualitySettingsPtr();
    const bool soft = quality != nullptr && quality->GetCurrent().softParticles;
    const int path = CalculateRenderingPath();
    const GraphicsCapabilities& caps = GetGraphicsCaps();
    int mode = m_DepthTextureMode;
    if (soft && path == kRenderPathPrePass)
        g_ShaderKeywords.Enable(softParticles);
    if (path == kRenderPathPrePass)
    {
        if (caps.hasStencilDepthTexture)
            mode &= ~kDepthTexDepthBit;
        else
            mode |= kDepthTexDepthBit;
        mode &= ~kDepthTexDepthNormalsBit;
    }
    if (mode == 0 || !RenderTexture::IsEnabled() || caps.shaderCaps < 20 || !caps.supportsRenderTextureFormat[kRTFormatDepthTexture])
        return;
    if (soft && (mode & kDepthTexDepthBit))
        g_ShaderKeywords.Enable(softParticles);
    if (!IsValidToRender())
        return;
    if (mode & kDepthTexDepthBit)
        RenderDepthTexture(results, m_DepthTexture, kRTFormatDepthTexture, FindSupportedShader("Hidden/Camera-DepthTexture"), ColorRGBAf(1, 1, 1, 1),
                           "_CameraDepthTexture");
    if (mode & kDepthTexDepthNormalsBit)
        RenderDepthTexture(results, m_DepthNormalsTexture, kRTFormatARGB32, FindSupportedShader("Hidden/Camera-DepthNormalTexture"),
                           ColorRGBAf(0.5f, 0.5f, 1, 1), "_CameraDepthNormalsTexture");
    const int renderer = GetGfxDevice().GetRenderer();
    if ((mode & kDepthTexDepthBit) && (renderer == 8 || renderer == 10 || renderer == 11))
        RenderTexture::SetActive(GetCurrentTargetTexture());
}

void Camera::RenderDepthTexture(CameraCullingResults& results, RenderTexture*& slot, int format, Shader* shader, const ColorRGBAf& clearColor,
                                const char* property)
{
    if (shader == nullptr)
        return;
    TemporaryRenderTexturePool& pool = GetTemporaryRenderTexturePool();
    pool.ReleaseTemporary(slot);
    slot = pool.GetTemporary(-1, -1, kDepthFormat16, format, 0, kRTReadWriteLinear, 1);
    if (slot == nullptr)
        return;
    slot->SetFilterMode(0);
    RenderTexture::SetActive(slot);
    GfxDevice& device = GetGfxDevice();
    const float color[4] = { clearColor.r, clearColor.g, clearColor.b, clearColor.a };
    device.Clear(kGfxClearAll, color, 1.0f, 0);
    SetupRender(0);
    RenderNodesWithReplacement(results.visibleRenderers, shader, "RenderType");
    device.SetWorldMatrixAndType(Matrix4x4f::identity, 0);
    if (ShaderLab::PropertySheet* globals = ShaderLab::GetGlobalPropertySheet())
        globals->SetTexture(ShaderLab::FastPropertyName(property), slot);
}

void Camera::ClearWithRect(uint32_t mask, const Rectf& rect, const ColorRGBAf& color)
{
    GfxDevice& device = GetGfxDevice();
    const RectInt r = FlipRectForDevice(device, RoundRectToPixels(rect));
    device.SetScissorRect(r.x, r.y, r.width, r.height);
    const uint64_t start = GetHostTicks();
    const float values[4] = { color.r, color.g, color.b, color.a };
    device.Clear(mask, values, 1.0f, 0);
    device.GetFrameStats().frame.clearTicks += (int64_t)(GetHostTicks() - start);
    device.DisableScissor();
}

void Camera::Clear(bool colorOnly)
{
    using namespace CameraRenderDetail;
    uint32_t mask = ClearMaskOf(m_ClearFlags);
    if (colorOnly)
        mask &= kGfxClearColor;
    if (mask == 0)
        return;
    ColorRGBAf color = m_BackGroundColor;
    if (GetActiveColorSpace() == kLinearColorSpace)
        color = ColorRGBAf(GammaToLinearSpace(color.r), GammaToLinearSpace(color.g), GammaToLinearSpace(color.b), color.a);
    // The viewport SetupRender set, not the whole target: cameras sharing a target keep what
    // the others drew.
    ClearWithRect(mask, GetRenderViewport(), color);
}

void Camera::DoClear()
{
    uint32_t mask = 0;
    switch (m_ClearFlags)
    {
        case kSkybox: mask = GetSkyboxMaterial() != nullptr ? (kGfxClearDepth | kGfxClearStencil) : kGfxClearAll; break;
        case kSolidColor: mask = kGfxClearAll; break;
        case kDepthOnly: mask = kGfxClearDepth | kGfxClearStencil; break;
        default: break;
    }
    if (mask != 0)
        ClearWithRect(mask, GetRenderViewport(), m_BackGroundColor);
    RenderSkybox();
}

Duroz::Material* Camera::GetSkyboxMaterial() const
{
    // The camera's own enabled Skybox with a material, else the level's.
    if (Duroz::GameObject* gameObject = GetGameObject())
    {
        Skybox* skybox = gameObject->QueryComponent<Skybox>();
        if (skybox != nullptr && skybox->GetEnabled())
        {
            if (Duroz::Material* material = skybox->GetMaterial())
                return material;
        }
    }
    RenderSettings* settings = GetRenderSettingsPtr();
    return settings != nullptr ? settings->GetSkyboxMaterial() : nullptr;
}

void Camera::RenderSkybox()
{
    if (m_ClearFlags != kSkybox)
        return;
    RenderSkyboxMaterial(GetSkyboxMaterial(), *this);
}

void ClearWithSkybox(bool clearDepth, Camera* camera)
{
    if (camera == nullptr)
        return;
    Duroz::Material* material = camera->GetSkyboxMaterial();
    if (material == nullptr)
        return;
    GfxDevice& device = GetGfxDevice();
    device.SetProjectionMatrix(camera->GetSkyboxProjectionMatrix(camera->GetNear()));
    device.SetViewMatrix(camera->GetWorldToCameraMatrix());
    UpdateFrustumPlanes(device);
    if (clearDepth)
    {
        const float transparentBlack[4] = { 0.0f, 0.0f, 0.0f, 0.0f };
        device.Clear(kGfxClearDepth | kGfxClearStencil, transparentBlack, 1.0f, 0);
    }
    RenderSkyboxMaterial(material, *camera);
}

void Camera::StandaloneRender(int renderFlags, Shader* replacementShader, const core::string& replacementTag)
{
    using namespace CameraRenderDetail;
    SyncPendingSceneWork();
    const bool restore = (renderFlags & kRenderFlagDontRestore) == 0;
    CameraRenderState state;
    if (restore)
        state.Save();
    GetCameraRegistry().SetCurrentCamera(this);
    if (m_ImplicitAspect)
        ResetAspect();

    const int selfID = GetInstanceID();
    CameraCullingResults results;
    const int cullFlags = kCullFlagForceEvenIfCameraIsNotActive | kCullFlagNeedsLighting | (m_OcclusionCulling ? kCullFlagOcclusionCull : 0);
    const bool hasTag = replacementShader != nullptr && !replacementTag.empty();
    CustomCull(cullFlags, results, replacementShader, hasTag ? ShaderLab::GetShaderTagID(replacementTag.c_str()) : 0, hasTag);

    GfxDevice& device = GetGfxDevice();
    const bool beganFrame = !device.IsInsideFrame();
    if (beganFrame)
        device.BeginFrame();
    if (device.IsValidState() && IsAlive(selfID, this))
        Render(results, renderFlags | kRenderFlagStandalone | (replacementShader != nullptr ? kRenderFlagExplicitShaderReplace : 0));
    // Also after a frame the device could not draw: the caller's state comes back either way.
    if (restore)
        state.Restore();
    if (beganFrame)
        device.EndFrame();
}

void Camera::SetupCurrent()
{
    GetCameraRegistry().SetCurrentCamera(this);
    SetupRender(kSetupRenderSetTarget);
}

bool Camera::RenderToCubemap(RenderTexture* cube, int faceMask)
{
    if (cube == nullptr || cube->GetDimension() != kTexDimCUBE)
    {
        ErrorStringObject("Render texture must be a cubemap", GetInstanceID());
        return false;
    }
    const GraphicsCapabilities& caps = GetGraphicsCaps();
    if (!RenderTexture::IsEnabled() || !caps.hasRenderToCubemap || caps.buggyCubemapRendering)
        return false;
    RenderCubeFaces(cube, nullptr, faceMask);
    return true;
}

bool Camera::RenderToCubemap(Cubemap* cube, int faceMask)
{
    if (cube == nullptr)
    {
        ErrorStringObject("Cubemap is null", GetInstanceID());
        return false;
    }
    const int format = cube->GetTextureFormat();
    if (format != kTexFormatRGB24 && format != kTexFormatARGB32)
    {
        ErrorStringObject("Unsupported cubemap format - needs to be ARGB32 or RGB24", GetInstanceID());
        return false;
    }
    if (!RenderTexture::IsEnabled())
        return false;
    const int size = cube->GetDataWidth();
    TemporaryRenderTexturePool& pool = GetTemporaryRenderTexturePool();
    // A size below 1 would ask the pool for the current camera's size.
    RenderTexture* target = size >= 1 ? pool.GetTemporary(size, size, kDepthFormat16, kRTFormatARGB32, 0, kRTReadWriteDefault, 1) : nullptr;
    if (target == nullptr)
    {
        ErrorStringObject("Error while rendering to cubemap - failed to get temporary render texture", GetInstanceID());
        return false;
    }
    // Behaviour code may destroy either while the faces render.
    const PPtr<RenderTexture> targetRef = PPtr<RenderTexture>::FromInstanceID(target->GetInstanceID());
    const PPtr<Cubemap> cubeRef = PPtr<Cubemap>::FromInstanceID(cube->GetInstanceID());
    RenderCubeFaces(target, cube, faceMask);
    pool.ReleaseTemporary(targetRef.Resolve());
    if (Cubemap* faces = cubeRef.Resolve())
    {
        faces->SetStoredColorSpaceNoDirty(1);
        faces->UpdateImageData();
    }
    return true;
}

void Camera::RenderCubeFaces(RenderTexture* target, Cubemap* readInto, int faceMask)
{
    using namespace CameraRenderDetail;
    CameraRenderState state;
    state.Save();
    GetCameraRegistry().SetCurrentCamera(this);
    const PPtr<RenderTexture> savedTarget = m_TargetTexture;
    const float savedFieldOfView = m_FieldOfView;
    const float savedAspect = m_Aspect;
    const bool savedImplicitAspect = m_ImplicitAspect;
    const int savedPath = m_RenderingPath;
    m_TargetTexture = target;
    m_FieldOfView = 90.0f;
    m_Aspect = 1.0f;
    m_ImplicitAspect = false;
    MarkProjectionDirty();
    if (CalculateRenderingPath() == kRenderPathPrePass)
        m_RenderingPath = kRenderPathForward;

    GfxDevice& device = GetGfxDevice();
    const bool beganFrame = !device.IsInsideFrame();
    if (beganFrame)
        device.BeginFrame();
    const int selfID = GetInstanceID();
    const PPtr<Cubemap> readIntoRef = PPtr<Cubemap>::FromInstanceID(readInto != nullptr ? readInto->GetInstanceID() : 0);
    const int size = target->GetWidth();
    if (readInto != nullptr)
        RenderTexture::SetActive(target, 0, -1, 0);
    const Vector3f position = GetPosition();
    const int cullFlags = kCullFlagForceEvenIfCameraIsNotActive | kCullFlagNeedsLighting | (m_OcclusionCulling ? kCullFlagOcclusionCull : 0);
    bool alive = true;
    for (int face = 0; face < 6 && alive; face++)
    {
        if ((faceMask & (1 << face)) == 0)
            continue;
        m_CurrentCubeFace = face;
        if (readInto == nullptr)
            RenderTexture::SetActive(target, 0, face, 0);
        device.SetUserBackfaceMode(true);
        SetWorldToCameraMatrix(CubeFaceWorldToCamera(face, position));
        CameraCullingResults results;
        CustomCull(cullFlags, results);
        alive = IsAlive(selfID, this);
        if (alive)
            Render(results, kRenderFlagStandalone);
        alive = alive && IsAlive(selfID, this);
        if (!alive || readInto == nullptr)
            continue;
        Cubemap* faces = readIntoRef.Resolve();
        if (faces == nullptr)
            break;
        faces->ReadPixels(face, 0, 0, size, size, 0, 0, device.GetFlipProjectionY(), false);
    }
    if (alive)
    {
        m_CurrentCubeFace = -1;
        ResetWorldToCameraMatrix();
        m_RenderingPath = savedPath;
        m_FieldOfView = savedFieldOfView;
        m_Aspect = savedAspect;
        m_ImplicitAspect = savedImplicitAspect;
        m_TargetTexture = savedTarget;
        MarkProjectionDirty();
    }
    state.Restore();
    device.SetUserBackfaceMode(false);
    if (beganFrame)
        device.EndFrame();
}

void Camera::StereoRender(int renderFlags)
{
    using namespace CameraRenderDetail;
    const CameraRenderFunctions& functions = GetCameraRenderFunctions();
    if (functions.stereoRender != nullptr)
    {
        functions.stereoRender(*this, renderFlags);
        return;
    }
    const CameraStereoParameters stereo = GetStereoParameters();
    const Matrix4x4f savedView = GetWorldToCameraMatrix();
    const Matrix4x4f savedProjection = GetProjectionMatrix();
    const bool implicitView = m_ImplicitWorldToCameraMatrix;
    const bool implicitProjection = m_ImplicitProjectionMatrix;
    const float halfTan = std::tan(stereo.fieldOfView * 0.5f * kDeg2Rad);
    const float denominator = stereo.aspect * stereo.zNear * halfTan;
    float shift = 0.0f;
    if (denominator != 0.0f && stereo.convergence != 0.0f)
        shift = -(stereo.zNear * stereo.separation * 0.5f / stereo.convergence) / denominator;
    const int selfID = GetInstanceID();

    Matrix4x4f views[2], projections[2];
    CameraCullingResults results[2];
    bool alive = true;
    for (int eye = 0; eye < 2 && alive; eye++)
    {
        const float side = (float)(2 * eye - 1);
        views[eye] = savedView;
        views[eye].m_Data[12] += stereo.separation * 0.5f * side;
        projections[eye] = savedProjection;
        projections[eye].m_Data[8] += shift * side;
        SetWorldToCameraMatrix(views[eye]);
        SetProjectionMatrix(projections[eye]);
        Cull(results[eye]);
        alive = IsAlive(selfID, this);
    }
    // This platform has one eye buffer: both eyes draw into it, the left first.
    for (int eye = 0; eye < 2 && alive && GetEnabled(); eye++)
    {
        SetWorldToCameraMatrix(views[eye]);
        SetProjectionMatrix(projections[eye]);
        Render(results[eye], renderFlags | (eye == 0 ? kRenderFlagKeepIntermediateRenderers : 0));
        alive = IsAlive(selfID, this);
    }
    if (!alive)
        return;
    // Also for a disabled camera: it must not keep the right eye's matrices.
    if (implicitView)
        ResetWorldToCameraMatrix();
    else
        SetWorldToCameraMatrix(savedView);
    if (implicitProjection)
        ResetProjectionMatrix();
    else
        SetProjectionMatrix(savedProjection);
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
    m_TargetBuffersFromTexture = other.m_TargetBuffersFromTexture;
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
