/*
 * Turns Box2D contact callbacks into enter, stay and exit messages for pairs of colliders.
 * BeginContact, PreSolve and EndContact keep one record per pair in m_Contacts, moving it between
 * states and storing the latest manifold. ReportContacts then copies what is due into m_Pending,
 * advances or erases the live records, and hands the copies to Deliver. Handlers may disable or
 * destroy objects during delivery, so the Mark and Remove methods also flag pending copies as
 * removed, and Deliver checks that flag before and between sends.
 */
#include "Runtime/Physics2D/CollisionListener2D.h"
#include <box2d/box2d.h>
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/MessageHandler.h"
#include "Runtime/Objects/MessageIdentifier.h"
#include "Runtime/Physics2D/Collider2D.h"
#include "Runtime/Physics2D/Physics2DModule.h"
#include "Runtime/Physics2D/Physics2DSettings.h"
#include "Runtime/Physics2D/Rigidbody2D.h"

namespace
{
    // Sorts the two instance IDs as signed numbers, so a pair has one key whichever collider comes
    // first. IDs 12 and -4 give 0xFFFFFFFC0000000C in both orders. A null collider counts as ID 0.
    uint64_t ContactKey(const Collider2D* a, const Collider2D* b)
    {
        uint32_t first = a != nullptr ? (uint32_t)a->GetInstanceID() : 0;
        uint32_t second = b != nullptr ? (uint32_t)b->GetInstanceID() : 0;
        if ((int32_t)first > (int32_t)second)
            std::swap(first, second);
        return ((uint64_t)first << 32) | second;
    }

    uint64_t ContactKey(b2Contact* contact)
    {
        return ContactKey(GetFixtureCollider(contact->GetFixtureA()), GetFixtureCollider(contact->GetFixtureB()));
    }

    bool ColliderLive(const Collider2D* collider)
    {
        if (collider == nullptr || !collider->GetEnabled())
            return false;
        const Duroz::GameObject* gameObject = collider->GetGameObject();
        return gameObject != nullptr && gameObject->IsActive();
    }

    // A collider without a rigidbody, or whose rigidbody has no body yet, is measured against the
    // ground body. The result can still be null, which PreSolve checks.
    const b2Body* BodyOf(const Rigidbody2D* rigidbody)
    {
        return rigidbody != nullptr && rigidbody->GetBody() != nullptr ? rigidbody->GetBody() : GetPhysics2DGroundBody();
    }

    bool SameGameObject(const Rigidbody2D* rigidbody, const Collider2D* collider)
    {
        return rigidbody != nullptr && collider != nullptr && rigidbody->GetGameObjectInstanceID() == collider->GetGameObjectInstanceID();
    }

    // States other than entering and exiting map to the stay message, so Deliver filters out
    // removed and suspended records first.
    const MessageIdentifier& MessageFor(const Collision2DRecord& record)
    {
        if (record.state == kContactEntering)
            return record.trigger ? kOnTriggerEnter2D : kOnCollisionEnter2D;
        if (record.state == kContactExiting)
            return record.trigger ? kOnTriggerExit2D : kOnCollisionExit2D;
        return record.trigger ? kOnTriggerStay2D : kOnCollisionStay2D;
    }
}

// Mixes two IDs with unsigned arithmetic that wraps on overflow. The arguments are treated
// differently, so swapping them generally changes the hash; a caller wanting an order-free result
// must sort them first.
uint32_t HashCollider2DPair(uint32_t a, uint32_t b)
{
    uint32_t h = a * 4097u + 0x7ED55D16u;
    h = (h ^ b) ^ (h >> 19) ^ 0xC761C23Cu;
    h = h * 33u + 0x165667B1u;
    h = (h + 0xD3A2646Cu) ^ (h << 9);
    return h;
}

CollisionListener2D::CollisionListener2D()
    : m_Contacts(32)
    , m_Pending(kMemPhysics)
{
}

CollisionListener2D::~CollisionListener2D() = default;

// Drops live and pending records without sending exits. Deliver works on a reference into
// m_Pending, so this must not run during delivery.
void CollisionListener2D::Clear()
{
    m_Contacts.clear();
    m_Pending.clear();
}

