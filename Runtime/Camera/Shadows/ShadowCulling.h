// Which renderers can throw a shadow into what a camera sees: the camera's shadow culling
// record, the planes bounding the volume casters of one light can lie in, and the casters
// with their shadow-caster material parts.
#pragma once

#include <cstdint>
#include "Runtime/Camera/CameraCullingResults.h"
#include "Runtime/Core/Math/AABB.h"
#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Core/Math/Plane.h"
#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Core/Utility/dynamic_array.h"

class Camera;
class Light;
class Shader;
struct ActiveLight;
struct RendererSceneNode;
namespace Duroz
{
    class Material;
}

struct ShadowCullData
{
    const Camera* camera;
    Matrix4x4f clipToWorld;
    Matrix4x4f worldToClip;
    Matrix4x4f cameraWorldToClip;
    Vector3f cameraPosition;
    Vector3f viewDirection;
    float viewWidth;
    float viewHeight;
    float layerCullDistances[32];
    bool layerCullSpherical;
    float eyeDistance;
    // Like the shadow planes, with the far plane at the camera's far clip.
    Plane cameraCullPlanes[6];
    // Left, right, bottom, top, near (camera near clip), far (shadow range).
    Plane shadowCullPlanes[6];
    Vector3f shadowCullCenter;
    float shadowCullRadius;
    float shadowCullSquareRadius;
    bool useSphereCulling;
    float shadowDistance;
    float projectionNear;
    float projectionFar;
    float farPlaneScale;
    CameraCullingResults* visibilityForShadowCulling;
    const SceneCullingParameters* sceneCullParameters;
    Shader* replacementShader;
    int replacementTagID;
    bool replacementHasTag;
};

struct ShadowCasterPlanes
{
    enum
    {
        kMaxPlanes = 10
    };
    Plane planes[kMaxPlanes];
    int count;
};

struct ShadowCasterInfo
{
    const RendererSceneNode* node;
    const AABB* worldAABB;
    int firstPart;
    int endPart;
    // Bit n: drawn into cascade n.
    uint32_t visibleCascades;
};

struct ShadowCasterPart
{
    int subsetIndex;
    int subShaderIndex;
    Shader* shader;
    Duroz::Material* material;
};

using ShadowCasters = dynamic_array<ShadowCasterInfo>;
using ShadowCasterParts = dynamic_array<ShadowCasterPart>;

// One directional cascade as the map fit leaves it.
struct ShadowCascadeInfo
{
    bool enabled;
    Matrix4x4f lightMatrix;
    Matrix4x4f viewMatrix;
    Matrix4x4f projMatrix;
    Matrix4x4f shadowMatrix;
    Matrix4x4f worldToShadow;
    Vector3f outerSphereCenter;
    float outerSphereRadius;
    float minViewDistance;
    float maxViewDistance;
    float nearPlane;
    float farPlane;
};

// The five per-source index lists of one shadow cull, with room for every node of a source.
struct ShadowCasterIndexLists
{
    explicit ShadowCasterIndexLists(const SceneCullingParameters& parameters);
    ~ShadowCasterIndexLists();
    ShadowCasterIndexLists(const ShadowCasterIndexLists&) = delete;
    ShadowCasterIndexLists& operator=(const ShadowCasterIndexLists&) = delete;

    VisibleIndexList lists[kCullingSourceCount];
};

void SetupShadowCullData(const Camera& camera, const Vector3f& cameraPosition, Shader* replacementShader, int replacementTagID,
                         bool replacementHasTag, const SceneCullingParameters& parameters, ShadowCullData& out);
bool IsObjectWithinShadowRange(const ShadowCullData& data, const AABB& bounds);

// lightVector: the light's forward direction for directional lights, else its position.
void CalculateShadowCasterPlanes(const Plane frustum[6], const Matrix4x4f& clipToWorld, const Vector3f& cameraPosition, float nearScale,
                                 float farScale, int lightType, const Vector3f& lightVector, ShadowCasterPlanes& out,
                                 const bool skipPlanes[6]);
void CalculateLightCasterPlanes(const Plane frustum[6], const Matrix4x4f& clipToWorld, const Vector3f& cameraPosition, float nearScale,
                                float farScale, const Light& light, ShadowCasterPlanes& out);
bool AddSilhouettePlane(const Plane frustum[6], const Matrix4x4f& clipToWorld, const Vector3f& cameraPosition, float nearScale, float farScale,
                        int planeA, int planeB, int planeC, int lightType, const Vector3f& lightVector, Plane& out);

bool ShadowCasterFilter(const ShadowCullData& data, bool excludeLightmapped, uint32_t layerMask, const RendererSceneNode& node,
                        const AABB& bounds);
// A directional light's casters through the occlusion kit into the empty lists, then the node
// filter; false, leaving the lists empty, when the kit cannot tell.
bool ShadowCasterOcclusionQuery(const SceneCullingParameters& parameters, VisibleIndexList lists[kCullingSourceCount]);
void CullShadowCasters(const Light& light, const ShadowCullData& data, bool excludeLightmapped, VisibleIndexList lists[kCullingSourceCount]);
// casterBounds grows by the casters the camera sees (directional lights only).
void BuildShadowCasterList(const Light& light, const ShadowCullData& data, const VisibleIndexList lists[kCullingSourceCount],
                           MinMaxBox& casterBounds, ShadowCasters& casters, ShadowCasterParts& parts);
void AssignCastersToCascades(ShadowCasters& casters, const ShadowCascadeInfo* cascades, int cascadeCount, const Matrix4x4f& lightRotation,
                             const Vector3f& lightDirection, const ShadowCullData& data);
