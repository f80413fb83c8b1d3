/*
 * Holds what textures have in common: a device texture ID, sampler settings, and the list of
 * texture environments that use the texture. Setters store a value and pass it on through
 * ApplySettings, which updates the device and then the environments. Quality settings such as the
 * mip limit and the anisotropic range are global to the file, and changing them reloads or
 * re-applies the live textures. InitializeClass connects all this to other modules through hook
 * tables, and CleanupClass disconnects it.
 */
#include "Runtime/Textures/Texture.h"

#include <map>
#include "Runtime/Core/Math/ColorSpace.h"
#include "Runtime/Core/Utility/LogAssert.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Objects/InstanceIDMap.h"
#include "Runtime/Player/TextureHooks.h"
#include "Runtime/Serialization/LoadingProgress.h"
#include "Runtime/Shaders/Properties/PropertySheet.h"
#include "Runtime/Shaders/Properties/TexEnv.h"
#include "Runtime/Shaders/Properties/TexEnvHooks.h"
#include "Runtime/Textures/BuiltinTextures.h"
#include "Runtime/Textures/LowerResBlitTexture.h"
#include "Runtime/Textures/Procedural/ProceduralMaterial.h"
#include "Runtime/Textures/Texture2D.h"

DUROZ_IMPLEMENT_OBJECT_CLASS(Texture)

namespace
{
    enum
    {
        kDefaultForcedMinAniso = 9,
        kDefaultForcedMaxAniso = 16
    };

    // Process-wide quality state. The forced pair is what the anisotropic mode draws on, while the
    // user pair is the range in effect, which GetEffectiveAnisoLevel reads.
    int gMasterTextureLimit = 0;
    int gAnisoMode = 1;
    int gForcedMinAniso = kDefaultForcedMinAniso;
    int gForcedMaxAniso = kDefaultForcedMaxAniso;
    int gUserMinAniso = 1;
    int gUserMaxAniso = 16;

    // A local static is built on first use, so the map is ready even for a caller that runs during
    // static initialization.
    std::map<uint32_t, Texture*>& TextureIdMap()
    {
        static std::map<uint32_t, Texture*> map;
        return map;
    }

    // The hooks below receive plain objects, so the class is checked before the cast. Anything
    // that is not a texture gives null, and each hook then answers with a neutral value or does
    // nothing.
    const Texture* AsTexture(const Object& object)
    {
        return object.IsDerivedFrom(kClassID_Texture) ? static_cast<const Texture*>(&object) : nullptr;
    }

    // The live textures the reloads touch: procedural textures reload with their materials.
    template<class Visit>
    void ForEachReloadableTexture(Visit visit)
    {
        // IDs are collected instead of pointers and resolved one at a time, so an object that has
        // gone by the time its turn comes is skipped and not touched.
        dynamic_array<int> ids(kMemTempAlloc);
        FindObjectIDsOfType(kClassID_Texture, &ids, false);
        for (int id : ids)
        {
            Object* object = ResolveInstanceID(id);
            if (object == nullptr || !object->IsDerivedFrom(kClassID_Texture) || object->GetClassID() == kClassID_ProceduralTexture)
                continue;
            visit(*static_cast<Texture*>(object));
        }
    }

    void ReloadTexturesAfterReset(int flags)
    {
        if (flags & kReloadTextures)
            Texture::ReloadAllTextures(true, true, false);
    }

    int TextureIdentifier(const Object& object)
    {
        const Texture* texture = AsTexture(object);
        return texture != nullptr ? texture->GetTextureID() : object.GetInstanceID();
    }
    bool HookHasMipMap(Object& object)
    {
        const Texture* texture = AsTexture(object);
        return texture != nullptr && texture->HasMipMap();
    }
    float HookGetMipBias(Object& object)
    {
        const Texture* texture = AsTexture(object);
        return texture != nullptr ? texture->GetSettings().m_MipBias : 0.0f;
    }
    // Writes the stored value and nothing more. The device and the texture environments learn of
    // it when the settings are applied, which HookApplySettings does.
    void HookSetMipBias(Object& object, float bias)
    {
        if (AsTexture(object) != nullptr)
            static_cast<Texture&>(object).GetSettings().m_MipBias = bias;
    }
    void HookApplySettings(Object& object)
    {
        if (AsTexture(object) != nullptr)
            static_cast<Texture&>(object).ApplySettings();
    }

