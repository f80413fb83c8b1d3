// The internal calls of "RivizAdudiv.Shader", "RivizAdudiv.Material" and "RivizAdudiv.TextAsset".
#include <cstring>
#include "Runtime/Bindings/ScriptingBindings.h"
#include "Runtime/Bindings/ScriptingLastSetPass.h"
#include "Runtime/Camera/RenderLoops/LightmapSetup.h"
#include "Runtime/Core/Math/Color.h"
#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Core/Math/Vector2f.h"
#include "Runtime/Core/Utility/LogAssert.h"
#include "Runtime/Core/Utility/StringFormat.h"
#include "Runtime/Mono/Host/MonoManager.h"
#include "Runtime/Mono/Host/ScriptingExceptions.h"
#include "Runtime/Mono/Host/ScriptingObjectWrapper.h"
#include "Runtime/Mono/Host/ScriptingPropertyName.h"
#include "Runtime/Mono/Host/ScriptingStrings.h"
#include "Runtime/Mono/Host/ScriptingUtility.h"
#include "Runtime/Serialization/ResourceManager.h"
#include "Runtime/Shaders/ComputeBuffer.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Properties/PropertySheet.h"
#include "Runtime/Shaders/Properties/ShaderKeywordSet.h"
#include "Runtime/Shaders/Properties/ShaderLabGlobalState.h"
#include "Runtime/Shaders/Properties/TexEnv.h"
#include "Runtime/Shaders/RuntimeShader.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Textures/Procedural/ProceduralMaterial.h"
#include "Runtime/Textures/Texture.h"

using Duroz::Material;
using ShaderLab::FastPropertyName;
using ShaderLab::PropertySheet;

namespace
{
    // Wraps an ID that has already been resolved, so calls taking an int nameID need no string
    // lookup. The ID is expected to come from Shader_PropertyToID.
    FastPropertyName PropertyID(int id)
    {
        FastPropertyName name;
        name.index = id;
        return name;
    }

    // Uses the same conversion as Shader_PropertyToID, so a property reached by its name and one
    // reached by its ID are the same property.
    FastPropertyName PropertyNamed(MonoString* name)
    {
        return PropertyID(ScriptingStringToPropertyName(&name));
    }

    // The device handle of a managed compute buffer; 0 for null or one without a native buffer.
    ComputeBufferID BufferHandle(MonoObject* buffer)
    {
        const ComputeBuffer* native = buffer != nullptr ? static_cast<const ComputeBuffer*>(GetScriptingPtrField(buffer)) : nullptr;
        return native != nullptr ? native->GetBufferHandle() : ComputeBufferID();
    }

    // Shader.

    MonoObject* Shader_Find(MonoString* name)
    {
        // Without a script mapper the search finds nothing and returns null, just as a caller
        // would see for no result.
        ScriptMapper* mapper = GetScriptMapperPtr();
        return mapper != nullptr ? GetScriptingObject(mapper->FindShader(ScriptingStringToUTF8(name))) : nullptr;
    }

    // Searches the built-in resource table by class and name, where Shader_Find asks the script
    // mapper.
    MonoObject* Shader_FindBuiltin(MonoString* name)
    {
        // The temporary UTF-8 string lives until the end of the whole expression, so the pointer
        // from c_str() stays valid throughout GetResource.
        return GetScriptingObject(GetBuiltinResourceTable().GetResource(Shader::kClassID, ScriptingStringToUTF8(name).c_str()));
    }

    // The pattern for most instance calls here: convert the managed object, which raises for a
    // missing one, then test the pointer before using it and return a neutral value when it is
    // null.
    MonoBoolean Shader_get_isSupported(MonoObject* self)
    {
        Shader* shader = ScriptingObjectToObjectOrRaise<Shader>(self);
        return shader != nullptr && shader->IsSupported();
    }

    // Changes the global keyword set. Material_EnableKeyword passes its text to a single material
    // instead.
    void Shader_EnableKeyword(MonoString* keyword)
    {
        g_ShaderKeywords.Enable(CreateShaderKeyword(ScriptingStringToUTF8(keyword).c_str()));
    }

    void Shader_DisableKeyword(MonoString* keyword)
    {
        // Disabling goes through CreateShaderKeyword as enabling does, so that the same text leads
        // to the same keyword.
        g_ShaderKeywords.Disable(CreateShaderKeyword(ScriptingStringToUTF8(keyword).c_str()));
    }

