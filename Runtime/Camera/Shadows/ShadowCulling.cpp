/*
 * Finds the objects that can throw a visible shadow and decides which cascades they belong to.
 * SetupShadowCullData captures the camera's planes, matrices and limits in one ShadowCullData,
 * which the later steps read. CullShadowCasters extends the view volume towards the light, gathers
 * node indices per culling source and filters them; BuildShadowCasterList turns the survivors into
 * casters with drawable parts, and AssignCastersToCascades then narrows their cascade masks. The
 * steps must run in that order, and the camera, scene parameters and node arrays must outlive
 * them, because pointers to them are kept.
 */
#include "Runtime/Camera/Shadows/ShadowCulling.h"

#include <cmath>
#include "Runtime/Camera/BaseRenderer.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraUtility.h"
#include "Platform/OcclusionKit/OcclusionKit.h"
#include "Runtime/Camera/Lighting/Light.h"
#include "Runtime/Camera/RendererScene.h"
#include "Runtime/Camera/RendererSceneNode.h"
#include "Runtime/Camera/Shadows/ShadowMaps.h"
#include "Runtime/Core/Math/FrustumGeometry.h"
#include "Runtime/Core/Math/Intersection.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Utility/dynamic_array.h"
#include "Runtime/Player/Settings/QualitySettings.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/RuntimeShader.h"
#include "Runtime/Shaders/Shader.h"

namespace ShadowCullingDetail
{
    // These values index the frustum plane arrays as well as kClipDirections, so the three orders
    // have to agree.
    enum
    {
        kPlaneLeft = 0,
        kPlaneRight = 1,
        kPlaneBottom = 2,
        kPlaneTop = 3,
        kPlaneNear = 4,
        kPlaneFar = 5
    };

    // Side planes in cyclic order around the view direction.
    const int kSideCycle[4] = { kPlaneLeft, kPlaneBottom, kPlaneRight, kPlaneTop };
    // Where each plane lies in the clip cube, with near at z = -1 and far at z = 1. Adding the
    // entries of three planes that meet gives their shared corner: left, bottom and far give (-1,
    // -1, 1).
    const Vector3f kClipDirections[6] = { Vector3f(-1, 0, 0), Vector3f(1, 0, 0), Vector3f(0, -1, 0),
                                          Vector3f(0, 1, 0),  Vector3f(0, 0, -1), Vector3f(0, 0, 1) };

    const QualitySetting& CurrentQuality()
    {
        // Default settings stand in while no quality settings exist, so callers get a valid
        // reference either way.
        static const QualitySetting fallback;
        const QualitySettings* quality = GetQualitySettingsPtr();
        return quality != nullptr ? quality->GetCurrent() : fallback;
    }

    // Plane normals point inwards, so the test takes the box corner farthest along the normal: if
    // even that one is behind the plane, the whole box is. With normal (1, 0, 0), distance 0 and
    // centre x = -3, an extent of 2 gives -1 and is outside, while an extent of 4 gives 1 and is
    // not.
    bool BoxOutsidePlane(const AABB& box, const Plane& p)
    {
        const Vector3f& n = p.normal;
        const Vector3f& e = box.m_Extent;
        return Dot(n, box.m_Center) + p.distance + std::fabs(n.x) * e.x + std::fabs(n.y) * e.y + std::fabs(n.z) * e.z < 0.0f;
    }

    // True for boxes that merely touch the volume, and also for some that lie outside near a
    // corner without being fully behind one plane. That errs towards keeping objects. An empty
    // plane set accepts everything.
    bool BoxInsidePlanes(const AABB& box, const Plane* planes, int count)
    {
        for (int i = 0; i < count; i++)
        {
            if (BoxOutsidePlane(box, planes[i]))
                return false;
        }
        return true;
    }

    Vector3f ClipToWorldPoint(const Matrix4x4f& clipToWorld, const Vector3f& clip)
    {
        const Vector4f v = clipToWorld.MultiplyVector4(Vector4f(clip.x, clip.y, clip.z, 1.0f));
        // A w this close to zero has no usable projection, so the world origin is returned in
        // place of a division that would blow up.
        if (std::fabs(v.w) <= 1e-7f)
            return Vector3f(0.0f, 0.0f, 0.0f);
        return Vector3f(v.x / v.w, v.y / v.w, v.z / v.w);
    }

