/*
 * Keeps a light's settings and turns them into what rendering needs: a final colour, spot cone
 * factors, a light texture with its keyword and projection, a vertex light record, and a halo and
 * flare held through hooks. Setters and loading lead to RecomputeDerived, which rebuilds the
 * derived values and then refreshes halo and flare. The vertex light record is built lazily
 * instead: changes clear m_VertexLightValid and ApplyVertexLight fills the record on its next use.
 * World position and matrix are cached copies, renewed when the light joins the manager, awakens
 * while active, or moves while it is in the manager.
 */
#include "Runtime/Camera/Lighting/Light.h"

#include <algorithm>
#include <cmath>
#include "Runtime/Camera/Components/Flare.h"
#include "Runtime/Camera/Lighting/LightEffectsHooks.h"
#include "Runtime/Camera/Lighting/LightManager.h"
#include "Runtime/Camera/Lighting/RenderSettings.h"
#include "Runtime/Core/Math/ColorSpace.h"
#include "Runtime/Core/Utility/LogAssert.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/MessageHandler.h"
#include "Runtime/Objects/MessageIdentifier.h"
#include "Runtime/Objects/PlaceholderClasses.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Player/Settings/QualitySettings.h"
#include "Runtime/Shaders/Properties/ColorSpaceConversion.h"
#include "Runtime/Shaders/Properties/FastPropertyName.h"
#include "Runtime/Shaders/Properties/PropertySheet.h"
#include "Runtime/Shaders/Properties/ShaderKeywordSet.h"
#include "Runtime/Shaders/Properties/ShaderLabGlobalState.h"
#include "Runtime/Textures/BuiltinTextures.h"
#include "Runtime/Textures/Texture2D.h"

DUROZ_IMPLEMENT_OBJECT_CLASS(Light)

namespace
{
    const float kDegreesToRadians = 3.14159265358979f / 180.0f;

    // The hooks start out null and CleanupClass empties them again, so each call through them is
    // preceded by a null check.
    LightEffectsHooks gLightEffectsHooks = {};

    // The record starts as a directional light with black colour and alpha 1. SetupVertexLight
    // overwrites it before ApplyVertexLight first sends it to the device.
    GfxVertexLight InitialVertexLight()
    {
        GfxVertexLight record = {};
        record.position[3] = 1.0f;
        record.spotDirection[2] = 1.0f;
        record.spotDirection[3] = 1.0f;
        record.color[3] = 1.0f;
        record.type = Light::kDirectional;
        return record;
    }

    Transform* TransformOf(const Light& light)
    {
        Duroz::GameObject* gameObject = light.GetGameObject();
        return gameObject != nullptr ? gameObject->QueryComponentExact<Transform>() : nullptr;
    }

    // Layer 5 gives 1 << 5 = 32, and a light without a game object counts as layer 0. Shifting a
    // 32-bit value by 32 or more is undefined, so such layers give an empty mask.
    uint32_t LayerMaskOf(const Light& light)
    {
        Duroz::GameObject* gameObject = light.GetGameObject();
        const uint32_t layer = gameObject != nullptr ? gameObject->GetLayer() : 0;
        return layer < 32 ? 1u << layer : 0u;
    }

    // Returns -1 for an unknown name, which lets the caller keep the result in a static and test
    // it with >= 0.
    int BuiltinVector(const char* name)
    {
        int index = -1;
        return FindBuiltinVectorParam(name, &index) ? index : -1;
    }

    // Through a copy: the member keeps the instance ID, never a pointer that could outlive
    // its object.
    template<class T>
    T* ResolveLightReference(const PPtr<T>& reference)
    {
        PPtr<T> copy = reference;
        return copy.Resolve();
    }

    float LinearIfNeeded(float value, bool linear)
    {
        return linear ? GammaToLinearSpace(value) : value;
    }
}

LightEffectsHooks& GetLightEffectsHooks()
{
    return gLightEffectsHooks;
}

