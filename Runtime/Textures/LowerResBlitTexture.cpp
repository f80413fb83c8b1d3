/*
 * Supplies the screen manager with its blit texture through a pair of hooks, one that finds or
 * makes the texture and one that destroys it. The two share nothing but an instance ID held by the
 * caller, so a texture destroyed elsewhere is noticed at the next lookup.
 */
#include "Runtime/Textures/LowerResBlitTexture.h"

#include "Runtime/Objects/CreateObjectFromCode.h"
#include "Runtime/Objects/HideFlags.h"
#include "Runtime/Objects/InstanceIDMap.h"
#include "Runtime/Player/TextureHooks.h"

namespace
{
    LowerResBlitTexture* FindOrMakeLowerResBlitTexture(int& instanceID)
    {
        // An ID of 0 means none yet. An ID whose object is gone or of another class also falls
        // through, and the new texture's ID then replaces it.
        if (LowerResBlitTexture* found = instanceID != 0 ? dynamic_cast<LowerResBlitTexture*>(FindObjectByInstanceID(instanceID)) : nullptr)
            return found;
        LowerResBlitTexture* texture = CreateObjectFromCode<LowerResBlitTexture>(kAwakeCreatedByCode, kMemTexture);
        if (texture == nullptr)
        {
            instanceID = 0;
            return nullptr;
        }
        texture->SetHideFlags(kHideFlagHideAndDontSave);
        instanceID = texture->GetInstanceID();
        return texture;
    }

    void DestroyLowerResBlitTexture(int instanceID)
    {
        if (instanceID != 0)
            DestroySingleObject(dynamic_cast<LowerResBlitTexture*>(FindObjectByInstanceID(instanceID)));
    }
}

LowerResBlitTexture::LowerResBlitTexture(MemoryLabel label, CreationMode mode)
    : Texture(label, mode)
    , m_Width(0)
    , m_Height(0)
{
}

void LowerResBlitTexture::SetSize(int width, int height)
{
    m_Width = width;
    m_Height = height;
    // A side of 0 or less gets texel size 0 instead of a division by zero.
    SetTexelSize(width > 0 ? 1.0f / (float)width : 0.0f, height > 0 ? 1.0f / (float)height : 0.0f);
}

void LowerResBlitTexture::InstallScreenHooks()
{
    GetScreenTextureHooks() = ScreenTextureHooks{ &FindOrMakeLowerResBlitTexture, &DestroyLowerResBlitTexture };
}

void LowerResBlitTexture::RemoveScreenHooks()
{
    GetScreenTextureHooks() = ScreenTextureHooks{};
}
