// Physics2DManager: steps the 2D world once per fixed step, writes the moving rigid bodies back
// to their transforms parents first (64 depth lists, the deepest shared), interpolates those
// that ask for it once per frame, and keeps the collider pairs scripts told to ignore each
// other. Main thread only.
#pragma once

#include <cstdint>
#include <unordered_map>
#include "Runtime/Core/Memory/STLAllocator.h"
#include "Runtime/Core/Utility/OptionalModuleInterfaces.h"
#include "Runtime/Core/Utility/dynamic_array.h"
#include "Runtime/Objects/ListLinks.h"

class Collider2D;
class Rigidbody2D;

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