// The two spot factors belong to the default angle of 30 degrees: cot(15°) = 3.7320508 and 1 /
// cos(15°) = 1.0352762. Texture, keyword and projection are starting values that RecomputeDerived
// replaces according to the type.
Light::Light(MemoryLabel label, CreationMode mode)
    : Super(label, mode)
    , m_ListPrev(nullptr)
    , m_ListNext(nullptr)
    , m_WorldToLocal(Matrix4x4f::kIdentity)
    , m_WorldPosition(0.0f, 0.0f, 0.0f)
    , m_Color(1.0f, 1.0f, 1.0f, 1.0f)
    , m_FinalColor(1.0f, 1.0f, 1.0f, 1.0f)
    , m_CullingMask(0xFFFFFFFFu)
    , m_Intensity(1.0f)
    , m_Range(10.0f)
    , m_SpotAngle(30.0f)
    , m_CookieSize(10.0f)
    , m_CotanHalfSpotAngle(3.7320508f)
    , m_InvCosHalfSpotAngle(1.0352762f)
    , m_RenderMode(kRenderAuto)
    , m_Lightmapping(kLightmappingAuto)
    , m_Type(kPoint)
    , m_DrawHalo(0)
    , m_ActuallyLightmapped(0)
    , m_LightTexture(0)
    , m_CookieProjection(kProjectPoint)
    , m_LightKeyword(1)
    , m_HaloHandle(0)
    , m_FlareHandle(-1)
    , m_VertexLight(InitialVertexLight())
    , m_VertexLightValid(0)
{
}

// The light manager may already be gone at this point, hence the null check.
Light::~Light()
{
    if (LightManager* manager = GetLightManager())
        manager->RemoveLight(this);
}

// The cotangent and inverse cosine are written out here to match the 30 degree angle, as
// RecomputeDerived is not called. Change them together with m_SpotAngle, here and in the
// constructor.
void Light::Reset()
{
    Super::Reset();
    m_Shadows.Reset();
    m_Color = ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f);
    m_Intensity = 1.0f;
    m_Range = 10.0f;
    m_SpotAngle = 30.0f;
    m_CookieSize = 10.0f;
    m_Lightmapping = kLightmappingAuto;
    m_CotanHalfSpotAngle = 3.7320508f;
    m_InvCosHalfSpotAngle = 1.0352762f;
    m_RenderMode = kRenderAuto;
    m_DrawHalo = 0;
    m_Type = kPoint;
    m_CullingMask.m_Bits = 0xFFFFFFFFu;
}

// The order of these calls is the order of the fields in the serialized data, so moving one
// changes the layout. Final colour, spot factors and light texture are not stored; AwakeFromLoad
// computes them again.
template<class TransferFunction>
void Light::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(3);
    TRANSFER_WITH_META(m_Type, 2048);
    TRANSFER_WITH_META(m_Color, 2048);
    TRANSFER(m_Intensity);
    TRANSFER_WITH_META(m_Range, 2048);
    TRANSFER_WITH_META(m_SpotAngle, 2048);
    TRANSFER(m_CookieSize);
    TRANSFER(m_Shadows);
    TRANSFER(m_Cookie);
    transfer.Transfer(m_DrawHalo, "m_DrawHalo", 2048);
    transfer.Transfer(m_ActuallyLightmapped, "m_ActuallyLightmapped", 0x800000);
    // Pads after the two flags so that the flare reference starts at an aligned position.
    transfer.Align();
    TRANSFER(m_Flare);
    TRANSFER(m_RenderMode);
    TRANSFER(m_CullingMask);
    TRANSFER(m_Lightmapping);
}
DUROZ_IMPLEMENT_SERIALIZE(Light)

void Light::InitializeClass()
{
    // The callback takes no message data, which is why OnTransformChanged ignores its last two
    // parameters.
    if (MessageHandler* handler = GetMessageHandlerPtr())
        handler->RegisterMessageCallback(kClassID_Light, kOnTransformChanged, &Light::OnTransformChanged, kMessageParameterNone);
}

