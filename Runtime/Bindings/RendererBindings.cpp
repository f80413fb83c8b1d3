// The internal calls of "RivizAdudiv.Renderer", "RivizAdudiv.TrailRenderer",
// "RivizAdudiv.LineRenderer", "RivizAdudiv.TextMesh" and "RivizAdudiv.Skybox", and the record of
// the pass Material.SetPass made current, which Renderer.Render draws with.
#include <cmath>
#include "Runtime/Bindings/ScriptingBindings.h"
#include "Runtime/Bindings/ScriptingLastSetPass.h"
#include "Runtime/Camera/Lighting/Skybox.h"
#include "Runtime/Camera/RenderLoops/RenderLoop.h"
#include "Runtime/Core/Math/Color.h"
#include "Runtime/Core/Utility/LogAssert.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Mono/Host/MonoManager.h"
#include "Runtime/Mono/Host/ScriptingStrings.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Particles/ObjectBounds.h"
#include "Runtime/Renderers/Font.h"
#include "Runtime/Renderers/LineRenderer.h"
#include "Runtime/Renderers/Renderer.h"
#include "Runtime/Renderers/TextMesh.h"
#include "Runtime/Renderers/TrailRenderer.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Properties/MaterialPropertyBlock.h"
#include "Runtime/Shaders/Shader.h"

// Answers managed calls on renderers, trails, lines, text meshes and skyboxes by turning the
// managed wrapper into its native component and forwarding to it. When no component comes back, a
// setter does nothing and a getter gives zero, null or an empty box, or leaves its out value as it
// was. Referenced objects go out as wrappers and come in as instance IDs or native pointers.
// Drawing from script also needs the single static record returned here: it must hold a shader ID
// and a channel map before Renderer_Render runs, which otherwise only logs. The table at the end
// ties managed names to these functions once RegisterRendererBindings has run.
ScriptingLastSetPass& GetScriptingLastSetPass()
{
    static ScriptingLastSetPass record;
    return record;
}

namespace
{
    // Element class for the arrays that RendererMaterialArray builds. Without a manager it is
    // null, and the array getters then return null.
    MonoClass* RendererMaterialClass()
    {
        MonoManager* manager = GetMonoManager();
        return manager != nullptr ? manager->FindEngineClass("Material", false) : nullptr;
    }

    // Lets a reference that resolved to nothing reach the script as a plain null, without asking
    // for the wrapper of a null object.
    MonoObject* RendererWrapper(Object* object)
    {
        return object != nullptr ? GetScriptingObject(object) : nullptr;
    }

    // A null wrapper becomes ID 0, which stands for "no object" (Renderer_Render tests the shader
    // ID the same way). A script that assigns null to an anchor, material or font therefore stores
    // an empty reference.
    int RendererWrapperID(MonoObject* wrapper)
    {
        return wrapper != nullptr ? GetInstanceIDFromScriptingWrapper(wrapper) : 0;
    }

    // Clamped below at 0 (NaN too), 255 above 1, else rounded from the value times 255.
    uint8_t ColorChannelToByte(float value)
    {
        // The comparison is negated because NaN fails every comparison: "NaN > 0" is false, so NaN
        // leaves here as 0. Written as "value <= 0" it would slip through to the cast below, whose
        // result for NaN is undefined.
        if (!(value > 0.0f))
            return 0;
        // Catches infinity too. Exactly 1 goes on to the rounding, where 255.5 is cut to 255, so
        // both paths agree at the edge.
        if (value > 1.0f)
            return 255;
        // The cast cuts off the fraction, so adding a half first gives the nearest byte: 0.5 gives
        // 127.5 + 0.5 = 128, and 0.001 gives 0.755, cut to 0.
        return (uint8_t)(value * 255.0f + 0.5f);
    }

    // Converts the four channels independently, alpha on the same scale as the colours. Whatever
    // lay outside 0 to 1 is lost at this point, so a bright colour such as 1.7 cannot be recovered
    // later.
    ColorRGBA32 ScriptColorToColor32(const ColorRGBAf& color)
    {
        return ColorRGBA32(ColorChannelToByte(color.r), ColorChannelToByte(color.g), ColorChannelToByte(color.b), ColorChannelToByte(color.a));
    }

