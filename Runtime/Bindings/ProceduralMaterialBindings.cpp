// The internal calls of "RivizAdudiv.ProceduralMaterial" and "RivizAdudiv.ProceduralTexture".
// Input names that match no input never fail: getters answer their defaults.
#include <algorithm>
#include "Runtime/Bindings/ScriptingBindings.h"
#include "Runtime/Bindings/ScriptingTextureArrays.h"
#include "Runtime/Core/Math/Color.h"
#include "Runtime/Core/Math/Vector4f.h"
#include "Runtime/Core/Threads/Mutex.h"
#include "Runtime/Mono/Host/MonoManager.h"
#include "Runtime/Mono/Host/ScriptingObjectWrapper.h"
#include "Runtime/Mono/Host/ScriptingStrings.h"
#include "Runtime/Mono/Host/ScriptingUtility.h"
#include "Runtime/Textures/Procedural/ProceduralMaterial.h"
#include "Runtime/Textures/Procedural/ProceduralTexture.h"
#include "Runtime/Textures/Texture2D.h"

namespace
{
    // Turns the managed self into its native ProceduralMaterial. Every ProceduralMaterial call
    // below that takes a self goes through here and then tests the result for null before using
    // it, so a new call has to do the same.
    ProceduralMaterial* ProceduralOf(MonoObject* self)
    {
        return ScriptingObjectToObjectOrRaise<ProceduralMaterial>(self);
    }
    // Conversion of any managed string to the engine's string type. Besides input names it also
    // serves output names and the whole preset text, so nothing specific to input names belongs in
    // it.
    core::string Name(MonoString* name)
    {
        core::string text;
        ScriptingStringToStdString(text, name);
        return text;
    }

    // Builds a managed string array in the order of the list. The parameter type carries the
    // kMemSubstance allocator, so a vector with another allocator does not bind to it. An empty
    // list gives an array of length 0; null is kept for the case where the manager or its string
    // class is missing.
    MonoArray* StringArray(const std::vector<core::string, stl_allocator<core::string, kMemSubstance>>& texts)
    {
        MonoManager* manager = GetMonoManager();
        MonoClass* stringClass = manager != nullptr ? manager->GetCommonClasses().string : nullptr;
        if (stringClass == nullptr)
            return nullptr;
        MonoArray* array = CreateScriptingArray(stringClass, texts.size());
        for (size_t i = 0; i < texts.size(); i++)
            ScriptingArraySetObject(array, i, (MonoObject*)CreateScriptingString(texts[i]));
        return array;
    }