void Light::CleanupClass()
{
    gLightEffectsHooks = LightEffectsHooks{};
}

// A light outside the manager skips the refresh, because AddToManager reads the transform again
// when it joins. The vertex record is dropped in both cases, as it holds position and direction.
void Light::OnTransformChanged(Object* receiver, int, MessageData*)
{
    Light* light = static_cast<Light*>(receiver);
    if (light->IsAddedToManager())
    {
        light->RefreshCachedTransform();
        light->RecomputeDerived();
    }
    light->m_VertexLightValid = 0;
}

bool Light::IsActiveAndEnabled() const
{
    Duroz::GameObject* gameObject = GetGameObject();
    return GetEnabled() && gameObject != nullptr && gameObject->IsActive();
}

// Without a Transform the previous matrix and position stay in place. The matrix leaves out scale,
// so scaling the object does not stretch the light's volume.
void Light::RefreshCachedTransform()
{
    if (Transform* transform = TransformOf(*this))
    {
        m_WorldToLocal = transform->GetWorldToLocalMatrixNoScale();
        m_WorldPosition = transform->GetPosition();
    }
}

Vector3f Light::GetWorldForward() const
{
    Transform* transform = TransformOf(*this);
    return transform != nullptr ? transform->TransformDirection(Vector3f(0.0f, 0.0f, 1.0f)) : Vector3f(0.0f, 0.0f, 1.0f);
}

// Points from the lit surface back towards the light, the opposite of GetWorldForward: an
// unrotated light gives (0, 0, -1).
Vector3f Light::GetWorldLightDirection() const
{
    Transform* transform = TransformOf(*this);
    return transform != nullptr ? transform->TransformDirection(Vector3f(0.0f, 0.0f, -1.0f)) : Vector3f(0.0f, 0.0f, -1.0f);
}

Matrix4x4f Light::GetLocalToWorldMatrixNoScale() const
{
    Transform* transform = TransformOf(*this);
    return transform != nullptr ? transform->GetLocalToWorldMatrixNoScale() : Matrix4x4f(Matrix4x4f::kIdentity);
}

void Light::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    // With the lowest bit of the mode set, or with an inactive light, the cached transform is left
    // as it was.
    if ((mode & 1) == 0 && IsActiveAndEnabled())
    {
        RefreshCachedTransform();
        UpdateHalo();
        UpdateFlare();
    }
    m_VertexLightValid = 0;
    // Runs last and in every mode, since the fields just loaded make the derived values stale. It
    // updates halo and flare once more, now with the new m_FinalColor.
    RecomputeDerived();
}

// Brings fields into range after a load or a setter; it computes no derived values, so callers
// follow it with RecomputeDerived.
void Light::CheckConsistency()
{
    Super::CheckConsistency();
    if (Texture* cookie = GetCookie())
    {
        const bool cube = cookie->IsDerivedFrom(kClassID_Cubemap);
        // A point light needs a cubemap and the other types must not have one. A flat texture on a
        // point light is dropped, and so is a cubemap on a directional light.
        if (m_Type == kPoint ? !cube : cube)
            m_Cookie = PPtr<Texture>();
        else if (m_Type == kSpot && cookie->GetDataWidth() != cookie->GetDataHeight())
        {
            ErrorStringObject("Spotlight cookies must be square (width and height must be equal)", GetInstanceID());
            m_Cookie = PPtr<Texture>();
        }
    }
    m_Range = std::max(m_Range, 0.0f);
    // Half the angle then lies between 0.5 and 89.5 degrees, where sine and cosine are both above
    // zero, so the divisions in RecomputeDerived stay finite.
    m_SpotAngle = std::min(std::max(m_SpotAngle, 1.0f), 179.0f);
    m_CookieSize = std::max(m_CookieSize, 0.0f);
    m_Shadows.m_Bias = std::min(std::max(m_Shadows.m_Bias, 0.0f), 10.0f);
    m_Shadows.m_Softness = std::min(std::max(m_Shadows.m_Softness, 1.0f), 8.0f);
    m_Shadows.m_SoftnessFade = std::min(std::max(m_Shadows.m_SoftnessFade, 0.1f), 5.0f);
}

