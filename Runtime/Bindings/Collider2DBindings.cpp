// The internal calls of "RivizAdudiv.Collider2D" and its four shapes. A null, destroyed or wrongly
// typed `this` raises NullReferenceException and does nothing. Point arrays cross as copies; a
// null array counts as no points.
#include <cstring>
#include "Runtime/Bindings/ScriptingBindings.h"
#include "Runtime/Core/Utility/LogAssert.h"
#include "Runtime/Mono/Host/CommonScriptingClasses.h"
#include "Runtime/Mono/Host/MonoManager.h"
#include "Runtime/Mono/Host/ScriptingExceptions.h"
#include "Runtime/Physics2D/BoxCollider2D.h"
#include "Runtime/Physics2D/CircleCollider2D.h"
#include "Runtime/Physics2D/EdgeCollider2D.h"
#include "Runtime/Physics2D/PhysicsMaterial2D.h"
#include "Runtime/Physics2D/PolygonCollider2D.h"
#include "Runtime/Physics2D/Rigidbody2D.h"

// Carries calls on managed 2D colliders over to the native objects and carries the results back as
// plain values, managed objects or fresh arrays. The functions share no state of their own: each
// resolves its native collider anew, and a getter that finds none returns a default such as 0 or
// null. Point arrays pass through PointArray on the way out and ArrayPoints on the way in. The
// polygon setters first edit the path list and then have the collider rebuild from it, in that
// order. A table ties the script-side names to the functions, and the registration function at the
// end passes that table on.
void RegisterCollider2DBindings();

namespace
{
    // Copies count points into a new managed Vector2 array. The result is null only when the
    // Vector2 class is unavailable; a count of 0 gives an empty array, and points may then be null
    // because it is not read.
    MonoArray* PointArray(const Vector2f* points, size_t count)
    {
        MonoManager* manager = GetMonoManager();
        MonoClass* klass = manager != nullptr ? manager->GetCommonClasses().vector2 : nullptr;
        if (klass == nullptr)
            return nullptr;
        MonoArray* array = CreateScriptingArray(klass, count);
        // One block copy, which needs Vector2f to match the managed element's layout. It is
        // skipped for 0 points, where the array has no element 0 to address.
        if (count != 0)
            std::memcpy(ScriptingArrayElementAddressSized(array, sizeof(Vector2f), 0), points, count * sizeof(Vector2f));
        return array;
    }

    // Overload for the native list type, so that the getters can pass a collider's points or a
    // polygon path directly.
    MonoArray* PointArray(const dynamic_array<Vector2f>& points)
    {
        return PointArray(points.data(), points.size());
    }

    // The inward counterpart of PointArray. It returns a pointer into the managed array itself,
    // not a copy, so the pointer is good only while that array lives. The count is written on
    // every path, and a null or empty array gives nullptr with count 0.
    const Vector2f* ArrayPoints(MonoArray* array, size_t& count)
    {
        count = array != nullptr ? GetScriptingArrayLength(array) : 0;
        return count != 0 ? reinterpret_cast<const Vector2f*>(ScriptingArrayElementAddressSized(array, sizeof(Vector2f), 0)) : nullptr;
    }

    // Collider2D.