    // The block is borrowed from the managed object, which keeps its pointer in a field; nothing
    // here frees it. Null comes back both for a null wrapper and for one whose pointer is null,
    // and the two callers treat that differently: setting clears the block, getting raises.
    MaterialPropertyBlock* RendererPropertyBlockOf(MonoObject* properties)
    {
        return properties != nullptr ? static_cast<MaterialPropertyBlock*>(GetScriptingPtrField(properties)) : nullptr;
    }

// Defines a getter and setter pair for a boolean property. The getter yields exactly 1 or 0, and
// the setter takes any nonzero byte as true. The pasted names, such as Renderer_get_enabled, must
// keep this pattern because DUROZ_PROPERTY_CALLS builds the same names for the table.
#define DUROZ_RENDERER_FLAG(cls, name, getter, setter)                                   \
    MonoBoolean cls##_get_##name(MonoObject* self)                                       \
    {                                                                                    \
        cls* component = ScriptingObjectToObjectOrRaise<cls>(self);                      \
        return component != nullptr && component->getter() ? 1 : 0;                      \
    }                                                                                    \
    void cls##_set_##name(MonoObject* self, MonoBoolean value)                           \
    {                                                                                    \
        if (cls* component = ScriptingObjectToObjectOrRaise<cls>(self))                  \
            component->setter(value != 0);                                               \
    }
// The same pair for a plain value. The getter casts to the managed type and falls back to type(),
// that is 0, when there is no component. The setter passes the value on unchanged, so any limit on
// it has to come from the component's own setter.
#define DUROZ_RENDERER_VALUE(cls, name, type, getter, setter)                            \
    type cls##_get_##name(MonoObject* self)                                              \
    {                                                                                    \
        cls* component = ScriptingObjectToObjectOrRaise<cls>(self);                      \
        return component != nullptr ? (type)component->getter() : type();                \
    }                                                                                    \
    void cls##_set_##name(MonoObject* self, type value)                                  \
    {                                                                                    \
        if (cls* component = ScriptingObjectToObjectOrRaise<cls>(self))                  \
            component->setter(value);                                                    \
    }

    // Each line here expands to two functions but registers nothing. A new property also needs its
    // row in kRendererBindings before a script can call it.
    DUROZ_RENDERER_FLAG(Renderer, enabled, GetEnabled, SetEnabled)
    DUROZ_RENDERER_FLAG(Renderer, castShadows, GetCastShadows, SetCastShadows)
    DUROZ_RENDERER_FLAG(Renderer, receiveShadows, GetReceiveShadows, SetReceiveShadows)
    DUROZ_RENDERER_FLAG(Renderer, useLightProbes, GetUseLightProbes, SetUseLightProbes)
    DUROZ_RENDERER_VALUE(Renderer, sortingOrder, int, GetSortingOrder, SetSortingOrder)

    DUROZ_RENDERER_VALUE(TrailRenderer, time, float, GetTime, SetTime)
    DUROZ_RENDERER_VALUE(TrailRenderer, startWidth, float, GetStartWidth, SetStartWidth)
    DUROZ_RENDERER_VALUE(TrailRenderer, endWidth, float, GetEndWidth, SetEndWidth)
    DUROZ_RENDERER_FLAG(TrailRenderer, autodestruct, GetAutodestruct, SetAutodestruct)

    DUROZ_RENDERER_FLAG(LineRenderer, useWorldSpace, GetUseWorldSpace, SetUseWorldSpace)

    DUROZ_RENDERER_VALUE(TextMesh, fontSize, int, GetFontSize, SetFontSize)
    DUROZ_RENDERER_VALUE(TextMesh, fontStyle, int, GetFontStyle, SetFontStyle)
    DUROZ_RENDERER_VALUE(TextMesh, offsetZ, float, GetOffsetZ, SetOffsetZ)
    DUROZ_RENDERER_VALUE(TextMesh, alignment, int, GetAlignment, SetAlignment)
    DUROZ_RENDERER_VALUE(TextMesh, anchor, int, GetAnchor, SetAnchor)
    DUROZ_RENDERER_VALUE(TextMesh, characterSize, float, GetCharacterSize, SetCharacterSize)
    DUROZ_RENDERER_VALUE(TextMesh, lineSpacing, float, GetLineSpacing, SetLineSpacing)
    DUROZ_RENDERER_VALUE(TextMesh, tabSize, float, GetTabSize, SetTabSize)
    DUROZ_RENDERER_FLAG(TextMesh, richText, GetRichText, SetRichText)
#undef DUROZ_RENDERER_VALUE
#undef DUROZ_RENDERER_FLAG

