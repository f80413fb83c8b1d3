// The managed Collision object a collision message hands to behaviour code, built from the
// contact record as its receiver sees it: the other body and collider, the other's velocity
// relative to the receiver's, and the contact points with this collider first.
#pragma once

#include "Runtime/Mono/Host/MonoTypes.h"

struct ContactRecord;

// Null while the managed Collision and ContactPoint classes are missing.
MonoObject* ConvertContactRecordToScripting(const ContactRecord& record);
// Behaviours' collision messages take their argument from here while physics runs.
void InstallCollisionConversion();
void RemoveCollisionConversion();

class Object;
struct Vector3f;
// The managed ControllerColliderHit of one hit of a character controller's move (not pushed);
// null while the managed class is missing.
MonoObject* CreateControllerColliderHitObject(Object* controller, Object* collider, const Vector3f& point, const Vector3f& normal, const Vector3f& moveDirection,
                                              float moveLength);
