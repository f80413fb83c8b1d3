// Physics2DManager: steps the 2D world once per fixed step, writes the moving rigid bodies back
// to their transforms parents first (64 depth lists, the deepest shared), interpolates those
// that ask for it once per frame, and keeps the collider pairs scripts told to ignore each
// other. Main thread only.
#pragma once

#include <cstdint>
#include <unordered_map>
#include "Runtime/Core/Memory/STLAllocator.h"
#include "Runtime/Core/Utility/OptionalModuleInterfaces.h"
#include "Runtime/Core/Math/Vector2f.h"
#include "Runtime/Core/Utility/dynamic_array.h"
#include "Runtime/Objects/ListLinks.h"

class Collider2D;
class Rigidbody2D;
struct RaycastHit2D;
struct Ray;

// A rigid body's link in a depth list or in the interpolation list.
struct Rigidbody2DListNode : ListLinks<Rigidbody2DListNode>
{
    Rigidbody2D* rigidbody = nullptr;
};

class Physics2DManager : public IPhysics2D
{
public:
    enum
    {
        kDepthListCount = 64
    };

    Physics2DManager();
    ~Physics2DManager() override;
    Physics2DManager(const Physics2DManager&) = delete;
    Physics2DManager& operator=(const Physics2DManager&) = delete;

    void FixedUpdate() override;
    void Interpolate() override;

    // At the end of the list of its transform's depth; again when it is re-parented.
    void AddRigidbody(Rigidbody2D& rigidbody);
    void RemoveRigidbody(Rigidbody2D& rigidbody);
    const Rigidbody2DListNode& GetDepthList(int depth) const { return m_DepthLists[depth < 0 ? 0 : depth >= kDepthListCount ? kDepthListCount - 1 : depth]; }
    const Rigidbody2DListNode& GetInterpolationList() const { return m_InterpolationList; }
    bool IsInterpolationListStale() const { return m_InterpolationListStale; }

    // A null collider or a collider paired with itself changes nothing.
    void IgnoreCollision(Collider2D* a, Collider2D* b, bool ignore);
    bool GetIgnoreCollision(const Collider2D* a, const Collider2D* b) const;
    void RemoveIgnoredCollisions(const Collider2D* collider);
    size_t GetIgnoredPairCount() const { return m_IgnoredPairs.size(); }

    void MarkColliderContacts(Collider2D* collider, int state);
    void RemoveColliderContacts(Collider2D* collider);
    void RemoveRigidbodyContacts(Rigidbody2D* rigidbody);

    // Queries (Physics2DQueries.cpp). Every one skips triggers unless the settings let rays hit
    // them, colliders whose layer is not in the mask and those whose depth (their transform's z)
    // lies outside [minDepth, maxDepth]; infinite depths stand for the largest floats and a
    // swapped pair is swapped back. Each collider is reported once. Casts are sorted by fraction;
    // an infinite distance casts 100000 units and reports fractions as distances. The forms with a
    // destination copy the first `maximum` results and return how many they copied.
    int Linecast(const Vector2f& start, const Vector2f& end, int layerMask, float minDepth, float maxDepth, dynamic_array<RaycastHit2D>& hits);
    int Linecast(const Vector2f& start, const Vector2f& end, int layerMask, float minDepth, float maxDepth, RaycastHit2D* out, int maximum);
    int Raycast(const Vector2f& origin, const Vector2f& direction, float distance, int layerMask, float minDepth, float maxDepth,
                dynamic_array<RaycastHit2D>& hits);
    int Raycast(const Vector2f& origin, const Vector2f& direction, float distance, int layerMask, float minDepth, float maxDepth,
                RaycastHit2D* out, int maximum);
    int CircleCast(const Vector2f& origin, float radius, const Vector2f& direction, float distance, int layerMask, float minDepth,
                   float maxDepth, dynamic_array<RaycastHit2D>& hits);
    int CircleCast(const Vector2f& origin, float radius, const Vector2f& direction, float distance, int layerMask, float minDepth,
                   float maxDepth, RaycastHit2D* out, int maximum);
    // The box turned by angle degrees.
    int BoxCast(const Vector2f& origin, const Vector2f& size, float angle, const Vector2f& direction, float distance, int layerMask,
                float minDepth, float maxDepth, dynamic_array<RaycastHit2D>& hits);
    int BoxCast(const Vector2f& origin, const Vector2f& size, float angle, const Vector2f& direction, float distance, int layerMask,
                float minDepth, float maxDepth, RaycastHit2D* out, int maximum);
    // A 3D ray through the colliders' planes, nearest along the ray first.
    int GetRayIntersection(const Ray& ray, float distance, int layerMask, dynamic_array<RaycastHit2D>& hits);
    int GetRayIntersection(const Ray& ray, float distance, int layerMask, RaycastHit2D* out, int maximum);
    // Overlaps, lowest depth first; the single forms answer the first or null.
    int OverlapPoint(const Vector2f& point, int layerMask, float minDepth, float maxDepth, dynamic_array<Collider2D*>& colliders);
    Collider2D* OverlapPoint(const Vector2f& point, int layerMask, float minDepth, float maxDepth);
    int OverlapCircle(const Vector2f& point, float radius, int layerMask, float minDepth, float maxDepth, dynamic_array<Collider2D*>& colliders);
    Collider2D* OverlapCircle(const Vector2f& point, float radius, int layerMask, float minDepth, float maxDepth);
    // Nothing when a corner is not finite.
    int OverlapArea(const Vector2f& pointA, const Vector2f& pointB, int layerMask, float minDepth, float maxDepth,
                    dynamic_array<Collider2D*>& colliders);
    Collider2D* OverlapArea(const Vector2f& pointA, const Vector2f& pointB, int layerMask, float minDepth, float maxDepth);

    // The "OnTransformChanged" bit of every collider class; off while 2D physics writes poses.
    void SetColliderTransformMessagesEnabled(bool enabled);
    bool GetColliderTransformMessagesEnabled() const { return m_ColliderTransformMessagesEnabled; }
    const dynamic_array<int>& GetColliderClassIDs() const { return m_ColliderClassIDs; }

private:
    struct IgnoredPair
    {
        Collider2D* first;
        Collider2D* second;
        int value;
    };
    // The contact table's pair hash.
    struct PairHash
    {
        size_t operator()(uint64_t key) const;
    };
    using IgnoredPairMap = std::unordered_map<uint64_t, IgnoredPair, PairHash, std::equal_to<uint64_t>,
                                              stl_allocator<std::pair<const uint64_t, IgnoredPair>, kMemPhysics>>;

    void WriteBack(Rigidbody2D& rigidbody);

    IgnoredPairMap m_IgnoredPairs;
    Rigidbody2DListNode m_DepthLists[kDepthListCount];
    Rigidbody2DListNode m_InterpolationList;
    dynamic_array<int> m_ColliderClassIDs;
    bool m_ColliderTransformMessagesEnabled;
    bool m_InterpolationListStale;
};