    MonoObject* Renderer_get_lightProbeAnchor(MonoObject* self)
    {
        Renderer* renderer = ScriptingObjectToObjectOrRaise<Renderer>(self);
        // The anchor is stored as a reference, so it is resolved on each read; one that no longer
        // leads to an object reads as null.
        return renderer != nullptr ? RendererWrapper(renderer->GetLightProbeAnchor().Resolve()) : nullptr;
    }

    // Stores the anchor by instance ID without resolving it, unlike the static batch root below,
    // which is passed on as a resolved pointer.
    void Renderer_set_lightProbeAnchor(MonoObject* self, MonoObject* value)
    {
        if (Renderer* renderer = ScriptingObjectToObjectOrRaise<Renderer>(self))
            renderer->SetLightProbeAnchor(PPtr<Transform>::FromInstanceID(RendererWrapperID(value)));
    }

    MonoObject* Renderer_get_staticBatchRootTransform(MonoObject* self)
    {
        Renderer* renderer = ScriptingObjectToObjectOrRaise<Renderer>(self);
        return renderer != nullptr ? RendererWrapper(renderer->GetStaticBatchRoot().Resolve()) : nullptr;
    }

    // The wrapper goes to an ID, the ID to a reference, and the reference is resolved at once
    // because SetStaticBatchRoot is given the transform itself.
    void Renderer_set_staticBatchRootTransform(MonoObject* self, MonoObject* value)
    {
        if (Renderer* renderer = ScriptingObjectToObjectOrRaise<Renderer>(self))
            renderer->SetStaticBatchRoot(PPtr<Transform>::FromInstanceID(RendererWrapperID(value)).Resolve());
    }

    int Renderer_get_staticBatchIndex(MonoObject* self)
    {
        Renderer* renderer = ScriptingObjectToObjectOrRaise<Renderer>(self);
        // The fallback of 0 is also the index that Renderer_get_isPartOfStaticBatch reads as "not
        // batched".
        return renderer != nullptr ? renderer->GetStaticBatchIndex() : 0;
    }

    // Membership is not a separate flag: it follows from the batch index, where 0 means no batch
    // and any other value, say 3, gives 1.
    MonoBoolean Renderer_get_isPartOfStaticBatch(MonoObject* self)
    {
        Renderer* renderer = ScriptingObjectToObjectOrRaise<Renderer>(self);
        return renderer != nullptr && renderer->GetStaticBatchIndex() != 0 ? 1 : 0;
    }

    // Records which subset a material slot draws; Renderer_Render later reads it back through
    // GetSubsetIndex. The slot is created when it does not exist yet.
    void Renderer_SetSubsetIndex(MonoObject* self, int index, int subSetIndexForMaterial)
    {
        Renderer* renderer = ScriptingObjectToObjectOrRaise<Renderer>(self);
        // No slot can have a negative index: nothing grows and no subset list appears.
        if (renderer == nullptr || index < 0)
            return;
        // The slot must exist before its subset is set. With one material and index 2 the count
        // grows to 3, giving slots 0 to 2. A renderer that already has enough slots is never
        // shrunk.
        if (renderer->GetMaterialCount() < index + 1)
            renderer->SetMaterialCount(index + 1);
        renderer->SetSubsetIndex(index, subSetIndexForMaterial);
    }

    // The matrix is written through the caller's pointer instead of being returned, and stays
    // untouched when there is no renderer.
    void Renderer_INTERNAL_get_worldToLocalMatrix(MonoObject* self, Matrix4x4f* value)
    {
        if (Renderer* renderer = ScriptingObjectToObjectOrRaise<Renderer>(self))
            *value = renderer->GetTransform().GetWorldToLocalMatrix();
    }

