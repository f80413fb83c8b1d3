// Light: the scene component that lights renderers. It keeps its stored settings, the values
// derived from them (final colour, spot trigonometry, the texture and keyword of per-pixel
// drawing, the fixed-function record) and its place in the light manager's list while it is
// enabled on an active game object.
#pragma once

#include <cstdint>
#include "Runtime/Core/Math/Color.h"
#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Core/Utility/BitField.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Objects/Behaviour.h"
#include "Runtime/Objects/PPtr.h"
#include "Runtime/Serialization/ObjectSerialization.h"

class Flare;
class Texture;

struct ShadowSettings
{
    enum
    {
        kNoShadows = 0,
        kHardShadows = 1,
        kSoftShadows = 2
    };

    int32_t m_Type;
    // -1: the quality level's resolution.
    int32_t m_Resolution;
    float m_Strength;
    float m_Bias;
    float m_Softness;
    float m_SoftnessFade;

    ShadowSettings() { Reset(); }
    void Reset()
    {
        m_Type = kNoShadows;
        m_Resolution = -1;
        m_Strength = 1.0f;
        m_Bias = 0.05f;
        m_Softness = 4.0f;
        m_SoftnessFade = 1.0f;
    }

    static const char* GetTypeString() { return "ShadowSettings"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Type, "m_Type", 2048);
        TRANSFER(m_Resolution);
        TRANSFER(m_Strength);
        TRANSFER(m_Bias);
        TRANSFER(m_Softness);
        TRANSFER(m_SoftnessFade);
    }
};

class Light : public Behaviour
{
    DUROZ_DECLARE_OBJECT_CLASS(Light, Behaviour)
    DUROZ_DECLARE_SERIALIZE()
public:
    enum Type
    {
        kSpot = 0,
        kDirectional = 1,
        kPoint = 2,
        kArea = 3
    };
    enum RenderMode
    {
        kRenderAuto = 0,
        kRenderImportant = 1,
        kRenderNotImportant = 2
    };
    enum Lightmapping
    {
        kLightmappingRealtimeOnly = 0,
        kLightmappingAuto = 1,
        kLightmappingBakedOnly = 2
    };
    enum CookieProjection
    {
        kProjectSpot = 0,
        kProjectPoint = 1,
        kProjectDirectionalCookie = 2,
        kProjectDirectional = 3
    };

    Light(MemoryLabel label, CreationMode mode);
    ~Light() override;

    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void CheckConsistency() override;
    void Reset() override;
    void AddToManager() override;
    void RemoveFromManager() override;

    // The transform message handler.
    static void InitializeClass();
    static void CleanupClass();
    static void OnTransformChanged(Object* receiver, int messageID, struct MessageData* data);

    // Setters of the scripting layer.
    void SetType(int type);
    void SetColor(const ColorRGBAf& color);
    // Clamped to 0..8.
    void SetIntensity(float intensity);
    void SetShadows(int type);
    void SetActuallyLightmapped(bool lightmapped);
    void SetCookie(Texture* cookie);
    void SetFlare(Flare* flare);
    // Members the scripting layer writes directly; each then brings the derived values up to date.
    void SetRange(float range);
    void SetSpotAngle(float angle);
    void SetCookieSize(float size);
    void SetRenderMode(int mode);
    void SetCullingMask(uint32_t mask) { m_CullingMask.m_Bits = mask; }
    void SetShadowStrength(float strength) { m_Shadows.m_Strength = strength; }
    void SetShadowBias(float bias);
    void SetShadowSoftness(float softness);
    void SetShadowSoftnessFade(float fade);
    void SetDrawHalo(bool draw);
    void SetLightmappingMode(int mode);

