// The base of every sampled image: sampler settings, the device texture ID, the stored colour
// space, texel size and the material entries that show it; and the process-wide texture
// policy (master texture limit, anisotropic filtering) with the map from texture ID to texture.
#pragma once

#include "Runtime/Core/Utility/dynamic_array.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Objects/NamedObject.h"
#include "Runtime/Textures/GLTextureSettings.h"

class PixelImage;
namespace ShaderLab
{
    class TexEnv;
}

class Texture : public NamedObject
{
    DUROZ_DECLARE_OBJECT_CLASS(Texture, NamedObject)
public:
    Texture(MemoryLabel label, CreationMode mode);
    ~Texture() override;

    // Fills the player's and the loader's texture hooks; the clean-up empties them.
    static void InitializeClass();
    static void CleanupClass();

    // Leaves the texture-ID map, gives the ID back and detaches every user.
    bool ReleaseBeforeDelete() override;
    void CheckConsistency() override;
    void Reset() override;
    bool HasClassProperty() const override { return true; }

    // The subclasses answer these; the base is an empty texture.
    virtual TextureDimension GetDimension() const { return kTexDimNone; }
    virtual bool ReadbackImage(PixelImage&, int) { return false; }
    virtual TextureID GetUnscaledTextureID() const { return m_TexID; }
    virtual int GetDataWidth() const { return 0; }
    virtual int GetDataHeight() const { return 0; }
    virtual bool IsNonPowerOfTwoSupported() const { return false; }
    virtual int GetGLWidth() const { return GetDataWidth(); }
    virtual int GetGLHeight() const { return GetDataHeight(); }
    virtual bool HasMipMap() const { return false; }
    virtual int GetMipmapCount() const { return 1; }
    // The settings to the device for the texture ID, then the mip bias to the users.
    virtual void ApplySettings();
    virtual void UnloadFromGfxDevice(bool) {}
    virtual void UploadToGfxDevice() {}

    TextureID GetTextureID() const { return m_TexID; }
    const GLTextureSettings& GetSettings() const { return m_TextureSettings; }
    GLTextureSettings& GetSettings() { return m_TextureSettings; }

    // Each stores and applies only a changed value.
    void SetFilterMode(int mode);
    void SetAnisoLevel(int level);
    void SetWrapMode(int mode);
    void SetMipMapBias(float bias);
    void SetStoredColorSpace(int colorSpace);
    void SetLightmapFormat(int format);
    void SetStoredColorSpaceNoDirty(int colorSpace) { m_ColorSpace = colorSpace; }
    int GetStoredColorSpace() const { return m_ColorSpace; }
    int GetLightmapFormat() const { return m_LightmapFormat; }
    // The stored colour space while the active colour space is linear, else 0.
    TextureColorSpace GetActiveTextureColorSpace() const;

    float GetTexelSizeX() const { return m_TexelSizeX; }
    float GetTexelSizeY() const { return m_TexelSizeY; }
    void SetTexelSize(float x, float y)
    {
        m_TexelSizeX = x;
        m_TexelSizeY = y;
    }
    float GetUVScaleX() const { return m_UVScaleX; }
    float GetUVScaleY() const { return m_UVScaleY; }
    // Stores the scale and hands it to the users.
    void SetUVScale(float x, float y);

    intptr_t GetNativeTexturePtr() const;
    uint32_t GetNativeTextureID() const;

    // Users: the material texture entries that show this texture.
    void AddTexEnvUser(ShaderLab::TexEnv* user);
    // The last user moves into the freed index.
    void RemoveTexEnvUser(ShaderLab::TexEnv* user, int index);
    size_t GetTexEnvUserCount() const { return m_TexEnvUsers.size(); }
    ShaderLab::TexEnv* GetTexEnvUser(size_t index) const { return m_TexEnvUsers[index]; }
    void NotifyMipBiasChanged();
    void NotifyUVScaleChanged();

    // The process-wide map from texture ID (compared unsigned) to texture; uploads enter it.
    static Texture* FindTextureByID(TextureID texture);
    static void TextureIDMapInsert(TextureID texture, Texture* owner);
    static void TextureIDMapErase(TextureID texture);

    // Top mip levels dropped at upload. With reload, every texture but procedural ones is
    // unloaded and uploaded again.
    static void SetMasterTextureLimit(int limit, bool reloadTextures);
    static int GetMasterTextureLimit();
    // 0 disabled, 1 per texture, 2 forced on.
    static void SetGlobalAnisotropicFiltering(int mode);
    static int GetGlobalAnisotropicFiltering();
    // -1 for either means its default (9, 16).
    static void SetGlobalAnisotropicFilteringLimits(int minimum, int maximum);
    static void SetAnisoLimits(int minimum, int maximum);
    static void GetAnisoLimits(int& minimum, int& maximum);
    static void ReloadAllTextures(bool unload, bool upload, bool forceUnload);

protected:
    GLTextureSettings m_TextureSettings;
    TextureID m_TexID;
    int m_LightmapFormat;
    int m_ColorSpace;
    float m_UVScaleX, m_UVScaleY;
    float m_TexelSizeX, m_TexelSizeY;

private:
    static void SetGlobalAnisotropicFilteringInternal(int mode, bool force);
    dynamic_array<ShaderLab::TexEnv*> m_TexEnvUsers;
};