    // The texture environments' view of textures. The material code's changed mark keeps what
    // was installed before; the default textures are the built-in ones unless one was installed.
    ShaderLab::TexEnvHooks gTextureTexEnvHooks = {};
    const ShaderLab::TexEnvHooks* gTextureTexEnvHooksPrevious = nullptr;
    bool gTextureTexEnvHooksInstalled = false;

    void TextureTexEnvAddUser(Texture* texture, ShaderLab::TexEnv* env) { texture->AddTexEnvUser(env); }
    void TextureTexEnvRemoveUser(Texture* texture, ShaderLab::TexEnv* env, int index) { texture->RemoveTexEnvUser(env, index); }
    TextureID TextureTexEnvID(const Texture* texture) { return texture->GetTextureID(); }
    int TextureTexEnvDimension(const Texture* texture) { return texture->GetDimension(); }
    void TextureTexEnvTexelSize(const Texture* texture, float out[2])
    {
        out[0] = texture->GetTexelSizeX();
        out[1] = texture->GetTexelSizeY();
    }
    int TextureTexEnvGLWidth(const Texture* texture) { return texture->GetGLWidth(); }
    int TextureTexEnvGLHeight(const Texture* texture) { return texture->GetGLHeight(); }
    void TextureTexEnvUVScale(const Texture* texture, float out[2])
    {
        out[0] = texture->GetUVScaleX();
        out[1] = texture->GetUVScaleY();
    }
    float TextureTexEnvMipBias(const Texture* texture) { return texture->GetSettings().m_MipBias; }

    void InstallTextureTexEnvHooks()
    {
        // A second install would copy this file's own table and record it as the previous one, so
        // that removal would put back the very hooks it should take out.
        if (gTextureTexEnvHooksInstalled)
            return;
        const ShaderLab::TexEnvHooks& current = ShaderLab::GetTexEnvHooks();
        // Starting from a copy keeps the entries that are not overwritten below working as they
        // did.
        gTextureTexEnvHooks = current;
        gTextureTexEnvHooks.addTexEnvUser = &TextureTexEnvAddUser;
        gTextureTexEnvHooks.removeTexEnvUser = &TextureTexEnvRemoveUser;
        gTextureTexEnvHooks.getTextureID = &TextureTexEnvID;
        gTextureTexEnvHooks.getDimension = &TextureTexEnvDimension;
        gTextureTexEnvHooks.getTexelSize = &TextureTexEnvTexelSize;
        gTextureTexEnvHooks.getGLWidth = &TextureTexEnvGLWidth;
        gTextureTexEnvHooks.getGLHeight = &TextureTexEnvGLHeight;
        gTextureTexEnvHooks.getUVScale = &TextureTexEnvUVScale;
        gTextureTexEnvHooks.getMipBias = &TextureTexEnvMipBias;
        if (gTextureTexEnvHooks.getDefaultTextureID == nullptr)
            gTextureTexEnvHooks.getDefaultTextureID = &GetDefaultTextureID;
        gTextureTexEnvHooksPrevious = ShaderLab::SetTexEnvHooks(&gTextureTexEnvHooks);
        gTextureTexEnvHooksInstalled = true;
    }

    void RemoveTextureTexEnvHooks()
    {
        if (!gTextureTexEnvHooksInstalled)
            return;
        // The previous hooks are put back only while this table is still the current one. If other
        // hooks were installed since, they stay.
        if (&ShaderLab::GetTexEnvHooks() == &gTextureTexEnvHooks)
            ShaderLab::SetTexEnvHooks(gTextureTexEnvHooksPrevious);
        gTextureTexEnvHooksPrevious = nullptr;
        gTextureTexEnvHooksInstalled = false;
    }
} // namespace

// Level 0 and nearest filtering opt out and get 1, even where a minimum is forced. Other levels
// are kept within the limits: with 9 to 16 a level of 4 becomes 9 and 12 stays, and with 1 to 1 a
// level of 8 becomes 1.
int GetEffectiveAnisoLevel(const GLTextureSettings& settings)
{
    if (settings.m_Aniso == 0 || settings.m_FilterMode == kTexFilterNearest)
        return 1;
    if (settings.m_Aniso < gUserMinAniso)
        return gUserMinAniso;
    return settings.m_Aniso < gUserMaxAniso ? settings.m_Aniso : gUserMaxAniso;
}

