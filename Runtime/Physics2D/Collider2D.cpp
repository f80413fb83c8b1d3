/*
 * Turns a collider's settings into Box2D fixtures and keeps them in step with its game object.
 * Loading, activation, transform messages and the trigger setter lead to RecreateShapes or
 * CreateShapes; the subclass's CreateShapes can then use FindBodyAndShapeMatrix and hand its
 * shapes to CreateFixtures, which fills m_Fixtures. DestroyFixtures empties the lists again, after
 * telling the manager what becomes of the contacts. Code outside the class reaches the rebuilds
 * through the hooks that InitializeClass installs. While the Box2D world is locked, fixtures are
 * neither made nor destroyed here.
 */
#include "Runtime/Physics2D/Collider2D.h"
#include <box2d/box2d.h>
#include <cmath>
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/MessageHandler.h"
#include "Runtime/Objects/MessageIdentifier.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Physics2D/CollisionListener2D.h"
#include "Runtime/Physics2D/Physics2DComponentHooks.h"
#include "Runtime/Physics2D/Physics2DManager.h"
#include "Runtime/Physics2D/Physics2DModule.h"
#include "Runtime/Physics2D/Physics2DSettings.h"
#include "Runtime/Physics2D/PhysicsMaterial2D.h"
#include "Runtime/Physics2D/Rigidbody2D.h"
#include "Runtime/Serialization/ObjectSerialization.h"

DUROZ_IMPLEMENT_OBJECT_CLASS(Collider2D)

namespace
{
    // An animation wrote the collider's properties.
    const int kAwakeFromAnimation = 16;

    void RecreateShapesIgnoring(Collider2D& collider, Rigidbody2D* skip)
    {
        collider.RecreateShapes(false, skip);
    }

    void DestroyColliderFixtures(Collider2D& collider)
    {
        collider.DestroyFixtures(false);
    }

    // Rebuilds the enabled colliders of this object and then, depth first, those of its
    // descendants. Inactive objects are not skipped: RecreateShapes destroys the fixtures there
    // instead of building.
    void RecreateCollidersBelow(Duroz::GameObject& gameObject)
    {
        for (int i = 0; i < gameObject.GetComponentCount(); i++)
        {
            Duroz::Component* component = gameObject.GetComponentPtrAtIndex(i);
            if (component != nullptr && component->IsDerivedFrom(kClassID_Collider2D) && static_cast<Collider2D*>(component)->GetEnabled())
                static_cast<Collider2D*>(component)->RecreateShapes(false, nullptr);
        }
        const Transform* transform = gameObject.QueryComponentExact<Transform>();
        if (transform == nullptr)
            return;
        for (int i = 0; i < transform->GetChildCount(); i++)
        {
            const Transform* child = transform->GetChild(i);
            if (child != nullptr && child->GetGameObject() != nullptr)
                RecreateCollidersBelow(*child->GetGameObject());
        }
    }

    void RefilterColliderContacts(Collider2D& collider)
    {
        collider.RefilterContacts();
    }

    void OnCollider2DLayersChanged(Object* receiver, int, MessageData*)
    {
        static_cast<Collider2D*>(receiver)->RefilterContacts();
    }
}

// Multiplies by the upper two rows with z taken as 0. With a scale of 2 and a translation of (1,
// 0), the point (3, 4) becomes (2 * 3 + 1, 2 * 4) = (7, 8).
Vector2f MapShapePoint(const Matrix4x4f& m, const Vector2f& p)
{
    return Vector2f(m.Get(0, 0) * p.x + m.Get(0, 1) * p.y + m.Get(0, 3), m.Get(1, 0) * p.x + m.Get(1, 1) * p.y + m.Get(1, 3));
}

bool MapShapePointWithinLimits(const Matrix4x4f& m, const Vector2f& p, Vector2f& out)
{
    const Vector3f image = m.MultiplyPoint3(Vector3f(p.x, p.y, 0.0f));
    // Compares squares, so 1e12 stands for a distance of 1000000. A coordinate whose square
    // overflows becomes infinity and is refused too. The z of the image counts although it is
    // dropped afterwards: a NaN depth scale makes it NaN even for a point at z = 0. On refusal out
    // keeps its old value.
    if (!std::isfinite(image.x) || !std::isfinite(image.y) || !std::isfinite(image.z) ||
        image.x * image.x + image.y * image.y + image.z * image.z > 1e12f)
        return false;
    out = Vector2f(image.x, image.y);
    return true;
}

