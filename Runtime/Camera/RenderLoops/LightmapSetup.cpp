/*
 * Prepares the shader state for drawing an object with or without a lightmap, and tells whether a
 * pass may run under the current quality settings. SetupLightmaps switches the lightmap keywords
 * and, when there is a lightmap, writes textures and scale into the device's built-in parameters,
 * using indices looked up once and kept. PassOptionsAvailable compares the options a pass requires
 * with those GetAvailablePassOptions reports.
 */
#include "Runtime/Camera/RenderLoops/LightmapSetup.h"
#include "Runtime/Camera/Lighting/LightmapSettings.h"
#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Player/Settings/QualitySettings.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Pass.h"
#include "Runtime/Shaders/RuntimeShader.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/Properties/ShaderKeywordSet.h"
#include "Runtime/Textures/BuiltinTextures.h"

namespace
{
    // Indices of the keywords and built-in parameters by name. A parameter that is not found is
    // stored as -1, and SetupLightmaps then skips it.
    struct LightmapParams
    {
        int lightmapOff, lightmapOn, dirLightmapOff, dirLightmapOn;
        int textures[3];
        int scaleOffset;
        int matrix;

        LightmapParams()
        {
            lightmapOff = CreateShaderKeyword("LIGHTMAP_OFF");
            lightmapOn = CreateShaderKeyword("LIGHTMAP_ON");
            dirLightmapOff = CreateShaderKeyword("DIRLIGHTMAP_OFF");
            dirLightmapOn = CreateShaderKeyword("DIRLIGHTMAP_ON");
            const char* names[3] = { "duroz_Lightmap", "duroz_LightmapInd", "duroz_LightmapThird" };
            for (int i = 0; i < 3; i++)
            {
                if (!FindBuiltinTextureParam(names[i], &textures[i]))
                    textures[i] = -1;
            }
            if (!FindBuiltinVectorParam("duroz_LightmapST", &scaleOffset))
                scaleOffset = -1;
            if (!FindBuiltinMatrixParam("duroz_LightmapMatrix", &matrix))
                matrix = -1;
        }
    };

    const LightmapParams& LightmapParamsOnce()
    {
        // Filled on the first call and kept for the life of the process, so a name not found then
        // stays at -1.
        static const LightmapParams params;
        return params;
    }

    enum
    {
        kLightmapSetupSoftVegetation = 1
    };
}

// Returns true only if a lightmap was bound. Null settings, an index out of range (with two
// lightmaps, -1 or 2) or a missing first texture select the unlit keywords and return false;
// textures and scale from an earlier call then stay as they were.
bool SetupLightmaps(const LightmapSettings* settings, int lightmapIndex, const Vector4f& scaleOffset, bool fixedFunction)
{
    const LightmapParams& p = LightmapParamsOnce();
    const TextureID* ids = nullptr;
    if (settings != nullptr && lightmapIndex >= 0 && lightmapIndex < settings->GetCachedLightmapCount())
        ids = settings->GetCachedTextureIDs(lightmapIndex);
    if (ids == nullptr || ids[0] == 0)
    {
        g_ShaderKeywords.Enable(p.lightmapOff);
        g_ShaderKeywords.Enable(p.dirLightmapOff);
        g_ShaderKeywords.Disable(p.lightmapOn);
        g_ShaderKeywords.Disable(p.dirLightmapOn);
        return false;
    }
    g_ShaderKeywords.Enable(p.lightmapOn);
    g_ShaderKeywords.Disable(p.lightmapOff);
    // Settings cannot be null here, as ids would be null too. One keyword of each on/off pair is
    // enabled and its partner disabled, so nothing lingers from the previous object.
    const bool directional = settings->GetLightmapsMode() == LightmapSettings::kDirectionalLightmaps;
    g_ShaderKeywords.Enable(directional ? p.dirLightmapOn : p.dirLightmapOff);
    g_ShaderKeywords.Disable(directional ? p.dirLightmapOff : p.dirLightmapOn);

    BuiltinShaderParamValues& values = GetGfxDevice().GetBuiltinParamValues();
    const TextureID black = GetBlackTextureID();
    for (int i = 0; i < 3; i++)
    {
        if (p.textures[i] < 0 || p.textures[i] >= kShaderTexEnvCount)
            continue;
        // Only the second and third textures can be 0 here. Black takes their place, so that the
        // slot does not keep another object's lightmap.
        const TextureID id = ids[i] != 0 ? ids[i] : black;
        values.GetWritableTexEnvParam(p.textures[i]).SetTexture(id, kTexDim2D, nullptr, nullptr);
    }
    if (p.scaleOffset >= 0)
        values.SetVectorParam(p.scaleOffset, scaleOffset);
    if (fixedFunction && p.matrix >= 0)
    {
        // The same scale and offset as a texture matrix: with (0.5, 0.5, 0.25, 0), the coordinate
        // (1, 1) becomes (0.75, 0.5).
        Matrix4x4f m = Matrix4x4f::identity;
        m.Get(0, 0) = scaleOffset.x;
        m.Get(1, 1) = scaleOffset.y;
        m.Get(0, 3) = scaleOffset.z;
        m.Get(1, 3) = scaleOffset.w;
        values.SetMatrixParam(p.matrix, m);
    }
    return true;
}

unsigned GetAvailablePassOptions()
{
    // Without quality settings no option counts as available.
    const QualitySettings* quality = GetQualitySettingsPtr();
    return quality != nullptr && quality->GetCurrent().softVegetation ? kLightmapSetupSoftVegetation : 0;
}

bool PassOptionsAvailable(int passIndex, const Duroz::Material* material)
{
    if (material == nullptr)
        return false;
    Shader* shader = material->GetShader();
    const ShaderLab::RuntimeShader* runtime = shader != nullptr ? shader->GetRuntimeShader() : nullptr;
    if (runtime == nullptr)
        return false;
    const ShaderLab::SubShader& sub = runtime->GetSubShader(runtime->GetActiveSubShaderIndex());
    if (passIndex < 0 || passIndex >= sub.GetPassCount())
        return false;
    // The low 16 bits hold the options. A pass requiring 1 is refused while soft vegetation is
    // off, as 1 & ~0 is 1; a pass requiring 0 is accepted under any settings.
    const unsigned required = (unsigned)sub.GetPass(passIndex)->GetLightModeAndOptions() & 0xFFFF;
    return (required & ~GetAvailablePassOptions()) == 0;
}
