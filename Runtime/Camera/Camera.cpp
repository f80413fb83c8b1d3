// Camera: the object (serialization, registration with the camera registry, the player's
// camera hooks), its settings, its render targets and replacement shader, the settings in
// effect (rendering path, HDR, stereo), and CopyFrom. The rest of the class is in the files
// beside it: CameraProjection.cpp (matrices, projection planes, viewport rectangles and point
// conversions), CameraCulling.cpp (culling passes and their parameters) and CameraRender.cpp
// (the render passes: set-up, shader values, depth textures, clearing and the skybox,
// standalone, cubemap and stereo renders).
#include "Runtime/Camera/Camera.h"
#include <algorithm>
#include <cmath>
#include "Runtime/Camera/CameraInternal.h"
#include "Runtime/Camera/CameraCullingResults.h"
#include "Runtime/Camera/Shadows/ForwardShadows.h"
#include "Runtime/Camera/CameraDisplayHooks.h"
#include "Runtime/Camera/Components/Flare.h"
#include "Runtime/Camera/Components/GUIElement.h"
#include "Runtime/Camera/CameraRegistry.h"
#include "Runtime/Camera/ImageFilters.h"
#include "Runtime/Camera/IntermediateRenderer.h"
#include "Runtime/Camera/Lighting/RenderSettings.h"
#include "Runtime/Camera/RenderLoops/RenderLoop.h"
#include "Runtime/Core/Math/Quaternionf.h"
#include "Runtime/Core/Utility/LogAssert.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/RenderSurface.h"
#include "Runtime/Mono/Behaviours/RenderObjectHooks.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/MessageHandler.h"
#include "Runtime/Objects/MessageIdentifier.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Particles/ParticleSystem.h"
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
    using CameraInternal::TransformOf;
    using CameraInternal::IsGameObjectActive;
    using CameraInternal::ResolveRenderTexture;

    // Written as bytes over 255, so 49 becomes about 0.19. The alpha is 5 of 255, close to
    // transparent.
    const ColorRGBAf kDefaultBackgroundColor(49.0f / 255.0f, 77.0f / 255.0f, 121.0f / 255.0f, 5.0f / 255.0f);

    int DisplayCount()
    {
        // The hook is optional. Without it there is one display, so only target display 0 passes
        // the check in AddToManager.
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
        // The list holds instance ids and not pointers, so the camera is looked up on each call.
        // An index outside the list gives null.
        const CameraRegistry::CameraList& cameras = GetCameraRegistry().GetOnscreenCameras();
        if (index < 0 || index >= (int)cameras.size())
            return nullptr;
        return PPtr<Camera>::FromInstanceID(cameras[index]).Resolve();
    }
    // The hook table passes cameras as Object, so its callers need no Camera type. The static_cast
    // checks nothing, so a caller must pass an object that really is a Camera.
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

// The graphics device must exist before a camera is constructed, since the targets start as its
// back buffer surfaces. All three matrices start dirty and implicit, so the identity values are
// only placeholders.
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
    // Created last because it receives this camera, whose other members are set by then.
    m_RenderLoop = CreateRenderLoop(*this);
}

Camera::~Camera()
{
    // The camera owns both the render loop and the intermediate renderers. The latter must be
    // deleted with the memory label they were allocated with.
    DeleteRenderLoop(m_RenderLoop);
    DUROZ_DELETE(m_IntermediateRenderers, GetMemoryLabel());
}

void Camera::Reset()
{
    Super::Reset();
    m_NormalizedViewPortRect = Rectf(0.0f, 0.0f, 1.0f, 1.0f);
    // The background colour gets its default here; the constructor's initialiser list does not
    // name it.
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
    // The fields above are written directly and not through the setters, so the cached matrices
    // have to be marked by hand.
    m_DirtyWorldToCameraMatrix = m_DirtyProjectionMatrix = m_DirtyWorldToClipMatrix = true;
    m_TargetDisplay = 0;
}

// The names and the order of these calls form the stored layout, so renaming or moving a field
// affects data already saved. Names with spaces are the stored names, which differ from the
// members.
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
    // Bools take less than a word, so the stream is aligned after them before the next float. The
    // same holds after the two bools further down.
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
    // Brings a stored value outside the known paths back to the nearest end of the range.
    m_RenderingPath = std::min<int32_t>(std::max<int32_t>(m_RenderingPath, kRenderPathUsePlayerSettings), kRenderPathPrePass);
    // The near plane is corrected before the far plane because the far limit builds on it. A
    // perspective camera loaded with near 0 and far 0 ends with 0.01 and 0.02. An orthographic
    // camera may keep a near plane of zero or below.
    if (!m_Orthographic && m_NearClip < 0.01f)
        m_NearClip = 0.01f;
    if (m_FarClip < m_NearClip + 0.01f)
        m_FarClip = m_NearClip + 0.01f;
}