Collider2D::Collider2D(MemoryLabel label, CreationMode mode)
    : Super(label, mode)
    , m_IsTrigger(false)
    , m_ErrorState(kNoError)
    , m_Fixtures(kMemPhysics)
    , m_UncountedFixtures(kMemPhysics)
{
}

// Destroyed alone, without a deactivation first: its fixtures must not outlive it.
Collider2D::~Collider2D()
{
    // Neither this call nor what it leads to may reach CreateShapes: the subclass part is already
    // destroyed and the function is pure virtual here.
    DestroyFixtures(false);
    if (Physics2DManager* manager = GetPhysics2DManager())
    {
        manager->RemoveColliderContacts(this);
        manager->RemoveIgnoredCollisions(this);
    }
}

template<class TransferFunction>
void Collider2D::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Material, "m_Material");
    transfer.Transfer(m_IsTrigger, "m_IsTrigger");
    transfer.Align();
}
DUROZ_IMPLEMENT_SERIALIZE(Collider2D)
// Subclasses in other files transfer it as their base.
DUROZ_INSTANTIATE_TRANSFER(Collider2D)

void Collider2D::InitializeClass()
{
    // The hooks are set before the handler is checked, so the rebuild functions are installed even
    // when there is no message handler.
    Physics2DComponentHooks& hooks = GetPhysics2DComponentHooks();
    hooks.recreateShapes = &RecreateShapesIgnoring;
    hooks.destroyFixtures = &DestroyColliderFixtures;
    hooks.recreateHierarchyShapes = &RecreateCollidersBelow;
    hooks.refilterContacts = &RefilterColliderContacts;
    MessageHandler* handler = GetMessageHandlerPtr();
    if (handler == nullptr)
        return;
    handler->RegisterMessageCallback(kClassID_Collider2D, kOnTransformChanged, &Collider2D::OnTransformChangedMessage, kMessageParameterInt);
    handler->RegisterMessageCallback(kClassID_Collider2D, kOnLayersChanged, &OnCollider2DLayersChanged, 0);
}

// Writes the fields directly instead of through the setters, so fixtures that exist keep their old
// trigger flag and material values until something rebuilds them.
void Collider2D::Reset()
{
    Super::Reset();
    m_Material = PPtr<PhysicsMaterial2D>();
    m_IsTrigger = false;
}

Transform* Collider2D::GetTransformPtr() const
{
    Duroz::GameObject* gameObject = GetGameObject();
    return gameObject != nullptr ? gameObject->QueryComponentExact<Transform>() : nullptr;
}

bool Collider2D::IsActiveAndEnabled() const
{
    const Duroz::GameObject* gameObject = GetGameObject();
    return gameObject != nullptr && gameObject->IsActive() && GetEnabled();
}

void Collider2D::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    const Duroz::GameObject* gameObject = GetGameObject();
    // The modes are compared as ints because kAwakeFromAnimation is a plain constant of this file.
    // An animated write keeps the contacts, since it can come again and again on a touching
    // collider; the two creation modes start without them. Other modes build nothing here.
    if (gameObject != nullptr && gameObject->IsActive() &&
        ((int)mode == kAwakeCreatedByEngine || (int)mode == kAwakeCreatedByCode || (int)mode == kAwakeFromAnimation))
        RecreateShapes((int)mode == kAwakeFromAnimation, nullptr);
}

void Collider2D::AddToManager()
{
    // AwakeFromLoad may have built the fixtures already. Building on top of them would overwrite
    // the pointers in m_Fixtures while the old fixtures stayed on the body.
    if (m_Fixtures.empty())
        CreateShapes(nullptr);
}

void Collider2D::RemoveFromManager()
{
    DestroyFixtures(false);
}