    Matrix4x4f WorldToLightNoScale(const Light& light)
    {
        Matrix4x4f worldToLight;
        InvertMatrix4x4Full(light.GetLocalToWorldMatrixNoScale(), worldToLight);
        return worldToLight;
    }
}

ShadowCasterIndexLists::ShadowCasterIndexLists(const SceneCullingParameters& parameters)
{
    for (int s = 0; s < kCullingSourceCount; s++)
    {
        const int count = parameters.renderers[s].count;
        // Sized for the source's full node count, so a list can hold every index of its source
        // without growing. An empty source gets no memory.
        lists[s].indices = count > 0 ? static_cast<int*>(DUROZ_MALLOC(kMemTempAlloc, sizeof(int) * (size_t)count)) : nullptr;
        lists[s].size = 0;
        lists[s].capacity = count;
    }
}

ShadowCasterIndexLists::~ShadowCasterIndexLists()
{
    for (VisibleIndexList& list : lists)
    {
        // The label has to match the one used for the allocation in the constructor.
        if (list.indices != nullptr)
            FreeWithLabel(list.indices, kMemTempAlloc);
    }
}

void SetupShadowCullData(const Camera& camera, const Vector3f& cameraPosition, Shader* replacementShader, int replacementTagID,
                         bool replacementHasTag, const SceneCullingParameters& parameters, ShadowCullData& out)
{
    using namespace ShadowCullingDetail;
    out = ShadowCullData();
    const Rectf pixels = camera.GetPixelRect();
    const float shadowDistance = std::min(camera.GetFar(), CurrentQuality().shadowDistance);
    const Matrix4x4f cameraToWorld = camera.GetCameraToWorldMatrix();
    // The camera looks down its negative z axis, so this points backwards; dividing by the negated
    // length further down turns it round and normalises it. A degenerate axis yields a zero view
    // direction.
    const Vector3f back = cameraToWorld.GetAxisZ();
    const float length = Magnitude(back);
    out.camera = &camera;
    out.cameraPosition = cameraPosition;
    out.viewDirection = length > 0.00001f ? back / -length : Vector3f(0.0f, 0.0f, 0.0f);
    out.shadowDistance = shadowDistance;
    out.projectionNear = camera.GetProjectionNear();
    out.projectionFar = camera.GetProjectionFar();
    // Pulls far corners in from the projection's far plane to the shadow distance. With a distance
    // of 150 and a far plane of 1000 the scale is 0.15.
    out.farPlaneScale = shadowDistance / out.projectionFar;
    out.viewWidth = pixels.width;
    out.viewHeight = pixels.height;

    out.cameraWorldToClip = camera.GetWorldToClipMatrix();
    InvertMatrix4x4Full(out.cameraWorldToClip, out.clipToWorld);
    out.visibilityForShadowCulling = nullptr;

    // An oblique or otherwise unusual projection culls with the plain one of the same clips.
    Vector3f corners[8];
    GetFrustumCorners(out.clipToWorld, corners);
    const float k = out.projectionFar / out.projectionNear;
    bool plainPerspective = true;
    for (int i = 0; i < 4 && plainPerspective; i++)
    {
        const Vector3f& n = corners[i];
        const Vector3f& f = corners[i + 4];
        // In a plain perspective view, a near corner scaled about the eye by far / near lands on
        // its far corner; near 0.3 and far 300 give a factor of 1000. The limit is on squared
        // lengths, so 0.01 allows a miss of a tenth of the edge.
        if (SqrMagnitude(cameraPosition + (n - cameraPosition) * k - f) > 0.01f * SqrMagnitude(f - n))
            plainPerspective = false;
    }
    if (plainPerspective)
        out.worldToClip = out.cameraWorldToClip;
    else
    {
        // From here on worldToClip differs from cameraWorldToClip. The inverse has to be rebuilt
        // with it, because the silhouette planes take their corners from clipToWorld and must
        // match the culling planes.
        out.worldToClip = camera.GetImplicitProjectionMatrix(camera.GetNear(), camera.GetFar()) * camera.GetWorldToCameraMatrix();
        InvertMatrix4x4Full(out.worldToClip, out.clipToWorld);
    }

    camera.CalculateFrustumPlanes(out.shadowCullPlanes, out.worldToClip, shadowDistance, out.eyeDistance, true);
    // Both sets share five planes. The shadow set ends at the shadow distance, while the camera
    // set gets its far plane moved back out to the camera's full range.
    for (int i = 0; i < 6; i++)
        out.cameraCullPlanes[i] = out.shadowCullPlanes[i];
    out.cameraCullPlanes[kPlaneFar].distance = camera.GetFar() + out.eyeDistance;

    // Starting values for a sphere that excludes practically nothing. The square of 1e15 is 1e30,
    // which still fits in a float.
    out.shadowCullCenter = Vector3f(0.0f, 0.0f, 0.0f);
    out.shadowCullRadius = 1e15f;
    out.useSphereCulling = GetShadowFadeSphere(camera, out.shadowCullCenter, out.shadowCullRadius);
    out.shadowCullSquareRadius = out.shadowCullRadius * out.shadowCullRadius;

    const float* distances = camera.GetLayerCullDistances();
    for (int i = 0; i < 32; i++)
        out.layerCullDistances[i] = distances[i];
    out.layerCullSpherical = camera.GetLayerCullSpherical();
    out.replacementShader = replacementShader;
    out.replacementTagID = replacementTagID;
    out.replacementHasTag = replacementHasTag;
    // Kept as a pointer, not a copy, so the parameters must stay alive for as long as this data is
    // used.
    out.sceneCullParameters = &parameters;
}