    void Renderer_INTERNAL_get_localToWorldMatrix(MonoObject* self, Matrix4x4f* value)
    {
        // Here the transform fills the caller's matrix directly by reference, while the inverse
        // above is returned and then assigned.
        if (Renderer* renderer = ScriptingObjectToObjectOrRaise<Renderer>(self))
            renderer->GetTransform().GetLocalToWorldMatrix(*value);
    }

    // Goes through GetMaterialInstance, whereas sharedMaterial reads the slot with GetMaterial.
    // That call is the whole difference between the two getters, so they must not be merged.
    MonoObject* Renderer_get_material(MonoObject* self)
    {
        Renderer* renderer = ScriptingObjectToObjectOrRaise<Renderer>(self);
        return renderer != nullptr ? RendererWrapper(renderer->GetMaterialInstance(0)) : nullptr;
    }

    // One wrapper per material slot, each what the slot's material gives.
    template<class Pick>
    MonoArray* RendererMaterialArray(MonoObject* self, Pick pick)
    {
        MonoClass* klass = RendererMaterialClass();
        Renderer* renderer = ScriptingObjectToObjectOrRaise<Renderer>(self);
        // Null means that the renderer or the managed class was missing. A renderer without
        // materials still gives an array, of length 0.
        if (renderer == nullptr || klass == nullptr)
            return nullptr;
        // Read once, so that the array length and the loop bound agree whatever pick does to the
        // renderer.
        const int count = renderer->GetMaterialCount();
        MonoArray* result = CreateScriptingArray(klass, count);
        for (int i = 0; i < count; i++)
            ScriptingArraySetObject(result, i, RendererWrapper(pick(*renderer, i)));
        return result;
    }

    // Runs GetMaterialInstance on every slot, not just on the ones the script goes on to use.
    MonoArray* Renderer_get_materials(MonoObject* self)
    {
        return RendererMaterialArray(self, [](Renderer& renderer, int i) { return renderer.GetMaterialInstance(i); });
    }

    // Serves both the material and the sharedMaterial setter; the table points the two names here.
    // A null material leaves slot 0 in place with an empty reference.
    void Renderer_set_material(MonoObject* self, MonoObject* value)
    {
        Renderer* renderer = ScriptingObjectToObjectOrRaise<Renderer>(self);
        if (renderer == nullptr)
            return;
        // Slot 0 must exist before it is written. A renderer with three materials keeps all three
        // slots, and only the first changes.
        if (renderer->GetMaterialCount() < 1)
            renderer->SetMaterialCount(1);
        renderer->SetMaterial(PPtr<Duroz::Material>::FromInstanceID(RendererWrapperID(value)), 0);
    }

    MonoObject* Renderer_get_sharedMaterial(MonoObject* self)
    {
        Renderer* renderer = ScriptingObjectToObjectOrRaise<Renderer>(self);
        // The count is tested first because GetMaterial(0) needs a slot to read; a renderer with
        // no slots gives null without an error.
        if (renderer == nullptr || renderer->GetMaterialCount() == 0)
            return nullptr;
        return RendererWrapper(renderer->GetMaterial(0).Resolve());
    }

    // A slot whose reference resolves to nothing gives a null element and is not skipped, so array
    // positions keep matching slot numbers.
    MonoArray* Renderer_get_sharedMaterials(MonoObject* self)
    {
        return RendererMaterialArray(self, [](Renderer& renderer, int i) { return renderer.GetMaterial(i).Resolve(); });
    }

    // Serves set_materials as well as set_sharedMaterials. It replaces the whole list, so the
    // number of slots afterwards is the length of the array.
    void Renderer_set_sharedMaterials(MonoObject* self, MonoArray* value)
    {
        Renderer* renderer = ScriptingObjectToObjectOrRaise<Renderer>(self);
        if (renderer == nullptr)
            return;
        // Tested before the slot count is touched, so a null array raises and leaves the present
        // materials as they were.
        if (value == nullptr)
        {
            RaiseNullException("material array is null");
            return;
        }
        const int count = (int)GetScriptingArrayLength(value);
        // Resizing comes first so that each index in the loop has a slot. An array of two on a
        // renderer with five slots leaves two, and an empty array leaves none.
        renderer->SetMaterialCount(count);
        for (int i = 0; i < count; i++)
            renderer->SetMaterial(PPtr<Duroz::Material>(ScriptingObjectToObject<Duroz::Material>(ScriptingArrayGetObject(value, i))), i);
    }