void Collider2D::Deactivate(int operation)
{
    Super::Deactivate(operation);
    DestroyFixtures(false);
    if (Physics2DManager* manager = GetPhysics2DManager())
    {
        manager->RemoveColliderContacts(this);
        manager->RemoveIgnoredCollisions(this);
    }
}

// Destroys and builds again according to the current state. ignore is a rigidbody to be passed
// over in the search for a body, even though it still has one; null passes over none.
void Collider2D::RecreateShapes(bool keepContacts, Rigidbody2D* ignore)
{
    const Duroz::GameObject* gameObject = GetGameObject();
    if (gameObject == nullptr || !gameObject->IsActive())
    {
        DestroyFixtures(false);
        return;
    }
    // A disabled collider gets no new fixtures that could carry the contacts on, so for it
    // keepContacts is overruled.
    DestroyFixtures(GetEnabled() && keepContacts);
    if (GetEnabled())
        CreateShapes(ignore);
}

void Collider2D::DestroyFixtures(bool keepContacts)
{
    const b2World* world = GetPhysics2DWorld();
    // Box2D forbids destroying fixtures while the world is locked, as it is during a step's
    // callbacks. The lists then stay as they are and still match the body. Testing m_Fixtures
    // alone is enough, because CreateUncountedFixture adds nothing while that list is empty.
    if (!m_Fixtures.empty() && world != nullptr && !world->IsLocked())
    {
        // Must come before the fixtures go: DestroyFixture ends their touching contacts and calls
        // the contact listener at once, and the marks have to be in place by then.
        if (Physics2DManager* manager = GetPhysics2DManager())
            manager->MarkColliderContacts(this, keepContacts ? kContactSuspended : kContactRemoved);
        for (b2Fixture* fixture : m_UncountedFixtures)
            fixture->GetBody()->DestroyFixture(fixture);
        m_UncountedFixtures.clear();
        for (b2Fixture* fixture : m_Fixtures)
        {
            b2Body* body = fixture->GetBody();
            const bool dynamic = body->GetType() == b2_dynamicBody;
            body->DestroyFixture(fixture);
            // Box2D recomputes the body's mass when a fixture with density goes, so the rigidbody
            // has to apply its own mass data again.
            if (dynamic)
            {
                if (Rigidbody2D* rigidbody = GetBodyRigidbody(body))
                    rigidbody->UpdateMassData();
            }
        }
        m_Fixtures.clear();
    }
    // Cleared even when nothing was destroyed, so that a CreateShapes that follows starts without
    // the error of an earlier build.
    m_ErrorState = kNoError;
}

void Collider2D::ForgetFixtures()
{
    m_Fixtures.clear();
    m_UncountedFixtures.clear();
}

// Picks the first usable rigidbody, from the own object upwards; one that is ignored, inactive or
// without a b2Body is passed over and the search goes on. The result is the ground body when none
// is found.
void Collider2D::FindBodyAndShapeMatrix(b2Body*& body, Matrix4x4f& matrix, Rigidbody2D* ignore) const
{
    const Transform* transform = GetTransformPtr();
    body = GetPhysics2DGroundBody();
    if (transform == nullptr)
    {
        matrix.SetIdentity();
        return;
    }
    const Duroz::GameObject* own = GetGameObject();
    Rigidbody2D* rigidbody = own->QueryComponentExact<Rigidbody2D>();
    if (rigidbody != nullptr && rigidbody != ignore && own->IsActive() && rigidbody->GetBody() != nullptr)
    {
        body = rigidbody->GetBody();
        // Collider and body share this transform, and a body carries position and rotation but no
        // scale. The scale is therefore all that is left to apply: (2, 3, 1) takes the point (1,
        // 1) to (2, 3).
        matrix.SetScale(transform->GetWorldScaleLossy());
        return;
    }
    for (const Transform* ancestor = transform->GetParent(); ancestor != nullptr; ancestor = ancestor->GetParent())
    {
        const Duroz::GameObject* owner = ancestor->GetGameObject();
        if (owner == nullptr)
            continue;
        Rigidbody2D* above = owner->QueryComponentExact<Rigidbody2D>();
        if (above != nullptr && above != ignore && owner->IsActive() && above->GetBody() != nullptr)
        {
            body = above->GetBody();
            Matrix4x4f localToWorld;
            transform->GetLocalToWorldMatrix(localToWorld);
            // Goes to world space and back into the ancestor's space without its scale, which a
            // b2Body cannot hold. The scale thus ends up in the shape's points. With the ancestor
            // at (0, 5) and the collider at (1, 5), both unrotated and unscaled, the collider's
            // origin lands at (1, 0).
            matrix = ancestor->GetWorldToLocalMatrixNoScale() * localToWorld;
            return;
        }
    }
    transform->GetLocalToWorldMatrix(matrix);
}

