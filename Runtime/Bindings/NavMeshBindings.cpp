// The internal calls of the navigation classes: "RivizAdudiv.NavMeshObstacle". Every call
// resolves its component with the raising resolver first.
#include "Runtime/Bindings/ScriptingBindings.h"
#include "Runtime/Bindings/ScriptingObjectConversion.h"
#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Mono/Host/MonoTypes.h"
#include "Runtime/Navigation/NavMeshObstacle.h"

namespace
{
    // A height of 0 comes back if the resolver returns null, so the getter has a defined result on
    // that path too.
    float NavMeshObstacle_get_height(MonoObject* self)
    {
        const NavMeshObstacle* obstacle = ScriptingObjectToObjectOrRaise<NavMeshObstacle>(self);
        return obstacle != nullptr ? obstacle->GetHeight() : 0.0f;
    }

    // The float arrives by value and goes on unchanged; any limit on it is left to SetHeight.
    void NavMeshObstacle_set_height(MonoObject* self, float value)
    {
        if (NavMeshObstacle* obstacle = ScriptingObjectToObjectOrRaise<NavMeshObstacle>(self))
            obstacle->SetHeight(value);
    }

    float NavMeshObstacle_get_radius(MonoObject* self)
    {
        const NavMeshObstacle* obstacle = ScriptingObjectToObjectOrRaise<NavMeshObstacle>(self);
        return obstacle != nullptr ? obstacle->GetRadius() : 0.0f;
    }

    // Nothing is clamped here: a radius of -1 reaches SetRadius as -1, and the floor the tests
    // expect is applied on the native side.
    void NavMeshObstacle_set_radius(MonoObject* self, float value)
    {
        if (NavMeshObstacle* obstacle = ScriptingObjectToObjectOrRaise<NavMeshObstacle>(self))
            obstacle->SetRadius(value);
    }

    // The vector travels through a pointer instead of a return value. When the resolver gives
    // null, the caller's vector is left as it was.
    void NavMeshObstacle_INTERNAL_get_velocity(MonoObject* self, Vector3f* value)
    {
        if (const NavMeshObstacle* obstacle = ScriptingObjectToObjectOrRaise<NavMeshObstacle>(self))
            *value = obstacle->GetVelocity();
    }

    // The pointer is dereferenced after the component has been resolved, so a failed lookup reads
    // nothing from it.
    void NavMeshObstacle_INTERNAL_set_velocity(MonoObject* self, const Vector3f* value)
    {
        if (NavMeshObstacle* obstacle = ScriptingObjectToObjectOrRaise<NavMeshObstacle>(self))
            obstacle->SetVelocity(*value);
    }

    MonoBoolean NavMeshObstacle_get_carving(MonoObject* self)
    {
        const NavMeshObstacle* obstacle = ScriptingObjectToObjectOrRaise<NavMeshObstacle>(self);
        // The && binds tighter than the ?:, so a null obstacle and a switched-off flag both give
        // 0, and a set flag gives exactly 1.
        return obstacle != nullptr && obstacle->GetCarving() ? 1 : 0;
    }

    // Any non-zero byte is true.
    void NavMeshObstacle_set_carving(MonoObject* self, MonoBoolean value)
    {
        if (NavMeshObstacle* obstacle = ScriptingObjectToObjectOrRaise<NavMeshObstacle>(self))
            obstacle->SetCarving(value != 0);
    }

    // The managed name says carvingMoveThreshold while the native accessor is GetMoveThreshold;
    // both mean the same value.
    float NavMeshObstacle_get_carvingMoveThreshold(MonoObject* self)
    {
        const NavMeshObstacle* obstacle = ScriptingObjectToObjectOrRaise<NavMeshObstacle>(self);
        return obstacle != nullptr ? obstacle->GetMoveThreshold() : 0.0f;
    }

    // Stored as given: the consistency check raises a negative threshold to 0 later.
    void NavMeshObstacle_set_carvingMoveThreshold(MonoObject* self, float value)
    {
        if (NavMeshObstacle* obstacle = ScriptingObjectToObjectOrRaise<NavMeshObstacle>(self))
            obstacle->SetMoveThreshold(value);
    }

// One pair of names yields both halves of an entry: (NavMeshObstacle, get_height) becomes
// "RivizAdudiv.NavMeshObstacle::get_height" and &NavMeshObstacle_get_height. A function must
// therefore be named class, underscore, method, or the entry does not compile.
#define DUROZ_NAVIGATION_CALL(cls, name) { "RivizAdudiv." #cls "::" #name, &cls##_##name }
    // A new call needs its function above and a line here; without the line its managed name stays
    // unbound by this table.
    const ScriptingInternalCall kNavMeshObstacleBindings[] = {
        DUROZ_NAVIGATION_CALL(NavMeshObstacle, get_height),
        DUROZ_NAVIGATION_CALL(NavMeshObstacle, set_height),
        DUROZ_NAVIGATION_CALL(NavMeshObstacle, get_radius),
        DUROZ_NAVIGATION_CALL(NavMeshObstacle, set_radius),
        DUROZ_NAVIGATION_CALL(NavMeshObstacle, INTERNAL_get_velocity),
        DUROZ_NAVIGATION_CALL(NavMeshObstacle, INTERNAL_set_velocity),
        DUROZ_NAVIGATION_CALL(NavMeshObstacle, get_carving),
        DUROZ_NAVIGATION_CALL(NavMeshObstacle, set_carving),
        DUROZ_NAVIGATION_CALL(NavMeshObstacle, get_carvingMoveThreshold),
        DUROZ_NAVIGATION_CALL(NavMeshObstacle, set_carvingMoveThreshold),
    };
#undef DUROZ_NAVIGATION_CALL
}

void RegisterNavMeshBindings()
{
    // The whole array is handed over, so added entries need no count to be updated.
    RegisterScriptingInternalCalls(kNavMeshObstacleBindings);
}
