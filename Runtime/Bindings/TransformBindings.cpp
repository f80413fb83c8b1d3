// The internal calls of "RivizAdudiv.Transform": world and local pose, the hierarchy, path
// search, the space conversions, turns about axes and LookAt. Values cross by pointer.
#include "Runtime/Bindings/ScriptingBindings.h"
#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Core/Math/Quaternionf.h"
#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Mono/Host/ScriptingObjectWrapper.h"
#include "Runtime/Objects/Transform.h"

namespace
{
    // Callers must test for null and return at once. Those that write through a pointer then leave
    // its target as it was, and those that return something give back null, 0 or a default value.
    Transform* ThisTransform(MonoObject* self)
    {
        return ScriptingObjectToObjectOrRaise<Transform>(self);
    }

    // The value properties: each getter and setter is one engine call.
    template<auto Get, class Value>
    void Transform_GetValue(MonoObject* self, Value* value)
    {
        if (Transform* transform = ThisTransform(self))
            *value = (transform->*Get)();
    }

    // Set is an auto parameter so that setters with different signatures fit; Value is spelled out
    // in the table and fixes the type read through the pointer. Anything the setter returns is
    // dropped.
    template<auto Set, class Value>
    void Transform_SetValue(MonoObject* self, const Value* value)
    {
        if (Transform* transform = ThisTransform(self))
            (transform->*Set)(*value);
    }

    // Entered raw: the world position of a bound transform whose parents are all resolved;
    // false leaves it to INTERNAL_get_position, which resolves them or raises.
    MonoBoolean Transform_INTERNAL_TryGetBoundPosition(MonoObject* self, Vector3f* value)
    {
        // Nothing here raises: a null self or a wrapper without a native object gives 0 and leaves
        // *value alone. The caller may use *value only after a 1.
        const Object* object = self != nullptr ? static_cast<const Object*>(GetCachedPtrFromScriptingWrapper(self)) : nullptr;
        // The cast below is unchecked, so the class has to be proved first. Comparing the exact ID
        // comes before IsDerivedFrom, which is then asked only about other classes.
        if (object == nullptr || !(object->GetClassID() == kClassID_Transform || object->IsDerivedFrom(kClassID_Transform)))
            return 0;
        return static_cast<const Transform*>(object)->GetPositionIfResolved(*value) ? 1 : 0;
    }

    // Written out because this engine getter fills a matrix by reference, while Transform_GetValue
    // needs one that returns its value, as GetWorldToLocalMatrix does.
    void Transform_INTERNAL_get_localToWorldMatrix(MonoObject* self, Matrix4x4f* value)
    {
        if (Transform* transform = ThisTransform(self))
            transform->GetLocalToWorldMatrix(*value);
    }

    MonoObject* Transform_get_parent(MonoObject* self)
    {
        Transform* transform = ThisTransform(self);
        return transform != nullptr ? GetScriptingObject(transform->GetParent()) : nullptr;
    }

    // A null or destroyed parent detaches; the world pose stays.
    void Transform_set_parent(MonoObject* self, MonoObject* parent)
    {
        // Only self goes through the raising conversion. The parent uses the plain one, since
        // having no parent is a valid request here.
        if (Transform* transform = ThisTransform(self))
            transform->SetParent(ScriptingObjectToObject<Transform>(parent), kWorldPositionStays);
    }

    MonoObject* Transform_get_root(MonoObject* self)
    {
        Transform* transform = ThisTransform(self);
        // GetRoot returns a reference, so unlike the parent there is no null result to allow for.
        return transform != nullptr ? GetScriptingObject(&transform->GetRoot()) : nullptr;
    }

    int Transform_get_childCount(MonoObject* self)
    {
        Transform* transform = ThisTransform(self);
        return transform != nullptr ? transform->GetChildCount() : 0;
    }

    MonoObject* Transform_GetChild(MonoObject* self, int index)
    {
        Transform* transform = ThisTransform(self);
        if (transform == nullptr)
            return nullptr;
        // Valid indices run from 0 to the count less one: with three children 2 is the last, while
        // -1 and 3 raise. The return after the raise keeps a bad index away from GetChild.
        if (index < 0 || index >= transform->GetChildCount())
        {
            RaiseDevorIdezodera("Transform child out of bounds");
            return nullptr;
        }
        return GetScriptingObject(transform->GetChild(index));
    }

    // Stops at the first child that will not go (its game object is being destroyed, or a
    // hierarchy is being activated): it would stay first, and the loop would never end.
    void Transform_DetachChildren(MonoObject* self)
    {
        Transform* transform = ThisTransform(self);
        if (transform == nullptr)
            return;
        // The count is read again on each pass and the child taken is the one at 0, because a
        // detached child moves the others down. Three children go in three passes; an index
        // counting up would skip the second, which has become the first by then.
        while (transform->GetChildCount() > 0)
        {
            Transform* child = transform->GetChild(0);
            if (child == nullptr || !child->SetParent(nullptr, kWorldPositionStays))
                return;
        }
    }

