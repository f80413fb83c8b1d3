/*
 * Turns a light's shadow settings and the device's abilities into global shader keywords, answers
 * whether shadows and soft shadows can be used, and blurs a screen-space shadow texture. The
 * keywords are shared state that stays on until switched, so both setters write the full set and a
 * light does not inherit a keyword from the one before. The blur draws one quad into a temporary
 * texture and swaps that for its input, so ownership passes through its return value.
 */
#include "Runtime/Camera/Shadows/ShadowKeywords.h"

#include <algorithm>
#include "Runtime/Camera/CameraRegistry.h"
#include "Runtime/Camera/CameraUtility.h"
#include "Runtime/Camera/Shadows/ShadowMaps.h"
#include "Runtime/Core/Math/Color.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/TemporaryRenderTexturePool.h"
#include "Runtime/Player/Settings/QualitySettings.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Properties/FastPropertyName.h"
#include "Runtime/Shaders/Properties/PropertySheet.h"
#include "Runtime/Shaders/Properties/ShaderKeywordSet.h"
#include "Runtime/Shaders/Properties/ShaderLabGlobalState.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Textures/RenderTexture.h"

namespace ShadowKeywordsDetail
{
    struct Keywords
    {
        int off, depth, screen, cube, soft, splitSpheres, native;
    };

    // The keywords are created on the first call. The initialiser fills the struct by position, so
    // its order must match the fields.
    const Keywords& GetKeywords()
    {
        static const Keywords keywords = {
            CreateShaderKeyword("SHADOWS_OFF"),  CreateShaderKeyword("SHADOWS_DEPTH"), CreateShaderKeyword("SHADOWS_SCREEN"),
            CreateShaderKeyword("SHADOWS_CUBE"), CreateShaderKeyword("SHADOWS_SOFT"),  CreateShaderKeyword("SHADOWS_SPLIT_SPHERES"),
            CreateShaderKeyword("SHADOWS_NATIVE"),
        };
        return keywords;
    }

    void Switch(int keyword, bool on)
    {
        if (on)
            g_ShaderKeywords.Enable(keyword);
        else
            g_ShaderKeywords.Disable(keyword);
    }

    // Returns a reference, so the default has to be static; a local one would be gone by the time
    // the caller reads it.
    const QualitySetting& CurrentQuality()
    {
        static const QualitySetting fallback;
        const QualitySettings* quality = GetQualitySettingsPtr();
        return quality != nullptr ? quality->GetCurrent() : fallback;
    }

    // Tap offsets before scaling by radius and texel size. Their lengths run from about 0.56 to
    // 1.24, so the radius scales the pattern and is not a hard limit.
    const float kBlurDirections[8][2] = {
        { -0.957152f, -0.387798f }, { -0.799006f, 0.953368f }, { 0.940856f, 0.726248f },  { 0.599230f, -0.881100f },
        { -0.288248f, -0.855525f }, { 0.038728f, 0.890072f },  { 0.954100f, -0.130284f }, { -0.455428f, 0.317178f },
    };

    // Made once the shader is found; a shader not found is looked for again next time. Kept
    // by instance ID, so a material destroyed with its level is made again.
    Duroz::Material* BlurMaterial(const char* shaderName, int& slot)
    {
        // The ID is resolved on every call, which is what notices a destroyed material. The slot
        // belongs to the caller, one per shader.
        if (Duroz::Material* material = PPtr<Duroz::Material>::FromInstanceID(slot).Resolve())
            return material;
        slot = 0;
        ScriptMapper* mapper = GetScriptMapperPtr();
        Shader* shader = mapper != nullptr ? mapper->FindShader(shaderName) : nullptr;
        if (shader == nullptr)
            return nullptr;
        Duroz::Material* material = Duroz::Material::CreateMaterial(shader, 13);
        slot = material != nullptr ? material->GetInstanceID() : 0;
        return material;
    }
}