    AABB Renderer_get_bounds(MonoObject* self)
    {
        // The zero-sized box at the origin is the answer whenever nothing fills it, for instance
        // without a renderer or a game object.
        AABB box(Vector3f(0.0f, 0.0f, 0.0f), Vector3f(0.0f, 0.0f, 0.0f));
        Renderer* renderer = ScriptingObjectToObjectOrRaise<Renderer>(self);
        if (renderer != nullptr)
        {
            // The bounds are asked of the game object and not of this renderer directly, so a
            // renderer attached to none keeps the zero box.
            if (Duroz::GameObject* gameObject = renderer->GetGameObject())
                GetWorldBoundsFromRendererOrMesh(*gameObject, box);
        }
        return box;
    }

    int Renderer_get_lightmapIndex(MonoObject* self)
    {
        Renderer* renderer = ScriptingObjectToObjectOrRaise<Renderer>(self);
        return renderer != nullptr ? renderer->GetLightmapIndex() : 0;
    }

    void Renderer_set_lightmapIndex(MonoObject* self, int index)
    {
        Renderer* renderer = ScriptingObjectToObjectOrRaise<Renderer>(self);
        if (renderer == nullptr)
            return;
        // Only -1 means "none" quietly; the renderer itself takes every negative so.
        if (index < -1)
        {
            // The call goes on after the log: -5 is turned into -1 and still reaches
            // SetLightmapIndex, so the renderer ends up with no lightmap instead of keeping its
            // old one.
            ErrorString("Lightmap index must be less than 256");
            index = -1;
        }
        renderer->SetLightmapIndex(index);
    }

    void Renderer_INTERNAL_get_lightmapTilingOffset(MonoObject* self, Vector4f* value)
    {
        if (Renderer* renderer = ScriptingObjectToObjectOrRaise<Renderer>(self))
            *value = renderer->GetLightmapTilingOffset();
    }

    // The vector arrives by address and is read only once the renderer has been found.
    void Renderer_INTERNAL_set_lightmapTilingOffset(MonoObject* self, const Vector4f* value)
    {
        if (Renderer* renderer = ScriptingObjectToObjectOrRaise<Renderer>(self))
            renderer->SetLightmapTilingOffset(*value);
    }

    MonoBoolean Renderer_get_isVisible(MonoObject* self)
    {
        Renderer* renderer = ScriptingObjectToObjectOrRaise<Renderer>(self);
        return renderer != nullptr && renderer->IsVisibleInScene() ? 1 : 0;
    }

    // A null block is a valid request here: it removes the overrides that an earlier call set.
    void Renderer_SetPropertyBlock(MonoObject* self, MonoObject* properties)
    {
        Renderer* renderer = ScriptingObjectToObjectOrRaise<Renderer>(self);
        if (renderer == nullptr)
            return;
        if (MaterialPropertyBlock* block = RendererPropertyBlockOf(properties))
            renderer->SetPropertyBlock(*block);
        else
            renderer->ClearPropertyBlock();
    }

    // Fills the block the script passes in and returns nothing. A null destination leaves nowhere
    // to write, hence the exception where the setter would clear.
    void Renderer_GetPropertyBlock(MonoObject* self, MonoObject* dest)
    {
        Renderer* renderer = ScriptingObjectToObjectOrRaise<Renderer>(self);
        if (renderer == nullptr)
            return;
        MaterialPropertyBlock* block = RendererPropertyBlockOf(dest);
        if (block == nullptr)
        {
            RaiseNullException("dest property block is null");
            return;
        }
        renderer->GetPropertyBlock(*block);
    }

    MonoString* Renderer_get_sortingLayerName(MonoObject* self)
    {
        Renderer* renderer = ScriptingObjectToObjectOrRaise<Renderer>(self);
        return renderer != nullptr ? CreateScriptingStringFromCString(renderer->GetSortingLayerName()) : nullptr;
    }

