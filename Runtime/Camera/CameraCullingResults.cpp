#include <cmath>
#include "Runtime/Camera/CameraCullingResults.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/Lighting/LightmapSettings.h"
#include "Runtime/Camera/RendererScene.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Objects/MessageIdentifier.h"
#include "Runtime/Player/Settings/QualitySettings.h"
#include "Runtime/Renderers/Renderer.h"

namespace SceneCullingDetail
{
    bool BoxInsidePlanes(const AABB& box, const Plane* planes, int count)
    {
        const Vector3f& c = box.m_Center;
        const Vector3f& e = box.m_Extent;
        for (int k = 0; k < count; k++)
        {
            const Vector3f& n = planes[k].normal;
            if (Dot(n, c) + planes[k].distance + std::fabs(n.x) * e.x + std::fabs(n.y) * e.y + std::fabs(n.z) * e.z < 0.0f)
                return false;
        }
        return true;
    }

    bool PassesNodeFilter(const SceneCullingParameters& p, const RendererSceneNode& node, const AABB& box)
    {
        if (node.renderer == nullptr || node.pendingRemoval)
            return false;
        if (node.layer < 0 || node.layer >= 32 || (p.cullingMask & (1u << node.layer)) == 0)
            return false;
        if (node.lodIndexMask != 0)
        {
            if (p.lodMasks == nullptr || (int)node.lodGroupIndex >= p.lodMaskCount || (p.lodMasks[node.lodGroupIndex] & node.lodIndexMask) == 0)
                return false;
        }
        const float distance = p.layerFarCullDistances[node.layer];
        if (p.layerCull == kLayerCullSpherical)
        {
            if (distance == 0.0f)
                return true;
            return SqrMagnitude(box.m_Center - p.position) <= distance * distance;
        }
        if (p.layerCull == kLayerCullPlanar)
        {
            Plane far = p.cullingPlanes[5];
            far.distance = distance;
            return BoxInsidePlanes(box, &far, 1);
        }
        return true;
    }

    // The handle of a record that stands for an intermediate renderer.
    const int kIntermediateRecord = -2;

    // What "OnWillRenderObject" goes to: a scene node, by source and index.
    struct CallbackNode
    {
        int source;
        int index;
    };

    LightCullingContext LightCullingContextOf(const Camera& camera, const SceneCullingParameters& p)
    {
        LightCullingContext context = {};
        context.cullingMask = p.cullingMask;
        context.nearClip = camera.GetNear();
        context.farClip = camera.GetFar();
        context.position = p.position;
        // The camera looks down its -Z axis.
        const Vector3f back = camera.GetCameraToWorldMatrix().GetAxisZ();
        const float length = Magnitude(back);
        context.viewDirection = length > 0.00001f ? back / -length : Vector3f(0.0f, 0.0f, -1.0f);
        context.worldToClip = p.worldToClipMatrix;
        context.clippingNear = camera.GetNear();
        const QualitySettings* quality = GetQualitySettingsPtr();
        context.shadowDistance = quality != nullptr ? quality->GetCurrentShadowDistance() : QualitySetting().shadowDistance;
        context.useShadowCullingSphere = false;
        return context;
    }

    // The camera's visible lights, then the lights of each visible record, whose transform
    // info is brought up to date first.
    void CullVisibleLights(const SceneCullingParameters& p, CameraCullingResults& results)
    {
        results.activeLights.Clear();
        results.perObjectLightIndices.clear();
        results.perObjectLightOffsets.clear();
        if (p.camera != nullptr)
            CullLights(p.cullingPlanes, p.cullingPlaneCount, LightCullingContextOf(*p.camera, p), results.activeLights);
        for (VisibleRenderer& record : results.visibleRenderers)
            record.transformInfo = record.renderer->GetUpdatedTransformInfo();
        if (!p.needsPerObjectLights)
            return;
        const uint32_t count = results.visibleRenderers.size();
        results.perObjectLightIndices.reserve(count * 3);
        results.perObjectLightOffsets.reserve(count + 1);
        const LightmapSettings* lightmaps = GetLightmapSettingsPtr();
        const bool dual = lightmaps != nullptr && lightmaps->GetLightmapsMode() == LightmapSettings::kDualLightmaps;
        for (const VisibleRenderer& record : results.visibleRenderers)
        {
            results.perObjectLightOffsets.push_back((int)results.perObjectLightIndices.size());
            const BaseRenderer& renderer = *record.renderer;
            const uint32_t layer = renderer.GetLayer();
            // Light probes do not exist yet, so only lightmaps bake an object's lights.
            const bool baked = renderer.IsLightmapped();
            const BaseRenderer::TransformInfo& info = record.transformInfo;
            CullLightsForObject(results.activeLights, info.worldAABB, info.localAABB, info.worldMatrix, info.invScale, renderer.GetRendererType(),
                                layer < 32 ? 1u << layer : 0u, baked, dual, results.perObjectLightIndices);
        }
        results.perObjectLightOffsets.push_back((int)results.perObjectLightIndices.size());
    }
}

CameraCullingResults::CameraCullingResults()
    : visibleRenderers(kMemCulling)
    , perObjectLightIndices(kMemCulling)
    , perObjectLightOffsets(kMemCulling)
    , shadowedLights(kMemCulling)
    , lodMasks(kMemCulling)
    , lodFades(kMemCulling)
    , terrainNodes(kMemCulling)
    , terrainBounds(kMemCulling)
{
    for (VisibleIndexList& list : visible)
        list = VisibleIndexList{ nullptr, 0, 0 };
    Init();
}