    int Shader_get_maximumLOD(MonoObject* self)
    {
        Shader* shader = ScriptingObjectToObjectOrRaise<Shader>(self);
        return shader != nullptr ? shader->GetMaximumLOD() : 0;
    }

    void Shader_set_maximumLOD(MonoObject* self, int lod)
    {
        if (Shader* shader = ScriptingObjectToObjectOrRaise<Shader>(self))
            shader->SetMaximumLOD(lod);
    }

    // The global limit belongs to the Shader class and not to one shader, so no object is
    // converted and nothing can raise.
    int Shader_get_globalMaximumLOD()
    {
        return Shader::GetGlobalMaximumLOD();
    }

    void Shader_set_globalMaximumLOD(int lod)
    {
        Shader::SetGlobalMaximumLOD(lod);
    }

    // There are three outcomes: 0 when the shader object is missing, the default queue when the
    // shader has no runtime shader, and otherwise the queue the runtime shader reports.
    int Shader_get_renderQueue(MonoObject* self)
    {
        Shader* shader = ScriptingObjectToObjectOrRaise<Shader>(self);
        if (shader == nullptr)
            return 0;
        const ShaderLab::RuntimeShader* runtime = shader->GetRuntimeShader();
        return runtime != nullptr ? runtime->GetRenderQueue() : (int)ShaderLab::kDefaultRenderQueue;
    }

    // The colour goes into the sheet as a vector, with r, g, b and a becoming x, y, z and w.
    void Shader_INTERNAL_CALL_SetGlobalColor(int nameID, const ColorRGBAf* color)
    {
        // Stored as given: global colours are never taken to linear space.
        if (PropertySheet* sheet = ShaderLab::GetGlobalPropertySheet())
            sheet->SetVector(PropertyID(nameID), Vector4f(color->r, color->g, color->b, color->a));
    }

    // Like the other global setters, this drops the value without a message when there is no
    // global property sheet.
    void Shader_SetGlobalFloat(int nameID, float value)
    {
        if (PropertySheet* sheet = ShaderLab::GetGlobalPropertySheet())
            sheet->SetFloat(PropertyID(nameID), value);
    }

    // Uses the conversion that does not raise: a null texture is a permitted argument and reaches
    // the sheet as a null pointer.
    void Shader_SetGlobalTexture(int nameID, MonoObject* texture)
    {
        if (PropertySheet* sheet = ShaderLab::GetGlobalPropertySheet())
            sheet->SetTexture(PropertyID(nameID), ScriptingObjectToObject<Texture>(texture));
    }

    void Shader_INTERNAL_CALL_SetGlobalMatrix(int nameID, const Matrix4x4f* matrix)
    {
        // The 16 is the number of floats read from the matrix pointer, four rows by four columns.
        if (PropertySheet* sheet = ShaderLab::GetGlobalPropertySheet())
            sheet->SetMatrix(PropertyID(nameID), 16, matrix->GetPtr());
    }

    // Without a texture of that name in the global sheet there is nothing to change.
    ShaderLab::TexEnv* GlobalTexEnv(const FastPropertyName& name)
    {
        PropertySheet* sheet = ShaderLab::GetGlobalPropertySheet();
        return sheet != nullptr ? sheet->GetTexEnv(name) : nullptr;
    }

    // Works only once the name has a texture entry in the global sheet, so the texture has to be
    // set first. A call made earlier does nothing and logs nothing.
    void Shader_SetGlobalTexGenMode(MonoString* propertyName, int mode)
    {
        if (ShaderLab::TexEnv* env = GlobalTexEnv(PropertyNamed(propertyName)))
            env->SetTexGen(mode);
    }

    void Shader_SetGlobalTextureMatrixName(MonoString* propertyName, MonoString* matrixName)
    {
        // Both names are converted before either is tested. The property name is tested first, so
        // when both are empty only its error is logged.
        const core::string property = ScriptingStringToUTF8(propertyName);
        const core::string matrix = ScriptingStringToUTF8(matrixName);
        if (property.empty())
        {
            ErrorString("SetGlobalTextureMatrixName: Invalid empty propertyName");
            return;
        }
        if (matrix.empty())
        {
            ErrorString("SetGlobalTextureMatrixName: Invalid empty matrixName");
            return;
        }
        if (ShaderLab::TexEnv* env = GlobalTexEnv(FastPropertyName(property.c_str())))
        {
            // The flag is cleared together with the new name, because a transform that comes from
            // a named matrix can no longer be assumed to be the identity.
            env->matrixName = FastPropertyName(matrix.c_str());
            env->isIdentity = false;
        }
    }

