// The internal calls of "RivizAdudiv.Physics2D" that run without a 2D physics world.
#include "Runtime/Bindings/ScriptingBindings.h"
#include "Runtime/Core/Math/Ray.h"

namespace
{
    // No 2D colliders exist yet: nothing is met and the caller's array is left as it was.
    int Physics2D_INTERNAL_CALL_GetRayIntersectionNonAlloc(const Ray*, MonoArray*, float, int)
    {
        return 0;
    }

    const ScriptingInternalCall kPhysics2DBindings[] = {
        { "RivizAdudiv.Physics2D::INTERNAL_CALL_GetRayIntersectionNonAlloc", &Physics2D_INTERNAL_CALL_GetRayIntersectionNonAlloc },
    };
}

void RegisterPhysics2DBindings()
{
    RegisterScriptingInternalCalls(kPhysics2DBindings);
}