    // One body serves SetAsFirstSibling and SetAsLastSibling. The method is a template argument,
    // so each instantiation is a plain function whose address can stand in the table.
    template<void (Transform::*Move)()>
    void Transform_MoveSibling(MonoObject* self)
    {
        if (Transform* transform = ThisTransform(self))
            (transform->*Move)();
    }

    // The index is handed on as it comes; the range test in Transform_GetChild has no counterpart
    // here.
    void Transform_SetSiblingIndex(MonoObject* self, int index)
    {
        if (Transform* transform = ThisTransform(self))
            transform->SetSiblingIndex(index);
    }

    // The 0 returned without a transform is also the index of a first sibling, so the number alone
    // does not tell the two apart.
    int Transform_GetSiblingIndex(MonoObject* self)
    {
        Transform* transform = ThisTransform(self);
        return transform != nullptr ? transform->GetSiblingIndex() : 0;
    }

    MonoObject* Transform_Find(MonoObject* self, MonoString* name)
    {
        Transform* transform = ThisTransform(self);
        if (transform == nullptr)
            return nullptr;
        // A local copy, so that the characters behind c_str() stay valid for the whole search.
        core::string path;
        ScriptingStringToStdString(path, name);
        return GetScriptingObject(transform->Find(path.c_str()));
    }

    MonoBoolean Transform_IsChildOf(MonoObject* self, MonoObject* parent)
    {
        Transform* transform = ThisTransform(self);
        if (transform == nullptr)
            return 0;
        // Converted only once self has resolved, so a call with both missing stops at self. Here a
        // missing parent raises, unlike in Transform_set_parent, and the null test must come
        // before *other because IsChildOf takes a reference.
        Transform* other = ScriptingObjectToObjectOrRaise<Transform>(parent);
        return other != nullptr && transform->IsChildOf(*other) ? 1 : 0;
    }

    MonoBoolean Transform_get_hasChanged(MonoObject* self)
    {
        Transform* transform = ThisTransform(self);
        return transform != nullptr && transform->GetHasChanged() ? 1 : 0;
    }

    void Transform_set_hasChanged(MonoObject* self, MonoBoolean changed)
    {
        // MonoBoolean is an integer type, so any nonzero value counts as true.
        if (Transform* transform = ThisTransform(self))
            transform->SetHasChanged(changed != 0);
    }

    // Returns the vector by value, so its table rows wrap it in ScriptingResultOut, while the
    // property getters write through their own pointer. Points and directions share this body;
    // which conversion runs depends on the template argument alone.
    template<Vector3f (Transform::*Convert)(const Vector3f&) const>
    Vector3f Transform_Convert(MonoObject* self, const Vector3f* value)
    {
        Transform* transform = ThisTransform(self);
        return transform != nullptr ? (transform->*Convert)(*value) : Vector3f();
    }

    // The RotateAroundInternal and RotateAround rows name the same instantiation, so a change to
    // Transform::RotateAround reaches both. RotateAroundLocal has its own.
    template<void (Transform::*Rotate)(const Vector3f&, float)>
    void Transform_Rotate(MonoObject* self, const Vector3f* axis, float radians)
    {
        if (Transform* transform = ThisTransform(self))
            (transform->*Rotate)(*axis, radians);
    }

