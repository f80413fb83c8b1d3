#include "Runtime/Camera/RenderLoops/RenderLoop.h"
#include <algorithm>
#include <cmath>
#include <cstring>
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraCullingResults.h"
#include "Runtime/Camera/RenderLoops/ForwardShaderRenderLoop.h"
#include "Runtime/Core/Math/ColorSpace.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/TemporaryRenderTexturePool.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Properties/ShaderKeywordSet.h"
#include "Runtime/Shaders/RuntimeShader.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Textures/RenderTexture.h"

namespace RenderLoopDetail
{
    const float kLODFadeOff = 0.999f;

    int LODFadeKeyword()
    {
        static const int keyword = CreateShaderKeyword("ENABLE_LOD_FADE");
        return keyword;
    }

    int SortingLayer(uint32_t key) { return (int16_t)(key & 0xFFFF); }
    int SortingOrder(uint32_t key) { return (int16_t)(key >> 16); }

    // -1 when a draws first, 1 when b does, 0 when the key does not decide.
    template<class T>
    int Ascending(T a, T b)
    {
        return a < b ? -1 : (b < a ? 1 : 0);
    }

    int CompareDistance(float a, float b, bool ascending) { return CompareRenderDistance(a, b, ascending); }

    int ShaderID(const RenderObjectData& o) { return o.shader != nullptr ? o.shader->GetInstanceID() : 0; }
    int MaterialID(const RenderObjectData& o) { return o.material != nullptr ? o.material->GetInstanceID() : 0; }

    int CompareForward(const RenderObjectData& a, const RenderObjectData& b, uint32_t da, uint32_t db, bool opaque)
    {
        int c = 0;
        if (!opaque && (c = CompareDistance(a.distance, b.distance, true)) != 0)
            return c;
        if ((c = Ascending((db & kForwardFirstPassBit) != 0, (da & kForwardFirstPassBit) != 0)) != 0)
            return c;
        if ((c = Ascending(a.lightmapIndex, b.lightmapIndex)) != 0)
            return c;
        if ((c = Ascending(b.staticBatchIndex, a.staticBatchIndex)) != 0)
            return c;
        if (a.staticBatchIndex == 0 && b.staticBatchIndex == 0 && (c = Ascending(a.materialIndex, b.materialIndex)) != 0)
            return c;
        if ((c = Ascending(ShaderID(a), ShaderID(b))) != 0)
            return c;
        if ((c = Ascending(MaterialID(a), MaterialID(b))) != 0)
            return c;
        if ((c = Ascending(da & kPassIndexMask, db & kPassIndexMask)) != 0)
            return c;
        return opaque ? CompareDistance(a.distance, b.distance, false) : 0;
    }

    int CompareVertex(const RenderObjectData& a, const RenderObjectData& b, uint32_t da, uint32_t db, bool opaque)
    {
        int c = 0;
        if (!opaque && (c = CompareDistance(a.distance, b.distance, true)) != 0)
            return c;
        if ((c = Ascending((db & kVertexFirstPassBit) != 0, (da & kVertexFirstPassBit) != 0)) != 0)
            return c;
        if ((c = Ascending(a.lightmapIndex, b.lightmapIndex)) != 0)
            return c;
        if ((c = Ascending(a.staticBatchIndex, b.staticBatchIndex)) != 0)
            return c;
        if (a.staticBatchIndex == 0 && b.staticBatchIndex == 0 && (c = Ascending(a.materialIndex, b.materialIndex)) != 0)
            return c;
        if ((c = Ascending(MaterialID(a), MaterialID(b))) != 0)
            return c;
        if ((c = Ascending(da & kPassIndexMask, db & kPassIndexMask)) != 0)
            return c;
        return opaque ? CompareDistance(a.distance, b.distance, false) : 0;
    }

    Duroz::Material* ResolveSlotMaterial(const BaseRenderer& renderer, int slot)
    {
        Duroz::Material* material = renderer.GetMaterial(slot).Resolve();
        return material != nullptr ? material : Duroz::Material::GetBuiltinDiffuseMaterial();
    }

    // The replacement sub-shader whose tag value equals the material shader's; -1 for none.
    int MatchReplacementSubShader(const Shader& materialShader, const Shader& replacement, int tagID)
    {
        const ShaderLab::RuntimeShader* own = materialShader.GetRuntimeShader();
        if (own == nullptr)
            return -1;
        const int32_t value = own->GetTag(tagID, true);
        if (value == -1)
            return -1;
        return replacement.FindSubShaderWithTag(tagID, value);
    }
}

using namespace RenderLoopDetail;

