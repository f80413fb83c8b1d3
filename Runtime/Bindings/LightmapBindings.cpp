// The internal calls of "RivizAdudiv.LightmapSettings", "RivizAdudiv.LightProbes",
// "RivizAdudiv.LightProbeGroup" and "RivizAdudiv.Shader::WarmupAllShaders".
#include <algorithm>
#include <cstring>
#include "Runtime/Bindings/ScriptingBindings.h"
#include "Runtime/Camera/Lighting/LightProbes.h"
#include "Runtime/Camera/Lighting/LightmapSettings.h"
#include "Runtime/Camera/RenderLoops/ShaderWarmup.h"
#include "Runtime/Core/Utility/LogAssert.h"
#include "Runtime/Mono/Host/MonoManager.h"
#include "Runtime/Mono/Host/ScriptingExceptions.h"
#include "Runtime/Mono/Host/ScriptingObjectWrapper.h"
#include "Runtime/Mono/Host/ScriptingUtility.h"
#include "Runtime/Renderers/Renderer.h"
#include "Runtime/Textures/Texture2D.h"

namespace
{
    // Reads one of the manager's common script classes through a pointer to member. Without a
    // manager the result is null, and FloatArray and Vector3Array then return null instead of
    // creating an array.
    MonoClass* LightmapCommonClass(MonoClass* CommonScriptingClasses::*member)
    {
        MonoManager* manager = GetMonoManager();
        return manager != nullptr ? manager->GetCommonClasses().*member : nullptr;
    }

    MonoArray* FloatArray(const float* values, size_t count)
    {
        MonoClass* floatClass = LightmapCommonClass(&CommonScriptingClasses::floatSingle);
        if (floatClass == nullptr)
            return nullptr;
        MonoArray* array = CreateScriptingArray(floatClass, count);
        // An empty array has no element 0 to take the address of, and memcpy must not get the null
        // pointer that comes with a count of zero.
        if (array != nullptr && count > 0)
            std::memcpy(ScriptingArrayElementAddressSized(array, sizeof(float), 0), values, sizeof(float) * count);
        return array;
    }

    // The elements are copied as raw bytes, so the script vector has to keep the size and layout
    // of Vector3f. LightProbeGroup_get_probePositions relies on (nullptr, 0) giving an empty array
    // here, not null.
    MonoArray* Vector3Array(const Vector3f* values, size_t count)
    {
        MonoClass* vectorClass = LightmapCommonClass(&CommonScriptingClasses::vector3);
        if (vectorClass == nullptr)
            return nullptr;
        MonoArray* array = CreateScriptingArray(vectorClass, count);
        if (array != nullptr && count > 0)
            std::memcpy(ScriptingArrayElementAddressSized(array, sizeof(Vector3f), 0), values, sizeof(Vector3f) * count);
        return array;
    }

    MonoClass* LightmapDataClass()
    {
        MonoManager* manager = GetMonoManager();
        return manager != nullptr ? manager->GetScriptingClassCache().GetType(kEngineAssemblyName, kEngineNameSpace, "LightmapData") : nullptr;
    }

    // Only Texture2D wrappers become references; anything else is stored as none.
    PPtr<Texture2D> TextureFromField(MonoObject* element, const char* field)
    {
        // The field is found by name, so the strings passed in have to match the field names of
        // the script class. An empty field or a destroyed texture ends up as a reference with
        // instance ID 0.
        Texture2D* texture = ScriptingObjectToObject<Texture2D>(GetScriptingObjectFieldByName(element, field));
        return PPtr<Texture2D>(texture);
    }

    MonoArray* LightmapSettings_get_lightmaps()
    {
        MonoManager* manager = GetMonoManager();
        MonoClass* dataClass = LightmapDataClass();
        if (manager == nullptr || dataClass == nullptr)
            return nullptr;
        const LightmapSettings* settings = GetLightmapSettingsPtr();
        // Missing settings count as no lightmaps and give an empty array, not null. The loop reads
        // settings only when count is above zero, which implies that the pointer is not null.
        const size_t count = settings != nullptr ? settings->GetLightmaps().size() : 0;
        MonoArray* array = CreateScriptingArray(dataClass, count);
        if (array == nullptr)
            return nullptr;
        for (size_t i = 0; i < count; ++i)
        {
            const LightmapData& data = settings->GetLightmaps()[i];
            MonoObject* element = manager->InstantiateClass(dataClass);
            if (element == nullptr)
                return nullptr;
            SetScriptingObjectFieldByName(element, "m_Lightmap", GetScriptingObject(data.m_Lightmap.Resolve()));
            SetScriptingObjectFieldByName(element, "m_IndirectLightmap", GetScriptingObject(data.m_IndirectLightmap.Resolve()));
            ScriptingArraySetObject(array, i, element);
        }
        return array;
    }
    void LightmapSettings_set_lightmaps(MonoArray* lightmaps)
    {
        // A null array counts as length zero, so assigning null clears the lightmaps.
        const uintptr_t count = lightmaps != nullptr ? GetScriptingArrayLength(lightmaps) : 0;
        // The whole array is converted into this local list before the settings are touched. If
        // slot 1 is null, the list already holds slot 0, but the function returns before
        // SetLightmaps and the old lightmaps stay in place.
        LightmapSettings::Lightmaps converted(kMemTempAlloc);
        converted.reserve(count);
        for (uintptr_t i = 0; i < count; ++i)
        {
            MonoObject* element = CheckNullOrRaise(ScriptingArrayGetObject(lightmaps, i));
            if (element == nullptr)
                return;
            LightmapData data;
            data.m_Lightmap = TextureFromField(element, "m_Lightmap");
            data.m_IndirectLightmap = TextureFromField(element, "m_IndirectLightmap");
            converted.push_back(data);
        }
        if (LightmapSettings* settings = GetLightmapSettingsPtr())
            settings->SetLightmaps(converted);
    }