    // A null buffer is not skipped: BufferHandle turns it into an empty handle, which is stored
    // under the name in place of the previous one.
    void Shader_SetGlobalBuffer(MonoString* propertyName, MonoObject* buffer)
    {
        if (PropertySheet* sheet = ShaderLab::GetGlobalPropertySheet())
            sheet->SetComputeBuffer(PropertyNamed(propertyName), BufferHandle(buffer));
    }

    // The result is what managed code passes back as nameID to the calls that take an int, which
    // lets it resolve a name once and reuse the ID.
    int Shader_PropertyToID(MonoString* name)
    {
        return ScriptingStringToPropertyName(&name);
    }

    // Material.

    // The procedural material's constructor runs this one: its object is made of its own class.
    void Material_Internal_CreateWithString(MonoObject* self, MonoString* contents)
    {
        const core::string source = ScriptingStringToUTF8(contents);
        MonoClass* procedural = GetEngineScriptingClass("ProceduralMaterial", true);
        // The class of the managed object decides which native type is made. A plain Material
        // bound to a ProceduralMaterial object would leave the managed class and the native object
        // out of step. The null test comes first because the class of self is read next.
        Material* material = self != nullptr && IsScriptingSubclassOf(GetScriptingObjectClass(self), procedural)
            ? ProceduralMaterial::CreateFromSource(source)
            : Material::CreateMaterialFromSource(source, 0);
        // When creation fails, self is simply left unbound.
        if (material != nullptr)
            BindScriptingObject(self, material);
    }

    // Converts the shader before creating anything, so a missing shader raises and leaves no
    // native material behind.
    void Material_Internal_CreateWithShader(MonoObject* self, MonoObject* shaderObject)
    {
        Shader* shader = ScriptingObjectToObjectOrRaise<Shader>(shaderObject);
        if (shader == nullptr)
            return;
        if (Material* material = Material::CreateMaterial(shader, 0))
            BindScriptingObject(self, material);
    }

    void Material_Internal_CreateWithMaterial(MonoObject* self, MonoObject* sourceObject)
    {
        Material* source = ScriptingObjectToObjectOrRaise<Material>(sourceObject);
        if (source == nullptr)
            return;
        // The copy is made from a reference, so source must have passed the null test above.
        if (Material* material = Material::CreateMaterialCopy(*source, 0))
            BindScriptingObject(self, material);
    }

    MonoObject* Material_get_shader(MonoObject* self)
    {
        Material* material = ScriptingObjectToObjectOrRaise<Material>(self);
        return material != nullptr ? GetScriptingObject(material->GetShader()) : nullptr;
    }

    // The two conversions differ on purpose: a missing material raises, while a null shader is
    // passed on to SetShader as null.
    void Material_set_shader(MonoObject* self, MonoObject* shader)
    {
        if (Material* material = ScriptingObjectToObjectOrRaise<Material>(self))
            material->SetShader(ScriptingObjectToObject<Shader>(shader));
    }

    void Material_INTERNAL_CALL_SetColor(MonoObject* self, int nameID, const ColorRGBAf* color)
    {
        if (Material* material = ScriptingObjectToObjectOrRaise<Material>(self))
            material->SetColor(PropertyID(nameID), *color);
    }

    // Entered raw: false leaves the set (and the exceptions) to INTERNAL_CALL_SetColor.
    MonoBoolean Material_INTERNAL_CALL_TrySetColor(MonoObject* self, int nameID, const ColorRGBAf* color)
    {
        Material* material = BoundScriptingObjectToObject<Material>(self);
        // A missing material and a refused in-place set both return 0, so the caller cannot tell
        // them apart and has to follow up with the full call in either case.
        return material != nullptr && material->TrySetColorInPlace(PropertyID(nameID), *color) ? 1 : 0;
    }

