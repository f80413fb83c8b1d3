// The internal calls of "RivizAdudiv.OcclusionArea" and "RivizAdudiv.OcclusionPortal".
#include "Runtime/Bindings/ScriptingBindings.h"
#include "Runtime/Bindings/ScriptingObjectConversion.h"
#include "Runtime/Camera/Components/SceneSettings.h"
#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Mono/Host/MonoTypes.h"

namespace
{
    // The vector goes out through a pointer, not as a return value. When the conversion fails it
    // raises in the script and gives null here, so *value stays as the caller left it.
    void OcclusionArea_INTERNAL_get_center(MonoObject* self, Vector3f* value)
    {
        if (OcclusionArea* area = ScriptingObjectToObjectOrRaise<OcclusionArea>(self))
            *value = area->GetCenter();
    }

    void OcclusionArea_INTERNAL_set_center(MonoObject* self, const Vector3f* value)
    {
        if (OcclusionArea* area = ScriptingObjectToObjectOrRaise<OcclusionArea>(self))
            area->SetCenter(*value);
    }

    void OcclusionArea_INTERNAL_get_size(MonoObject* self, Vector3f* value)
    {
        if (OcclusionArea* area = ScriptingObjectToObjectOrRaise<OcclusionArea>(self))
            *value = area->GetSize();
    }

    void OcclusionArea_INTERNAL_set_size(MonoObject* self, const Vector3f* value)
    {
        if (OcclusionArea* area = ScriptingObjectToObjectOrRaise<OcclusionArea>(self))
            area->SetSize(*value);
    }

    MonoBoolean OcclusionPortal_get_open(MonoObject* self)
    {
        OcclusionPortal* portal = ScriptingObjectToObjectOrRaise<OcclusionPortal>(self);
        // The && binds before the ?:, so a failed conversion and a closed portal both give 0; in
        // the first case an exception is raised as well.
        return portal != nullptr && portal->GetOpen() ? 1 : 0;
    }

    // Stores the flag; a portal bound to a gate of the level's occlusion data sets it too.
    void OcclusionPortal_set_open(MonoObject* self, MonoBoolean open)
    {
        // Any non-zero MonoBoolean counts as open.
        if (OcclusionPortal* portal = ScriptingObjectToObjectOrRaise<OcclusionPortal>(self))
            portal->SetOpen(open != 0);
    }

// Builds the registered name and the function name from the same two words: (OcclusionPortal,
// get_open) gives "RivizAdudiv.OcclusionPortal::get_open" and &OcclusionPortal_get_open. Renaming
// a function therefore renames its internal call, and the managed declaration has to follow.
#define DUROZ_OCCLUSION_CALL(cls, name) { "RivizAdudiv." #cls "::" #name, &cls##_##name }
    const ScriptingInternalCall kOcclusionBindings[] = {
        DUROZ_OCCLUSION_CALL(OcclusionArea, INTERNAL_get_center),
        DUROZ_OCCLUSION_CALL(OcclusionArea, INTERNAL_set_center),
        DUROZ_OCCLUSION_CALL(OcclusionArea, INTERNAL_get_size),
        DUROZ_OCCLUSION_CALL(OcclusionArea, INTERNAL_set_size),
        DUROZ_OCCLUSION_CALL(OcclusionPortal, get_open),
        DUROZ_OCCLUSION_CALL(OcclusionPortal, set_open),
    };
#undef DUROZ_OCCLUSION_CALL
}

void RegisterOcclusionBindings()
{
    // The table and its functions sit in an unnamed namespace, so this call is their way out to
    // the runtime.
    RegisterScriptingInternalCalls(kOcclusionBindings);
}
