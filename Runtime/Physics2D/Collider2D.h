// Collider2D: the base of the 2D colliders. A collider turns its shape description into Box2D
// fixtures on the body of the nearest Rigidbody2D (its own game object's or an ancestor's) or on
// the world's ground body, in that body's space, and builds them again whenever its transform,
// hierarchy, shape or body changes. Rebuilds for a new shape or pose keep the contacts alive;
// switching the collider off, a new trigger flag or a new body drop them. Main thread only.
#pragma once

#include <cstdint>
#include "Runtime/Core/Math/AABB.h"
#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Core/Math/Vector2f.h"
#include "Runtime/Core/Utility/dynamic_array.h"
#include "Runtime/Objects/Behaviour.h"
#include "Runtime/Objects/PPtr.h"

class b2Body;
class b2Fixture;
class b2Shape;
struct b2FixtureDef;
class PhysicsMaterial2D;
class Rigidbody2D;

class Collider2D : public Behaviour
{
    DUROZ_DECLARE_OBJECT_CLASS(Collider2D, Behaviour)
    DUROZ_DECLARE_SERIALIZE()
public:
    enum ErrorState
    {
        kNoError = 0,
        kNoShape = 1,
        kSomePiecesDropped = 2
    };

    Collider2D(MemoryLabel label, CreationMode mode);
    ~Collider2D() override;
    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void Reset() override;
    void Deactivate(int operation) override;
    void AddToManager() override;
    void RemoveFromManager() override;

    static void InitializeClass();

    // Builds the collider's shapes and hands them to CreateFixtures.
    virtual void CreateShapes(Rigidbody2D* ignore) = 0;

    // The one entry that rebuilds the fixtures.
    void RecreateShapes(bool keepContacts, Rigidbody2D* ignore);
    void DestroyFixtures(bool keepContacts);
    // The definition's shape, or one fixture per shape of the list.
    void CreateFixtures(b2FixtureDef& definition, b2Body* body, const dynamic_array<b2Shape*>* shapes);
    // After CreateFixtures: one more fixture with the same material and flags that the shape count
    // leaves out and that goes with the others (the back of a two-sided chain).
    void CreateUncountedFixture(b2FixtureDef& definition, b2Body* body);
    // Where the fixtures go, and the matrix from the collider transform's space to that body's.
    void FindBodyAndShapeMatrix(b2Body*& body, Matrix4x4f& matrix, Rigidbody2D* ignore) const;

    bool GetIsTrigger() const { return m_IsTrigger; }
    void SetIsTrigger(bool trigger);
    PPtr<PhysicsMaterial2D> GetMaterial() const { return m_Material; }
    // Existing fixtures keep their friction and bounciness until the next rebuild.
    void SetMaterial(PPtr<PhysicsMaterial2D> material);
    // Null without fixtures or when they are on the ground body.
    Rigidbody2D* GetAttachedRigidbody() const;
    int GetShapeCount() const { return (int)m_Fixtures.size(); }
    int GetErrorState() const { return m_ErrorState; }
    // The fixtures' boxes without Box2D's polygon skin; at the transform without fixtures.
    AABB GetBounds() const;
    bool OverlapPoint(const Vector2f& point) const;
    // Has Box2D examine the fixtures' pairs again (layers or ignored pairs changed).
    void RefilterContacts();
    const dynamic_array<b2Fixture*>& GetFixtures() const { return m_Fixtures; }
    const dynamic_array<b2Fixture*>& GetUncountedFixtures() const { return m_UncountedFixtures; }
    // The module is going away with its world: forget the fixtures without destroying them.
    void ForgetFixtures();

protected:
    void SetErrorState(int state) { m_ErrorState = state; }
    bool IsActiveAndEnabled() const;
    Transform* GetTransformPtr() const;

private:
    // Material, flags and owner; false when no fixture may be made now.
    bool PrepareFixtureDefinition(b2FixtureDef& definition, b2Body* body) const;
    void TransformChanged(int changeMask);
    static void OnTransformChangedMessage(Object* receiver, int messageID, MessageData* data);

    PPtr<PhysicsMaterial2D> m_Material;
    bool m_IsTrigger;
    int m_ErrorState;
    dynamic_array<b2Fixture*> m_Fixtures;
    dynamic_array<b2Fixture*> m_UncountedFixtures;
};

// A 2D point of a shape description through a collider's shape matrix: (x, y, 0) transformed,
// projected on z = 0.
Vector2f MapShapePoint(const Matrix4x4f& matrix, const Vector2f& point);
// The same, false when the full image of (x, y, 0) is not finite or lies farther than 1000000
// from the origin.
bool MapShapePointWithinLimits(const Matrix4x4f& matrix, const Vector2f& point, Vector2f& out);