    void Renderer_set_sortingLayerName(MonoObject* self, MonoString* name)
    {
        Renderer* renderer = ScriptingObjectToObjectOrRaise<Renderer>(self);
        if (renderer == nullptr)
            return;
        // The pointer passed on belongs to this local string and is valid only until the function
        // returns, so the receiver must not keep it.
        core::string text;
        ScriptingStringToStdString(text, name);
        renderer->SetSortingLayerName(text.c_str());
    }

    int Renderer_get_sortingLayerID(MonoObject* self)
    {
        Renderer* renderer = ScriptingObjectToObjectOrRaise<Renderer>(self);
        return renderer != nullptr ? (int)renderer->GetSortingLayerUserID() : 0;
    }

    // IDs are unsigned inside the engine and signed in managed code, and the casts keep the bits:
    // -1 goes in as 4294967295, and the getter's cast turns that back into -1.
    void Renderer_set_sortingLayerID(MonoObject* self, int id)
    {
        if (Renderer* renderer = ScriptingObjectToObjectOrRaise<Renderer>(self))
            renderer->SetSortingLayerUserID((uint32_t)id);
    }

    // Draws one material slot at once with the current pass. The checks run in the order pass,
    // renderer, slot; the device is touched only after all of them hold.
    void Renderer_Render(MonoObject* self, int material)
    {
        // The pass is asked for first: without one even a dead renderer only logs.
        ScriptingLastSetPass& pass = GetScriptingLastSetPass();
        // The record keeps an ID and not a pointer, so a shader destroyed since SetPass resolves
        // to null and counts as no pass. The resolved shader is used only for this test.
        Shader* shader = pass.shaderInstanceID != 0 ? PPtr<Shader>::FromInstanceID(pass.shaderInstanceID).Resolve() : nullptr;
        if (shader == nullptr || pass.channels == nullptr)
        {
            ErrorString("Render requires material.SetPass before!");
            return;
        }
        Renderer* renderer = ScriptingObjectToObjectOrRaise<Renderer>(self);
        // A slot out of range is ignored without a log: with two materials, 0 and 1 draw, while -1
        // and 2 return here.
        if (renderer == nullptr || material < 0 || material >= renderer->GetMaterialCount())
            return;
        GfxDevice& device = GetGfxDevice();
        // Copies of both matrices, taken before SetWorldTransform replaces the device's world
        // matrix for this draw.
        const Matrix4x4f savedView = device.GetViewMatrix();
        const Matrix4x4f savedWorld = device.GetWorldMatrix();
        Matrix4x4f world, scale;
        float uniformScale = 1.0f;
        const int transformType = renderer->GetTransform().GetLocalToWorldMatrixAndScaleType(world, scale, uniformScale);
        // The matrix and its scale type come from the same call and belong together, so both are
        // handed over.
        SetWorldTransform(device, world, transformType);
        // The slot number is translated first, because a slot can draw a subset with another
        // number, as set through Renderer_SetSubsetIndex.
        renderer->Render(renderer->GetSubsetIndex(material), *pass.channels);
        // Puts back what the script had set, so that its next immediate draw does not inherit this
        // renderer's transform.
        device.SetViewMatrix(savedView);
        device.SetWorldMatrix(savedWorld);
    }

    void LineRenderer_INTERNAL_CALL_SetWidth(MonoObject* self, float start, float end)
    {
        if (LineRenderer* line = ScriptingObjectToObjectOrRaise<LineRenderer>(self))
            line->SetWidth(start, end);
    }

    // The colours pass through bytes and back to floats, which clamps them to 0 to 1 and rounds
    // them to steps of 1/255: 0.5 becomes 128 and returns as about 0.502.
    void LineRenderer_INTERNAL_CALL_SetColors(MonoObject* self, const ColorRGBAf* start, const ColorRGBAf* end)
    {
        if (LineRenderer* line = ScriptingObjectToObjectOrRaise<LineRenderer>(self))
            line->SetColors(ScriptColorToColor32(*start).ToColorRGBAf(), ScriptColorToColor32(*end).ToColorRGBAf());
    }

    void LineRenderer_INTERNAL_CALL_SetVertexCount(MonoObject* self, int count)
    {
        if (LineRenderer* line = ScriptingObjectToObjectOrRaise<LineRenderer>(self))
            line->SetVertexCount(count);
    }

