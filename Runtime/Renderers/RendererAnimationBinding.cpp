/*
 * Turns the attribute text of a material-slot curve into a slot number, and that number into reads
 * and writes of a renderer's material list. GenerateBinding parses the slot from the text,
 * BindValue carries it into the curve's target word, and the two PPtr accessors check that word
 * against the renderer at each call. The register and release functions own the two binding
 * objects through file-level pointers and hand them to the binding cache.
 */
#include "Runtime/Renderers/RendererAnimationBinding.h"
#include <cstring>
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Utility/Word.h"
#include "Runtime/Renderers/Renderer.h"
#include "Runtime/Renderers/RendererMaterialAnimationBinding.h"
#include "Runtime/Shaders/Material.h"

namespace
{
    const char kMaterialSlotPrefix[] = "m_Materials.Array.data[";

    RendererAnimationBinding* gMaterialSlotBinding = nullptr;
    RendererMaterialAnimationBinding* gMaterialPropertyBinding = nullptr;

    Renderer* AsMaterialSlotRenderer(Object* object)
    {
        if (object == nullptr || !object->IsDerivedFrom(kClassID_Renderer))
            return nullptr;
        return static_cast<Renderer*>(object);
    }

    // The bound slot when it is one of the renderer's, else -1.
    int BoundMaterialSlot(const GenericBoundCurve& bound, Renderer*& renderer)
    {
        // The renderer is written even when the result is -1 and may then be null, so callers test
        // the slot before using it.
        renderer = AsMaterialSlotRenderer(bound.targetObject);
        const int slot = bound.GetTargetWord();
        // The count is read at each access because the list can change after binding: slot 2 of a
        // two-material renderer gives -1, and becomes usable once a third slot exists.
        if (renderer == nullptr || slot < 0 || slot >= renderer->GetMaterialCount())
            return -1;
        return slot;
    }
}

float RendererAnimationBinding::GetFloatValue(const GenericBoundCurve&) const
{
    return 0.0f;
}

void RendererAnimationBinding::SetFloatValue(const GenericBoundCurve&, float) const
{
}

void RendererAnimationBinding::SetPPtrValue(const GenericBoundCurve& bound, int instanceID) const
{
    Renderer* renderer = nullptr;
    const int slot = BoundMaterialSlot(bound, renderer);
    if (slot >= 0)
        renderer->SetMaterial(PPtr<Duroz::Material>::FromInstanceID(instanceID), slot);
}

int RendererAnimationBinding::GetPPtrValue(const GenericBoundCurve& bound) const
{
    Renderer* renderer = nullptr;
    const int slot = BoundMaterialSlot(bound, renderer);
    // Instance ID 0 stands for both a slot out of range and a target that is no renderer.
    return slot >= 0 ? renderer->GetMaterial(slot).GetInstanceID() : 0;
}

bool RendererAnimationBinding::GenerateBinding(const core::string& attribute, bool isPPtrCurve, GenericBinding& out) const
{
    const char* text = attribute.c_str();
    if (!isPPtrCurve || std::strchr(text, '[') == nullptr || std::strchr(text, ']') == nullptr || !BeginsWith(text, kMaterialSlotPrefix))
        return false;
    // A negative slot would pass every "below the material count" test later on.
    const int slot = StringToInt(text + std::strlen(kMaterialSlotPrefix));
    if (slot < 0)
        return false;
    out.attribute = (uint32_t)slot;
    return true;
}

int RendererAnimationBinding::BindValue(Object& target, const GenericBinding& binding, GenericBoundCurve& out) const
{
    if (AsMaterialSlotRenderer(&target) == nullptr)
        return kUnboundProperty;
    // The slot is not compared with the material count here, so a curve can bind to a slot that
    // the renderer does not have yet.
    out.SetTargetWord((int32_t)binding.attribute);
    return kClassID_Material;
}

void RegisterRendererAnimationBindings()
{
    // Until the release function nulls the pointers, a second call creates and registers nothing.
    if (gMaterialSlotBinding != nullptr)
        return;
    gMaterialSlotBinding = DUROZ_NEW(RendererAnimationBinding, kMemAnimation)();
    gMaterialPropertyBinding = DUROZ_NEW(RendererMaterialAnimationBinding, kMemAnimation)();
    AnimationBindingCache& cache = GetAnimationBindingCache();
    cache.RegisterBinding(kClassID_Renderer, kRendererMaterialSlotCustomBindingIndex, gMaterialSlotBinding);
    cache.RegisterBinding(kClassID_Renderer, kRendererMaterialPropertyCustomBindingIndex, gMaterialPropertyBinding);
}

void ReleaseRendererAnimationBindings()
{
    DUROZ_DELETE(gMaterialSlotBinding, kMemAnimation);
    DUROZ_DELETE(gMaterialPropertyBinding, kMemAnimation);
    gMaterialSlotBinding = nullptr;
    gMaterialPropertyBinding = nullptr;
}