    MonoBoolean Collider2D_get_isTrigger(MonoObject* self)
    {
        const Collider2D* collider = ScriptingObjectToObjectOrRaise<Collider2D>(self);
        // The && stops before GetIsTrigger when the collider did not resolve, and its bool result
        // becomes 1 or 0 in the MonoBoolean.
        return collider != nullptr && collider->GetIsTrigger();
    }
    void Collider2D_set_isTrigger(MonoObject* self, MonoBoolean value)
    {
        if (Collider2D* collider = ScriptingObjectToObjectOrRaise<Collider2D>(self))
            collider->SetIsTrigger(value != 0);
    }
    MonoObject* Collider2D_get_attachedRigidbody(MonoObject* self)
    {
        const Collider2D* collider = ScriptingObjectToObjectOrRaise<Collider2D>(self);
        return collider != nullptr ? GetScriptingObject(collider->GetAttachedRigidbody()) : nullptr;
    }
    int Collider2D_get_shapeCount(MonoObject* self)
    {
        const Collider2D* collider = ScriptingObjectToObjectOrRaise<Collider2D>(self);
        return collider != nullptr ? collider->GetShapeCount() : 0;
    }
    void Collider2D_INTERNAL_get_bounds(MonoObject* self, AABB* value)
    {
        // The bounds go out through the pointer. If the collider does not resolve, *value is not
        // written and keeps what the caller put there.
        if (const Collider2D* collider = ScriptingObjectToObjectOrRaise<Collider2D>(self))
            *value = collider->GetBounds();
    }
    int Collider2D_get_errorState(MonoObject* self)
    {
        const Collider2D* collider = ScriptingObjectToObjectOrRaise<Collider2D>(self);
        return collider != nullptr ? collider->GetErrorState() : 0;
    }
    MonoBoolean Collider2D_INTERNAL_CALL_OverlapPoint(MonoObject* self, const Vector2f* point)
    {
        const Collider2D* collider = ScriptingObjectToObjectOrRaise<Collider2D>(self);
        // The point is read only after the collider has resolved; otherwise the answer is false,
        // alongside the exception already raised.
        return collider != nullptr && collider->OverlapPoint(*point);
    }
    MonoObject* Collider2D_get_sharedMaterial(MonoObject* self)
    {
        const Collider2D* collider = ScriptingObjectToObjectOrRaise<Collider2D>(self);
        // GetMaterial gives a reference that has to be resolved before use. No collider, or a
        // reference that resolves to nothing, both come back to the script as null.
        PhysicsMaterial2D* material = collider != nullptr ? collider->GetMaterial().Resolve() : nullptr;
        return material != nullptr ? GetScriptingObject(material) : nullptr;
    }
    // The fixtures keep their friction and bounciness until the shapes are next built.
    void Collider2D_set_sharedMaterial(MonoObject* self, MonoObject* material)
    {
        // The material argument uses the plain resolver, unlike the collider itself, and is stored
        // as a PPtr.
        if (Collider2D* collider = ScriptingObjectToObjectOrRaise<Collider2D>(self))
            collider->SetMaterial(PPtr<PhysicsMaterial2D>(ScriptingObjectToObject<PhysicsMaterial2D>(material)));
    }

    // CircleCollider2D and BoxCollider2D.

#define DUROZ_SHAPE2D_VECTOR(Class, name, getter, setter)                         \
    void Class##_INTERNAL_get_##name(MonoObject* self, Vector2f* value)           \
    {                                                                             \
        if (const Class* collider = ScriptingObjectToObjectOrRaise<Class>(self))  \
            *value = collider->getter();                                          \
    }                                                                             \
    void Class##_INTERNAL_set_##name(MonoObject* self, const Vector2f* value)     \
    {                                                                             \
        if (Class* collider = ScriptingObjectToObjectOrRaise<Class>(self))        \
            collider->setter(*value);                                             \
    }
    // Each use creates an INTERNAL_get_ and INTERNAL_set_ function that passes a Vector2f by
    // pointer. The class name is part of the pasted name, so the circle and the box can both have
    // a center: CircleCollider2D_INTERNAL_get_center and BoxCollider2D_INTERNAL_get_center. The
    // same names must appear in the table.
    DUROZ_SHAPE2D_VECTOR(CircleCollider2D, center, GetCenter, SetCenter)
    DUROZ_SHAPE2D_VECTOR(BoxCollider2D, center, GetCenter, SetCenter)
    DUROZ_SHAPE2D_VECTOR(BoxCollider2D, size, GetSize, SetSize)
#undef DUROZ_SHAPE2D_VECTOR

