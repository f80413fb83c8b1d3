// Engine features in optional modules, reached only through abstract interfaces. Each
// interface has one process-wide slot: the module installs its object when it starts and null
// when it shuts down; callers fetch it on every use and skip the work when it is null. The
// slots are not locked: they change only during module start-up and shutdown.
#pragma once

#include <cstddef>
#include <cstdint>
#include <list>
#include "Runtime/Core/Math/AABB.h"
#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Core/Math/Quaternionf.h"
#include "Runtime/Core/Math/Ray.h"
#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Core/Memory/STLAllocator.h"
#include "Runtime/Core/Utility/dynamic_array.h"

namespace Duroz
{
    class Component;
}
class Animation;
class Heightmap;
class Mesh;
class Object;
class TerrainRuntime;
struct RendererSceneNode;
namespace PhysicsKit
{
    struct HeightField;
    struct HeightFieldDescription;
}
class WWW;

// One animation state as a network view sends it, in the order of the component's states.
struct NetworkAnimationState
{
    bool enabled;
    float weight;
    float time;
};

class IAnimationStateNetworkProvider
{
public:
    virtual ~IAnimationStateNetworkProvider() {}
    virtual int GetNetworkAnimationStateCount(Animation& animation) = 0;
    // count is what GetNetworkAnimationStateCount answered for the same component.
    virtual void GetNetworkAnimationStates(Animation& animation, NetworkAnimationState* out, int count) = 0;
    virtual void SetNetworkAnimationStates(Animation& animation, const NetworkAnimationState* in, int count) = 0;
};

// A rigid body's pose and velocities, as the network sends them.
struct RigidbodyState
{
    Vector3f position;
    Quaternionf rotation;
    Vector3f velocity;
    Vector3f angularVelocity;
};

using MonoObject = struct _MonoObject;

class IPhysics
{
public:
    virtual ~IPhysics() {}
    // Rigid bodies (other components are left alone): the pose is set as the position and
    // rotation setters do, then the velocities.
    virtual void SetRigidbodyState(Duroz::Component& /*rigidbody*/, const RigidbodyState& /*state*/) {}
    virtual RigidbodyState GetRigidbodyState(Duroz::Component& /*rigidbody*/) { return RigidbodyState(); }
    virtual Vector3f GetRigidbodyVelocity(Duroz::Component& /*rigidbody*/) { return Vector3f(); }
    // The managed Collision object of a native collision record; null without the managed
    // classes.
    virtual MonoObject* ConvertCollision(void* /*record*/) { return nullptr; }
    // The physics manager's gravity acceleration in world space; none without physics.
    virtual Vector3f GetGravity() { return Vector3f(); }
    // CapsuleCollider height; primitives set it.
    virtual void SetCapsuleColliderHeight(Duroz::Component& /*collider*/, float /*height*/) {}
    // The instance ID of the collider's physic material; 0 without one.
    virtual int GetColliderMaterial(Duroz::Component& /*collider*/) { return 0; }
    // The instance ID of a mesh collider's mesh; 0 without one (or for other components).
    virtual int GetMeshColliderMesh(Duroz::Component& /*collider*/) { return 0; }

    // Cooking for mesh colliders; kind 0 is a triangle mesh, 1 a convex mesh. Kit meshes and
    // cooked streams are the module's own objects, null when none could be made.
    virtual void* CreateKitMeshFromMesh(Mesh& /*mesh*/, int /*kind*/, const Matrix4x4f& /*matrix*/, int /*flags*/) { return nullptr; }
    // May run on the loading thread.
    virtual void* CookMeshIntoStream(Mesh& /*mesh*/, int /*kind*/) { return nullptr; }
    virtual void* CreateKitMeshFromStream(int /*kind*/, void* /*stream*/) { return nullptr; }
    virtual void ReleaseTriangleMesh(void* /*mesh*/) {}
    virtual void ReleaseConvexMesh(void* /*mesh*/) {}
    virtual void DestroyCookedStream(void* /*stream*/) {}
    // The kit's height field of a terrain, made in the module's SDK; null when none could be
    // made (or without physics).
    virtual PhysicsKit::HeightField* CreateHeightField(const PhysicsKit::HeightFieldDescription& /*description*/) { return nullptr; }
    virtual void ReleaseHeightField(PhysicsKit::HeightField* /*field*/) {}