    int LightmapSettings_get_lightmapsMode()
    {
        const LightmapSettings* settings = GetLightmapSettingsPtr();
        return settings != nullptr ? settings->GetLightmapsMode() : LightmapSettings::kDualLightmaps;
    }
    void LightmapSettings_set_lightmapsMode(int mode)
    {
        // The cast folds both limits into one comparison: -1 becomes 4294967295, which is above
        // kRNMLightmaps, as 4 is, while 0 to 3 pass.
        if ((unsigned)mode > (unsigned)LightmapSettings::kRNMLightmaps)
        {
            RaiseArgumentException("Invalid value for lightmapsmode");
            return;
        }
        if (LightmapSettings* settings = GetLightmapSettingsPtr())
            settings->SetLightmapsMode(mode);
    }
    int LightmapSettings_get_bakedColorSpace()
    {
        const LightmapSettings* settings = GetLightmapSettingsPtr();
        return settings != nullptr ? settings->GetBakedColorSpace() : 0;
    }
    // The value is dropped, so a later read still gives what the settings hold, or 0 without
    // settings.
    void LightmapSettings_set_bakedColorSpace(int) {}
    MonoObject* LightmapSettings_get_lightProbes()
    {
        const LightmapSettings* settings = GetLightmapSettingsPtr();
        return settings != nullptr ? GetScriptingObject(settings->GetLightProbes()) : nullptr;
    }
    void LightmapSettings_set_lightProbes(MonoObject* probes)
    {
        if (LightmapSettings* settings = GetLightmapSettingsPtr())
            settings->SetLightProbes(ScriptingObjectToObject<LightProbes>(probes));
    }

    // The array is checked before the probes, so a wrong length is reported even for destroyed
    // probes.
    void LightProbes_INTERNAL_CALL_GetInterpolatedLightProbe(MonoObject* self, const Vector3f* position, MonoObject* renderer, MonoArray* coefficients)
    {
        // The memcpy at the end writes 27 floats without a check of its own, so this test is what
        // keeps it inside the script array.
        if (coefficients == nullptr || GetScriptingArrayLength(coefficients) != 27)
        {
            RaiseArgumentException("Coefficients array must have 9*3 elements");
            return;
        }
        LightProbes* probes = ScriptingObjectToObjectOrRaise<LightProbes>(self);
        if (probes == nullptr)
            return;
        // sh has no initial value and is copied out whole, so GetInterpolatedLightProbe has to
        // fill all 27 floats, also for a set without cells. The cell, weights and t do not reach
        // the script.
        float sh[27];
        float weights[4];
        float t = 0.0f;
        int cell = -1;
        // The renderer is optional: this conversion does not raise, unlike the one used for self.
        Renderer* nativeRenderer = ScriptingObjectToObject<Renderer>(renderer);
        GetInterpolatedLightProbe(probes, *position, nativeRenderer, sh, cell, weights, t);
        std::memcpy(ScriptingArrayElementAddressSized(coefficients, sizeof(float), 0), sh, sizeof(sh));
    }
    MonoArray* LightProbes_get_positions(MonoObject* self)
    {
        LightProbes* probes = ScriptingObjectToObjectOrRaise<LightProbes>(self);
        return probes != nullptr ? Vector3Array(probes->GetPositions().data(), probes->GetPositions().size()) : nullptr;
    }
    MonoArray* LightProbes_get_coefficients(MonoObject* self)
    {
        LightProbes* probes = ScriptingObjectToObjectOrRaise<LightProbes>(self);
        if (probes == nullptr)
            return nullptr;
        const dynamic_array<LightProbeCoefficients>& sets = probes->GetCoefficients();
        // The sets are read as one run of floats, which needs each LightProbeCoefficients to be
        // exactly 27 floats with no padding: two probes give 54 floats, and element 27 is the
        // first of the second probe. An empty list has no sets[0], hence the null with a count of
        // zero.
        return FloatArray(sets.empty() ? nullptr : sets[0].sh, sets.size() * 27);
    }
    void LightProbes_set_coefficients(MonoObject* self, MonoArray* values)
    {
        LightProbes* probes = ScriptingObjectToObjectOrRaise<LightProbes>(self);
        if (probes == nullptr)
            return;
        const int count = values != nullptr ? (int)GetScriptingArrayLength(values) : 0;
        // The array covers the coefficients of all probes at once, so with two probes only a
        // length of 54 passes. A set without probes accepts a null or empty array, as both count
        // as 0.
        if (count != probes->GetProbeCount() * 27)
        {
            RaiseArgumentException("Coefficients array must have probeCount*9*3 elements");
            return;
        }
        // Used in place of the element address when count is zero, so SetCoefficients gets a
        // pointer that is not null although there is nothing to read. It has one element because
        // standard C++ has no arrays of length zero.
        static const float kNoCoefficients[1] = { 0.0f };
        probes->SetCoefficients(count > 0 ? reinterpret_cast<const float*>(ScriptingArrayElementAddressSized(values, sizeof(float), 0)) : kNoCoefficients, count);
    }
    int LightProbes_get_count(MonoObject* self)
    {
        LightProbes* probes = ScriptingObjectToObjectOrRaise<LightProbes>(self);
        return probes != nullptr ? probes->GetProbeCount() : 0;
    }
    int LightProbes_get_cellCount(MonoObject* self)
    {
        LightProbes* probes = ScriptingObjectToObjectOrRaise<LightProbes>(self);
        return probes != nullptr ? probes->GetCellCount() : 0;
    }

