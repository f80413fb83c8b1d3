#include <algorithm>
#include <cmath>
#include "Platform/OcclusionKit/OcclusionKit.h"
#include "Runtime/Camera/CameraCullingResults.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/Lighting/Light.h"
#include "Runtime/Camera/Lighting/LightProbes.h"
#include "Runtime/Camera/Lighting/LightmapSettings.h"
#include "Runtime/Camera/RendererScene.h"
#include "Runtime/Camera/Shadows/ShadowCulling.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Objects/MessageHandler.h"
#include "Runtime/Objects/MessageIdentifier.h"
#include "Runtime/Player/Settings/QualitySettings.h"
#include "Runtime/Renderers/Renderer.h"
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace SceneCullingDetail
{
    inline bool BoxInsidePlanes(const AABB& box, const Plane* planes, int count)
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

#if defined(__SSE2__)
    // Four boxes meet each plane in one step, without a branch per plane. Each lane sums in the
    // order of BoxInsidePlanes, so both answer alike for every box.
    class BoxPlaneTest
    {
    public:
        BoxPlaneTest(const Plane* planes, int count)
            : m_Planes(planes)
            , m_Count(count)
        {
            for (int k = 0; k < count; k++)
            {
                const Vector3f& n = planes[k].normal;
                const float values[kComponents] = { n.x, n.y, n.z, planes[k].distance, std::fabs(n.x), std::fabs(n.y), std::fabs(n.z) };
                for (int c = 0; c < kComponents; c++)
                    m_Lanes[k][c] = _mm_set1_ps(values[c]);
            }
        }

        int GetPlaneCount() const { return m_Count; }
        bool Contains(const AABB& box) const { return BoxInsidePlanes(box, m_Planes, m_Count); }

        // Bit b set when boxes[b] is inside; Planes is the plane count, or 0 to read it at run time.
        template<int Planes>
        int ContainsFour(const AABB* boxes) const
        {
            static_assert(sizeof(AABB) == 6 * sizeof(float), "boxes are six packed floats");
            const float* f = &boxes[0].m_Center.x;
            const __m128 b0 = _mm_loadu_ps(f), b1 = _mm_loadu_ps(f + 4), b2 = _mm_loadu_ps(f + 8);
            const __m128 b3 = _mm_loadu_ps(f + 12), b4 = _mm_loadu_ps(f + 16), b5 = _mm_loadu_ps(f + 20);
            // Centre x, y, z and extent x of each box by rows, then transposed; extent y and z
            // gathered apart.
            __m128 cx = b0, cy = _mm_shuffle_ps(b1, b2, _MM_SHUFFLE(1, 0, 3, 2)), cz = b3, ex = _mm_shuffle_ps(b4, b5, _MM_SHUFFLE(1, 0, 3, 2));
            _MM_TRANSPOSE4_PS(cx, cy, cz, ex);
            const __m128 yz01 = _mm_shuffle_ps(b1, b2, _MM_SHUFFLE(3, 2, 1, 0));
            const __m128 yz23 = _mm_shuffle_ps(b4, b5, _MM_SHUFFLE(3, 2, 1, 0));
            const __m128 ey = _mm_shuffle_ps(yz01, yz23, _MM_SHUFFLE(2, 0, 2, 0));
            const __m128 ez = _mm_shuffle_ps(yz01, yz23, _MM_SHUFFLE(3, 1, 3, 1));
            const int count = Planes > 0 ? Planes : m_Count;
            __m128 outside = _mm_setzero_ps();
            for (int k = 0; k < count; k++)
            {
                const __m128* l = m_Lanes[k];
                __m128 t = _mm_mul_ps(l[0], cx);
                t = _mm_add_ps(t, _mm_mul_ps(l[1], cy));
                t = _mm_add_ps(t, _mm_mul_ps(l[2], cz));
                t = _mm_add_ps(t, l[3]);
                t = _mm_add_ps(t, _mm_mul_ps(l[4], ex));
                t = _mm_add_ps(t, _mm_mul_ps(l[5], ey));
                t = _mm_add_ps(t, _mm_mul_ps(l[6], ez));
                outside = _mm_or_ps(outside, _mm_cmplt_ps(t, _mm_setzero_ps()));
            }
            return ~_mm_movemask_ps(outside) & 0xF;
        }

    private:
        enum
        {
            kComponents = 7
        };
        __m128 m_Lanes[SceneCullingParameters::kMaxCullingPlanes][kComponents];
        const Plane* m_Planes;
        int m_Count;
    };
#else
    class BoxPlaneTest
    {
    public:
        BoxPlaneTest(const Plane* planes, int count)
            : m_Planes(planes)
            , m_Count(count) {}
        int GetPlaneCount() const { return m_Count; }
        bool Contains(const AABB& box) const { return BoxInsidePlanes(box, m_Planes, m_Count); }

    private:
        const Plane* m_Planes;
        int m_Count;
    };
#endif

    // The node filter, with what it asks of each layer answered once per cull: whether the
    // mask drops it, and whether its distance can drop a box at all.
    class NodeFilter
    {
    public:
        explicit NodeFilter(const SceneCullingParameters& p)
            : m_Parameters(p)
        {
            for (int layer = 0; layer < SceneCullingParameters::kLayerCount; layer++)
            {
                const float distance = p.layerFarCullDistances[layer];
                if ((p.cullingMask & (1u << layer)) == 0)
                    m_Layers[layer] = kDropped;
                else if (p.layerCull == kLayerCullSpherical)
                    m_Layers[layer] = distance == 0.0f ? kKept : kByDistance;
                // A layer without a distance of its own ends at the far plane, tested already.
                else if (p.layerCull == kLayerCullPlanar)
                    m_Layers[layer] = p.cullingPlaneCount > 5 && distance == p.cullingPlanes[5].distance ? kKept : kByDistance;
                else
                    m_Layers[layer] = kKept;
            }
        }

        bool Passes(const RendererSceneNode& node, const AABB& box) const
        {
            if (node.renderer == nullptr || node.pendingRemoval || node.layer < 0 || node.layer >= SceneCullingParameters::kLayerCount)
                return false;
            const uint8_t layer = m_Layers[node.layer];
            if (layer == kDropped)
                return false;
            const SceneCullingParameters& p = m_Parameters;
            if (node.lodIndexMask != 0)
            {
                if (p.lodMasks == nullptr || (int)node.lodGroupIndex >= p.lodMaskCount || (p.lodMasks[node.lodGroupIndex] & node.lodIndexMask) == 0)
                    return false;
            }
            if (layer == kKept)
                return true;
            const float distance = p.layerFarCullDistances[node.layer];
            if (p.layerCull == kLayerCullSpherical)
                return SqrMagnitude(box.m_Center - p.position) <= distance * distance;
            Plane far = p.cullingPlanes[5];
            far.distance = distance;
            return BoxInsidePlanes(box, &far, 1);
        }

    private:
        enum : uint8_t
        {
            kDropped,
            kKept,
            kByDistance
        };
        const SceneCullingParameters& m_Parameters;
        uint8_t m_Layers[SceneCullingParameters::kLayerCount];
    };

    // Appends box i when its node passes the filter; false once the list is full.
    inline bool AddIfPasses(const NodeFilter& filter, const CullingSourceNodes& source, int i, int* indices, int& size, int capacity)
    {
        if (size >= capacity)
            return false;
        if (filter.Passes(source.nodes[i], source.bounds[i]))
            indices[size++] = i;
        return true;
    }

    // The list is kept in locals: its stores could otherwise change what the loop reads.
    template<int Planes>
    void CullSource(const NodeFilter& filter, const BoxPlaneTest& planes, const CullingSourceNodes& source, VisibleIndexList& list)
    {
        const int count = source.count;
        const int capacity = list.capacity;
        int* indices = list.indices;
        int size = list.size;
        int i = 0;
#if defined(__SSE2__)
        for (; i + 4 <= count; i += 4)
        {
            for (int inside = planes.ContainsFour<Planes>(source.bounds + i); inside != 0; inside &= inside - 1)
            {
                if (!AddIfPasses(filter, source, i + __builtin_ctz((unsigned)inside), indices, size, capacity))
                {
                    list.size = size;
                    return;
                }
            }
        }
#endif
        for (; i < count; i++)
        {
            if (planes.Contains(source.bounds[i]) && !AddIfPasses(filter, source, i, indices, size, capacity))
                break;
        }
        list.size = size;
    }

    // Where a visible record comes from: its renderer, and its scene handle (-1 for terrain,
    // kIntermediateRecord for intermediate renderers).
    struct RecordSource
    {
        BaseRenderer* renderer;
        int handle;
    };

    // The handle of a record that stands for an intermediate renderer.
    const int kIntermediateRecord = -2;

    // What "OnWillRenderObject" goes to: a scene node, by source and index.
    struct CallbackNode
    {
        int source;
        int index;
    };

    LightCullingContext LightCullingContextOf(const Camera& camera, const SceneCullingParameters& p, const ShadowCullData* shadows)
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
        context.useShadowCullingSphere = shadows != nullptr && shadows->useSphereCulling;
        if (context.useShadowCullingSphere)
        {
            context.shadowCullingCenter = shadows->shadowCullCenter;
            context.shadowCullingRadius = shadows->shadowCullRadius;
        }
        return context;
    }

    // The camera's visible lights, then the lights of each new record (records before
    // firstRecord get none), from its renderer's up-to-date transform info.
    void CullVisibleLights(const SceneCullingParameters& p, uint32_t firstRecord, const RecordSource* sources, uint32_t count, CameraCullingResults& results)
    {
        results.activeLights.Clear();
        results.perObjectLightIndices.clear();
        results.perObjectLightOffsets.clear();
        if (p.camera != nullptr)
            CullLights(p.cullingPlanes, p.cullingPlaneCount, LightCullingContextOf(*p.camera, p, results.shadowCullData), results.activeLights);
        if (!p.needsPerObjectLights)
            return;
        // Without lights every record's slice is empty; the records take their transform info
        // after the cull in any case.
        if (results.activeLights.lights.empty())
        {
            results.perObjectLightOffsets.resize_initialized(firstRecord + count + 1, 0);
            return;
        }
        results.perObjectLightIndices.reserve(count * 3);
        results.perObjectLightOffsets.reserve(firstRecord + count + 1);
        for (uint32_t r = 0; r < firstRecord; r++)
            results.perObjectLightOffsets.push_back(0);
        const LightmapSettings* lightmaps = GetLightmapSettingsPtr();
        const bool dual = lightmaps != nullptr && lightmaps->GetLightmapsMode() == LightmapSettings::kDualLightmaps;
        // Probe-lit objects take baked light from the probes, as lightmapped ones from their maps.
        const LightProbes* probes = !dual && p.renderPath != Camera::kRenderPathVertex ? GetLightProbes() : nullptr;
        for (uint32_t r = 0; r < count; r++)
        {
            results.perObjectLightOffsets.push_back((int)results.perObjectLightIndices.size());
            BaseRenderer& renderer = *sources[r].renderer;
            const uint32_t layer = renderer.GetLayer();
            const bool baked = renderer.IsLightmapped() || GetRendererUsingLightProbes(&renderer, probes) != nullptr;
            const BaseRenderer::TransformInfo& info = renderer.GetUpdatedTransformInfo();
            CullLightsForObject(results.activeLights, info.worldAABB, info.localAABB, info.worldMatrix, info.invScale, renderer.GetRendererType(),
                                layer < 32 ? 1u << layer : 0u, baked, dual, results.perObjectLightIndices);
        }
        results.perObjectLightOffsets.push_back((int)results.perObjectLightIndices.size());
    }

    // The visible lights that may cast shadows in this camera get a slot of the shadowed list.
    void AssignShadowedLights(CameraCullingResults& results)
    {
        results.shadowedLights.clear();
        const QualitySettings* quality = GetQualitySettingsPtr();
        const int shadows = quality != nullptr ? quality->GetCurrent().shadows : QualitySetting().shadows;
        dynamic_array<ActiveLight>& lights = results.activeLights.lights;
        for (uint32_t i = 0; i < lights.size(); i++)
        {
            ActiveLight& entry = lights[i];
            entry.shadowedLight = nullptr;
            if (shadows == 0 || !entry.insideShadowRange || !entry.onScreen || entry.light == nullptr || entry.light->GetShadows() == 0)
                continue;
            results.shadowedLights.push_back((int)i);
        }
        // Pointers once the list no longer grows.
        uint32_t slot = 0;
        for (uint32_t i = 0; i < lights.size() && slot < results.shadowedLights.size(); i++)
        {
            if ((uint32_t)results.shadowedLights[slot] == i)
                lights[i].shadowedLight = &results.shadowedLights[slot++];
        }
    }

    // Keeps record `from`'s light slice as record `to`'s; slices only ever move down.
    void MoveLightSlice(CameraCullingResults& results, uint32_t from, uint32_t to)
    {
        dynamic_array<int>& offsets = results.perObjectLightOffsets;
        dynamic_array<int>& indices = results.perObjectLightIndices;
        const int begin = offsets[from];
        const int end = offsets[from + 1];
        const int start = offsets[to];
        for (int i = begin; i < end; i++)
            indices[(uint32_t)(start + i - begin)] = indices[(uint32_t)i];
        offsets[to + 1] = start + (end - begin);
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
    , shadowCullData(nullptr)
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
    if (shadowCullData != nullptr)
    {
        DUROZ_DELETE(shadowCullData, kMemCulling);
        shadowCullData = nullptr;
    }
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

void CullNodesByPlanes(const SceneCullingParameters& parameters, VisibleIndexList lists[kCullingSourceCount])
{
    using namespace SceneCullingDetail;
    const BoxPlaneTest planes(parameters.cullingPlanes, std::max(0, std::min(parameters.cullingPlaneCount, (int)SceneCullingParameters::kMaxCullingPlanes)));
    const NodeFilter filter(parameters);
    for (int s = 0; s < kCullingSourceCount; s++)
        CullSource<0>(filter, planes, parameters.renderers[s], lists[s]);
}

void FilterVisibleNodes(const SceneCullingParameters& parameters, const CullingSourceNodes& source, VisibleIndexList& list)
{
    using namespace SceneCullingDetail;
    const NodeFilter filter(parameters);
    int kept = 0;
    for (int v = 0; v < list.size; v++)
    {
        const int index = list.indices[v];
        if (index >= 0 && index < source.count && filter.Passes(source.nodes[index], source.bounds[index]))
            list.indices[kept++] = index;
    }
    list.size = kept;
}

void CullScene(SceneCullingParameters& parameters, CameraCullingResults& results)
{
    using namespace SceneCullingDetail;
    RendererScene& scene = GetRendererScene();

    // The occlusion kit first when the level has data; when it cannot answer, the frustum.
    bool occlusionAnswered = false;
    if (parameters.useOcclusionCulling)
    {
        const float position[3] = { parameters.position.x, parameters.position.y, parameters.position.z };
        occlusionAnswered = OcclusionKit::QueryBoxes(scene.GetOcclusionQuery(), parameters.worldToClipMatrix.GetPtr(), position);
        if (!occlusionAnswered)
        {
            parameters.useOcclusionCulling = false;
            parameters.occlusionFallback[SceneCullingParameters::kOcclusionShadowCasters] = false;
            parameters.occlusionFallback[SceneCullingParameters::kOcclusionLights] = false;
        }
    }
    const BoxPlaneTest planes(parameters.cullingPlanes, std::max(0, std::min(parameters.cullingPlaneCount, (int)SceneCullingParameters::kMaxCullingPlanes)));
    // Every box the kit answered for is visible to it: only the node filter remains.
    const BoxPlaneTest noPlanes(parameters.cullingPlanes, 0);
    const NodeFilter filter(parameters);
    int visibleCount = 0;
    for (int s = 0; s < kCullingSourceCount; s++)
    {
        if (occlusionAnswered)
            CullSource<0>(filter, noPlanes, parameters.renderers[s], results.visible[s]);
        // A camera culls with its six frustum planes.
        else if (planes.GetPlaneCount() == 6)
            CullSource<6>(filter, planes, parameters.renderers[s], results.visible[s]);
        else
            CullSource<0>(filter, planes, parameters.renderers[s], results.visible[s]);
        visibleCount += results.visible[s].size;
    }

    // One record per visible node; the scene handle lets records of removed nodes go later.
    // Records of intermediate renderers are written now, the others once, after the messages.
    const uint32_t firstRecord = results.visibleRenderers.size();
    results.visibleRenderers.resize_uninitialized(firstRecord + (uint32_t)visibleCount);
    VisibleRenderer* records = results.visibleRenderers.data() + firstRecord;
    dynamic_array<RecordSource> recordSources(kMemTempAlloc);
    recordSources.resize_uninitialized((uint32_t)visibleCount);
    dynamic_array<CallbackNode> callbacks(kMemTempAlloc);
    const int staticCount = scene.GetStaticObjectCount();
    // Locals: the stores below could otherwise change the arrays' own pointers and counts, for
    // all the compiler knows, which it would then read again for every record.
    RecordSource* const sourcesOut = recordSources.data();
    int recordIndex = 0;
    for (int s = 0; s < kCullingSourceCount; s++)
    {
        const CullingSourceNodes& source = parameters.renderers[s];
        const VisibleIndexList& list = results.visible[s];
        const RendererSceneNode* const nodes = source.nodes;
        const int* const indices = list.indices;
        const int visibleInSource = list.size;
        // Intermediate renderers are fixed at creation; a camera destroyed by a message
        // takes its own with it, so they are not reached after the messages.
        const bool intermediate = s == kSceneIntermediateRenderers || s == kCameraIntermediateRenderers;
        const bool inScene = s == kStaticRenderers || s == kDynamicRenderers;
        const int handleOffset = s == kDynamicRenderers ? staticCount : 0;
        const int otherHandle = intermediate ? kIntermediateRecord : -1;
        for (int v = 0; v < visibleInSource; v++, recordIndex++)
        {
            const int index = indices[v];
            const RendererSceneNode& node = nodes[index];
            sourcesOut[recordIndex].renderer = node.renderer;
            if (intermediate)
            {
                VisibleRenderer& record = records[recordIndex];
                record.transformInfo = node.renderer->GetUpdatedTransformInfo();
                record.renderer = node.renderer;
                record.reserved = 0;
            }
            const int handle = inScene ? index + handleOffset : otherHandle;
            sourcesOut[recordIndex].handle = handle;
            if (node.needsCullCallback && handle >= 0)
                callbacks.push_back(CallbackNode{ s, handle });
        }
    }

    if (parameters.cullLights)
    {
        CullVisibleLights(parameters, firstRecord, sourcesOut, (uint32_t)visibleCount, results);
        AssignShadowedLights(results);
    }
    const bool lightSlices = results.perObjectLightOffsets.size() == firstRecord + (uint32_t)visibleCount + 1;

    // Visible nodes had a renderer and no pending removal; only the hooks and messages below
    // can change that, and then they queue removals.
    const int pendingBefore = scene.GetPendingRemovalCount();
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

    // Records of nodes that became pending go, with their light slices; the rest take the
    // renderer's transform info.
    const bool removalsQueued = scene.GetPendingRemovalCount() != pendingBefore;
    uint32_t kept = firstRecord;
    const uint32_t recordCount = results.visibleRenderers.size();
    VisibleRenderer* const all = results.visibleRenderers.data();
    if (!removalsQueued)
    {
        // Every record stays where it is.
        for (uint32_t r = firstRecord; r < recordCount; r++)
        {
            if (sourcesOut[r - firstRecord].handle == kIntermediateRecord)
                continue;
            VisibleRenderer& record = all[r];
            BaseRenderer* renderer = sourcesOut[r - firstRecord].renderer;
            record.transformInfo = renderer->GetUpdatedTransformInfo();
            record.renderer = renderer;
            record.reserved = 0;
        }
        kept = recordCount;
    }
    for (uint32_t r = removalsQueued ? firstRecord : recordCount; r < recordCount; r++)
    {
        const int handle = sourcesOut[r - firstRecord].handle;
        if (handle >= 0 && (handle >= scene.GetNodeCount() || scene.IsNodePendingRemoval(handle)))
            continue;
        if (lightSlices)
            MoveLightSlice(results, r, kept);
        VisibleRenderer& record = all[kept++];
        if (handle == kIntermediateRecord)
        {
            if (&record != &all[r])
                record = all[r];
            continue;
        }
        BaseRenderer* renderer = sourcesOut[r - firstRecord].renderer;
        record.transformInfo = renderer->GetUpdatedTransformInfo();
        record.renderer = renderer;
        record.reserved = 0;
    }
    results.visibleRenderers.resize_uninitialized(kept);
    if (lightSlices)
    {
        results.perObjectLightOffsets.resize_uninitialized(kept + 1);
        results.perObjectLightIndices.resize_uninitialized((uint32_t)results.perObjectLightOffsets[kept]);
    }
}
