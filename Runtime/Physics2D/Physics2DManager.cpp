/*
 * Carries poses between Box2D and the transforms. FixedUpdate records the old poses, steps the
 * world, writes awake bodies back from the shallowest depth list to the deepest and then reports
 * contacts. Between steps, Interpolate walks a second list, which FixedUpdate rebuilds after a
 * body is added or removed, and blends from the recorded poses. Both switch the colliders'
 * transform messages off while they write and on again afterwards. Ignored collider pairs sit in a
 * hash table keyed by instance IDs, and changing a pair makes Box2D filter both colliders'
 * contacts again.
 */
#include "Runtime/Physics2D/Physics2DManager.h"
#include <box2d/box2d.h>
#include <cmath>
#include "Runtime/Objects/ClassRegistration.h"
#include "Runtime/Objects/InstanceIDMap.h"
#include "Runtime/Objects/MessageHandler.h"
#include "Runtime/Objects/MessageIdentifier.h"
#include "Runtime/Physics2D/Collider2D.h"
#include "Runtime/Physics2D/Joint2D.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Physics2D/CollisionListener2D.h"
#include "Runtime/Physics2D/Physics2DComponentHooks.h"
#include "Runtime/Physics2D/Physics2DModule.h"
#include "Runtime/Physics2D/Physics2DSettings.h"
#include "Runtime/Physics2D/Rigidbody2D.h"
#include "Runtime/Player/TimeManager.h"

namespace
{
    // Gives the same key for (a, b) and (b, a) by putting the lower instance ID in the upper 32
    // bits. IDs 40 and 12 both ways give 12 << 32 | 40. The comparison is signed, so a negative ID
    // counts as the lower one, matching the order IgnoreCollision stores.
    uint64_t PairKey(const Collider2D* a, const Collider2D* b)
    {
        uint32_t low = (uint32_t)a->GetInstanceID();
        uint32_t high = (uint32_t)b->GetInstanceID();
        if ((int32_t)low > (int32_t)high)
            std::swap(low, high);
        return ((uint64_t)low << 32) | high;
    }

    // Infinity and NaN: every exponent bit set.
    bool IsFiniteFloat(float value)
    {
        return std::isfinite(value);
    }

    void RefilterContacts(Collider2D* collider)
    {
        if (GetPhysics2DComponentHooks().refilterContacts != nullptr)
            GetPhysics2DComponentHooks().refilterContacts(*collider);
    }

    // The flag is up just while the transform is set, so code reached from that call can tell this
    // write from a script's move. The position is recorded before the flag drops; an early return
    // between the two would leave later moves looking like the manager's.
    void WritePose(Rigidbody2D& rigidbody, Transform& transform, const Vector3f& position, const Quaternionf& rotation)
    {
        Rigidbody2DInterpolationState& state = rigidbody.GetInterpolationState();
        state.writingTransform = true;
        transform.SetPositionAndRotationNormalized(position, rotation);
        state.lastWrittenPosition = position;
        state.writingTransform = false;
    }
}

// Splits the key the way PairKey packed it: lower ID from the upper half, higher ID from the lower
// half.
size_t Physics2DManager::PairHash::operator()(uint64_t key) const
{
    return HashCollider2DPair((uint32_t)(key >> 32), (uint32_t)key);
}

Physics2DManager::Physics2DManager()
    : m_IgnoredPairs(32)
    , m_ColliderClassIDs(kMemPhysics)
    , m_ColliderTransformMessagesEnabled(true)
    , m_InterpolationListStale(true)
{
    // A head must be linked to itself before use, since the loops end on reaching the head again
    // and not on null.
    for (Rigidbody2DListNode& list : m_DepthLists)
        list.MakeEmptyHead();
    m_InterpolationList.MakeEmptyHead();
    FindAllDerivedClasses(kClassID_Collider2D, m_ColliderClassIDs, true);
}