// The transform is read before AddLight so that the manager receives a light whose cached position
// is current.
void Light::AddToManager()
{
    RefreshCachedTransform();
    if (LightManager* manager = GetLightManager())
        manager->AddLight(this);
    UpdateHalo();
    UpdateFlare();
}

// Halo and flare are given back here because they exist outside the light. The handles are reset
// even when a hook is null; 0 means no halo and -1 means no flare, so a second call releases
// nothing twice.
void Light::RemoveFromManager()
{
    if (LightManager* manager = GetLightManager())
        manager->RemoveLight(this);
    const LightEffectsHooks& hooks = GetLightEffectsHooks();
    if (m_HaloHandle != 0)
    {
        if (hooks.deleteHalo != nullptr)
            hooks.deleteHalo(m_HaloHandle);
        m_HaloHandle = 0;
    }
    if (m_FlareHandle != -1)
    {
        if (hooks.removeFlare != nullptr)
            hooks.removeFlare(m_FlareHandle);
        m_FlareHandle = -1;
    }
}

Texture* Light::GetCookie() const
{
    return ResolveLightReference(m_Cookie);
}

Flare* Light::GetFlare() const
{
    return ResolveLightReference(m_Flare);
}

// RecomputeDerived does not touch the vertex record, so a setter that changes type, colour, range
// or spot angle has to clear m_VertexLightValid itself.
void Light::SetType(int type)
{
    m_Type = type;
    m_VertexLightValid = 0;
    RecomputeDerived();
}

void Light::SetColor(const ColorRGBAf& color)
{
    m_Color = color;
    m_VertexLightValid = 0;
    RecomputeDerived();
}

void Light::SetIntensity(float intensity)
{
    // Intensity is held between 0 and 8, so 12 is stored as 8 and -1 as 0.
    m_Intensity = std::min(std::max(intensity, 0.0f), 8.0f);
    m_VertexLightValid = 0;
    RecomputeDerived();
}

void Light::SetShadows(int type)
{
    m_Shadows.m_Type = type;
}

void Light::SetActuallyLightmapped(bool lightmapped)
{
    if ((m_ActuallyLightmapped != 0) == lightmapped)
        return;
    m_ActuallyLightmapped = lightmapped ? 1 : 0;
    m_VertexLightValid = 0;
}

// Compares instance IDs, with 0 standing for no cookie, so setting the same cookie again costs
// nothing. CheckConsistency may drop the new cookie at once if its shape does not fit the type,
// and RecomputeDerived then picks the fallback. The vertex record holds no cookie and stays valid.
void Light::SetCookie(Texture* cookie)
{
    if (m_Cookie.GetInstanceID() == (cookie != nullptr ? cookie->GetInstanceID() : 0))
        return;
    m_Cookie.SetInstanceID(cookie != nullptr ? cookie->GetInstanceID() : 0);
    CheckConsistency();
    RecomputeDerived();
}

// An inactive light just stores the reference; UpdateFlare picks it up when the light is next
// added to the manager.
void Light::SetFlare(Flare* flare)
{
    if (m_Flare.GetInstanceID() == (flare != nullptr ? flare->GetInstanceID() : 0))
        return;
    m_Flare.SetInstanceID(flare != nullptr ? flare->GetInstanceID() : 0);
    if (IsActiveAndEnabled())
        UpdateFlare();
}

void Light::SetRange(float range)
{
    // NaN fails the comparison and becomes 0 too.
    m_Range = range > 0.0f ? range : 0.0f;
    m_VertexLightValid = 0;
    RecomputeDerived();
}

void Light::SetSpotAngle(float angle)
{
    m_SpotAngle = angle;
    // The clamp has to come before RecomputeDerived, which divides by the sine and cosine of the
    // half angle. A request for 200 degrees is stored as 179.
    CheckConsistency();
    m_VertexLightValid = 0;
    RecomputeDerived();
}

