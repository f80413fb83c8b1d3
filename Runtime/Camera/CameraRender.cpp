// Camera: rendering. The render state saved and restored around a render, Render and DoRender
// (the render loop, image filters, flares and GUI layers), the set-up of the device and the
// camera's shader values, depth textures, clearing and the skybox, StandaloneRender,
// RenderToCubemap and StereoRender.
#include "Runtime/Camera/Camera.h"
#include <cmath>
#include "Runtime/Camera/CameraInternal.h"
#include "Runtime/Camera/CameraCullingResults.h"
#include "Runtime/Camera/Components/Flare.h"
#include "Runtime/Camera/Components/GUIElement.h"
#include "Runtime/Camera/CameraRegistry.h"
#include "Runtime/Camera/CameraUtility.h"
#include "Runtime/Camera/ImageFilters.h"
#include "Runtime/Camera/Lighting/RenderSettings.h"
#include "Runtime/Camera/Lighting/Skybox.h"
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
#include "Runtime/Graphics/ActiveRenderTarget.h"
#include "Runtime/Graphics/TemporaryRenderTexturePool.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/PlaceholderClasses.h"
#include "Runtime/Particles/ParticleSystem.h"
#include "Runtime/Player/RendererHooks.h"
#include "Runtime/Player/Settings/QualitySettings.h"
#include "Runtime/Player/TimeManager.h"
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

namespace
{
    using CameraInternal::TransformOf;
    using CameraInternal::ResolveRenderTexture;
    using CameraInternal::ToRectf;
}

namespace CameraRenderDetail
{
    const char* const kRenderWhileRenderingMessage =
        "Attempting to render from a camera that is currently rendering. Create a copy of the camera (Camear.CopyFrom) if you wish to do this.";
    // The gamma value 0.5 in linear space; SetCameraShaderProperties picks this or plain 0.5 by
    // the active colour space.
    const float kLinearGrey = 0.21404114f;

    // Compares pointers without reading through camera, so it can be asked after the object may
    // have been destroyed. The ID must be taken before the call that could destroy it. An ID that
    // now resolves to something else counts as dead.
    bool IsAlive(int instanceID, const Camera* camera)
    {
        return PPtr<Camera>::FromInstanceID(instanceID).Resolve() == camera;
    }

    // Limits a frame time to 0.005..0.2 seconds. The lower bound also keeps the reciprocals in
    // duroz_DeltaTime finite: a frame time of 0 gives 0.005 and 200, a hitch of 1 second gives 0.2
    // and 5.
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