CameraCullingResults::~CameraCullingResults()
{
    Destroy();
}

void CameraCullingResults::Init()
{
    sceneCullParameters = SceneCullingParameters();
    sceneCullParameters.results = this;
    replacementShader = nullptr;
    replacementTagID = 0;
    replacementHasTag = false;
    isValid = false;
}

void CameraCullingResults::Destroy()
{
    for (VisibleIndexList& list : visible)
    {
        if (list.indices != nullptr)
            FreeWithLabel(list.indices, kMemCulling);
        list = VisibleIndexList{ nullptr, 0, 0 };
    }
    visibleRenderers.clear();
    activeLights.Clear();
    perObjectLightIndices.clear();
    perObjectLightOffsets.clear();
    shadowedLights.clear();
    lodMasks.clear();
    lodFades.clear();
    terrainNodes.clear();
    terrainBounds.clear();
    Init();
}

void CreateVisibleIndexLists(const SceneCullingParameters& parameters, CameraCullingResults& results)
{
    for (int s = 0; s < kCullingSourceCount; s++)
    {
        VisibleIndexList& list = results.visible[s];
        if (list.indices != nullptr)
            FreeWithLabel(list.indices, kMemCulling);
        const int count = parameters.renderers[s].count;
        list.indices = count > 0 ? static_cast<int*>(DUROZ_MALLOC(kMemCulling, sizeof(int) * (size_t)count)) : nullptr;
        list.size = 0;
        list.capacity = count;
    }
}

void CullScene(SceneCullingParameters& parameters, CameraCullingResults& results)
{
    using namespace SceneCullingDetail;
    RendererScene& scene = GetRendererScene();

    // Frustum, then the node filter; occlusion culling waits for the occlusion kit.
    for (int s = 0; s < kCullingSourceCount; s++)
    {
        const CullingSourceNodes& source = parameters.renderers[s];
        VisibleIndexList& list = results.visible[s];
        for (int i = 0; i < source.count && list.size < list.capacity; i++)
        {
            if (!BoxInsidePlanes(source.bounds[i], parameters.cullingPlanes, parameters.cullingPlaneCount))
                continue;
            if (!PassesNodeFilter(parameters, source.nodes[i], source.bounds[i]))
                continue;
            list.indices[list.size++] = i;
        }
    }

    // One record per visible node; the scene handle lets records of removed nodes go later.
    dynamic_array<int> recordHandles(kMemTempAlloc);
    dynamic_array<CallbackNode> callbacks(kMemTempAlloc);
    const int staticCount = scene.GetStaticObjectCount();
    for (int s = 0; s < kCullingSourceCount; s++)
    {
        const CullingSourceNodes& source = parameters.renderers[s];
        const VisibleIndexList& list = results.visible[s];
        for (int v = 0; v < list.size; v++)
        {
            const RendererSceneNode& node = source.nodes[list.indices[v]];
            VisibleRenderer record = {};
            record.renderer = node.renderer;
            record.reserved = 0;
            // Intermediate renderers are fixed at creation; a camera destroyed by a message
            // takes its own with it, so they are not reached after the messages.
            const bool intermediate = s == kSceneIntermediateRenderers || s == kCameraIntermediateRenderers;
            if (intermediate)
                record.transformInfo = node.renderer->GetUpdatedTransformInfo();
            results.visibleRenderers.push_back(record);
            const int handle = s == kStaticRenderers ? list.indices[v] : s == kDynamicRenderers ? list.indices[v] + staticCount : intermediate ? kIntermediateRecord : -1;
            recordHandles.push_back(handle);
            if (node.needsCullCallback && handle >= 0)
                callbacks.push_back(CallbackNode{ s, handle });
        }
    }

    if (parameters.cullLights)
        CullVisibleLights(parameters, results);

    const VisibleIndexList& staticList = results.visible[kStaticRenderers];
    const VisibleIndexList& dynamicList = results.visible[kDynamicRenderers];
    scene.UpdateVisibility(staticList.indices, staticList.size, dynamicList.indices, dynamicList.size);

    // Renderers destroyed or disabled by a message lose their node's renderer at once and are
    // removed after the lock; none of them is reached again.
    scene.Lock(true);
    for (const CallbackNode& callback : callbacks)
    {
        if (callback.index >= scene.GetNodeCount() || scene.IsNodePendingRemoval(callback.index))
            continue;
        BaseRenderer* renderer = scene.GetNode(callback.index).renderer;
        if (renderer == nullptr || renderer->GetRendererType() == kRendererIntermediate)
            continue;
        MessageData data;
        static_cast<Renderer*>(renderer)->SendMessageAny(kOnWillRenderObject, data);
    }
    scene.Lock(false);

    // Records of nodes that became pending go; the rest take the renderer's transform info.
    uint32_t kept = 0;
    for (uint32_t r = 0; r < results.visibleRenderers.size(); r++)
    {
        const int handle = recordHandles[r];
        if (handle >= 0 && (handle >= scene.GetNodeCount() || scene.IsNodePendingRemoval(handle)))
            continue;
        VisibleRenderer& record = results.visibleRenderers[kept++];
        record = results.visibleRenderers[r];
        if (handle != kIntermediateRecord)
            record.transformInfo = record.renderer->GetUpdatedTransformInfo();
    }
    results.visibleRenderers.resize_uninitialized(kept);
}
