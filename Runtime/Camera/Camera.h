// Camera: one view of the scene. Where it looks from (its Transform), how it projects
// (perspective, orthographic or matrices set by behaviour code), which part of which target it
// draws into, how it clears, which layers it sees and in which order it renders among cameras.
#pragma once

#include <cstdint>
#include "Runtime/Core/Math/Color.h"
#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Core/Math/Ray.h"
#include "Runtime/Core/Math/Rectf.h"
#include "Runtime/Core/Utility/BitField.h"
#include "Runtime/Core/Utility/CoreString.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Objects/Behaviour.h"
#include "Runtime/Objects/PPtr.h"
#include "Runtime/Serialization/ObjectSerialization.h"

class Cubemap;
class IntermediateRenderers;
class RenderTexture;
class Shader;
struct CameraCullingResults;
struct ImageFilter;
struct RenderLoop;
namespace Duroz
{
    class Material;
}
struct Plane;
struct SceneCullingParameters;
struct RenderSurfaceBase;

// A colour or depth buffer as behaviour code hands it over: the render texture that owns it
// (0 for the screen) and its surface (null for the back buffer's).
struct CameraRenderBuffer
{
    int renderTextureInstanceID;
    RenderSurfaceBase* surface;
};

struct CameraStereoParameters
{
    Vector3f position;
    Vector3f right;
    float separation;
    float convergence;
    float zNear;
    float zFar;
    float fieldOfView;
    float aspect;
};

class Camera : public Behaviour
{
    DUROZ_DECLARE_OBJECT_CLASS(Camera, Behaviour)
    DUROZ_DECLARE_SERIALIZE()
public:
    enum ClearMode
    {
        kSkybox = 1,
        kSolidColor = 2,
        kDepthOnly = 3,
        kDontClear = 4
    };
    enum RenderingPath
    {
        kRenderPathUsePlayerSettings = -1,
        kRenderPathVertex = 0,
        kRenderPathForward = 1,
        kRenderPathPrePass = 2
    };
    enum DepthTextureMode
    {
        kDepthTexDepthBit = 1,
        kDepthTexDepthNormalsBit = 2
    };
    enum
    {
        kMaxColorSurfaces = 4,
        kLayerCount = 32
    };
    // Flags of Render; the registry's passes give kRenderFlagSetRenderTarget.
    enum
    {
        // Renders although disabled; the GUI layer, flares and image effects too.
        kRenderFlagStandalone = 1,
        kRenderFlagSetRenderTarget = 2,
        // Standalone only: the camera and device state are not put back afterwards.
        kRenderFlagDontRestore = 8,
        // No "OnPreRender"/"OnPostRender" and no GUI layer.
        kRenderFlagExplicitShaderReplace = 0x20,
        kRenderFlagKeepIntermediateRenderers = 0x40
    };
    // Flags of SetupRender.
    enum
    {
        kSetupRenderSetTarget = 2,
        kSetupRenderPrepareImageFilters = 4,
        kSetupRenderImageFilterOpaqueTarget = 0x10
    };

    Camera(MemoryLabel label, CreationMode mode);
    ~Camera() override;

    void Reset() override;
    void CheckConsistency() override;
    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void AddToManager() override;
    void RemoveFromManager() override;

    // The "OnTransformChanged" handler, the old field name and the player's camera hooks.
    static void InitializeClass();
    static void CleanupClass();

    // Matrices.
    const Matrix4x4f& GetWorldToCameraMatrix() const;
    Matrix4x4f GetCameraToWorldMatrix() const;
    const Matrix4x4f& GetProjectionMatrix() const;
    const Matrix4x4f& GetWorldToClipMatrix() const;
    const Matrix4x4f& GetCullingProjectionMatrix() const { return m_CullingProjectionMatrix; }
    Matrix4x4f GetImplicitProjectionMatrix(float zNear, float zFar) const;
    Matrix4x4f GetSkyboxProjectionMatrix(float zNear) const;
    float GetProjectionNear() const;
    float GetProjectionFar() const;
    void SetProjectionMatrix(const Matrix4x4f& matrix);
    void ResetProjectionMatrix();
    void SetWorldToCameraMatrix(const Matrix4x4f& matrix);
    void ResetWorldToCameraMatrix();
    bool IsImplicitProjection() const { return m_ImplicitProjectionMatrix; }
    bool IsImplicitWorldToCamera() const { return m_ImplicitWorldToCameraMatrix; }
    bool IsImplicitCullingProjection() const { return m_ImplicitCullingProjection; }
    // The oblique-near-plane form of the projection for a camera-space clip plane.
    Matrix4x4f CalculateObliqueMatrix(const Vector4f& clipPlane) const;