    float CircleCollider2D_get_radius(MonoObject* self)
    {
        const CircleCollider2D* collider = ScriptingObjectToObjectOrRaise<CircleCollider2D>(self);
        // 0 is the fallback for an unresolved collider; in that case the exception, not the
        // number, tells the script what happened.
        return collider != nullptr ? collider->GetRadius() : 0.0f;
    }
    void CircleCollider2D_set_radius(MonoObject* self, float radius)
    {
        if (CircleCollider2D* collider = ScriptingObjectToObjectOrRaise<CircleCollider2D>(self))
            collider->SetRadius(radius);
    }

    // EdgeCollider2D.

    void EdgeCollider2D_Reset(MonoObject* self)
    {
        if (EdgeCollider2D* collider = ScriptingObjectToObjectOrRaise<EdgeCollider2D>(self))
            collider->Reset();
    }
    int EdgeCollider2D_get_edgeCount(MonoObject* self)
    {
        const EdgeCollider2D* collider = ScriptingObjectToObjectOrRaise<EdgeCollider2D>(self);
        return collider != nullptr ? collider->GetEdgeCount() : 0;
    }
    int EdgeCollider2D_get_pointCount(MonoObject* self)
    {
        const EdgeCollider2D* collider = ScriptingObjectToObjectOrRaise<EdgeCollider2D>(self);
        return collider != nullptr ? collider->GetPointCount() : 0;
    }
    MonoArray* EdgeCollider2D_get_points(MonoObject* self)
    {
        const EdgeCollider2D* collider = ScriptingObjectToObjectOrRaise<EdgeCollider2D>(self);
        // The script gets a copy, so changing an element of it has no effect on the edge until the
        // array is assigned back through set_points.
        return collider != nullptr ? PointArray(collider->GetPoints()) : nullptr;
    }
    void EdgeCollider2D_set_points(MonoObject* self, MonoArray* array)
    {
        EdgeCollider2D* collider = ScriptingObjectToObjectOrRaise<EdgeCollider2D>(self);
        if (collider == nullptr)
            return;
        size_t count = 0;
        // A null array is not turned away here: it arrives at SetPoints as a null pointer with
        // count 0, and SetPoints decides whether that is acceptable.
        const Vector2f* points = ArrayPoints(array, count);
        // Points that are refused are reported in the log, not by an exception, so the script
        // carries on after the assignment.
        if (!collider->SetPoints(points, count))
            ErrorString("Invalid points assigned to 2D edge collider.");
    }

    // PolygonCollider2D.

    // False, with the exception raised, for a negative index or, when the path must exist, one
    // past the last path.
    bool CheckPathIndex(const PolygonCollider2D& collider, int index, bool mustExist)
    {
        // The sign has to be tested before the cast below, since -1 as a size_t is a huge number
        // and would get the other message. For callers that pass mustExist as false this is also
        // the sole check.
        if (index < 0)
        {
            RaiseArgumentException("Path %d does not exist; negative path index is invalid.", index);
            return false;
        }
        // Valid indices run from 0 to the path count minus 1. With 2 paths, index 1 passes and
        // index 2 raises.
        if (mustExist && size_t(index) >= collider.GetPaths().GetPathCount())
        {
            RaiseArgumentException("Path %d does not exist.", index);
            return false;
        }
        return true;
    }

