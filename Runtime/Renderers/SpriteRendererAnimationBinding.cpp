/*
 * Connects object-reference animation curves to SpriteRenderer::SetSprite. GenerateBinding accepts
 * a curve by its name and kind, BindValue checks the target's class, and GetPPtrValue and
 * SetPPtrValue then carry instance IDs between curve and renderer. A target that is not a sprite
 * renderer reads as 0 and ignores writes, and float curves have no effect.
 */
#include "Runtime/Renderers/SpriteRendererAnimationBinding.h"
#include <cstring>
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Renderers/SpriteRenderer.h"
#include "Runtime/Textures/Sprite.h"

namespace
{
    SpriteRendererAnimationBinding* gSpriteBinding = nullptr;

    SpriteRenderer* AsSpriteRenderer(Object* object)
    {
        if (object == nullptr || !object->IsDerivedFrom(kClassID_SpriteRenderer))
            return nullptr;
        return static_cast<SpriteRenderer*>(object);
    }
}

float SpriteRendererAnimationBinding::GetFloatValue(const GenericBoundCurve&) const
{
    return 0.0f;
}

void SpriteRendererAnimationBinding::SetFloatValue(const GenericBoundCurve&, float) const
{
}

void SpriteRendererAnimationBinding::SetPPtrValue(const GenericBoundCurve& bound, int instanceID) const
{
    if (SpriteRenderer* renderer = AsSpriteRenderer(bound.targetObject))
        renderer->SetSprite(PPtr<Sprite>::FromInstanceID(instanceID));
}

int SpriteRendererAnimationBinding::GetPPtrValue(const GenericBoundCurve& bound) const
{
    const SpriteRenderer* renderer = AsSpriteRenderer(bound.targetObject);
    return renderer != nullptr ? renderer->GetSprite().GetInstanceID() : 0;
}

bool SpriteRendererAnimationBinding::GenerateBinding(const core::string& attribute, bool isPPtrCurve, GenericBinding& out) const
{
    // The whole name has to match, so "m_Sprites" is refused just like a float curve called
    // "m_Sprite". A refusal leaves out as the caller filled it.
    if (!isPPtrCurve || std::strcmp(attribute.c_str(), "m_Sprite") != 0)
        return false;
    out.attribute = 0;
    return true;
}

int SpriteRendererAnimationBinding::BindValue(Object& target, const GenericBinding&, GenericBoundCurve&) const
{
    return AsSpriteRenderer(&target) != nullptr ? (int)kClassID_Sprite : (int)kUnboundProperty;
}

void RegisterSpriteRendererAnimationBinding()
{
    // A repeated registration keeps the first instance; the release sets the pointer back to null,
    // after which registering creates a new one.
    if (gSpriteBinding != nullptr)
        return;
    gSpriteBinding = DUROZ_NEW(SpriteRendererAnimationBinding, kMemAnimation)();
    GetAnimationBindingCache().RegisterBinding(kClassID_SpriteRenderer, kSpriteRendererCustomBindingIndex, gSpriteBinding);
}

void ReleaseSpriteRendererAnimationBinding()
{
    DUROZ_DELETE(gSpriteBinding, kMemAnimation);
    gSpriteBinding = nullptr;
}