void Light::SetCookieSize(float size)
{
    m_CookieSize = size;
    CheckConsistency();
    m_VertexLightValid = 0;
    RecomputeDerived();
}

void Light::SetRenderMode(int mode)
{
    m_RenderMode = mode;
    m_VertexLightValid = 0;
}

void Light::SetShadowBias(float bias)
{
    m_Shadows.m_Bias = bias;
}

void Light::SetShadowSoftness(float softness)
{
    m_Shadows.m_Softness = softness;
}

void Light::SetShadowSoftnessFade(float fade)
{
    m_Shadows.m_SoftnessFade = fade;
}

// RecomputeDerived ends in UpdateHalo, which creates the halo or deletes it to match the new flag.
void Light::SetDrawHalo(bool draw)
{
    m_DrawHalo = draw ? 1 : 0;
    RecomputeDerived();
}

void Light::SetLightmappingMode(int mode)
{
    m_Lightmapping = mode;
    m_VertexLightValid = 0;
}

// A stored resolution of -1 means that the light follows the current quality level. Without
// quality settings, the value of a default-constructed QualitySetting is used.
int Light::GetShadowResolution() const
{
    if (m_Shadows.m_Resolution != -1)
        return m_Shadows.m_Resolution;
    QualitySettings* quality = GetQualitySettingsPtr();
    return quality != nullptr ? quality->GetCurrent().shadowResolution : QualitySetting().shadowResolution;
}

// Tells whether the light's volume is large enough to work with. Point and spot projections in
// GetLightTextureMatrix divide by m_Range, and a range of 0 yields false here for both types.
bool Light::HasUsableExtent() const
{
    switch (m_Type)
    {
        case kSpot:
            return m_Range >= 0.001f && m_SpotAngle >= 0.001f;
        case kPoint:
            return m_Range >= 1e-8f;
        default:
            return true;
    }
}

// The plain falloff 1 / (1 + 25x) would still be about 0.038 at x = 1, so from 0.64 on it is also
// faded linearly to zero. At x = 0.64 the result is 1 / 17, about 0.059; at x = 0.82 it is 1 /
// 21.5 times 0.5, about 0.023; at x = 1 it is 0.
float Light::LightAttenuationCurve(float x)
{
    if (x > 1.0f)
        return 0.0f;
    const float base = 1.0f / (1.0f + 25.0f * x);
    if (x < 0.64f)
        return base;
    return base * (1.0f - (x - 0.64f) / 0.36f);
}

