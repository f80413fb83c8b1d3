// The per-camera render loop: the culled renderers become render objects (one per renderer and
// material slot) in an opaque list (queue up to 2500) and a transparent list, drawn in that
// order around the skybox, with the render-queue callbacks between queues. Main thread only.
#pragma once

#include <cstdint>
#include "Runtime/Camera/CameraRegistry.h"
#include "Runtime/Camera/ImageFilters.h"
#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Core/Math/Rectf.h"
#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Core/Utility/dynamic_array.h"

class Camera;
class GfxDevice;
class RenderTexture;
class Shader;
struct CameraCullingResults;
struct VisibleRenderer;
namespace Duroz
{
    class Material;
}

enum
{
    kQueueIndexMin = 0,
    kGeometryQueueIndexMax = 2500,
    kQueueIndexMax = 5000,
    // A render object with this lightmap index or above is not lightmapped.
    kFirstNonLightmapIndex = 254
};

struct RenderObjectData
{
    Duroz::Material* material;
    int32_t queue;
    uint16_t subsetIndex;
    // -1: the drawing path picks the sub-shader; else that sub-shader of shader (replacement).
    int16_t subShaderIndex;
    uint16_t materialIndex;
    uint16_t lightmapIndex;
    int32_t staticBatchIndex;
    // Larger is nearer the camera.
    float distance;
    // Along the view axis, positive in front of the camera.
    float viewDepth;
    VisibleRenderer* node;
    Shader* shader;
    // Low 16 bits the sorting layer, high 16 bits the sorting order, both signed.
    uint32_t sortingKey;
};
using RenderObjectDataContainer = dynamic_array<RenderObjectData>;

inline int SortingLayerOf(uint32_t sortingKey) { return (int16_t)(sortingKey & 0xFFFF); }
inline int SortingOrderOf(uint32_t sortingKey) { return (int16_t)(sortingKey >> 16); }
// Negative, zero or positive as a sorts before, with or after b by sorting layer, then order.
inline int CompareSortingLayerAndOrder(uint32_t a, uint32_t b)
{
    if (SortingLayerOf(a) != SortingLayerOf(b))
        return SortingLayerOf(a) < SortingLayerOf(b) ? -1 : 1;
    if (SortingOrderOf(a) != SortingOrderOf(b))
        return SortingOrderOf(a) < SortingOrderOf(b) ? -1 : 1;
    return 0;
}

// One pass of one render object: its index in the list and the pass data (bits 0-7 the pass,
// 8-15 its light mode, and the first-pass and several-passes bits of the path).
struct RenderPassRecord
{
    int32_t objectIndex;
    uint32_t data;
};
using RenderPassRecords = dynamic_array<RenderPassRecord>;

enum
{
    kPassIndexMask = 0xFF,
    kLightModeShift = 8,
    kVertexFirstPassBit = 1 << 16,
    kVertexSeveralPassesBit = 1 << 17,
    kForwardFirstPassBit = 1 << 24,
    kForwardSeveralPassesBit = 1 << 25
};

struct RenderLoop
{
    Camera* camera;
    CameraCullingResults* cullResults;
    void* shadowCullData;
    Matrix4x4f worldToCamera;
    Rectf renderRect;
    Vector3f cameraPosition;
    bool orthographicSort;
    int queueMin;
    int queueMax;
    RenderLoop* owner;
    RenderObjectDataContainer objectLists[2];
    // Textures borrowed from the pool for this camera's render.
    dynamic_array<RenderTexture*> temporaryTextures;
    ImageFilters imageFilters;

    explicit RenderLoop(Camera& owningCamera);
    ImageFilters& GetImageFilters() { return imageFilters; }

    // The camera's matrices, rectangle and position; both lists and the borrowed textures empty.
    void PrepareFrame();
    void AddTemporaryTexture(RenderTexture* texture);
    // Back to the pool, in the order they were added.
    void ReleaseTemporaryTextures();
};

enum
{
    kOpaqueList = 0,
    kTransparentList = 1
};

RenderLoop* CreateRenderLoop(Camera& camera);
void DeleteRenderLoop(RenderLoop* loop);
// Draws one camera with the rendering path (0 vertex lit, 1 forward, 2 deferred lighting).
void DoRenderLoop(RenderLoop& loop, int renderingPath, CameraCullingResults& cullResults);
// The render objects of the culled nodes, into the two lists.
void BuildRenderObjects(RenderLoop& loop, CameraCullingResults& cullResults);
// Only a few hundred records' renderers stay in the caches from the cull on (a thousand missed
// there at every record, most of all in draw order over several materials); loops over longer
// lists ask for the scattered renderers some records ahead.
const uint32_t kFetchRenderersAheadFrom = 256;

// The per-object scale (0, 0, lodFade, inverseScale) and "ENABLE_LOD_FADE", on unless the fade
// is exactly 0.999.
void SetObjectScaleAndLODFade(GfxDevice& device, float lodFade, float inverseScale);
// The culled node's last word holds its LOD fade.
float GetLODFade(const VisibleRenderer& node);
void SetWorldTransform(GfxDevice& device, const Matrix4x4f& worldMatrix, int transformType);
// Draw order of two sort distances: -1 a first, 1 b first, 0 undecided. NaN is one value that
// draws after every number.
int CompareRenderDistance(float a, float b, bool ascending);

// The pass-record orders; a record is drawn before another when the comparison says so.
class RenderPassRecordOrder
{
public:
    enum Kind
    {
        kForwardOpaque,
        kForwardTransparent,
        kVertexOpaque,
        kVertexTransparent
    };
    RenderPassRecordOrder(Kind kind, const RenderObjectDataContainer& objects)
        : m_Kind(kind)
        , m_Objects(objects) {}
    bool operator()(const RenderPassRecord& a, const RenderPassRecord& b) const;

private:
    Kind m_Kind;
    const RenderObjectDataContainer& m_Objects;
};
void SortRenderPassRecords(RenderPassRecords& records, const RenderObjectDataContainer& objects, RenderPassRecordOrder::Kind kind);

// The registry's renderables between the queues of one list: before a render object of queue q
// those keyed below q run (at most once each, keys below the list's minimum passed over), at the
// end the rest below the list's maximum.
class RenderQueueCallbackCursor
{
public:
    RenderQueueCallbackCursor(const CameraCullingResults& cullResults, int queueMin, int queueMax);
    void BeforeQueue(int queue);
    void Finish();

private:
    void RunBelow(int bound);

    const CameraCullingResults& m_CullResults;
    CameraRegistry::Renderables::const_iterator m_Next;
    int m_QueueMin;
    int m_QueueMax;
    int m_LastQueue;
};