// The mip bias is not among the parameters sent. It reaches the texture environments through
// NotifyMipBiasChanged instead.
void ApplyTextureSettings(const GLTextureSettings& settings, TextureID texture, TextureDimension dimension, bool hasMipMap,
                          TextureColorSpace colorSpace)
{
    GetGfxDevice().SetTextureParams(texture, dimension, (TextureFilterMode)settings.m_FilterMode, (TextureWrapMode)settings.m_WrapMode,
                                    GetEffectiveAnisoLevel(settings), hasMipMap, colorSpace);
}

Texture::Texture(MemoryLabel label, CreationMode mode)
    : Super(label, mode)
    , m_TexID(0)
    , m_LightmapFormat(0)
    , m_ColorSpace(0)
    , m_UVScaleX(1.0f)
    , m_UVScaleY(1.0f)
    , m_TexelSizeX(1.0f)
    , m_TexelSizeY(1.0f)
    , m_TexEnvUsers(kMemDynamicArray)
{
    // Obtains the ID but does not enter it in the ID map. FindTextureByID finds the texture only
    // after TextureIDMapInsert.
    m_TexID = GetGfxDevice().CreateTextureID();
}

Texture::~Texture()
{
    // The qualified name fixes the call to this class's version, as parts of derived classes are
    // already destroyed here. It may follow an earlier release: the ID is then 0 and the user list
    // empty, so nothing is freed twice.
    Texture::ReleaseBeforeDelete();
}

void Texture::InitializeClass()
{
    GetTextureQualityHooks() = TextureQualityHooks{ &Texture::SetGlobalAnisotropicFiltering, &Texture::SetMasterTextureLimit };
    // The entries are matched by position, so their order has to follow the members of
    // TextureSettingsHooks.
    GetTextureSettingsHooks() =
        TextureSettingsHooks{ &TextureIdentifier, &HookHasMipMap, &HookGetMipBias, &HookSetMipBias, &HookApplySettings,
                              &Texture::GetAnisoLimits, &Texture::SetAnisoLimits };
    SetPendingTextureUploader(&Texture2D::UploadPendingTextures);
    AddGraphicsResourceReloadHook(&ReloadTexturesAfterReset);
    InstallTextureTexEnvHooks();
    LowerResBlitTexture::InstallScreenHooks();
}

// Undoes InitializeClass in the opposite order, so a hook added there needs its removal at the
// mirrored place here.
void Texture::CleanupClass()
{
    LowerResBlitTexture::RemoveScreenHooks();
    RemoveTextureTexEnvHooks();
    RemoveGraphicsResourceReloadHook(&ReloadTexturesAfterReset);
    SetPendingTextureUploader(nullptr);
    GetTextureSettingsHooks() = TextureSettingsHooks{};
    GetTextureQualityHooks() = TextureQualityHooks{};
}

bool Texture::ReleaseBeforeDelete()
{
    if (m_TexID != 0)
    {
        // The map entry goes first, so a lookup cannot return this texture for an ID that has
        // already been given back to the device.
        TextureIDMapErase(m_TexID);
        GetGfxDevice().FreeTextureID(m_TexID);
        m_TexID = 0;
    }
    // Surviving environments find no texture.
    for (ShaderLab::TexEnv* user : m_TexEnvUsers)
    {
        // The environments are not owned by the texture and may outlive it, so their pointer back
        // must not be left dangling.
        user->texture = nullptr;
        user->userIndex = 0;
    }
    m_TexEnvUsers.clear();
    return true;
}

void Texture::CheckConsistency()
{
    Super::CheckConsistency();
    m_TextureSettings.CheckConsistency();
}

void Texture::Reset()
{
    Super::Reset();
    m_LightmapFormat = 0;
    m_ColorSpace = 0;
}

TextureColorSpace Texture::GetActiveTextureColorSpace() const
{
    // The stored colour space counts only while the active one is linear. Otherwise 0 is used and
    // the stored value is kept for later.
    return (TextureColorSpace)(GetActiveColorSpace() == kLinearColorSpace ? m_ColorSpace : 0);
}