Physics2DManager::~Physics2DManager()
{
    // The nodes live inside the rigid bodies, so they are detached before the heads they point at
    // disappear.
    for (Rigidbody2DListNode& list : m_DepthLists)
        list.UnlinkMembers();
    m_InterpolationList.UnlinkMembers();
}

void Physics2DManager::AddRigidbody(Rigidbody2D& rigidbody)
{
    const Transform* transform = rigidbody.GetTransformPtr();
    int depth = transform != nullptr ? transform->GetDepth() : 0;
    // Depths 0 to 62 have a list of their own; 63 and beyond share list 63. Depth 70, for example,
    // lands there, where insertion order decides who is written first.
    if (depth > kDepthListCount - 2)
        depth = kDepthListCount - 1;
    // Inserting before the head appends to the circular list.
    rigidbody.GetDepthNode().InsertBefore(m_DepthLists[depth]);
    m_InterpolationListStale = true;
}

void Physics2DManager::RemoveRigidbody(Rigidbody2D& rigidbody)
{
    rigidbody.GetDepthNode().RemoveFromList();
    // The body leaves both lists at once, so neither loop can reach it before the stale list is
    // rebuilt.
    rigidbody.GetInterpolationState().node.RemoveFromList();
    m_InterpolationListStale = true;
}

void Physics2DManager::IgnoreCollision(Collider2D* a, Collider2D* b, bool ignore)
{
    if (a == nullptr || b == nullptr || a == b)
        return;
    const uint64_t key = PairKey(a, b);
    if (ignore)
    {
        // The stored pointers follow the key's order. Ignoring a pair twice overwrites its entry,
        // so the table never holds it twice.
        const bool lowerFirst = a->GetInstanceID() < b->GetInstanceID();
        m_IgnoredPairs[key] = IgnoredPair{ lowerFirst ? a : b, lowerFirst ? b : a, 1 };
    }
    else if (m_IgnoredPairs.erase(key) == 0)
    {
        return;
    }
    // Reached when a pair was set or really removed; allowing a pair that was not ignored returns
    // above and spares the refiltering.
    RefilterContacts(a);
    RefilterContacts(b);
}

bool Physics2DManager::GetIgnoreCollision(const Collider2D* a, const Collider2D* b) const
{
    if (a == nullptr || b == nullptr || a == b)
        return false;
    return m_IgnoredPairs.find(PairKey(a, b)) != m_IgnoredPairs.end();
}

// Scans the whole table, because the key needs both IDs and just one collider is known. Pointers
// are compared without being followed, and no contacts are refiltered.
void Physics2DManager::RemoveIgnoredCollisions(const Collider2D* collider)
{
    for (auto it = m_IgnoredPairs.begin(); it != m_IgnoredPairs.end();)
    {
        // erase returns the next entry, so the iterator advances in one branch or the other, never
        // both.
        if (it->second.first == collider || it->second.second == collider)
            it = m_IgnoredPairs.erase(it);
        else
            ++it;
    }
}

void Physics2DManager::MarkColliderContacts(Collider2D* collider, int state)
{
    GetCollisionListener2D().MarkColliderContacts(collider, state);
}

void Physics2DManager::RemoveColliderContacts(Collider2D* collider)
{
    GetCollisionListener2D().RemoveColliderContacts(collider);
}

void Physics2DManager::RemoveRigidbodyContacts(Rigidbody2D* rigidbody)
{
    GetCollisionListener2D().RemoveRigidbodyContacts(rigidbody);
}

void Physics2DManager::SetColliderTransformMessagesEnabled(bool enabled)
{
    if (MessageHandler* handler = GetMessageHandlerPtr())
    {
        for (int classID : m_ColliderClassIDs)
            handler->SetMessageCallbackEnabled(classID, kOnTransformChanged.messageID, enabled);
    }
    // Recorded even when there is no message handler.
    m_ColliderTransformMessagesEnabled = enabled;
}