void Camera::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    // A change that did not come from loading a file may have altered values the registry uses, so
    // the entry is renewed. This does nothing for a camera that is not registered.
    if ((mode & kAwakeDidLoadFromFileBit) == 0)
        ReregisterInRegistry();
    // Loading writes the fields without calling the setters, so nothing else has marked the
    // matrices for the new values.
    m_DirtyWorldToClipMatrix = m_DirtyWorldToCameraMatrix = m_DirtyProjectionMatrix = true;
    if (m_ImplicitAspect)
        ResetAspect();

    // What follows only warns. The stored m_HDR setting stays as it is, and IsHDRActive decides
    // whether HDR is really in effect.
    if (!m_HDR)
        return;
    const QualitySettings* quality = GetQualitySettingsPtr();
    // Without quality settings, antialiasing counts as off, as it does in IsHDRActive.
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
    // Motion is measured from here, so a camera that is added again starts at rest and its move
    // while away does not count as speed.
    m_LastPosition = GetPosition();
    m_Velocity = Vector3f(0.0f, 0.0f, 0.0f);
    // A camera aimed at a display that is not present switches itself off. With one display, a
    // target of 1 is already too high. The cast makes the comparison signed and 64 bits wide.
    if ((int64_t)m_TargetDisplay >= DisplayCount())
        SetEnabled(false);
}

void Camera::RemoveFromManager()
{
    GetCameraRegistry().RemoveCamera(*this);
}

void Camera::ReregisterInRegistry()
{
    // Without this check, a camera that is not registered would be added by the second call below.
    if (!IsAddedToManager())
        return;
    CameraRegistry& registry = GetCameraRegistry();
    // Only the registry entry is renewed here. Going through RemoveFromManager and AddToManager
    // would also reset the velocity and the last position.
    registry.RemoveCamera(*this);
    registry.AddCamera(*this);
}

void Camera::OnTransformChanged(Object* receiver, int, MessageData*)
{
    // The callback is registered for the Camera class id, which is what makes this cast valid.
    Camera* camera = static_cast<Camera*>(receiver);
    // The projection does not depend on the transform, so only the view matrix and the combined
    // matrix become dirty.
    camera->m_DirtyWorldToCameraMatrix = true;
    camera->m_DirtyWorldToClipMatrix = true;
}

void Camera::InitializeClass()
{
    // The message handler may be absent. The callback is then not registered, but the rename and
    // the hooks below are still set up.
    if (MessageHandler* handler = GetMessageHandlerPtr())
        handler->RegisterMessageCallback(kClassID_Camera, kOnTransformChanged, &Camera::OnTransformChanged, kMessageParameterNone);
    // Lets data saved under the older field name load into the field that Transfer now calls
    // "orthographic".
    RegisterFieldRename("Camera", "is ortho graphic", "orthographic");

    InstallForwardShadowHooks();
    // The player reaches cameras through this table of function pointers. Each entry set here
    // needs its counterpart in CleanupClass.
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
    // Undoes InitializeClass. An entry left set would let the player call into the camera registry
    // after clean-up.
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
    // An empty value clears both the add and the remove hook at once.
    GetRenderObjectHooks() = RenderObjectHooks{};
    RemoveImageFilterHooks();
}

void Camera::AddImageFilter(const ImageFilter& filter)
{
    // Image filters are kept in the render loop, so they last as long as the camera that owns it.
    m_RenderLoop->imageFilters.AddImageFilter(filter);
}

void Camera::RemoveImageFilter(Behaviour* behaviour, void (*callback)(Behaviour*, RenderTexture*, RenderTexture*))
{
    m_RenderLoop->imageFilters.RemoveImageFilter(behaviour, callback);
}

// Settings.

void Camera::SetFov(float fieldOfView)
{
    // The projection setters store the value as given. Limits are applied in CheckConsistency, and
    // IsValidToRender turns down combinations that cannot be drawn, such as a near plane at or
    // beyond the far plane.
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
    // An active, registered camera leaves the registry and enters it again so that the new depth
    // is taken up there. This runs all of AddToManager, so the velocity returns to zero and an
    // implicit aspect is reset. An inactive or disabled camera just keeps the value.
    if (IsGameObjectActive(*this) && GetEnabled() && IsAddedToManager())
    {
        RemoveFromManager();
        AddToManager();
    }
}

