// The internal calls of "RivizAdudiv.LODGroup" (reference point, size, levels, enabling, bounds
// and forcing a level) and of "RivizAdudiv.Gradient" but the two that make and release its
// native value.
#include <cmath>
#include <cstring>
#include <vector>
#include "Runtime/Bindings/ScriptingBindings.h"
#include "Runtime/Camera/LODGroup.h"
#include "Runtime/Core/Math/Gradient.h"
#include "Runtime/Mono/Host/MonoManager.h"
#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Mono/Host/ScriptingExceptions.h"
#include "Runtime/Mono/Host/ScriptingUtility.h"
#include "Runtime/Objects/PPtr.h"
#include "Runtime/Renderers/Renderer.h"

namespace
{
    // The point is a structure, so it comes back through the caller's pointer. If the group does
    // not resolve, that storage is left unwritten.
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

    // The number of levels the group holds now, which can be lower than the length of the array
    // last given to SetLODS, since that call may clamp.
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

    // The index goes to the group unchanged; no range is applied here.
    void LODGroup_ForceLOD(MonoObject* self, int index)
    {
        if (LODGroup* group = ScriptingObjectToObjectOrRaise<LODGroup>(self))
            group->ForceLOD(index);
    }

    // 0 for a null or destroyed element, or one that is no renderer.
    int RendererInstanceID(MonoObject* element)
    {
        // The resolver that does not raise, so an empty slot in a script's renderer array is
        // tolerated instead of ending the call with an exception.
        Renderer* renderer = ScriptingObjectToObject<Renderer>(element);
        return renderer != nullptr ? renderer->GetInstanceID() : 0;
    }

    // The levels are examined before the group is converted, so a bad order is reported even for
    // a destroyed group.
    void LODGroup_SetLODS(MonoObject* self, MonoArray* scriptingLODs)
    {
        int count = (int)GetScriptingArrayLength(scriptingLODs);
        // Too many levels is only a warning: the first kMaximumLODLevels are kept and the rest
        // ignored. An ordering mistake, by contrast, rejects the whole call.
        if (count > LODGroup::kMaximumLODLevels)
        {
            core::string message;
            FormatString(message, "SetLODs: Attempting to set more then the maximum number of LODS (%i) clamping", (int)LODGroup::kMaximumLODLevels);
            WarningString(message);
            count = LODGroup::kMaximumLODLevels;
        }
        // The element's size and field positions are looked up at run time instead of being
        // assumed. An empty array has no element to describe, so all three become 0, pass the test
        // below and lead to a group with no levels.
        const int stride = count > 0 ? GetScriptingValueArrayElementSize(scriptingLODs) : 0;
        const int heightOffset = count > 0 ? GetScriptingValueArrayFieldOffset(scriptingLODs, "screenRelativeTransitionHeight") : 0;
        const int renderersOffset = count > 0 ? GetScriptingValueArrayFieldOffset(scriptingLODs, "renderers") : 0;
        // A negative value means a lookup failed; the group keeps its present levels.
        if (stride < 0 || heightOffset < 0 || renderersOffset < 0)
            return;

        // The levels are gathered in a local list first, so an error at a later element cannot
        // leave the group half changed.
        std::vector<LOD> lods((size_t)count);
        for (int i = 0; i < count; i++)
        {
            const char* element = ScriptingArrayElementAddressSized(scriptingLODs, stride, (uintptr_t)i);
            float height;
            memcpy(&height, element + heightOffset, sizeof(height));
            // Clamping comes before the order test, so heights of 1.5 and 1.2 both become 1 and
            // the second is then refused.
            height = height < 0.0f ? 0.0f : (height > 1.0f ? 1.0f : height);
            // Heights must strictly fall from one level to the next: 0.6, 0.3, 0.1 is accepted,
            // while 0.5, 0.5 fails at index 1. The first level has nothing to be compared with.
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
                // An ID of 0 leaves the entry's reference unset, but the entry is still added, so
                // positions in the list match those in the script's array.
                if (const int instanceID = RendererInstanceID(ScriptingArrayGetObject(renderers, r)))
                    entry.renderer.SetInstanceID(instanceID);
                lods[i].renderers.push_back(entry);
            }
        }