bool IsObjectWithinShadowRange(const ShadowCullData& data, const AABB& bounds)
{
    // Without a fade sphere, the far plane at the shadow distance is the sole limit.
    if (!data.useSphereCulling)
        return !ShadowCullingDetail::BoxOutsidePlane(bounds, data.shadowCullPlanes[ShadowCullingDetail::kPlaneFar]);
    // Cheap early acceptance: a centre inside the sphere settles it. The full box test is left for
    // boxes whose centre lies outside but which may still reach in.
    if (SqrMagnitude(bounds.m_Center - data.shadowCullCenter) < data.shadowCullSquareRadius)
        return true;
    return IntersectAABBSphere(bounds, data.shadowCullCenter, data.shadowCullRadius);
}

// Builds the plane through the frustum edge shared by planeA and planeB and through the light.
// planeC picks the edge's two ends, one on its own side and one opposite. lightVector is a
// direction for directional lights and a position for the others. On false, out is left untouched
// and no plane should be counted.
bool AddSilhouettePlane(const Plane frustum[6], const Matrix4x4f& clipToWorld, const Vector3f& cameraPosition, float nearScale, float farScale,
                        int planeA, int planeB, int planeC, int lightType, const Vector3f& lightVector, Plane& out)
{
    using namespace ShadowCullingDetail;
    // For left and bottom with far as planeC, the base is (-1, -1, 0) and the ends are (-1, -1,
    // -1) and (-1, -1, 1), the edge running from near to far.
    const Vector3f base = kClipDirections[planeA] + kClipDirections[planeB];
    const Vector3f clip[2] = { base - kClipDirections[planeC], base + kClipDirections[planeC] };
    Vector3f points[2];
    for (int i = 0; i < 2; i++)
    {
        const Vector3f world = ClipToWorldPoint(clipToWorld, clip[i]);
        // Perspective corners lie on rays from the eye, so scaling about the camera position
        // slides them to another depth without leaving the frustum's edges.
        const float scale = clip[i].z < 0.0f ? nearScale : farScale;
        points[i] = cameraPosition + (world - cameraPosition) * scale;
    }
    Vector3f normal;
    if (lightType == kLightDirectional)
    {
        const Vector3f edge = points[1] - points[0];
        const float length = Magnitude(edge);
        const Vector3f direction = length > 0.0f ? edge / length : Vector3f(0.0f, 0.0f, 0.0f);
        normal = Cross(direction, lightVector);
        const float size = Magnitude(normal);
        // An edge almost parallel to the light spans no stable plane with it. Leaving the plane
        // out merely lets more casters through.
        if (size < 0.001f)
            return false;
        normal /= size;
    }
    else
    {
        normal = Cross(points[1] - points[0], lightVector - points[0]);
        const float size = Magnitude(normal);
        if (size <= 0.0f)
            return false;
        normal /= size;
    }
    // The cross product's sign depends on the order of the edge's ends. The two frustum normals
    // point inwards, so their sum tells which side has to be the inner one.
    if (Dot(normal, frustum[planeA].normal + frustum[planeB].normal) < 0.0f)
        normal = -normal;
    out = Plane(normal, -Dot(normal, points[0]));
    return true;
}

