// The world's contact listener: the contacts Box2D reports during a step, turned into the 2D
// collision and trigger messages sent after it. Main thread only.
#pragma once

#include <box2d/b2_world_callbacks.h>

class Collider2D;
class Rigidbody2D;

class CollisionListener2D : public b2ContactListener
{
public:
    // After each step, with immediate destruction forbidden.
    void ReportContacts();
    // A collider about to lose its fixtures; the state tells what becomes of its records.
    void MarkColliderContacts(Collider2D* collider, int state);
    void RemoveColliderContacts(Collider2D* collider);
    void RemoveRigidbodyContacts(Rigidbody2D* rigidbody);
};