    // With no look rotation for the direction and up (parallel, or zero), the forward axis
    // still turns onto the target by the shortest arc; a target at the own position changes
    // nothing.
    void Transform_INTERNAL_CALL_LookAt(MonoObject* self, const Vector3f* worldPosition, const Vector3f* worldUp)
    {
        Transform* transform = ThisTransform(self);
        if (transform == nullptr)
            return;
        // Runs in world space from the transform to the target: from (3, 0, 1) to (3, 0, 5) it is
        // (0, 0, 4). The length is kept, as the fallback below tests it.
        const Vector3f direction = *worldPosition - transform->GetPosition();
        Quaternionf rotation;
        // The rotation is used only when the function reports success. For a target at (0, 2, 0)
        // seen from the origin with up (0, 1, 0) the two are parallel, so the fallback makes a
        // quarter turn from +Z to +Y, and worldUp has no say in the roll. At a length of 0.00001
        // or less the rotation stays.
        if (LookRotationToQuaternion(direction, *worldUp, &rotation))
            transform->SetRotation(rotation);
        else if (Magnitude(direction) > 1.0e-5f)
            transform->SetRotation(FromToQuaternion(Vector3f(0.0f, 0.0f, 1.0f), direction));
    }

// Builds the script name and the function name from one word, so the two cannot drift apart. It
// fits only functions called Transform_ plus the exact managed name; the other rows are written
// out.
#define DUROZ_TRANSFORM_CALL(name) { "RivizAdudiv.Transform::" #name, &Transform_##name }
// For example, position with GetPosition and Vector3f gives
// "RivizAdudiv.Transform::INTERNAL_get_position" bound to
// Transform_GetValue<&Transform::GetPosition, Vector3f>. The type must be the one the managed side
// passes a pointer to, since the body writes a whole value of it there.
#define DUROZ_TRANSFORM_GET(property, getter, type) { "RivizAdudiv.Transform::INTERNAL_get_" #property, &Transform_GetValue<&Transform::getter, type> }
#define DUROZ_TRANSFORM_SET(property, setter, type) { "RivizAdudiv.Transform::INTERNAL_set_" #property, &Transform_SetValue<&Transform::setter, type> }
    // Every row but INTERNAL_TryGetBoundPosition leads through ThisTransform, which may raise, and
    // that row alone is marked raw. A function that can raise or resolve parents should not take
    // the flag. Two names, get_childCount and GetChildCount, share one function.
    const ScriptingInternalCall kTransformBindings[] = {
        DUROZ_TRANSFORM_GET(position, GetPosition, Vector3f),
        { "RivizAdudiv.Transform::INTERNAL_TryGetBoundPosition", &Transform_INTERNAL_TryGetBoundPosition, kScriptingCallRaw },
        DUROZ_TRANSFORM_SET(position, SetPosition, Vector3f),
        DUROZ_TRANSFORM_GET(localPosition, GetLocalPosition, Vector3f),
        DUROZ_TRANSFORM_SET(localPosition, SetLocalPosition, Vector3f),
        DUROZ_TRANSFORM_GET(localEulerAngles, GetLocalEulerAngles, Vector3f),
        DUROZ_TRANSFORM_SET(localEulerAngles, SetLocalEulerAngles, Vector3f),
        DUROZ_TRANSFORM_GET(rotation, GetRotation, Quaternionf),
        DUROZ_TRANSFORM_SET(rotation, SetRotation, Quaternionf),
        DUROZ_TRANSFORM_GET(localRotation, GetLocalRotation, Quaternionf),
        // Normalised; a rotation shorter than 1e-5 becomes the identity.
        DUROZ_TRANSFORM_SET(localRotation, SetLocalRotation, Quaternionf),
        DUROZ_TRANSFORM_GET(localScale, GetLocalScale, Vector3f),
        DUROZ_TRANSFORM_SET(localScale, SetLocalScale, Vector3f),
        DUROZ_TRANSFORM_GET(lossyScale, GetWorldScaleLossy, Vector3f),
        DUROZ_TRANSFORM_GET(worldToLocalMatrix, GetWorldToLocalMatrix, Matrix4x4f),
        DUROZ_TRANSFORM_CALL(INTERNAL_get_localToWorldMatrix),
        DUROZ_TRANSFORM_CALL(get_parent),
        DUROZ_TRANSFORM_CALL(set_parent),
        DUROZ_TRANSFORM_CALL(get_root),
        DUROZ_TRANSFORM_CALL(get_childCount),
        { "RivizAdudiv.Transform::GetChildCount", &Transform_get_childCount },
        DUROZ_TRANSFORM_CALL(GetChild),
        DUROZ_TRANSFORM_CALL(DetachChildren),
        { "RivizAdudiv.Transform::SetAsFirstSibling", &Transform_MoveSibling<&Transform::SetAsFirstSibling> },
        { "RivizAdudiv.Transform::SetAsLastSibling", &Transform_MoveSibling<&Transform::SetAsLastSibling> },
        DUROZ_TRANSFORM_CALL(SetSiblingIndex),
        DUROZ_TRANSFORM_CALL(GetSiblingIndex),
        DUROZ_TRANSFORM_CALL(Find),
        DUROZ_TRANSFORM_CALL(IsChildOf),
        DUROZ_TRANSFORM_CALL(get_hasChanged),
        DUROZ_TRANSFORM_CALL(set_hasChanged),
        { "RivizAdudiv.Transform::INTERNAL_CALL_TransformPoint", ScriptingResultOut<&Transform_Convert<&Transform::TransformPoint>> },
        { "RivizAdudiv.Transform::INTERNAL_CALL_InverseTransformPoint", ScriptingResultOut<&Transform_Convert<&Transform::InverseTransformPoint>> },
        { "RivizAdudiv.Transform::INTERNAL_CALL_TransformDirection", ScriptingResultOut<&Transform_Convert<&Transform::TransformDirection>> },
        { "RivizAdudiv.Transform::INTERNAL_CALL_InverseTransformDirection", ScriptingResultOut<&Transform_Convert<&Transform::InverseTransformDirection>> },
        // Both take radians; the managed side decides whether degrees were converted.
        { "RivizAdudiv.Transform::INTERNAL_CALL_RotateAroundInternal", &Transform_Rotate<&Transform::RotateAround> },
        { "RivizAdudiv.Transform::INTERNAL_CALL_RotateAround", &Transform_Rotate<&Transform::RotateAround> },
        { "RivizAdudiv.Transform::INTERNAL_CALL_RotateAroundLocal", &Transform_Rotate<&Transform::RotateAroundLocal> },
        DUROZ_TRANSFORM_CALL(INTERNAL_CALL_LookAt),
    };
#undef DUROZ_TRANSFORM_CALL
#undef DUROZ_TRANSFORM_GET
#undef DUROZ_TRANSFORM_SET
}

// The table is local to this source, so this function is the way to it. A new call needs a row
// above and no change here.
void RegisterTransformBindings()
{
    RegisterScriptingInternalCalls(kTransformBindings);
}