    // Rectangles.
    Rectf GetCameraTargetRect(bool zeroOrigin) const;
    Rectf GetPixelRect(bool zeroOrigin = true) const;
    void SetPixelRect(const Rectf& rect);
    const Rectf& GetNormalizedViewportRect() const { return m_NormalizedViewPortRect; }
    void SetNormalizedViewportRect(const Rectf& rect);
    // Without camera: the registry's window from (0, 0).
    static Rectf GetPixelRectOrWindow(const Camera* camera);
    void ResetAspect();
    void SetAspect(float aspect);
    float GetAspect() const { return m_Aspect; }
    bool IsImplicitAspect() const { return m_ImplicitAspect; }

    // Settings.
    float GetFov() const { return m_FieldOfView; }
    void SetFov(float fieldOfView);
    float GetNear() const { return m_NearClip; }
    void SetNear(float zNear);
    float GetFar() const { return m_FarClip; }
    void SetFar(float zFar);
    float GetOrthographicSize() const { return m_OrthographicSize; }
    void SetOrthographicSize(float size);
    bool GetOrthographic() const { return m_Orthographic; }
    void SetOrthographic(bool orthographic);
    int GetClearFlags() const { return (int)m_ClearFlags; }
    void SetClearFlags(int flags) { m_ClearFlags = (uint32_t)flags; }
    uint32_t GetCullingMask() const { return m_CullingMask.m_Bits; }
    void SetCullingMask(uint32_t mask) { m_CullingMask.m_Bits = mask; }
    uint32_t GetEventMask() const { return m_EventMask; }
    void SetEventMask(uint32_t mask) { m_EventMask = mask; }
    const ColorRGBAf& GetBackgroundColor() const { return m_BackGroundColor; }
    void SetBackgroundColor(const ColorRGBAf& color) { m_BackGroundColor = color; }
    float GetDepth() const { return m_Depth; }
    // Re-sorts the camera in the registry when it is there.
    void SetDepth(float depth);
    int GetRenderingPath() const { return m_RenderingPath; }
    void SetRenderingPath(int path) { m_RenderingPath = path; }
    int GetTransparencySortMode() const { return m_SortMode; }
    void SetTransparencySortMode(int mode) { m_SortMode = mode; }
    bool GetUseOcclusionCulling() const { return m_OcclusionCulling; }
    void SetUseOcclusionCulling(bool use) { m_OcclusionCulling = use; }
    bool GetLayerCullSpherical() const { return m_LayerCullSpherical; }
    void SetLayerCullSpherical(bool spherical) { m_LayerCullSpherical = spherical; }
    int GetDepthTextureMode() const { return m_DepthTextureMode; }
    void SetDepthTextureMode(int mode) { m_DepthTextureMode = mode; }
    bool GetClearStencilAfterLightingPass() const { return m_ClearStencilAfterLightingPass; }
    void SetClearStencilAfterLightingPass(bool clear) { m_ClearStencilAfterLightingPass = clear; }
    float GetStereoSeparation() const { return m_StereoSeparation; }
    void SetStereoSeparation(float separation) { m_StereoSeparation = separation; }
    float GetStereoConvergence() const { return m_StereoConvergence; }
    void SetStereoConvergence(float convergence) { m_StereoConvergence = convergence; }
    bool GetHDR() const { return m_HDR; }
    void SetHDR(bool hdr) { m_HDR = hdr; }
    uint32_t GetTargetDisplay() const { return m_TargetDisplay; }
    void SetTargetDisplay(uint32_t display) { m_TargetDisplay = display; }
    const float* GetLayerCullDistances() const { return m_LayerCullDistances; }
    void SetLayerCullDistances(const float distances[kLayerCount]);
    const Vector3f& GetVelocity() const { return m_Velocity; }
    Vector3f GetPosition() const;

    // Targets.
    RenderTexture* GetTargetTexture() const;
    void SetTargetTexture(RenderTexture* texture);
    // Checks the buffers as behaviour code gives them; nothing changes after an error.
    bool SetTargetBuffers(int count, const CameraRenderBuffer* colorBuffers, const CameraRenderBuffer& depthBuffer);
    void SetTargetBuffersInternal(RenderTexture* texture, int count, const RenderSurfaceHandle* colors, RenderSurfaceHandle depth, RenderTexture* targetBuffersTexture);
    RenderTexture* GetTargetBuffersTexture() const;
    int GetTargetColorBufferCount() const { return m_TargetColorBufferCount; }
    RenderSurfaceHandle GetTargetColorBuffer(int index) const { return m_TargetColorBuffer[index]; }
    RenderSurfaceHandle GetTargetDepthBuffer() const { return m_TargetDepthBuffer; }
    // The target texture, or the texture that owns the target buffers.
    bool HasTargetTexture() const;
    RenderTexture* GetCurrentTargetTexture() const;
    void SetReplacementShader(Shader* shader, const char* tag);
    void ResetReplacementShader();
    int GetReplacementShaderInstanceID() const { return m_ReplacementShader.GetInstanceID(); }
    const core::string& GetReplacementTag() const { return m_ReplacementTag; }

