#include "Runtime/Player/Settings/QualitySettings.h"
#include <algorithm>
#include "Runtime/Player/CameraHooks.h"
#include "Runtime/Objects/BaseObject.h"
#include "Runtime/Player/PlayerPrefs.h"
#include "Runtime/Player/ScreenManager.h"
#include "Runtime/Player/TextureHooks.h"
#include "Runtime/Serialization/ObjectSerialization.h"

DUROZ_IMPLEMENT_OBJECT_CLASS(QualitySettings)
DUROZ_IMPLEMENT_SERIALIZE(QualitySettings)

namespace
{
    enum
    {
        kGoodLevel = 3,
        kLevelMeta = 2048
    };
    const char* const kQualityPreference = "DurozGraphicsQuality";

    QualitySetting MakeLevel(const char* name, int lights, int shadows, int resolution, int projection, int cascades, float distance,
                             int weights, int texture, int aniso, int aa, bool softParticles, bool softVegetation, int vSync,
                             float lodBias, int maxLOD, int budget)
    {
        QualitySetting level;
        level.name = name;
        level.pixelLightCount = lights;
        level.shadows = shadows;
        level.shadowResolution = resolution;
        level.shadowProjection = projection;
        level.shadowCascades = cascades;
        level.shadowDistance = distance;
        level.blendWeights = weights;
        level.textureQuality = texture;
        level.anisotropicTextures = aniso;
        level.antiAliasing = aa;
        level.softParticles = softParticles;
        level.softVegetation = softVegetation;
        level.vSyncCount = vSync;
        level.lodBias = lodBias;
        level.maximumLODLevel = maxLOD;
        level.particleRaycastBudget = budget;
        return level;
    }

    QualitySetting DefaultLevel(int index)
    {
        switch (index)
        {
            case 0: return MakeLevel("Fastest", 0, 0, 0, 1, 1, 15.0f, 1, 1, 0, 0, false, false, 0, 0.3f, 0, 4);
            case 1: return MakeLevel("Fast", 0, 0, 0, 1, 1, 20.0f, 2, 0, 0, 0, false, false, 0, 0.4f, 0, 16);
            case 2: return MakeLevel("Simple", 1, 1, 0, 1, 1, 20.0f, 2, 0, 1, 0, false, false, 0, 0.7f, 0, 64);
            case 3: return MakeLevel("Good", 2, 2, 1, 1, 2, 40.0f, 2, 0, 1, 0, false, true, 1, 1.0f, 0, 256);
            case 4: return MakeLevel("Beautiful", 3, 2, 2, 1, 2, 70.0f, 4, 0, 2, 2, true, true, 1, 1.5f, 0, 1024);
            default: return MakeLevel("Fantastic", 4, 2, 2, 1, 4, 150.0f, 4, 0, 2, 2, true, true, 1, 2.0f, 0, 4096);
        }
    }

    int Clamp(int value, int low, int high)
    {
        return std::min(std::max(value, low), high);
    }

    int ClampPowerOfTwoCount(int value)
    {
        value = Clamp(value, 1, 4);
        return value == 3 ? 2 : value;
    }

    int ClampAntiAliasing(int value)
    {
        if (value <= 1)
            return 0;
        if (value <= 3)
            return 2;
        if (value <= 7)
            return 4;
        return 8;
    }

    // Also keeps NaN out, which std::max would let through.
    float ClampShadowDistance(float distance)
    {
        return distance > 0.0f ? distance : 0.0f;
    }

    // An empty list gets a copy of "Good"; the current index stays inside the list.
    void EnsureCurrentLevel(QualitySettings::Levels& levels, int& current)
    {
        if (levels.empty())
            levels.push_back(DefaultLevel(kGoodLevel));
        current = Clamp(current, 0, (int)levels.size() - 1);
    }
}

template<class TransferFunction>
void QualitySetting::Transfer(TransferFunction& transfer)
{
    transfer.SetVersion(2);
    TRANSFER_WITH_META(name, kLevelMeta);
    TRANSFER_WITH_META(pixelLightCount, kLevelMeta);
    TRANSFER_WITH_META(shadows, kLevelMeta);
    TRANSFER_WITH_META(shadowResolution, kLevelMeta);
    TRANSFER_WITH_META(shadowProjection, kLevelMeta);
    TRANSFER_WITH_META(shadowCascades, kLevelMeta);
    TRANSFER_WITH_META(shadowDistance, kLevelMeta);
    TRANSFER_WITH_META(blendWeights, kLevelMeta);
    TRANSFER_WITH_META(textureQuality, kLevelMeta);
    TRANSFER_WITH_META(anisotropicTextures, kLevelMeta);
    TRANSFER_WITH_META(antiAliasing, kLevelMeta);
    TRANSFER_WITH_META(softParticles, kLevelMeta);
    TRANSFER_WITH_META(softVegetation, kLevelMeta | 1);
    transfer.Align();
    TRANSFER_WITH_META(vSyncCount, kLevelMeta);
    TRANSFER_WITH_META(lodBias, kLevelMeta);
    TRANSFER_WITH_META(maximumLODLevel, kLevelMeta);
    TRANSFER_WITH_META(particleRaycastBudget, kLevelMeta);
    transfer.Align();
}