    // Returns the colour by value and is registered as INTERNAL_CALL_GetColor through
    // ScriptingResultOut. A missing material gives zero in all four channels, alpha included.
    ColorRGBAf Material_GetColor(MonoObject* self, int nameID)
    {
        Material* material = ScriptingObjectToObjectOrRaise<Material>(self);
        return material != nullptr ? material->GetColor(PropertyID(nameID)) : ColorRGBAf(0.0f, 0.0f, 0.0f, 0.0f);
    }

    // As with the shader setter, only the material must exist; a null texture goes through to
    // SetTexture.
    void Material_SetTexture(MonoObject* self, int nameID, MonoObject* texture)
    {
        if (Material* material = ScriptingObjectToObjectOrRaise<Material>(self))
            material->SetTexture(PropertyID(nameID), ScriptingObjectToObject<Texture>(texture));
    }

    MonoObject* Material_GetTexture(MonoObject* self, int nameID)
    {
        Material* material = ScriptingObjectToObjectOrRaise<Material>(self);
        return material != nullptr ? GetScriptingObject(material->GetTexture(PropertyID(nameID))) : nullptr;
    }

    // The result goes through the output pointer, which is written only when the material exists.
    // Otherwise the caller's value stays as it was.
    void Material_Internal_GetTextureOffset(MonoObject* self, MonoString* name, Vector2f* output)
    {
        if (Material* material = ScriptingObjectToObjectOrRaise<Material>(self))
            *output = material->GetTextureOffset(PropertyNamed(name));
    }

    void Material_Internal_GetTextureScale(MonoObject* self, MonoString* name, Vector2f* output)
    {
        if (Material* material = ScriptingObjectToObjectOrRaise<Material>(self))
            *output = material->GetTextureScale(PropertyNamed(name));
    }

    // The offset and scale calls take the property as text, so the name is resolved on each call,
    // unlike the calls that take a nameID.
    void Material_INTERNAL_CALL_SetTextureOffset(MonoObject* self, MonoString* name, const Vector2f* offset)
    {
        if (Material* material = ScriptingObjectToObjectOrRaise<Material>(self))
            material->SetTextureOffset(PropertyNamed(name), *offset);
    }

    void Material_INTERNAL_CALL_SetTextureScale(MonoObject* self, MonoString* name, const Vector2f* scale)
    {
        if (Material* material = ScriptingObjectToObjectOrRaise<Material>(self))
            material->SetTextureScale(PropertyNamed(name), *scale);
    }

    void Material_INTERNAL_CALL_SetMatrix(MonoObject* self, int nameID, const Matrix4x4f* matrix)
    {
        if (Material* material = ScriptingObjectToObjectOrRaise<Material>(self))
            material->SetMatrix(PropertyID(nameID), *matrix);
    }

    // The fallback is the identity matrix and not zeros, in contrast to the colour and float
    // getters.
    Matrix4x4f Material_GetMatrix(MonoObject* self, int nameID)
    {
        Material* material = ScriptingObjectToObjectOrRaise<Material>(self);
        return material != nullptr ? material->GetMatrix(PropertyID(nameID)) : Matrix4x4f(Matrix4x4f::kIdentity);
    }

    void Material_SetFloat(MonoObject* self, int nameID, float value)
    {
        if (Material* material = ScriptingObjectToObjectOrRaise<Material>(self))
            material->SetFloat(PropertyID(nameID), value);
    }

    float Material_GetFloat(MonoObject* self, int nameID)
    {
        Material* material = ScriptingObjectToObjectOrRaise<Material>(self);
        return material != nullptr ? material->GetFloat(PropertyID(nameID)) : 0.0f;
    }

    // A null or unbound buffer becomes an empty handle and is still passed to the material.
    void Material_SetBuffer(MonoObject* self, MonoString* name, MonoObject* buffer)
    {
        if (Material* material = ScriptingObjectToObjectOrRaise<Material>(self))
            material->SetBuffer(PropertyNamed(name), BufferHandle(buffer));
    }

    MonoBoolean Material_HasProperty(MonoObject* self, int nameID)
    {
        Material* material = ScriptingObjectToObjectOrRaise<Material>(self);
        return material != nullptr && material->HasProperty(PropertyID(nameID));
    }