// Depends on the cookie, type, colour, intensity and spot angle, so it has to run after any of
// them changes. The keyword index follows from the type and the cookie: 0 for spot, 1 and 2 for
// directional without and with a cookie, 3 and 4 for point without and with one.
void Light::RecomputeDerived()
{
    Texture* cookie = GetCookie();
    switch (m_Type)
    {
        case kPoint:
            m_CookieProjection = kProjectPoint;
            if (cookie != nullptr)
            {
                m_LightTexture = cookie->GetInstanceID();
                m_LightKeyword = 4;
            }
            else
            {
                Texture* attenuation = GetAttenuationTexture();
                m_LightTexture = attenuation != nullptr ? attenuation->GetInstanceID() : 0;
                m_LightKeyword = 3;
            }
            break;
        case kDirectional:
            m_LightTexture = cookie != nullptr ? cookie->GetInstanceID() : 0;
            m_CookieProjection = cookie != nullptr ? kProjectDirectionalCookie : kProjectDirectional;
            m_LightKeyword = cookie != nullptr ? 2 : 1;
            break;
        case kSpot:
        {
            // A spot light without its own cookie borrows the one from the render settings; if
            // there is none either, the texture ID is 0 and ApplyPixelLightProperties binds
            // nothing.
            Texture* texture = cookie;
            if (texture == nullptr)
            {
                RenderSettings* settings = GetRenderSettingsPtr();
                texture = settings != nullptr ? settings->GetSpotCookie() : nullptr;
            }
            m_LightTexture = texture != nullptr ? texture->GetInstanceID() : 0;
            m_CookieProjection = kProjectSpot;
            m_LightKeyword = 0;
            break;
        }
        // Other types keep the texture, projection and keyword they had before.
        default:
            break;
    }

    const bool linear = GetActiveColorSpace() == kLinearColorSpace;
    const float intensity = m_Intensity;
    // Colour is converted before intensity is applied, and alpha is never converted. In gamma
    // space a red of 0.5 at intensity 2 gives 1.0; in linear space 0.5 first becomes about 0.214
    // and ends near 0.43.
    m_FinalColor = ColorRGBAf(LinearIfNeeded(m_Color.r, linear) * intensity, LinearIfNeeded(m_Color.g, linear) * intensity,
                              LinearIfNeeded(m_Color.b, linear) * intensity, m_Color.a * intensity);

    const float halfAngle = m_SpotAngle * 0.5f * kDegreesToRadians;
    // A spot angle of 90 degrees has a half angle of 45, which gives a cotangent of 1 and an
    // inverse cosine of about 1.414.
    m_CotanHalfSpotAngle = std::cos(halfAngle) / std::sin(halfAngle);
    m_InvCosHalfSpotAngle = 1.0f / std::cos(halfAngle);

    // These come last because the flare is sent m_FinalColor, which has just been computed.
    UpdateHalo();
    UpdateFlare();
}

// Brings the halo in line with the light: creates it on first need, updates it while the light is
// active and deletes it otherwise. If no handle can be had, it stays 0 and the next call tries
// again.
void Light::UpdateHalo()
{
    const LightEffectsHooks& hooks = GetLightEffectsHooks();
    RenderSettings* settings = GetRenderSettingsPtr();
    if (m_DrawHalo != 0 && IsActiveAndEnabled())
    {
        const float haloStrength = settings != nullptr ? settings->GetHaloStrength() : 0.5f;
        // Built from m_Color and not from m_FinalColor, so the halo gets no linear conversion.
        // With strength 0.5, intensity 1, alpha 1 and range 10, k is 0.5 and the size passed on is
        // 5.
        const float k = haloStrength * m_Intensity * m_Color.a;
        if (m_HaloHandle == 0)
            m_HaloHandle = hooks.addHalo != nullptr ? hooks.addHalo() : 0;
        if (m_HaloHandle == 0)
            return;
        if (hooks.setHalo != nullptr)
        {
            Transform* transform = TransformOf(*this);
            const Vector3f position = transform != nullptr ? transform->GetPosition() : m_WorldPosition;
            const ColorRGBA32 color(ColorRGBAf(m_Color.r * k, m_Color.g * k, m_Color.b * k, m_Color.a * k));
            hooks.setHalo(m_HaloHandle, position, color, haloStrength * m_Range, LayerMaskOf(*this));
        }
        return;
    }
    if (m_HaloHandle != 0)
    {
        if (hooks.deleteHalo != nullptr)
            hooks.deleteHalo(m_HaloHandle);
        m_HaloHandle = 0;
    }
}

// Works like UpdateHalo, but with -1 as the empty handle and with the flare reference deciding
// whether one is wanted.
void Light::UpdateFlare()
{
    const LightEffectsHooks& hooks = GetLightEffectsHooks();
    Flare* flare = GetFlare();
    if (flare != nullptr && IsActiveAndEnabled())
    {
        const bool infinite = m_Type == kDirectional;
        Transform* transform = TransformOf(*this);
        // A directional light has no place in the world, so its forward direction is passed in the
        // position argument and the infinite flag tells the hook to read it that way.
        const Vector3f position = infinite ? GetWorldForward() : (transform != nullptr ? transform->GetPosition() : m_WorldPosition);
        if (m_FlareHandle == -1)
            m_FlareHandle = hooks.addFlare != nullptr ? hooks.addFlare() : -1;
        if (m_FlareHandle == -1)
            return;
        if (hooks.setFlareData != nullptr)
        {
            RenderSettings* settings = GetRenderSettingsPtr();
            hooks.setFlareData(m_FlareHandle, m_Flare.GetInstanceID(), position, infinite, settings != nullptr ? settings->GetFlareStrength() : 1.0f,
                               m_FinalColor, settings != nullptr ? settings->GetFlareFadeSpeed() : 3.0f, LayerMaskOf(*this), 6u);
        }
        return;
    }
    if (m_FlareHandle != -1)
    {
        if (hooks.removeFlare != nullptr)
            hooks.removeFlare(m_FlareHandle);
        m_FlareHandle = -1;
    }
}