    int GetType() const { return m_Type; }
    const ColorRGBAf& GetColor() const { return m_Color; }
    const ColorRGBAf& GetFinalColor() const { return m_FinalColor; }
    float GetIntensity() const { return m_Intensity; }
    float GetRange() const { return m_Range; }
    float GetSpotAngle() const { return m_SpotAngle; }
    float GetCookieSize() const { return m_CookieSize; }
    float GetCotanHalfSpotAngle() const { return m_CotanHalfSpotAngle; }
    float GetInvCosHalfSpotAngle() const { return m_InvCosHalfSpotAngle; }
    int GetRenderMode() const { return m_RenderMode; }
    int GetLightmappingMode() const { return m_Lightmapping; }
    bool GetActuallyLightmapped() const { return m_ActuallyLightmapped != 0; }
    bool GetDrawHalo() const { return m_DrawHalo != 0; }
    uint32_t GetCullingMask() const { return m_CullingMask.m_Bits; }
    const ShadowSettings& GetShadowSettings() const { return m_Shadows; }
    // Settings behaviour code may set and read back; no drawing here depends on them.
    float GetShadowConstantBias() const { return m_ShadowConstantBias; }
    void SetShadowConstantBias(float bias) { m_ShadowConstantBias = bias; }
    float GetShadowObjectSizeBias() const { return m_ShadowObjectSizeBias; }
    void SetShadowObjectSizeBias(float bias) { m_ShadowObjectSizeBias = bias; }
    bool GetAttenuate() const { return m_Attenuate; }
    void SetAttenuate(bool attenuate) { m_Attenuate = attenuate; }
    int GetShadows() const { return m_Shadows.m_Type; }
    Texture* GetCookie() const;
    int GetCookieInstanceID() const { return m_Cookie.GetInstanceID(); }
    Flare* GetFlare() const;
    int GetLightTextureInstanceID() const { return m_LightTexture; }
    int GetCookieProjection() const { return m_CookieProjection; }
    int GetLightKeyword() const { return m_LightKeyword; }
    int GetHaloHandle() const { return m_HaloHandle; }
    int GetFlareHandle() const { return m_FlareHandle; }
    const Matrix4x4f& GetWorldToLocalMatrix() const { return m_WorldToLocal; }
    const Vector3f& GetWorldPosition() const { return m_WorldPosition; }
    // The transform's forward axis in world space ((0, 0, 1) without a transform).
    Vector3f GetWorldForward() const;
    // The light's direction of travel: (0, 0, -1) through its transform.
    Vector3f GetWorldLightDirection() const;
    // The transform's local-to-world matrix without scale; identity without a transform.
    Matrix4x4f GetLocalToWorldMatrixNoScale() const;
    // The next light of the light manager's list; null at its end.
    Light* GetNextInList() const { return m_ListNext; }
    bool IsVertexLightValid() const { return m_VertexLightValid != 0; }
    const GfxVertexLight& GetVertexLightRecord() const { return m_VertexLight; }

    // Queries.
    int GetShadowResolution() const;
    bool HasUsableExtent() const;
    static float GetQuadraticAttenuation(float range) { return 25.0f / (range * range); }
    // x: squared distance over squared range.
    static float LightAttenuationCurve(float x);

    // Per-pixel and fixed-function set-up of the rendering paths.
    void ApplyPixelLightProperties(float scale) const;
    void SetLightKeyword() const;
    void GetLightTextureMatrix(const Matrix4x4f& in, Matrix4x4f& out) const;
    void SetupVertexLight(GfxVertexLight& record) const;
    void ApplyVertexLight(int index, float scale);

    // Brought up to date after load, type, colour, intensity or cookie changes.
    void RecomputeDerived();
    void UpdateHalo();
    void UpdateFlare();

private:
    friend class LightManager;

    void RefreshCachedTransform();
    bool IsActiveAndEnabled() const;

    Light* m_ListPrev;
    Light* m_ListNext;
    Matrix4x4f m_WorldToLocal;
    Vector3f m_WorldPosition;
    ShadowSettings m_Shadows;
    ColorRGBAf m_Color;
    ColorRGBAf m_FinalColor;
    PPtr<Flare> m_Flare;
    PPtr<Texture> m_Cookie;
    BitField m_CullingMask;
    float m_ShadowConstantBias = 0.0f;
    float m_ShadowObjectSizeBias = 0.0f;
    bool m_Attenuate = true;
    float m_Intensity;
    float m_Range;
    float m_SpotAngle;
    float m_CookieSize;
    float m_CotanHalfSpotAngle;
    float m_InvCosHalfSpotAngle;
    int32_t m_RenderMode;
    int32_t m_Lightmapping;
    int32_t m_Type;
    uint8_t m_DrawHalo;
    uint8_t m_ActuallyLightmapped;
    int32_t m_LightTexture;
    int32_t m_CookieProjection;
    int32_t m_LightKeyword;
    int32_t m_HaloHandle;
    int32_t m_FlareHandle;
    GfxVertexLight m_VertexLight;
    uint8_t m_VertexLightValid;
};

// SetupVertexLights: the render settings' ambient colour (its r, g and b halved) and the
// fixed-function lights of the array, in order; null entries are skipped.
void SetupVertexLights(Light* const* lights, int count);
