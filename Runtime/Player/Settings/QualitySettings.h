// The named quality levels and the current one (global manager slot 11). Rendering code reads
// the current level's values; how each is applied belongs to its consumer.
#pragma once

#include <cstdint>
#include <vector>
#include "Runtime/Core/Memory/STLAllocator.h"
#include "Runtime/Core/Utility/CoreString.h"
#include "Runtime/Objects/GameManager.h"

// One level. A default-constructed level has the values of "Fastest".
struct QualitySetting
{
    core::string name = "Fastest";
    int32_t pixelLightCount = 0;
    int32_t shadows = 0;
    int32_t shadowResolution = 0;
    int32_t shadowProjection = 1;
    int32_t shadowCascades = 1;
    float shadowDistance = 15.0f;
    int32_t blendWeights = 1;
    int32_t textureQuality = 1;
    int32_t anisotropicTextures = 0;
    int32_t antiAliasing = 0;
    int32_t vSyncCount = 0;
    bool softParticles = false;
    bool softVegetation = false;
    float lodBias = 0.3f;
    int32_t maximumLODLevel = 0;
    int32_t particleRaycastBudget = 4;

    static const char* GetTypeString() { return "QualitySetting"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

class QualitySettings : public GlobalGameManager
{
    DUROZ_DECLARE_OBJECT_CLASS(QualitySettings, GlobalGameManager)
    DUROZ_DECLARE_SERIALIZE()
public:
    using Levels = std::vector<QualitySetting, stl_allocator<QualitySetting, kMemManager>>;

    QualitySettings(MemoryLabel label, CreationMode mode);

    // The six default levels, "Good" current.
    void Reset() override;
    // Clamps every level; an empty list gets a copy of "Good".
    void CheckConsistency() override;
    // A list loaded empty gets its level first; then the stored preference
    // "DurozGraphicsQuality" chooses the level, which is applied.
    void AwakeFromLoad(AwakeFromLoadMode mode) override;

    // Clamped into the list, saved under "DurozGraphicsQuality" (also when unchanged), applied.
    void SetCurrentIndex(int index, bool applyExpensiveChanges);
    // Pushes the current level to textures, the LOD group manager and, for expensive changes
    // of antialiasing or vertical sync since the previous level, the screen.
    void ApplySettings(int previousIndex, bool applyExpensiveChanges);

    float GetCurrentShadowDistance() const { return GetCurrent().shadowDistance; }
    void GetQualitySettingsNames(std::vector<core::string>& names) const;

    // Setters of the current level's fields.
    void SetPixelLightCount(int count);
    void SetShadowProjection(int projection);
    void SetShadowCascades(int cascades);
    void SetShadowDistance(float distance);
    void SetSoftVegetation(bool soft);
    void SetVSyncCount(int count);
    void SetAntiAliasing(int samples);
    void SetAnisotropicFiltering(int mode);
    void SetLODBias(float bias);
    void SetMaximumLODLevel(int level);
    void SetParticleRaycastBudget(int budget);
    void SetBlendWeights(int weights);
    void SetMasterTextureLimit(int limit);

    int GetCurrentIndex() const { return m_CurrentQuality; }
    // A manager made but not yet reset or loaded has no levels: the reader answers the "Good"
    // values, the writer gives the list its "Good" level first.
    const QualitySetting& GetCurrent() const;
    QualitySetting& GetCurrent();
    const Levels& GetLevels() const { return m_QualitySettings; }
    Levels& GetLevels() { return m_QualitySettings; }
    int GetStrippedMaximumLODLevel() const { return m_StrippedMaximumLODLevel; }

    void SetStrippedMaximumLODLevel(int level) { m_StrippedMaximumLODLevel = level; }

private:
    int32_t m_CurrentQuality;
    Levels m_QualitySettings;
    int32_t m_StrippedMaximumLODLevel;
};

// Asks the screen manager for its pending resolution, current values filling what is not
// pending.
void ReapplyScreenResolution();

QualitySettings* GetQualitySettingsPtr();
QualitySettings& GetQualitySettings();