    MonoString* Material_GetTag(MonoObject* self, MonoString* tag, MonoBoolean searchFallbacks, MonoString* defaultValue)
    {
        Material* material = ScriptingObjectToObjectOrRaise<Material>(self);
        if (material == nullptr)
            return nullptr;
        // The managed flag is inverted here: GetTag's second argument is true when the fallbacks
        // are not to be searched. The default value goes along into GetTag, so null is returned
        // only for a missing material.
        return CreateScriptingString(material->GetTag(ScriptingStringToUTF8(tag), searchFallbacks == 0, ScriptingStringToUTF8(defaultValue)));
    }

    // Blends the properties of two materials into this one. The objects are converted in the order
    // start, end, self, and the first one missing ends the call before any property has changed.
    void Material_Lerp(MonoObject* self, MonoObject* startObject, MonoObject* endObject, float t)
    {
        Material* start = ScriptingObjectToObjectOrRaise<Material>(startObject);
        if (start == nullptr)
            return;
        Material* end = ScriptingObjectToObjectOrRaise<Material>(endObject);
        if (end == nullptr)
            return;
        Material* material = ScriptingObjectToObjectOrRaise<Material>(self);
        if (material == nullptr)
            return;
        // A material may not have its property sheet yet, so missing ones are built first. If self
        // is also start or end, the later visit finds the sheet already there.
        for (Material* each : { start, end, material })
        {
            if (each->GetPropertySheet() == nullptr)
                each->BuildPropertySheet();
        }
        // Fetched only after the loop, since a pointer read earlier could still be null.
        PropertySheet* sheet = material->GetPropertySheet();
        // Building may still leave a material without a sheet, so all three are tested again
        // before being dereferenced.
        if (sheet == nullptr || start->GetPropertySheet() == nullptr || end->GetPropertySheet() == nullptr)
            return;
        // The blend writes straight into the sheet and passes by the material's own setters, so
        // the change has to be announced here. It comes after the tests, so an abandoned call
        // announces nothing.
        material->SetPropertiesChanged();
        // Keeps t within 0 to 1: 1.5 becomes 1 and gives the end values, -0.2 becomes 0 and gives
        // the start values.
        t = t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
        sheet->LerpProperties(*start->GetPropertySheet(), *end->GetPropertySheet(), t);
    }

    int Material_get_passCount(MonoObject* self)
    {
        Material* material = ScriptingObjectToObjectOrRaise<Material>(self);
        return material != nullptr ? material->GetPassCount() : 0;
    }

    // Activates one pass for later drawing and records what was set. The checks run from cheap to
    // specific: material, index range, then PassOptionsAvailable; the record is touched only after
    // all of them pass.
    MonoBoolean Material_SetPass(MonoObject* self, int pass)
    {
        Material* material = ScriptingObjectToObjectOrRaise<Material>(self);
        if (material == nullptr)
            return 0;
        // Valid indices run from 0 to count - 1, so a material with 3 passes accepts 0, 1 and 2,
        // and one with none refuses every index.
        const int count = material->GetPassCount();
        // A negative index would read before the pass list: refused like one past its end.
        if (pass < 0 || pass >= count)
        {
            // The "subshader (0)" part is fixed text in the message and not a value looked up from
            // the material.
            ErrorString(Format("Trying to access pass %d, but material '%s' subshader (0) has only %d valid passes.", pass, material->GetName(), count).c_str());
            return 0;
        }
        // Tested before the record is written, so a refused pass leaves the record of the previous
        // one in place.
        if (!PassOptionsAvailable(pass, material))
            return 0;
        // A reference to the shared record: the assignments below are what other code sees as the
        // last pass set.
        ScriptingLastSetPass& record = GetScriptingLastSetPass();
        Shader* shader = material->GetShader();
        // The shader is kept by instance ID and not by pointer, with 0 standing for no shader.
        record.shaderInstanceID = shader != nullptr ? shader->GetInstanceID() : 0;
        // A null result means the pass was not set. It is stored all the same, so the record does
        // not keep the channels of an earlier pass, and the call then returns false.
        record.channels = material->SetPass(pass);
        return record.channels != nullptr;
    }

    int Material_get_renderQueue(MonoObject* self)
    {
        Material* material = ScriptingObjectToObjectOrRaise<Material>(self);
        return material != nullptr ? material->GetRenderQueue() : 0;
    }

