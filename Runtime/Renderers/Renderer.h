// Renderer: what every drawable component stores. So far its stored form and the lightmap
// index; drawing and the renderer scene come with the renderers.
#pragma once

#include <cstdint>
#include "Runtime/Core/Math/Vector4f.h"
#include "Runtime/Core/Utility/dynamic_array.h"
#include "Runtime/Objects/Component.h"
#include "Runtime/Objects/PPtr.h"

namespace Duroz
{
    class Material;
}
class Transform;

class Renderer : public Duroz::Component
{
    DUROZ_DECLARE_OBJECT_CLASS(Renderer, Duroz::Component)
    DUROZ_DECLARE_SERIALIZE()
public:
    // 254 and 255 mean no lightmap; 255 is what a renderer starts with.
    enum
    {
        kLightmapIndexTemporary = 254,
        kNoLightmapIndex = 255
    };

    Renderer(MemoryLabel label, CreationMode mode);

    // -1 when the stored byte is 255.
    int GetLightmapIndex() const { return m_LightmapIndex == kNoLightmapIndex ? -1 : m_LightmapIndex; }
    // The stored byte itself.
    int GetLightmapIndexInt() const { return m_LightmapIndex; }
    // An index outside 0..255 (-1 among them) stores 255.
    void SetLightmapIndex(int index);
    bool GetEnabled() const { return m_Enabled; }

    // Registers the message handlers and fills the lightmap hooks.
    static void InitializeClass();
    static void CleanupClass();

private:
    Vector4f m_LightmapTilingOffset;
    uint8_t m_LightmapIndex;
    bool m_CastShadows;
    bool m_ReceiveShadows;
    bool m_Enabled;
    dynamic_array<PPtr<Duroz::Material>> m_Materials;
    dynamic_array<uint32_t> m_SubsetIndices;
    PPtr<Transform> m_StaticBatchRoot;
    bool m_UseLightProbes;
    PPtr<Transform> m_LightProbeAnchor;
    uint32_t m_SortingLayerID;
    int16_t m_SortingOrder;
};