// Collects the planes that bound everything able to cast into the frustum: first the frustum
// planes that can still reject casters, then planes through the silhouette edges as seen from the
// light. Stopping at kMaxPlanes is harmless to correctness, since a missing plane keeps extra
// casters and loses none.
void CalculateShadowCasterPlanes(const Plane frustum[6], const Matrix4x4f& clipToWorld, const Vector3f& cameraPosition, float nearScale,
                                 float farScale, int lightType, const Vector3f& lightVector, ShadowCasterPlanes& out,
                                 const bool skipPlanes[6])
{
    using namespace ShadowCullingDetail;
    out.count = 0;
    bool facing[6];
    bool valid[6];
    for (int i = 0; i < 6; i++)
    {
        Plane plane = frustum[i];
        bool used;
        if (lightType == kLightDirectional)
        {
            // Light travelling against the inward normal carries a shadow further out of the
            // volume, so a caster outside this plane cannot reach inside. When light travels along
            // the normal, outside casters can matter and the plane is left out.
            facing[i] = Dot(plane.normal, lightVector) < 0.0f;
            valid[i] = true;
            used = facing[i];
        }
        else
        {
            // Signed distance from the light to the plane. With the light on the inner side, a
            // caster beyond the plane throws its shadow further away, so the plane may reject it.
            const float t = Dot(plane.normal, lightVector) + plane.distance;
            facing[i] = false;
            valid[i] = true;
            used = false;
            if (t > -0.01f)
            {
                facing[i] = true;
                // Within 0.01 of the plane the light is too close for a reliable silhouette, so
                // the plane is used but its edges are not. At t = -0.004 the distance grows by
                // 0.004, which moves the plane outwards until it passes through the light.
                valid[i] = t >= 0.01f;
                if (t < 0.0f)
                    plane.distance -= t;
                used = true;
            }
        }
        // A skipped plane still has its facing worked out above, because the edge tests below
        // compare it with its neighbours.
        if (used && !skipPlanes[i])
        {
            out.planes[out.count++] = plane;
            if (out.count == ShadowCasterPlanes::kMaxPlanes)
                return;
        }
    }

    for (int j = 0; j < 4; j++)
    {
        const int p = kSideCycle[j];
        const int q = kSideCycle[(j + 1) & 3];
        // An edge is on the silhouette when one of its planes faces the light and the other does
        // not. The cyclic order matters: neighbours in it share an edge, whereas left and right,
        // adjacent in the enum, do not.
        if (skipPlanes[p] || facing[p] == facing[q] || !valid[p] || !valid[q])
            continue;
        // Written straight into the next free slot. The slot exists because the function returns
        // as soon as the count reaches the maximum, and a failed attempt leaves the count
        // unchanged.
        if (AddSilhouettePlane(frustum, clipToWorld, cameraPosition, nearScale, farScale, p, q, kPlaneFar, lightType, lightVector,
                               out.planes[out.count]))
        {
            if (++out.count == ShadowCasterPlanes::kMaxPlanes)
                return;
        }
    }

    const int caps[2] = { kPlaneNear, kPlaneFar };
    for (int p : caps)
    {
        if (skipPlanes[p])
            continue;
        for (int j = 0; j < 4; j++)
        {
            const int q = kSideCycle[j];
            // The next side in the cycle lies on the other screen axis, so it marks the two ends
            // of the edge between the cap and side q.
            const int r = kSideCycle[(j + 1) & 3];
            if (facing[p] == facing[q] || !valid[p] || !valid[q])
                continue;
            if (AddSilhouettePlane(frustum, clipToWorld, cameraPosition, nearScale, farScale, p, q, r, lightType, lightVector,
                                   out.planes[out.count]))
            {
                if (++out.count == ShadowCasterPlanes::kMaxPlanes)
                    return;
            }
        }
    }
}

void CalculateLightCasterPlanes(const Plane frustum[6], const Matrix4x4f& clipToWorld, const Vector3f& cameraPosition, float nearScale,
                                float farScale, const Light& light, ShadowCasterPlanes& out)
{
    const bool noSkip[6] = { false, false, false, false, false, false };
    // Directional lights are described by their direction and all others by their position, as the
    // plane construction expects.
    const Vector3f vector = light.GetType() == kLightDirectional ? light.GetWorldForward() : light.GetWorldPosition();
    CalculateShadowCasterPlanes(frustum, clipToWorld, cameraPosition, nearScale, farScale, light.GetType(), vector, out, noSkip);
}