// The scale multiplies alpha as well, unlike in ApplyVertexLight. The parameter index is looked up
// once, on the first call, and kept for later calls.
void Light::ApplyPixelLightProperties(float scale) const
{
    static const int lightColor = BuiltinVector("_LightColor0");
    if (lightColor >= 0)
        GetGfxDevice().GetBuiltinParamValues().SetVectorParam(
            lightColor, Vector4f(m_FinalColor.r * scale, m_FinalColor.g * scale, m_FinalColor.b * scale, m_FinalColor.a * scale));
    if (m_LightTexture == 0)
        return;
    // The texture is held as an instance ID and resolved on each call, so one that has since been
    // destroyed comes back as null and is skipped. The type check has to precede the cast to
    // Texture.
    Object* object = PPtr<Object>::FromInstanceID(m_LightTexture).Resolve();
    ShaderLab::PropertySheet* globals = ShaderLab::GetGlobalPropertySheet();
    if (object != nullptr && object->IsDerivedFrom(kClassID_Texture) && globals != nullptr)
    {
        static const ShaderLab::FastPropertyName lightTexture("_LightTexture0");
        globals->SetTexture(lightTexture, static_cast<Texture*>(object));
    }
}

// The five light keywords exclude one another, so indices 0 to 4 are switched off before the one
// for this light is switched on.
void Light::SetLightKeyword() const
{
    for (int i = 0; i < 5; i++)
        g_ShaderKeywords.Disable(i);
    g_ShaderKeywords.Enable(m_LightKeyword);
}

// Appends the light's own projection to the incoming matrix, which is applied first. For a
// directional light without a cookie it returns early and leaves out untouched, so the caller's
// matrix must already hold something usable.
void Light::GetLightTextureMatrix(const Matrix4x4f& in, Matrix4x4f& out) const
{
    Matrix4x4f m;
    switch (m_CookieProjection)
    {
        case kProjectDirectionalCookie:
        {
            // Scales first and then shifts by half, so the cookie is centred on the light. With a
            // size of 10, x = -5 maps to 0 and x = 5 maps to 1; depth is flattened to 0.
            const float scale = 1.0f / m_CookieSize;
            Matrix4x4f translate;
            translate.SetTranslate(Vector3f(0.5f, 0.5f, 0.0f));
            Matrix4x4f scaleMatrix;
            scaleMatrix.SetScale(Vector3f(scale, scale, 0.0f));
            m = translate * scaleMatrix;
            break;
        }
        case kProjectPoint:
        {
            const float scale = 1.0f / m_Range;
            m.SetScale(Vector3f(scale, scale, scale));
            break;
        }
        case kProjectSpot:
        {
            Matrix4x4f projection(Matrix4x4f::kIdentity);
            // Makes w equal to 2 · tan(half angle) · z, so dividing by w puts the edge of the cone
            // at 0.5 from the centre. At 90 degrees and z = 4, the edge x = 4 is divided by 8 and
            // gives 0.5. The range scale cancels out in x / w.
            projection.Get(3, 2) = 2.0f / m_CotanHalfSpotAngle;
            projection.Get(3, 3) = 0.0f;
            const float scale = 1.0f / m_Range;
            Matrix4x4f scaleMatrix;
            scaleMatrix.SetScale(Vector3f(scale, scale, scale));
            m = projection * scaleMatrix;
            break;
        }
        default:
            return;
    }
    out = m * in;
}

