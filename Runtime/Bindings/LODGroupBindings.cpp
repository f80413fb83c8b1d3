// The internal calls of "RivizAdudiv.LODGroup": reference point, size, levels, enabling, bounds
// and forcing a level.
#include <cstring>
#include <vector>
#include "Runtime/Bindings/ScriptingBindings.h"
#include "Runtime/Camera/LODGroup.h"
#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Mono/Host/ScriptingExceptions.h"
#include "Runtime/Mono/Host/ScriptingUtility.h"
#include "Runtime/Objects/PPtr.h"
#include "Runtime/Renderers/Renderer.h"

namespace
{
    void LODGroup_INTERNAL_get_localReferencePoint(MonoObject* self, Vector3f* value)
    {
        if (LODGroup* group = ScriptingObjectToObjectOrRaise<LODGroup>(self))
            *value = group->GetLocalReferencePoint();
    }

    void LODGroup_INTERNAL_set_localReferencePoint(MonoObject* self, const Vector3f* value)
    {
        if (LODGroup* group = ScriptingObjectToObjectOrRaise<LODGroup>(self))
            group->SetLocalReferencePoint(*value);
    }

    float LODGroup_get_size(MonoObject* self)
    {
        LODGroup* group = ScriptingObjectToObjectOrRaise<LODGroup>(self);
        return group != nullptr ? group->GetSize() : 0.0f;
    }

    void LODGroup_set_size(MonoObject* self, float size)
    {
        if (LODGroup* group = ScriptingObjectToObjectOrRaise<LODGroup>(self))
            group->SetSize(size);
    }

    int LODGroup_get_lodCount(MonoObject* self)
    {
        LODGroup* group = ScriptingObjectToObjectOrRaise<LODGroup>(self);
        return group != nullptr ? group->GetLODCount() : 0;
    }

    MonoBoolean LODGroup_get_enabled(MonoObject* self)
    {
        LODGroup* group = ScriptingObjectToObjectOrRaise<LODGroup>(self);
        return group != nullptr && group->GetEnabled() ? 1 : 0;
    }

    void LODGroup_set_enabled(MonoObject* self, MonoBoolean enabled)
    {
        if (LODGroup* group = ScriptingObjectToObjectOrRaise<LODGroup>(self))
            group->SetEnabled(enabled != 0);
    }

    void LODGroup_RecalculateBounds(MonoObject* self)
    {
        if (LODGroup* group = ScriptingObjectToObjectOrRaise<LODGroup>(self))
            group->RecalculateBounds();
    }

    void LODGroup_ForceLOD(MonoObject* self, int index)
    {
        if (LODGroup* group = ScriptingObjectToObjectOrRaise<LODGroup>(self))
            group->ForceLOD(index);
    }

    // 0 for a null or destroyed element, or one that is no renderer.
    int RendererInstanceID(MonoObject* element)
    {
        Renderer* renderer = ScriptingObjectToObject<Renderer>(element);
        return renderer != nullptr ? renderer->GetInstanceID() : 0;
    }

    // The levels are examined before the group is converted, so a bad order is reported even for
    // a destroyed group.
    void LODGroup_SetLODS(MonoObject* self, MonoArray* scriptingLODs)
    {
        int count = (int)GetScriptingArrayLength(scriptingLODs);
        if (count > LODGroup::kMaximumLODLevels)
        {
            core::string message;
            FormatString(message, "SetLODs: Attempting to set more then the maximum number of LODS (%i) clamping", (int)LODGroup::kMaximumLODLevels);
            WarningString(message);
            count = LODGroup::kMaximumLODLevels;
        }
        const int stride = count > 0 ? GetScriptingValueArrayElementSize(scriptingLODs) : 0;
        const int heightOffset = count > 0 ? GetScriptingValueArrayFieldOffset(scriptingLODs, "screenRelativeTransitionHeight") : 0;
        const int renderersOffset = count > 0 ? GetScriptingValueArrayFieldOffset(scriptingLODs, "renderers") : 0;
        if (stride < 0 || heightOffset < 0 || renderersOffset < 0)
            return;

        std::vector<LOD> lods((size_t)count);
        for (int i = 0; i < count; i++)
        {
            const char* element = ScriptingArrayElementAddressSized(scriptingLODs, stride, (uintptr_t)i);
            float height;
            memcpy(&height, element + heightOffset, sizeof(height));
            height = height < 0.0f ? 0.0f : (height > 1.0f ? 1.0f : height);
            if (i >= 1 && height >= lods[i - 1].screenRelativeHeight)
            {
                ErrorString("SetLODs: Attempting to set LOD where the screen relative size is greater then or equal to a higher detail LOD level.");
                return;
            }
            lods[i].screenRelativeHeight = height;
            MonoArray* renderers;
            memcpy(&renderers, element + renderersOffset, sizeof(renderers));
            const uintptr_t rendererCount = GetScriptingArrayLength(renderers);
            for (uintptr_t r = 0; r < rendererCount; r++)
            {
                LODRenderer entry;
                if (const int instanceID = RendererInstanceID(ScriptingArrayGetObject(renderers, r)))
                    entry.renderer.SetInstanceID(instanceID);
                lods[i].renderers.push_back(entry);
            }
        }

        LODGroup* group = ScriptingObjectToObjectOrRaise<LODGroup>(self);
        if (group == nullptr)
            return;
        group->SetLODs(lods.data(), count);
        group->RecalculateBounds();
    }

#define DUROZ_LODGROUP_CALL(name) { "RivizAdudiv.LODGroup::" #name, &LODGroup_##name }
    const ScriptingInternalCall kLODGroupBindings[] = {
        DUROZ_LODGROUP_CALL(INTERNAL_get_localReferencePoint),
        DUROZ_LODGROUP_CALL(INTERNAL_set_localReferencePoint),
        DUROZ_LODGROUP_CALL(get_size),
        DUROZ_LODGROUP_CALL(set_size),
        DUROZ_LODGROUP_CALL(get_lodCount),
        DUROZ_LODGROUP_CALL(get_enabled),
        DUROZ_LODGROUP_CALL(set_enabled),
        DUROZ_LODGROUP_CALL(RecalculateBounds),
        DUROZ_LODGROUP_CALL(SetLODS),
        DUROZ_LODGROUP_CALL(ForceLOD),
    };
#undef DUROZ_LODGROUP_CALL
}

void RegisterLODGroupBindings()
{
    RegisterScriptingInternalCalls(kLODGroupBindings);
}
