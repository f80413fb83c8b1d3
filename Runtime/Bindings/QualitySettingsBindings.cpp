// The internal calls of "RivizAdudiv.QualitySettings" (get_activeColorSpace is with the render
// texture calls): the current quality level, its fields, the queued frames and the colour space
// of the player settings.
#include <vector>
#include "Runtime/Bindings/ScriptingBindings.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Mono/Host/MonoManager.h"
#include "Runtime/Mono/Host/ScriptingStrings.h"
#include "Runtime/Mono/Host/ScriptingUtility.h"
#include "Runtime/Player/Settings/PlayerSettings.h"
#include "Runtime/Player/Settings/QualitySettings.h"

namespace
{
    // The manager always exists once the player runs; before that the readers answer a
    // default level and the writers return.
    const QualitySetting& CurrentQualityLevel()
    {
        // A function-local static, because the function returns a reference that has to stay valid
        // after it returns. It is built on the first call and is const, so no caller can alter the
        // fallback level.
        static const QualitySetting none;
        const QualitySettings* settings = GetQualitySettingsPtr();
        return settings != nullptr ? settings->GetCurrent() : none;
    }

    // Lists the level names in index order, so a position in the array is a level index. Without a
    // settings manager the result is an empty array; null is returned only when the string class
    // is missing.
    MonoArray* QualitySettings_get_names()
    {
        MonoManager* manager = GetMonoManager();
        MonoClass* stringClass = manager != nullptr ? manager->GetCommonClasses().string : nullptr;
        if (stringClass == nullptr)
            return nullptr;
        std::vector<core::string> names;
        if (const QualitySettings* settings = GetQualitySettingsPtr())
            settings->GetQualitySettingsNames(names);
        MonoArray* array = CreateScriptingArray(stringClass, names.size());
        for (size_t i = 0; i < names.size(); i++)
            ScriptingArraySetObject(array, i, (MonoObject*)CreateScriptingString(names[i]));
        return array;
    }

    int QualitySettings_GetQualityLevel()
    {
        const QualitySettings* settings = GetQualitySettingsPtr();
        return settings != nullptr ? settings->GetCurrentIndex() : 0;
    }
    // A second name for the same value, kept as a forward so that both stay in agreement.
    int QualitySettings_get_currentLevel() { return QualitySettings_GetQualityLevel(); }

    // The index is passed on as given, since the manager does the clamping. Any nonzero flag asks
    // for the expensive changes too.
    void QualitySettings_SetQualityLevel(int index, MonoBoolean applyExpensiveChanges)
    {
        if (QualitySettings* settings = GetQualitySettingsPtr())
            settings->SetCurrentIndex(index, applyExpensiveChanges != 0);
    }
    // A property setter has no room for a flag, so it passes 1: assigning currentLevel applies the
    // expensive changes.
    void QualitySettings_set_currentLevel(int level) { QualitySettings_SetQualityLevel(level, 1); }

    // The index clamps into the list, so a step past either end stays there and re-applies.
    void QualitySettings_IncreaseLevel(MonoBoolean applyExpensiveChanges)
    {
        // With two levels and index 1 this asks for 2, which the manager brings back to 1.
        if (QualitySettings* settings = GetQualitySettingsPtr())
            settings->SetCurrentIndex(settings->GetCurrentIndex() + 1, applyExpensiveChanges != 0);
    }
    void QualitySettings_DecreaseLevel(MonoBoolean applyExpensiveChanges)
    {
        // From index 0 this asks for -1, which ends at 0.
        if (QualitySettings* settings = GetQualitySettingsPtr())
            settings->SetCurrentIndex(settings->GetCurrentIndex() - 1, applyExpensiveChanges != 0);
    }

// Generates a getter and a setter for one property. The getter reads the field from the current
// level, or from the fallback level without a manager, and casts it to the managed type. The
// setter hands the raw value to the manager's own setter, which is where ranges are enforced, and
// does nothing without a manager.
#define DUROZ_QUALITY_PROPERTY(name, type, field, setter)                     \
    type QualitySettings_get_##name() { return (type)CurrentQualityLevel().field; } \
    void QualitySettings_set_##name(type value)                              \
    {                                                                         \
        if (QualitySettings* settings = GetQualitySettingsPtr())              \
            settings->setter(value);                                          \
    }

