// What culling found for one camera render: made before Camera::Cull, read by Camera::Render,
// destroyed after it. Its parameters are the input part culling reads.
#pragma once

#include <cstdint>
#include "Runtime/Camera/BaseRenderer.h"
#include "Runtime/Camera/Lighting/LightCulling.h"
#include "Runtime/Camera/RendererSceneNode.h"
#include "Runtime/Core/Math/AABB.h"
#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Core/Math/Plane.h"
#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Core/Utility/dynamic_array.h"

class Camera;
struct CameraCullingResults;
struct ShadowCullData;
class Shader;

// Culling works on five sources of nodes, always in this order.
enum CullingSource
{
    kStaticRenderers = 0,
    kDynamicRenderers = 1,
    kSceneIntermediateRenderers = 2,
    kCameraIntermediateRenderers = 3,
    kTerrainRenderers = 4,
    kCullingSourceCount = 5
};

enum CullingFlags
{
    kCullFlagForceEvenIfCameraIsNotActive = 1,
    kCullFlagOcclusionCull = 2,
    kCullFlagNeedsLighting = 4
};

enum LayerCullMode
{
    kLayerCullNone = 0,
    kLayerCullPlanar = 1,
    kLayerCullSpherical = 2
};

// Node i of a source has bounds i.
struct CullingSourceNodes
{
    const AABB* bounds;
    const RendererSceneNode* nodes;
    int count;
};

struct SceneCullingParameters
{
    enum
    {
        kMaxCullingPlanes = 10,
        kLayerCount = 32
    };

    Vector3f lodPosition;
    float lodFieldOfView;
    float orthoSize;
    int cameraPixelHeight;
    Plane cullingPlanes[kMaxCullingPlanes];
    int cullingPlaneCount;
    uint32_t cullingMask;
    float layerFarCullDistances[kLayerCount];
    int layerCull;
    bool isOrthographic;
    Vector3f lightDir;
    Matrix4x4f worldToClipMatrix;
    Vector3f position;
    CullingSourceNodes renderers[kCullingSourceCount];
    const uint8_t* lodMasks;
    int lodMaskCount;
    bool useOcclusionCulling;
    // Whether shadow casters of directional lights (kOcclusionShadowCasters) and lights
    // (kOcclusionLights) are culled through the occlusion kit; both cleared when it cannot answer.
    enum
    {
        kOcclusionShadowCasters = 0,
        kOcclusionLights = 1
    };
    bool occlusionFallback[2];
    bool useLightmapsInForward;
    bool needsPerObjectLights;
    bool cullLights;
    int renderPath;
    CameraCullingResults* results;
    // The culling camera, whose view the lights are culled for; null for other culls.
    const Camera* camera;
};

struct VisibleRenderer
{
    BaseRenderer::TransformInfo transformInfo;
    BaseRenderer* renderer;
    int reserved;
};

struct VisibleIndexList
{
    int* indices;
    int size;
    int capacity;
};

struct CameraCullingResults
{
    CameraCullingResults();
    ~CameraCullingResults();
    CameraCullingResults(const CameraCullingResults&) = delete;
    CameraCullingResults& operator=(const CameraCullingResults&) = delete;

    void Init();
    // Frees the index lists and every array; the results are empty and not valid again.
    void Destroy();

    VisibleIndexList visible[kCullingSourceCount];
    dynamic_array<VisibleRenderer> visibleRenderers;
    ActiveLights activeLights;
    // Visible renderer i's lights are perObjectLightIndices[offsets[i]] up to offsets[i + 1].
    dynamic_array<int> perObjectLightIndices;
    dynamic_array<int> perObjectLightOffsets;

    // The lights of the visible renderer node points at, none for a node not of this list.
    const int* GetObjectLights(const VisibleRenderer* node, int& count) const
    {
        const size_t index = (size_t)(node - visibleRenderers.data());
        count = 0;
        if (index >= visibleRenderers.size() || index + 1 >= perObjectLightOffsets.size())
            return nullptr;
        const int begin = perObjectLightOffsets[index];
        count = perObjectLightOffsets[index + 1] - begin;
        return perObjectLightIndices.data() + begin;
    }
    dynamic_array<int> shadowedLights;
    SceneCullingParameters sceneCullParameters;
    dynamic_array<uint8_t> lodMasks;
    dynamic_array<float> lodFades;
    dynamic_array<RendererSceneNode> terrainNodes;
    dynamic_array<AABB> terrainBounds;
    // Made when the cull prepares shadow-caster culling; owned, freed by Destroy.
    ShadowCullData* shadowCullData;
    Shader* replacementShader;
    int replacementTagID;
    bool replacementHasTag;
    bool isValid;
};

// Each source's list with room for all its nodes.
void CreateVisibleIndexLists(const SceneCullingParameters& parameters, CameraCullingResults& results);
// Frustum, mask, LOD and layer distance tests into the visible lists and records, the camera's
// visible lights and each record's lights, then the visibility hooks and "OnWillRenderObject"
// with the scene locked.
void CullScene(SceneCullingParameters& parameters, CameraCullingResults& results);
// Appends each source's nodes inside every culling plane that pass the node filter.
void CullNodesByPlanes(const SceneCullingParameters& parameters, VisibleIndexList lists[kCullingSourceCount]);
// Keeps the listed nodes of the source that pass the node filter (mask, removal, level of detail,
// layer distance), in their order.
void FilterVisibleNodes(const SceneCullingParameters& parameters, const CullingSourceNodes& source, VisibleIndexList& list);
