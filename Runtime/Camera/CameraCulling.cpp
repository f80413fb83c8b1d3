// Camera: culling. Cull and CustomCull (the scene, LOD, shadow casters, terrain, intermediate
// renderers, into the culling results), the frustum planes and the culling parameters.
#include "Runtime/Camera/Camera.h"
#include <algorithm>
#include "Runtime/Camera/CameraInternal.h"
#include "Runtime/Camera/CameraCullingResults.h"
#include "Runtime/Camera/Shadows/ShadowCulling.h"
#include "Runtime/Camera/CameraRegistry.h"
#include "Runtime/Core/Utility/OptionalModuleInterfaces.h"
#include "Runtime/Camera/CameraUtility.h"
#include "Runtime/Camera/IntermediateRenderer.h"
#include "Runtime/Camera/LODGroupManager.h"
#include "Runtime/Camera/RendererScene.h"
#include "Runtime/Core/Math/Quaternionf.h"
#include "Runtime/Core/Utility/LogAssert.h"
#include "Runtime/Objects/PlaceholderClasses.h"
#include "Runtime/Shaders/Parser/ShaderTags.h"
#include "Runtime/Shaders/Shader.h"

namespace
{
    using CameraInternal::IsGameObjectActive;
}

// Passes.

void Camera::Cull(CameraCullingResults& results)
{
    // A cull function registered here replaces the default cull entirely, so it has to choose its
    // own cull flags; the occlusion setting is read only for the fallback below.
    const CameraRenderFunctions& functions = GetCameraRenderFunctions();
    if (functions.cull != nullptr)
    {
        functions.cull(*this, results);
        return;
    }
    CustomCull(kCullFlagNeedsLighting | (m_OcclusionCulling ? kCullFlagOcclusionCull : 0), results);
}

// Works in order: run "OnPreCull", gather the renderer sources, derive the camera's parameters,
// pick LODs and replacement shader, prepare shadows, then cull the scene. The results and their
// parameters point into each other and into the scene's arrays, so the order of these steps
// matters.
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
    // Taken before any script runs, because the camera may no longer exist when the message
    // returns.
    const int selfID = GetInstanceID();
    MessageData data;
    SendMessageAny(kOnPreCull, data);
    // The lookup goes by ID and touches no member. When the camera is gone, m_IsCulling went with
    // it, so this exit has nothing to reset.
    if (PPtr<Camera>::FromInstanceID(selfID).Resolve() != this)
        return;
    // Tested after "OnPreCull" so that a script disabling the camera there still stops this cull.
    // The camera is alive on this exit, so the flag must be cleared or later culls would be
    // refused as recursive.
    if ((cullFlags & kCullFlagForceEvenIfCameraIsNotActive) == 0 && (!IsGameObjectActive(*this) || !GetEnabled()))
    {
        m_IsCulling = false;
        return;
    }

    RendererScene& scene = GetRendererScene();
    scene.UpdateDirtyBounds();

    // The exits above leave the caller's results untouched; from here on their old content is
    // gone.
    results.Destroy();
    // Terrains add this frame's patch renderers to the camera's list and their tree nodes to
    // the results before the culling input is read from them.
    if (ITerrainManager* terrains = GetITerrainManager())
    {
        // With an empty culling mask no patches are prepared and the current camera stays as it
        // was, but tree nodes are collected all the same.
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
    // Static and dynamic objects share one array, statics first. With 100 static and 20 dynamic
    // objects, the dynamic source starts at index 100 and has 20 entries.
    p.renderers[kStaticRenderers] = CullingSourceNodes{ scene.GetBounds(), scene.GetNodes(), staticCount };
    p.renderers[kDynamicRenderers] = CullingSourceNodes{ scene.GetBounds() + staticCount, scene.GetNodes() + staticCount, scene.GetDynamicObjectCount() };
    p.renderers[kSceneIntermediateRenderers] = CullingSourceNodes{ sceneIntermediate.GetBounds(), sceneIntermediate.GetSceneNodes(), sceneIntermediate.GetRendererCount() };
    p.renderers[kCameraIntermediateRenderers] = CullingSourceNodes{ m_IntermediateRenderers->GetBounds(), m_IntermediateRenderers->GetSceneNodes(), m_IntermediateRenderers->GetRendererCount() };
    // Points into vectors owned by the results, which must not grow again before the cull has read
    // them.
    p.renderers[kTerrainRenderers] = CullingSourceNodes{ results.terrainBounds.data(), results.terrainNodes.data(), (int)results.terrainNodes.size() };
    CreateVisibleIndexLists(p, results);
    // Must precede the LOD and shadow steps, which read the position, field of view and
    // orthographic size it stores.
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
    // Read after the resize above, which may move the storage.
    p.lodMasks = results.lodMasks.data();
    p.lodMaskCount = (int)results.lodMasks.size();

    // A shader passed by the caller wins over the camera's own, together with its tag. For the
    // camera's own shader an empty tag gives ID 0 and replacementHasTag false.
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

    // Comes after the replacement choice because the shadow setup takes that shader and tag as
    // input.
    if ((cullFlags & kCullFlagNeedsLighting) != 0)
    {
        results.shadowCullData = DUROZ_NEW(ShadowCullData, kMemCulling)();
        SetupShadowCullData(*this, p.position, results.replacementShader, results.replacementTagID, results.replacementHasTag, p,
                            *results.shadowCullData);
        if (p.useOcclusionCulling)
            results.shadowCullData->visibilityForShadowCulling = &results;
    }

    CullScene(p, results);
    // Checked again by ID before members are written. If the camera vanished during the cull, the
    // results are never marked valid.
    if (PPtr<Camera>::FromInstanceID(selfID).Resolve() != this)
        return;
    results.isValid = true;
    m_IsCulling = false;
}