    // Sets the material's custom queue, while the getter above returns whatever GetRenderQueue
    // works out.
    void Material_set_renderQueue(MonoObject* self, int queue)
    {
        if (Material* material = ScriptingObjectToObjectOrRaise<Material>(self))
            material->SetCustomRenderQueue(queue);
    }

    void Material_CopyPropertiesFromMaterial(MonoObject* self, MonoObject* otherObject)
    {
        // The source is tested first: a missing one only logs, whatever this is.
        Material* other = ScriptingObjectToObject<Material>(otherObject);
        if (other == nullptr)
        {
            ErrorString("Trying to copy properties from null material.");
            return;
        }
        // The source was already tested above, so it can be dereferenced here; only a missing
        // destination raises.
        if (Material* material = ScriptingObjectToObjectOrRaise<Material>(self))
            material->CopyPropertiesFromMaterial(*other);
    }

    void Material_EnableKeyword(MonoObject* self, MonoString* keyword)
    {
        if (Material* material = ScriptingObjectToObjectOrRaise<Material>(self))
            material->EnableKeyword(ScriptingStringToUTF8(keyword));
    }

    void Material_DisableKeyword(MonoObject* self, MonoString* keyword)
    {
        if (Material* material = ScriptingObjectToObjectOrRaise<Material>(self))
            material->DisableKeyword(ScriptingStringToUTF8(keyword));
    }

    MonoArray* Material_get_shaderKeywords(MonoObject* self)
    {
        Material* material = ScriptingObjectToObjectOrRaise<Material>(self);
        if (material == nullptr)
            return nullptr;
        // This refers to the material's own list, whose strings are then turned into a managed
        // array. Editing that array does not alter the material; it has to be assigned back
        // through set_shaderKeywords.
        const Material::Keywords& keywords = material->GetShaderKeywords();
        return StringVectorToScriptingArray(keywords.data(), keywords.size());
    }

    void Material_set_shaderKeywords(MonoObject* self, MonoArray* array)
    {
        Material* material = ScriptingObjectToObjectOrRaise<Material>(self);
        if (material == nullptr)
            return;
        // The managed strings are gathered in a local list first, so the material receives the
        // whole set in one call and not keyword by keyword.
        Material::Keywords keywords;
        ScriptingArrayToStringVector(array, keywords);
        material->SetShaderKeywords(keywords);
    }

    // TextAsset.

    MonoString* TextAsset_get_text(MonoObject* self)
    {
        TextAsset* asset = ScriptingObjectToObjectOrRaise<TextAsset>(self);
        if (asset == nullptr)
            return nullptr;
        const core::string& script = asset->GetScript();
        // Built from a C string, so the text ends at the first zero byte. TextAsset_get_bytes uses
        // the stored size instead and returns the data after such a byte too.
        return CreateScriptingStringFromCString(script.c_str());
    }