bool Collider2D::PrepareFixtureDefinition(b2FixtureDef& definition, b2Body* body) const
{
    const b2World* world = GetPhysics2DWorld();
    if (!IsActiveAndEnabled() || body == nullptr || world == nullptr || world->IsLocked())
        return false;
    const PhysicsMaterial2D* material = m_Material.Resolve();
    const Physics2DSettings* settings = GetPhysics2DSettingsPtr();
    // The order is the collider's own material, then the default of the settings, then the
    // constants below: friction 0.4 and no bounce.
    if (material == nullptr && settings != nullptr)
        material = settings->GetDefaultMaterial().Resolve();
    definition.friction = material != nullptr ? material->GetFriction() : 0.4f;
    definition.restitution = material != nullptr ? material->GetBounciness() : 0.0f;
    definition.restitutionThreshold = settings != nullptr ? settings->GetVelocityThreshold() : 1.0f;
    definition.density = 1.0f;
    // The way back from a fixture to its collider. The pointer is not owned, so the fixture must
    // go before the collider does.
    definition.userData.pointer = reinterpret_cast<uintptr_t>(const_cast<Collider2D*>(this));
    definition.isSensor = m_IsTrigger;
    return true;
}

// Expects the old fixtures to be destroyed already, since m_Fixtures is overwritten. If
// PrepareFixtureDefinition refuses, the list stays as it was. An empty shape list leaves no
// fixtures.
void Collider2D::CreateFixtures(b2FixtureDef& definition, b2Body* body, const dynamic_array<b2Shape*>* shapes)
{
    if (!PrepareFixtureDefinition(definition, body))
        return;
    if (shapes == nullptr)
    {
        m_Fixtures.resize_uninitialized(1);
        m_Fixtures[0] = body->CreateFixture(&definition);
    }
    else
    {
        m_Fixtures.resize_uninitialized(shapes->size());
        for (size_t i = 0; i < shapes->size(); i++)
        {
            // The pieces differ in their shape and share the rest. CreateFixture clones the shape,
            // so the caller keeps ownership of those in the list.
            b2FixtureDef copy = definition;
            copy.shape = (*shapes)[i];
            m_Fixtures[i] = body->CreateFixture(&copy);
        }
    }
    if (body->GetType() == b2_dynamicBody)
    {
        if (Rigidbody2D* rigidbody = GetBodyRigidbody(body))
            rigidbody->UpdateMassData();
    }
}

void Collider2D::CreateUncountedFixture(b2FixtureDef& definition, b2Body* body)
{
    if (m_Fixtures.empty() || !PrepareFixtureDefinition(definition, body))
        return;
    m_UncountedFixtures.push_back(body->CreateFixture(&definition));
    // Box2D recomputed the mass from the fixtures.
    if (body->GetType() == b2_dynamicBody)
    {
        if (Rigidbody2D* rigidbody = GetBodyRigidbody(body))
            rigidbody->UpdateMassData();
    }
}

void Collider2D::OnTransformChangedMessage(Object* receiver, int, MessageData* data)
{
    static_cast<Collider2D*>(receiver)->TransformChanged(data != nullptr ? data->GetInt() : 0);
}