    // Feeds a skinned-mesh renderer's skinned vertices to the cloth that follows it: positions
    // (3 floats) and the normals and tangents when present (null otherwise), one vertex every
    // stride bytes.
    virtual void UpdateSkinnedCloth(Duroz::Component& /*cloth*/, const void* /*positions*/, const void* /*normals*/,
                                    const void* /*tangents*/, int /*stride*/) {}
};

struct RaycastHitInfo
{
    Vector3f point;
    float distance = 0.0f;
    Vector3f normal;
    int colliderInstanceID = 0;
    // The collider's rigid body, or the collider itself without one.
    int bodyInstanceID = 0;
};

struct RaycastSegment;

// A segment of a batch that hit something.
struct RaycastBatchResult
{
    int segmentIndex;
    RaycastHitInfo hit;
};

class IRaycast
{
public:
    virtual ~IRaycast() {}
    // True when a collider on a layer of the mask lies along the ray (unit direction) within
    // the distance; the nearest hit goes to hit when given.
    virtual bool Raycast(const Ray& ray, float maxDistance, uint32_t layerMask, RaycastHitInfo* hit) = 0;
    // The nearest solid collider each segment meets, for the segments that meet one, in
    // segment order; results has room for count entries. The count of results. May run on
    // worker threads.
    virtual int BatchRaycast(const RaycastSegment* /*segments*/, int /*count*/, RaycastBatchResult* /*results*/, uint32_t /*layerMask*/,
                             bool /*staticOnly*/)
    {
        return 0;
    }
};

// The terrain module, while it runs (TerrainManager): cameras, physics and navigation reach
// terrains through it.
class ITerrainManager
{
public:
    using TerrainList = std::list<TerrainRuntime*, stl_allocator<TerrainRuntime*, kMemRenderer>>;

    virtual ~ITerrainManager() {}
    virtual PhysicsKit::HeightField* GetPhysicsHeightField(Heightmap& heightmap) = 0;
    virtual int GetHeightmapMaterialIndex(Heightmap& heightmap) = 0;
    virtual Vector3f GetHeightmapSize(Heightmap& heightmap) = 0;
    // False, with height untouched, outside the terrain or for an object that is no terrain asset.
    virtual bool SampleTerrainDataHeight(Object* terrainData, const Vector3f& terrainPosition, const Vector3f& point, float& height) = 0;
    virtual void PrepareTerrainsForCamera(uint32_t cullingMask) = 0;
    virtual void SetLightmapIndexOnAll(int index) = 0;
    virtual void RegisterActiveTerrain(TerrainRuntime* terrain) = 0;
    virtual void UnregisterTerrain(TerrainRuntime* terrain) = 0;
    virtual TerrainRuntime* GetActiveTerrain() = 0;
    virtual const TerrainList& GetActiveTerrains() = 0;
    virtual void ReleaseAllPatchBuffers() = 0;
    virtual void VisitAllPatchRenderers() = 0;
    virtual void CollectTreeCullingNodes(dynamic_array<RendererSceneNode>& nodes, dynamic_array<AABB>& bounds) = 0;
};

// The 2D physics manager, while the 2D physics module runs.
class IPhysics2D
{
public:
    virtual ~IPhysics2D() {}
    virtual void FixedUpdate() = 0;
    virtual void Interpolate() = 0;
};