QualitySettings::QualitySettings(MemoryLabel label, CreationMode mode)
    : Super(label, mode)
    , m_CurrentQuality(0)
    , m_StrippedMaximumLODLevel(0)
{
}

void QualitySettings::Reset()
{
    Super::Reset();
    m_QualitySettings.clear();
    for (int i = 0; i < 6; i++)
        m_QualitySettings.push_back(DefaultLevel(i));
    m_CurrentQuality = kGoodLevel;
}

void QualitySettings::CheckConsistency()
{
    EnsureCurrentLevel(m_QualitySettings, m_CurrentQuality);
    for (QualitySetting& level : m_QualitySettings)
    {
        level.pixelLightCount = std::max(level.pixelLightCount, 0);
        level.shadows = Clamp(level.shadows, 0, 2);
        level.shadowResolution = Clamp(level.shadowResolution, 0, 3);
        level.shadowProjection = Clamp(level.shadowProjection, 0, 1);
        level.shadowCascades = ClampPowerOfTwoCount(level.shadowCascades);
        level.antiAliasing = ClampAntiAliasing(level.antiAliasing);
        level.shadowDistance = ClampShadowDistance(level.shadowDistance);
        level.blendWeights = ClampPowerOfTwoCount(level.blendWeights);
        level.textureQuality = Clamp(level.textureQuality, 0, 10);
        level.anisotropicTextures = Clamp(level.anisotropicTextures, 0, 3);
        level.vSyncCount = Clamp(level.vSyncCount, 0, 2);
        if (!(level.lodBias > 0.0f))
            level.lodBias = 0.0f;
        level.maximumLODLevel = Clamp(level.maximumLODLevel, 0, 7);
    }
}

void QualitySettings::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    EnsureCurrentLevel(m_QualitySettings, m_CurrentQuality);
    const int preferred = PlayerPrefs::GetInt(kQualityPreference, m_CurrentQuality);
    m_CurrentQuality = preferred < 0 ? 0 : std::min(preferred, (int)m_QualitySettings.size() - 1);
    ApplySettings(-1, false);
}

void QualitySettings::SetCurrentIndex(int index, bool applyExpensiveChanges)
{
    EnsureCurrentLevel(m_QualitySettings, m_CurrentQuality);
    index = index < 0 ? 0 : std::min(index, (int)m_QualitySettings.size() - 1);
    const int previous = m_CurrentQuality;
    m_CurrentQuality = index;
    PlayerPrefs::SetInt(kQualityPreference, index);
    ApplySettings(previous, applyExpensiveChanges);
}

void QualitySettings::ApplySettings(int previousIndex, bool applyExpensiveChanges)
{
    EnsureCurrentLevel(m_QualitySettings, m_CurrentQuality);
    const QualitySetting& level = GetCurrent();
    const TextureQualityHooks& textures = GetTextureQualityHooks();
    if (textures.setGlobalAnisotropicFiltering != nullptr)
        textures.setGlobalAnisotropicFiltering(level.anisotropicTextures);
    if (textures.setMasterTextureLimit != nullptr)
        textures.setMasterTextureLimit(level.textureQuality, true);
    const LODGroupManagerHooks& lod = GetLODGroupManagerHooks();
    if (lod.setLODBias != nullptr)
        lod.setLODBias(level.lodBias);
    int maximumLOD = level.maximumLODLevel;
    if (IsWorldPlaying())
        maximumLOD = std::max(maximumLOD, (int)m_StrippedMaximumLODLevel);
    if (lod.setMaximumLOD != nullptr)
        lod.setMaximumLOD(maximumLOD);
    if (!applyExpensiveChanges || previousIndex < 0 || previousIndex >= (int)m_QualitySettings.size())
        return;
    const QualitySetting& previous = m_QualitySettings[previousIndex];
    if (previous.antiAliasing != level.antiAliasing || previous.vSyncCount != level.vSyncCount)
        ReapplyScreenResolution();
}