    // Effective settings.
    int CalculateRenderingPath() const;
    bool IsHDRActive() const;
    bool GetStereoEnabled() const;
    bool IsValidToRender() const;
    CameraStereoParameters GetStereoParameters() const;

    // Conversions; on failure the flag is false and the point (0, 0, 0).
    Vector3f WorldToScreenPoint(const Vector3f& point, bool* ok = nullptr) const;
    Vector3f WorldToViewportPoint(const Vector3f& point) const;
    Vector3f ScreenToViewportPoint(const Vector3f& point) const;
    Vector3f ViewportToScreenPoint(const Vector3f& point) const;
    Vector3f ScreenToWorldPoint(const Vector3f& point, bool* ok = nullptr) const;
    Vector3f ViewportToWorldPoint(const Vector3f& point) const;
    Ray ScreenPointToRay(const Vector2f& point) const;
    Ray ViewportPointToRay(const Vector2f& point) const;
    float GetScreenWorldWidth() const;
    Vector3f ViewportToCameraPoint(const Vector3f& point) const;

    // The registry's passes. Cull runs CustomCull with the lighting flag (and the occlusion
    // flag when the camera asks for it) unless the render functions below name another cull.
    void Cull(CameraCullingResults& results);
    // Refuses a cull of this camera from inside its own cull; the results stay not valid when
    // the camera cannot render or (without the force flag) is disabled or inactive.
    void CustomCull(int cullFlags, CameraCullingResults& results, Shader* replacementShader = nullptr, int replacementTagID = 0, bool replacementHasTag = false);
    void CalculateCullingParameters(SceneCullingParameters& parameters) const;
    // The given planes (at most 10) and no layer distances.
    void CalculateCustomCullingParameters(SceneCullingParameters& parameters, const Plane* planes, int planeCount) const;
    // Near and far planes measured along the view from the camera position, unless the
    // world-to-camera matrix is explicit; baseFarDistance is what layer distances add to.
    void CalculateFrustumPlanes(Plane planes[6], const Matrix4x4f& worldToClip, float farDistance, float& baseFarDistance, bool implicitNearFar) const;
    // One-frame renderers drawn by this camera only.
    IntermediateRenderers& GetIntermediateRenderers() { return *m_IntermediateRenderers; }
    void Render(CameraCullingResults& results, int renderFlags);
    void StereoRender(int renderFlags);
    // "OnPreRender", the function (the render loop of the cull's path when null), "OnPostRender".
    // False when the camera was destroyed meanwhile.
    bool DoRender(CameraCullingResults& results, void (*renderFunction)(Camera& camera, CameraCullingResults& results), int renderFlags);
    // The current target, the registry's pixel viewport, with kSetupRenderSetTarget the bound
    // target and viewport; then the matrices and the built-in shader values.
    void SetupRender(int setupFlags);
    void SetCameraShaderProperties();
    // The depth and depth-normals textures the camera's depth texture mode asks for.
    void UpdateDepthTextures(CameraCullingResults& results);
    // The camera's viewport on the bound target, before the device's flip.
    Rectf GetRenderViewport() const;
    // Clears the render viewport by the clear flags (colour only: at most the colour).
    void Clear(bool colorOnly);
    // Behaviour code's clear: the skybox clear keeps the colour when a skybox is drawn.
    void DoClear();
    // Mask 1 colour, 2 depth, 4 stencil, within the rectangle (flipped for the device).
    static void ClearWithRect(uint32_t mask, const Rectf& rect, const ColorRGBAf& color);
    // The skybox material of the camera's game object or of the render settings; null for none.
    Duroz::Material* GetSkyboxMaterial() const;
    // Draws the skybox when the camera clears to one.
    void RenderSkybox();
    // Behaviour code's renders: Render (2), RenderWithShader (2, shader, tag), RenderDontRestore
    // (10). Culls and renders even a disabled camera, then puts back what it changed.
    void StandaloneRender(int renderFlags, Shader* replacementShader, const core::string& replacementTag);
    void SetupCurrent();
    // The faces of the mask into a cube render texture at field of view 90 and aspect 1; the
    // camera's settings come back afterwards.
    bool RenderToCubemap(RenderTexture* cube, int faceMask);
    // The same through a temporary 2D render texture of the cube map's size, read back into each
    // face (ARGB32 and RGB24 cube maps only); the cube map is uploaded afterwards.
    bool RenderToCubemap(Cubemap* cube, int faceMask);
    RenderLoop& GetRenderLoop() { return *m_RenderLoop; }
    bool IsRendering() const { return m_IsRendering; }

