// SpriteRenderer: draws one sprite tinted by a colour. Every draw streams the sprite's vertices
// through the device's dynamic vertex buffer; runs of sprites that share a pass go into dynamic
// batches. The sprite's texture reaches the material through the custom property block.
#pragma once

#include <cstdint>
#include "Runtime/Core/Math/Color.h"
#include "Runtime/Objects/PPtr.h"
#include "Runtime/Renderers/Renderer.h"

class MaterialPropertyBlock;
class Sprite;
class Texture2D;
struct BatchInstanceData;

class SpriteRenderer : public Renderer
{
    DUROZ_DECLARE_OBJECT_CLASS(SpriteRenderer, Renderer)
    DUROZ_DECLARE_SERIALIZE()
public:
    enum
    {
        // Indices one dynamic batch of sprites may hold; a larger sprite goes alone.
        kMaxBatchIndices = 2048
    };

    SpriteRenderer(MemoryLabel label, CreationMode mode);

    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    // Components added at run time draw with the default sprite material.
    void PostReset() override;
    void UpdateTransformInfo() override;
    void UpdateLocalAABB() override;
    void Render(int subsetIndex, const VertexChannelBindings& channels) override;

    PPtr<Sprite> GetSprite() const { return m_Sprite; }
    // A different sprite rebuilds the property block; the same one changes nothing.
    void SetSprite(PPtr<Sprite> sprite);
    const ColorRGBAf& GetColor() const { return m_Color; }
    void SetColor(const ColorRGBAf& color) { m_Color = color; }
    // The tint as the vertices get it: taken to linear space when the player renders in it.
    ColorRGBA32 GetDeviceColor() const;
    // (0, 0) without a sprite or without indices.
    void GetGeometryCounts(int& indexCount, int& vertexCount) const;

    static void RenderMultiple(const BatchInstanceData* entries, int count, const VertexChannelBindings& channels);

    // Looks the default sprite material up among the built-in resources; run once graphics
    // have started.
    static void LoadDefaultSpriteMaterial();
    static PPtr<Duroz::Material> GetDefaultSpriteMaterial();

    static void PostInitializeClass();
    static void CleanupClass();

private:
    void UpdateSpriteProperties();
    // The resolved sprite when it has indices to draw.
    Sprite* GetDrawableSprite() const;

    PPtr<Sprite> m_Sprite;
    // Stored in gamma space.
    ColorRGBAf m_Color;
};

// The default sprite material's shader: the sprite's texture times the vertex colour, blended
// over what is behind it, both faces, no depth writes.
extern const char* const kDefaultSpriteShaderText;

// "_MainTex" and "_MainTex_TexelSize" of the texture, or texture 0 and a zero vector without one.
void SetSpriteTextureProperties(MaterialPropertyBlock& block, Texture2D* texture);