    // Works in two stages: a snapshot of the inputs is taken under the input mutex, then one
    // managed description is filled for each input from that snapshot. Element i of the result
    // describes input i. A material without inputs yields an empty array, whereas null means that
    // the material or the description class was not found.
    MonoArray* ProceduralMaterial_GetProceduralPropertyDescriptions(MonoObject* self)
    {
        ProceduralMaterial* material = ProceduralOf(self);
        MonoClass* descriptionClass = GetEngineScriptingClass("ProceduralPropertyDescription", true);
        if (material == nullptr || descriptionClass == nullptr)
            return nullptr;
        // Declared outside the locked block so that the copy outlives the lock.
        ProceduralMaterial::Inputs inputs;
        {
            // The lock covers the copy and nothing else. Creating managed objects and strings
            // happens after it is released, so the mutex is not held across allocations in the
            // script runtime. Reading GetInputs() directly in the loop below would lose that
            // protection.
            Mutex::AutoLock lock(ProceduralMaterial::GetInputMutex());
            inputs = material->GetInputs();
        }
        MonoArray* descriptions = CreateScriptingArray(descriptionClass, inputs.size());
        for (size_t i = 0; i < inputs.size(); i++)
        {
            const SubstanceInput& input = inputs[i];
            MonoObject* description = InstantiateScriptingObject(descriptionClass);
            // The description goes into the array before its fields are set, so it can be reached
            // through the array while the strings and arrays below are being allocated.
            ScriptingArraySetObject(descriptions, i, description);
            // Fields are found by their text name, so these literals have to match the field names
            // of the managed class; the compiler cannot check them.
            SetScriptingObjectFieldByName(description, "name", (MonoObject*)CreateScriptingString(input.name));
            SetScriptingObjectFieldByName(description, "label", (MonoObject*)CreateScriptingString(input.label));
            SetScriptingObjectFieldByName(description, "group", (MonoObject*)CreateScriptingString(input.group));
            // Copies the raw bytes of the native value, so the managed field has to be as wide as
            // the size given: an int here, a float for the three range values below.
            SetScriptingValueFieldByName(description, "type", &input.type, sizeof(int));
            // The flag is masked and compared with 0 so that the field receives exactly 0 or 1,
            // whichever bit the flag occupies. It is a named variable because the setter needs an
            // address, and a MonoBoolean so that the size matches the managed field.
            const MonoBoolean hasRange = (input.flags & kSubstanceInputClamp) != 0;
            SetScriptingValueFieldByName(description, "hasRange", &hasRange, sizeof(hasRange));
            // The range values are copied even when hasRange is 0, so a reader has to look at
            // hasRange before relying on them.
            SetScriptingValueFieldByName(description, "minimum", &input.minimum, sizeof(float));
            SetScriptingValueFieldByName(description, "maximum", &input.maximum, sizeof(float));
            SetScriptingValueFieldByName(description, "step", &input.step, sizeof(float));
            // Declared inside the loop, so each input starts with an empty list. Two enum inputs
            // with 3 and 2 items give arrays of 3 and 2 strings, not 3 and 5.
            std::vector<core::string, stl_allocator<core::string, kMemSubstance>> options;
            // The text is all that is taken from an item, in the order of enumValues. An input
            // without enum items still gets an array, of length 0.
            for (const SubstanceEnumItem& item : input.enumValues)
                options.push_back(item.text);
            SetScriptingObjectFieldByName(description, "enumOptions", (MonoObject*)StringArray(options));
            SetScriptingObjectFieldByName(description, "componentLabels", (MonoObject*)StringArray(input.componentLabels));
        }
        return descriptions;
    }
    MonoBoolean ProceduralMaterial_HasProceduralProperty(MonoObject* self, MonoString* name)
    {
        ProceduralMaterial* material = ProceduralOf(self);
        // The && stops at a null material, so the name is converted only when there is something
        // to ask. The other getters get the same effect from ?: or an if.
        return material != nullptr && material->HasProceduralProperty(Name(name));
    }
    MonoBoolean ProceduralMaterial_GetProceduralBoolean(MonoObject* self, MonoString* name)
    {
        ProceduralMaterial* material = ProceduralOf(self);
        return material != nullptr && material->GetProceduralBoolean(Name(name));
    }
    void ProceduralMaterial_SetProceduralBoolean(MonoObject* self, MonoString* name, MonoBoolean value)
    {
        // Any nonzero byte from the managed side counts as true, so the material receives a proper
        // bool.
        if (ProceduralMaterial* material = ProceduralOf(self))
            material->SetProceduralBoolean(Name(name), value != 0);
    }
    float ProceduralMaterial_GetProceduralFloat(MonoObject* self, MonoString* name)
    {
        ProceduralMaterial* material = ProceduralOf(self);
        return material != nullptr ? material->GetProceduralFloat(Name(name)) : 0.0f;
    }
    void ProceduralMaterial_SetProceduralFloat(MonoObject* self, MonoString* name, float value)
    {
        if (ProceduralMaterial* material = ProceduralOf(self))
            material->SetProceduralFloat(Name(name), value);
    }
    // Returns the vector by value, which is why the table at the end registers it through
    // ScriptingResultOut under an INTERNAL_CALL_ name instead of using the macro.
    Vector4f ProceduralMaterial_GetProceduralVector(MonoObject* self, MonoString* name)
    {
        // Zeroed first because the material fills the array in place: with no material the answer
        // is (0, 0, 0, 0), and no component is ever returned uninitialised.
        float value[4] = { 0.0f, 0.0f, 0.0f, 0.0f };
        if (ProceduralMaterial* material = ProceduralOf(self))
            material->GetProceduralVector(Name(name), value);
        return Vector4f(value[0], value[1], value[2], value[3]);
    }
    // The vector arrives by pointer, so it is tested along with the material. If either is null
    // the call changes nothing.
    void ProceduralMaterial_INTERNAL_CALL_SetProceduralVector(MonoObject* self, MonoString* name, const Vector4f* value)
    {
        ProceduralMaterial* material = ProceduralOf(self);
        if (material == nullptr || value == nullptr)
            return;
        // The material takes four consecutive floats, so the members are laid out by name as x, y,
        // z, w instead of relying on the memory layout of Vector4f.
        const float components[4] = { value->x, value->y, value->z, value->w };
        material->SetProceduralVector(Name(name), components);
    }
    // Colours have no storage call of their own: they are read through the same vector call, with
    // components 0 to 3 taken as r, g, b, a. An input holding (1, 0.5, 0, 1) reads as red 1, green
    // 0.5, blue 0, alpha 1. Without a material the answer is black with alpha 0.
    ColorRGBAf ProceduralMaterial_GetProceduralColor(MonoObject* self, MonoString* name)
    {
        float value[4] = { 0.0f, 0.0f, 0.0f, 0.0f };
        if (ProceduralMaterial* material = ProceduralOf(self))
            material->GetProceduralVector(Name(name), value);
        return ColorRGBAf(value[0], value[1], value[2], value[3]);
    }
    // Counterpart of the colour getter, sharing SetProceduralVector with the vector setter. The
    // components are passed on as they are, with no colour space conversion here, so what is set
    // through this call has the same numbers as a vector set by name.
    void ProceduralMaterial_INTERNAL_CALL_SetProceduralColor(MonoObject* self, MonoString* name, const ColorRGBAf* value)
    {
        ProceduralMaterial* material = ProceduralOf(self);
        if (material == nullptr || value == nullptr)
            return;
        const float components[4] = { value->r, value->g, value->b, value->a };
        material->SetProceduralVector(Name(name), components);
    }
    int ProceduralMaterial_GetProceduralEnum(MonoObject* self, MonoString* name)
    {
        ProceduralMaterial* material = ProceduralOf(self);
        const int index = material != nullptr ? material->GetProceduralEnum(Name(name)) : 0;
        // A negative index from the material is turned into 0, so the caller never sees one. An
        // answer of -1 becomes 0 and 2 stays 2, which also means that a 0 alone does not tell the
        // first option from an input without a valid index.
        return index < 0 ? 0 : index;
    }
    // The index is handed over unchecked, unlike the getter, which corrects negative values on the
    // way out.
    void ProceduralMaterial_SetProceduralEnum(MonoObject* self, MonoString* name, int index)
    {
        if (ProceduralMaterial* material = ProceduralOf(self))
            material->SetProceduralEnum(Name(name), index);
    }
    MonoObject* ProceduralMaterial_GetProceduralTexture(MonoObject* self, MonoString* name)
    {
        ProceduralMaterial* material = ProceduralOf(self);
        // Scripts need the managed wrapper, so the native texture goes through GetScriptingObject
        // before it is returned.
        return material != nullptr ? GetScriptingObject(material->GetProceduralTexture(Name(name))) : nullptr;
    }
    void ProceduralMaterial_SetProceduralTexture(MonoObject* self, MonoString* name, MonoObject* texture)
    {
        // The texture uses the conversion without OrRaise and its result is not tested here, so a
        // null result is passed on to the material. The self above does use the raising
        // conversion.
        if (ProceduralMaterial* material = ProceduralOf(self))
            material->SetProceduralTexture(Name(name), ScriptingObjectToObject<Texture2D>(texture));
    }
    MonoBoolean ProceduralMaterial_IsProceduralPropertyCached(MonoObject* self, MonoString* name)
    {
        ProceduralMaterial* material = ProceduralOf(self);
        return material != nullptr && material->IsProceduralPropertyCached(Name(name));
    }
    void ProceduralMaterial_CacheProceduralProperty(MonoObject* self, MonoString* name, MonoBoolean value)
    {
        if (ProceduralMaterial* material = ProceduralOf(self))
            material->CacheProceduralProperty(Name(name), value != 0);
    }
    void ProceduralMaterial_ClearCache(MonoObject* self)
    {
        if (ProceduralMaterial* material = ProceduralOf(self))
            material->ClearCache();
    }
    int ProceduralMaterial_get_cacheSize(MonoObject* self)
    {
        ProceduralMaterial* material = ProceduralOf(self);
        return material != nullptr ? material->GetCacheSize() : 0;
    }
    // The size is forwarded unchanged; any limit on it has to come from SetCacheSize. The same
    // holds for the update rate below.
    void ProceduralMaterial_set_cacheSize(MonoObject* self, int size)
    {
        if (ProceduralMaterial* material = ProceduralOf(self))
            material->SetCacheSize(size);
    }
    int ProceduralMaterial_get_animationUpdateRate(MonoObject* self)
    {
        ProceduralMaterial* material = ProceduralOf(self);
        return material != nullptr ? material->GetAnimationUpdateRate() : 0;
    }
    void ProceduralMaterial_set_animationUpdateRate(MonoObject* self, int rate)
    {
        if (ProceduralMaterial* material = ProceduralOf(self))
            material->SetAnimationUpdateRate(rate);
    }
    void ProceduralMaterial_RebuildTextures(MonoObject* self)
    {
        if (ProceduralMaterial* material = ProceduralOf(self))
            material->RebuildTextures();
    }
    void ProceduralMaterial_RebuildTexturesImmediately(MonoObject* self)
    {
        if (ProceduralMaterial* material = ProceduralOf(self))
            material->RebuildTexturesImmediately();
    }
    // Asks about this one material, while StopRebuilds below takes no self and acts through a
    // static function.
    MonoBoolean ProceduralMaterial_get_isProcessing(MonoObject* self)
    {
        ProceduralMaterial* material = ProceduralOf(self);
        return material != nullptr && material->IsProcessing();
    }
    // Static on both sides: there is no self to convert and no material to test, so it cannot be
    // limited to a single material. The support and processor usage calls below have the same
    // shape.
    void ProceduralMaterial_StopRebuilds()
    {
        ProceduralMaterial::StopRebuilds();
    }
    MonoBoolean ProceduralMaterial_get_isCachedDataAvailable(MonoObject* self)
    {
        ProceduralMaterial* material = ProceduralOf(self);
        return material != nullptr && material->IsCachedDataAvailable();
    }
    MonoBoolean ProceduralMaterial_get_isLoadTimeGenerated(MonoObject* self)
    {
        ProceduralMaterial* material = ProceduralOf(self);
        return material != nullptr && material->IsLoadTimeGenerated();
    }
    void ProceduralMaterial_set_isLoadTimeGenerated(MonoObject* self, MonoBoolean generated)
    {
        if (ProceduralMaterial* material = ProceduralOf(self))
            material->SetLoadTimeGenerated(generated != 0);
    }
    // Read only from scripts: the table holds no setter for it. The value crosses as a plain int,
    // 0 when there is no material.
    int ProceduralMaterial_get_loadingBehavior(MonoObject* self)
    {
        ProceduralMaterial* material = ProceduralOf(self);
        return material != nullptr ? material->GetLoadingBehavior() : 0;
    }
    MonoBoolean ProceduralMaterial_get_isSupported()
    {
        return ProceduralMaterial::IsSupported();
    }
    int ProceduralMaterial_get_substanceProcessorUsage()
    {
        return ProceduralMaterial::GetSubstanceProcessorUsage();
    }
    void ProceduralMaterial_set_substanceProcessorUsage(int usage)
    {
        ProceduralMaterial::SetSubstanceProcessorUsage(usage);
    }
    MonoString* ProceduralMaterial_get_preset(MonoObject* self)
    {
        ProceduralMaterial* material = ProceduralOf(self);
        // Without a material the script receives a null string, not an empty one.
        return material != nullptr ? CreateScriptingString(material->GetPreset()) : nullptr;
    }
    void ProceduralMaterial_set_preset(MonoObject* self, MonoString* preset)
    {
        // Name() serves here as a plain string conversion; the argument is the entire preset text.
        if (ProceduralMaterial* material = ProceduralOf(self))
            material->SetPreset(Name(preset));
    }
    // Wraps each generated texture in its managed object, in the material's own order. Null means
    // that the material or the Texture class is missing; a material with no outputs gives an empty
    // array.
    MonoArray* ProceduralMaterial_GetGeneratedTextures(MonoObject* self)
    {
        ProceduralMaterial* material = ProceduralOf(self);
        MonoClass* textureClass = GetEngineScriptingClass("Texture", false);
        if (material == nullptr || textureClass == nullptr)
            return nullptr;
        // Held by reference, unlike the copied inputs above, so the list has to keep its contents
        // until the loop has finished.
        const ProceduralMaterial::Textures& textures = material->GetGeneratedTextures();
        MonoArray* array = CreateScriptingArray(textureClass, textures.size());
        for (size_t i = 0; i < textures.size(); i++)
            ScriptingArraySetObject(array, i, GetScriptingObject(textures[i]));
        return array;
    }
    // Looks up one output by name without building the whole array.
    MonoObject* ProceduralMaterial_GetGeneratedTexture(MonoObject* self, MonoString* name)
    {
        ProceduralMaterial* material = ProceduralOf(self);
        return material != nullptr ? GetScriptingObject(material->GetGeneratedTexture(Name(name))) : nullptr;
    }
    MonoBoolean ProceduralMaterial_get_isReadable(MonoObject* self)
    {
        ProceduralMaterial* material = ProceduralOf(self);
        return material != nullptr && material->IsReadable();
    }
    void ProceduralMaterial_set_isReadable(MonoObject* self, MonoBoolean readable)
    {
        if (ProceduralMaterial* material = ProceduralOf(self))
            material->SetReadable(readable != 0);
    }