RenderLoop::RenderLoop(Camera& owningCamera)
    : camera(&owningCamera)
    , cullResults(nullptr)
    , shadowCullData(nullptr)
    , worldToCamera(Matrix4x4f::identity)
    , renderRect(0.0f, 0.0f, 0.0f, 0.0f)
    , cameraPosition(0.0f, 0.0f, 0.0f)
    , orthographicSort(false)
    , queueMin(kQueueIndexMin)
    , queueMax(kGeometryQueueIndexMax + 1)
    , owner(this)
    , objectLists{ RenderObjectDataContainer(kMemDynamicArray), RenderObjectDataContainer(kMemDynamicArray) }
    , temporaryTextures(kMemDynamicArray)
{
}

void RenderLoop::PrepareFrame()
{
    worldToCamera = camera->GetWorldToCameraMatrix();
    RenderTexture* current = camera->GetCurrentTargetTexture();
    if (current != nullptr && current != camera->GetTargetTexture())
        renderRect = Rectf(0.0f, 0.0f, (float)current->GetWidth(), (float)current->GetHeight());
    else
        renderRect = camera->GetPixelRect();
    cameraPosition = camera->GetPosition();
    const int sortMode = camera->GetTransparencySortMode();
    orthographicSort = sortMode == 2 ? true : (sortMode == 1 ? false : camera->GetOrthographic());
    objectLists[kOpaqueList].resize_uninitialized(0);
    objectLists[kTransparentList].resize_uninitialized(0);
    temporaryTextures.resize_uninitialized(0);
}

void RenderLoop::AddTemporaryTexture(RenderTexture* texture)
{
    temporaryTextures.push_back(texture);
}

void RenderLoop::ReleaseTemporaryTextures()
{
    TemporaryRenderTexturePool& pool = GetTemporaryRenderTexturePool();
    for (RenderTexture* texture : temporaryTextures)
        pool.ReleaseTemporary(texture);
    temporaryTextures.resize_uninitialized(0);
}

RenderLoop* CreateRenderLoop(Camera& camera)
{
    return DUROZ_NEW(RenderLoop, kMemRenderer)(camera);
}

void DeleteRenderLoop(RenderLoop* loop)
{
    if (loop != nullptr)
        DUROZ_DELETE(loop, kMemRenderer);
}

// NaN counted equal to everything would break the strict weak order std::sort relies on.
int CompareRenderDistance(float a, float b, bool ascending)
{
    const bool aNaN = std::isnan(a), bNaN = std::isnan(b);
    if (aNaN || bNaN)
        return aNaN == bNaN ? 0 : (aNaN ? 1 : -1);
    return ascending ? Ascending(a, b) : Ascending(b, a);
}

float GetLODFade(const VisibleRenderer& node)
{
    float fade = 0.0f;
    std::memcpy(&fade, &node.reserved, sizeof(fade));
    return fade;
}

void SetObjectScaleAndLODFade(GfxDevice& device, float lodFade, float inverseScale)
{
    device.SetInverseScale(inverseScale);
    device.GetBuiltinParamValues().SetInstanceVectorParam(kShaderInstanceVecScale, Vector4f(0.0f, 0.0f, lodFade, inverseScale));
    if (lodFade == kLODFadeOff)
        g_ShaderKeywords.Disable(LODFadeKeyword());
    else
        g_ShaderKeywords.Enable(LODFadeKeyword());
}

void SetWorldTransform(GfxDevice& device, const Matrix4x4f& worldMatrix, int transformType)
{
    device.SetWorldMatrixAndType(worldMatrix, transformType);
}

bool RenderPassRecordOrder::operator()(const RenderPassRecord& ra, const RenderPassRecord& rb) const
{
    const RenderObjectData& a = m_Objects[ra.objectIndex];
    const RenderObjectData& b = m_Objects[rb.objectIndex];
    int c = 0;
    if ((c = Ascending(SortingLayer(a.sortingKey), SortingLayer(b.sortingKey))) != 0 ||
        (c = Ascending(SortingOrder(a.sortingKey), SortingOrder(b.sortingKey))) != 0 || (c = Ascending(a.queue, b.queue)) != 0)
        return c < 0;
    const bool opaque = m_Kind == kForwardOpaque || m_Kind == kVertexOpaque;
    if (m_Kind == kForwardOpaque || m_Kind == kForwardTransparent)
        c = CompareForward(a, b, ra.data, rb.data, opaque);
    else
        c = CompareVertex(a, b, ra.data, rb.data, opaque);
    if (c != 0)
        return c < 0;
    return ra.objectIndex < rb.objectIndex;
}

void SortRenderPassRecords(RenderPassRecords& records, const RenderObjectDataContainer& objects, RenderPassRecordOrder::Kind kind)
{
    std::sort(records.begin(), records.end(), RenderPassRecordOrder(kind, objects));
}

RenderQueueCallbackCursor::RenderQueueCallbackCursor(const CameraCullingResults& cullResults, int queueMin, int queueMax)
    : m_CullResults(cullResults)
    , m_Next(GetCameraRegistry().GetRenderables().begin())
    , m_QueueMin(queueMin)
    , m_QueueMax(queueMax)
    , m_LastQueue(queueMin)
{
}