    // The receiver is not converted, so a null or destroyed group raises nothing here. The result
    // is a new empty array, whatever was passed to the setter.
    MonoArray* LightProbeGroup_get_probePositions(MonoObject*) { return Vector3Array(nullptr, 0); }
    void LightProbeGroup_set_probePositions(MonoObject*, MonoArray*) {}

    void Shader_WarmupAllShaders() { WarmupAllShaders(); }

    // The string is the link between a script declaration and its function, and the compiler
    // checks neither the name nor the parameters against the script side. Instance members take
    // the wrapper as their first parameter, while those of LightmapSettings and Shader take only
    // their values.
    const ScriptingInternalCall kLightmapBindings[] = {
        { "RivizAdudiv.LightmapSettings::get_lightmaps", &LightmapSettings_get_lightmaps },
        { "RivizAdudiv.LightmapSettings::set_lightmaps", &LightmapSettings_set_lightmaps },
        { "RivizAdudiv.LightmapSettings::get_lightmapsMode", &LightmapSettings_get_lightmapsMode },
        { "RivizAdudiv.LightmapSettings::set_lightmapsMode", &LightmapSettings_set_lightmapsMode },
        { "RivizAdudiv.LightmapSettings::get_bakedColorSpace", &LightmapSettings_get_bakedColorSpace },
        { "RivizAdudiv.LightmapSettings::set_bakedColorSpace", &LightmapSettings_set_bakedColorSpace },
        { "RivizAdudiv.LightmapSettings::get_lightProbes", &LightmapSettings_get_lightProbes },
        { "RivizAdudiv.LightmapSettings::set_lightProbes", &LightmapSettings_set_lightProbes },
        { "RivizAdudiv.LightProbes::INTERNAL_CALL_GetInterpolatedLightProbe", &LightProbes_INTERNAL_CALL_GetInterpolatedLightProbe },
        { "RivizAdudiv.LightProbes::get_positions", &LightProbes_get_positions },
        { "RivizAdudiv.LightProbes::get_coefficients", &LightProbes_get_coefficients },
        { "RivizAdudiv.LightProbes::set_coefficients", &LightProbes_set_coefficients },
        { "RivizAdudiv.LightProbes::get_count", &LightProbes_get_count },
        { "RivizAdudiv.LightProbes::get_cellCount", &LightProbes_get_cellCount },
        { "RivizAdudiv.LightProbeGroup::get_probePositions", &LightProbeGroup_get_probePositions },
        { "RivizAdudiv.LightProbeGroup::set_probePositions", &LightProbeGroup_set_probePositions },
        { "RivizAdudiv.Shader::WarmupAllShaders", &Shader_WarmupAllShaders },
    };
}

// Has to run before scripts first call one of these members, because Mono looks an internal call
// up by its registered name.
void RegisterLightmapBindings()
{
    RegisterScriptingInternalCalls(kLightmapBindings);
}