    // The first argument is the managed name and the third is the native field. They usually
    // agree, but masterTextureLimit reads textureQuality and anisotropicFiltering reads
    // anisotropicTextures.
    DUROZ_QUALITY_PROPERTY(pixelLightCount, int, pixelLightCount, SetPixelLightCount)
    DUROZ_QUALITY_PROPERTY(shadowProjection, int, shadowProjection, SetShadowProjection)
    DUROZ_QUALITY_PROPERTY(shadowCascades, int, shadowCascades, SetShadowCascades)
    DUROZ_QUALITY_PROPERTY(shadowDistance, float, shadowDistance, SetShadowDistance)
    DUROZ_QUALITY_PROPERTY(masterTextureLimit, int, textureQuality, SetMasterTextureLimit)
    DUROZ_QUALITY_PROPERTY(anisotropicFiltering, int, anisotropicTextures, SetAnisotropicFiltering)
    DUROZ_QUALITY_PROPERTY(lodBias, float, lodBias, SetLODBias)
    DUROZ_QUALITY_PROPERTY(maximumLODLevel, int, maximumLODLevel, SetMaximumLODLevel)
    DUROZ_QUALITY_PROPERTY(particleRaycastBudget, int, particleRaycastBudget, SetParticleRaycastBudget)
    DUROZ_QUALITY_PROPERTY(blendWeights, int, blendWeights, SetBlendWeights)
    DUROZ_QUALITY_PROPERTY(vSyncCount, int, vSyncCount, SetVSyncCount)
    DUROZ_QUALITY_PROPERTY(antiAliasing, int, antiAliasing, SetAntiAliasing)

#undef DUROZ_QUALITY_PROPERTY

    MonoBoolean QualitySettings_get_softVegetation() { return CurrentQualityLevel().softVegetation ? 1 : 0; }
    // Written out because a MonoBoolean has to be converted to bool here and back to 1 or 0 in the
    // getter.
    void QualitySettings_set_softVegetation(MonoBoolean value)
    {
        if (QualitySettings* settings = GetQualitySettingsPtr())
            settings->SetSoftVegetation(value != 0);
    }

    // The current device, the null device before graphics start.
    int QualitySettings_get_maxQueuedFrames() { return GetGfxDevice().GetMaxBufferedFrames(); }
    void QualitySettings_set_maxQueuedFrames(int frames)
    {
        // Limits the count to -1 through 10: 50 becomes 10, -7 becomes -1 and 3 stays 3. It goes
        // to the device and not to the current level, so no settings manager is needed.
        GetGfxDevice().SetMaxBufferedFrames(frames < -1 ? -1 : (frames > 10 ? 10 : frames));
    }

    // What the player settings ask for, whether or not the device can render it.
    int QualitySettings_get_desiredColorSpace()
    {
        // Without player settings the answer is 0.
        const PlayerSettings* player = GetPlayerSettingsPtr();
        return player != nullptr ? player->m_ActiveColorSpace : 0;
    }

#define DUROZ_QUALITY_CALL(name) { "RivizAdudiv.QualitySettings::" #name, &QualitySettings_##name }
// Expands to two rows, the getter and then the setter, so both functions must exist. A property
// with a getter alone, such as desiredColorSpace, uses the single form.
#define DUROZ_QUALITY_ACCESSORS(name) DUROZ_QUALITY_CALL(get_##name), DUROZ_QUALITY_CALL(set_##name)
    // Makes the functions above known to scripts; adding a property takes both its functions and a
    // row here.
    const ScriptingInternalCall kQualitySettingsBindings[] = {
        DUROZ_QUALITY_CALL(get_names),
        DUROZ_QUALITY_CALL(GetQualityLevel),
        DUROZ_QUALITY_CALL(SetQualityLevel),
        DUROZ_QUALITY_ACCESSORS(currentLevel),
        DUROZ_QUALITY_CALL(IncreaseLevel),
        DUROZ_QUALITY_CALL(DecreaseLevel),
        DUROZ_QUALITY_ACCESSORS(pixelLightCount),
        DUROZ_QUALITY_ACCESSORS(shadowProjection),
        DUROZ_QUALITY_ACCESSORS(shadowCascades),
        DUROZ_QUALITY_ACCESSORS(shadowDistance),
        DUROZ_QUALITY_ACCESSORS(masterTextureLimit),
        DUROZ_QUALITY_ACCESSORS(anisotropicFiltering),
        DUROZ_QUALITY_ACCESSORS(lodBias),
        DUROZ_QUALITY_ACCESSORS(maximumLODLevel),
        DUROZ_QUALITY_ACCESSORS(particleRaycastBudget),
        DUROZ_QUALITY_ACCESSORS(softVegetation),
        DUROZ_QUALITY_ACCESSORS(vSyncCount),
        DUROZ_QUALITY_ACCESSORS(antiAliasing),
        DUROZ_QUALITY_ACCESSORS(maxQueuedFrames),
        DUROZ_QUALITY_ACCESSORS(blendWeights),
        DUROZ_QUALITY_CALL(get_desiredColorSpace),
    };
#undef DUROZ_QUALITY_ACCESSORS
#undef DUROZ_QUALITY_CALL
}

// Registers the whole table at once, and is the only function here visible to other source files.
void RegisterQualitySettingsBindings()
{
    RegisterScriptingInternalCalls(kQualitySettingsBindings);
}
