// What rigid bodies and the manager ask of 2D colliders and joints, filled by those classes
// when they register; an empty entry does nothing.
#pragma once

class Collider2D;
class Joint2D;
class Rigidbody2D;
namespace Duroz
{
    class GameObject;
}

struct Physics2DComponentHooks
{
    // Rebuilds the collider's fixtures on the nearest rigid body other than the one to skip.
    void (*recreateShapes)(Collider2D& collider, Rigidbody2D* skip);
    void (*destroyFixtures)(Collider2D& collider);
    // Every enabled collider of the game object and of its children rebuilds its fixtures.
    void (*recreateHierarchyShapes)(Duroz::GameObject& gameObject);
    // Has Box2D examine the collider's fixture pairs again.
    void (*refilterContacts)(Collider2D& collider);
    void (*recreateJoint)(Joint2D& joint);
    void (*destroyJoint)(Joint2D& joint);
};

Physics2DComponentHooks& GetPhysics2DComponentHooks();