void Physics2DManager::FixedUpdate()
{
    b2World* world = GetPhysics2DWorld();
    if (world == nullptr)
        return;
    // Must run before the step: afterwards the body already holds the new pose and the old one is
    // lost. A body that joins the list later in this call gets its first previous pose in the next
    // step.
    for (Rigidbody2DListNode* node = m_InterpolationList.next; node != &m_InterpolationList; node = node->next)
    {
        Rigidbody2D& rigidbody = *node->rigidbody;
        if (rigidbody.GetBody() == nullptr || !rigidbody.GetBody()->IsEnabled())
            continue;
        if (rigidbody.GetInterpolation() != Rigidbody2D::kNoInterpolation)
            rigidbody.StorePreviousPose();
        else
            rigidbody.GetInterpolationState().hasPreviousPose = false;
    }

    // What Box2D's joints do not keep themselves: springs from the masses, hinge and slider limit
    // states.
    for (b2Joint* joint = world->GetJointList(); joint != nullptr; joint = joint->GetNext())
    {
        if (Joint2D* component = reinterpret_cast<Joint2D*>(joint->GetUserData().pointer))
            component->PrepareStep();
    }

    const TimeManager* time = GetTimeManagerPtr();
    const Physics2DSettings* settings = GetPhysics2DSettingsPtr();
    // Without a time manager or settings the step falls back to 0.02 seconds, 8 velocity and 3
    // position iterations.
    world->Step(time != nullptr ? time->GetFixedDeltaTime() : 0.02f, settings != nullptr ? settings->GetVelocityIterations() : 8,
                settings != nullptr ? settings->GetPositionIterations() : 3);

    SetColliderTransformMessagesEnabled(false);
    const bool rebuildInterpolation = m_InterpolationListStale;
    // Emptied before the walk below, which links the nodes afresh. As that walk goes by depth, the
    // interpolation list also comes out parents first.
    if (rebuildInterpolation)
        m_InterpolationList.UnlinkMembers();
    for (Rigidbody2DListNode& list : m_DepthLists)
    {
        for (Rigidbody2DListNode* node = list.next; node != &list; node = node->next)
        {
            Rigidbody2D& rigidbody = *node->rigidbody;
            b2Body* body = rigidbody.GetBody();
            if (body == nullptr || !body->IsEnabled())
                continue;
            // Pending moves are ended before the awake test, so a body that fell asleep during the
            // step still has its move finished. It can join the interpolation list too.
            rigidbody.EndMovePosition();
            rigidbody.EndMoveRotation();
            if (rebuildInterpolation && rigidbody.GetInterpolation() != Rigidbody2D::kNoInterpolation)
                rigidbody.GetInterpolationState().node.InsertBefore(m_InterpolationList);
            // Setting a parent's transform carries its children along; a child in a later list
            // then overwrites that with its own body's pose.
            if (body->IsAwake())
                WriteBack(rigidbody);
        }
    }
    m_InterpolationListStale = false;
    SetColliderTransformMessagesEnabled(true);

    // Contact reports run after all poses are written, with immediate destruction disabled. The
    // earlier setting is put back rather than cleared, so a caller that had already disabled it
    // keeps it so.
    const bool disabled = GetDisableImmediateDestruction();
    SetDisableImmediateDestruction(true);
    GetCollisionListener2D().ReportContacts();
    SetDisableImmediateDestruction(disabled);
}

