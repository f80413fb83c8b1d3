// SetObjectScaleAndLODFade inline, for the loops that set it before each of many draws; the
// keyword's index comes from GetLODFadeKeyword, looked up once before the loop.
#pragma once

#include "Runtime/Core/Math/Vector4f.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Shaders/Properties/ShaderKeywordSet.h"

// The "ENABLE_LOD_FADE" keyword's index.
int GetLODFadeKeyword();

inline void SetObjectScaleAndLODFade(GfxDevice& device, float lodFade, float inverseScale, int lodFadeKeyword)
{
    const float kLODFadeOff = 0.999f;
    device.SetInverseScale(inverseScale);
    device.GetBuiltinParamValues().SetInstanceVectorParam(kShaderInstanceVecScale, Vector4f(0.0f, 0.0f, lodFade, inverseScale));
    if (lodFade == kLODFadeOff)
        g_ShaderKeywords.Disable(lodFadeKeyword);
    else
        g_ShaderKeywords.Enable(lodFadeKeyword);
}
