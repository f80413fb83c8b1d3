// The internal calls of "RivizAdudiv.Bounds"; raw, see Vector3Bindings.cpp.
#include "Runtime/Bindings/ScriptingBindings.h"
#include "Runtime/Core/Math/AABB.h"
#include "Runtime/Core/Math/Intersection.h"
#include "Runtime/Core/Math/Ray.h"

namespace
{
    // The managed structs are read in place through pointers, so the layouts of AABB and Vector3f
    // must agree with their managed counterparts.
    MonoBoolean Bounds_INTERNAL_CALL_Internal_Contains(const AABB* bounds, const Vector3f* point)
    {
        return bounds->Contains(*point);
    }

    // The native function takes the point first and the box second, the reverse of the order in
    // which they arrive here.
    float Bounds_INTERNAL_CALL_Internal_SqrDistance(const AABB* bounds, const Vector3f* point)
    {
        return AABB::CalculateSqrDistance(*point, *bounds);
    }

    // The distance is the entry distance, negative from inside the box; a miss leaves it.
    MonoBoolean Bounds_INTERNAL_CALL_Internal_IntersectRay(const Ray* ray, const AABB* bounds, float* distance)
    {
        // The caller has to look at the returned flag before using the distance, since only a hit
        // sets it.
        return IntersectRayAABB(*ray, *bounds, distance);
    }

    // Each entry pairs a managed method name with its function, and both have to change together.
    const ScriptingInternalCall kBoundsBindings[] = {
        { "RivizAdudiv.Bounds::INTERNAL_CALL_Internal_Contains", &Bounds_INTERNAL_CALL_Internal_Contains, kScriptingCallRaw },
        { "RivizAdudiv.Bounds::INTERNAL_CALL_Internal_SqrDistance", &Bounds_INTERNAL_CALL_Internal_SqrDistance, kScriptingCallRaw },
        { "RivizAdudiv.Bounds::INTERNAL_CALL_Internal_IntersectRay", &Bounds_INTERNAL_CALL_Internal_IntersectRay, kScriptingCallRaw },
    };
}

void RegisterBoundsBindings()
{
    RegisterScriptingInternalCalls(kBoundsBindings);
}