    // Returns the points of path 0 alone, however many paths there are; the others are read
    // through GetPath.
    MonoArray* PolygonCollider2D_get_points(MonoObject* self)
    {
        const PolygonCollider2D* collider = ScriptingObjectToObjectOrRaise<PolygonCollider2D>(self);
        if (collider == nullptr)
            return nullptr;
        const PolygonPathList& paths = collider->GetPaths();
        // A polygon without paths gives an empty array, not null, so a script can read its length
        // without a check. The test also keeps GetPath(0) from being called on an empty list.
        return paths.GetPathCount() != 0 ? PointArray(paths.GetPath(0)) : PointArray(nullptr, 0);
    }
    void PolygonCollider2D_set_points(MonoObject* self, MonoArray* array)
    {
        PolygonCollider2D* collider = ScriptingObjectToObjectOrRaise<PolygonCollider2D>(self);
        if (collider == nullptr)
            return;
        size_t count = 0;
        const Vector2f* points = ArrayPoints(array, count);
        // This changes the path list only. The shapes follow with the RecreateFromPaths call after
        // it, which therefore has to come last; without it they would still reflect the old
        // points.
        collider->GetPathsForEdit().SetPoints(points, count);
        collider->RecreateFromPaths();
    }
    MonoArray* PolygonCollider2D_GetPath(MonoObject* self, int index)
    {
        const PolygonCollider2D* collider = ScriptingObjectToObjectOrRaise<PolygonCollider2D>(self);
        // The null test must come first because the check takes the collider by reference. After a
        // failed check the exception is already raised, and null is just the value to return with.
        if (collider == nullptr || !CheckPathIndex(*collider, index, true))
            return nullptr;
        return PointArray(collider->GetPaths().GetPath(index));
    }
    void PolygonCollider2D_SetPath(MonoObject* self, int index, MonoArray* array)
    {
        PolygonCollider2D* collider = ScriptingObjectToObjectOrRaise<PolygonCollider2D>(self);
        // Passing false lets an index at or beyond the path count through to SetPath: with 2
        // paths, 2 and 5 are both accepted here, while -1 raises and leaves the polygon unchanged.
        if (collider == nullptr || !CheckPathIndex(*collider, index, false))
            return;
        size_t count = 0;
        const Vector2f* points = ArrayPoints(array, count);
        // As with set_points, the list is edited first and the shapes are rebuilt from it
        // afterwards.
        collider->GetPathsForEdit().SetPath(index, points, count);
        collider->RecreateFromPaths();
    }
    int PolygonCollider2D_get_pathCount(MonoObject* self)
    {
        const PolygonCollider2D* collider = ScriptingObjectToObjectOrRaise<PolygonCollider2D>(self);
        return collider != nullptr ? (int)collider->GetPaths().GetPathCount() : 0;
    }
    // A negative count leaves the paths and the shapes as they are.
    void PolygonCollider2D_set_pathCount(MonoObject* self, int count)
    {
        PolygonCollider2D* collider = ScriptingObjectToObjectOrRaise<PolygonCollider2D>(self);
        // Unlike a negative path index, a negative count raises nothing. A count of 0 is not
        // caught here and goes on to SetPathCount.
        if (collider == nullptr || count < 0)
            return;
        collider->GetPathsForEdit().SetPathCount(count);
        collider->RecreateFromPaths();
    }
    int PolygonCollider2D_GetTotalPointCount(MonoObject* self)
    {
        const PolygonCollider2D* collider = ScriptingObjectToObjectOrRaise<PolygonCollider2D>(self);
        // Counts the points of the whole path list, so it can be larger than the length of the
        // points array, which covers the first path only.
        return collider != nullptr ? (int)collider->GetPaths().GetTotalPointCount() : 0;
    }
    void PolygonCollider2D_INTERNAL_CALL_CreatePrimitive(MonoObject* self, int sides, const Vector2f* scale, const Vector2f* offset)
    {
        PolygonCollider2D* collider = ScriptingObjectToObjectOrRaise<PolygonCollider2D>(self);
        if (collider == nullptr)
            return;
        if (sides <= 2)
        {
            ErrorString("Cannot create a 2D polygon primitive collider with less than two sides.");
            return;
        }
        // Written as a negated "greater than" so that NaN is refused too: every comparison with
        // NaN is false, and "<= 0" would let it pass. A scale of (1, 0) is refused because both
        // axes must be positive. The offset has no such limit.
        if (!(scale->x > 0.0f) || !(scale->y > 0.0f))
        {
            ErrorString("Cannot create a 2D polygon primitive collider with an axis scale less than or equal to zero.");
            return;
        }
        collider->CreatePrimitive(sides, scale->x, scale->y, offset->x, offset->y);
    }

// Builds the script-side name and the function address from the same two words, so
// (EdgeCollider2D, Reset) pairs "RivizAdudiv.EdgeCollider2D::Reset" with EdgeCollider2D_Reset. A
// misspelt row fails to compile instead of binding to the wrong function.
#define DUROZ_COLLIDER2D_CALL(Class, name) { "RivizAdudiv." #Class "::" #name, &Class##_##name }
    // The signatures are not compared with the managed declarations here, so a changed parameter
    // list must be changed on the script side as well.
    const ScriptingInternalCall kCollider2DBindings[] = {
        DUROZ_COLLIDER2D_CALL(Collider2D, get_isTrigger),
        DUROZ_COLLIDER2D_CALL(Collider2D, set_isTrigger),
        DUROZ_COLLIDER2D_CALL(Collider2D, get_attachedRigidbody),
        DUROZ_COLLIDER2D_CALL(Collider2D, get_shapeCount),
        DUROZ_COLLIDER2D_CALL(Collider2D, INTERNAL_get_bounds),
        DUROZ_COLLIDER2D_CALL(Collider2D, get_errorState),
        DUROZ_COLLIDER2D_CALL(Collider2D, INTERNAL_CALL_OverlapPoint),
        DUROZ_COLLIDER2D_CALL(Collider2D, get_sharedMaterial),
        DUROZ_COLLIDER2D_CALL(Collider2D, set_sharedMaterial),
        DUROZ_COLLIDER2D_CALL(CircleCollider2D, INTERNAL_get_center),
        DUROZ_COLLIDER2D_CALL(CircleCollider2D, INTERNAL_set_center),
        DUROZ_COLLIDER2D_CALL(CircleCollider2D, get_radius),
        DUROZ_COLLIDER2D_CALL(CircleCollider2D, set_radius),
        DUROZ_COLLIDER2D_CALL(BoxCollider2D, INTERNAL_get_center),
        DUROZ_COLLIDER2D_CALL(BoxCollider2D, INTERNAL_set_center),
        DUROZ_COLLIDER2D_CALL(BoxCollider2D, INTERNAL_get_size),
        DUROZ_COLLIDER2D_CALL(BoxCollider2D, INTERNAL_set_size),
        DUROZ_COLLIDER2D_CALL(EdgeCollider2D, Reset),
        DUROZ_COLLIDER2D_CALL(EdgeCollider2D, get_edgeCount),
        DUROZ_COLLIDER2D_CALL(EdgeCollider2D, get_pointCount),
        DUROZ_COLLIDER2D_CALL(EdgeCollider2D, get_points),
        DUROZ_COLLIDER2D_CALL(EdgeCollider2D, set_points),
        DUROZ_COLLIDER2D_CALL(PolygonCollider2D, get_points),
        DUROZ_COLLIDER2D_CALL(PolygonCollider2D, set_points),
        DUROZ_COLLIDER2D_CALL(PolygonCollider2D, GetPath),
        DUROZ_COLLIDER2D_CALL(PolygonCollider2D, SetPath),
        DUROZ_COLLIDER2D_CALL(PolygonCollider2D, get_pathCount),
        DUROZ_COLLIDER2D_CALL(PolygonCollider2D, set_pathCount),
        DUROZ_COLLIDER2D_CALL(PolygonCollider2D, GetTotalPointCount),
        DUROZ_COLLIDER2D_CALL(PolygonCollider2D, INTERNAL_CALL_CreatePrimitive),
    };
#undef DUROZ_COLLIDER2D_CALL
}

void RegisterCollider2DBindings()
{
    // The array is passed by name with no count, and it has no end row, so its length has to come
    // from its type. It must stay a true array; as a pointer it would lose that length.
    RegisterScriptingInternalCalls(kCollider2DBindings);
}