void SetNoShadowsKeywords()
{
    using namespace ShadowKeywordsDetail;
    const Keywords& k = GetKeywords();
    Switch(k.off, true);
    Switch(k.depth, false);
    Switch(k.screen, false);
    Switch(k.cube, false);
    Switch(k.soft, false);
    Switch(k.splitSpheres, false);
    Switch(k.native, false);
}

// Exactly one of the screen, depth and cube keywords ends up on, since each branch writes all
// three. Native is cleared up front and switched on again only where the device allows it; the
// cube branch leaves it off, because GetShadowMapFormat gives point lights a colour format.
void SetShadowKeywords(int lightType, int shadowType, bool screenSpace, bool softAllowed)
{
    using namespace ShadowKeywordsDetail;
    const Keywords& k = GetKeywords();
    const GraphicsCapabilities& caps = GetGraphicsCaps();
    Switch(k.off, false);
    Switch(k.native, false);
    Switch(k.soft, shadowType == 2 && softAllowed);
    Switch(k.splitSpheres, shadowType != 0 && lightType == kLightDirectional && CurrentQuality().shadowProjection == kShadowProjStableFit);
    if (screenSpace)
    {
        Switch(k.screen, true);
        Switch(k.depth, false);
        Switch(k.cube, false);
        if (caps.hasNativeShadowMap && !caps.hasShadowFilteringHW)
            Switch(k.native, true);
    }
    else if (lightType == kLightPoint)
    {
        Switch(k.cube, true);
        Switch(k.depth, false);
        Switch(k.screen, false);
    }
    else
    {
        Switch(k.depth, true);
        Switch(k.cube, false);
        Switch(k.screen, false);
        // Must agree with GetShadowMapFormat, which falls back to a plain depth texture under the
        // same spot light condition; otherwise receivers would sample the map in a way that does
        // not fit its format.
        if (caps.hasNativeShadowMap && !(lightType == kLightSpot && caps.buggySpotNativeShadowMap))
            Switch(k.native, true);
    }
}

bool SupportsShadows()
{
    const GraphicsCapabilities& caps = GetGraphicsCaps();
    return caps.shaderCaps >= 20 && caps.hasRenderToTexture && caps.supportsRenderTextureFormat[kRTFormatDepthTexture] &&
           caps.hasRenderToCubemap && caps.npotRT != 0;
}

bool SoftShadowsAvailable()
{
    const QualitySetting& quality = ShadowKeywordsDetail::CurrentQuality();
    return !GetGraphicsCaps().disableSoftShadows && quality.shadows >= 2 && quality.shadowDistance > 0.0f;
}

float CalculateShadowBlurScale(int width, int height)
{
    // The product of both ratios follows the screen's area: 800 x 600 gives 1.25 * 1.25 = 1.5625,
    // and 1280 x 720 gives 3, cut to 2.
    const float scale = (float)width * (1.0f / 640.0f) * (float)height * (1.0f / 480.0f);
    if (scale < 1.0f)
        return 1.0f;
    return std::min(2.0f, scale);
}