    // The remainder is taken in double and only then narrowed, so a long running time loses less
    // precision. For 4 seconds the result is about 0.858.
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

// Texture and camera are stored as instance IDs, with 0 for none, because either may be destroyed
// before Restore. Must run before the caller changes the current camera or binds a target.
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

// The order matters. SetupRender(0) of the former camera brings back its shader values and the
// current pixel viewport, but also writes its own view and projection, so the saved matrices
// follow it. The frustum planes come last because they are worked out from the matrices just set.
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
    // A replacement render function takes over the whole render. The re-entry guard and the
    // clearing of the one-frame renderers still apply, but a nested call returns without the
    // warning given below.
    if (functions.render != nullptr)
    {
        if (m_IsRendering)
            return;
        m_IsRendering = true;
        const int selfID = GetInstanceID();
        functions.render(*this, results, renderFlags);
        // The function may have destroyed the camera, after which no member may be touched, not
        // even to reset the flag.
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
    // Movement since the last render times the inverse frame time: 0.5 units at 60 frames per
    // second gives 30 units per second. Without a time manager the velocity is zero.
    m_Velocity = (position - m_LastPosition) * (time != nullptr ? time->GetInvDeltaTime() : 0.0f);
    m_LastPosition = position;

    const int selfID = GetInstanceID();
    GetCameraRegistry().SetCurrentCamera(this);
    // Needs the current camera set above, because the depth textures are asked for at the current
    // camera's size. It comes before SetupRender, which binds the camera's own target again when
    // the flags ask for it.
    UpdateDepthTextures(results);
    // Only the target bit of the render flags is passed on. Without it SetupRender leaves the
    // bound target and the device viewport as they are.
    SetupRender((renderFlags & kSetupRenderSetTarget) | kSetupRenderPrepareImageFilters);
    // False means the camera is gone, so nothing is cleaned up here: the steps below would touch a
    // freed object.
    if (!DoRender(results, nullptr, renderFlags))
        return;

    // A camera disabled by a callback skips the final stage and the GUI layer, unless this is a
    // standalone render, which also works on disabled cameras.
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
    // The camera must no longer point at an intermediate texture of the image filters, whose
    // targets are released below. The flag is cleared before the GUI layer draws, so from here on
    // a nested render of this camera is accepted.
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
    // Cleared so that the next UpdateDepthTextures does not release the same textures a second
    // time.
    m_DepthTexture = m_DepthNormalsTexture = nullptr;
}

// Draws the scene between the OnPreRender and OnPostRender messages, which an explicit replacement
// render does not send. Returns false only when the camera was found destroyed after a message;
// one that is not valid to render yields true, so that Render still reaches its clean-up. A
// renderFunction, when given, replaces the render loop.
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

// Picks the viewport from what is bound now, so it must be asked after the targets are set. Back
// buffer: the registry's current pixel viewport. A texture other than the camera's own, such as
// one of the image filters: its full size. The camera's own texture: the camera's rectangle within
// it, rounded.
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

// Chooses the texture the camera draws into, binds it if asked, then sets the matrices and shader
// values. With flags 0 it binds nothing, which RenderDepthTexture and CameraRenderState::Restore
// rely on: they bind a target themselves.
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
            // A camera that does not clear its colour must see what is already in its target
            // texture. Drawing starts in the filters' texture, so that content is copied over
            // first.
            if (current != nullptr && targetTexture != nullptr && (m_ClearFlags == kDepthOnly || m_ClearFlags == kDontClear))
                BlitTexture(targetTexture, current);
        }
    }
    if (current == nullptr)
        current = targetTexture;
    m_CurrentTargetTexture = current;

    CameraRegistry& registry = GetCameraRegistry();
    // Before GetRenderViewport below, which returns this value when the back buffer is bound.
    registry.SetCurrentPixelViewport(RoundRectToPixels(GetPixelRect(false)));

    if (setupFlags & kSetupRenderSetTarget)
    {
        // Three targets in order of preference: the chosen texture, the stored colour and depth
        // buffers, the back buffer. A null from EnsureCreated falls through to the next one.
        current = RenderTexture::EnsureCreated(current);
        // Stored buffers are used only while the texture they came from lives.
        RenderTexture* buffersTexture = GetTargetBuffersTexture();
        if (current != nullptr)
        {
            const RenderSurfaceHandle color = current->GetColorSurfaceHandle();
            // A cube target needs the face that RenderCubeFaces is working on; for other textures
            // the face is -1.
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
        // Comes after the binding because GetRenderViewport looks at the bound texture. A camera
        // on another display leaves the device viewport as it is.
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

// Fills the built-in shader values from the camera, the time and the device. SetupRender calls it
// last, once projection and view are on the device, because UpdateFrustumPlanes works from the
// device's state.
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
    // z and w hold 1 plus the size of a pixel: 800 by 600 gives (800, 600, 1.00125, 1.00167).
    values.SetVectorParam(p.screenParams, Vector4f(pixels.width, pixels.height, 1.0f + 1.0f / pixels.width, 1.0f + 1.0f / pixels.height));
    const float ratio = zFar / zNear;
    // For a depth value d, 1 / (x * d + y) gives the distance as a fraction of zFar. Near 1 and
    // far 100 make x = -99 and y = 100: depth 0 gives 0.01, depth 1 gives 1. z and w are the same
    // pair divided by zFar, for the distance in world units.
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

// Renders the depth textures this camera needs and sets the soft particle keyword to match. The
// keyword is global, so it is switched off first; otherwise the setting of the camera rendered
// before would carry over.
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
        // In the pre-pass path a depth texture is rendered here only on devices without a stencil
        // depth texture, whatever the camera's mode asked for. The depth-normals texture is
        // dropped.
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

// Draws the culled renderers with a replacement shader into a temporary texture and publishes it
// under a global property name. slot is a member of the camera: a texture left from before goes
// back to the pool, and Render releases the new one at its end. Without a shader nothing changes,
// and without a texture nothing is drawn.
void Camera::RenderDepthTexture(CameraCullingResults& results, RenderTexture*& slot, int format, Shader* shader, const ColorRGBAf& clearColor,
                                const char* property)
{
    if (shader == nullptr)
        return;
    TemporaryRenderTexturePool& pool = GetTemporaryRenderTexturePool();
    pool.ReleaseTemporary(slot);
    // -1 asks the pool for the current camera's size, so Render has to set the current camera
    // first. The contents are data and not colours, hence the linear read-write mode.
    slot = pool.GetTemporary(-1, -1, kDepthFormat16, format, 0, kRTReadWriteLinear, 1);
    if (slot == nullptr)
        return;
    slot->SetFilterMode(0);
    RenderTexture::SetActive(slot);
    GfxDevice& device = GetGfxDevice();
    const float color[4] = { clearColor.r, clearColor.g, clearColor.b, clearColor.a };
    device.Clear(kGfxClearAll, color, 1.0f, 0);
    // Called without the target flag: it sets the camera's matrices and shader values, and slot
    // stays bound.
    SetupRender(0);
    RenderNodesWithReplacement(results.visibleRenderers, shader, "RenderType");
    device.SetWorldMatrixAndType(Matrix4x4f::identity, 0);
    if (ShaderLab::PropertySheet* globals = ShaderLab::GetGlobalPropertySheet())
        globals->SetTexture(ShaderLab::FastPropertyName(property), slot);
}

// The scissor rectangle limits the clear to rect and is switched off again afterwards, or later
// drawing would be cut to it. Rounding and flipping match those of the viewport in SetupRender, so
// both cover the same pixels.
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
    // This can leave nothing: a depth-only camera has no colour bit in its mask, which becomes 0,
    // and the method returns without touching the target.
    if (colorOnly)
        mask &= kGfxClearColor;
    if (mask == 0)
        return;
    ColorRGBAf color = m_BackGroundColor;
    // The background colour is kept in gamma values, so 0.5 becomes about 0.214 in linear space.
    // Alpha is not a colour value and passes unchanged.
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
        // The sky will cover the colour, so clearing depth and stencil is enough. Without a
        // material there is no sky to draw, and the colour is cleared too.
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

// Sets the skybox projection and view itself and does not put the former ones back. Without a
// camera or a material it does nothing, and depth stays uncleared even if clearDepth is set.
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

// Renders this camera outside the registry's passes, enabled or not. Pending scene work is
// finished first, then the camera is culled and rendered at once. The caller's camera, target,
// viewport and matrices come back unless kRenderFlagDontRestore is set.
void Camera::StandaloneRender(int renderFlags, Shader* replacementShader, const core::string& replacementTag)
{
    using namespace CameraRenderDetail;
    SyncPendingSceneWork();
    const bool restore = (renderFlags & kRenderFlagDontRestore) == 0;
    CameraRenderState state;
    // Save runs before the current camera changes, or Restore would come back to this one.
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
    // Begins a frame only when none is open, and ends only a frame it began. Called from within
    // another camera's render, it leaves the outer frame to its owner.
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

// Draws the faces into a square 2D texture from the pool and reads the pixels back into the
// cubemap, so unlike the other overload it does not ask whether the device can render into cube
// faces.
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

// Serves both overloads. With readInto null, target is a cube and its faces are bound in turn;
// otherwise target is one 2D texture, bound once, and each face is read back before the next is
// drawn over it. The camera's own settings are changed for the duration and put back only if the
// camera survives.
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
    // A square view of 90 degrees lets six faces cover all directions without gap or overlap. The
    // fields are written directly, so the cached projection has to be marked dirty.
    m_FieldOfView = 90.0f;
    m_Aspect = 1.0f;
    m_ImplicitAspect = false;
    MarkProjectionDirty();
    // Asked after the target was switched. The pre-pass path gives way to forward for the faces
    // only; the saved setting returns at the end.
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
        // One bit per face, from bit 0: a mask of 5 draws faces 0 and 2.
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
        // Checked after the render as well, since its callbacks can destroy the camera; the loop
        // condition then ends the walk before another member is read.
        alive = alive && IsAlive(selfID, this);
        if (!alive || readInto == nullptr)
            continue;
        Cubemap* faces = readIntoRef.Resolve();
        // Only the cubemap is gone. The camera is still alive, so its settings are put back below.
        if (faces == nullptr)
            break;
        faces->ReadPixels(face, 0, 0, size, size, 0, 0, device.GetFlipProjectionY(), false);
    }
    if (alive)
    {
        // Before state.Restore: the former camera can be this one, and its SetupRender must see
        // the usual target, field of view and view matrix.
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

// Renders the camera once per eye with shifted view and projection matrices. Both eyes are culled
// first and drawn afterwards, and a camera that survives gets its matrices back at the end.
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
    // Read before the eye matrices are set, since the end of the method chooses by them: a matrix
    // that followed the camera is reset to do so again, one set by hand is written back.
    const bool implicitView = m_ImplicitWorldToCameraMatrix;
    const bool implicitProjection = m_ImplicitProjectionMatrix;
    const float halfTan = std::tan(stereo.fieldOfView * 0.5f * kDeg2Rad);
    const float denominator = stereo.aspect * stereo.zNear * halfTan;
    float shift = 0.0f;
    // A zero denominator or convergence leaves shift at 0, and both eyes keep the camera's own
    // projection.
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
        // The culling loop left the second eye's matrices on the camera, so each eye sets its own
        // again before drawing.
        SetWorldToCameraMatrix(views[eye]);
        SetProjectionMatrix(projections[eye]);
        // The first eye keeps the one-frame renderers, or the second eye would draw without them.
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