    // The index and the position are handed on unchanged; the vertex count is held by the line
    // renderer and not consulted here.
    void LineRenderer_INTERNAL_CALL_SetPosition(MonoObject* self, int index, const Vector3f* position)
    {
        if (LineRenderer* line = ScriptingObjectToObjectOrRaise<LineRenderer>(self))
            line->SetPosition(index, *position);
    }

    MonoString* TextMesh_get_text(MonoObject* self)
    {
        TextMesh* text = ScriptingObjectToObjectOrRaise<TextMesh>(self);
        return text != nullptr ? CreateScriptingStringFromCString(text->GetText().c_str()) : nullptr;
    }

    void TextMesh_set_text(MonoObject* self, MonoString* value)
    {
        TextMesh* text = ScriptingObjectToObjectOrRaise<TextMesh>(self);
        if (text == nullptr)
            return;
        core::string utf8;
        ScriptingStringToStdString(utf8, value);
        text->SetText(utf8);
    }

    MonoObject* TextMesh_get_font(MonoObject* self)
    {
        TextMesh* text = ScriptingObjectToObjectOrRaise<TextMesh>(self);
        // GetFont already gives a pointer, so nothing is resolved here, and a missing font reads
        // as null.
        return text != nullptr ? RendererWrapper(text->GetFont()) : nullptr;
    }

    // Passes the font on as a reference made from its ID; a null font gives ID 0 and so clears it.
    void TextMesh_set_font(MonoObject* self, MonoObject* value)
    {
        if (TextMesh* text = ScriptingObjectToObjectOrRaise<TextMesh>(self))
            text->SetFont(PPtr<Font>::FromInstanceID(RendererWrapperID(value)));
    }

    // The text mesh stores bytes, so a script reads back the rounded colour and not the exact
    // floats it set.
    void TextMesh_INTERNAL_get_color(MonoObject* self, ColorRGBAf* value)
    {
        if (TextMesh* text = ScriptingObjectToObjectOrRaise<TextMesh>(self))
            *value = text->GetColor().ToColorRGBAf();
    }

    void TextMesh_INTERNAL_set_color(MonoObject* self, const ColorRGBAf* value)
    {
        // Clamps and rounds before storing, by the same rule as the line colours.
        if (TextMesh* text = ScriptingObjectToObjectOrRaise<TextMesh>(self))
            text->SetColor(ScriptColorToColor32(*value));
    }

    MonoObject* Skybox_get_material(MonoObject* self)
    {
        Skybox* skybox = ScriptingObjectToObjectOrRaise<Skybox>(self);
        return skybox != nullptr ? GetScriptingObject(skybox->GetMaterial()) : nullptr;
    }

