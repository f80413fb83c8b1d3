// ClothRenderer: draws the InteractiveCloth of its game object from a dynamic vertex buffer,
// keeps world-space bounds of the cloth's vertices and pauses the cloth while it is not seen.
#pragma once

#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Renderers/Renderer.h"

class InteractiveCloth;
class VBO;

class ClothRenderer : public Renderer
{
    DUROZ_DECLARE_OBJECT_CLASS(ClothRenderer, Renderer)
    DUROZ_DECLARE_SERIALIZE()
public:
    ClothRenderer(MemoryLabel label, CreationMode mode);
    ~ClothRenderer() override;
    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void Reset() override;
    void BecameVisible() override;
    void BecameInvisible() override;
    void UpdateTransformInfo() override;
    void Render(int subsetIndex, const VertexChannelBindings& channels) override;

    void SetPauseWhenNotVisible(bool pause) { m_PauseWhenNotVisible = pause; }
    bool GetPauseWhenNotVisible() const { return m_PauseWhenNotVisible; }
    bool IsPausedForInvisibility() const { return m_PausedForInvisibility; }
    VBO* GetVertexBuffer() const { return m_VBO; }
    uint32_t GetUploadedChannels() const { return m_UploadedChannels; }
    uint32_t GetMissingChannels() const { return m_MissingChannels; }
    const Vector3f& GetBoundsCenter() const { return m_BoundsCenter; }
    const Vector3f& GetBoundsExtents() const { return m_BoundsExtents; }
    // Draws with the channels asked for (bit i: channel i); the renderer's draw passes the
    // shader's.
    void Draw(uint32_t requestedChannels, const VertexChannelBindings& channels);

private:
    InteractiveCloth* GetCloth() const;
    void UpdateClothBounds(InteractiveCloth& cloth);
    void RefillBuffer(InteractiveCloth& cloth, uint32_t requestedChannels);

    VBO* m_VBO;
    uint32_t m_UploadedChannels;
    uint32_t m_MissingChannels;
    Vector3f m_BoundsCenter;
    Vector3f m_BoundsExtents;
    bool m_PauseWhenNotVisible;
    bool m_PausedForInvisibility;
    bool m_ClothBoundsDirty;
};