// Box2D calls this per fixture pair, while records are per collider pair. A record left as exiting
// or removed is reused and starts again as entering.
void CollisionListener2D::BeginContact(b2Contact* contact)
{
    Collider2D* a = GetFixtureCollider(contact->GetFixtureA());
    Collider2D* b = GetFixtureCollider(contact->GetFixtureB());
    if (a == nullptr || b == nullptr)
        return;
    auto found = m_Contacts.find(ContactKey(a, b));
    if (found != m_Contacts.end() && (found->second.state == kContactEntering || found->second.state == kContactStaying))
    {
        // If two fixtures of one collider touch the same other collider, the count goes to 2, and
        // the pair ends only after two EndContact calls.
        found->second.touchingPairs++;
        return;
    }
    // A suspended record that touches again before the next report goes back to staying and keeps
    // its reported flag, so handlers see neither an exit nor a second enter.
    const bool resume = found != m_Contacts.end() && found->second.state == kContactSuspended;
    if (found == m_Contacts.end())
        found = m_Contacts.emplace(ContactKey(a, b), Collision2DRecord()).first;
    Collision2DRecord& record = found->second;
    record.rigidbodyA = a->GetAttachedRigidbody();
    record.rigidbodyB = b->GetAttachedRigidbody();
    if (!resume)
        record.reported = false;
    record.touchingPairs = 1;
    record.colliderA = a;
    record.colliderB = b;
    record.deliverToA = false;
    record.state = resume ? kContactStaying : kContactEntering;
    record.trigger = contact->GetFixtureA()->IsSensor() || contact->GetFixtureB()->IsSensor();
    // PreSolve fills these in later. Box2D does not call it for sensors, so trigger records keep
    // zero points.
    record.pointCount = 0;
    record.relativeVelocity = Vector2f();
}

void CollisionListener2D::EndContact(b2Contact* contact)
{
    auto found = m_Contacts.find(ContactKey(contact));
    if (found == m_Contacts.end())
        return;
    Collision2DRecord& record = found->second;
    if (--record.touchingPairs > 0)
        return;
    // Tested before the state, so even a suspended record becomes removed when either collider is
    // disabled, inactive or gone, and no exit is sent for it.
    if (!ColliderLive(record.colliderA) || !ColliderLive(record.colliderB))
    {
        record.state = kContactRemoved;
        return;
    }
    if (record.state == kContactRemoved || record.state == kContactSuspended)
        return;
    // The pair began and ended between two reports. No enter was sent, so the record is erased
    // rather than producing an unmatched exit.
    if (!record.reported)
    {
        m_Contacts.erase(found);
        return;
    }
    record.state = kContactExiting;
}

// Runs before the solver changes the velocities, so the record keeps the approach speed. When
// several fixture pairs of the same colliders touch, the last call overwrites the earlier ones.
void CollisionListener2D::PreSolve(b2Contact* contact, const b2Manifold*)
{
    auto found = m_Contacts.find(ContactKey(contact));
    if (found == m_Contacts.end())
        return;
    Collision2DRecord& record = found->second;
    if (record.state != kContactEntering && record.state != kContactStaying && record.state != kContactSuspended)
        return;
    const b2Manifold* manifold = contact->GetManifold();
    record.pointCount = manifold->pointCount;
    const b2Fixture* fixtureA = contact->GetFixtureA();
    const b2Fixture* fixtureB = contact->GetFixtureB();
    b2WorldManifold world;
    world.Initialize(manifold, fixtureA->GetBody()->GetTransform(), fixtureA->GetShape()->m_radius, fixtureB->GetBody()->GetTransform(),
                     fixtureB->GetShape()->m_radius);
    record.normal = Vector2f(world.normal.x, world.normal.y);
    // Both slots are copied regardless of the count, so readers must stop at pointCount.
    for (int i = 0; i < 2; i++)
    {
        record.points[i] = Vector2f(world.points[i].x, world.points[i].y);
        record.separations[i] = world.separations[i];
    }
    const b2Body* bodyA = BodyOf(record.colliderA != nullptr ? record.colliderA->GetAttachedRigidbody() : nullptr);
    const b2Body* bodyB = BodyOf(record.colliderB != nullptr ? record.colliderB->GetAttachedRigidbody() : nullptr);
    if (bodyA == nullptr || bodyB == nullptr)
        return;
    // B's velocity minus A's at the first contact point, spin included. Without spin, A at (1, 0)
    // and B at (-2, 0) give (-3, 0).
    const b2Vec2 relative = bodyB->GetLinearVelocityFromWorldPoint(world.points[0]) - bodyA->GetLinearVelocityFromWorldPoint(world.points[0]);
    record.relativeVelocity = Vector2f(relative.x, relative.y);
}

// Works in two passes, collecting first and delivering afterwards, so handlers that erase from
// m_Contacts cannot invalidate the iterator used here.
void CollisionListener2D::ReportContacts()
{
    for (auto it = m_Contacts.begin(); it != m_Contacts.end();)
    {
        Collision2DRecord& record = it->second;
        switch (record.state)
        {
            case kContactRemoved:
                it = m_Contacts.erase(it);
                continue;
            case kContactSuspended:
                // No BeginContact resumed the pair since it was suspended, so the contact is over
                // and is queued as an exit.
                record.state = kContactExiting;
                m_Pending.push_back(record);
                it = m_Contacts.erase(it);
                continue;
            case kContactExiting:
                m_Pending.push_back(record);
                it = m_Contacts.erase(it);
                continue;
            default:
            {
                record.reported = true;
                // Stay messages pause only while both sides have a sleeping rigidbody. A pair with
                // a rigidbody on one side alone keeps reporting, and an enter is queued even if
                // both sleep.
                const bool sleeping = record.state == kContactStaying && record.rigidbodyA != nullptr && record.rigidbodyB != nullptr &&
                                      record.rigidbodyA->IsSleeping() && record.rigidbodyB->IsSleeping();
                if (!sleeping)
                    m_Pending.push_back(record);
                // Must follow the push: the pending copy keeps the entering state that selects the
                // enter message, while the live record moves on to staying.
                record.state = kContactStaying;
                ++it;
            }
        }
    }
    // Delivery marks pending records through their index; nothing is appended meanwhile.
    for (size_t i = 0; i < m_Pending.size(); i++)
        Deliver(m_Pending[i]);
    m_Pending.clear();
}