// The audio module (AudioModule); what it does not override does nothing.
class IAudio
{
public:
    virtual ~IAudio() {}
    // Each fixed step.
    virtual void FixedUpdate() {}
    // Once per frame, after LateUpdate.
    virtual void Update() {}
    // Before rendering.
    virtual void UpdateVideoTextures() {}
    // Pauses or resumes all audio.
    virtual void SetPause(bool) {}
    virtual void StopVideoTextures() {}
    virtual void PauseVideoTextures() {}
    // An AudioClip (class 83) of a download, streamed while it arrives or made once it is
    // complete; audio type 0 takes the type from the URL. Null when it cannot be made.
    virtual Object* CreateAudioClipFromWWW(WWW& /*download*/, bool /*threeD*/, bool /*stream*/, int /*audioType*/) { return nullptr; }
    // An Ogg Vorbis AudioClip of a complete download's bytes, named after the URL's last part.
    virtual Object* CreateAudioClipOGGFromWWW(WWW& /*download*/) { return nullptr; }
    // The extension (without its dot) names a type the module plays from a download.
    virtual bool IsFormatSupportedByPlatform(const char* /*extension*/) { return false; }
    // Behaviour-code filters: the DSP unit of a custom filter (made when missing), a new custom
    // filter for a behaviour, the unit of an existing one; all null until filters exist.
    virtual void* GetOrCreateDSPFromCustomFilter(void* /*filter*/) { return nullptr; }
    virtual void* CreateAudioCustomFilter(Object& /*behaviour*/) { return nullptr; }
    virtual void* GetDSPFromAudioCustomFilter(void* /*filter*/) { return nullptr; }
    // A DSP unit of the module's kit.
    virtual void SetBypassOnDSP(void* /*dsp*/, bool /*bypass*/) {}
    // The audio manager's after-load step, with the load mode.
    virtual void AudioManagerAwakeFromLoad(int /*mode*/) {}
};

// One skinned mesh's bone matrices, computed on a worker from an Animator's global pose: entry i
// of the output is root x pose[boneIndices[i]] x bindPoses[i] (the pose matrix alone without
// bind poses).
struct BoneMatricesJob
{
    const void* globalPose; // the animation module's pose
    const uint16_t* boneIndices;
    int boneCount;
    Matrix4x4f* outMatrices;
    Matrix4x4f rootMatrix;
    const Matrix4x4f* bindPoses;
};

// The animator module, for skinned meshes of animators without bone transforms. Animators are
// passed as objects (class 95).
class IAnimation
{
public:
    using BoneMatricesJobFunction = int (*)(void* boneMatricesJob);

    // Null until the animator has evaluated a pose.
    virtual const void* GetGlobalPose(Object& animator) = 0;
    // The matrices of the given skeleton nodes; false without an avatar constant.
    virtual bool ComputeBoneMatrices(Object& animator, const uint16_t* boneIndices, int count, Matrix4x4f* out) = 0;
    // Runs on worker threads with a BoneMatricesJob.
    virtual BoneMatricesJobFunction GetBoneMatricesJob() = 0;
    // The skeleton node of each bone name hash; false when one is missing.
    virtual bool BindBones(Object& animator, const uint32_t* boneNameHashes, int count, uint16_t* out) = 0;
    virtual ~IAnimation() {}
};

IAnimationStateNetworkProvider* GetIAnimationStateNetworkProvider();
void SetIAnimationStateNetworkProvider(IAnimationStateNetworkProvider* provider);
IPhysics* GetIPhysics();
void SetIPhysics(IPhysics* physics);
IRaycast* GetIRaycast();
void SetIRaycast(IRaycast* raycast);
ITerrainManager* GetITerrainManager();
void SetITerrainManager(ITerrainManager* manager);
IPhysics2D* GetIPhysics2D();
void SetIPhysics2D(IPhysics2D* physics);
IAudio* GetIAudio();
void SetIAudio(IAudio* audio);
IAnimation* GetIAnimation();
void SetIAnimation(IAnimation* animation);

// One segment of a batched segment cast.
struct RaycastSegment
{
    uint32_t userData; // carried for the caller
    Vector3f start;
    Vector3f end;
};

// The box of all segment end points; empty (min +infinity, max -infinity) for no segments.
MinMaxBox& ComputeSegmentsBounds(MinMaxBox& bounds, const RaycastSegment* segments, size_t count);
// Whether the segment's box touches or overlaps any of the boxes.
bool SegmentBoundsOverlapAny(const RaycastSegment& segment, const AABB* boxes, size_t count);