// Relies on m_WorldPosition and m_FinalColor being current. The fourth position component tells
// the cases apart: 1 for a place in the world, 0 for a direction. Lights without a cone carry a
// spot angle of -1.
void Light::SetupVertexLight(GfxVertexLight& record) const
{
    record.type = m_Type;
    switch (m_Type)
    {
        case kSpot:
        {
            const Vector3f forward = GetWorldForward();
            record.position[0] = m_WorldPosition.x;
            record.position[1] = m_WorldPosition.y;
            record.position[2] = m_WorldPosition.z;
            record.position[3] = 1.0f;
            record.spotDirection[0] = forward.x;
            record.spotDirection[1] = forward.y;
            record.spotDirection[2] = forward.z;
            record.spotDirection[3] = 0.0f;
            record.spotAngle = m_SpotAngle;
            record.quadAtten = GetQuadraticAttenuation(m_Range);
            break;
        }
        case kDirectional:
        {
            const Vector3f forward = GetWorldForward();
            record.position[0] = forward.x;
            record.position[1] = forward.y;
            record.position[2] = forward.z;
            record.position[3] = 0.0f;
            record.spotDirection[0] = 1.0f;
            record.spotDirection[1] = record.spotDirection[2] = record.spotDirection[3] = 0.0f;
            record.quadAtten = 0.0f;
            record.spotAngle = -1.0f;
            break;
        }
        case kPoint:
            record.position[0] = m_WorldPosition.x;
            record.position[1] = m_WorldPosition.y;
            record.position[2] = m_WorldPosition.z;
            record.position[3] = 1.0f;
            record.spotDirection[0] = 1.0f;
            record.spotDirection[1] = record.spotDirection[2] = record.spotDirection[3] = 0.0f;
            record.spotAngle = -1.0f;
            record.quadAtten = GetQuadraticAttenuation(m_Range);
            break;
        // Position, direction and attenuation keep what the record held before; colour and range
        // are still filled in below.
        case kArea:
            break;
        default:
            ErrorStringObject("Unsupported light type", GetInstanceID());
            break;
    }
    record.color[0] = m_FinalColor.r;
    record.color[1] = m_FinalColor.g;
    record.color[2] = m_FinalColor.b;
    record.color[3] = m_FinalColor.a;
    record.range = m_Range;
}

void Light::ApplyVertexLight(int index, float scale)
{
    if (m_VertexLightValid == 0)
    {
        SetupVertexLight(m_VertexLight);
        m_VertexLightValid = 1;
    }
    // Scaling works on a copy, so the cached colour stays unscaled and repeated calls do not
    // multiply up. Alpha is left out of the scaling.
    GfxVertexLight record = m_VertexLight;
    for (int i = 0; i < 3; i++)
        record.color[i] *= scale;
    GetGfxDevice().SetLight(index, record);
}

// Fills the device's light slots without gaps. For the list A, null, B, light A goes to slot 0 and
// B to slot 1, and DisableLights(2) switches off what an earlier, longer list may have left on.
void SetupVertexLights(Light* const* lights, int count)
{
    GfxDevice& device = GetGfxDevice();
    RenderSettings* settings = GetRenderSettingsPtr();
    ColorRGBAf ambient = settings != nullptr ? settings->GetAmbientLightInActiveColorSpace() : ColorRGBAf(0.2f, 0.2f, 0.2f, 1.0f);
    // Ambient colour is halved while alpha is kept: the fallback of 0.2 is sent as 0.1.
    const float value[4] = { ambient.r * 0.5f, ambient.g * 0.5f, ambient.b * 0.5f, ambient.a };
    device.SetAmbient(value);
    int active = 0;
    for (int i = 0; i < count; i++)
    {
        if (lights[i] == nullptr)
            continue;
        lights[i]->ApplyVertexLight(active, 1.0f);
        active++;
    }
    device.DisableLights(active);
}