    void Skybox_set_material(MonoObject* self, MonoObject* material)
    {
        // The skybox is given the native material itself, where the renderer setters pass a
        // reference made from an ID.
        if (Skybox* skybox = ScriptingObjectToObjectOrRaise<Skybox>(self))
            skybox->SetMaterial(ScriptingObjectToObject<Duroz::Material>(material));
    }

// Builds two rows from one property: (Renderer, enabled) gives "RivizAdudiv.Renderer::get_enabled"
// with Renderer_get_enabled, and the same for set. Both functions must exist or the table does not
// compile, so a read-only property uses DUROZ_CALL.
#define DUROZ_PROPERTY_CALLS(cls, name) \
    { "RivizAdudiv." #cls "::get_" #name, &cls##_get_##name }, { "RivizAdudiv." #cls "::set_" #name, &cls##_set_##name }
// One row, where the name carries its own prefix, such as get_bounds or INTERNAL_get_color.
#define DUROZ_CALL(cls, name) { "RivizAdudiv." #cls "::" #name, &cls##_##name }
    // The strings are how managed code finds these functions, so renaming one breaks the link at
    // run time and not at compile time. The two rows written out by hand are setters that share
    // another setter's function, which the macros cannot express because they derive both names
    // from the same word.
    const ScriptingInternalCall kRendererBindings[] = {
        DUROZ_PROPERTY_CALLS(Renderer, enabled),
        DUROZ_PROPERTY_CALLS(Renderer, castShadows),
        DUROZ_PROPERTY_CALLS(Renderer, receiveShadows),
        DUROZ_PROPERTY_CALLS(Renderer, useLightProbes),
        DUROZ_PROPERTY_CALLS(Renderer, lightProbeAnchor),
        DUROZ_PROPERTY_CALLS(Renderer, staticBatchRootTransform),
        DUROZ_CALL(Renderer, get_staticBatchIndex),
        DUROZ_CALL(Renderer, get_isPartOfStaticBatch),
        DUROZ_CALL(Renderer, SetSubsetIndex),
        DUROZ_CALL(Renderer, INTERNAL_get_worldToLocalMatrix),
        DUROZ_CALL(Renderer, INTERNAL_get_localToWorldMatrix),
        DUROZ_PROPERTY_CALLS(Renderer, material),
        { "RivizAdudiv.Renderer::set_sharedMaterial", &Renderer_set_material },
        DUROZ_CALL(Renderer, get_sharedMaterial),
        DUROZ_CALL(Renderer, get_materials),
        { "RivizAdudiv.Renderer::set_materials", &Renderer_set_sharedMaterials },
        DUROZ_PROPERTY_CALLS(Renderer, sharedMaterials),
        DUROZ_CALL(Renderer, get_bounds),
        DUROZ_PROPERTY_CALLS(Renderer, lightmapIndex),
        DUROZ_CALL(Renderer, INTERNAL_get_lightmapTilingOffset),
        DUROZ_CALL(Renderer, INTERNAL_set_lightmapTilingOffset),
        DUROZ_CALL(Renderer, get_isVisible),
        DUROZ_CALL(Renderer, SetPropertyBlock),
        DUROZ_CALL(Renderer, GetPropertyBlock),
        DUROZ_PROPERTY_CALLS(Renderer, sortingLayerName),
        DUROZ_PROPERTY_CALLS(Renderer, sortingLayerID),
        DUROZ_PROPERTY_CALLS(Renderer, sortingOrder),
        DUROZ_CALL(Renderer, Render),
        DUROZ_PROPERTY_CALLS(TrailRenderer, time),
        DUROZ_PROPERTY_CALLS(TrailRenderer, startWidth),
        DUROZ_PROPERTY_CALLS(TrailRenderer, endWidth),
        DUROZ_PROPERTY_CALLS(TrailRenderer, autodestruct),
        DUROZ_CALL(LineRenderer, INTERNAL_CALL_SetWidth),
        DUROZ_CALL(LineRenderer, INTERNAL_CALL_SetColors),
        DUROZ_CALL(LineRenderer, INTERNAL_CALL_SetVertexCount),
        DUROZ_CALL(LineRenderer, INTERNAL_CALL_SetPosition),
        DUROZ_PROPERTY_CALLS(LineRenderer, useWorldSpace),
        DUROZ_PROPERTY_CALLS(TextMesh, text),
        DUROZ_PROPERTY_CALLS(TextMesh, font),
        DUROZ_PROPERTY_CALLS(TextMesh, fontSize),
        DUROZ_PROPERTY_CALLS(TextMesh, fontStyle),
        DUROZ_PROPERTY_CALLS(TextMesh, offsetZ),
        DUROZ_PROPERTY_CALLS(TextMesh, alignment),
        DUROZ_PROPERTY_CALLS(TextMesh, anchor),
        DUROZ_PROPERTY_CALLS(TextMesh, characterSize),
        DUROZ_PROPERTY_CALLS(TextMesh, lineSpacing),
        DUROZ_PROPERTY_CALLS(TextMesh, tabSize),
        DUROZ_PROPERTY_CALLS(TextMesh, richText),
        DUROZ_CALL(TextMesh, INTERNAL_get_color),
        DUROZ_CALL(TextMesh, INTERNAL_set_color),
        DUROZ_PROPERTY_CALLS(Skybox, material),
    };
#undef DUROZ_CALL
#undef DUROZ_PROPERTY_CALLS
}

// Has to run before a script first uses one of these calls. The table is a constant with static
// storage, so its entries outlive the registration.
void RegisterRendererBindings()
{
    RegisterScriptingInternalCalls(kRendererBindings);
}