// The array bound in the parameter is not enforced by the language. The caller must supply
// kLayerCount floats, as that many are read.
void Camera::SetLayerCullDistances(const float distances[kLayerCount])
{
    std::copy(distances, distances + kLayerCount, m_LayerCullDistances);
}

Vector3f Camera::GetPosition() const
{
    const Transform* transform = TransformOf(*this);
    // A camera without a transform counts as standing at the origin.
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
    // Both references are needed because SetTargetBuffers stores no target texture, only the
    // texture its buffers came from.
    return GetTargetTexture() != nullptr || GetTargetBuffersTexture() != nullptr;
}

void Camera::SetTargetTexture(RenderTexture* texture)
{
    GfxDevice& device = GetGfxDevice();
    // A null texture sends the camera back to the screen by choosing the back buffer surfaces.
    const RenderSurfaceHandle color = texture != nullptr ? texture->GetColorSurfaceHandle() : device.GetBackBufferColorSurface();
    const RenderSurfaceHandle depth = texture != nullptr ? texture->GetDepthSurfaceHandle() : device.GetBackBufferDepthSurface();
    // The null last argument drops the link to a texture left by an earlier SetTargetBuffers call.
    SetTargetBuffersInternal(texture, 1, &color, depth, nullptr);
}

void Camera::SetTargetBuffersInternal(RenderTexture* texture, int count, const RenderSurfaceHandle* colors, RenderSurfaceHandle depth, RenderTexture* targetBuffersTexture)
{
    count = std::min(std::max(count, 1), (int)kMaxColorSurfaces);
    // Slots from count upwards keep default handles. The loops below compare and store all the
    // slots, so going from four surfaces to one also clears the other three.
    RenderSurfaceHandle newColors[kMaxColorSurfaces];
    for (int i = 0; i < count; i++)
        newColors[i] = colors[i];
    // Surfaces are compared as well as the texture id, so the same texture with newly created
    // surfaces still counts as a change. A null texture is compared as id 0.
    bool unchanged = m_TargetTexture.GetInstanceID() == (texture != nullptr ? texture->GetInstanceID() : 0) && m_TargetDepthBuffer.object == depth.object;
    for (int i = 0; i < kMaxColorSurfaces && unchanged; i++)
        unchanged = m_TargetColorBuffer[i].object == newColors[i].object;
    if (unchanged)
        return;

    CameraRegistry& registry = GetCameraRegistry();
    // Both answers are taken before the targets change and before the camera leaves the registry,
    // since neither could be had afterwards.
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
    // The camera is added again only after the new targets are stored, so the registry sees those
    // and not the old ones.
    registry.RemoveCamera(*this);
    registry.AddCamera(*this);
    // The camera becomes current again only if it drew into a texture before and still does. A
    // switch to or from the screen does not restore it.
    if (wasCurrent && hadTexture && HasTargetTexture())
        registry.SetCurrentCamera(this);
}