// The one route by which changed settings take effect. Code that writes through GetSettings has to
// call it afterwards, as the setters below do.
void Texture::ApplySettings()
{
    ApplyTextureSettings(m_TextureSettings, m_TexID, GetDimension(), HasMipMap(), GetActiveTextureColorSpace());
    NotifyMipBiasChanged();
}

void Texture::SetFilterMode(int mode)
{
    // An unchanged value returns early, which saves a device call and a pass over all users. The
    // other setters do the same.
    if (m_TextureSettings.m_FilterMode == mode)
        return;
    m_TextureSettings.m_FilterMode = mode;
    ApplySettings();
}

void Texture::SetAnisoLevel(int level)
{
    if (m_TextureSettings.m_Aniso == level)
        return;
    m_TextureSettings.m_Aniso = level;
    ApplySettings();
}

void Texture::SetWrapMode(int mode)
{
    if (m_TextureSettings.m_WrapMode == mode)
        return;
    m_TextureSettings.m_WrapMode = mode;
    ApplySettings();
}

void Texture::SetMipMapBias(float bias)
{
    if (m_TextureSettings.m_MipBias == bias)
        return;
    m_TextureSettings.m_MipBias = bias;
    ApplySettings();
}

void Texture::SetStoredColorSpace(int colorSpace)
{
    if (m_ColorSpace == colorSpace)
        return;
    m_ColorSpace = colorSpace;
    ApplySettings();
}

void Texture::SetLightmapFormat(int format)
{
    if (m_LightmapFormat == format)
        return;
    m_LightmapFormat = format;
    ApplySettings();
}

intptr_t Texture::GetNativeTexturePtr() const
{
    return GetGfxDevice().GetNativeTexturePointer(m_TexID);
}

uint32_t Texture::GetNativeTextureID() const
{
    return GetGfxDevice().GetNativeTextureID(m_TexID);
}

void Texture::AddTexEnvUser(ShaderLab::TexEnv* user)
{
    if (user == nullptr)
        return;
    // Capacity doubles from 1 to 2 to 4 and so on, so adding many users one by one does not
    // reallocate each time.
    if (m_TexEnvUsers.size() == m_TexEnvUsers.capacity())
        m_TexEnvUsers.reserve(m_TexEnvUsers.capacity() == 0 ? 1 : m_TexEnvUsers.capacity() * 2);
    user->texture = this;
    // The environment remembers its slot, which lets RemoveTexEnvUser find it without a search.
    // The index must be taken before the push.
    user->userIndex = (int)m_TexEnvUsers.size();
    m_TexEnvUsers.push_back(user);
}

void Texture::RemoveTexEnvUser(ShaderLab::TexEnv* user, int index)
{
    // The index comes from the caller, so the slot has to hold this very user. A stale index is
    // ignored and does not remove somebody else.
    if (user == nullptr || index < 0 || (size_t)index >= m_TexEnvUsers.size() || m_TexEnvUsers[index] != user)
        return;
    // The last user fills the gap, so removal takes constant time but does not keep the order.
    // Removing A at 0 from A, B, C leaves C, B, and C's index changes from 2 to 0.
    ShaderLab::TexEnv* last = m_TexEnvUsers.back();
    m_TexEnvUsers[index] = last;
    last->texture = this;
    last->userIndex = index;
    m_TexEnvUsers.pop_back();
    // Must come after the last user is updated: when the user is itself the last one, the lines
    // above have just written the texture back into it.
    user->texture = nullptr;
    user->userIndex = 0;
}

void Texture::NotifyMipBiasChanged()
{
    for (ShaderLab::TexEnv* user : m_TexEnvUsers)
        user->SetMipBias(m_TextureSettings.m_MipBias);
}

void Texture::NotifyUVScaleChanged()
{
    for (ShaderLab::TexEnv* user : m_TexEnvUsers)
        user->SetUVScale(m_UVScaleX, m_UVScaleY);
}

// Has no early return, so each call tells every user, even when the scale is the same.
void Texture::SetUVScale(float x, float y)
{
    m_UVScaleX = x;
    m_UVScaleY = y;
    NotifyUVScaleChanged();
}

