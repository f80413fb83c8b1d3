#include "Runtime/Physics2D/CollisionListener2D.h"

// Contacts are recorded once colliders build fixtures; until then there is nothing to report.
void CollisionListener2D::ReportContacts()
{
}

void CollisionListener2D::MarkColliderContacts(Collider2D*, int)
{
}

void CollisionListener2D::RemoveColliderContacts(Collider2D*)
{
}

void CollisionListener2D::RemoveRigidbodyContacts(Rigidbody2D*)
{
}
