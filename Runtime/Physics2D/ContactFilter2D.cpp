/*
 * Runs a pair through rejections in a fixed order: body types, the owning colliders' enabled
 * flags, their layers, then the pairs set to be ignored. Settings and manager are looked up anew
 * for each pair that gets that far, and a missing one vetoes nothing.
 */
#include "Runtime/Physics2D/ContactFilter2D.h"
#include <box2d/box2d.h>
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Physics2D/Collider2D.h"
#include "Runtime/Physics2D/Physics2DManager.h"
#include "Runtime/Physics2D/Physics2DModule.h"
#include "Runtime/Physics2D/Physics2DSettings.h"

namespace
{
    int ColliderLayer(const Collider2D& collider)
    {
        const Duroz::GameObject* gameObject = collider.GetGameObject();
        // A collider without a game object is filtered as layer 0.
        return gameObject != nullptr ? (int)gameObject->GetLayer() : 0;
    }
}

bool ContactFilter2D::ShouldCollide(b2Fixture* fixtureA, b2Fixture* fixtureB)
{
    const bool dynamicA = fixtureA->GetBody()->GetType() == b2_dynamicBody;
    const bool dynamicB = fixtureB->GetBody()->GetType() == b2_dynamicBody;
    // One sensor is enough to lift the need for a dynamic body, so a kinematic trigger still meets
    // a static collider.
    if (!dynamicA && !dynamicB && !fixtureA->IsSensor() && !fixtureB->IsSensor())
        return false;
    const Collider2D* a = GetFixtureCollider(fixtureA);
    const Collider2D* b = GetFixtureCollider(fixtureB);
    // Fixtures without a collider are Box2D's own (tests make such); they follow the body rule.
    if (a == nullptr || b == nullptr)
        return true;
    if (!a->GetEnabled() || !b->GetEnabled())
        return false;
    const Physics2DSettings* settings = GetPhysics2DSettingsPtr();
    if (settings != nullptr && settings->GetIgnoreLayerCollision(ColliderLayer(*a), ColliderLayer(*b)))
        return false;
    const Physics2DManager* manager = GetPhysics2DManager();
    return manager == nullptr || !manager->GetIgnoreCollision(a, b);
}
