// LightmapSettings: the level's baked lightmaps, which renderers select with their lightmap
// index, the lightmaps mode and the light probe set. The device texture IDs of every lightmap
// are cached so that a draw's lightmap set-up resolves no objects.
#pragma once

#include <cstdint>
#include "Runtime/Core/Utility/dynamic_array.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Objects/GameManager.h"
#include "Runtime/Objects/PPtr.h"
#include "Runtime/Serialization/TransferBase.h"

class LightProbes;
class Texture2D;

struct LightmapData
{
    PPtr<Texture2D> m_Lightmap;
    PPtr<Texture2D> m_IndirectLightmap;
    // Never stored and never assigned.
    PPtr<Texture2D> m_ThirdLightmap;

    static const char* GetTypeString() { return "LightmapData"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TRANSFER(m_Lightmap);
        TRANSFER(m_IndirectLightmap);
    }
};

class LightmapSettings : public LevelGameManager
{
    DUROZ_DECLARE_OBJECT_CLASS(LightmapSettings, LevelGameManager)
    DUROZ_DECLARE_SERIALIZE()
public:
    enum LightmapsMode
    {
        kSingleLightmaps = 0,
        kDualLightmaps = 1,
        kDirectionalLightmaps = 2,
        kRNMLightmaps = 3
    };
    enum
    {
        kMaxLightmaps = 254
    };
    using Lightmaps = dynamic_array<LightmapData>;

    LightmapSettings(MemoryLabel label, CreationMode mode);
    void AwakeFromLoad(AwakeFromLoadMode mode) override;

    const Lightmaps& GetLightmaps() const { return m_Lightmaps; }
    void SetLightmaps(const Lightmaps& lightmaps);
    // Keeps the total at kMaxLightmaps; what does not fit is left out with an error.
    void AppendLightmaps(const Lightmaps& lightmaps);
    int GetLightmapsMode() const { return m_LightmapsMode; }
    void SetLightmapsMode(int mode) { m_LightmapsMode = mode; }
    int GetBakedColorSpace() const { return m_BakedColorSpace; }
    void SetUseDualLightmapsInForwardFlag(bool use) { m_UseDualLightmapsInForward = use; }
    // Dual lightmaps with the forward switch on.
    bool GetUseDualLightmapsInForward() const { return m_LightmapsMode == kDualLightmaps && m_UseDualLightmapsInForward; }

    void SetLightProbes(LightProbes* probes);
    LightProbes* GetLightProbes() const;

    // Three device texture IDs per lightmap (lightmap, indirect, third), 0 for a missing one.
    int GetCachedLightmapCount() const { return (int)(m_TextureIDs.size() / 3); }
    const TextureID* GetCachedTextureIDs(int lightmap) const { return m_TextureIDs.data() + lightmap * 3; }
    void RebuildLightmapCache();

    // Fills the level loader's lightmap hooks.
    static void InitializeClass();
    static void CleanupClass();

private:
    dynamic_array<TextureID> m_TextureIDs;
    PPtr<LightProbes> m_LightProbes;
    Lightmaps m_Lightmaps;
    int32_t m_LightmapsMode;
    int32_t m_BakedColorSpace;
    bool m_UseDualLightmapsInForward;
};

// The level's instance (manager slot 20), or null.
LightmapSettings* GetLightmapSettingsPtr();