// Planes 0 to 3 always come from the matrix; 4 (near) and 5 (far) are rebuilt from the clip
// distances when implicitNearFar is set. A point is inside a plane when dot(normal, point) +
// distance is not negative.
void Camera::CalculateFrustumPlanes(Plane planes[6], const Matrix4x4f& worldToClip, float farDistance, float& baseFarDistance, bool implicitNearFar) const
{
    ExtractProjectionPlanes(worldToClip, planes);
    if (!implicitNearFar)
    {
        // Chosen so that baseFarDistance + farDistance gives back the extracted far plane:
        // distance 90 with a far distance of 100 yields -10.
        baseFarDistance = planes[5].distance - farDistance;
        return;
    }
    const Matrix4x4f cameraToWorld = GetCameraToWorldMatrix();
    // This axis points backwards, against the view. It is normalized so that the clip distances
    // count in world units even under a scaled matrix; a near-zero axis becomes a zero normal
    // instead of a division by zero.
    Vector3f z = cameraToWorld.GetAxisZ();
    const float length = Magnitude(z);
    z = length > 0.00001f ? z / length : Vector3f(0.0f, 0.0f, 0.0f);
    const Vector3f position = cameraToWorld.GetPosition();
    const float along = Dot(position, z);
    // Example: camera at (0, 0, 10), z axis (0, 0, 1), near 0.3, far 100. Then along is 10, the
    // near plane is (0, 0, -1) with 9.7, the far plane (0, 0, 1) with 90, and the base -10.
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
    // Spherical distances are stored raw, so a layer without its own distance keeps 0 here.
    if (m_LayerCullSpherical)
    {
        std::copy(m_LayerCullDistances, m_LayerCullDistances + kLayerCount, p.layerFarCullDistances);
        p.layerCull = kLayerCullSpherical;
    }
    else
    {
        // Planar values are distances for the far plane's normal, not lengths from the camera.
        // With base -10 and far clip 100, a layer distance of 50 gives 40, while 0 falls back to
        // the far clip and gives 90, the far plane itself.
        for (int i = 0; i < kLayerCount; i++)
            p.layerFarCullDistances[i] = base + (m_LayerCullDistances[i] != 0.0f ? m_LayerCullDistances[i] : m_FarClip);
        p.layerCull = kLayerCullPlanar;
    }
}

void Camera::CalculateCustomCullingParameters(SceneCullingParameters& p, const Plane* planes, int planeCount) const
{
    // Fills everything first; the lines below then replace only the planes, their count and the
    // layer mode.
    CalculateCullingParameters(p);
    // A negative count becomes 0, and planes beyond the maximum are dropped so the fixed array is
    // not overrun.
    const int count = std::max(0, std::min(planeCount, (int)SceneCullingParameters::kMaxCullingPlanes));
    for (int i = 0; i < count; i++)
        p.cullingPlanes[i] = planes[i];
    // With fewer than six planes given, frustum planes remain in the later slots; this count is
    // what excludes them.
    p.cullingPlaneCount = count;
    p.layerCull = kLayerCullNone;
}