    MonoArray* TextAsset_get_bytes(MonoObject* self)
    {
        TextAsset* asset = ScriptingObjectToObjectOrRaise<TextAsset>(self);
        // The manager supplies the managed byte class needed to create the array, so without it no
        // result can be made and null is returned.
        MonoManager* manager = GetMonoManager();
        if (asset == nullptr || manager == nullptr)
            return nullptr;
        const core::string& script = asset->GetScript();
        // One element per byte of the stored text, so no decoding takes place.
        MonoArray* array = CreateScriptingArray(manager->GetCommonClasses().byte, script.size());
        // An empty asset gives an empty array and not null. The copy is skipped then, because
        // element 0, whose address it takes, does not exist.
        if (!script.empty())
            memcpy(ScriptingArrayElementAddressSized(array, 1, 0), script.data(), script.size());
        return array;
    }

// Builds a table entry from one word: the managed name by turning it into text, the C++ function
// by gluing it to the prefix. Find gives "RivizAdudiv.Shader::Find" and Shader_Find, so the two
// names must be kept the same.
#define DUROZ_SHADER_CALL(name) { "RivizAdudiv.Shader::" #name, &Shader_##name }
#define DUROZ_MATERIAL_CALL(name) { "RivizAdudiv.Material::" #name, &Material_##name }
    // Connects managed method names with the functions above. Entries written out in full are
    // those the macros cannot express: the raw call with its extra flag, the colour getter whose
    // managed name differs from its function and needs a wrapper, and the TextAsset calls with
    // their own prefix. A new function stays unreachable from managed code until it is listed
    // here.
    const ScriptingInternalCall kMaterialBindings[] = {
        DUROZ_SHADER_CALL(Find),
        DUROZ_SHADER_CALL(FindBuiltin),
        DUROZ_SHADER_CALL(get_isSupported),
        DUROZ_SHADER_CALL(EnableKeyword),
        DUROZ_SHADER_CALL(DisableKeyword),
        DUROZ_SHADER_CALL(get_maximumLOD),
        DUROZ_SHADER_CALL(set_maximumLOD),
        DUROZ_SHADER_CALL(get_globalMaximumLOD),
        DUROZ_SHADER_CALL(set_globalMaximumLOD),
        DUROZ_SHADER_CALL(get_renderQueue),
        DUROZ_SHADER_CALL(INTERNAL_CALL_SetGlobalColor),
        DUROZ_SHADER_CALL(SetGlobalFloat),
        DUROZ_SHADER_CALL(SetGlobalTexture),
        DUROZ_SHADER_CALL(INTERNAL_CALL_SetGlobalMatrix),
        DUROZ_SHADER_CALL(SetGlobalTexGenMode),
        DUROZ_SHADER_CALL(SetGlobalTextureMatrixName),
        DUROZ_SHADER_CALL(SetGlobalBuffer),
        DUROZ_SHADER_CALL(PropertyToID),
        DUROZ_MATERIAL_CALL(Internal_CreateWithString),
        DUROZ_MATERIAL_CALL(Internal_CreateWithShader),
        DUROZ_MATERIAL_CALL(Internal_CreateWithMaterial),
        DUROZ_MATERIAL_CALL(get_shader),
        DUROZ_MATERIAL_CALL(set_shader),
        DUROZ_MATERIAL_CALL(INTERNAL_CALL_SetColor),
        { "RivizAdudiv.Material::INTERNAL_CALL_TrySetColor", &Material_INTERNAL_CALL_TrySetColor, kScriptingCallRaw },
        { "RivizAdudiv.Material::INTERNAL_CALL_GetColor", ScriptingResultOut<&Material_GetColor> },
        DUROZ_MATERIAL_CALL(SetTexture),
        DUROZ_MATERIAL_CALL(GetTexture),
        DUROZ_MATERIAL_CALL(Internal_GetTextureOffset),
        DUROZ_MATERIAL_CALL(Internal_GetTextureScale),
        DUROZ_MATERIAL_CALL(INTERNAL_CALL_SetTextureOffset),
        DUROZ_MATERIAL_CALL(INTERNAL_CALL_SetTextureScale),
        DUROZ_MATERIAL_CALL(INTERNAL_CALL_SetMatrix),
        DUROZ_MATERIAL_CALL(GetMatrix),
        DUROZ_MATERIAL_CALL(SetFloat),
        DUROZ_MATERIAL_CALL(GetFloat),
        DUROZ_MATERIAL_CALL(SetBuffer),
        DUROZ_MATERIAL_CALL(HasProperty),
        DUROZ_MATERIAL_CALL(GetTag),
        DUROZ_MATERIAL_CALL(Lerp),
        DUROZ_MATERIAL_CALL(get_passCount),
        DUROZ_MATERIAL_CALL(SetPass),
        DUROZ_MATERIAL_CALL(get_renderQueue),
        DUROZ_MATERIAL_CALL(set_renderQueue),
        DUROZ_MATERIAL_CALL(CopyPropertiesFromMaterial),
        DUROZ_MATERIAL_CALL(EnableKeyword),
        DUROZ_MATERIAL_CALL(DisableKeyword),
        DUROZ_MATERIAL_CALL(get_shaderKeywords),
        DUROZ_MATERIAL_CALL(set_shaderKeywords),
        { "RivizAdudiv.TextAsset::get_text", &TextAsset_get_text },
        { "RivizAdudiv.TextAsset::get_bytes", &TextAsset_get_bytes },
    };
#undef DUROZ_SHADER_CALL
#undef DUROZ_MATERIAL_CALL
}

// The one entry point visible outside: the functions above sit in an unnamed namespace and are
// reached only through the table registered here, so this has to run before managed code makes any
// of these calls.
void RegisterMaterialBindings()
{
    RegisterScriptingInternalCalls(kMaterialBindings);
}