// Once the blur has been drawn the input goes back to the pool and must not be used again; the
// early returns hand it back unreleased. The caller should therefore keep only the returned
// pointer and release that. farPlane is a divisor and must not be zero.
RenderTexture* BlurScreenSpaceShadows(RenderTexture* screenShadows, float farPlane, float softness, float softnessFade)
{
    using namespace ShadowKeywordsDetail;
    if (screenShadows == nullptr)
        return nullptr;
    static int s_Blur = 0;
    static int s_RotatedBlur = 0;
    GfxDevice& device = GetGfxDevice();
    static const ShaderLab::FastPropertyName blurParams("duroz_ShadowBlurParams");
    ShaderLab::GetGlobalPropertySheet()->SetVectorValues(blurParams, 0.2f / farPlane, 4.0f * softnessFade / farPlane, 0.0f, 0.0f);
    screenShadows->SetFilterMode(0);
    screenShadows->ApplySettings();

    Duroz::Material* rotated = BlurMaterial("Hidden/Shadow-ScreenBlurRotated", s_RotatedBlur);
    Duroz::Material* plain = BlurMaterial("Hidden/Shadow-ScreenBlur", s_Blur);
    Duroz::Material* material = nullptr;
    float radius = softness;
    if (rotated != nullptr && rotated->GetShader() != nullptr && rotated->GetShader()->IsSupported())
    {
        material = rotated;
        radius = softness * 0.8f;
    }
    else
        material = plain;
    // Without a blur shader the shadows stay as collected.
    if (material == nullptr)
        return screenShadows;

    TemporaryRenderTexturePool& pool = GetTemporaryRenderTexturePool();
    RenderTexture* target = pool.GetTemporary(-1, -1, 0, kRTFormatARGB32, 0, kRTReadWriteLinear, 1);
    if (target == nullptr)
        return screenShadows;
    RenderTexture::SetActive(target, 0, -1, kSetActiveHintColor | kSetActiveHintDepth);
    const bool wireframe = device.GetWireframe();
    // Wireframe would draw only the quad's outline, so it is off for the pass and put back below.
    device.SetWireframe(false);
    const RectInt& viewport = GetCameraRegistry().GetCurrentPixelViewport();
    const float scale = CalculateShadowBlurScale(viewport.width, viewport.height);
    {
        DeviceMatricesScope matrices(device);
        const float clearColor[4] = { 1.0f, 0.0f, 1.0f, 0.0f };
        device.Clear(kGfxClearColor, clearColor, 1.0f, 0);
        LoadOrtho(-1.0f, 100.0f, false, device);
        static const ShaderLab::FastPropertyName offsets[8] = {
            ShaderLab::FastPropertyName("_BlurOffsets0"), ShaderLab::FastPropertyName("_BlurOffsets1"), ShaderLab::FastPropertyName("_BlurOffsets2"),
            ShaderLab::FastPropertyName("_BlurOffsets3"), ShaderLab::FastPropertyName("_BlurOffsets4"), ShaderLab::FastPropertyName("_BlurOffsets5"),
            ShaderLab::FastPropertyName("_BlurOffsets6"), ShaderLab::FastPropertyName("_BlurOffsets7"),
        };
        for (int k = 0; k < 8; k++)
        {
            // The offsets are in texture coordinates. With softness 4 and the rotated shader the
            // radius is 3.2, which the scale at 800 x 600 turns into 5 texels, so the first tap
            // lies 4.79 texels to the negative x side.
            material->SetColor(offsets[k], ColorRGBAf(kBlurDirections[k][0] * radius * scale * screenShadows->GetTexelSizeX(),
                                                      kBlurDirections[k][1] * radius * scale * screenShadows->GetTexelSizeY(), 0.0f, 0.0f));
        }
        static const ShaderLab::FastPropertyName mainTex("_MainTex");
        material->SetTexture(mainTex, screenShadows);
        if (material->SetPass(0) != nullptr)
        {
            device.ImmediateBegin(kPrimitiveQuads);
            device.ImmediateTexCoord(0, 0.0f, 0.0f, 0.0f);
            device.ImmediateVertex(0.0f, 0.0f, 0.0f);
            device.ImmediateTexCoord(0, 1.0f, 0.0f, 0.0f);
            device.ImmediateVertex(1.0f, 0.0f, 0.0f);
            device.ImmediateTexCoord(0, 1.0f, 1.0f, 0.0f);
            device.ImmediateVertex(1.0f, 1.0f, 0.0f);
            device.ImmediateTexCoord(0, 0.0f, 1.0f, 0.0f);
            device.ImmediateVertex(0.0f, 1.0f, 0.0f);
            device.ImmediateEnd();
        }
    }
    // Released only now, because the quad above still sampled it.
    pool.ReleaseTemporary(screenShadows);
    device.SetWireframe(wireframe);
    return target;
}