const QualitySetting& QualitySettings::GetCurrent() const
{
    if (m_QualitySettings.empty())
    {
        static const QualitySetting good = DefaultLevel(kGoodLevel);
        return good;
    }
    return m_QualitySettings[Clamp(m_CurrentQuality, 0, (int)m_QualitySettings.size() - 1)];
}

QualitySetting& QualitySettings::GetCurrent()
{
    EnsureCurrentLevel(m_QualitySettings, m_CurrentQuality);
    return m_QualitySettings[m_CurrentQuality];
}

void QualitySettings::GetQualitySettingsNames(std::vector<core::string>& names) const
{
    for (const QualitySetting& level : m_QualitySettings)
        names.push_back(level.name);
}

void QualitySettings::SetPixelLightCount(int count)
{
    GetCurrent().pixelLightCount = count;
}

void QualitySettings::SetShadowProjection(int projection)
{
    GetCurrent().shadowProjection = Clamp(projection, 0, 1);
}

void QualitySettings::SetShadowCascades(int cascades)
{
    GetCurrent().shadowCascades = ClampPowerOfTwoCount(cascades);
}

void QualitySettings::SetShadowDistance(float distance)
{
    GetCurrent().shadowDistance = ClampShadowDistance(distance);
}

void QualitySettings::SetSoftVegetation(bool soft)
{
    GetCurrent().softVegetation = soft;
}

namespace
{
    // Stores a changed value, clamps the list and runs what follows the change.
    template<class T>
    void ChangeCurrent(QualitySettings& settings, T QualitySetting::*field, T value, void (*then)(QualitySettings&))
    {
        QualitySetting& level = settings.GetCurrent();
        if (level.*field == value)
            return;
        level.*field = value;
        settings.CheckConsistency();
        then(settings);
    }

    void ThenReapplyScreen(QualitySettings&) { ReapplyScreenResolution(); }
    void ThenApply(QualitySettings& settings) { settings.ApplySettings(-1, false); }
}

void QualitySettings::SetVSyncCount(int count) { ChangeCurrent(*this, &QualitySetting::vSyncCount, count, &ThenReapplyScreen); }
void QualitySettings::SetAntiAliasing(int samples) { ChangeCurrent(*this, &QualitySetting::antiAliasing, samples, &ThenReapplyScreen); }
void QualitySettings::SetAnisotropicFiltering(int mode) { ChangeCurrent(*this, &QualitySetting::anisotropicTextures, mode, &ThenApply); }
void QualitySettings::SetLODBias(float bias) { ChangeCurrent(*this, &QualitySetting::lodBias, bias, &ThenApply); }
void QualitySettings::SetMaximumLODLevel(int level) { ChangeCurrent(*this, &QualitySetting::maximumLODLevel, level, &ThenApply); }
void QualitySettings::SetParticleRaycastBudget(int budget) { ChangeCurrent(*this, &QualitySetting::particleRaycastBudget, budget, &ThenApply); }
void QualitySettings::SetBlendWeights(int weights) { ChangeCurrent(*this, &QualitySetting::blendWeights, weights, &ThenApply); }
void QualitySettings::SetMasterTextureLimit(int limit) { ChangeCurrent(*this, &QualitySetting::textureQuality, limit, &ThenApply); }

void ReapplyScreenResolution()
{
    ScreenManager* screen = GetScreenManagerPtr();
    if (screen == nullptr)
        return;
    int pendingWidth = -1, pendingHeight = -1, pendingFullScreen = -1, pendingRate = -1;
    screen->GetRequestedResolution(pendingWidth, pendingHeight, pendingFullScreen, pendingRate);
    const Resolution current = screen->GetCurrentResolution();
    const int width = pendingWidth != -1 ? pendingWidth : current.width;
    const int height = pendingHeight != -1 ? pendingHeight : current.height;
    // A pending full-screen value counts only when it is 1.
    const bool fullScreen = pendingFullScreen != -1 ? pendingFullScreen == 1 : screen->IsFullScreen();
    const int refreshRate = pendingRate != -1 ? pendingRate : current.refreshRate;
    screen->RequestResolution(width, height, fullScreen, refreshRate);
}

template<class TransferFunction>
void QualitySettings::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(5);
    TRANSFER_WITH_META(m_CurrentQuality, kLevelMeta);
    TRANSFER_WITH_META(m_QualitySettings, kLevelMeta);
    TRANSFER(m_StrippedMaximumLODLevel);
}

QualitySettings* GetQualitySettingsPtr()
{
    return static_cast<QualitySettings*>(GetManagerFromContext(ManagerContext::kQualitySettings));
}

QualitySettings& GetQualitySettings()
{
    return *GetQualitySettingsPtr();
}
