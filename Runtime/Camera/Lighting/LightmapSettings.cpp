/*
 * Keeps the level's lightmap list and a flat array of device texture IDs derived from it. Whatever
 * replaces or extends the list (SetLightmaps, AppendLightmaps, loading) ends in
 * RebuildLightmapCache, so the two stay in step. The level loader reaches this class through
 * function pointers that InitializeClass installs and CleanupClass clears.
 */
#include "Runtime/Camera/Lighting/LightmapSettings.h"
#include <algorithm>
#include "Runtime/Camera/Lighting/LightProbes.h"
#include "Runtime/Player/CameraHooks.h"
#include "Runtime/Core/Utility/LogAssert.h"
#include "Runtime/Core/Utility/StringFormat.h"
#include "Runtime/Objects/PlaceholderClasses.h"
#include "Runtime/Serialization/ObjectSerialization.h"
#include "Runtime/Textures/Texture2D.h"

DUROZ_IMPLEMENT_OBJECT_CLASS(LightmapSettings)

namespace
{
    int GetLightmapCount(Object& settings)
    {
        return (int)static_cast<LightmapSettings&>(settings).GetLightmaps().size();
    }

    int GetStoredLightmapsMode(Object& settings)
    {
        return static_cast<LightmapSettings&>(settings).GetLightmapsMode();
    }

    // The casts are unchecked, so both objects must be LightmapSettings. The loaded object's list
    // is only read.
    void AppendLoadedLightmaps(Object& settings, Object& loaded)
    {
        static_cast<LightmapSettings&>(settings).AppendLightmaps(static_cast<LightmapSettings&>(loaded).GetLightmaps());
    }
}

LightmapSettings::LightmapSettings(MemoryLabel label, CreationMode mode)
    : Super(label, mode)
    , m_TextureIDs(label)
    , m_Lightmaps(label)
    , m_LightmapsMode(kDualLightmaps)
    , m_BakedColorSpace(0)
    , m_UseDualLightmapsInForward(false)
{
}

void LightmapSettings::SetLightmaps(const Lightmaps& lightmaps)
{
    // No limit is applied here; only AppendLightmaps enforces kMaxLightmaps.
    m_Lightmaps.assign(lightmaps.begin(), lightmaps.end());
    RebuildLightmapCache();
}

void LightmapSettings::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    // Transfer fills m_Lightmaps but not the texture IDs, so the cache has to be built after
    // loading.
    RebuildLightmapCache();
}

void LightmapSettings::SetLightProbes(LightProbes* probes)
{
    // Stores an instance ID, not ownership. Null becomes ID 0, and GetLightProbes resolves the ID
    // again on each call.
    m_LightProbes = PPtr<LightProbes>::FromInstanceID(probes != nullptr ? probes->GetInstanceID() : 0);
}

LightProbes* LightmapSettings::GetLightProbes() const
{
    return m_LightProbes.Resolve();
}

void LightmapSettings::RebuildLightmapCache()
{
    m_TextureIDs.clear();
    // Zero-filled with three slots per lightmap: the indirect texture of lightmap 2 is at 2 * 3 +
    // 1 = 7.
    m_TextureIDs.resize_initialized(m_Lightmaps.size() * 3, 0);
    for (uint32_t i = 0; i < m_Lightmaps.size(); i++)
    {
        const PPtr<Texture2D>* textures[3] = { &m_Lightmaps[i].m_Lightmap, &m_Lightmaps[i].m_IndirectLightmap, &m_Lightmaps[i].m_ThirdLightmap };
        for (int t = 0; t < 3; t++)
        {
            const Texture2D* texture = textures[t]->Resolve();
            m_TextureIDs[i * 3 + t] = texture != nullptr ? texture->GetTextureID() : 0;
        }
    }
}

void LightmapSettings::AppendLightmaps(const Lightmaps& lightmaps)
{
    const int current = (int)m_Lightmaps.size();
    int appended = (int)lightmaps.size();
    if (current + appended > kMaxLightmaps)
    {
        // The list can already be over the limit through SetLightmaps or loading; max then gives 0
        // places, not a negative count. With 252 present and 3 to append, 2 fit.
        const int allowed = std::max(0, kMaxLightmaps - current);
        ErrorString(Format("Can't append %i lightmaps, since that would exceed the %i lightmaps limit. Appending only %i lightmaps. Objects that use lightmaps past that limit won't get proper lightmaps.",
                           appended, (int)kMaxLightmaps, allowed));
        appended = allowed;
    }
    // Nothing was added, so the existing cache still matches the list.
    if (appended < 1)
        return;
    m_Lightmaps.resize_initialized((uint32_t)(current + appended), LightmapData());
    for (int i = 0; i < appended; i++)
        m_Lightmaps[current + i] = lightmaps[i];
    RebuildLightmapCache();
}

template<class TransferFunction>
void LightmapSettings::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    TRANSFER(m_LightProbes);
    TRANSFER(m_Lightmaps);
    TRANSFER(m_LightmapsMode);
    TRANSFER(m_BakedColorSpace);
    TRANSFER(m_UseDualLightmapsInForward);
    // The bool before this takes a single byte, so the stream is aligned again for whatever
    // follows.
    transfer.Align();
}
DUROZ_IMPLEMENT_SERIALIZE(LightmapSettings)

void LightmapSettings::InitializeClass()
{
    GetLightmapSettingsHooks() = LightmapSettingsHooks{ &GetLightmapCount, &GetStoredLightmapsMode, &AppendLoadedLightmaps };
}

void LightmapSettings::CleanupClass()
{
    GetLightmapSettingsHooks() = LightmapSettingsHooks{};
}

LightmapSettings* GetLightmapSettingsPtr()
{
    return static_cast<LightmapSettings*>(GetManagerFromContext(ManagerContext::kLightmapSettings));
}
