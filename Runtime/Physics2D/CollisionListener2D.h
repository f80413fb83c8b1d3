// The world's contact listener: Box2D's fixture contacts folded into one record per collider
// pair while the world steps, and sent after the step as the 2D collision and trigger messages.
// Colliders that rebuild their fixtures suspend their records, so a rebuild is no separation to
// scripts. Main thread only.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <box2d/b2_world_callbacks.h>
#include "Runtime/Core/Math/Vector2f.h"
#include "Runtime/Core/Memory/STLAllocator.h"
#include "Runtime/Core/Utility/dynamic_array.h"
#include "Runtime/Mono/Host/MonoTypes.h"

class Collider2D;
class Rigidbody2D;

enum ContactState2D
{
    kContactRemoved = 0,
    kContactEntering = 1,
    kContactExiting = 2,
    kContactStaying = 3,
    kContactSuspended = 4
};

// One pair of colliders in touch; also what a collision message passes.
struct Collision2DRecord
{
    Rigidbody2D* rigidbodyA;
    Rigidbody2D* rigidbodyB;
    Collider2D* colliderA;
    Collider2D* colliderB;
    int32_t pointCount;
    int32_t touchingPairs;
    // From A towards B.
    Vector2f normal;
    Vector2f points[2];
    float separations[2];
    // B's body at the first point minus A's.
    Vector2f relativeVelocity;
    int32_t state;
    bool deliverToA;
    bool trigger;
    bool reported;
};

// The first rounds of Robert Jenkins' 32-bit integer hash on the lower instance ID, the higher
// one mixed in at the second.
uint32_t HashCollider2DPair(uint32_t lower, uint32_t higher);

class CollisionListener2D : public b2ContactListener
{
public:
    CollisionListener2D();
    ~CollisionListener2D() override;

    void BeginContact(b2Contact* contact) override;
    void EndContact(b2Contact* contact) override;
    void PreSolve(b2Contact* contact, const b2Manifold* oldManifold) override;

    // After each step, with immediate destruction forbidden.
    void ReportContacts();
    // A collider about to lose its fixtures: its records become suspended (4) or removed (0).
    void MarkColliderContacts(Collider2D* collider, int state);
    void RemoveColliderContacts(Collider2D* collider);
    void RemoveRigidbodyContacts(Rigidbody2D* rigidbody);

    // The record of a pair, null when the pair has none.
    const Collision2DRecord* FindRecord(const Collider2D* a, const Collider2D* b) const;
    size_t GetRecordCount() const { return m_Contacts.size(); }
    // The module is going away with its world.
    void Clear();

private:
    struct KeyHash
    {
        size_t operator()(uint64_t key) const { return HashCollider2DPair((uint32_t)(key >> 32), (uint32_t)key); }
    };
    using ContactTable = std::unordered_map<uint64_t, Collision2DRecord, KeyHash, std::equal_to<uint64_t>,
                                            stl_allocator<std::pair<const uint64_t, Collision2DRecord>, kMemPhysics>>;

    void Deliver(Collision2DRecord& record);

    ContactTable m_Contacts;
    dynamic_array<Collision2DRecord> m_Pending;
};

// The managed Collision2D of a record as its current receiver sees it; null without the runtime.
MonoObject* CreateScriptingCollision2D(const Collision2DRecord* record);
// Installs it as the scripting bridge's 2D conversion, beside the 3D one.
void InstallCollision2DConversion();