    // The counterpart of ProceduralOf for the texture calls that follow. Its result can be tested
    // in the same way, and each of them does so before touching the texture.
    ProceduralTexture* Output(MonoObject* self)
    {
        return ScriptingObjectToObjectOrRaise<ProceduralTexture>(self);
    }
    int ProceduralTexture_GetProceduralOutputType(MonoObject* self)
    {
        ProceduralTexture* texture = Output(self);
        return texture != nullptr ? texture->GetOutputType() : 0;
    }
    // The way back from an output to the material that it belongs to, returned as the managed
    // object.
    MonoObject* ProceduralTexture_GetProceduralMaterial(MonoObject* self)
    {
        ProceduralTexture* texture = Output(self);
        return texture != nullptr ? GetScriptingObject(texture->GetProceduralMaterial()) : nullptr;
    }
    MonoBoolean ProceduralTexture_get_hasAlpha(MonoObject* self)
    {
        ProceduralTexture* texture = Output(self);
        return texture != nullptr && texture->HasAlpha();
    }
    MonoBoolean ProceduralTexture_HasBeenGenerated(MonoObject* self)
    {
        ProceduralTexture* texture = Output(self);
        return texture != nullptr && texture->HasBeenGenerated();
    }
    int ProceduralTexture_get_format(MonoObject* self)
    {
        ProceduralTexture* texture = Output(self);
        return texture != nullptr ? texture->GetFormat() : 0;
    }
    // Allocates a managed colour array for the requested block and lets the texture write into it.
    // The size limits are worked out first, because the array helper needs them before any pixel
    // is read. A missing texture or colour class gives null.
    MonoArray* ProceduralTexture_GetPixels32(MonoObject* self, int x, int y, int blockWidth, int blockHeight)
    {
        ProceduralTexture* texture = Output(self);
        MonoManager* manager = GetMonoManager();
        MonoClass* color32 = manager != nullptr ? manager->GetCommonClasses().color32 : nullptr;
        if (texture == nullptr || color32 == nullptr)
            return nullptr;
        // The image is the larger of what the device holds and the readable copy; an output not
        // generated yet has no size, and none is larger than the kit's largest output.
        const int kLargestOutputSide = 4096;
        // Width and height are compared separately, so the limit may match neither source as a
        // whole. With 256 by 256 on the device and a readable copy of 512 by 128, the limit is 512
        // by 256.
        int limitWidth = std::max(texture->GetDataWidth(), texture->GetBakedParameters().width);
        int limitHeight = std::max(texture->GetDataHeight(), texture->GetBakedParameters().height);
        // One missing side is enough to replace both, so 512 by 0 becomes 4096 by 4096. Without
        // this, an output with no size yet would set a limit of 0 for every request.
        if (limitWidth <= 0 || limitHeight <= 0)
            limitWidth = limitHeight = kLargestOutputSide;
        // Each side of the array is raised to at least 1, so a request of 0 by 5 asks for a 1 by 5
        // array and a negative side never reaches the allocation. The read below still receives
        // the sides as the script gave them.
        MonoArray* colors = CreateScriptingBlockArray(color32, std::max(blockWidth, 1), std::max(blockHeight, 1), limitWidth, limitHeight);
        // The address of element 0 is taken only if the array has one. The texture then writes
        // straight into the managed storage, with no buffer in between; an empty array is returned
        // untouched.
        if (colors != nullptr && GetScriptingArrayLength(colors) > 0)
            texture->GetPixels32(x, y, blockWidth, blockHeight, reinterpret_cast<ColorRGBA32*>(ScriptingArrayElementAddressSized(colors, 4, 0)));
        return colors;
    }

// Builds one table row from a class and a method. ProceduralMaterial with ClearCache gives the
// text "RivizAdudiv.ProceduralMaterial::ClearCache" and the address of
// ProceduralMaterial_ClearCache, so the function's name has to follow that pattern, and renaming
// it changes the name that scripts bind to.
#define DUROZ_PROCEDURAL_CALL(klass, name) { "RivizAdudiv." #klass "::" #name, &klass##_##name }

