// The sampler settings every texture stores, and how they reach the device under the
// process-wide anisotropy limits.
#pragma once

#include "Runtime/GfxDevice/GfxDeviceTypes.h"

struct GLTextureSettings
{
    int m_FilterMode; // 0 nearest, 1 linear, 2 linear between mip levels
    int m_Aniso;
    float m_MipBias;
    int m_WrapMode; // 0 repeat, 1 clamp

    GLTextureSettings() { Reset(); }
    void Reset()
    {
        m_FilterMode = 1;
        m_Aniso = 1;
        m_MipBias = 0.0f;
        m_WrapMode = 0;
    }
    // Stored values outside the known modes are clamped; aniso and bias are kept.
    void CheckConsistency()
    {
        m_FilterMode = m_FilterMode < 0 ? 0 : (m_FilterMode > 2 ? 2 : m_FilterMode);
        m_WrapMode = m_WrapMode < 0 ? 0 : (m_WrapMode > 1 ? 1 : m_WrapMode);
    }

    static const char* GetTypeString() { return "GLTextureSettings"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_FilterMode, "m_FilterMode");
        transfer.Transfer(m_Aniso, "m_Aniso");
        transfer.Transfer(m_MipBias, "m_MipBias");
        transfer.Transfer(m_WrapMode, "m_WrapMode");
    }
};

// 1 when m_Aniso is 0 or the filter is nearest; else m_Aniso raised to the user minimum and
// limited by the user maximum.
int GetEffectiveAnisoLevel(const GLTextureSettings& settings);
void ApplyTextureSettings(const GLTextureSettings& settings, TextureID texture, TextureDimension dimension, bool hasMipMap,
                          TextureColorSpace colorSpace);