void RenderQueueCallbackCursor::RunBelow(int bound)
{
    const CameraRegistry::Renderables& renderables = GetCameraRegistry().GetRenderables();
    while (m_Next != renderables.end() && m_Next->first < bound)
    {
        Renderable* renderable = m_Next->second;
        const bool below = m_Next->first < m_QueueMin;
        // Step first: the callback may take itself out of the registry.
        ++m_Next;
        if (!below)
            renderable->RenderRenderable(m_CullResults);
    }
}

void RenderQueueCallbackCursor::BeforeQueue(int queue)
{
    if (queue <= m_LastQueue)
        return;
    // Below, not up to: a callback keyed at a queue draws after that queue's objects.
    RunBelow(queue);
    m_LastQueue = queue;
}

void RenderQueueCallbackCursor::Finish()
{
    RunBelow(m_QueueMax);
}

void BuildRenderObjects(RenderLoop& loop, CameraCullingResults& cullResults)
{
    Shader* replacement = cullResults.replacementShader;
    const bool replacementTag = replacement != nullptr && cullResults.replacementHasTag;
    const Matrix4x4f& m = loop.worldToCamera;
    for (VisibleRenderer& node : cullResults.visibleRenderers)
    {
        const float inverseScale = node.transformInfo.invScale;
        if (!std::isfinite(inverseScale))
            continue;
        BaseRenderer* renderer = node.renderer;
        if (renderer == nullptr)
            continue;
        const Vector3f c = node.transformInfo.worldAABB.m_Center;
        const float t = c.x * m[2] + c.y * m[6] + c.z * m[10] + m[14];
        const Vector3f d = c - loop.cameraPosition;
        const float base = loop.orthographicSort ? t : -(d.x * d.x + d.y * d.y + d.z * d.z);
        const float bias = renderer->GetSortingFudge();
        const int staticBatch = renderer->GetStaticBatchIndex();
        const int materialCount = renderer->GetMaterialCount();
        for (int i = 0; i < materialCount; i++)
        {
            Duroz::Material* material = ResolveSlotMaterial(*renderer, i);
            Shader* shader = material != nullptr ? material->GetShader() : nullptr;
            if (shader == nullptr || shader->GetRuntimeShader() == nullptr)
                continue;
            int subShader = -1;
            if (replacement != nullptr)
            {
                subShader = replacementTag ? MatchReplacementSubShader(*shader, *replacement, cullResults.replacementTagID) : 0;
                if (subShader < 0 || replacement->GetRuntimeShader() == nullptr)
                    continue;
            }
            int queue = material->GetCustomRenderQueue();
            if (queue < 0)
                queue = replacement != nullptr ? replacement->GetRuntimeShader()->GetRenderQueue(subShader) : shader->GetRuntimeShader()->GetRenderQueue();
            RenderObjectData object;
            object.material = material;
            object.queue = queue;
            object.subsetIndex = (uint16_t)renderer->GetSubsetIndex(i);
            object.subShaderIndex = (int16_t)subShader;
            object.materialIndex = (uint16_t)i;
            object.lightmapIndex = (uint16_t)renderer->GetLightmapIndexInt();
            object.staticBatchIndex = staticBatch;
            object.distance = base - bias;
            object.viewDepth = -t;
            object.node = &node;
            object.shader = replacement != nullptr ? replacement : shader;
            object.sortingKey = renderer->GetSortKey();
            loop.objectLists[queue <= kGeometryQueueIndexMax ? kOpaqueList : kTransparentList].push_back(object);
        }
    }
}

void DoRenderLoop(RenderLoop& loop, int, CameraCullingResults& cullResults)
{
    GfxDevice& device = GetGfxDevice();
    loop.cullResults = &cullResults;
    loop.shadowCullData = nullptr;
    const bool wireframe = device.GetWireframe();

    loop.PrepareFrame();
    BuildRenderObjects(loop, cullResults);
    const bool linear = GetActiveColorSpace() == kLinearColorSpace;

    // The opaque list goes to the camera's rendering path, the transparent one to the vertex-lit
    // or forward path. Until the vertex-lit and deferred-lighting paths exist the forward path
    // draws both lists for every path.
    loop.queueMin = kQueueIndexMin;
    loop.queueMax = kGeometryQueueIndexMax + 1;
    RenderForwardObjects(loop, loop.objectLists[kOpaqueList], true, false, linear, true);

    device.SetSRGBWrite(linear);
    loop.camera->RenderSkybox();
    device.SetSRGBWrite(false);
    // The camera's after-opaque image filters run here.

    loop.queueMin = kGeometryQueueIndexMax + 1;
    loop.queueMax = kQueueIndexMax;
    RenderForwardObjects(loop, loop.objectLists[kTransparentList], false, false, linear, false);

    loop.cullResults = nullptr;
    loop.shadowCullData = nullptr;
    device.SetWireframe(wireframe);
}