    // Pairs every managed name with its function; a call that has no row here is not registered.
    // The two rows written out by hand are the getters that return a struct, whose registered name
    // differs from the function's name. Both classes share the table, so a single registration
    // covers them.
    const ScriptingInternalCall kProceduralMaterialBindings[] = {
        DUROZ_PROCEDURAL_CALL(ProceduralMaterial, GetProceduralPropertyDescriptions),
        DUROZ_PROCEDURAL_CALL(ProceduralMaterial, HasProceduralProperty),
        DUROZ_PROCEDURAL_CALL(ProceduralMaterial, GetProceduralBoolean),
        DUROZ_PROCEDURAL_CALL(ProceduralMaterial, SetProceduralBoolean),
        DUROZ_PROCEDURAL_CALL(ProceduralMaterial, GetProceduralFloat),
        DUROZ_PROCEDURAL_CALL(ProceduralMaterial, SetProceduralFloat),
        { "RivizAdudiv.ProceduralMaterial::INTERNAL_CALL_GetProceduralVector", ScriptingResultOut<&ProceduralMaterial_GetProceduralVector> },
        DUROZ_PROCEDURAL_CALL(ProceduralMaterial, INTERNAL_CALL_SetProceduralVector),
        { "RivizAdudiv.ProceduralMaterial::INTERNAL_CALL_GetProceduralColor", ScriptingResultOut<&ProceduralMaterial_GetProceduralColor> },
        DUROZ_PROCEDURAL_CALL(ProceduralMaterial, INTERNAL_CALL_SetProceduralColor),
        DUROZ_PROCEDURAL_CALL(ProceduralMaterial, GetProceduralEnum),
        DUROZ_PROCEDURAL_CALL(ProceduralMaterial, SetProceduralEnum),
        DUROZ_PROCEDURAL_CALL(ProceduralMaterial, GetProceduralTexture),
        DUROZ_PROCEDURAL_CALL(ProceduralMaterial, SetProceduralTexture),
        DUROZ_PROCEDURAL_CALL(ProceduralMaterial, IsProceduralPropertyCached),
        DUROZ_PROCEDURAL_CALL(ProceduralMaterial, CacheProceduralProperty),
        DUROZ_PROCEDURAL_CALL(ProceduralMaterial, ClearCache),
        DUROZ_PROCEDURAL_CALL(ProceduralMaterial, get_cacheSize),
        DUROZ_PROCEDURAL_CALL(ProceduralMaterial, set_cacheSize),
        DUROZ_PROCEDURAL_CALL(ProceduralMaterial, get_animationUpdateRate),
        DUROZ_PROCEDURAL_CALL(ProceduralMaterial, set_animationUpdateRate),
        DUROZ_PROCEDURAL_CALL(ProceduralMaterial, RebuildTextures),
        DUROZ_PROCEDURAL_CALL(ProceduralMaterial, RebuildTexturesImmediately),
        DUROZ_PROCEDURAL_CALL(ProceduralMaterial, get_isProcessing),
        DUROZ_PROCEDURAL_CALL(ProceduralMaterial, StopRebuilds),
        DUROZ_PROCEDURAL_CALL(ProceduralMaterial, get_isCachedDataAvailable),
        DUROZ_PROCEDURAL_CALL(ProceduralMaterial, get_isLoadTimeGenerated),
        DUROZ_PROCEDURAL_CALL(ProceduralMaterial, set_isLoadTimeGenerated),
        DUROZ_PROCEDURAL_CALL(ProceduralMaterial, get_loadingBehavior),
        DUROZ_PROCEDURAL_CALL(ProceduralMaterial, get_isSupported),
        DUROZ_PROCEDURAL_CALL(ProceduralMaterial, get_substanceProcessorUsage),
        DUROZ_PROCEDURAL_CALL(ProceduralMaterial, set_substanceProcessorUsage),
        DUROZ_PROCEDURAL_CALL(ProceduralMaterial, get_preset),
        DUROZ_PROCEDURAL_CALL(ProceduralMaterial, set_preset),
        DUROZ_PROCEDURAL_CALL(ProceduralMaterial, GetGeneratedTextures),
        DUROZ_PROCEDURAL_CALL(ProceduralMaterial, GetGeneratedTexture),
        DUROZ_PROCEDURAL_CALL(ProceduralMaterial, get_isReadable),
        DUROZ_PROCEDURAL_CALL(ProceduralMaterial, set_isReadable),
        DUROZ_PROCEDURAL_CALL(ProceduralTexture, GetProceduralOutputType),
        DUROZ_PROCEDURAL_CALL(ProceduralTexture, GetProceduralMaterial),
        DUROZ_PROCEDURAL_CALL(ProceduralTexture, get_hasAlpha),
        DUROZ_PROCEDURAL_CALL(ProceduralTexture, HasBeenGenerated),
        DUROZ_PROCEDURAL_CALL(ProceduralTexture, get_format),
        DUROZ_PROCEDURAL_CALL(ProceduralTexture, GetPixels32),
    };

#undef DUROZ_PROCEDURAL_CALL
}

// The one symbol here with external linkage; everything else sits in the unnamed namespace. The
// names in the table cannot be resolved through it until this has run.
void RegisterProceduralMaterialBindings()
{
    RegisterScriptingInternalCalls(kProceduralMaterialBindings);
}