void Collider2D::TransformChanged(int changeMask)
{
    const Physics2DManager* manager = GetPhysics2DManager();
    if (manager != nullptr && !manager->GetColliderTransformMessagesEnabled())
        return;
    if ((changeMask & kParentingChanged) != 0)
    {
        // A new parent matters here if the search now finds another rigidbody than the one holding
        // the fixtures. If it is the same, the pose bits of the mask below still decide.
        if (GetAttachedRigidbody() != Rigidbody2D::FindAttachedRigidbody2D(GetGameObject(), nullptr))
        {
            RecreateShapes(true, nullptr);
            return;
        }
    }
    if ((changeMask & (kScaleChanged | kPositionChanged | kRotationChanged)) != 0)
        RecreateShapes(true, nullptr);
}

void Collider2D::SetIsTrigger(bool trigger)
{
    // The same value again changes nothing (its contacts are kept).
    if (trigger == m_IsTrigger)
        return;
    m_IsTrigger = trigger;
    // The sensor flag is set when a fixture is made, hence the rebuild. Contacts are dropped so
    // that a collision does not carry on as a trigger or the reverse. An inactive or disabled
    // collider just stores the flag for its next build.
    if (IsActiveAndEnabled())
        RecreateShapes(false, nullptr);
}

void Collider2D::SetMaterial(PPtr<PhysicsMaterial2D> material)
{
    if (material != m_Material)
        m_Material = material;
}

Rigidbody2D* Collider2D::GetAttachedRigidbody() const
{
    if (m_Fixtures.empty())
        return nullptr;
    // CreateFixtures puts the whole list on one body, so the first fixture speaks for the rest.
    b2Body* body = m_Fixtures[0]->GetBody();
    return body->GetType() != b2_staticBody ? GetBodyRigidbody(body) : nullptr;
}

AABB Collider2D::GetBounds() const
{
    const Transform* transform = GetTransformPtr();
    const Vector3f position = transform != nullptr ? transform->GetPosition() : Vector3f();
    if (m_Fixtures.empty())
        return AABB(position, Vector3f());
    b2Vec2 lower(INFINITY, INFINITY);
    b2Vec2 upper(-INFINITY, -INFINITY);
    for (b2Fixture* fixture : m_Fixtures)
    {
        const b2Shape* shape = fixture->GetShape();
        const b2Transform& pose = fixture->GetBody()->GetTransform();
        // Box2D's chain boxes carry the skin as well.
        const bool skinned = shape->GetType() != b2Shape::e_circle;
        for (int child = 0; child < shape->GetChildCount(); child++)
        {
            b2AABB box;
            shape->ComputeAABB(&box, pose, child);
            // ComputeAABB widens the box by the skin radius, which is taken off again: with a
            // radius of 0.01, a 2 x 2 box comes back as 1.01 to each side and ends at 1. A
            // circle's radius is its real size and stays.
            if (skinned)
            {
                box.lowerBound += b2Vec2(shape->m_radius, shape->m_radius);
                box.upperBound -= b2Vec2(shape->m_radius, shape->m_radius);
            }
            lower = b2Min(lower, box.lowerBound);
            upper = b2Max(upper, box.upperBound);
        }
    }
    return AABB(Vector3f(0.5f * (lower.x + upper.x), 0.5f * (lower.y + upper.y), position.z),
                Vector3f(0.5f * (upper.x - lower.x), 0.5f * (upper.y - lower.y), 0.0f));
}

bool Collider2D::OverlapPoint(const Vector2f& point) const
{
    const Duroz::GameObject* gameObject = GetGameObject();
    if (gameObject == nullptr || !gameObject->IsActive())
        return false;
    for (b2Fixture* fixture : m_Fixtures)
    {
        if (fixture->GetShape()->GetType() == b2Shape::e_chain)
            continue;
        if (fixture->GetShape()->TestPoint(fixture->GetBody()->GetTransform(), b2Vec2(point.x, point.y)))
            return true;
    }
    return false;
}

void Collider2D::RefilterContacts()
{
    for (b2Fixture* fixture : m_Fixtures)
        fixture->Refilter();
    // The reverse side of a two-sided chain needs this as well, or it would go on colliding by the
    // old layers.
    for (b2Fixture* fixture : m_UncountedFixtures)
        fixture->Refilter();
}