bool ShadowCasterFilter(const ShadowCullData& data, bool excludeLightmapped, uint32_t layerMask, const RendererSceneNode& node,
                        const AABB& bounds)
{
    const BaseRenderer* renderer = node.renderer;
    if (renderer == nullptr || !renderer->GetCastShadows())
        return false;
    if (excludeLightmapped && renderer->HasLightmapIndex())
        return false;
    // The range test comes first because shifting a 32-bit value by 32 or more, or by a negative
    // amount, is undefined.
    if (node.layer < 0 || node.layer >= 32 || (layerMask & (1u << node.layer)) == 0)
        return false;
    const float distance = data.layerCullDistances[node.layer];
    // Zero means the layer has no cull distance of its own.
    if (distance == 0.0f)
        return true;
    if (data.layerCullSpherical)
        return SqrMagnitude(bounds.m_Center - data.cameraPosition) <= distance * distance;
    // A copy of the far plane is moved to the layer's distance, using the same eye offset as the
    // camera's far plane. A box that still reaches across it is kept, whereas the spherical test
    // above looks at the centre alone.
    Plane far = data.shadowCullPlanes[ShadowCullingDetail::kPlaneFar];
    far.distance = data.eyeDistance + distance;
    return !ShadowCullingDetail::BoxOutsidePlane(bounds, far);
}

// Fills the lists from the occlusion query. On false they are left as they were, so the caller can
// fall back to culling by planes.
bool ShadowCasterOcclusionQuery(const SceneCullingParameters& parameters, VisibleIndexList lists[kCullingSourceCount])
{
    // The query takes planes and boxes as bare float pointers, so padding in either type would
    // shift every value after it.
    static_assert(sizeof(Plane) == 4 * sizeof(float), "a plane is its normal and distance");
    static_assert(sizeof(MinMaxBox) == 6 * sizeof(float), "a box is its minimum and maximum");
    OcclusionKit::Query* query = GetRendererScene().GetOcclusionQuery();
    if (query == nullptr)
        return false;

    // Every node of the sources after the static one as one run of boxes.
    int offsets[kCullingSourceCount + 1] = {};
    // Running start of each source within the joined box array. If sources 1 and 2 hold 3 and 5
    // nodes, they start at 0 and 3, and box 4 is node 1 of source 2.
    for (int s = 1; s < kCullingSourceCount; s++)
        offsets[s + 1] = offsets[s] + std::max(0, parameters.renderers[s].count);
    const int boxCount = offsets[kCullingSourceCount];
    dynamic_array<MinMaxBox> boxes(kMemCulling);
    boxes.resize_uninitialized((size_t)boxCount);
    for (int s = 1; s < kCullingSourceCount; s++)
    {
        const CullingSourceNodes& source = parameters.renderers[s];
        for (int i = 0; i < source.count; i++)
        {
            const AABB& bounds = source.bounds[i];
            boxes[(size_t)(offsets[s] + i)] = MinMaxBox(bounds.m_Center - bounds.m_Extent, bounds.m_Center + bounds.m_Extent);
        }
    }

    // The answer's indices on the stack while they fit in 124 blocks of 16 bytes.
    const int staticCount = std::max(0, parameters.renderers[0].count);
    // Objects and boxes share one buffer, objects first. The object part covers whichever is
    // larger, the static node count or the query data's object count, so the boxes start beyond
    // both.
    const int objectRoom = std::max(staticCount, OcclusionKit::GetObjectCount(GetRendererScene().GetOcclusionTome()));
    const int needed = objectRoom + boxCount;
    const int kStackIndices = 124 * 16 / (int)sizeof(int);
    int stackIndices[kStackIndices];
    int* indices = needed <= kStackIndices ? stackIndices : static_cast<int*>(DUROZ_MALLOC(kMemCulling, sizeof(int) * (size_t)needed));
    int* visibleObjects = indices;
    int* visibleBoxes = indices + objectRoom;
    int objectCount = 0, visibleBoxCount = 0;
    const float position[3] = { parameters.position.x, parameters.position.y, parameters.position.z };
    const float light[3] = { parameters.lightDir.x, parameters.lightDir.y, parameters.lightDir.z };
    const int planeCount = std::max(0, std::min(parameters.cullingPlaneCount, (int)SceneCullingParameters::kMaxCullingPlanes));
    const bool answered = OcclusionKit::QueryShadowCasters(query, light, position, &parameters.cullingPlanes[0].normal.x, planeCount,
                                                           boxCount > 0 ? &boxes[0].m_Min.x : nullptr, boxCount, visibleObjects, objectCount,
                                                           visibleBoxes, visibleBoxCount);
    if (answered)
    {
        // Objects of the tome are the static nodes, in order; the boxes go back to their sources.
        for (int v = 0; v < objectCount; v++)
        {
            VisibleIndexList& list = lists[0];
            // The query data may know more objects than there are static nodes; the surplus has no
            // node to refer to and is dropped.
            if (visibleObjects[v] < staticCount && list.size < list.capacity)
                list.indices[list.size++] = visibleObjects[v];
        }
        int s = 1;
        for (int v = 0; v < visibleBoxCount; v++)
        {
            const int box = visibleBoxes[v];
            if (box < 0 || box >= boxCount)
                continue;
            // The source index moves forwards and is not reset, which relies on the box indices
            // arriving in ascending order. The loop ends in time because box is below boxCount,
            // the last offset.
            while (box >= offsets[s + 1])
                s++;
            VisibleIndexList& list = lists[s];
            if (list.size < list.capacity)
                list.indices[list.size++] = box - offsets[s];
        }
        for (int source = 0; source < kCullingSourceCount; source++)
            FilterVisibleNodes(parameters, parameters.renderers[source], lists[source]);
    }
    // Runs whether or not the query answered, so a heap buffer is released on both paths.
    if (indices != stackIndices)
        DUROZ_FREE(kMemCulling, indices);
    return answered;
}

