// The internal calls of "RivizAdudiv.Collider2D".
#include "Runtime/Bindings/ScriptingBindings.h"
#include "Runtime/Physics2D/Collider2D.h"
#include "Runtime/Physics2D/Rigidbody2D.h"

void RegisterCollider2DBindings();

namespace
{
    MonoObject* Collider2D_get_attachedRigidbody(MonoObject* self)
    {
        const Collider2D* collider = ScriptingObjectToObjectOrRaise<Collider2D>(self);
        return collider != nullptr ? GetScriptingObject(collider->GetAttachedRigidbody()) : nullptr;
    }

    const ScriptingInternalCall kCollider2DBindings[] = {
        { "RivizAdudiv.Collider2D::get_attachedRigidbody", &Collider2D_get_attachedRigidbody },
    };
}

void RegisterCollider2DBindings()
{
    RegisterScriptingInternalCalls(kCollider2DBindings);
}