        LODGroup* group = ScriptingObjectToObjectOrRaise<LODGroup>(self);
        if (group == nullptr)
            return;
        group->SetLODs(lods.data(), count);
        // The bounds come from the renderers, so they are recalculated after the new levels are in
        // place.
        group->RecalculateBounds();
    }

    // Keys are copied as raw bytes between managed arrays and these structures, so the sizes must
    // match: four colour floats and a time make 20 bytes, an alpha and a time make 8.
    static_assert(sizeof(GradientColorKey) == 20 && sizeof(GradientAlphaKey) == 8, "the managed keys' layout");

    // The gradient behind a wrapper, or a pending "GetRef" when it has none.
    Gradient* GradientOrRaise(MonoObject* self)
    {
        // A gradient is reached through a pointer stored in its wrapper, not through the object
        // resolver. Callers must return at once on null, as the exception is already pending.
        Gradient* gradient = self != nullptr ? static_cast<Gradient*>(GetScriptingPtrField(self)) : nullptr;
        if (gradient == nullptr)
            RaiseNullException("GetRef");
        return gradient;
    }

    // The pointer to member selects which cached class to fetch, so one helper serves both key
    // kinds. Null when there is no manager.
    MonoClass* GradientKeyClass(MonoClass* CommonScriptingClasses::*member)
    {
        MonoManager* manager = GetMonoManager();
        return manager != nullptr ? manager->GetCommonClasses().*member : nullptr;
    }

    // A NaN time would reach the fixed-point conversion: it reads as time 0.
    ColorRGBAf Gradient_Evaluate(MonoObject* self, float time)
    {
        Gradient* gradient = GradientOrRaise(self);
        if (gradient == nullptr)
            return ColorRGBAf(0.0f, 0.0f, 0.0f, 0.0f);
        // NaN needs its own test, because both comparisons are false for it and the clamp alone
        // would let it through. Otherwise -0.2 becomes 0 and 1.7 becomes 1.
        time = std::isnan(time) ? 0.0f : (time < 0.0f ? 0.0f : (time > 1.0f ? 1.0f : time));
        const ColorRGBA32 color = gradient->Evaluate(time);
        // The gradient answers in bytes, so a channel of 128 comes out as about 0.502.
        return ColorRGBAf(color.r / 255.0f, color.g / 255.0f, color.b / 255.0f, color.a / 255.0f);
    }

    // Builds a new array on each call, so a script that edits the result must assign it back to
    // change the gradient.
    MonoArray* Gradient_get_colorKeys(MonoObject* self)
    {
        Gradient* gradient = GradientOrRaise(self);
        MonoClass* keyClass = GradientKeyClass(&CommonScriptingClasses::gradientColorKey);
        if (gradient == nullptr || keyClass == nullptr)
            return nullptr;
        const int count = gradient->GetNumColorKeys();
        MonoArray* keys = CreateScriptingArray(keyClass, (uintptr_t)count);
        for (int i = 0; i < count; i++)
        {
            const ColorRGBA32& slot = gradient->GetKey(i);
            // Colour and alpha share a slot but have separate times, so a colour key reports alpha
            // as 1 and leaves the real one to the alpha keys.
            const GradientColorKey key(ColorRGBAf(slot.r / 255.0f, slot.g / 255.0f, slot.b / 255.0f, 1.0f), WordToNormalized(gradient->GetColorTime(i)));
            memcpy(ScriptingArrayElementAddressSized(keys, sizeof(GradientColorKey), (uintptr_t)i), &key, sizeof(key));
        }
        return keys;
    }

    MonoArray* Gradient_get_alphaKeys(MonoObject* self)
    {
        Gradient* gradient = GradientOrRaise(self);
        MonoClass* keyClass = GradientKeyClass(&CommonScriptingClasses::gradientAlphaKey);
        if (gradient == nullptr || keyClass == nullptr)
            return nullptr;
        const int count = gradient->GetNumAlphaKeys();
        MonoArray* keys = CreateScriptingArray(keyClass, (uintptr_t)count);
        for (int i = 0; i < count; i++)
        {
            // Takes only the alpha of slot i, paired with the alpha time, since the two key lists
            // may differ in length.
            const GradientAlphaKey key(gradient->GetKey(i).a / 255.0f, WordToNormalized(gradient->GetAlphaTime(i)));
            memcpy(ScriptingArrayElementAddressSized(keys, sizeof(GradientAlphaKey), (uintptr_t)i), &key, sizeof(key));
        }
        return keys;
    }

    // The keys of a script's array, or false after logging why none are taken.
    template<class Key>
    bool CopyGradientKeys(MonoArray* array, const char* kind, const char* arrayName, std::vector<Key>& keys)
    {
        // A null array is refused, whereas an empty one is accepted and yields no keys.
        if (array == nullptr)
        {
            ErrorString(Format("SetKeys: Invalid input %s array", arrayName));
            return false;
        }
        const int count = (int)GetScriptingArrayLength(array);
        // Too many keys rejects the whole array; nothing is clamped, unlike in SetLODS.
        if (count > Gradient::kMaxKeys)
        {
            ErrorString(Format("Max number of %s keys is %d (given %d)", kind, (int)Gradient::kMaxKeys, count));
            return false;
        }
        keys.resize((size_t)count);
        // One block copy, relying on the sizes asserted above. It is skipped for an empty array,
        // which has no element 0 to point at.
        if (count > 0)
            memcpy(keys.data(), ScriptingArrayElementAddressSized(array, sizeof(Key), 0), sizeof(Key) * (size_t)count);
        return true;
    }

    // Replaces the colour keys alone. An array that is refused leaves the gradient as it was, with
    // an error logged instead of an exception.
    void Gradient_set_colorKeys(MonoObject* self, MonoArray* array)
    {
        Gradient* gradient = GradientOrRaise(self);
        std::vector<GradientColorKey> keys;
        if (gradient != nullptr && CopyGradientKeys(array, "color", "ColorKey", keys))
            gradient->SetColorKeys(keys.data(), (int)keys.size());
    }

    void Gradient_set_alphaKeys(MonoObject* self, MonoArray* array)
    {
        Gradient* gradient = GradientOrRaise(self);
        std::vector<GradientAlphaKey> keys;
        if (gradient != nullptr && CopyGradientKeys(array, "alpha", "AlphaKey", keys))
            gradient->SetAlphaKeys(keys.data(), (int)keys.size());
    }

    // Both lists or neither.
    void Gradient_SetKeys(MonoObject* self, MonoArray* colorArray, MonoArray* alphaArray)
    {
        Gradient* gradient = GradientOrRaise(self);
        if (gradient == nullptr)
            return;
        std::vector<GradientColorKey> colorKeys;
        std::vector<GradientAlphaKey> alphaKeys;
        // Both arrays are copied before the gradient is touched. The test stops at the first
        // failure, so a bad colour array logs its error and the alpha array is not looked at.
        if (!CopyGradientKeys(colorArray, "color", "ColorKey", colorKeys) || !CopyGradientKeys(alphaArray, "alpha", "AlphaKey", alphaKeys))
            return;
        gradient->SetKeys(colorKeys.data(), (int)colorKeys.size(), alphaKeys.data(), (int)alphaKeys.size());
    }

#define DUROZ_LODGROUP_CALL(name) { "RivizAdudiv.LODGroup::" #name, &LODGroup_##name }
    // Evaluate is wrapped in ScriptingResultOut because it returns a colour structure by value;
    // the other functions return nothing, a scalar or an array pointer and are listed by address.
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
        { "RivizAdudiv.Gradient::INTERNAL_CALL_Evaluate", ScriptingResultOut<&Gradient_Evaluate> },
        { "RivizAdudiv.Gradient::get_colorKeys", &Gradient_get_colorKeys },
        { "RivizAdudiv.Gradient::set_colorKeys", &Gradient_set_colorKeys },
        { "RivizAdudiv.Gradient::get_alphaKeys", &Gradient_get_alphaKeys },
        { "RivizAdudiv.Gradient::set_alphaKeys", &Gradient_set_alphaKeys },
        { "RivizAdudiv.Gradient::SetKeys", &Gradient_SetKeys },
    };
#undef DUROZ_LODGROUP_CALL
}

void RegisterLODGroupBindings()
{
    RegisterScriptingInternalCalls(kLODGroupBindings);
}