void CollisionListener2D::Deliver(Collision2DRecord& record)
{
    // A record a handler already ended before its turn belongs to a collider that is gone or off.
    if (record.state == kContactRemoved || record.state == kContactSuspended)
        return;
    // Chosen once, before a handler can change record.state, so all recipients get the same
    // message.
    const MessageIdentifier& message = MessageFor(record);
    const Physics2DSettings* settings = GetPhysics2DSettingsPtr();
    // Missing settings count as stopping.
    const bool deleteStops = settings == nullptr || settings->GetDeleteStopsCallbacks();
    // A collider on its rigidbody's own game object is left out, as that object is already
    // addressed through the rigidbody. Entries 0 and 1 are side A, 2 and 3 side B.
    Duroz::Component* recipients[4] = { record.rigidbodyA, SameGameObject(record.rigidbodyA, record.colliderA) ? nullptr : record.colliderA,
                                        record.rigidbodyB, SameGameObject(record.rigidbodyB, record.colliderB) ? nullptr : record.colliderB };
    for (int i = 0; i < 4; i++)
    {
        Duroz::Component* recipient = recipients[i];
        if (recipient == nullptr)
            continue;
        const bool sideA = i < 2;
        if (record.trigger)
        {
            MessageData data = MessageData::ObjectPointer(sideA ? record.colliderB : record.colliderA, kClassID_Collider2D);
            recipient->SendMessageAny(message, data);
        }
        else
        {
            // Both sides share one record, so the side must be set before each send for the
            // conversion to pick the right view.
            record.deliverToA = sideA;
            MessageData data(kMessageParameterCollision2D, reinterpret_cast<intptr_t>(&record));
            recipient->SendMessageAny(message, data);
        }
        // A handler may have just disabled or removed one of the colliders; the remaining
        // recipients are then skipped.
        if (deleteStops && (record.state == kContactRemoved || record.state == kContactSuspended))
            return;
    }
}

// Live records take the given state, except that removed is final. Pending copies become removed
// whatever the state passed, so a suspended contact can resume later but its queued message is
// dropped.
void CollisionListener2D::MarkColliderContacts(Collider2D* collider, int state)
{
    for (auto& entry : m_Contacts)
    {
        Collision2DRecord& record = entry.second;
        if ((record.colliderA == collider || record.colliderB == collider) && record.state != kContactRemoved)
            record.state = state;
    }
    for (Collision2DRecord& record : m_Pending)
    {
        if (record.colliderA == collider || record.colliderB == collider)
            record.state = kContactRemoved;
    }
}

// Erases the live records at once, without an exit message. Pending copies are only flagged,
// because ReportContacts may be walking m_Pending by index.
void CollisionListener2D::RemoveColliderContacts(Collider2D* collider)
{
    for (auto it = m_Contacts.begin(); it != m_Contacts.end();)
    {
        if (it->second.colliderA == collider || it->second.colliderB == collider)
            it = m_Contacts.erase(it);
        else
            ++it;
    }
    for (Collision2DRecord& record : m_Pending)
    {
        if (record.colliderA == collider || record.colliderB == collider)
            record.state = kContactRemoved;
    }
}

// Compares the rigidbodies stored by BeginContact, not those the colliders are attached to now.
void CollisionListener2D::RemoveRigidbodyContacts(Rigidbody2D* rigidbody)
{
    for (auto it = m_Contacts.begin(); it != m_Contacts.end();)
    {
        if (it->second.rigidbodyA == rigidbody || it->second.rigidbodyB == rigidbody)
            it = m_Contacts.erase(it);
        else
            ++it;
    }
    for (Collision2DRecord& record : m_Pending)
    {
        if (record.rigidbodyA == rigidbody || record.rigidbodyB == rigidbody)
            record.state = kContactRemoved;
    }
}

// Accepts the colliders in either order, so the record's A and B may be swapped relative to the
// arguments. The pointer leads into m_Contacts and must not be kept once the entry can be erased.
const Collision2DRecord* CollisionListener2D::FindRecord(const Collider2D* a, const Collider2D* b) const
{
    auto found = m_Contacts.find(ContactKey(a, b));
    return found != m_Contacts.end() ? &found->second : nullptr;
}