    // Everything but the matrices, the layer cull distances and m_HDR; the transform follows.
    void CopyFrom(const Camera& other);

    void SetCurrentTargetTexture(RenderTexture* texture) { m_CurrentTargetTexture = texture; }
    // Image effects of behaviours on the camera's game object, in their component order.
    void AddImageFilter(const ImageFilter& filter);
    void RemoveImageFilter(Behaviour* behaviour, void (*callback)(Behaviour*, RenderTexture*, RenderTexture*));

private:
    void MarkProjectionDirty()
    {
        m_DirtyProjectionMatrix = true;
        m_DirtyWorldToClipMatrix = true;
    }
    // Out of the registry and back in, when the camera is there.
    void ReregisterInRegistry();
    static void OnTransformChanged(Object* receiver, int messageID, struct MessageData* data);
    void RenderDepthTexture(CameraCullingResults& results, RenderTexture*& slot, int format, Shader* shader, const ColorRGBAf& clearColor,
                            const char* property);
    // The faces of the mask into the target: a cube render texture face by face, or, with a cube
    // map to read into, the 2D target read back into that face after each render.
    void RenderCubeFaces(RenderTexture* target, Cubemap* readInto, int faceMask);

    mutable Matrix4x4f m_WorldToCameraMatrix;
    mutable Matrix4x4f m_ProjectionMatrix;
    mutable Matrix4x4f m_WorldToClipMatrix;
    Matrix4x4f m_CullingProjectionMatrix;

    PPtr<RenderTexture> m_TargetTexture;
    RenderSurfaceHandle m_TargetColorBuffer[kMaxColorSurfaces];
    int m_TargetColorBufferCount;
    RenderSurfaceHandle m_TargetDepthBuffer;
    PPtr<RenderTexture> m_TargetBuffersOriginatedFrom;
    // The stored buffers are a render texture's: they go with it.
    bool m_TargetBuffersFromTexture;
    RenderTexture* m_DepthTexture;
    RenderTexture* m_DepthNormalsTexture;
    PPtr<RenderTexture> m_CurrentTargetTexture;
    IntermediateRenderers* m_IntermediateRenderers;
    RenderLoop* m_RenderLoop;
    uint32_t m_TargetDisplay;
    PPtr<Shader> m_ReplacementShader;
    core::string m_ReplacementTag;

    uint32_t m_ClearFlags;
    ColorRGBAf m_BackGroundColor;
    Rectf m_NormalizedViewPortRect;
    BitField m_CullingMask;
    uint32_t m_EventMask;
    float m_Depth;
    Vector3f m_Velocity;
    Vector3f m_LastPosition;
    float m_OrthographicSize;
    float m_FieldOfView;
    float m_NearClip;
    float m_FarClip;
    int32_t m_RenderingPath;
    float m_LayerCullDistances[kLayerCount];
    float m_Aspect;
    int32_t m_SortMode;
    int32_t m_CurrentCubeFace;
    int32_t m_DepthTextureMode;

    mutable bool m_DirtyWorldToCameraMatrix;
    mutable bool m_DirtyProjectionMatrix;
    mutable bool m_DirtyWorldToClipMatrix;
    bool m_ImplicitWorldToCameraMatrix;
    bool m_ImplicitProjectionMatrix;
    bool m_ImplicitCullingProjection;
    bool m_ImplicitAspect;
    bool m_Orthographic;
    bool m_OcclusionCulling;
    bool m_LayerCullSpherical;
    bool m_HDR;
    bool m_HDRActive;
    bool m_IsRendering;
    bool m_IsCulling;
    bool m_ClearStencilAfterLightingPass;
    float m_StereoSeparation;
    float m_StereoConvergence;
};

// What a standalone render puts back: the active render texture, the current camera, the
// viewport and the device's matrices.
struct CameraRenderState
{
    int activeRenderTextureID;
    int currentCameraID;
    int viewport[4];
    Matrix4x4f world;
    Matrix4x4f view;
    Matrix4x4f projection;

    void Save();
    void Restore() const;
};

// What the registry's passes run for a camera, filled by the culling and render-sequence code;
// an empty entry does nothing.
struct CameraRenderFunctions
{
    void (*cull)(Camera& camera, CameraCullingResults& results);
    void (*render)(Camera& camera, CameraCullingResults& results, int renderFlags);
    void (*stereoRender)(Camera& camera, int renderFlags);
};
CameraRenderFunctions& GetCameraRenderFunctions();

// Behaviour code's sky clear: the camera's skybox drawn with its sky projection, after clearing
// depth and stencil when asked; nothing without a camera or a sky material.
void ClearWithSkybox(bool clearDepth, Camera* camera);