bool Camera::SetTargetBuffers(int count, const CameraRenderBuffer* colorBuffers, const CameraRenderBuffer& depthBuffer)
{
    // All the checks come before SetTargetBuffersInternal, so a call that returns false leaves the
    // present targets as they were.
    if (count < 1 || count > kMaxColorSurfaces || colorBuffers == nullptr)
    {
        ErrorStringObject("Invalid color buffer count for SetTargetBuffers", GetInstanceID());
        return false;
    }
    // The first colour buffer decides whether the set belongs to textures or to the screen, and
    // the others and the depth buffer must agree. One texture buffer followed by one screen buffer
    // is refused.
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
    // A buffer without a surface stands for the back buffer of its kind.
    for (int i = 0; i < count; i++)
        colors[i] = colorBuffers[i].surface != nullptr ? RenderSurfaceHandle(colorBuffers[i].surface) : device.GetBackBufferColorSurface();
    const RenderSurfaceHandle depth = depthBuffer.surface != nullptr ? RenderSurfaceHandle(depthBuffer.surface) : device.GetBackBufferDepthSurface();

    const RenderSurfaceBase* sized = nullptr;
    bool sameSize = true;
    // The loop goes one step past the colours to take in the depth surface: with two colours,
    // steps 0 and 1 are colours and step 2 is depth. The first surface present sets the size for
    // the rest, and null surfaces are skipped.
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
    // No target texture is passed, so GetTargetTexture gives null afterwards. The first buffer's
    // texture goes in as the origin, which keeps HasTargetTexture true for texture buffers.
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
    // Gives the path really used, which may be lower than the one asked for.
    int path = m_RenderingPath;
    if (path == kRenderPathUsePlayerSettings)
    {
        const PlayerSettings* settings = GetPlayerSettingsPtr();
        // Without player settings the choice falls to forward.
        path = settings != nullptr ? settings->GetMobileRenderingPath() : kRenderPathForward;
    }
    const GraphicsCapabilities& caps = GetGraphicsCaps();
    // The order of the two fallbacks matters, since the first can lead into the second. An
    // orthographic camera set to the pre-pass path drops to forward, and then to vertex if the
    // shader capability is below 20.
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
    // With antialiasing at 4, a forward camera gets no HDR while a pre-pass camera still does. The
    // calculated path is used, so a pre-pass camera that fell back to forward counts as forward.
    return antiAliasing == 0 || CalculateRenderingPath() == kRenderPathPrePass;
}

bool Camera::GetStereoEnabled() const
{
    // A target texture rules stereo out before the screen is asked.
    if (GetTargetTexture() != nullptr)
        return false;
    return GetScreenManager().IsStereoscopic();
}

bool Camera::IsValidToRender() const
{
    const Rectf& v = m_NormalizedViewPortRect;
    // The small limit also catches rectangles that are not exactly zero but too thin to draw.
    if (v.width <= 0.00001f || v.height <= 0.00001f)
        return false;
    // Turns down a rectangle that lies wholly outside the unit square. With x at -0.5, a width of
    // 0.5 only touches the edge and fails, while a width of 1 leaves half in view and passes.
    if (v.x >= 1.0f || v.x + v.width <= 0.0f || v.y >= 1.0f || v.y + v.height <= 0.0f)
        return false;
    if (m_NearClip >= m_FarClip)
        return false;
    // A perspective projection divides by depth and needs a near plane in front of the eye. An
    // orthographic one can start at or behind the camera.
    if (!m_Orthographic && m_NearClip <= 0.0f)
        return false;
    // A size or angle of zero would give a projection with no extent. The absolute value lets
    // negative ones through.
    return std::fabs(m_Orthographic ? m_OrthographicSize : m_FieldOfView) >= 0.000001f;
}

CameraStereoParameters Camera::GetStereoParameters() const
{
    const Matrix4x4f& worldToCamera = GetWorldToCameraMatrix();
    // The values are matched to the structure's fields by position, so this order must follow its
    // declaration.
    return CameraStereoParameters{ GetPosition(), Vector3f(worldToCamera[0], worldToCamera[1], worldToCamera[2]),
                                   m_StereoSeparation, m_StereoConvergence, m_NearClip, m_FarClip, m_FieldOfView, m_Aspect };
}

void Camera::CopyFrom(const Camera& other)
{
    Transform* transform = TransformOf(*this);
    const Transform* otherTransform = TransformOf(other);
    if (transform != nullptr && otherTransform != nullptr)
    {
        // The scale is copied as a local value, but position and rotation are set through the
        // calls without Local in their names. If either camera lacks a transform, this step is
        // left out and the settings are still copied.
        transform->SetLocalScale(otherTransform->GetLocalScale());
        transform->SetPosition(otherTransform->GetPosition());
        // Normalised so that rounding in the source rotation is not carried over.
        transform->SetRotation(Normalize(otherTransform->GetRotation()));
    }
    Duroz::GameObject* gameObject = GetGameObject();
    const Duroz::GameObject* otherGameObject = other.GetGameObject();
    if (gameObject != nullptr && otherGameObject != nullptr)
        gameObject->SetLayer(otherGameObject->GetLayer());

    // The fields are listed by hand, so a new setting has to be added here to be copied. The
    // render loop and the intermediate renderers must stay out, because each camera deletes its
    // own and a shared pointer would be deleted twice.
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
    // Copies all the slots and not just those in use, so no surface from this camera's former set
    // remains beyond the new count.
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
    // Created on the first call and starting out empty, so it can be used whatever the order in
    // which other statics are set up. The reference lets callers fill in the one shared table.
    static CameraRenderFunctions functions = {};
    return functions;
}