void Physics2DManager::WriteBack(Rigidbody2D& rigidbody)
{
    b2Body* body = rigidbody.GetBody();
    Transform* transform = rigidbody.GetTransformPtr();
    if (transform == nullptr)
        return;
    b2Vec2 position = body->GetPosition();
    float angle = body->GetAngle();
    if (!IsFiniteFloat(position.x) || !IsFiniteFloat(position.y) || !IsFiniteFloat(angle))
    {
        // A non-finite pose must not reach the transform. The reset changes the body, so position
        // and angle are read again.
        rigidbody.ResetBodyPose();
        position = body->GetPosition();
        angle = body->GetAngle();
    }
    Vector3f worldPosition;
    Quaternionf worldRotation;
    // Box2D knows x, y and one angle; z and any tilt have to come from the transform's present
    // pose.
    transform->GetPositionAndRotation(worldPosition, worldRotation);
    worldPosition.x = position.x;
    worldPosition.y = position.y;
    // A pure turn about z (the usual 2D case) has no x and y angles to keep.
    if (worldRotation.x == 0.0f && worldRotation.y == 0.0f)
    {
        WritePose(rigidbody, *transform, worldPosition, RotationAboutZ(angle));
        return;
    }
    // With a tilt, just the z angle is replaced: 30 degrees about x and a body angle of 0.1
    // radians give (30 degrees, y unchanged, 0.1).
    Vector3f euler = QuaternionToEuler(worldRotation);
    euler.z = angle;
    WritePose(rigidbody, *transform, worldPosition, EulerToQuaternion(euler));
}

void Physics2DManager::Interpolate()
{
    // Returning before the messages are touched leaves their bits as they were; the end of this
    // method sets them to on regardless.
    if (m_InterpolationList.IsEmptyHead())
        return;
    SetColliderTransformMessagesEnabled(false);
    MessageHandler* handler = GetMessageHandlerPtr();
    if (handler != nullptr)
        handler->SetMessageCallbackEnabled(kClassID_Rigidbody2D, kOnTransformChanged.messageID, false);

    const TimeManager* time = GetTimeManagerPtr();
    const float fixedDelta = time != nullptr ? time->GetFixedDeltaTime() : 0.02f;
    const float delta = time != nullptr ? (float)time->GetCurTime() - (float)time->GetFixedTime() : 0.0f;
    // With a 0.02 step and 0.005 seconds since it, t is 0.25: a body going from y 10 to 9.6 is
    // shown at 9.9. A fixed step of zero gives 1, the current pose.
    const float t = fixedDelta > 0.0f ? delta / fixedDelta : 1.0f;
    const float clamped = t < 0.0f ? 0.0f : t > 1.0f ? 1.0f : t;

    for (Rigidbody2DListNode* node = m_InterpolationList.next; node != &m_InterpolationList; node = node->next)
    {
        Rigidbody2D& rigidbody = *node->rigidbody;
        const b2Body* body = rigidbody.GetBody();
        const Rigidbody2DInterpolationState& state = rigidbody.GetInterpolationState();
        // Sleeping bodies keep the transform they have, and a body without a previous pose waits
        // for the next step to record one.
        if (body == nullptr || !body->IsEnabled() || !state.hasPreviousPose || rigidbody.GetInterpolation() == Rigidbody2D::kNoInterpolation ||
            !body->IsAwake())
            continue;
        Transform* transform = rigidbody.GetTransformPtr();
        if (transform == nullptr)
            continue;
        const Vector3f current = rigidbody.GetBodyPosition();
        Vector3f position;
        Quaternionf rotation;
        if (rigidbody.GetInterpolation() == Rigidbody2D::kInterpolate)
        {
            position = state.previousPosition + (current - state.previousPosition) * clamped;
            rotation = Slerp(state.previousRotation, RotationAboutZ(body->GetAngle()), clamped);
        }
        else
        {
            // Extrapolation runs ahead of the current pose by velocity times the unclamped delta:
            // 5 units per second over 0.005 seconds adds 0.025. While a MovePosition is pending,
            // the saved velocity is used instead of the body's.
            const b2Vec2 velocity = state.movePositionPending ? b2Vec2(state.savedVelocity.x, state.savedVelocity.y) : body->GetLinearVelocity();
            position = Vector3f(current.x + velocity.x * delta, current.y + velocity.y * delta, current.z);
            rotation = RotationAboutZ(body->GetAngle());
        }
        WritePose(rigidbody, *transform, position, rotation);
    }

    if (handler != nullptr)
        handler->SetMessageCallbackEnabled(kClassID_Rigidbody2D, kOnTransformChanged.messageID, true);
    SetColliderTransformMessagesEnabled(true);
}