void CullShadowCasters(const Light& light, const ShadowCullData& data, bool excludeLightmapped, VisibleIndexList lists[kCullingSourceCount])
{
    using namespace ShadowCullingDetail;
    if (data.camera == nullptr || data.sceneCullParameters == nullptr)
        return;
    ShadowCasterPlanes planes;
    // The near corners stay where they are, while the far ones are pulled in to the shadow
    // distance to match the far plane in shadowCullPlanes.
    CalculateLightCasterPlanes(data.shadowCullPlanes, data.clipToWorld, data.cameraPosition, 1.0f, data.farPlaneScale, light, planes);

    // Works on a copy, because the light's planes and direction must not leak into the scene
    // parameters shared through the cull data.
    SceneCullingParameters parameters = *data.sceneCullParameters;
    data.camera->CalculateCustomCullingParameters(parameters, planes.planes, planes.count);
    const int type = light.GetType();
    if (type == kLightDirectional)
        parameters.lightDir = light.GetWorldLightDirection();
    // The occlusion kit bounds a directional light's casters when the level's data is in use;
    // when it cannot tell, the planes alone cull.
    if (type != kLightDirectional || !parameters.occlusionFallback[SceneCullingParameters::kOcclusionShadowCasters] ||
        !ShadowCasterOcclusionQuery(parameters, lists))
        CullNodesByPlanes(parameters, lists);

    // A caster has to be on a layer that both the light and the camera render.
    const uint32_t layerMask = light.GetCullingMask() & data.camera->GetCullingMask();
    Plane spotPlanes[6];
    Matrix4x4f spotMatrix;
    if (type == kLightSpot)
    {
        Matrix4x4f projection;
        projection.SetPerspectiveCotan(light.GetCotanHalfSpotAngle(), 0.0001f, light.GetRange());
        Matrix4x4f flip;
        flip.SetScale(Vector3f(1.0f, 1.0f, -1.0f));
        // Applied from right to left: world to light space, then a z flip because the light shines
        // along positive z while the projection looks down negative z, then the spot cone's
        // projection.
        spotMatrix = projection * flip * WorldToLightNoScale(light);
        ExtractProjectionPlanes(spotMatrix, spotPlanes);
    }
    for (int s = 0; s < kCullingSourceCount; s++)
    {
        const CullingSourceNodes& source = parameters.renderers[s];
        VisibleIndexList& list = lists[s];
        int kept = 0;
        for (int v = 0; v < list.size; v++)
        {
            const int index = list.indices[v];
            const RendererSceneNode& node = source.nodes[index];
            const AABB& bounds = source.bounds[index];
            if (!ShadowCasterFilter(data, excludeLightmapped, layerMask, node, bounds))
                continue;
            if (type == kLightPoint && !IntersectAABBSphere(bounds, light.GetWorldPosition(), light.GetRange()))
                continue;
            if (type == kLightSpot)
            {
                if (!BoxInsidePlanes(bounds, spotPlanes, 6))
                    continue;
                const BaseRenderer::TransformInfo& info = node.renderer->GetUpdatedTransformInfo();
                Plane localPlanes[6];
                // Adding the object's world matrix yields the cone's planes in the object's own
                // space. Testing the local box there is tighter for rotated objects, whose world
                // box is larger than the object itself.
                ExtractProjectionPlanes(spotMatrix * info.worldMatrix, localPlanes);
                if (!BoxInsidePlanes(info.localAABB, localPlanes, 6))
                    continue;
            }
            // Compacts the list in place. The write position never passes the read position, so no
            // unread index is overwritten and the order is preserved.
            list.indices[kept++] = index;
        }
        list.size = kept;
    }
}