Texture* Texture::FindTextureByID(TextureID texture)
{
    std::map<uint32_t, Texture*>& map = TextureIdMap();
    auto found = map.find((uint32_t)texture);
    return found != map.end() ? found->second : nullptr;
}

void Texture::TextureIDMapInsert(TextureID texture, Texture* owner)
{
    // An ID has one owner. Inserting it again replaces the earlier entry.
    TextureIdMap()[(uint32_t)texture] = owner;
}

void Texture::TextureIDMapErase(TextureID texture)
{
    TextureIdMap().erase((uint32_t)texture);
}

void Texture::SetMasterTextureLimit(int limit, bool reloadTextures)
{
    if (limit == gMasterTextureLimit)
        return;
    // Stored before the reload, so that an upload which asks for the limit gets the new one.
    // Without reloadTextures, live textures are left as they are.
    gMasterTextureLimit = limit;
    if (!reloadTextures)
        return;
    ForEachReloadableTexture([](Texture& texture) {
        texture.UnloadFromGfxDevice(false);
        texture.UploadToGfxDevice();
    });
    // The loop above passes over procedural textures, so their materials are reloaded separately.
    ProceduralMaterial::ReloadAllMaterials(true, true);
}

int Texture::GetMasterTextureLimit()
{
    return gMasterTextureLimit;
}

void Texture::SetGlobalAnisotropicFiltering(int mode)
{
    SetGlobalAnisotropicFilteringInternal(mode, false);
}

int Texture::GetGlobalAnisotropicFiltering()
{
    return gAnisoMode;
}

void Texture::SetGlobalAnisotropicFilteringInternal(int mode, bool force)
{
    if (mode == gAnisoMode && !force)
        return;
    gAnisoMode = mode;
    // With the default forced limits, mode 0 gives a range of 1 to 1, mode 1 gives 1 to 16 and
    // mode 2 gives 9 to 16. The force flag lets the limits be worked out again when they change
    // but the mode does not.
    const int minimum = mode == 2 ? gForcedMinAniso : 1;
    const int maximum = mode == 0 ? 1 : gForcedMaxAniso;
    SetAnisoLimits(minimum, maximum);
    // Procedural textures are included here, unlike in the reloads, since their settings are
    // applied again without uploading anything.
    dynamic_array<Object*> textures(kMemTempAlloc);
    FindObjectsOfType(kClassID_Texture, &textures, false);
    for (Object* object : textures)
        static_cast<Texture*>(object)->ApplySettings();
}

void Texture::SetGlobalAnisotropicFilteringLimits(int minimum, int maximum)
{
    // -1 stands for the default, separately for each bound. It is replaced before the comparison,
    // so asking for defaults that are already in use does nothing.
    if (minimum == -1)
        minimum = kDefaultForcedMinAniso;
    if (maximum == -1)
        maximum = kDefaultForcedMaxAniso;
    if (minimum == gForcedMinAniso && maximum == gForcedMaxAniso)
        return;
    gForcedMinAniso = minimum;
    gForcedMaxAniso = maximum;
    SetGlobalAnisotropicFilteringInternal(gAnisoMode, true);
}

// Changes the range but sends nothing to the device. Live textures follow once their settings are
// applied again, which SetGlobalAnisotropicFilteringInternal does right after this call.
void Texture::SetAnisoLimits(int minimum, int maximum)
{
    gUserMinAniso = minimum;
    gUserMaxAniso = maximum;
    if (minimum <= 0)
        ErrorString("gUserMinAniso < 1");
    if (maximum > 16)
        ErrorString("gUserMaxAniso > 16");
}

void Texture::GetAnisoLimits(int& minimum, int& maximum)
{
    minimum = gUserMinAniso;
    maximum = gUserMaxAniso;
}

void Texture::ReloadAllTextures(bool unload, bool upload, bool forceUnload)
{
    // Each texture is unloaded and uploaded before the next one is touched, so they are not all
    // missing from the device at once. Either half can be left out through its flag.
    ForEachReloadableTexture([&](Texture& texture) {
        if (unload)
            texture.UnloadFromGfxDevice(forceUnload);
        if (upload)
            texture.UploadToGfxDevice();
    });
    ProceduralMaterial::ReloadAllMaterials(unload, upload);
}
