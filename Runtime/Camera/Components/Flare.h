// Lens flares: the flare asset (elements cut from one texture along the line from the source
// through the screen centre), the component that shows one, the camera component that draws
// them, and the process-wide manager that fades and draws every flare source.
#pragma once

#include <cstdint>
#include <map>
#include <vector>
#include "Runtime/Core/Math/Color.h"
#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Core/Utility/BitField.h"
#include "Runtime/Objects/Behaviour.h"
#include "Runtime/Objects/NamedObject.h"
#include "Runtime/Objects/PPtr.h"
#include "Runtime/Serialization/ObjectSerialization.h"

class Camera;
class Texture;
class VertexChannelBindings;
namespace Duroz
{
    class Material;
}

struct FlareElement
{
    uint32_t m_ImageIndex = 0;
    float m_Position = 0.0f;
    float m_Size = 0.5f;
    ColorRGBAf m_Color = ColorRGBAf(1.0f, 1.0f, 1.0f, 0.0f);
    bool m_UseLightColor = true;
    bool m_Rotate = false;
    bool m_Zoom = true;
    bool m_Fade = true;

    static const char* GetTypeString() { return "FlareElement"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TRANSFER_WITH_META(m_ImageIndex, 2048);
        TRANSFER_WITH_META(m_Position, 2048);
        TRANSFER_WITH_META(m_Size, 2048);
        TRANSFER_WITH_META(m_Color, 2048);
        TRANSFER(m_UseLightColor);
        TRANSFER(m_Rotate);
        TRANSFER(m_Zoom);
        TRANSFER(m_Fade);
    }
};

class Flare : public NamedObject
{
    DUROZ_DECLARE_OBJECT_CLASS(Flare, NamedObject)
    DUROZ_DECLARE_SERIALIZE()
public:
    Flare(MemoryLabel label, CreationMode mode);

    void Reset() override;
    void AwakeFromLoad(AwakeFromLoadMode mode) override;

    std::vector<FlareElement>& GetElements() { return m_Elements; }
    const std::vector<FlareElement>& GetElements() const { return m_Elements; }
    Texture* GetTexture() const;
    void SetTexture(Texture* texture);
    int GetTextureLayout() const { return m_TextureLayout; }
    void SetTextureLayout(int layout) { m_TextureLayout = layout; }
    bool GetUseFog() const { return m_UseFog; }
    void SetUseFog(bool useFog) { m_UseFog = useFog; }

    // The texture cell (u0, u1, t0, t1) of an image, t from the texture's top, inset by the
    // half texel where the layout says.
    void GetCell(uint32_t imageIndex, float cell[4]) const;

private:
    friend class FlareManager;

    std::vector<FlareElement> m_Elements;
    PPtr<Texture> m_FlareTexture;
    int m_TextureLayout;
    bool m_UseFog;
    float m_HalfTexelX;
    float m_HalfTexelY;
};

class LensFlare : public Behaviour
{
    DUROZ_DECLARE_OBJECT_CLASS(LensFlare, Behaviour)
    DUROZ_DECLARE_SERIALIZE()
public:
    LensFlare(MemoryLabel label, CreationMode mode);

    static void InitializeClass();
    static void OnTransformChanged(Object* receiver, int messageID, MessageData* data);

    void Reset() override;
    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void AddToManager() override;
    void RemoveFromManager() override;

    Flare* GetFlare() const;
    void SetFlare(Flare* flare);
    const ColorRGBAf& GetColor() const { return m_Color; }
    void SetColor(const ColorRGBAf& color);
    float GetBrightness() const { return m_Brightness; }
    void SetBrightness(float brightness);
    float GetFadeSpeed() const { return m_FadeSpeed; }
    void SetFadeSpeed(float speed);
    uint32_t GetIgnoreLayers() const { return m_IgnoreLayers.m_Bits; }
    bool GetDirectional() const { return m_Directional; }
    void SetDirectional(bool directional) { m_Directional = directional; }
    int GetHandle() const { return m_Handle; }

private:
    void UpdateFlare();

    PPtr<Flare> m_Flare;
    ColorRGBAf m_Color;
    float m_Brightness;
    float m_FadeSpeed;
    BitField m_IgnoreLayers;
    int m_Handle;
    bool m_Directional;
};

class FlareLayer : public Behaviour
{
    DUROZ_DECLARE_OBJECT_CLASS(FlareLayer, Behaviour)
public:
    FlareLayer(MemoryLabel label, CreationMode mode);

    void AddToManager() override;
    void RemoveFromManager() override;
};

class FlareManager
{
public:
    struct Entry
    {
        ColorRGBAf color;
        // World position, or the world direction of a directional source.
        Vector3f position;
        int flare;
        uint32_t layerMask;
        uint32_t ignoreLayers;
        float brightness;
        float fadeSpeed;
        bool directional;
        bool used;
    };

    int AddFlare();
    void SetFlareData(int handle, int flareInstanceID, const Vector3f& position, bool directional, float brightness,
                      const ColorRGBAf& color, float fadeSpeed, uint32_t layerMask, uint32_t ignoreLayers);
    void RemoveFlare(int handle);
    void AddCamera(Camera& camera);
    void RemoveCamera(Camera& camera);

    // Fades and draws for the camera registry's current camera.
    void RenderFlares();
    void Update(Camera& camera);

    const std::vector<Entry>& GetEntries() const { return m_Entries; }
    // Null for a camera without a flare layer.
    const std::vector<float>* GetBrightness(const Camera& camera) const;
    Duroz::Material* GetMaterial() const;
    // Pass applications of the last RenderFlares.
    int GetLastPassCount() const { return m_LastPassCount; }

private:
    friend FlareManager& GetFlareManager();
    void DrawFlare(Flare& flare, const Vector3f& point, float intensity, const Entry& entry, const VertexChannelBindings& channels);

    std::vector<Entry> m_Entries;
    std::map<const Camera*, std::vector<float>> m_Brightness;
    int m_MaterialID = 0;
    int m_LastPassCount = 0;
};

// Made on first use; looks for "Hidden/Internal-Flare" while it has no material.
FlareManager& GetFlareManager();