// Appends to casters and parts without clearing them, and widens casterBounds without resetting
// it, so the caller supplies their starting state. A caster names its parts by index range, which
// stays valid when the part array grows.
void BuildShadowCasterList(const Light& light, const ShadowCullData& data, const VisibleIndexList lists[kCullingSourceCount],
                           MinMaxBox& casterBounds, ShadowCasters& casters, ShadowCasterParts& parts)
{
    using namespace ShadowCullingDetail;
    if (data.sceneCullParameters == nullptr)
        return;
    const bool directional = light.GetType() == kLightDirectional;
    for (int s = 0; s < kCullingSourceCount; s++)
    {
        const CullingSourceNodes& source = data.sceneCullParameters->renderers[s];
        const VisibleIndexList& list = lists[s];
        for (int v = 0; v < list.size; v++)
        {
            const int index = list.indices[v];
            const RendererSceneNode& node = source.nodes[index];
            // A became-visible hook may have destroyed the renderer meanwhile.
            if (node.renderer == nullptr || node.pendingRemoval)
                continue;
            const AABB& bounds = source.bounds[index];
            // Tested against the camera's full range, not the shadow distance, and needed for
            // directional lights alone.
            const bool inView = directional && BoxInsidePlanes(bounds, data.cameraCullPlanes, 6);
            const BaseRenderer& renderer = *node.renderer;
            const int firstPart = (int)parts.size();
            const int materialCount = renderer.GetMaterialCount();
            for (int m = 0; m < materialCount; m++)
            {
                Duroz::Material* material = renderer.GetMaterial(m).Resolve();
                if (material == nullptr)
                    continue;
                Shader* shader = material->GetShader();
                if (shader == nullptr)
                    continue;
                int subShader;
                if (data.replacementShader != nullptr)
                {
                    subShader = 0;
                    // With a tag, the material's own shader must carry it and the replacement must
                    // have a subshader with the same value, otherwise the material casts nothing.
                    // Without a tag, the replacement's subshader 0 serves for all materials.
                    if (data.replacementHasTag)
                    {
                        const ShaderLab::RuntimeShader* runtime = shader->GetRuntimeShader();
                        const int32_t value = runtime != nullptr ? runtime->GetTag(data.replacementTagID, true) : -1;
                        if (value == -1)
                            continue;
                        subShader = data.replacementShader->FindSubShaderWithTag(data.replacementTagID, value);
                        if (subShader < 0)
                            continue;
                    }
                    shader = data.replacementShader;
                }
                else
                    subShader = shader->GetActiveSubShaderIndex();
                if (subShader < 0 || shader->GetShadowCasterPassToUse(subShader) == nullptr)
                    continue;
                parts.push_back(ShadowCasterPart{ renderer.GetSubsetIndex(m), subShader, shader, material });
            }
            // Nothing was added for this renderer, so it has no pass to draw and does not become a
            // caster.
            if ((int)parts.size() == firstPart)
                continue;
            // The mask starts with the first cascade alone, which is already right when the
            // cascade assignment returns early.
            casters.push_back(ShadowCasterInfo{ &node, &bounds, firstPart, (int)parts.size(), 1u });
            if (inView)
            {
                casterBounds.Encapsulate(bounds.m_Center - bounds.m_Extent);
                casterBounds.Encapsulate(bounds.m_Center + bounds.m_Extent);
            }
        }
    }
}

// Gives each caster a bit mask of the cascades it may shadow. Bits start set and are cleared by
// proof that the caster cannot matter. Disabled cascades are not tested, so their bits stay set,
// and a mask of 0 means that no cascade needs the caster.
void AssignCastersToCascades(ShadowCasters& casters, const ShadowCascadeInfo* cascades, int cascadeCount, const Matrix4x4f& lightRotation,
                             const Vector3f& lightDirection, const ShadowCullData& data)
{
    using namespace ShadowCullingDetail;
    const int projection = CurrentQuality().shadowProjection;
    const bool stableFit = projection == kShadowProjStableFit;
    if (projection == kShadowProjCloseFit && cascadeCount == 1)
        return;
    cascadeCount = std::max(0, std::min(cascadeCount, (int)kMaxShadowCascades));
    // These two axes span the plane across the light's direction. Depth along the light is ignored
    // on purpose in the circle test, since a caster can be far up the light and still shadow the
    // cascade.
    const Vector3f axisX = lightRotation.GetAxisX();
    const Vector3f axisY = lightRotation.GetAxisY();
    float sphereX[kMaxShadowCascades] = {};
    float sphereY[kMaxShadowCascades] = {};
    float sphereRadius[kMaxShadowCascades] = {};
    ShadowCasterPlanes cascadePlanes[kMaxShadowCascades];
    for (int i = 0; i < cascadeCount; i++)
    {
        cascadePlanes[i].count = 0;
        const ShadowCascadeInfo& cascade = cascades[i];
        if (!cascade.enabled)
            continue;
        if (stableFit)
        {
            sphereX[i] = Dot(cascade.outerSphereCenter, axisX);
            sphereY[i] = Dot(cascade.outerSphereCenter, axisY);
            sphereRadius[i] = cascade.outerSphereRadius;
        }
        if (cascadeCount > 1)
        {
            Plane planes[6];
            for (int p = 0; p < 6; p++)
                planes[p] = data.shadowCullPlanes[p];
            // Narrows the shadow volume to the cascade's slice. With a camera near of 0.3 and a
            // slice starting at 20, the near plane's distance drops by 19.7; with a shadow
            // distance of 150 and a slice ending at 50, the far plane's drops by 100.
            planes[kPlaneNear].distance -= cascade.minViewDistance - data.camera->GetNear();
            planes[kPlaneFar].distance += cascade.maxViewDistance - data.shadowDistance;
            // The side planes are the same for all slices and were already applied when the
            // casters were culled. The first slice's near plane and the last slice's far plane are
            // skipped too, so the inner borders are what remains.
            const bool skip[6] = { true, true, true, true, i == 0, i == cascadeCount - 1 };
            CalculateShadowCasterPlanes(planes, data.clipToWorld, data.cameraPosition, cascade.minViewDistance / data.projectionNear,
                                        cascade.maxViewDistance / data.projectionFar, kLightDirectional, lightDirection, cascadePlanes[i], skip);
        }
    }
    // One bit per cascade, so 3 cascades give 7. The branch avoids a shift by the full width of
    // the type.
    const uint32_t all = cascadeCount >= 32 ? 0xFFFFFFFFu : (1u << cascadeCount) - 1u;
    for (ShadowCasterInfo& caster : casters)
    {
        uint32_t mask = all;
        const AABB& bounds = *caster.worldAABB;
        if (stableFit)
        {
            const float x = Dot(bounds.m_Center, axisX);
            const float y = Dot(bounds.m_Center, axisY);
            // Length of the half extents, the radius of a sphere around the box. An extent of (3,
            // 4, 0) gives 5, so with a cascade radius of 10 the caster is dropped once the centres
            // are more than 15 apart.
            const float r = Magnitude(bounds.m_Extent);
            for (int i = 0; i < cascadeCount; i++)
            {
                if (!cascades[i].enabled)
                    continue;
                const float dx = x - sphereX[i];
                const float dy = y - sphereY[i];
                const float reach = r + sphereRadius[i];
                if (dx * dx + dy * dy > reach * reach)
                    mask &= ~(1u << i);
            }
        }
        // Slice planes were built for more than one cascade, so a single cascade relies on the
        // circle test alone.
        if (cascadeCount >= 2)
        {
            for (int i = 0; i < cascadeCount; i++)
            {
                if (cascades[i].enabled && (mask & (1u << i)) != 0 && !BoxInsidePlanes(bounds, cascadePlanes[i].planes, cascadePlanes[i].count))
                    mask &= ~(1u << i);
            }
        }
        caster.visibleCascades = mask;
    }
}
